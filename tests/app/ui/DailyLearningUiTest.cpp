// Daily learning in the main window: the daily-learning page of a book built from its own page,
// a real click on a book's forward link that moves the book to a heading with Hebrew, blanks,
// '!' and '%' and rebuilds the page in place, the steps that do nothing, and the open page
// brought forward from the other pane without a rebuild.
#include <gtest/gtest.h>

#include "app/DailyLearningPageUi.h"
#include "calendar/DailyLearningBookSettingDlg.h"
#include "calendar/DailyLearningFiles.h"
#include "calendar/DailyLearningPage.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using mainwin::CurrentView;
using mainwin::Pump;
using mainwin::WaitFor;

constexpr int kBook = 1010;

class DailyLearningUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteBytes(lib_.Book("09_כלים/הלימוד היומי.txt"), "&UniqueId=3\r\n$ " + H("הלימוד היומי") + "\r\n");
    WriteBytes(lib_.Book("09_כלים/לימוד.txt"),
               "&UniqueId=1010\r\n$ " + H("ספר הלימוד") + "\r\n# " + H("פרק ראשון") + "\r\n" +
                   H("בראשית ברא אלהים את השמים ואת הארץ") + "\r\n# " + H("פרק שני! 50%") + "\r\n" +
                   H("והארץ היתה תהו ובהו וחשך על פני תהום") + "\r\n# " + H("פרק שלישי") + "\r\n" +
                   H("ויאמר אלהים יהי אור ויהי אור") + "\r\n");
    old_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return static_cast<int>(kIdOk);
    });
    SetDailyTodayForTests([] { return 10126; });
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetUserMessageHandler(old_);
    SetDailyTodayForTests(nullptr);
  }
  bool ShowsBook(MyCTabCtrl* pane, int id) {
    return dlg_->GetPaneBook(pane) && dlg_->GetPaneBook(pane)->uniqueId == id;
  }
  bool PageHolds(MyCTabCtrl* pane, const std::string& utf8) {
    CHHCtrl* view = CurrentView(pane);
    return view && view->IsLoadDone(100000) && mainwin::PageText(view).find(H(utf8)) != std::string::npos;
  }
  std::string StartDay() {
    const char* s = g_DailyLearningConfig.GetString("book_1010", "StartDay", "");
    return s ? s : "";
  }
  // The book's page rendered, and its daily file built from it; the book in daily learning.
  void EnableTheBook() {
    std::string shown;
    ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(kBook), nullptr, -1, -1, 0));
    DailyBuildSettings s;
    s.bookTitle = H("ספר הלימוד");
    s.uniqueId = kBook;
    s.linkColorText = g_LinkColorText;
    ASSERT_EQ(BuildDailyFileCore(shown, DailyFilePath(g_DailyLearningDataFolder, kBook), s), DailyBuildResult::kDone);
    g_DailyLearningConfig.SetString("General", "EnabledBooks", "1010,");
    g_DailyLearningConfig.SetInt("General", "LastDrawTime", 10126);
  }
  void ShowDailyPage(int pane) {
    std::string shown;
    RenderBook(shown, GlobalFindBookByUniqueId(3), nullptr, pane, -1);
  }

  std::vector<std::string> messages_;
  UserMessageHandler old_;
};

TEST_F(DailyLearningUi, TheForwardLinkMovesTheBookAndRebuildsThePageInPlace) {
  CDi7Dlg* dlg = Start();
  EnableTheBook();
  MyCTabCtrl* pane = dlg->GetPane(0);
  ShowDailyPage(0);
  ASSERT_TRUE(WaitFor([&] { return ShowsBook(pane, 3) && PageHolds(pane, "בראשית ברא"); }, 10000));
  EXPECT_FALSE(PageHolds(pane, "והארץ היתה"));
  EXPECT_EQ(cp1255::ToUtf8(g_DailyLearningConfig.GetString("book_1010", "next", "")), "פרק שני! 50%");
  const int tabs = pane->GetItemCount();

  // A real click on the forward picture of the book's block.
  ClickLink(CurrentView(pane), "#daily_fore_01010_", "");
  ASSERT_TRUE(WaitFor([&] { return cp1255::ToUtf8(StartDay()) == "פרק שני! 50%"; }, 8000))
      << cp1255::ToUtf8(StartDay());
  EXPECT_TRUE(WaitFor([&] { return PageHolds(pane, "והארץ היתה"); }, 10000));
  EXPECT_FALSE(PageHolds(pane, "בראשית ברא"));
  EXPECT_EQ(pane->GetItemCount(), tabs);
  EXPECT_EQ(cp1255::ToUtf8(g_DailyLearningConfig.GetString("book_1010", "prev", "")), "פרק ראשון");
  // Saved with the step.
  ConfigFile saved;
  ASSERT_TRUE(saved.Load(g_DailyLearningConfigPath));
  EXPECT_EQ(cp1255::ToUtf8(saved.GetString("book_1010", "StartDay", "")), "פרק שני! 50%");

  // Steps that have nothing to do leave the settings as they are.
  const std::string before = g_DailyLearningConfig.SaveToText();
  for (const char* command :
       {"daily_less_01010_x", "daily_fore_99999_x", "daily_more_", "daily_back_01010_", "daily_fore_01010_a%zz"})
    EXPECT_EQ(dlg->DailyLearning().OnCommand(command, pane), 0) << command;
  EXPECT_EQ(g_DailyLearningConfig.SaveToText(), before);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DailyLearningUi, AnOpenPageIsBroughtForwardWithoutARebuild) {
  CDi7Dlg* dlg = Start();
  EnableTheBook();
  dlg->keyHeld = [](int) { return false; };
  ShowDailyPage(1);
  MyCTabCtrl* second = dlg->GetPane(1);
  ASSERT_TRUE(WaitFor([&] { return ShowsBook(second, 3) && PageHolds(second, "בראשית ברא"); }, 10000));
  const std::string page = DailyLearningPagePath();
  const std::int64_t built = plat::Stat(page).modifiedNs;
  // The first pane active; opening the page again selects it in the second, as it was.
  dlg->SetActivePane(dlg->GetPane(0));
  ShowDailyPage(0);
  Pump(300);
  EXPECT_EQ(dlg->GetActivePane(), second);
  EXPECT_FALSE(ShowsBook(dlg->GetPane(0), 3));
  EXPECT_EQ(plat::Stat(page).modifiedNs, built);
  EXPECT_EQ(StartDay(), "");
  // A new day: the book moves on one portion and the open page is rebuilt.
  g_DailyAdvance = true;
  SetDailyTodayForTests([] { return 20126; });
  ShowDailyPage(0);
  EXPECT_TRUE(WaitFor([&] { return PageHolds(second, "והארץ היתה"); }, 10000));
  EXPECT_EQ(cp1255::ToUtf8(StartDay()), "פרק שני! 50%");
}

TEST_F(DailyLearningUi, TheDailyIconOfABookPageOpensTheScheduleWithThePage) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ClickBook(kBook);
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  int opened = 0;
  std::string source;
  dlg->DailyLearning().runSettingsDialog = [&](DailyLearningBookSettingDlg& d) {
    ++opened;
    source = d.m_SourcePagePath;
    EXPECT_EQ(d.m_Book, GlobalFindBookByUniqueId(kBook));
    return static_cast<int>(wxID_CANCEL);
  };
  // A real click on the icon at the top of the page.
  CHHCtrl* view = CurrentView(pane);
  const std::string at = mainwin::Script(
      view,
      "(function(){var i=document.querySelector('a[href^=\"#daily_settingB_\"] img');if(!i)return '';"
      "i.scrollIntoView();var r=i.getBoundingClientRect();var "
      "x=Math.round(r.left+r.width/2),y=Math.round(r.top+r.height/2);"
      "var e=document.elementFromPoint(x,y);return "
      "x+','+y+','+(e?e.tagName+'/'+(e.closest('a')?e.closest('a').getAttribute('href'):'-'):'none');})()");
  std::printf("icon at %s\n", at.c_str());
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(at.c_str(), "%d,%d", &x, &y), 2) << at;
  mainwin::ClickAt(view->GetBrowser(), wxPoint(x, y));
  ASSERT_TRUE(WaitFor([&] { return opened == 1; }, 8000));
  EXPECT_EQ(source, CurrentView(pane)->GetCurrentFilePath(false));
  // Cancelled: nothing stored.
  EXPECT_FALSE(IsDailyLearningBook(kBook));
}

}  // namespace
