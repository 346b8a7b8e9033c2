// The window side of the book context menu (the entries and their actions are in
// BookContextMenu) and of the detail report of a letter-skip result link.
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "app/BookContextMenu.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/FavoritesPanelUi.h"
#include "app/MainServices.h"
#include "app/PlugInPanelUi.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabGlobals.h"
#include "foundation/text/utils.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "research/DilugResearchDlg.h"
#include "research/MiscDlg.h"
#include "research/SkipResearchService.h"

namespace {

std::string Num(int v) { return std::to_string(v); }

}  // namespace

// The entries' actions through the main window: the comments are an owner of their own, the
// bookmarks are the main window's, the F8/F9
// bookmarks and the dictionary commands are its keys and commands.
class CDi7Dlg::BookMenuActions : public BookMenuHost {
 public:
  explicit BookMenuActions(CDi7Dlg& dlg) : m_dlg(dlg) {}

  void EditUserComment(const std::string& key, int pane) override {
    if (m_dlg.m_nav) m_dlg.m_nav->targets.EditUserComment(key, pane);
  }
  void AddBookmarkAtSelection(const std::string& anchor, int pane, bool rememberLocation, bool keyOnly,
                              const std::string& text, const std::string& shown) override {
    m_dlg.Favorites().AddBookmarkAtSelection(anchor, m_dlg.GetPane(pane), rememberLocation, keyOnly, text, shown);
  }
  void SwitchToGeneralBookmarkFile() override {
    if (MainCommands* c = m_dlg.Commands()) c->SwitchToGeneralBookmarkFile();
  }
  void AddFloatingBookmark(bool ctrlHeld) override {
    // The menu's entry asks for a text with Ctrl held, and takes none otherwise.
    if (MainCommands* c = m_dlg.Commands())
      c->AddFloatingBookmark(FloatingBookmarkText(ctrlHeld, false, 0.0, m_dlg.m_activePane));
  }
  void RememberMyPlace() override {
    if (MainCommands* c = m_dlg.Commands()) c->RememberMyPlace();
  }
  void RunCommand(int id) override { m_dlg.OnCommand(id); }
  bool CtrlHeld() override { return wxGetKeyState(WXK_CONTROL); }

 private:
  CDi7Dlg& m_dlg;
};

void CDi7Dlg::ShowBookContextMenu(const std::string& reference, int pane) {
  MyCTabCtrl* strip = GetPane(pane);
  if (!strip || !m_startupComplete || !m_nav || !m_commands) return;
  // The bookmark entries work on the active pane: the clicked one.
  if (strip != GetActivePane()) SetActivePane(strip);
  const BookReference ref = ParseBookReference(reference);
  BookMenuModes modes;
  modes.developer = g_DebugMode;
  modes.coEditor = g_CoEditorMode;
  modes.paneHasBook = GetPaneBook(strip) != nullptr;
  const std::vector<MenuEntry> menu = BuildBookContextMenu(ref, modes);

  int chosen = 0;
  if (const MainMenuTracker& tracker = InstalledMainMenuTracker()) chosen = tracker(menu);
  else chosen = TrackPopupMenu(this, menu);
  // A disabled entry is no choice.
  for (const MenuEntry& e : menu)
    if (e.id == chosen && !e.enabled) chosen = 0;
  if (chosen == 0) return;
  BookMenuActions actions(*this);
  RunBookContextMenuChoice(chosen, ref, pane, actions);
}

void MainPageCommandTargets::ShowBookContextMenu(const std::string& reference, int pane) {
  m_dlg.ShowBookContextMenu(reference, pane);
}

void MainPageCommandTargets::StartLetterSkipReport(const int (&values)[5], int pane) {
  MyCTabCtrl* strip = m_dlg.GetPane(pane);
  TabPage* page = strip ? strip->GetPage(-1) : nullptr;
  if (!page || !page->GetView()) return;
  const std::string researchPage = page->GetView()->GetCurrentFilePath(false);
  const std::string title = LetterSkipReportTitle(values);
  LetterSkipReportWriter writer = [](const std::string& command, HtmlReport& report, std::string_view text) {
    return WriteDilugResultReport(command, report, text);
  };
  std::string shown =
      ::StartLetterSkipReport(values, researchPage, MakeTempHtmlPath("DilugDetail" + Num(pane)), writer);
  if (shown.empty()) return;
  // The research page stays for its other results: the report opens in a tab of its own.
  g_OpenNextPageInNewTab = true;
  m_dlg.Navigate(shown, title, false, strip);
}

void MainPageCommandTargets::RunFocusedDilugReport(bool newTab) { RunMainFocusedDilugReport(m_dlg, newTab); }

void RunMainFocusedDilugReport(CDi7Dlg& dlg, bool newTab) {
  FocusedReportHooks hooks;
  hooks.writeRequest = [&dlg](const std::string& request, const std::string& report) {
    MiscDlg* panel = dlg.ServicePanel().Form();
    return panel && panel->WriteServiceRequest(request, report);
  };
  hooks.addTab = [] { GlobalAddNewTab(); };
  // The report file is removed once shown: the pane gets a page file of its own.
  hooks.show = [](const std::string& report, const std::string& title) {
    std::string page;
    if (!plat::ReadFile(report, page)) return;
    const std::string shown = GlobalMakeTempHtmlPath();
    if (plat::WriteFileAtomic(shown, page)) GlobalNavigate(shown, title);
  };
  hooks.fontName = GlobalGetMainFontName();
  ::RunFocusedDilugReport(&dlg, newTab, hooks);
}
