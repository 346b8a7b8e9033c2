/*
 * A background thread polls an update page, and when it offers a number above both the installed
 * one and the kept installers, downloads that installer, checks it and publishes it for the main
 * window. Control starts in SetUpdateCheckMode, which makes the folders before it starts the
 * thread; the thread then runs fetch, parse and download in turn until the stop flag is set.
 * Results come back through atomics and mutex-guarded texts that the Take functions read. Lengths
 * of waiting are steered by one stored time, which failures shift so that the next try comes after
 * five minutes. Stopping means setting the flag and joining, so long steps test the flag as they
 * go.
 */
#include "downloads/UpdateChecker.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "downloads/Downloader.h"
#include "downloads/Sha256.h"
#include "foundation/net/Download.h"
#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/ProcessList.h"

std::atomic<std::int64_t> g_UpdateLastCheckTime{0};
std::atomic<int> g_UpdateCheckDelay{kUpdateStartCheckDelaySeconds};
std::atomic<bool> g_UpdateThreadRunning{false};
std::atomic<bool> g_UpdateStopRequest{false};
std::atomic<int> g_NewVersionNumber{0};
std::string g_NewVersionsFolder;

namespace {
// The last offer whose download was refused for its hash, and the last one the user was told of.
std::atomic<int> g_refusedOffer{0};
// Remembers the last refusal handed out, so that TakeRefusedUpdateOffer can tell a repeated
// refusal of the same offer from a new one.
std::atomic<int> g_refusedOfferTold{0};
}  // namespace

namespace {

constexpr std::size_t kMaxStatusText = 255;

// The texts shared by the threads.
std::mutex g_textMutex;
std::string g_UpdateStatusText;
bool g_UpdateStatusChanged = false;
std::string g_NewVersionInstallerPath;
std::string g_NewVersionText;
std::string g_NewVersionSha256;

std::mutex g_settingsMutex;
// Handed out by copy only. The checker thread keeps the copy it took at its start for the clock
// and installedNumber, while FetchUpdateInfo takes a new one at each call, so a changed page
// address works at once but a changed installedNumber needs a restart of the thread.
UpdateCheckSettings g_settings;

// The switch's own state (the user-interface thread's).
std::mutex g_modeMutex;
bool g_setUpDone = false;
// Joinable from a successful start until StopCheckerThread joins it; that is the test for a
// running checker.
std::thread g_checkerThread;

plat::Clock& CheckerClock(const UpdateCheckSettings& s) { return s.clock ? *s.clock : plat::GetClock(); }

bool IsHttps(std::string_view url) { return IsWebAddress(url, true); }

// Leading blanks and a sign are accepted and reading stops at the first other character: "12.exe"
// gives 12. Empty text or text without a number gives 0, which the callers take as "none" or
// "off".
long ReadNumber(const std::string& text) { return std::atol(text.c_str()); }

// The what's-new text between the two markers, as plain text with CR LF line ends.
std::string WhatsNewText(std::string_view page) {
  constexpr std::string_view kStart = "<!-- NEW-ON-THIS-VERSION-->";
  constexpr std::string_view kEnd = "<!-- END-NEW-ON-THIS-VERSION-->";
  const std::size_t start = page.find(kStart), end = page.find(kEnd);
  if (start == std::string_view::npos || end == std::string_view::npos) return {};
  // Cutting at the end marker first also covers markers in the wrong order: the start then lies
  // beyond the cut page, the search below finds nothing and the result is empty.
  page = page.substr(0, end);
  const std::size_t close = page.find("-->", start);
  if (close == std::string_view::npos) return {};
  std::string text(page.substr(close + 3));
  ReplaceAll(text, "<BR>", "<br>");
  ReplaceAll(text, "<P>", "<p>");
  // Line breaks are parked as {br} and {p}, which hold no angle brackets and so survive the
  // removal of tags and of the page's own line ends. The extra '>' after {p} is marked and removed
  // like any stray one: "<p>Hi" becomes "{p}>Hi" and ends as two line ends and "Hi".
  ReplaceAll(text, "<br>", "{br}");
  ReplaceAll(text, "<p>", "{p}>");
  // Tags, and a '>' outside one, become 0x01 (removed below, after the blanks are joined).
  bool inTag = false;
  for (char& c : text) {
    if (c == '<') inTag = true;
    if (inTag) {
      if (c == '>') inTag = false;
      c = '\x01';
    } else if (c == '>') {
      c = '\x01';
    } else if (c == '\r' || c == '\n' || c == '\t') {
      c = ' ';
    }
  }
  // Each round drops one blank of a pair, so a run of any length shrinks to one. Blanks on the two
  // sides of a tag are not a pair here, because its marks still stand between them.
  for (std::size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
  text.erase(std::remove(text.begin(), text.end(), '\x01'), text.end());
  ReplaceAll(text, "{br}", "\r\n");
  ReplaceAll(text, "{p}", "\r\n\r\n");
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Options for the checker's requests; the progress function returns false to break a transfer off.
// FetchUpdateInfo puts its own function in place of this one and therefore has to repeat the stop
// test.
TransferOptions CheckerTransfer(const UpdateCheckSettings& s) {
  TransferOptions options;
  options.caFile = s.caFile;
  // A stop does not wait for a slow server.
  options.progress = [](std::uint64_t, std::int64_t) { return !g_UpdateStopRequest.load(); };
  return options;
}

// The temporary folder of one download and its files, removed when it goes.
class PrivateFolder {
 public:
  // Path() is empty when no folder could be made, so test it before use. Do not copy the object:
  // the destructor of each copy would delete the same folder.
  explicit PrivateFolder(const std::string& parent) {
    const std::string base = parent.empty() ? plat::SystemTempFolder() : parent;
    plat::MakeFolders(base);
    path_ = plat::MakePrivateFolder(base, "update-");
  }
  // Clears only the entries directly inside before removing the folder, which is enough for the
  // single file DownloadNewVersion puts there.
  ~PrivateFolder() {
    if (path_.empty()) return;
    for (const plat::FolderEntry& e : plat::ListFolder(path_)) plat::RemoveFile(plat::JoinPath(path_, e.name));
    plat::RemoveFolder(path_);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Copies the verified download to its kept name through a temporary name, checking the copy.
bool KeepInstaller(const std::string& from, const std::string& to, const std::string& sha256) {
  const std::string tmp = plat::TempSiblingPath(to);
  // The digest is taken from the copy on disk, not from the source, so a copy damaged on the way
  // does not get the kept name. An unreadable copy gives an empty digest, which matches nothing.
  // Whichever step fails, the later ones are skipped and the temporary file is removed.
  if (!plat::CopyFile(from, tmp, true) || !SameSha256(FileSha256Hex(tmp), sha256) || !plat::ReplaceFile(tmp, to)) {
    plat::RemoveFile(tmp);
    return false;
  }
  return true;
}

// GetHighestDownloadedInstaller finds these files by the same prefix and reads the number from the
// first digit on, so change both together. The folder is read without a lock, since it is set
// before the thread starts.
std::string KeptInstallerPath(int number) {
  char name[64];
  std::snprintf(name, sizeof name, "InstallZidizav%d.exe", number);
  return plat::JoinPath(g_NewVersionsFolder, name);
}

// Takes the negative results of DownloadNewVersion and shows them without the sign: offer 12 with
// -3 reads "(Downloading ver 12 - busy3)".
void SetBusyStatus(int offer, int result) {
  char text[80];
  std::snprintf(text, sizeof text, "(Downloading ver %d - busy%d)", offer, -result);
  SetUpdateStatusText(text);
}

// Called with g_modeMutex held. The checker thread does not take that mutex, so the join cannot
// deadlock on it. The flag goes back to false only after the join; cleared sooner, the thread
// could miss it and run on.
void StopCheckerThread() {
  if (!g_checkerThread.joinable()) return;
  g_UpdateStopRequest = true;
  g_checkerThread.join();
  g_UpdateStopRequest = false;
}

}  // namespace

void SetUpdateCheckSettings(const UpdateCheckSettings& settings) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  g_settings = settings;
}

UpdateCheckSettings GetUpdateCheckSettings() {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  return g_settings;
}

void SetUpdateStatusText(std::string_view text) {
  std::lock_guard<std::mutex> lock(g_textMutex);
  // Cut before the comparison, so two long texts that differ only after the 255th byte count as
  // the same.
  const std::string_view kept = text.substr(0, kMaxStatusText);
  // Only a new text is news for the title (which other parts of the program set too).
  if (kept == g_UpdateStatusText) return;
  g_UpdateStatusText = std::string(kept);
  g_UpdateStatusChanged = true;
}

bool TakeUpdateStatusText(std::string& text) {
  std::lock_guard<std::mutex> lock(g_textMutex);
  text = g_UpdateStatusText;
  const bool changed = g_UpdateStatusChanged;
  g_UpdateStatusChanged = false;
  return changed;
}

void ResetUpdateCheckTime() { g_UpdateLastCheckTime = 0; }

// The exchange stores the offer and tells what was stored before. With offer 12 refused, the first
// call finds 0 and returns 12, the second finds 12 and returns 0; a later refusal of 13 is
// reported again.
int TakeRefusedUpdateOffer() {
  const int offer = g_refusedOffer.load();
  if (offer == 0 || g_refusedOfferTold.exchange(offer) == offer) return 0;
  return offer;
}

int TakeNewVersion(std::string& installerPath, std::string& text, std::string* sha256) {
  const int number = g_NewVersionNumber.load();
  if (number == 0) return 0;
  {
    std::lock_guard<std::mutex> lock(g_textMutex);
    installerPath = g_NewVersionInstallerPath;
    text = g_NewVersionText;
    if (sha256) *sha256 = g_NewVersionSha256;
  }
  // Cleared after the texts are copied: while the number is not 0 the thread starts no new
  // download, so the path, text and digest cannot be replaced in between.
  g_NewVersionNumber = 0;
  return number;
}

void SetUpdateCheckMode(int mode, std::string_view userDataFolder) {
  std::lock_guard<std::mutex> lock(g_modeMutex);
  if (!g_setUpDone) {
    // Later calls ignore userDataFolder until ResetUpdateChecker clears this flag.
    g_setUpDone = true;
    SetUpdateStatusText("");
    const std::string downloads = plat::JoinPath(userDataFolder, "Downloads");
    g_NewVersionsFolder = plat::JoinPath(downloads, "NewVersions");
    plat::MakeFolder(downloads);
    plat::MakeFolder(g_NewVersionsFolder);
  }
  // Done before the join as well as after it, so the title is already cleared while the thread is
  // still finishing its current step.
  if (mode < 2) {
    g_UpdateLastCheckTime = 0;
    SetUpdateStatusText("");
  }
  // The closing mode, 999, is above 2 too and has to be excluded here to reach the stop below. It
  // leaves the check time and the status text as they are.
  if (mode >= 2 && mode != kUpdateModeClosing) {
    if (!g_checkerThread.joinable()) {
      g_UpdateStopRequest = false;
      // Set before the thread exists; set afterwards, it could overwrite the false that the thread
      // stores on its way out.
      g_UpdateThreadRunning = true;
      try {
        g_checkerThread = std::thread(UpdateCheckThreadProc);
      } catch (const std::system_error&) {
        g_UpdateThreadRunning = false;  // no thread could be made: the check stays off
      }
    }
    return;
  }
  StopCheckerThread();
  if (mode < 2) {
    // A download that was stopped has shown its progress and set its retry time: a later
    // start checks at once.
    g_UpdateLastCheckTime = 0;
    SetUpdateStatusText("");
  }
}

void ResetUpdateChecker() {
  std::lock_guard<std::mutex> lock(g_modeMutex);
  // Comes first: once the thread is joined, nothing in the checker can write to the state cleared
  // below.
  StopCheckerThread();
  g_setUpDone = false;
  g_UpdateLastCheckTime = 0;
  g_UpdateCheckDelay = kUpdateStartCheckDelaySeconds;
  g_UpdateThreadRunning = false;
  g_NewVersionNumber = 0;
  g_refusedOffer = 0;
  g_refusedOfferTold = 0;
  g_NewVersionsFolder.clear();
  {
    std::lock_guard<std::mutex> text(g_textMutex);
    g_UpdateStatusText.clear();
    g_UpdateStatusChanged = false;
    g_NewVersionInstallerPath.clear();
    g_NewVersionText.clear();
    g_NewVersionSha256.clear();
  }
  SetUpdateCheckSettings(UpdateCheckSettings());
}

// ---- The page ----------------------------------------------------------------------------------

std::string GetPageMarkerValue(std::string_view key, std::string_view page) {
  // The match is exact, with no blank inside "<!--" and the key or before "=", and the first such
  // marker wins. "<!--CHECK_DELAY=7200 -->" gives "7200"; blanks before the value are kept.
  const std::string marker = "<!--" + std::string(key) + "=";
  const std::size_t at = page.find(marker);
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + marker.size();
  const std::size_t end = page.find("-->", from);
  if (end == std::string_view::npos) return {};
  std::string value(page.substr(from, end - from));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

int ParseUpdatePage(std::string_view page, UpdatePageInfo& info) {
  info = UpdatePageInfo();
  static const std::string offerText = cp1255::W("עדכון מס ");
  // The page is searched as Windows-1255 bytes. At most 16 bytes after the text are read as the
  // number, up to the first non-digit; without the text the offer stays 0, which callers treat
  // like a failed fetch.
  const std::size_t at = page.find(offerText);
  if (at != std::string_view::npos)
    info.offer = static_cast<int>(ReadNumber(std::string(page.substr(at + offerText.size(), 16))));
  info.mainUrl = GetPageMarkerValue("MAIN_URL", page);
  info.mainSha256 = GetPageMarkerValue("MAIN_SHA256", page);
  info.interruptUrl = GetPageMarkerValue("INTERRUPT_URL", page);
  const std::string delay = GetPageMarkerValue("CHECK_DELAY", page);
  if (!delay.empty()) {
    // No page makes the checker ask more often than once a minute.
    const long seconds = ReadNumber(delay);
    // A missing marker keeps the default of 3600. Otherwise "10" gives 60, and so does a value
    // that is no number, since it reads as 0. The upper bound keeps a huge value within int.
    info.checkDelay = static_cast<int>(std::clamp<long>(seconds, kUpdateMinCheckDelaySeconds, INT_MAX / 2));
  }
  // Any number but 0 disables the download; a missing marker or a word reads as 0 and does not.
  info.disableDownload = ReadNumber(GetPageMarkerValue("DISABLE_DOWNLOAD", page)) != 0;
  info.interruptCheckDelay = static_cast<int>(ReadNumber(GetPageMarkerValue("INTERRUPT_CHK_DELAY", page)));
  // An installer that cannot be fetched over HTTPS and checked against its digest is not
  // downloaded at all.
  if (!IsHttps(info.mainUrl) || !IsSha256Hex(info.mainSha256) ||
      (!info.interruptUrl.empty() && !IsHttps(info.interruptUrl)))
    info.disableDownload = true;
  info.whatsNew = WhatsNewText(page);
  return info.offer;
}

int FetchUpdateInfo(UpdatePageInfo& info) {
  info = UpdatePageInfo();
  const UpdateCheckSettings s = GetUpdateCheckSettings();
  if (!IsHttps(s.pageUrl)) return 0;
  std::string base = s.tempPagePath;
  if (base.empty())
    base = plat::JoinPath(s.tempFolder.empty() ? plat::SystemTempFolder() : s.tempFolder, "TempHtml0.htm");
  // The process id keeps two running copies of the program from writing to the same temporary
  // page.
  const std::string path = base + ".UploadCheck.th" + std::to_string(plat::CurrentProcessId());
  plat::SetReadOnly(path, false);
  plat::RemoveFile(path);
  std::string status;
  TransferOptions transfer = CheckerTransfer(s);
  // Both figures are tested: an announced total above the limit ends the transfer early, and a
  // server that announces none (total below 0) is cut off once the bytes received pass it.
  transfer.progress = [](std::uint64_t done, std::int64_t total) {
    if (g_UpdateStopRequest.load() || done > kUpdatePageFetchMaxBytes) return false;
    return total < 0 || static_cast<std::uint64_t>(total) <= kUpdatePageFetchMaxBytes;
  };
  if (!FetchUrlToFile(s.pageUrl, path, status, transfer)) {
    plat::RemoveFile(path);
    return 0;
  }
  std::string page;
  const bool read = plat::ReadFile(path, page);
  plat::RemoveFile(path);
  if (!read) return 0;
  if (page.size() > kUpdatePageMaxBytes) page.resize(kUpdatePageMaxBytes);
  // The page is read as text: it ends at a zero byte.
  page.resize(std::min(page.size(), page.find('\0')));
  return ParseUpdatePage(page, info);
}

int GetHighestDownloadedInstaller() {
  int highest = 0;
  for (const plat::FolderEntry& e : plat::ListFolder(plat::JoinPath(g_NewVersionsFolder, "InstallZidizav*.exe"))) {
    if (e.isFolder) continue;
    const std::size_t digit = e.name.find_first_of("0123456789");
    if (digit == std::string::npos) continue;
    highest = std::max(highest, static_cast<int>(ReadNumber(e.name.substr(digit))));
  }
  return highest;
}

// ---- The download ------------------------------------------------------------------------------

int DownloadNewVersion(std::string mainUrl, std::string interruptUrl, std::string& installerPath,
                       int interruptCheckDelay, std::string* sha256) {
  const UpdateCheckSettings s = GetUpdateCheckSettings();
  plat::Clock& clock = CheckerClock(s);
  UpdatePageInfo fresh;
  // The page is read again just before the download, so the offer number, both addresses and the
  // digest come from one reading. The two address arguments are replaced here; only
  // interruptCheckDelay is used as passed.
  const int offer = FetchUpdateInfo(fresh);
  if (offer == 0) return -1;
  mainUrl = fresh.mainUrl;
  interruptUrl = fresh.interruptUrl;
  if (!IsHttps(mainUrl) || !IsSha256Hex(fresh.mainSha256) || (!interruptUrl.empty() && !IsHttps(interruptUrl)))
    return -1;
  const TransferOptions transfer = CheckerTransfer(s);
  // A page that exists at the interrupt address is the signal to hold off. A delay of 0 turns off
  // all three interrupt tests in this function.
  if (interruptCheckDelay != 0 && UrlExists(interruptUrl, transfer)) return -2;

  // Declared before the downloader, so on every return the downloader is destroyed first, while
  // the folder it writes to still exists.
  PrivateFolder folder(s.tempFolder);
  if (folder.Path().empty()) return 0;
  const std::string downloadPath = plat::JoinPath(folder.Path(), "installer.download");
  Downloader downloader;
  downloader.SetCaFile(s.caFile);
  if (!downloader.StartDownload(mainUrl, downloadPath, "", kInstallerTimeoutSeconds)) return 0;

  std::int64_t length = 0;
  std::int64_t lastInterruptTestMs = 0;
  bool interruptTested = false;
  while (!g_UpdateStopRequest.load()) {
    const int state = downloader.GetState();
    // Taken while the transfer is working. A length still 0 at completion means it was not seen,
    // and the length test is skipped; the digest test is not.
    if (length == 0 && state == Downloader::DW_WORKING) length = downloader.GetSize();
    if (state != Downloader::DW_START_DONWLOAD && state != Downloader::DW_WORKING &&
        state != Downloader::DW_COMPLETED) {
      SetUpdateStatusText("");
      return 0;
    }
    if (state == Downloader::DW_COMPLETED) {
      UpdatePageInfo after;
      // A page changed during the transfer ends the download even if the file is whole. So does
      // one that cannot be read now, since it returns 0 and not the offer.
      if (FetchUpdateInfo(after) != offer || !SameSha256(after.mainSha256, fresh.mainSha256)) return -3;
      if (length != 0 && static_cast<std::int64_t>(plat::Stat(downloadPath).size) != length) return -3;
      if (interruptCheckDelay != 0 && UrlExists(interruptUrl, transfer)) return -4;
      if (!SameSha256(FileSha256Hex(downloadPath), fresh.mainSha256)) return kUpdateHashMismatch;
      installerPath = KeptInstallerPath(offer);
      SetUpdateStatusText("");
      // The copy has to be made before returning, because the private folder and the download in
      // it go with this scope.
      if (!KeepInstaller(downloadPath, installerPath, fresh.mainSha256)) return 0;
      if (sha256) *sha256 = fresh.mainSha256;
      return offer;
    }
    char text[80];
    std::snprintf(text, sizeof text, "(Downloading ver %d - %d%%)", offer, downloader.GetPercent());
    SetUpdateStatusText(text);
    if (interruptCheckDelay != 0) {
      const std::int64_t now = clock.NowMs();
      // The first poll tests at once, later ones after the delay: 30 means every 30000 ms. The
      // time is read before the request, so the request's own duration counts towards the wait.
      if (!interruptTested || now - lastInterruptTestMs >= static_cast<std::int64_t>(interruptCheckDelay) * 1000) {
        if (UrlExists(interruptUrl, transfer)) return -5;
        interruptTested = true;
        lastInterruptTestMs = now;
      }
    }
    clock.SleepMs(kUpdateDownloadPollMs);
  }
  return 0;
}

// ---- The thread --------------------------------------------------------------------------------

void UpdateCheckThreadProc() {
  const UpdateCheckSettings s = GetUpdateCheckSettings();
  plat::Clock& clock = CheckerClock(s);
  int highestDownloaded = 0;
  std::int64_t lastPlainRead = 0;
  // Sets the check time back so that only kUpdateRetrySeconds remain. With a delay of 3600 it
  // becomes now - 3300 and the check is due 300 seconds from now; with a delay of 60 it becomes
  // now + 240, which gives the same 300. The delay is computed as in the loop below, and the two
  // must agree.
  const auto retryLater = [](std::int64_t now) {
    g_UpdateLastCheckTime =
        now - std::max(kUpdateMinCheckDelaySeconds, g_UpdateCheckDelay.load()) + kUpdateRetrySeconds;
  };
  while (!g_UpdateStopRequest.load()) {
    // Times are compared as signed differences: a retry time set ahead of now waits for it.
    const std::int64_t now = static_cast<std::int64_t>(clock.WallTime());
    const std::int64_t sinceCheck = now - g_UpdateLastCheckTime.load();
    const std::int64_t delay = std::max(kUpdateMinCheckDelaySeconds, g_UpdateCheckDelay.load());
    // Every turn ends in the pause, whatever the check found.
    if (sinceCheck >= delay && g_NewVersionNumber.load() == 0) {
      // A time of 0 stands for a fresh start or a check asked for by the user, and only then is
      // the folder listed again.
      if (g_UpdateLastCheckTime.load() == 0) highestDownloaded = GetHighestDownloadedInstaller();
      UpdatePageInfo page;
      const int offer = FetchUpdateInfo(page);
      if (offer == 0) {
        retryLater(now);
      } else {
        g_UpdateCheckDelay = page.checkDelay;
        // With 100 installed and 103 kept, an offer of 103 is passed over and 104 is downloaded.
        // Nothing to do counts as a finished check, so the full delay applies.
        if (page.disableDownload || offer <= std::max(s.installedNumber, highestDownloaded)) {
          g_UpdateLastCheckTime = now;
        } else {
          std::string installerPath, sha256;
          const int result =
              DownloadNewVersion(page.mainUrl, page.interruptUrl, installerPath, page.interruptCheckDelay, &sha256);
          if (result == 0) {
            SetUpdateStatusText("");
            retryLater(now);
          } else if (result < 0) {
            if (result == kUpdateHashMismatch) g_refusedOffer = offer;
            SetBusyStatus(offer, result);
            retryLater(now);
          } else {
            // Keeps the same update from being fetched again once the main window has taken it and
            // set g_NewVersionNumber back to 0.
            highestDownloaded = result;
            {
              std::lock_guard<std::mutex> lock(g_textMutex);
              g_NewVersionInstallerPath = installerPath;
              g_NewVersionText = page.whatsNew;
              g_NewVersionSha256 = sha256;
            }
            g_NewVersionNumber = offer;  // last: the user-interface thread tests it first
            g_UpdateLastCheckTime = now;
          }
        }
      }
    } else if (now - lastPlainRead >= kUpdatePageRefreshSeconds) {
      UpdatePageInfo page;
      if (FetchUpdateInfo(page) != 0) g_UpdateCheckDelay = page.checkDelay;
      lastPlainRead = now;
    }
    clock.SleepMs(kUpdateIdleTurnMs);
  }
  g_UpdateThreadRunning = false;
}
