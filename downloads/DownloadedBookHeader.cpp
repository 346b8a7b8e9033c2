/*
 * Builds, patches and reads the line of '&key=value' pairs that opens a book file, and supplies a
 * stub for a book that cannot be opened. Real books and stubs share HeaderLine, so their pairs
 * come in the same order; a real book takes its time from the two run globals, which must be set
 * first, while a stub has an empty time and 0. Quality and quantity start as 0000, and
 * PatchQualityQuantity fills them in later.
 */
#include "downloads/DownloadedBookHeader.h"

#include "downloads/DownloadsText.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

std::string g_DownloadRunTimeText;
int g_DownloadRunTime = 0;

namespace {

// url and name are escaped here, so callers pass them raw; time and extra go in as they are, which
// lets extra carry pairs of its own.
std::string HeaderLine(int uniqueId, bool hidden, std::string_view time, int time2, std::string_view url,
                       std::string_view name, std::string_view extra) {
  std::string line = "&Quality=0000&Quantity=0000&UniqueId=" + std::to_string(uniqueId) +
                     "&HiddenFromIndex=" + (hidden ? "1" : "0") + "&DownloadTime=";
  line += time;
  line += "&DownTime2=" + std::to_string(time2) + "&url=" + dltext::EscapeHeaderValue(url) +
          "&BookName=" + dltext::EscapeHeaderValue(name) + "&Downloaded=1";
  line += extra;
  return line;
}

}  // namespace

std::string DownloadedBookHeaderLine(const DownloadsSubRecord& sub, bool hiddenFromIndex) {
  const DownloadsBookRecord* book = sub.Book;
  return HeaderLine(sub.BookId, hiddenFromIndex, g_DownloadRunTimeText, g_DownloadRunTime, book ? book->HomePage : "",
                    sub.GetDisplayName(), book ? book->ExtraHeaderInfo : "");
}

bool WriteDownloadedBookHeader(std::FILE* file, const DownloadsSubRecord* sub, bool hiddenFromIndex,
                               std::string_view extraLine) {
  if (!file || !sub || !sub->Book) return false;
  std::string text = DownloadedBookHeaderLine(*sub, hiddenFromIndex) + "\r\n$ " + sub->GetDisplayName() + "\r\n";
  if (!extraLine.empty()) {
    text += extraLine;
    text += "\r\n";
  }
  text += "\r\n";
  std::fwrite(text.data(), 1, text.size(), file);
  return true;
}

bool PatchQualityQuantity(std::string_view path, unsigned quality, unsigned quantity) {
  std::string content;
  if (!plat::ReadFile(path, content)) return false;
  // Without a line end find_first_of gives npos, which min turns into the whole length.
  const std::size_t lineEnd = std::min(content.find_first_of("\r\n"), content.size());
  const std::string_view line(content.data(), lineEnd);
  const std::size_t q = line.find("&Quality=0000");
  const std::size_t n = line.find("&Quantity=0000");
  if (q == std::string_view::npos && n == std::string_view::npos) return false;
  char digits[8];
  if (q != std::string_view::npos) {
    // Four digits replace four, so the offset n found before stays right. The modulo keeps the
    // width: 87 becomes 0087, 12345 becomes 2345.
    std::snprintf(digits, sizeof digits, "%04u", quality % 10000);
    content.replace(q + 9, 4, digits, 4);
  }
  if (n != std::string_view::npos) {
    std::snprintf(digits, sizeof digits, "%04u", quantity % 10000);
    content.replace(n + 10, 4, digits, 4);
  }
  if (!plat::WriteFileAtomic(path, content)) return false;
  return q != std::string_view::npos;
}

std::string GetHeaderValue(std::string_view line, std::string_view key) {
  // The '&' and '=' make the key match whole: for UniqueId in "&UniqueId=57&url=" the rest starts
  // at 57 and is cut at the next '&'.
  std::string pattern = "&" + std::string(key) + "=";
  std::size_t at = line.find(pattern);
  if (at == std::string_view::npos) return {};
  std::string_view rest = line.substr(at + pattern.size());
  return std::string(rest.substr(0, std::min(rest.find_first_of("&\r\n"), rest.size())));
}

std::string DownloadStubText(const DownloadsSubRecord& sub) {
  const DownloadsBookRecord* book = sub.Book;
  const std::string name = (book ? book->BookName : std::string()) + " - " + sub.SubName;
  // HeaderLine escapes the raw name itself; the entities below go into a copy for the title line.
  std::string text = HeaderLine(sub.BookId, false, "", 0, "", name, book ? book->ExtraHeaderInfo : "") + "\r\n";
  // The stub's lines are shown as the program's own text: the names from the table stay text.
  std::string title = name;
  dltext::ReplaceAll(title, "<", "&lt;");
  dltext::ReplaceAll(title, ">", "&gt;");
  text += "$ " + title + "\r\n";
  text += cp1255::W(
      "<br><br><br><center><span style='font-size:20px;'>ספר זה אינו מסופק ביחד עם המאגר <BR><BR>אך ניתן להורידו "
      "או לייבאו <BR><BR>באמצעות מנהל ההורדות של המאגר<BR><BR>לשם כך לחץ על השורה הכתומה "
      "למעלה</span><BR><BR><BR><a href='#show_help=horadot!'> להצגת הסבר מפורט בנושא זה לחץ כאן </a></center>");
  text += "\r\n";
  return text;
}

std::FILE* OpenBookFileOrStub(std::string_view path, const char* mode, std::string* openedPath,
                              const DownloadsFolders& folders, const DownloadsMessageSink& sink) {
  // Text mode and byte mode read the same bytes here; the readers handle every line end.
  (void)mode;
  if (std::FILE* f = plat::OpenFile(path, "rb")) {
    if (openedPath) *openedPath = std::string(path);
    return f;
  }
  const DownloadsSubRecord* sub = FindDownloadSubByFile(path, folders, sink);
  // A BookId of 0 counts as not downloadable, so no stub is made.
  if (!sub || sub->BookId == 0) return nullptr;
  char name[64];
  // The name depends on the id alone (57 gives download_stub_0057.txt), so opening the same
  // missing book again rewrites one file instead of adding more.
  std::snprintf(name, sizeof name, "download_stub_%04d.txt", sub->BookId);
  const std::string stub = plat::JoinPath(folders.tempFolder, name);
  if (!plat::WriteFileAtomic(stub, DownloadStubText(*sub))) return nullptr;
  std::FILE* f = plat::OpenFile(stub, "rb");
  if (f && openedPath) *openedPath = stub;
  return f;
}
