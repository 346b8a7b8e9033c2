/*
 * Loads the embedded layouts on demand and converts line breaks between script texts and wx edits,
 * so callers need no separate loading step before making a panel or dialog.
 */
#include "replacer/actions/ActionDialogsUi.h"

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

#include "platform/WxResources.h"
#include "platform/WxText.h"

// Declared outside the namespace on purpose: inside replacer it would name a different symbol and
// fail to link.
extern const char* const kActionDialogsXrc;

namespace replacer {

bool LoadActionDialogResources() { return plat::LoadEmbeddedXrc(kActionDialogsXrc, "replacer-action-dialogs.xrc"); }

bool LoadActionPanelLayout(wxPanel* panel, wxWindow* parent, const char* name) {
  return LoadActionDialogResources() && wxXmlResource::Get()->LoadPanel(panel, parent, name);
}

bool LoadActionDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name) {
  return LoadActionDialogResources() && wxXmlResource::Get()->LoadDialog(dialog, parent, name);
}

wxString ToWxLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      lines += '\n';
      // Skips the LF of a pair, so "a\r\nb" gives one break, not two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      lines += text[i];
    }
  }
  return plat::ToWx(lines);
}

std::string FromWxLines(const wxString& text) {
  std::string bytes = plat::FromWx(text);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (char c : bytes) {
    // A CR already in the bytes is kept, so the input should have bare '\n' breaks.
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  return out;
}

}  // namespace replacer
