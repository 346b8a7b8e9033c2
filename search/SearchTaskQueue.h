// The queue of background searches: the oldest task runs, the others wait. Each task owns its
// manager (its parameters, scope copy, results page and texts). The queue and the status pages
// belong to the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "search/ThreadsSearchManager.h"

struct SearchTask {
  std::unique_ptr<ThreadsSearchManager> manager;
  SearchTask* newer = nullptr;
  SearchTask* older = nullptr;
};

extern SearchTask* g_SearchTaskHead;  // the oldest task, the one that runs
extern SearchTask* g_SearchTaskTail;  // the newest task
extern int g_SearchTaskCount;

// More than this many queued tasks refuse a new one (the queue holds at most 33).
inline constexpr int kMaxQueuedSearchTasks = 32;

// Appends a task with a new manager; null, with the message shown, when the queue is full.
ThreadsSearchManager* AddSearchTask();
// Removes the oldest task; its workers are joined first.
void RemoveFinishedSearchTask();
// Takes the newest task out again (its launch failed before it was started).
void RemoveNewestSearchTask();
// The newest task's number + 1, or 1 when the queue is empty.
int GetNextSearchTaskNumber();
// Stops the oldest task and waits for its workers (the program is closing); nothing when the
// queue is empty.
void StopCurrentSearchTaskAndWait();

// Writes the status page of a task to path (waiting, or searching with its counters and a
// progress bar over the task's books in scope); whiteBackground picks the PNG picture. False
// when the page cannot be written.
bool WriteSearchStatusPage(ThreadsSearchManager& manager, const std::string& path, bool whiteBackground);
// The status page's path for a task's results page path.
std::string SearchStatusPagePath(const std::string& resultsPagePath);
