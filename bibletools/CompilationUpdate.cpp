#include "bibletools/CompilationUpdate.h"

#include <cstdio>
#include <string_view>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/VerseCache.h"
#include "library/BookInfo.h"
#include "library/BookLineReader.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/Files.h"

namespace {

constexpr std::string_view kMarkerStart = "<!--I";
constexpr std::string_view kEndMarker = "<!--ep-->";
constexpr char kMeteg = static_cast<char>(0xCD);
// The cleaned books are those up to this id.
constexpr int kLastCleanedBookId = 1700;

// Reads a decimal number as the C library's "%d" does (leading blanks, an optional sign).
bool ReadNumber(std::string_view text, std::size_t& at, int& value) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const std::size_t digits = at;
  long long v = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && v < 100000000) v = v * 10 + (text[at++] - '0');
  if (at == digits) return false;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  value = static_cast<int>(negative ? -v : v);
  return true;
}

bool ReadLiteral(std::string_view text, std::size_t& at, std::string_view literal) {
  if (text.substr(at, literal.size()) != literal) return false;
  at += literal.size();
  return true;
}

struct VerseMarker {
  char kind = 0;
  int book = 0, chapter = 0, verse = 0;
  std::size_t textStart = 0;  // just after the marker's "-->"
};

// Reads "<!--I%c=%d,c=%d,p=%d-->" at the position.
bool ReadMarker(std::string_view line, std::size_t at, VerseMarker& m) {
  at += kMarkerStart.size();
  if (at >= line.size()) return false;
  m.kind = line[at++];
  if (!ReadLiteral(line, at, "=") || !ReadNumber(line, at, m.book) || !ReadLiteral(line, at, ",c=") ||
      !ReadNumber(line, at, m.chapter) || !ReadLiteral(line, at, ",p=") || !ReadNumber(line, at, m.verse) ||
      !ReadLiteral(line, at, "-->"))
    return false;
  m.textStart = at;
  return true;
}

}  // namespace

std::string CleanCompilationVerse(std::string verse) {
  ReplaceEvery(verse, "<TF>", "");
  ReplaceEvery(verse, "</TF>", "");
  ReplaceEvery(verse, " | ", " ");
  std::string out;
  out.reserve(verse.size());
  for (char c : verse) {
    if (c == '+' || c == '\\' || c == kMeteg) continue;
    out += c == '-' ? ' ' : c;
  }
  return out;
}

void RefreshVerseMarkers(ToolHost& host, std::string& line, bool plain) {
  if (line.find(kMarkerStart) == std::string::npos) return;
  std::string out;
  out.reserve(line.size() + 256);
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t marker = line.find(kMarkerStart, at);
    if (marker == std::string::npos) break;
    out.append(line, at, marker - at);
    at = marker;
    const std::size_t kindAt = marker + kMarkerStart.size();
    const char kind = kindAt < line.size() ? line[kindAt] : '\0';
    VerseMarker m;
    std::size_t end = std::string::npos;
    if ((kind == 't' || kind == 'n' || kind == 'k') && (end = line.find(kEndMarker, marker)) != std::string::npos &&
        ReadMarker(line, marker, m) && m.textStart <= end) {
      std::string verse = g_VerseCache.GetVerse(host, m.book, m.chapter, m.verse);
      const std::size_t after = end + kEndMarker.size();
      if (verse.empty()) {
        // The quotation stays as it was rather than losing its text.
        out.append(line, marker, after - marker);
      } else {
        if (!plain) verse = CleanCompilationVerse(std::move(verse));
        char head[96];
        std::snprintf(head, sizeof head, "<!--I%c=%d,c=%d,p=%d-->", m.kind, m.book, m.chapter, m.verse);
        out += head;
        out += verse;
        out += kEndMarker;
      }
      at = after;
      continue;
    }
    out += line[at++];
  }
  out.append(line, at, std::string::npos);
  line.swap(out);
}

bool UpdateCompilationBook(ToolHost& host, const std::string& bookPath, const std::string& workPath, bool plain) {
  BookLineReader reader;
  if (!reader.Open(bookPath)) return false;
  std::FILE* work = plat::OpenFile(workPath, "wb");
  if (!work) return false;
  std::string line, out;
  bool ok = true;
  while (ok && reader.ReadLine(line, static_cast<std::size_t>(-1))) {
    const char first = line.empty() ? '\0' : line[0];
    if (first != '#' && first != '@' && first != '~' && first != '$' && first != '&') RefreshVerseMarkers(host, line, plain);
    out += line;
    out += "\r\n";
    if (out.size() >= (1u << 20)) {
      ok = std::fwrite(out.data(), 1, out.size(), work) == out.size();
      out.clear();
    }
  }
  if (ok && !out.empty()) ok = std::fwrite(out.data(), 1, out.size(), work) == out.size();
  if (std::fclose(work) != 0) ok = false;
  return ok;
}

int UpdateFromTanachHok(ToolHost& host) {
  const std::string workPath = BookRewrite::WorkFilePath("UpdateFromTanachHok.txt");
  int replaced = 0;
  for (int id : kCompilationBookIds) {
    const BookInfo* book = GlobalFindBookByUniqueId(id);
    if (!book || !book->owner || book->owner->path.empty()) continue;
    const std::string& path = book->owner->path;
    // A book that cannot be read is passed over as a missing one is.
    std::FILE* probe = plat::OpenFile(path, "rb");
    if (!probe) continue;
    std::fclose(probe);
    if (!UpdateCompilationBook(host, path, workPath, id > kLastCleanedBookId)) {
      host.Tell("ERROR: fail to update the book " + path + " ! It was not changed.");
      continue;
    }
    // Backup and replacement each name the book in their own message when they fail.
    if (BookRewrite::Backup(host, path) && BookRewrite::ReplaceBook(host, workPath, path)) ++replaced;
  }
  plat::RemoveFile(workPath);
  return replaced;
}
