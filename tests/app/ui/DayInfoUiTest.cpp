// The day-information page in the main window: opened as special book 4 into a tab, moved by
// its commands and rebuilt in place; and the calendar notice, shown once per run, whose cleared
// check box is saved at once.
#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "app/Di7DlgDayInfoUi.h"
#include "calendar/DayInfoPage.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "render/BookRenderer.h"
#include "skin/dialogs/PopupDlg2Ui.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using mainwin::CurrentView;
using mainwin::WaitFor;

// Runs the day page and the calendar notice inside a live main window. The page is rendered
// through the ordinary book path and then moved by text commands that change a global day offset,
// so the tests compare that offset with the words on the page. The notice is driven through a
// replaceable runner instead of a dialog, and two globals decide whether it appears. All of these
// outlive a window and are therefore set anew for each test.
class DayInfoUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The book file must exist before a test calls Start, because the library is read then.
    WriteBytes(lib_.Book("09_כלים/מידע יומי.txt"), "&UniqueId=4\r\n$ " + H("מידע יומי") + "\r\n");
    old_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return static_cast<int>(kIdOk);
    });
    g_DayInfoOffset = 0;
    g_CalendarNoticeShown = false;
  }
  void TearDown() override {
    SetCalendarNoticeRunner(nullptr);
    // The window goes before the message handler is put back, so a message sent while closing
    // still reaches this fixture's list.
    MainWindowTest::TearDown();
    SetUserMessageHandler(old_);
    g_DayInfoOffset = 0;
  }
  bool PageHolds(MyCTabCtrl* pane, const std::string& utf8) {
    CHHCtrl* view = CurrentView(pane);
    // The text is read only once the view has finished loading; a missing view counts as not
    // holding it.
    return view && view->IsLoadDone(100000) && mainwin::PageText(view).find(H(utf8)) != std::string::npos;
  }
  std::vector<std::string> messages_;
  UserMessageHandler old_;
};

TEST_F(DayInfoUi, TheBookOpensThePageAndItsArrowsRebuildItInPlace) {
  CDi7Dlg* dlg = Start();
  BookInfo* book = GlobalFindBookByUniqueId(4);
  ASSERT_NE(book, nullptr);
  std::string shown;
  RenderBook(shown, book, nullptr, 0, -1);
  MyCTabCtrl* pane = dlg->GetPane(0);
  EXPECT_TRUE(WaitFor([&] { return pane->GetTabTitle(-1) == H("מידע יומי") && PageHolds(pane, "היום:"); }, 5000));
  const int tabs = pane->GetItemCount();
  // Two steps back from 0 give -2, and the page's heading word changes from today to the day
  // before yesterday.
  dlg->OnDayInfoCommand("day_info_back");
  dlg->OnDayInfoCommand("day_info_back");
  EXPECT_EQ(g_DayInfoOffset, -2);
  EXPECT_TRUE(WaitFor([&] { return PageHolds(pane, "שלשום:"); }, 5000));
  EXPECT_EQ(pane->GetItemCount(), tabs);  // the same tab
  dlg->OnDayInfoCommand("day_info_x");    // only refreshes
  EXPECT_EQ(g_DayInfoOffset, -2);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DayInfoUi, TheNoticeIsShownOnceAndItsClearedBoxIsSaved) {
  CDi7Dlg* dlg = Start();
  int shownCount = 0;
  SetCalendarNoticeRunner([&](PopupDlg2& popup) {
    ++shownCount;
    EXPECT_EQ(popup.lineHeight, 23);
    EXPECT_TRUE(popup.showCheckBox);
    EXPECT_EQ(popup.lines[0], cp1255::W("הערה חשובה לפני השימוש בלוח השנה"));
    EXPECT_EQ(popup.checkState, 1);
    return wxID_OK;
  });
  g_EnableWarningLuachShana = true;
  ShowCalendarDisclaimer();
  // The second call finds the shown flag set and does not reach the runner, so the count stays 1.
  ShowCalendarDisclaimer();
  EXPECT_EQ(shownCount, 1);
  // Clearing the flag by hand stands for a new run of the program.
  g_CalendarNoticeShown = false;
  SetCalendarNoticeRunner([&](PopupDlg2& popup) {
    popup.checkState = 0;  // the user cleared the box
    return wxID_OK;
  });
  ShowCalendarDisclaimer();
  EXPECT_FALSE(g_EnableWarningLuachShana);
  ConfigFile saved;
  ASSERT_TRUE(saved.Load(plat::JoinPath(userData_, "UserConfig.txt")));
  // The default is 1, so a key that was never written would fail here.
  EXPECT_EQ(saved.GetInt("General", "EnableWarningLuachShana", "1"), 0);
  // Off: nothing shown, the flag cleared.
  g_CalendarNoticeShown = true;
  ShowCalendarDisclaimer();
  EXPECT_FALSE(g_CalendarNoticeShown);
  (void)dlg;
}

}  // namespace
