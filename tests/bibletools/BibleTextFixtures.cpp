/*
 * Walks the part folders of a sample edition, reads each file whole and passes on the ones that
 * open with an id header. One caller enters those books in the global book table, the other looks
 * among them for a single id. A separate walk over a book's lines counts headings to reach one
 * verse. The test fixture empties the global verse cache before and after a test, because text
 * cached by one test would otherwise answer in the next.
 */
#include "BibleTextFixtures.h"

#include <cstdlib>

#include "bibletools/ToolLines.h"
#include "bibletools/VerseCache.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/Files.h"

std::string SampleEditionFolder(std::string_view utf8Edition) {
  return plat::JoinPath(DI7_SOURCE_DIR, H("samples/Books/") + H(utf8Edition));
}

namespace {
template <typename Fn>
void ForEachSampleBook(std::string_view utf8Edition, Fn&& fn) {
  const std::string root = SampleEditionFolder(utf8Edition);
  for (const plat::FolderEntry& part : plat::ListFolder(root)) {
    if (!part.isFolder) continue;
    const std::string folder = plat::JoinPath(root, part.name);
    for (const plat::FolderEntry& file : plat::ListFolder(folder)) {
      const std::string path = plat::JoinPath(folder, file.name);
      const std::string text = ReadBytes(path);
      if (text.rfind("&UniqueId=", 0) != 0) continue;
      fn(path, file.name, text);
    }
  }
}
}  // namespace

void AddSampleEdition(std::string_view utf8Edition) {
  ForEachSampleBook(utf8Edition, [](const std::string& path, const std::string& name, const std::string& text) {
    const std::size_t titleAt = text.find("\n$ ");
    if (titleAt == std::string::npos) return;
    BookRecord record;
    record.path = path;
    record.fileName = name;
    // The "&UniqueId=" prefix is 10 bytes long, so the number starts at offset 10; atoi stops at
    // the first byte that is no digit.
    record.info.uniqueId = std::atoi(text.c_str() + 10);
    const std::size_t end = text.find_first_of("\r\n", titleAt + 3);
    // The 3 skips the line feed, the '$' and the blank. With no line end after the title, end is
    // npos and substr takes the rest of the text.
    record.info.title = text.substr(titleAt + 3, end - titleAt - 3);
    const std::size_t nik = text.find("#nik=");
    // A "#nik=" behind the title belongs to the book's text, so it must not set the vowel mode.
    if (nik != std::string::npos && nik < titleAt) record.info.vowelMode = std::atoi(text.c_str() + nik + 5);
    g_BookTable.Append(std::move(record));
  });
  g_BookTable.InvalidateIndex();
}

std::string SampleBookPath(std::string_view utf8Edition, int uniqueId) {
  std::string found;
  ForEachSampleBook(utf8Edition, [&](const std::string& path, const std::string&, const std::string& text) {
    if (std::atoi(text.c_str() + 10) == uniqueId) found = path;
  });
  return found;
}

std::string VerseLine(const std::string& bookText, int chapter, int verse) {
  int c = 0, v = 0;
  std::string result;
  bibletools::ForEachLine(bookText, [&](std::string_view line) {
    // The walk has no early stop: once a line is found, the remaining ones return here and the
    // first match stands.
    if (!result.empty() || line.empty()) return;
    if (line[0] == '~') {
      ++c;
      // Verses count from 1 in each chapter; without the reset, chapter 2 would carry on from
      // chapter 1's last verse.
      v = 0;
    } else if (line[0] == '!') {
      ++v;
    } else if (c == chapter && v == verse && line[0] != '$' && line[0] != '&') {
      result = std::string(line);
    }
  });
  return result;
}

void BibleTextTest::SetUp() {
  ToolTest::SetUp();
  g_VerseCache.Clear();
}

void BibleTextTest::TearDown() {
  g_VerseCache.Clear();
  ToolTest::TearDown();
}
