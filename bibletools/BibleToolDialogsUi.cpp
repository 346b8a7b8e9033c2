#include "bibletools/BibleToolDialogs.h"

#include <utility>

#include <wx/dialog.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

extern const char* const kBibleToolDialogsXrc;

namespace {
BibleToolDialogRunner& Runner() {
  static BibleToolDialogRunner runner;
  return runner;
}
}  // namespace

bool LoadBibleToolDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name) {
  static bool loaded = false;
  wxXmlResource* res = wxXmlResource::Get();
  if (!loaded) {
    res->InitAllHandlers();
    wxStringInputStream in(wxString::FromUTF8(kBibleToolDialogsXrc));
    auto* doc = new wxXmlDocument;
    if (!doc->Load(in, "UTF-8") || !doc->IsOk()) {
      delete doc;
      return false;
    }
    // The resources take the document over.
    loaded = res->LoadDocument(doc, "di7-bible-tool-dialogs.xrc");
    if (!loaded) return false;
  }
  return res->LoadDialog(dialog, parent, name);
}

BibleToolDialogRunner SetBibleToolDialogRunner(BibleToolDialogRunner runner) {
  return std::exchange(Runner(), std::move(runner));
}

int RunBibleToolDialog(wxDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.ShowModal(); }
