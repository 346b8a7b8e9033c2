#include "downloads/DownloadsManagerRun.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "downloads/DownloadedBookHeader.h"
#include "downloads/DownloadsText.h"
#include "downloads/PageConverter.h"
#include "foundation/net/Download.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

std::atomic<int> g_DownloadProgress{0};
std::atomic<bool> g_DownloadRunDone{false};
std::atomic<bool> g_DownloadStopRequest{false};
std::atomic<bool> g_DownloadCtrlHeld{false};
std::string g_ReplacerExecutable;

namespace {

std::mutex g_statusMutex;
std::string g_statusText;

using cp1255::W;

// "%d%%" of a per-mille figure, a value from 1 to 9 counting as 10, at most 100.
std::string PercentOf(int perMille) {
  int v = perMille;
  if (v >= 1 && v <= 9) v = 10;
  v /= 10;
  if (v > 100) v = 100;
  return std::to_string(v) + "%";
}

std::string HexTimeName(const char* format, std::time_t now) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(now));
  return buf;
}

// Text placed into the report page: the characters that HTML reads as markup are escaped.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

void Pause(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Fetches one page into its file; a stop request or an answer beyond the limit breaks it off
// (the earlier copy of the file then stays).
bool FetchPage(const std::string& url, const std::string& file, const DownloadRunOptions& options) {
  TransferOptions transfer;
  transfer.caFile = options.caFile;
  transfer.syncToDisk = false;
  transfer.progress = [](std::uint64_t done, std::int64_t total) {
    if (g_DownloadStopRequest.load()) return false;
    if (done > kMaxDownloadPageBytes) return false;
    return total < 0 || static_cast<std::uint64_t>(total) <= kMaxDownloadPageBytes;
  };
  std::string status;
  return FetchUrlToFile(EncodeHebrewUrl(url), file, status, transfer);
}

}  // namespace

void SetDownloadStatusText(std::string_view text) {
  std::lock_guard<std::mutex> lock(g_statusMutex);
  g_statusText.assign(text.substr(0, kMaxDownloadStatusChars));
}

std::string GetDownloadStatusText() {
  std::lock_guard<std::mutex> lock(g_statusMutex);
  return g_statusText;
}

std::string EncodeHebrewUrl(std::string_view url) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size() * 3);
  for (char c : url) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b == ' ') {
      out += "%20";
    } else if (b < 0x80) {
      out += c;
    } else {
      for (unsigned char u : cp1255::ToUtf8(std::string_view(&c, 1))) {
        out += '%';
        out += kHex[u >> 4];
        out += kHex[u & 15];
      }
    }
  }
  return out;
}

int DownloadProgressOf(int pagesDone, int booksDone, int pagesTotal, int booksTotal) {
  const double pages = pagesTotal > 0 ? pagesTotal : 1;
  const double books = booksTotal > 0 ? booksTotal : 1;
  const double v = (pagesDone / pages * 100.0 * 0.9 + booksDone / books * 100.0 * 0.1) * 10.0;
  // The figures are exact fractions: a tiny allowance keeps 999.9999 from becoming 999.
  int p = static_cast<int>(v + 1e-9);
  return p < 0 ? 0 : p > 1000 ? 1000 : p;
}

void UpdateDownloadProgress(int pagesDone, int booksDone, int pagesTotal, int booksTotal) {
  g_DownloadProgress = DownloadProgressOf(pagesDone, booksDone, pagesTotal, booksTotal);
}

void SetDownloadRunTime(std::time_t now) {
  g_DownloadRunTime = static_cast<int>(now);
  g_DownloadRunTimeText = FormatTimeStamp(now);
}

std::string SubPagesText(const DownloadsSubRecord& sub) {
  if (sub.LocalQuantity == -1) return " - ";
  return PercentOf(sub.LocalQuantity);
}

std::string SubCheckedText(const DownloadsSubRecord& sub) {
  if (sub.LocalQuantity == -1 || sub.LocalQuantity < 10) return " - ";
  return PercentOf(sub.LocalQuality);
}

std::string SubTimeText(const DownloadsSubRecord& sub) {
  if (sub.LocalDownTime2 == 0) return W("לא קיים");
  std::string text = FormatTimeStamp(static_cast<std::time_t>(sub.LocalDownTime2));
  dltext::ReplaceAll(text, "\t", "   ");
  return text;
}

bool TableHasBookId(const DownloadsManagerDbase& table, int bookId) {
  for (int i = 0; i < table.GetSubCount(); ++i) {
    const DownloadsSubRecord* sub = table.GetSub(i);
    if (!sub) break;
    if (sub->BookId == bookId || (sub->Book && sub->Book->MixedBookId == bookId)) return true;
  }
  return false;
}

bool IsSubShown(const DownloadsSubRecord& sub, int currentBookId, bool showOnlyCurrentBook, bool hideExistingBooks) {
  bool shown = true;
  if (showOnlyCurrentBook && currentBookId != 0)
    shown = sub.BookId == currentBookId || (sub.Book && sub.Book->MixedBookId == currentBookId);
  if (hideExistingBooks) shown = shown && sub.LocalQuantity == -1;
  return shown;
}

std::string DownloadsExportName(std::time_t now) { return HexTimeName("ZidizavDownloads_%08x.lmd", now); }

std::string CompleteBackupPath(std::string_view backupsFolder, std::time_t now) {
  return plat::JoinPath(backupsFolder, HexTimeName("manual_complete_backup_%08x.lmd", now));
}

std::string BeforeDownloadBackupPath(std::string_view backupsFolder, std::time_t now) {
  return plat::JoinPath(backupsFolder, HexTimeName("before_download_%08x.lmd", now));
}

bool CleanTempPages(const DownloadRunOptions& options) {
  if (options.keepTempFiles) return true;
  const std::string folder = plat::NormalizeSeparators(options.folders.pagesFolder);
  const std::string userData = plat::NormalizeSeparators(options.userDataFolder);
  // Only the configured pages folder below the user-data folder is ever emptied.
  if (!plat::IsSafeFolderToEmpty(folder) || !plat::IsSafeFolderToEmpty(userData) ||
      !dltext::IsInsideFolder(folder, userData))
    return false;
  const plat::FileInfo info = plat::Stat(folder);
  if (info.isLink) return false;
  if (!info.exists && !plat::MakeFolders(folder)) return false;
  if (plat::Stat(folder).isLink) return false;
  return EmptyFolderForce(folder, !options.debugMode);
}

void PlanDownloads(DownloadsManagerDbase& table, int& markedCount, int& pagesTotal) {
  markedCount = 0;
  pagesTotal = 0;
  const DownloadsSubRecord* previous = nullptr;
  for (int i = 0; i < table.GetSubCount(); ++i) {
    DownloadsSubRecord* sub = table.GetSub(i);
    if (!sub) break;
    sub->FetchPages = false;
    if (!sub->Marked) continue;
    ++markedCount;
    bool fetch = true;
    if (previous && previous->Book == sub->Book && previous->TempHtml == sub->TempHtml &&
        sub->TempHtml.find("<SubName>") == std::string::npos && sub->TempHtml.find("BookId") == std::string::npos &&
        previous->Numer1From == sub->Numer1From && previous->Numer1To == sub->Numer1To &&
        previous->Numer2From == sub->Numer2From && previous->Numer2To == sub->Numer2To)
      fetch = false;
    sub->FetchPages = fetch;
    if (fetch) pagesTotal += static_cast<int>(sub->PageUrls.size());
    previous = sub;
  }
}

void RunDownloadWorker(DownloadsManagerDbase& table, const DownloadRunOptions& options) {
  int markedCount = 0, pagesTotal = 0;
  PlanDownloads(table, markedCount, pagesTotal);
  int pagesDone = 0, booksDone = 0, fetched = 0, failed = 0, bookPages = 0;
  std::string errorText;

  for (int i = 0; i < table.GetSubCount() && !g_DownloadStopRequest.load() && markedCount > 0; ++i) {
    DownloadsSubRecord* sub = table.GetSub(i);
    if (!sub) break;
    if (!sub->Marked || !sub->Book) continue;
    const std::string bookFolder = plat::JoinPath(options.folders.programFolder, sub->Book->Folder);
    const std::string bookFile = sub->GetBookFilePath();
    if (sub->FetchPages) {
      bookPages = 0;
      SetDownloadStatusText(W("מוחק קבצים זמניים ..."));
      if (!CleanTempPages(options)) {
        errorText = W("אירעה שגיאה במחיקת קבצים זמניים! - הפעולה הופסקה");
        g_DownloadStopRequest = true;
        break;
      }
      const std::size_t pages = std::min(sub->PageUrls.size(), sub->PageFiles.size());
      for (std::size_t p = 0; p < pages && !g_DownloadStopRequest.load(); ++p) {
        SetDownloadStatusText("DOWNLOADING:    " + sub->PageUrls[p] + "...");
        const bool ok = options.skipDownload || FetchPage(sub->PageUrls[p], sub->PageFiles[p], options);
        // A page that the stop broke off is neither fetched nor failed.
        if (!ok && g_DownloadStopRequest.load()) break;
        if (ok) {
          ++fetched;
          ++bookPages;
        } else {
          ++failed;
        }
        ++pagesDone;
        UpdateDownloadProgress(pagesDone, booksDone, pagesTotal, markedCount);
      }
    }
    if (g_DownloadStopRequest.load()) break;
    if (bookPages > 0) {
      SetDownloadStatusText("CONVERTING:    " + sub->GetDisplayName() + " ...");
      if (!ConvertSubToBook(sub, errorText, bookFolder, bookFile, options.conversion)) {
        g_DownloadStopRequest = true;
        break;
      }
    }
    ++booksDone;
    UpdateDownloadProgress(pagesDone, booksDone, pagesTotal, markedCount);
  }

  if (!g_DownloadCtrlHeld.load() && markedCount > 0) {
    SetDownloadStatusText(W("מוחק קבצים זמניים ..."));
    CleanTempPages(options);
    Pause(options.endPauseMs);
  }
  if (fetched == 0 && failed > 0) {
    errorText = W("שגיאה בהורדת קבצים - יתכן שהאינטרנט אינו מחובר");
    g_DownloadStopRequest = true;
  }
  if (markedCount == 0) SetDownloadStatusText(W("לא סומנו ספרים לביצוע הפעולה"));
  else if (!errorText.empty()) SetDownloadStatusText(errorText);
  else if (g_DownloadStopRequest.load()) SetDownloadStatusText(W("הפעולה הופסקה באמצע לבקשת המשתמש"));
  else if (failed > 0)
    SetDownloadStatusText(W("הפעולה הסתיימה, אך ") + std::to_string(failed) + W(" מתוך ") +
                          std::to_string(fetched + failed) + W(" דפים לא הורדו"));
  else SetDownloadStatusText(W("הפעולה הושלמה בהצלחה"));
  Pause(options.endPauseMs);
  g_DownloadProgress = 0;
  g_DownloadRunDone = true;
}

std::string DownloadsReportPath(std::string_view tempFolder) {
  return plat::JoinPath(tempFolder, "DownloadsReport.html");
}

bool WriteDownloadsReport(const DownloadsManagerDbase& table, std::string_view path) {
  std::string page;
  for (int i = 0; i < table.GetSubCount(); ++i) {
    const DownloadsSubRecord* sub = table.GetSub(i);
    if (!sub) break;
    if (!sub->Marked || !sub->Book) continue;
    page += "<br><div style='background-color:blue; color:white; padding:12px;'><b><big> Downloading " +
            EscapeHtml(sub->GetDisplayName()) + " </big></b></div><br>\n";
    char id[32];
    std::snprintf(id, sizeof id, "[%04d]", sub->BookId);
    page += std::string("&nbsp; &nbsp;&nbsp; &nbsp; ") + id + "\tDestFile:\t" + EscapeHtml(sub->GetBookFilePath()) +
            "<br>\n";
    page += "<table><tbody>\n";
    const std::size_t pages = std::min(sub->PageUrls.size(), sub->PageFiles.size());
    for (std::size_t p = 0; p < pages && !g_DownloadStopRequest.load(); ++p) {
      const std::string& file = sub->PageFiles[p];
      const std::size_t cut = file.find_last_of("/\\");
      const std::string name = cut == std::string::npos ? std::string() : file.substr(cut + 1);
      page += "<tr>\n";
      page += "<td width='30px;' style='width:30px;'>&nbsp;</td>";
      page += "<td>" + EscapeHtml(sub->PageUrls[p]) + "</td> <td> &nbsp; =&gt; &nbsp; </td> <td>" + EscapeHtml(name) +
              "</td>\n";
      page += "</tr>\n";
    }
    page += "</tbody></table>\n";
    page += "<br>\n";
  }
  return plat::WriteFileAtomic(path, page);
}
