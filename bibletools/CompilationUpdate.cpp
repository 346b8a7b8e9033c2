#include "bibletools/CompilationUpdate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/VerseCache.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/DurableBatch.h"
#include "platform/Files.h"

namespace {

constexpr std::string_view kMarkerStart = "<!--I";
constexpr std::string_view kEndMarker = "<!--ep-->";
constexpr char kMeteg = static_cast<char>(0xCD);
constexpr char kMaqaf = static_cast<char>(0xCE);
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

// The verses of one run as the books get them, by book, chapter, verse and kind of book: a
// compilation quotes the same verses again and again.
using VerseTexts = std::unordered_map<std::uint64_t, std::string>;

std::uint64_t VerseKey(const VerseMarker& m, bool plain) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(m.book)) << 40) ^
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(m.chapter)) << 20) ^
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(m.verse)) ^ (plain ? 1ull << 63 : 0);
}

void Refresh(ToolHost& host, std::string& line, bool plain, VerseTexts* known) {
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
      const std::size_t after = end + kEndMarker.size();
      const std::string* verse = nullptr;
      std::string fetched;
      const std::uint64_t key = VerseKey(m, plain);
      if (known) {
        const auto found = known->find(key);
        if (found != known->end()) verse = &found->second;
      }
      if (!verse) {
        fetched = g_VerseCache.GetVerse(host, m.book, m.chapter, m.verse);
        if (!fetched.empty() && !plain) fetched = CleanCompilationVerse(std::move(fetched));
        // A verse the cache cannot give is asked for again, so that each such marker is reported.
        if (known && !fetched.empty()) verse = &known->emplace(key, std::move(fetched)).first->second;
        else verse = &fetched;
      }
      if (verse->empty()) {
        // The quotation stays as it was rather than losing its text.
        out.append(line, marker, after - marker);
      } else {
        out += kMarkerStart;
        out += m.kind;
        out += '=';
        out += std::to_string(m.book);
        out += ",c=";
        out += std::to_string(m.chapter);
        out += ",p=";
        out += std::to_string(m.verse);
        out += "-->";
        out += *verse;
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

// The new text of a book (every line with CR LF); false when the book cannot be opened.
bool UpdatedText(ToolHost& host, const std::string& bookPath, bool plain, VerseTexts* known, std::string& out) {
  std::string data;
  if (!plat::ReadFile(bookPath, data)) return false;
  out.clear();
  out.reserve(data.size() + data.size() / 8);
  const char* const begin = data.data();
  const std::size_t size = data.size();
  std::size_t at = 0;
  std::string line;
  while (at < size) {
    // The line ends at the first CR or LF; CR LF is one line end.
    const char* lf = static_cast<const char*>(std::memchr(begin + at, '\n', size - at));
    const std::size_t lfAt = lf ? static_cast<std::size_t>(lf - begin) : size;
    const char* cr = static_cast<const char*>(std::memchr(begin + at, '\r', lfAt - at));
    const std::size_t end = cr ? static_cast<std::size_t>(cr - begin) : lfAt;
    std::size_t next = end;
    if (next < size) next += (data[next] == '\r' && next + 1 < size && data[next + 1] == '\n') ? 2 : 1;
    const std::string_view text(begin + at, end - at);
    at = next;
    const char first = text.empty() ? '\0' : text[0];
    if (first == '#' || first == '@' || first == '~' || first == '$' || first == '&' ||
        text.find(kMarkerStart) == std::string_view::npos) {
      out.append(text);
    } else {
      line.assign(text);
      Refresh(host, line, plain, known);
      out += line;
    }
    out += "\r\n";
  }
  return true;
}

}  // namespace

std::string CleanCompilationVerse(std::string verse) {
  if (verse.find('<') != std::string::npos) {
    ReplaceAll(verse, "<TF>", "");
    ReplaceAll(verse, "</TF>", "");
  }
  // " | " becomes a blank as it stands before the code and hyphens are handled. A maqaf is a
  // hyphen too: the rebuild writes it as '-', a cantillated book from elsewhere as it is.
  std::string out;
  out.reserve(verse.size());
  const std::size_t size = verse.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = verse[i];
    if (c == ' ' && i + 2 < size && verse[i + 1] == '|' && verse[i + 2] == ' ') {
      out += ' ';
      i += 2;
    } else if (c == '-' || c == kMaqaf) {
      out += ' ';
    } else if (c != '+' && c != '\\' && c != kMeteg) {
      out += c;
    }
  }
  return out;
}

void RefreshVerseMarkers(ToolHost& host, std::string& line, bool plain) { Refresh(host, line, plain, nullptr); }

bool UpdateCompilationBook(ToolHost& host, const std::string& bookPath, const std::string& workPath, bool plain) {
  std::string text;
  return UpdatedText(host, bookPath, plain, nullptr, text) && WriteWorkFile(workPath, text);
}

int UpdateFromTanachHok(ToolHost& host) {
  VerseTexts known;
  std::string text;
  // Every book's backup and new text are put in place together, after one flush to disk for
  // all: a book's new text only after its backup, and a book that fails leaves the others.
  plat::DurableBatch batch;
  std::vector<std::pair<std::string, std::string>> staged;  // the book and its backup
  for (int id : kCompilationBookIds) {
    const BookInfo* book = GlobalFindBookByUniqueId(id);
    if (!book || !book->owner || book->owner->path.empty()) continue;
    const std::string& path = book->owner->path;
    // A book that cannot be read is passed over as a missing one is.
    if (!UpdatedText(host, path, id > kLastCleanedBookId, &known, text)) continue;
    // The backup names the book in its message when it fails; the new text goes to the book's
    // temporary sibling and is renamed over it, so a failed write leaves the book as it was.
    batch.NewGroup();
    std::string backup;
    if (!BookRewrite::StageBackup(host, batch, path, &backup)) continue;
    if (!batch.Stage(path, text)) {
      host.Tell("ERROR fail to replace book file " + path + "! The book was not changed.");
      batch.NewGroup();
      continue;
    }
    staged.emplace_back(path, backup);
  }
  batch.Commit(plat::DurableBatch::OnFailedRename::kGoOn);
  const std::vector<std::string>& missed = batch.NotPlaced();
  auto isMissed = [&](const std::string& p) {
    return std::find(missed.begin(), missed.end(), plat::NormalizeSeparators(p)) != missed.end();
  };
  int replaced = 0;
  for (const auto& [path, backup] : staged) {
    if (isMissed(backup)) host.Tell("ERROR fail to create backup file " + backup + "!");
    else if (isMissed(path)) host.Tell("ERROR fail to replace book file " + path + "! The book was not changed.");
    else ++replaced;
  }
  return replaced;
}
