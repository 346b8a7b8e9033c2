#include "app/main/EditorToolsWiring.h"

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "app/PageCommandDispatcher.h"
#include "bibletools/BibleTextCommands.h"
#include "bibletools/BibleToolCommands.h"
#include "bibletools/MergeTargumDlg.h"
#include "bibletools/PageSourceEditUi.h"
#include "foundation/tabs/MyCTabCtrl.h"

namespace {

PageEditWindow MainPageEditWindow() {
  PageEditWindow w;
  w.window = []() -> wxWindow* { return g_MainDlg; };
  w.activeView = []() -> CHHCtrl* {
    MyCTabCtrl* pane = g_MainDlg ? g_MainDlg->GetActivePane() : nullptr;
    TabPage* page = pane ? pane->GetPage(-1) : nullptr;
    return page ? page->GetView() : nullptr;
  };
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

}  // namespace

void InstallEditorToolsOnMainWindow() {
  InstallBibleTools(InstallCommandAction, MainToolHost());
  InstallBibleTextTools(InstallCommandAction, MainToolHost());
  InstallMergeTargum(InstallCommandAction, MainToolHost(), [] {
    if (g_MainDlg) g_MainDlg->RefreshActivePage(1);
  });
  PageEditActions edits = MakePageEditActions(MainPageEditWindow(), MainToolHost());
  InstallKeyAction(KeyAction::kOnlineReplace, [edits](const KeyDecision& d) { edits.onlineReplace(d.arg); });
  InstallKeyAction(KeyAction::kMarkLinkBlock, [edits](const KeyDecision&) { edits.markLinkBlock(); });
  InstallEditLineCommandHandler(edits.editLine);
}
