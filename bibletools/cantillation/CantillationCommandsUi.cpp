/*
 * Connects the cantillation tools to the program's commands and to the line editor. The command
 * handlers hold the host by reference, so it must live as long as they can be called.
 */
#include "bibletools/cantillation/CantillationCommands.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include "authoring/OnlineEditDlg.h"
#include "authoring/ToolHost.h"
#include "bibletools/cantillation/NikudRestorer.h"
#include "bibletools/cantillation/TaamimBooks.h"
#include "bibletools/cantillation/TaamimEditorDlg.h"
#include "platform/WxText.h"

namespace {

// The main window's own title (not the composed status title), saved and put back by an
// all-books run.
TaamimTitleHook MainWindowTitle() {
  TaamimTitleHook hook;
  hook.get = [] {
    // The top window is looked up on each call, so that the hook keeps no pointer to a window
    // since destroyed.
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top ? plat::FromWx(top->GetLabel()) : std::string();
  };
  hook.set = [](const std::string& title) {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!top) return;
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(top)) frame->SetTitle(plat::ToWx(title));
    else top->SetLabel(plat::ToWx(title));
    // Repaints at once, since a long run on this thread would hold up the event loop's own
    // repaint.
    top->Update();
  };
  return hook;
}

}  // namespace

void InstallCantillationTools(const ToolActionInstaller& install, ToolHost& host) {
  install(29224, [&host](BookInfo*) { return RunNikudRestorerTest(host); });
  install(29225, [&host](BookInfo* book) { return BuildTaamimBooks(host, book, MainWindowTitle()); });
  OnlineEditDlg::InstallCantillationEditor(RunTaamimEditor);
}
