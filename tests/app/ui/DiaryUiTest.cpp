// The diary page in the main window: its "היום" link brings the selected day into view again
// after the reader scrolled away from it.
#include <gtest/gtest.h>

#include <string>

#include "app/Di7Dlg.h"
#include "calendar/DiaryPage.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;

class DiaryUi : public MainWindowTest<> {};

// Where the selected day's mark stands in the view: "in", "above" or "below" the visible part.
std::string EntryPointPlace(CHHCtrl* view) {
  return Script(view,
                "(function(){var e=document.getElementsByName('EntryPoint')[0];if(!e)return 'none';"
                "var t=e.getBoundingClientRect().top;return t<-20?'above':(t>window.innerHeight?'below':'in');})()");
}

TEST_F(DiaryUi, TheTodayLinkBringsTheDayIntoView) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  std::string shown;
  dlg->BuildDiaryPage(&shown, nullptr, "", 0, pane, -1);
  CHHCtrl* view = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    view = CurrentView(pane);
    return view && view->IsLoadDone(100000) && EntryPointPlace(view) == "in";
  }, 15000)) << (view ? EntryPointPlace(view) + Script(view, "''+document.getElementsByName('EntryPoint')[0].getBoundingClientRect().top+' '+window.scrollY") : "no view");
  // Far from the day: the page's other end (the list runs over three months).
  Script(view, "window.scrollTo(0, document.body.scrollHeight);");
  ASSERT_TRUE(WaitFor([&] { return EntryPointPlace(view) != "in"; }, 5000)) << "the page is too short to scroll";
  ClickLink(view, "#mare_today", "היום");
  EXPECT_TRUE(WaitFor([&] {
    CHHCtrl* v = CurrentView(pane);
    return v && v->IsLoadDone(100000) && EntryPointPlace(v) == "in";
  }, 15000)) << EntryPointPlace(CurrentView(pane));
}

}  // namespace
