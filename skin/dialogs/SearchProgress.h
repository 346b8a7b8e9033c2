// What the search progress dialog reads of the modal search, and how it asks the search to
// stop. The search installs its service when it makes its modal manager; with none installed
// there is no modal search: progress is complete and stopping does nothing.
#pragma once

#include <string>

// The fraction of the modal search done (0 to 1 while it runs).
extern double g_SearchProgress;
// True when the modal search has finished.
extern bool g_SearchProgressDone;
// The three lines of counts (Windows-1255): books scanned, books with results, results.
extern std::string g_SearchProgressScanned;
extern std::string g_SearchProgressBooks;
extern std::string g_SearchProgressHits;

class SearchProgressService {
 public:
  virtual ~SearchProgressService() = default;
  // True when the search has finished; otherwise fills the globals above and returns false.
  virtual bool ProgressText() = 0;
  // Asks the workers to stop after the book each is reading; does not wait.
  virtual void Stop() = 0;
};

// Installs the modal search's service (null: none). The caller keeps it alive.
void SetSearchProgressService(SearchProgressService* service);
SearchProgressService* GetSearchProgressService();

// Asks the modal search to stop; nothing when there is none.
void SearchStop();
// True when no modal search exists (progress then complete) or it has finished; otherwise the
// globals are filled from the search's counters and the result is false.
bool SearchProgressText();
