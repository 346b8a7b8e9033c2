#include "foundation/messages/FileDialogsUi.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/window.h>

#include "platform/WxText.h"

namespace {

// A pattern that matches names whatever the case of their Latin letters, as on Windows (files
// copied from there are often "X.REP"): each letter becomes a bracket of both cases, and inside
// a bracket the other case is added.
std::string CaseFoldedPattern(const std::string& pattern) {
  std::string out;
  bool inBracket = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!inBracket && c == '[' && pattern.find(']', i + 2) != std::string::npos) {
      inBracket = true;
      out += c;
      // A "]" right after the opening bracket (or after "!") belongs to the set.
      if (i + 1 < pattern.size() && pattern[i + 1] == '!') out += pattern[++i];
      if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += pattern[++i];
    } else if (inBracket && c == ']') {
      inBracket = false;
      out += c;
    } else if (letter) {
      const char lower = static_cast<char>(c | 0x20), upper = static_cast<char>(c & ~0x20);
      if (inBracket) {
        out += lower;
        out += upper;
      } else {
        out += '[';
        out += lower;
        out += upper;
        out += ']';
      }
    } else {
      out += c;
    }
  }
  return out;
}

// "<pattern> files|<pattern>||" to wx's "<description>|<pattern>". On this system "*.*" would
// show only names with a dot, so it becomes "*" (every file, as on Windows); letters match in
// either case.
wxString WxWildcard(const std::string& filter) {
  std::string f = filter;
  while (!f.empty() && f.back() == '|') f.pop_back();
  std::size_t bar = f.find('|');
  if (bar == std::string::npos) return wxFileSelectorDefaultWildcardStr;
  std::string description = f.substr(0, bar);
  std::string pattern = f.substr(bar + 1);
  if (pattern == "*.*") pattern = "*";
  pattern = CaseFoldedPattern(pattern);
  return plat::ToWx(description) + "|" + plat::ToWx(pattern);
}

wxFileDialog* g_shown = nullptr;

}  // namespace

wxFileDialog* ShownFileDialog() { return g_shown; }

std::optional<std::string> RunWxFileDialog(const FileDialogRequest& request) {
  long style = request.open ? wxFD_OPEN : wxFD_SAVE;
  if (request.confirmOverwrite) style |= wxFD_OVERWRITE_PROMPT;
  wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  // The dialog takes the folder and the file name apart: a default name with a folder in it
  // gives its folder (unless one was asked for) and its name.
  std::string folder = request.initialFolder;
  std::string name = request.defaultName;
  std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) {
    if (folder.empty()) folder = name.substr(0, slash);
    name.erase(0, slash + 1);
  }
  wxFileDialog dialog(parent, plat::ToWx(request.title), plat::ToWx(folder), plat::ToWx(name),
                      WxWildcard(request.filter), style);
  // The dialog adds the filter's extension to a default name without one; the name is
  // offered as it was given.
  if (!name.empty() && name.find('.') == std::string::npos) dialog.SetFilename(plat::ToWx(name));
  wxFileDialog* outer = g_shown;
  g_shown = &dialog;
  int answer = dialog.ShowModal();
  g_shown = outer;
  if (answer != wxID_OK) return std::nullopt;
  return plat::FromWx(dialog.GetPath());
}

void InstallFileDialogs() { SetFileDialogRunner(RunWxFileDialog); }
