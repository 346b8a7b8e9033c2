// The study statistics in the main window: the tick's view of the panes, the title line, the
// "מעקב לימוד" page in a pane with its period menu, its in-page commands and the developer
// panel. The store and the page themselves are calendar/StudyStatistics.h.
#include <wx/utils.h>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "calendar/DebugPanelDlg.h"
#include "calendar/StudyStatistics.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/draw/DrawUtilsUi.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookInfo.h"
#include "personal/ContentsElements.h"
#include "render/RenderGlobals.h"

namespace {

class StatisticsWindowHost : public StatisticsHost {
 public:
  CDi7Dlg* dlg = nullptr;

  void GetPanesReadingState(StatisticsPaneState& active, StatisticsPaneState& other) override {
    if (dlg) dlg->GetPanesReadingState(active, other);
  }
  bool IsMinimized() override { return dlg && dlg->IsIconized(); }
  void RefreshTitle() override {
    if (dlg) dlg->UpdateMainWindowTitle(nullptr);
  }
  void SetBusy(bool busy) override {
    if (busy) wxBeginBusyCursor();
    else if (wxIsBusy()) wxEndBusyCursor();
  }
  void RedrawWindow() override {
    if (dlg) dlg->Refresh();
  }
  void SaveSettings() override {
    if (dlg) dlg->SaveUserConfig();
  }
  std::string BookTitle(const BookInfo* book) override { return GetBookDisplayTitle(book, false); }
  std::string PageFontFamily() override { return g_PageFontFamily; }
  void ShowStatisticsPage(const std::string& path, const std::string& title, int pane, int tab) override {
    if (!dlg) return;
    MyCTabCtrl* strip = pane >= 0 ? dlg->GetPane(pane) : dlg->GetActivePane();
    dlg->Navigate(path, title, false, strip, tab, nullptr, 0);
  }
  int PickFromMenu(const std::vector<std::string>& items) override {
    // At the mouse, a little lower so that the link stays visible.
    return PickFromPopupMenu(items, dlg);
  }
};

StatisticsWindowHost& HostFor(CDi7Dlg* dlg) {
  static StatisticsWindowHost host;
  host.dlg = dlg;
  SetStatisticsHost(&host);
  return host;
}

// The pane's book, its known scroll position and the mouse point over it.
StatisticsPaneState PaneState(CDi7Dlg& dlg, MyCTabCtrl* pane) {
  StatisticsPaneState s;
  if (!pane) return s;
  TabPage* page = pane->GetPage(-1);
  BookInfo* book = page ? dlg.GetPaneBook(pane) : nullptr;
  if (!book) return s;
  s.bookId = book->uniqueId;
  if (CHHCtrl* view = page->GetView()) s.scroll = view->GetKnownScrollTop();
  wxPoint p;
  dlg.GetRememberedPointInPane(p, pane);
  s.x = p.x;
  s.y = p.y;
  return s;
}

}  // namespace

void CDi7Dlg::GetPanesReadingState(StatisticsPaneState& active, StatisticsPaneState& other) {
  active = PaneState(*this, GetActivePane());
  other = PaneState(*this, GetOtherPane());
}

void CDi7Dlg::MinuteElapsed(bool closeNow) {
  HostFor(this);
  ::MinuteElapsed(closeNow);
}

void CDi7Dlg::SaveCurrentDayToYearFile() {
  HostFor(this);
  ::SaveCurrentDayToYearFile();
}

bool CDi7Dlg::LoadStatisticsYear(int year) { return ::LoadStatisticsYear(year); }

void CDi7Dlg::GetStatisticsYearPath(std::string& out, int year) { ::GetStatisticsYearPath(out, year); }

std::string CDi7Dlg::BuildStudyStatisticsPage(std::string* out, const std::string& /*anchor*/, bool buildOnly,
                                              MyCTabCtrl* pane, int tab) {
  HostFor(this);
  const std::string path = ::BuildStudyStatisticsPage(buildOnly, pane ? PaneIndex(pane) : -1, tab);
  if (out) *out = path;
  return path;
}

void CDi7Dlg::ShowDebugPanel() {
  if (!g_StatisticsDebugPanel) g_StatisticsDebugPanel = new DebugPanelDlg(this);
  g_StatisticsDebugPanel->Show();
  g_StatisticsDebugPanel->Raise();
}

void CDi7Dlg::SetStatisticsStep(std::function<void()> step) {
  if (m_nav) m_nav->hub.Duties().minuteElapsed = std::move(step);
}

void MainPageCommandTargets::OnStatisticsCommand(const std::string& action, int /*pane*/) {
  HostFor(&m_dlg);
  ::OnStatisticsCommand(action);
}

void MainPageCommandTargets::RebuildStatisticsPage(int /*pane*/) {
  // The page is rebuilt in the active pane, whichever pane the link was in.
  m_dlg.BuildStudyStatisticsPage(nullptr, "", false, m_dlg.GetActivePane(), -1);
}
