// What the launchers of a search share: the tab titles of a search, the progress texts of the
// modal search, and the modal search's manager with the service the progress dialog reads.
#pragma once

#include <string>
#include <string_view>

#include "skin/dialogs/SearchProgress.h"

class ThreadsSearchManager;

// The title of a search's tab while it runs or waits: "מחפש (n) ..." (Windows-1255).
std::string SearchTaskTabTitle(int taskNumber);
// The title of a results tab: "חיפוש: " and the prepared search text, cut after its 48th byte
// and followed by " ..." when it has 48 bytes or more.
std::string SearchShortTitle(std::string_view preparedText);
// True when a tab title is that of a search still running or waiting.
bool IsSearchTaskTitle(std::string_view title);

// The three progress lines and the fraction of a running search into the progress globals.
void FillSearchProgressTexts(const ThreadsSearchManager& manager);

// The manager of the modal search while one runs (null otherwise).
extern ThreadsSearchManager* g_ModalSearchManager;

// The progress dialog's view of g_ModalSearchManager.
class ModalSearchProgress : public SearchProgressService {
 public:
  bool ProgressText() override;
  void Stop() override;
};
