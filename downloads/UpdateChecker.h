// The update checker: a thread of its own reads the product's update page now and then, and
// when it offers a newer update than the installed one and than every installer already kept,
// fetches the installer and keeps it in "<user data>/Downloads/NewVersions" as
// "InstallZidizav<n>.exe" for the main window to offer.
//
// An installer is code, so it is only fetched over HTTPS, and it is kept only when its SHA-256
// is the one the page publishes ("<!--MAIN_SHA256=...-->") and its length the announced one.
// The download itself goes into a folder that only this user may enter. Nothing here runs it.
//
// The page (Windows-1255) carries the offer as the text "עדכון מס <n>" and its settings as
// markers "<!--KEY=value-->": MAIN_URL, MAIN_SHA256, INTERRUPT_URL, CHECK_DELAY,
// DISABLE_DOWNLOAD and INTERRUPT_CHK_DELAY, and the what's-new text between
// "<!-- NEW-ON-THIS-VERSION-->" and "<!-- END-NEW-ON-THIS-VERSION-->".
//
// Three threads share this state: the user interface (mode changes, the check-now command,
// taking the new version), the checker and the worker of its downloader. Numbers and flags
// are atomics; the texts are behind a mutex, and g_NewVersionNumber is published last.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {
class Clock;
}

#ifndef DI7_UPDATE_NUMBER
#define DI7_UPDATE_NUMBER 0
#endif
// The update number of this build (0 in development builds).
inline constexpr int kInstalledUpdateNumber = DI7_UPDATE_NUMBER;

inline constexpr int kUpdateStartCheckDelaySeconds = 1800;  // the delay at program start
inline constexpr int kUpdateDefaultCheckDelaySeconds = 3600;
// The shortest delay between two checks; a page's CHECK_DELAY below it counts as this.
inline constexpr int kUpdateMinCheckDelaySeconds = 60;
inline constexpr int kUpdateRetrySeconds = 300;  // after a failed check or download
inline constexpr int kUpdatePageRefreshSeconds = 86400;
inline constexpr int kInstallerTimeoutSeconds = 600;
inline constexpr int kUpdateIdleTurnMs = 200;
inline constexpr int kUpdateDownloadPollMs = 100;
// The longest part of the page that is read.
inline constexpr std::size_t kUpdatePageMaxBytes = 63999;
// The longest page that is fetched at all: a longer answer is broken off and counts as a page
// that could not be read.
inline constexpr std::size_t kUpdatePageFetchMaxBytes = 1 << 20;
// SetUpdateCheckMode's mode at program end.
inline constexpr int kUpdateModeClosing = 999;
// DownloadNewVersion's result when the installer's SHA-256 is not the page's.
inline constexpr int kUpdateHashMismatch = -6;

// ---- State shared by the threads --------------------------------------------------------------

extern std::atomic<std::int64_t> g_UpdateLastCheckTime;  // seconds; 0: check at the next turn
extern std::atomic<int> g_UpdateCheckDelay;              // seconds between checks
extern std::atomic<bool> g_UpdateThreadRunning;
extern std::atomic<bool> g_UpdateStopRequest;
extern std::atomic<int> g_NewVersionNumber;  // a kept installer waiting to be offered; 0: none
// "<user data>/Downloads/NewVersions", set by the first SetUpdateCheckMode.
extern std::string g_NewVersionsFolder;

// Where the checker reads and what it trusts. Set before the checker starts.
struct UpdateCheckSettings {
  std::string pageUrl;       // the update page; only https is read, and empty leaves it idle
  std::string caFile;        // certificate authorities to trust in place of the system's
  std::string tempFolder;    // parent of the private download folders (empty: the system's)
  std::string tempPagePath;  // base name of the page's temporary copy (empty: in tempFolder)
  int installedNumber = kInstalledUpdateNumber;
  plat::Clock* clock = nullptr;  // the checker's clock and sleeps (null: plat::GetClock())
};
void SetUpdateCheckSettings(const UpdateCheckSettings& settings);
UpdateCheckSettings GetUpdateCheckSettings();

// ---- The main window's calls ------------------------------------------------------------------

// The switch: below 2 stops the checker (and resets the last check time and the status text),
// 2 or more starts it unless it runs, 999 stops it at program end. The first call also makes
// "Downloads" and "Downloads/NewVersions" under the user-data folder.
void SetUpdateCheckMode(int mode, std::string_view userDataFolder);
// A running checker checks at its next turn.
void ResetUpdateCheckTime();
// The offer whose downloaded installer was refused because it did not match its hash, once per
// offer (for the user-interface thread to tell); 0 when there is nothing new to tell.
int TakeRefusedUpdateOffer();
// 0 when no kept installer waits; else its update number, once, with its path, what's-new
// text and SHA-256.
int TakeNewVersion(std::string& installerPath, std::string& text, std::string* sha256 = nullptr);
// The status text for the main window's title ("" when idle), at most 255 characters.
void SetUpdateStatusText(std::string_view text);
// The status text, and whether it became another text since the last call (which clears the
// flag).
bool TakeUpdateStatusText(std::string& text);

// ---- The checker's steps ----------------------------------------------------------------------

struct UpdatePageInfo {
  int offer = 0;  // the update number on offer; 0: none
  std::string whatsNew;
  std::string mainUrl;
  std::string mainSha256;
  std::string interruptUrl;
  int checkDelay = kUpdateDefaultCheckDelaySeconds;  // at least kUpdateMinCheckDelaySeconds
  bool disableDownload = false;                      // also set when the installer could not be verified
  int interruptCheckDelay = 0;
};

// The value of the marker "<!--key=" up to the next "-->", blanks before it dropped; "" when
// the marker is missing or not closed.
std::string GetPageMarkerValue(std::string_view key, std::string_view page);
// Reads the page's offer and settings; returns the offer. An offer without an https
// installer address and a valid SHA-256, or with an interrupt address that is not https,
// counts as one whose download is disabled.
int ParseUpdatePage(std::string_view page, UpdatePageInfo& info);
// Fetches the update page and parses it; 0 when it cannot be read.
int FetchUpdateInfo(UpdatePageInfo& info);
// The highest update number of the kept installers, 0 when there is none.
int GetHighestDownloadedInstaller();
// Fetches, verifies and keeps the offered installer. The offer (> 0, installerPath set), 0
// failed or stopped, -1 no offer on the second read, -2/-4/-5 interrupted before, after or
// during the download, -3 the offer or the length changed, -6 the SHA-256 is wrong.
int DownloadNewVersion(std::string mainUrl, std::string interruptUrl, std::string& installerPath,
                       int interruptCheckDelay, std::string* sha256 = nullptr);
// The checker thread's body; returns when g_UpdateStopRequest is set.
void UpdateCheckThreadProc();

// Stops the checker and forgets every state, the one-time set-up included (for tests).
void ResetUpdateChecker();
