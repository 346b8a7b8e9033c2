/*
 * Builds the titles of search tabs and supplies the progress dialog of the modal search.
 * ProgressText looks at the shared manager pointer: while it is set and unfinished, the progress
 * globals are refreshed from its counters, otherwise they are marked done. Stop passes through the
 * same pointer.
 */
#include "search/SearchLaunch.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "search/ThreadsSearchManager.h"

ThreadsSearchManager* g_ModalSearchManager = nullptr;

namespace {

using cp1255::W;

constexpr std::size_t kShortTitleCut = 48;

}  // namespace

std::string SearchTaskTabTitle(int taskNumber) { return W("מחפש (") + std::to_string(taskNumber) + ") ..."; }

std::string SearchShortTitle(std::string_view preparedText) {
  std::string title = W("חיפוש: ");
  if (preparedText.size() >= kShortTitleCut) {
    title.append(preparedText.substr(0, kShortTitleCut));
    title += " ...";
  } else {
    title.append(preparedText);
  }
  return title;
}

// Looks for the same opening that SearchTaskTabTitle writes, so the two literals must change
// together.
bool IsSearchTaskTitle(std::string_view title) { return title.find(W("מחפש (")) != std::string_view::npos; }

void FillSearchProgressTexts(const ThreadsSearchManager& manager) {
  const int inScope = manager.booksInScope;
  const int scanned = manager.GetBooksScanned();
  g_SearchProgressDone = false;
  // An empty scope counts as complete, which also avoids a division by zero.
  g_SearchProgress = inScope > 0 ? std::clamp(static_cast<double>(scanned) / inScope, 0.0, 1.0) : 1.0;
  g_SearchProgressScanned =
      W("עד עכשיו נסרקו") + " " + std::to_string(inScope) + " / " + std::to_string(scanned) + " " + W("ספרים");
  g_SearchProgressBooks =
      W("הערך המבוקש נמצא ב") + " " + std::to_string(manager.GetBooksWithHits()) + " " + W("ספרים מתוכם");
  // The limit is one above the largest count to show: with a limit of 101, 101 hits are shown as
  // 100.
  const int hits = std::min(manager.GetTotalHits(), manager.ResultLimit() - 1);
  g_SearchProgressHits = W("הערך המבוקש נמצא סה''כ") + " " + std::to_string(hits) + " " + W("פעמים");
}

bool ModalSearchProgress::ProgressText() {
  if (!g_ModalSearchManager || g_ModalSearchManager->IsFinished()) {
    g_SearchProgressDone = true;
    g_SearchProgress = 1.0;
    return true;
  }
  FillSearchProgressTexts(*g_ModalSearchManager);
  return false;
}

void ModalSearchProgress::Stop() {
  if (g_ModalSearchManager) g_ModalSearchManager->Stop();
}
