// bench_xref, on the sample library's plain Bible edition (UniqueId 721 to 759):
//   1. loading the verse library of the 39 books, against cat of the same files to /dev/null
//      (target: at most 5 times the read);
//   2. the report over a generated commentary of 10,000 references, each quoting the first words
//      of a verse (a figure to watch).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/ToolHost.h"
#include "bench/BenchTiming.h"
#include "bench/BenchToolHost.h"
#include "bibletools/CrossReference.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/text/HebrewNumber.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Walks the part folders one level deep, appends each file that looks like a book to g_BookTable
// and returns the paths in the same order. Ids are not checked here; main checks only the number
// of books.
std::vector<std::string> AddBibleBooks() {
  std::vector<std::string> paths;
  const std::string root = plat::JoinPath(DI7_SOURCE_DIR, cp1255::W("samples/Books/01_תנך"));
  for (const plat::FolderEntry& part : plat::ListFolder(root)) {
    if (!part.isFolder) continue;
    const std::string folder = plat::JoinPath(root, part.name);
    for (const plat::FolderEntry& file : plat::ListFolder(folder)) {
      const std::string path = plat::JoinPath(folder, file.name);
      std::string text;
      if (!plat::ReadFile(path, text) || text.rfind("&UniqueId=", 0) != 0) continue;
      // The title mark must start a line after the first. The match includes the line feed and the
      // space, hence the 3 added below.
      const std::size_t title = text.find("\n$ ");
      if (title == std::string::npos) continue;
      BookRecord record;
      record.path = path;
      record.fileName = file.name;
      // 10 is the length of "&UniqueId=", and atoi stops at the line end: "&UniqueId=721\r\n"
      // gives 721.
      record.info.uniqueId = std::atoi(text.c_str() + 10);
      // Takes the rest of the title line. In "&UniqueId=721\r\n$ X" the mark is found at 14, so
      // the title starts at 17. With no line end after it, the count is huge and substr stops at
      // the end of the text.
      record.info.title = text.substr(title + 3, text.find_first_of("\r\n", title + 3) - title - 3);
      g_BookTable.Append(std::move(record));
      paths.push_back(path);
    }
  }
  // Done once, after the last Append, rather than for each book.
  g_BookTable.InvalidateIndex();
  return paths;
}

}  // namespace

int main() {
  const std::string folder = plat::JoinPath(DI7_BENCH_DIR, "xref-data");
  plat::MakeFolders(folder);
  g_UserDataFolder = folder;
  g_TempFolder = plat::JoinPath(folder, "Temp");
  plat::MakeFolders(g_TempFolder);
  const std::vector<std::string> books = AddBibleBooks();
  if (books.size() != 39) {
    std::fprintf(stderr, "the sample library's plain edition has %zu books (run scripts/make-sample-library)\n",
                 books.size());
    return 1;
  }
  std::string cat = "cat";
  // The shell gets the path in its system form, quoted because names may hold spaces.
  for (const std::string& b : books) cat += " '" + plat::ToSystemPath(b) + "'";
  cat += " > /dev/null";
  const double read = Best(5, [&] {
    if (std::system(cat.c_str()) != 0) std::exit(1);
  });
  BenchToolHost host;
  // Starts above any real time, so the first pass replaces it. The loop keeps the minimum by hand
  // because the reset has to stay outside the timed part.
  double load = 1e30;
  for (int i = 0; i < 5; ++i) {
    ResetRefCheckLibrary();  // freeing the last library is not part of loading
    const double t0 = Now();
    LoadRefCheckLibrary(host);
    load = std::min(load, Now() - t0);
  }

  // A commentary of 10,000 references, each quoting the first three words of a verse.
  std::string commentary = cp1255::W("$ פירוש\r\n");
  int made = 0;
  // Uses the books left by the last load pass, which ends with a load and not a reset. The limit
  // is tested at all three levels, so the count stops at exactly 10,000, or lower if the verses
  // run out.
  for (std::size_t b = 0; b < g_RefCheckBooks.size() && made < 10000; ++b) {
    const RefCheckBook& book = g_RefCheckBooks[b];
    // Chapters and verses count from 1, and the size tests keep a stated count from indexing past
    // the vector.
    for (int c = 1; c <= book.chapterCount && c < static_cast<int>(book.chapters.size()) && made < 10000; ++c) {
      const RefCheckChapter& chapter = book.chapters[static_cast<std::size_t>(c)];
      // Every third verse is quoted: a chapter of 10 verses gives 1, 4, 7 and 10.
      for (int v = 1; v <= chapter.verseCount && v < static_cast<int>(chapter.plain.size()) && made < 10000; v += 3) {
        // The quote is cut by length, at 24 bytes, so it can end inside a word; a shorter verse is
        // taken whole.
        commentary += "~ " + HebrewNumber(c) + "\r\n{" + book.name + " " + HebrewNumber(c) + "-}\r\n" +
                      chapter.plain[static_cast<std::size_t>(v)].substr(0, 24) + "\r\n";
        ++made;
      }
    }
  }
  const std::string path = plat::JoinPath(folder, "commentary.txt");
  plat::WriteFileAtomic(path, commentary);
  const double report = Best(3, [&] { RunCrossReferenceReport(host, path, "bench"); });
  std::printf("cat of the 39 books           %8.3f ms\n", read * 1000);
  // Both ratios divide by the same cat time: a load of 40 ms against a read of 10 ms prints 4.00.
  std::printf("loading the verse library     %8.3f ms   ratio %.2f (target <= 5)\n", load * 1000, load / read);
  std::printf("report over %d references  %8.3f ms   ratio %.2f\n", made, report * 1000, report / read);
  return 0;
}
