// bench_compilation, on the sample library's cantillated Bible edition (UniqueId 1683 to 1721):
//   1. the update of ten generated compilation books of 5 MB each, every line quoting verses
//      through markers (the verse cache's loads, backup, rewrite and replacement of each book),
//      against cp of the ten books twice (target: at most 4 times), and against the same copies
//      flushed to disk (the program flushes every backup and replacement before its rename);
//   2. every verse of the 39 books through the verse cache, its loads included, against cat of
//      the 39 books to /dev/null (target: at most 5 times).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/ToolHost.h"
#include "bench/BenchTiming.h"
#include "bench/BenchToolHost.h"
#include "bibletools/CompilationUpdate.h"
#include "bibletools/VerseCache.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

void AddBook(const std::string& path, int id) {
  BookRecord record;
  record.path = path;
  record.fileName = path.substr(path.rfind('/') + 1);
  record.info.uniqueId = id;
  g_BookTable.Append(std::move(record));
}

// The cantillated books and, for each, its verse count by chapter.
struct BibleBook {
  std::string path;
  int id = 0;
  std::vector<int> verses;  // verses[c - 1]
};

std::vector<BibleBook> AddCantillatedBooks() {
  std::vector<BibleBook> books;
  const std::string root = plat::JoinPath(DI7_SOURCE_DIR, cp1255::W("samples/Books/03_תנך בטעמים"));
  for (const plat::FolderEntry& part : plat::ListFolder(root)) {
    if (!part.isFolder) continue;
    const std::string folder = plat::JoinPath(root, part.name);
    for (const plat::FolderEntry& file : plat::ListFolder(folder)) {
      BibleBook book;
      book.path = plat::JoinPath(folder, file.name);
      std::string text;
      if (!plat::ReadFile(book.path, text) || text.rfind("&UniqueId=", 0) != 0) continue;
      book.id = std::atoi(text.c_str() + 10);
      bool started = false;
      for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.compare(at, 2, "~ ") == 0) started = true;
        if (started && text[at] == '~') book.verses.push_back(0);
        if (started && text[at] == '!') ++book.verses.back();
        at = end + 1;
      }
      AddBook(book.path, book.id);
      books.push_back(std::move(book));
    }
  }
  return books;
}

}  // namespace

int main() {
  const std::string folder = plat::JoinPath(DI7_BENCH_DIR, "compilation-data");
  plat::MakeFolders(folder);
  g_UserDataFolder = folder;
  g_TempFolder = plat::JoinPath(folder, "Temp");
  plat::MakeFolders(g_TempFolder);
  const std::vector<BibleBook> bible = AddCantillatedBooks();
  if (bible.size() != 39) {
    std::fprintf(stderr, "the sample library's cantillated edition has %zu books (run scripts/make-sample-library)\n",
                 bible.size());
    return 1;
  }

  // Ten compilation books of 5 MB, each line quoting three verses in turn through the Bible,
  // with the texts a run before left in them (so that every run rewrites the same bytes).
  BenchToolHost host(kIdOk, 4);
  std::vector<std::string> compilation;
  std::string text = cp1255::W("$ חוק לישראל\r\n");
  std::size_t b = 0, c = 0;
  int v = 1;
  while (text.size() < 5u << 20) {
    for (int k = 0; k < 3; ++k) {
      const BibleBook& book = bible[b];
      text += "<!--It=" + std::to_string(book.id - 923) + ",c=" + std::to_string(c + 1) + ",p=" + std::to_string(v) +
              "-->" + g_VerseCache.GetVerse(host, book.id - 923, static_cast<int>(c + 1), v) + "<!--ep--> " +
              cp1255::W("ומפרש ");
      if (++v > book.verses[c]) {
        v = 1;
        if (++c == book.verses.size()) c = 0, b = (b + 1) % bible.size();
      }
    }
    text += "\r\n";
  }
  const std::string books = plat::JoinPath(folder, "Books");
  plat::MakeFolders(books);
  for (int i = 0; i < 10; ++i) {
    compilation.push_back(plat::JoinPath(books, "hok" + std::to_string(i) + ".txt"));
    AddBook(compilation.back(), kCompilationBookIds[i]);
  }
  g_BookTable.InvalidateIndex();

  std::string cp, cat = "cat", written = "sync";
  for (const std::string& path : compilation) {
    plat::WriteFileAtomic(path, text);
    cp += "cp '" + path + "' '" + path + ".a' && cp '" + path + "' '" + path + ".b' && ";
    written += " '" + path + ".a' '" + path + ".b'";
  }
  cp += "true";
  for (const BibleBook& book : bible) cat += " '" + plat::ToSystemPath(book.path) + "'";
  cat += " > /dev/null";

  const double copies = Best(3, [&] {
    if (std::system(cp.c_str()) != 0) std::exit(1);
  });
  // The durable peer: the same copies, then the files they wrote flushed to disk, as the
  // program flushes its backups and replacements before it renames them.
  const double flushedCopies = Best(3, [&] {
    if (std::system((cp + " && " + written).c_str()) != 0) std::exit(1);
  });
  const std::string backups = plat::JoinPath(folder, "Backups");
  auto removeBackups = [&] {
    for (const plat::FolderEntry& e : plat::ListFolder(backups)) plat::RemoveFile(plat::JoinPath(backups, e.name));
  };
  double update = 1e30;
  for (int i = 0; i < 3; ++i) {
    g_VerseCache.Clear();
    removeBackups();  // not part of the run
    const double t0 = Now();
    UpdateFromTanachHok(host);
    update = std::min(update, Now() - t0);
  }
  const double read = Best(5, [&] {
    if (std::system(cat.c_str()) != 0) std::exit(1);
  });
  std::size_t verses = 0;
  const double lookups = Best(5, [&] {
    g_VerseCache.Clear();
    verses = 0;
    for (const BibleBook& book : bible)
      for (std::size_t ch = 0; ch < book.verses.size(); ++ch)
        for (int vs = 1; vs <= book.verses[ch]; ++vs)
          verses += !g_VerseCache.GetVerse(host, book.id - 923, static_cast<int>(ch + 1), vs).empty();
  });
  std::printf("cp of the ten books twice      %8.3f ms\n", copies * 1000);
  std::printf("update of the ten books        %8.3f ms   ratio %.2f\n", update * 1000, update / copies);
  std::printf("cp twice, then sync of them    %8.3f ms   ratio %.2f (target <= 4: %s)\n", flushedCopies * 1000,
              update / flushedCopies, update / flushedCopies <= 4 ? "met" : "missed");
  std::printf("cat of the 39 books            %8.3f ms\n", read * 1000);
  std::printf("%zu verses through the cache %8.3f ms   ratio %.2f (target <= 5)\n", verses, lookups * 1000,
              lookups / read);
  if (host.messages) std::printf("%d messages\n", host.messages);
  // The backups of every run stay in the bench folder; remove them.
  removeBackups();
  for (const std::string& path : compilation) {
    plat::RemoveFile(path + ".a");
    plat::RemoveFile(path + ".b");
  }
  return 0;
}
