/*
 * Holds the progress globals and a non-owning pointer to the search service, to which stopping and
 * polling are forwarded. Without a service, polling reports completion, so a waiting dialog can
 * close.
 */
#include "skin/dialogs/SearchProgress.h"

double g_SearchProgress = 0;
bool g_SearchProgressDone = false;
std::string g_SearchProgressScanned;
std::string g_SearchProgressBooks;
std::string g_SearchProgressHits;

namespace {
SearchProgressService* g_service = nullptr;
}

void SetSearchProgressService(SearchProgressService* service) { g_service = service; }
SearchProgressService* GetSearchProgressService() { return g_service; }

void SearchStop() {
  if (g_service) g_service->Stop();
}

bool SearchProgressText() {
  if (!g_service) {
    g_SearchProgressDone = true;
    g_SearchProgress = 1.0;
    return true;
  }
  return g_service->ProgressText();
}
