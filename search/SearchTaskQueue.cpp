/*
 * Keeps the background searches in a doubly linked list, oldest at the head, and writes the HTML
 * page that shows one task's progress. Tasks are appended at the tail and leave at the head, or at
 * the tail when a launch failed; both removals wait for the workers before the task and its
 * manager are deleted. Head, tail and count are plain globals that must change together, without a
 * lock, so the calls have to come from one thread.
 */
#include "search/SearchTaskQueue.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"

SearchTask* g_SearchTaskHead = nullptr;
SearchTask* g_SearchTaskTail = nullptr;
int g_SearchTaskCount = 0;

namespace {

using cp1255::W;

}  // namespace

ThreadsSearchManager* AddSearchTask() {
  // A count of 32 still admits a task, which makes 33; the next call is refused.
  if (g_SearchTaskCount > kMaxQueuedSearchTasks) {
    ShowUserMessage(W("לא ניתן להוסיף חיפוש, מספר משימות החיפוש הנוכחי גדול מהמקסימום האפשרי"));
    return nullptr;
  }
  auto* task = new (std::nothrow) SearchTask;
  if (!task) {
    ShowUserMessage(W("הפעולה נכשלה מחוסר זכרון"));
    return nullptr;
  }
  task->manager.reset(new (std::nothrow) ThreadsSearchManager);
  if (!task->manager) {
    // The task is not linked yet, so deleting it leaves the queue as it was.
    delete task;
    ShowUserMessage(W("אין מספיק מקום פנוי להוספת משימת חיפוש, אנא המתן לסיום המשימות הקודמות"));
    return nullptr;
  }
  task->older = g_SearchTaskTail;
  if (g_SearchTaskTail) g_SearchTaskTail->newer = task;
  else g_SearchTaskHead = task;
  g_SearchTaskTail = task;
  ++g_SearchTaskCount;
  // The task keeps ownership; the pointer is good until the task is removed.
  return task->manager.get();
}

void RemoveFinishedSearchTask() {
  SearchTask* task = g_SearchTaskHead;
  if (!task) return;
  // Deleting the task destroys the manager its workers use, so they must have ended first. Nothing
  // here asks them to stop: a search still running is waited for.
  task->manager->WaitForCompletion();
  g_SearchTaskHead = task->newer;
  if (g_SearchTaskHead) g_SearchTaskHead->older = nullptr;
  else g_SearchTaskTail = nullptr;
  --g_SearchTaskCount;
  delete task;
}

void RemoveNewestSearchTask() {
  SearchTask* task = g_SearchTaskTail;
  if (!task) return;
  // A sole task is the head as well, and removing it must clear both ends. Past this branch
  // task->older is not null.
  if (task == g_SearchTaskHead) {
    RemoveFinishedSearchTask();
    return;
  }
  task->manager->WaitForCompletion();
  g_SearchTaskTail = task->older;
  g_SearchTaskTail->newer = nullptr;
  --g_SearchTaskCount;
  delete task;
}

// Counts on from the newest task, not from the queue's length: with tasks 4 and 5 left the next is
// 6. After AddSearchTask the tail is the new task itself, so its own number is the one read.
int GetNextSearchTaskNumber() { return g_SearchTaskTail ? g_SearchTaskTail->manager->taskNumber + 1 : 1; }

void StopCurrentSearchTaskAndWait() {
  if (!g_SearchTaskHead) return;
  // Without the stop first, the wait would last until the search ran to its end. The task stays in
  // the queue.
  g_SearchTaskHead->manager->Stop();
  g_SearchTaskHead->manager->WaitForCompletion();
}

// The suffix follows the whole name, so "a.html" gives "a.html_FindStatus.html" in the same
// folder.
std::string SearchStatusPagePath(const std::string& resultsPagePath) { return resultsPagePath + "_FindStatus.html"; }

bool WriteSearchStatusPage(ThreadsSearchManager& m, const std::string& path, bool whiteBackground) {
  HtmlReport page;
  HtmlReportParams params;
  params.outputPath = path;
  params.instance = 2;
  if (!page.BeginPage(params)) return false;
  const bool waiting = m.state == 0;
  const std::string picture = std::string("<img title='' src='..\\pics\\magnifier2.") +
                              (whiteBackground ? "png" : "gif") + "' style='border:none;' align=right>";
  page.WriteText(StringPrintf("<BIG style='font-size:%dpx; line-height:48px; '><center>%s %s ...</center></BIG>",
                              waiting ? 24 : 48, picture.c_str(),
                              (waiting ? W("ממתין לסיום החיפוש הקודם") : W("מבצע חיפוש")).c_str()));
  page.WriteText("<center><b></b></small><span style='text-size:20px;'>" + m.searchText +
                 "&nbsp &nbsp &nbsp &nbsp</span><br></center>");
  page.WriteText("<hr><br><br><br>");
  page.WriteText("<center>");
  if (waiting) page.WriteText("<span style='color:RGB(200,200,200);'>");
  // Read once, so that the printed count and the bar agree even if the workers advance meanwhile.
  const int scanned = m.GetBooksScanned();
  page.WriteText(
      StringPrintf(" %s %d / %d %s <br>", W("עד עכשיו נסרקו").c_str(), m.booksInScope, scanned, W("ספרים").c_str()));
  page.WriteText(
      StringPrintf(" %s %d %s <br>", W("הערך המבוקש נמצא ב").c_str(), m.GetBooksWithHits(), W("ספרים מתוכם").c_str()));
  // The shown total stops one below the limit: with a limit of 500, 620 hits appear as 499.
  page.WriteText(StringPrintf(" %s %d %s <br>", W("הערך המבוקש נמצא סה''כ").c_str(),
                              std::min(m.GetTotalHits(), m.ResultLimit() - 1), W("פעמים").c_str()));
  if (waiting) page.WriteText("</span>");
  page.WriteText("</center>");
  // The bar's share is of the task's own books in scope.
  const int p = m.booksInScope > 0 ? std::clamp(scanned * 100 / m.booksInScope, 0, 100) : 0;
  // While the task waits, both parts of the bar have the same grey, so no progress shows.
  const char* border = waiting ? "RGB(190,190,190)" : "RGB(178,192,224)";
  const char* filled = waiting ? "RGB(200,200,200)" : "RGB(123,151,224)";
  const char* empty = waiting ? "RGB(200,200,200)" : "RGB(86,114,141)";
  page.WriteText(
      StringPrintf("<center><div width=52px style='border-color:%s; width:50px; border-width:2px; "
                   "border-style:solid; padding:0px; margin:10px;'><table width=400px style='margin:0px; "
                   "width:400px;'><tbody><tr height=24 style='height:24px;'>",
                   border));
  // The two cells share the width: 30 of 120 books scanned give p = 25, hence 25% and 75%. An
  // empty scope gives 0 and 100.
  page.WriteText(StringPrintf("<td width=%dpx; style='width:%d%%; background-color:%s;'>&nbsp</td>", p, p, filled));
  page.WriteText(
      StringPrintf("<td width=%dpx; style='width:%d%%; background-color:%s;'>&nbsp</td>", 100 - p, 100 - p, empty));
  page.WriteText("</td></tbody></table></div></center>");
  if (!waiting)
    page.WriteText("<br><br><center style='color:gray;'>" + W("ניתן לעצור את החיפוש באמצע באמצעות מקש ESC") +
                   "</center>");
  return page.EndPage(false);
}
