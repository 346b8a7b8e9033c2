#include "foundation/messages/FileDialogsUi.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/window.h>

#include "platform/WxText.h"

namespace {

// "<pattern> files|<pattern>||" to wx's "<description>|<pattern>". On this system "*.*" would
// show only names with a dot, so it becomes "*" (every file, as on Windows).
wxString WxWildcard(const std::string& filter) {
  std::string f = filter;
  while (!f.empty() && f.back() == '|') f.pop_back();
  std::size_t bar = f.find('|');
  if (bar == std::string::npos) return wxFileSelectorDefaultWildcardStr;
  std::string description = f.substr(0, bar);
  std::string pattern = f.substr(bar + 1);
  if (pattern == "*.*") pattern = "*";
  return plat::ToWx(description) + "|" + plat::ToWx(pattern);
}

wxFileDialog* g_shown = nullptr;

}  // namespace

wxFileDialog* ShownFileDialog() { return g_shown; }

std::optional<std::string> RunWxFileDialog(const FileDialogRequest& request) {
  long style = request.open ? wxFD_OPEN : wxFD_SAVE;
  if (request.confirmOverwrite) style |= wxFD_OVERWRITE_PROMPT;
  wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  wxFileDialog dialog(parent, plat::ToWx(request.title), plat::ToWx(request.initialFolder),
                      plat::ToWx(request.defaultName), WxWildcard(request.filter), style);
  wxFileDialog* outer = g_shown;
  g_shown = &dialog;
  int answer = dialog.ShowModal();
  g_shown = outer;
  if (answer != wxID_OK) return std::nullopt;
  return plat::FromWx(dialog.GetPath());
}

void InstallFileDialogs() { SetFileDialogRunner(RunWxFileDialog); }
