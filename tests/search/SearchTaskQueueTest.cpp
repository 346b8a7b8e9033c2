// The queue of background searches and the status page of a task, checked as text.
#include <gtest/gtest.h>

#include <string>

#include "search/SearchTaskQueue.h"
#include "tests/search/SearchEngineTestSupport.h"

namespace {

// The queue is global, so tasks left by one test would shift the numbers in the next.
class SearchTaskQueueTest : public SearchEngineFixture {
 protected:
  // Tasks are removed before the base class takes down what the searches were built on.
  void TearDown() override {
    while (g_SearchTaskHead) RemoveFinishedSearchTask();
    SearchEngineFixture::TearDown();
  }
  // Writes the page to the temporary folder and returns its bytes, so the tests can look for
  // fragments of markup. Passing false for white asks for the waiting look.
  std::string StatusPage(ThreadsSearchManager& m, bool white = true) {
    const std::string path = plat::JoinPath(tmp.Path(), "status.htm");
    EXPECT_TRUE(WriteSearchStatusPage(m, path, white));
    return ReadBytes(path);
  }
};

TEST_F(SearchTaskQueueTest, TasksAreNumberedInOrderAndTheQueueHoldsAtMost33) {
  EXPECT_EQ(GetNextSearchTaskNumber(), 1);
  for (int i = 1; i <= 33; ++i) {
    // The number is asked for before the task is added, then stored on its manager, where the
    // later checks read it.
    const int number = GetNextSearchTaskNumber();
    EXPECT_EQ(number, i);
    ThreadsSearchManager* m = AddSearchTask();
    ASSERT_NE(m, nullptr) << i;
    m->taskNumber = number;
  }
  EXPECT_EQ(g_SearchTaskCount, 33);
  // The catcher is created after the 33 accepted tasks, so the single message it holds comes from
  // the refused one.
  MessageCatcher catcher;
  EXPECT_EQ(AddSearchTask(), nullptr);
  ASSERT_EQ(catcher.Messages().size(), 1u);
  EXPECT_EQ(catcher.Messages()[0], H("לא ניתן להוסיף חיפוש, מספר משימות החיפוש הנוכחי גדול מהמקסימום האפשרי"));
  EXPECT_EQ(g_SearchTaskCount, 33);
  // The oldest leaves first; a failed launch takes the newest out again.
  RemoveFinishedSearchTask();
  EXPECT_EQ(g_SearchTaskHead->manager->taskNumber, 2);
  RemoveNewestSearchTask();
  EXPECT_EQ(g_SearchTaskTail->manager->taskNumber, 32);
  // Numbering follows the newest task and not the count: 31 tasks numbered 2 to 32 are left, and
  // the next number is 33.
  EXPECT_EQ(GetNextSearchTaskNumber(), 33);
  EXPECT_EQ(g_SearchTaskCount, 31);
  while (g_SearchTaskCount > 1) RemoveNewestSearchTask();
  // Removing the last task has to clear both ends of the queue; a tail left behind would point to
  // a removed task. Numbering then starts again at 1.
  RemoveNewestSearchTask();
  EXPECT_EQ(g_SearchTaskHead, nullptr);
  EXPECT_EQ(g_SearchTaskTail, nullptr);
  EXPECT_EQ(GetNextSearchTaskNumber(), 1);
  StopCurrentSearchTaskAndWait();  // nothing to wait for
}

TEST_F(SearchTaskQueueTest, AWaitingTaskShowsTheGreyPageWithCountersZero) {
  // The manager is never started, so its counters are still zero when the page is written.
  ThreadsSearchManager m;
  m.searchText = H("על פני");
  const std::string page = StatusPage(m, false);
  EXPECT_NE(page.find("<BIG style='font-size:24px; line-height:48px; '>"), std::string::npos);
  EXPECT_NE(page.find(H("ממתין לסיום החיפוש הקודם")), std::string::npos);
  EXPECT_NE(page.find("magnifier2.gif"), std::string::npos);
  EXPECT_NE(page.find("<span style='color:RGB(200,200,200);'> " + H("עד עכשיו נסרקו") + " 0 / 0 "), std::string::npos);
  EXPECT_NE(page.find("border-color:RGB(190,190,190)"), std::string::npos);
  EXPECT_NE(page.find(H("על פני") + "&nbsp"), std::string::npos);
  // The hint about stopping belongs to a running search and must not appear while the task waits.
  EXPECT_EQ(page.find(H("ניתן לעצור")), std::string::npos);
}

// The bar is the share of the task's own books in scope: 10 of 40 books is a quarter.
TEST_F(SearchTaskQueueTest, AStartedTaskShowsItsCountersAndTheShareOfItsBooks) {
  LoadSample();
  ThreadsSearchManager m;
  m.Parameters() = Words({"ויכלו"});
  m.SetScope(Scope());
  ASSERT_TRUE(m.Start(1));
  // Waiting first lets the counters settle, so the number read next is the same one the page will
  // show.
  m.WaitForCompletion();
  const int scanned = m.GetBooksScanned();
  // With nothing scanned the share below would not be a quarter, so the test stops here instead of
  // failing on the markup.
  ASSERT_GT(scanned, 0);
  // The search has already ended; the state is set by hand to get the page of a running task with
  // steady counters.
  m.state = 1;
  // Scope is four times the scanned count, which makes the bar 25% whatever the sample library
  // holds.
  m.booksInScope = scanned * 4;
  const std::string page = StatusPage(m);
  EXPECT_NE(page.find("<BIG style='font-size:48px;"), std::string::npos);
  EXPECT_NE(page.find(H("מבצע חיפוש")), std::string::npos);
  EXPECT_NE(page.find("magnifier2.png"), std::string::npos);
  // The books in scope stand before the slash and the scanned ones after it.
  EXPECT_NE(page.find(" " + H("עד עכשיו נסרקו") + " " + std::to_string(scanned * 4) + " / " + std::to_string(scanned) +
                      " " + H("ספרים") + " <br>"),
            std::string::npos);
  EXPECT_NE(page.find("<td width=25px; style='width:25%; background-color:RGB(123,151,224);'>"), std::string::npos);
  // The rest of the bar is the complement, 100 - 25 = 75, so the two cells fill the whole width.
  EXPECT_NE(page.find("<td width=75px; style='width:75%; background-color:RGB(86,114,141);'>"), std::string::npos);
  EXPECT_NE(page.find("border-color:RGB(178,192,224)"), std::string::npos);
  EXPECT_NE(page.find(H("ניתן לעצור את החיפוש באמצע באמצעות מקש ESC")), std::string::npos);
}

}  // namespace
