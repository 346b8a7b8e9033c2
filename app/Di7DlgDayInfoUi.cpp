// The main window's side of the day-information page (special book 4): the page into a tab and
// its minute refresh, the "day_info_" commands and the study menu, opening the daily study
// texts, the calendar notice, and the alarms' hooks (the sound raising the window). The page,
// the commands' parsing and the alarms are the calendar's (calendar/DayInfoPage.h,
// calendar/ZmanimAlarms.h).
#include "app/Di7DlgDayInfoUi.h"

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/Di7DlgServicesUi.h"
#include "app/PollHub.h"
#include "calendar/DayInfoPage.h"
#include "calendar/ZmanimAlarms.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "render/BookRenderer.h"
#include "render/PageState.h"
#include "render/RenderGlobals.h"
#include "skin/dialogs/FontList.h"
#include "skin/dialogs/PopupDlg2Ui.h"

// Joins the calendar's page and alarms to the main window. InitDayInfo lends the alarms hooks
// bound to the window, and DestroyDayInfo takes them back. A page command is applied first; it
// then opens a study text and stops, or may pop up the study menu, and ends in a forced refresh. A
// refresh finds the open page by its title and passes its pane and tab to BuildDayInfoPage, which
// writes the html file, navigates to it and restores the scroll position.
bool g_CalendarNoticeShown = false;

namespace {

using cp1255::W;

constexpr int kDayInfoBookId = 4;

// The function-local static is built at the first call, so a runner can be set at any point of
// start-up. An empty runner means the notice runs through DoModal.
std::function<int(PopupDlg2&)>& NoticeRunner() {
  static std::function<int(PopupDlg2&)> runner;
  return runner;
}

}  // namespace

void SetCalendarNoticeRunner(std::function<int(PopupDlg2&)> runner) { NoticeRunner() = std::move(runner); }

void ShowCalendarDisclaimer() {
  if (!g_EnableWarningLuachShana) {
    // Clearing the flag here lets the notice appear again in the same run once the setting is
    // switched back on.
    g_CalendarNoticeShown = false;
    return;
  }
  if (g_CalendarNoticeShown) return;
  // Set before the dialog runs: its modal loop goes on handling events, and a second call from
  // there must return instead of stacking another notice.
  g_CalendarNoticeShown = true;
  CDi7Dlg* dlg = g_MainDlg;
  PopupDlg2 popup(dlg);
  popup.lineHeight = 23;
  popup.showCheckBox = true;
  popup.checkState = g_EnableWarningLuachShana ? 1 : 0;
  popup.lines[0] = W("הערה חשובה לפני השימוש בלוח השנה");
  popup.lines[2] = W("בלוח השנה ובמערכת ההתרעות עלולים להיות אי דיוקים מסיבות שונות ולכן אין");
  popup.lines[3] = W("לסמוך על הזמנים בצמצום, ואין לסמוך על מערכת ההתרעות כתחליף לאחריות");
  popup.lines[4] = W("המשתמש לביצוע המצוות בזמנן - המערכת נועדה אך ורק להזכיר במקרה שכחה");
  popup.lines[6] = W("מערכת ההתרעות פועלת לפי הגדרת המשתמש רק כשתוכנה זו רצה והרמקול מופעל");
  popup.lines[8] = W("יש לשים לב במיוחד להגדרת מיקום נכונה וכיוון תאריך ושעון מדוייקים במחשב");
  popup.lines[9] = W("וכן להגדרות צורת חישוב זמן הדלקת הנר, ושעון קיץ או חורף , וגם לשאר ההגדרות");
  if (NoticeRunner()) NoticeRunner()(popup);
  else popup.DoModal();
  // The setting was on when the dialog opened, so the lines below the comparison run after the box
  // was cleared.
  const bool on = popup.checkState != 0;
  if (on == g_EnableWarningLuachShana) return;
  g_EnableWarningLuachShana = on;
  // Without a main window the change stays in memory and is not saved here.
  if (dlg) {
    dlg->RefreshSettingsList();
    dlg->SaveUserConfig();
  }
}

void CDi7Dlg::InitDayInfo() {
  ZmanimAlarmHooks hooks;
  hooks.showCalendarNotice = [] { ShowCalendarDisclaimer(); };
  // Not forced, so DayInfoRefreshDue decides whether this call rebuilds anything.
  hooks.refreshDayInfoPage = [this] { RefreshDayInfoPage(false); };
  hooks.showMainWindow = [this] {
    if (!IsShown()) Show();
    if (IsIconized()) Iconize(false);
    Raise();
  };
  SetZmanimAlarmHooks(std::move(hooks));
}

// The hooks capture the window's pointer, so they must be replaced with empty ones before the
// window goes.
void CDi7Dlg::DestroyDayInfo() { SetZmanimAlarmHooks({}); }

// Without m_nav the step is dropped silently, so the navigation part must exist before this is
// called.
void CDi7Dlg::SetAlarmStep(std::function<void()> step) {
  if (m_nav) m_nav->hub.Duties().alarms = std::move(step);
}

// ---- The page --------------------------------------------------------------------------------

void CDi7Dlg::BuildDayInfoPage(MyCTabCtrl* pane, int tab) {
  const std::string& title = DayInfoPageTitle();
  const std::string path = MakeTempHtmlPath(title);
  // The file is written before any tab is touched, so a failed write leaves the open pages as they
  // were.
  if (!WriteDayInfoPage(path, CurrentDailyPageLook())) {
    ShowDailyPageWriteFailure();
    return;
  }
  // Callers without a pane get the tab that already carries this title; if there is none, pane
  // stays null and Navigate receives it so.
  if (!pane) {
    MyCTabCtrl* found = nullptr;
    int index = -1;
    if (FindPageByTitle(title, true, &found, &index)) {
      pane = found;
      tab = index;
    }
  }
  // Must be read before Navigate replaces the page.
  const int scroll = pane ? GetPageScrollPos(pane, tab) : 0;
  if (pane) g_OpenNextPageInNewTab = false;
  BookInfo* book = GlobalFindBookByUniqueId(kDayInfoBookId);
  PageSource source{book ? book->owner : nullptr, book};
  Navigate(path, title, true, pane, tab, &source);
  if (MyCTabCtrl* active = GetActivePane())
    if (TabPage* page = active->GetPage(-1); page && page->GetView()) page->GetView()->SetJumpAnchor("");
  SaveUserConfig();
  g_PageState.Reset();
  // A position above 0 also proves that pane is not null, because scroll is 0 without one.
  if (scroll > 0) {
    SetPageScrollPos(scroll, pane, tab, false);
    SetPageScrollPos(scroll, pane, tab, true);
  }
}

void CDi7Dlg::RefreshDayInfoPage(bool force) {
  if (!DayInfoRefreshDue(force)) return;
  MyCTabCtrl* pane = nullptr;
  int tab = -1;
  // A page that is not open is left closed: a refresh does not open a tab.
  if (FindPageByTitle(DayInfoPageTitle(), false, &pane, &tab)) BuildDayInfoPage(pane, tab);
}

// ---- The commands ----------------------------------------------------------------------------

void CDi7Dlg::OnDayInfoCommand(const char* command) {
  // A null command counts as an empty one. g_DayInfoOffset is read after this call, so a change
  // the command makes to it already applies below.
  const DayInfoCommand parsed = ApplyDayInfoCommand(command ? command : "");
  if (parsed.studyKind >= 0) {
    OpenDayInfoStudy(parsed.studyKind, g_DayInfoOffset);
    return;
  }
  if (parsed.openMenu) {
    const wxPoint cursor = GetCursorPoint();
    // A cursor at (0, 0) is taken as no position: the menu is skipped, but the refresh at the end
    // still runs.
    if (cursor != wxPoint(0, 0)) {
      std::vector<MenuEntry> menu;
      for (const DayInfoMenuItem& item : DayInfoStudyMenu(g_DayInfoOffset)) menu.push_back({item.id, item.text});
      const int chosen = TrackPopupMenu(this, menu, cursor + wxPoint(-140, 18));
      // Menu ids start at 1 and study kinds at 0, so choosing id 3 opens kind 2. A result outside
      // 1 to 8, such as a dismissed menu, opens nothing.
      if (chosen >= 1 && chosen <= 8) OpenDayInfoStudy(chosen - 1, g_DayInfoOffset);
    }
  }
  RefreshDayInfoPage(true);
}

void CDi7Dlg::OpenDayInfoStudy(int kind, int dayOffset) {
  // Called before the lookup, so the listener hears of requests for which no book is found.
  if (dayInfoStudyOpened) dayInfoStudyOpened(kind, dayOffset);
  const bool cantillation = !g_TaamimFontName.empty() && IsFontInstalled(g_TaamimFontName);
  const DayInfoStudyTarget target = FindDayInfoStudy(kind, dayOffset, cantillation, DefaultDailyBookLookup());
  if (!target.book) return;
  // The old value is kept and put back after RenderBook, so a hook that was already off stays off.
  // The return above comes before any global is changed.
  const bool hook = g_PageHookEnabled;
  if (target.withoutPageHook) g_PageHookEnabled = false;
  if (target.fromDailyPage) {
    g_NavigationSource = 5;
    g_PageOpenKind = 5;
  }
  std::string shown;
  RenderBook(shown, target.book, target.heading.c_str(), PaneIndex(GetActivePane()), -1);
  g_PageHookEnabled = hook;
}

BookInfo* CDi7Dlg::FindGroupBookInFolder(int uniqueId) { return ::FindGroupBookInFolder(uniqueId); }
