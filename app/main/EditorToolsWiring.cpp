/*
 * Ties the editors' tools to command numbers, keys and the edit-line command handler of the main
 * window. A command handler opens its dialog or runs its tool, then returns whether that ended
 * with a result of true. The handlers look up g_MainDlg when they run, not when they are
 * installed, so installation can come before the window exists.
 */
#include "app/main/EditorToolsWiring.h"

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "app/PageCommandDispatcher.h"
#include "authoring/BookRewriteDlg.h"
#include "authoring/ToolHost.h"
#include "bibletools/BibleTextCommands.h"
#include "bibletools/BibleToolCommands.h"
#include "bibletools/MergeTargumDlg.h"
#include "bibletools/PageSourceEditUi.h"
#include "foundation/tabs/MyCTabCtrl.h"

namespace {

// Each callback starts again from g_MainDlg and the active pane, so it follows the editor from
// page to page. A missing window, pane or page gives null instead of a stale pointer.
PageEditWindow MainPageEditWindow() {
  PageEditWindow w;
  w.window = []() -> wxWindow* { return g_MainDlg; };
  w.activeView = []() -> CHHCtrl* {
    MyCTabCtrl* pane = g_MainDlg ? g_MainDlg->GetActivePane() : nullptr;
    TabPage* page = pane ? pane->GetPage(-1) : nullptr;
    return page ? page->GetView() : nullptr;
  };
  // A negative pane number means the active pane: -1 takes GetActivePane(), while 0 takes
  // GetPane(0).
  w.book = [](int pane) -> BookInfo* {
    if (!g_MainDlg) return nullptr;
    MyCTabCtrl* strip = pane < 0 ? g_MainDlg->GetActivePane() : g_MainDlg->GetPane(pane);
    return strip ? g_MainDlg->GetPaneBook(strip) : nullptr;
  };
  w.refreshActivePage = [] {
    if (g_MainDlg) g_MainDlg->RefreshActivePage(1);
  };
  w.linkSettings = []() -> LinkSettingsDlg* { return g_MainDlg ? g_MainDlg->LinkSettings() : nullptr; };
  return w;
}

// The global replacer, the title prefix merger, scope removal and the note counters.
void InstallBookRewriteTools() {
  // The dialog lives on this handler's stack. The global pointer to it is set just for the walk
  // and cleared before the dialog is destroyed, and the count of changed books is read while the
  // dialog still exists. Cancel returns before any book is visited.
  InstallCommandAction(29120, [](BookInfo*) {
    if (!g_MainDlg) return false;
    GlobalReplacerDlg dlg(g_MainDlg);
    if (RunBookRewriteDialog(dlg) != wxID_OK) return false;
    g_ActiveGlobalReplacerDlg = &dlg;
    g_MainDlg->ForEachMarkedBook('x');
    g_ActiveGlobalReplacerDlg = nullptr;
    MainToolHost().Message(GlobalReplacerDlg::DoneText(dlg.booksChanged), {}, kMsgOk | kMsgIconInfo | kMsgRightToLeft);
    return false;
  });
  InstallCommandAction(29117, [](BookInfo*) {
    if (g_MainDlg) g_MainDlg->ForEachMarkedBook('u');
    return false;
  });
  // True needs both OK and the temporary-file box off, since output to a temporary file leaves the
  // book as it was.
  InstallCommandAction(29251, [](BookInfo* book) {
    if (!book) return false;
    TitlePrefixMergerDlg dlg(g_MainDlg, MainToolHost(), *book);
    return RunBookRewriteDialog(dlg) == wxID_OK && !dlg.ToTempFile();
  });
  InstallCommandAction(29233,
                       [](BookInfo* book) { return book && RemoveScopeContents(MainToolHost(), g_MainDlg, *book); });
  InstallCommandAction(29250, [](BookInfo* book) { return book && AddCounters(MainToolHost(), g_MainDlg, *book); });
}

}  // namespace

void InstallEditorToolsOnMainWindow() {
  InstallBookRewriteTools();
  InstallBibleTools(InstallCommandAction, MainToolHost());
  InstallBibleTextTools(InstallCommandAction, MainToolHost());
  InstallMergeTargum(InstallCommandAction, MainToolHost(), [] {
    if (g_MainDlg) g_MainDlg->RefreshActivePage(1);
  });
  PageEditActions edits = MakePageEditActions(MainPageEditWindow(), MainToolHost());
  // The key handlers hold their own copy of edits, because the local one is gone once this
  // function returns.
  InstallKeyAction(KeyAction::kOnlineReplace, [edits](const KeyDecision& d) { edits.onlineReplace(d.arg); });
  InstallKeyAction(KeyAction::kMarkLinkBlock, [edits](const KeyDecision&) { edits.markLinkBlock(); });
  InstallEditLineCommandHandler(edits.editLine);
}
