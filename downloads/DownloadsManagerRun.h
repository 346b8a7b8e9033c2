// The download-and-convert run of the downloads manager and the rules of its window that need
// no display: which sub records the list shows and with what texts, the planning of the pages
// (parts of a book that share their pages fetch them once), the fetching and converting on the
// worker thread, the progress and status texts the window polls, and the report of what would
// be fetched.
//
// The worker and the window share four values: the status text (guarded by a mutex), the
// progress, the done flag and the stop request (atomics). The worker never touches a window;
// the window's timer polls them.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "downloads/DownloadsManagerDbase.h"
#include "downloads/ReplacerPass.h"

// The status line of a run (Windows-1255, at most kMaxDownloadStatusChars characters).
inline constexpr std::size_t kMaxDownloadStatusChars = 511;
void SetDownloadStatusText(std::string_view text);
std::string GetDownloadStatusText();

// The progress in per mille (0 to 1000).
extern std::atomic<int> g_DownloadProgress;
// Set by the worker when it has finished; the window's timer clears it.
extern std::atomic<bool> g_DownloadRunDone;
// Set by the stop button, by the closing window or by the worker itself to end the run.
extern std::atomic<bool> g_DownloadStopRequest;
// Whether Ctrl is held, as the window's timer last saw it: a run ending while it is held keeps
// the downloaded pages.
extern std::atomic<bool> g_DownloadCtrlHeld;

// The Replacer program that the downloads manager starts (the setting "ReplacerExecutable";
// empty: the one beside the running program).
extern std::string g_ReplacerExecutable;

// A page answer larger than this counts as a failed page (pages are converted whole).
inline constexpr std::uint64_t kMaxDownloadPageBytes = 64ull * 1024 * 1024;

// The address with every byte above 0x7F taken as Windows-1255, converted to UTF-8 and
// percent-encoded, and every blank written "%20"; other ASCII stays as it is.
std::string EncodeHebrewUrl(std::string_view url);

// The progress: pages weigh 90%, books 10% (a total of 0 counts as 1); 1000 is complete.
int DownloadProgressOf(int pagesDone, int booksDone, int pagesTotal, int booksTotal);
void UpdateDownloadProgress(int pagesDone, int booksDone, int pagesTotal, int booksTotal);

// The run's time stamp ("DownTime2" and "DownloadTime" of every book it writes).
void SetDownloadRunTime(std::time_t now);

// The list's columns: "דפים", "נבדקו" and "זמן עדכון" (Windows-1255).
std::string SubPagesText(const DownloadsSubRecord& sub);
std::string SubCheckedText(const DownloadsSubRecord& sub);
std::string SubTimeText(const DownloadsSubRecord& sub);

// Whether some sub record carries the book id, or belongs to a book whose MixedBookId is it.
bool TableHasBookId(const DownloadsManagerDbase& table, int bookId);
// Whether the list shows the sub record under the window's filters.
bool IsSubShown(const DownloadsSubRecord& sub, int currentBookId, bool showOnlyCurrentBook, bool hideExistingBooks);

// The names of the bundles the window writes, from the current time in seconds.
std::string DownloadsExportName(std::time_t now);                                       // ZidizavDownloads_%08x.lmd
std::string CompleteBackupPath(std::string_view backupsFolder, std::time_t now);        // manual_complete_backup_
std::string BeforeDownloadBackupPath(std::string_view backupsFolder, std::time_t now);  // before_download_

// What one run needs besides the table.
struct DownloadRunOptions {
  DownloadsFolders folders;
  std::string userDataFolder;  // the pages folder must lie inside it
  ConversionSettings conversion;
  bool keepTempFiles = false;  // "אל תמחק קבצים זמניים"
  bool skipDownload = false;   // "דלג על הורדה"
  bool debugMode = false;      // developer mode at start-up: attributes are left as they are
  int endPauseMs = 500;        // each of the two pauses at the end of a run
  std::string caFile;          // certificate authorities for the pages (empty: the system's)
};

// Empties the folder of downloaded pages; true at once with keepTempFiles. Refuses (false,
// nothing deleted) a folder that is empty, relative, the root, not inside the user-data folder
// or a link.
bool CleanTempPages(const DownloadRunOptions& options);

// The first pass over the table: sets FetchPages of every marked record (false for a part that
// shares the previous marked part's pages) and gives the number of marked records and of the
// pages to fetch.
void PlanDownloads(DownloadsManagerDbase& table, int& markedCount, int& pagesTotal);

// The body of the worker thread: plans, fetches and converts the marked records, updates the
// progress and the status text, and sets g_DownloadRunDone last.
void RunDownloadWorker(DownloadsManagerDbase& table, const DownloadRunOptions& options);

// "DownloadsReport.html" of the temporary folder.
std::string DownloadsReportPath(std::string_view tempFolder);
// The report of what a run would fetch for the marked records; false when it cannot be written.
bool WriteDownloadsReport(const DownloadsManagerDbase& table, std::string_view path);
