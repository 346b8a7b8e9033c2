// bench_authoring: two measures, each run twice beside its peer in the same run.
//   - The verse reference links over a commentary of about 10 MB holding 20,000 braced
//     quotations taken from the pointed Bible books of the sample library, with the verse table
//     of those 39 books; against GNU grep -F -c -f with the 20,000 quotation keys over a file of
//     the verse keys (the same substring matching, done by a multi-pattern search).
//   - The whole rewrite of a 50 MB book (read, a transformation that changes nothing, the work
//     file, the backup and the atomic replacement of scheme A); against two cp of the same file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "authoring/VerseReferenceLinks.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/Files.h"

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::vector<std::string> PointedBooks() {
  std::vector<std::string> paths;
  const std::string root = std::string(DI7_SOURCE_DIR) + "/samples/Books";
  for (const plat::FolderEntry& edition : plat::ListFolder(root)) {
    if (!edition.isFolder) continue;
    const std::string editionPath = plat::JoinPath(root, edition.name);
    for (const plat::FolderEntry& part : plat::ListFolder(editionPath)) {
      if (!part.isFolder) continue;
      for (const plat::FolderEntry& book : plat::ListFolder(plat::JoinPath(editionPath, part.name))) {
        const std::string path = plat::JoinPath(plat::JoinPath(editionPath, part.name), book.name);
        std::string head;
        if (std::FILE* f = plat::OpenFile(path, "rb")) {
          char buf[64] = {};
          head.assign(buf, std::fread(buf, 1, sizeof buf - 1, f));
          std::fclose(f);
        }
        const int id = head.rfind("&UniqueId=", 0) == 0 ? std::atoi(head.c_str() + 10) : 0;
        if (id >= 760 && id <= 798) paths.push_back(path);
      }
    }
  }
  return paths;
}

double RunShell(const std::string& command) {
  const double t = Now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return Now() - t;
}

}  // namespace

int main() {
  const std::string dir = DI7_BENCH_DIR;
  g_UserDataFolder = dir + "/user";
  g_TempFolder = dir + "/user/Temp";
  plat::MakeFolders(g_TempFolder);

  // ---- The reference links ----
  const std::vector<std::string> books = PointedBooks();
  if (books.size() != 39) {
    std::fprintf(stderr, "the pointed edition of samples/Books is missing (scripts/make-sample-library)\n");
    return 1;
  }
  VerseKeyTable table;
  for (const std::string& path : books) {
    std::vector<std::string> lines;
    ReadBookTextLines(path, lines);
    table.AddBook(lines);
  }
  std::mt19937 rng(20000);
  std::vector<std::string> commentary = {"$ " + std::string("perush")};
  std::string keys, verseKeys;
  for (const VerseKeyEntry& e : table.Entries()) verseKeys += e.key + "\n";
  std::size_t bytes = 0;
  for (int i = 0; i < 20000; ++i) {
    const VerseKeyEntry& e = table.Entries()[rng() % table.Size()];
    // Two to four words of the verse's clean text, from a random word on.
    std::vector<std::string> words;
    std::size_t from = 0;
    for (std::size_t at; (at = e.clean.find(' ', from)) != std::string::npos; from = at + 1)
      words.push_back(e.clean.substr(from, at - from));
    words.push_back(e.clean.substr(from));
    const std::size_t n = 2 + rng() % 3, start = words.size() > n ? rng() % (words.size() - n) : 0;
    std::string quote;
    for (std::size_t w = start; w < words.size() && w < start + n; ++w) quote += (quote.empty() ? "" : " ") + words[w];
    const std::string key = MakeVerseKey(quote);
    if (key.empty()) {
      --i;
      continue;
    }
    keys += key + "\n";
    std::string line = e.clean + " {" + quote + "} " + e.clean;
    while (line.size() < 480) line += " " + e.clean;
    bytes += line.size() + 2;
    commentary.push_back(line);
  }
  plat::WriteFileAtomic(dir + "/keys.txt", keys);
  plat::WriteFileAtomic(dir + "/versekeys.txt", verseKeys);
  std::printf("commentary: %zu lines, %.1f MB; verse table: %zu entries\n", commentary.size(), bytes / 1e6,
              table.Size());
  for (int run = 1; run <= 2; ++run) {
    double t = Now();
    std::vector<std::string> out = AddReferenceLinksToBook(commentary, &table, {});
    const double ours = Now() - t;
    const double grep =
        RunShell("LC_ALL=C grep -F -c -f '" + dir + "/keys.txt' '" + dir + "/versekeys.txt' > /dev/null");
    std::printf("run %d: reference links %.3f s, grep -F -c -f %.3f s, ratio %.2f (%zu lines)\n", run, ours, grep,
                ours / grep, out.size());
  }

  // ---- The rewrite of a 50 MB book ----
  const std::string book = dir + "/big.txt";
  {
    std::string text = "$ big\r\n";
    std::string line(199, 'x');
    while (text.size() < 50u * 1000 * 1000) text += line + "\r\n";
    plat::WriteFileAtomic(book, text);
  }
  PlainToolHost host;
  for (int run = 1; run <= 2; ++run) {
    double t = Now();
    std::vector<std::string> lines;
    ReadBookTextLines(book, lines);
    const std::string work = BookRewrite::WorkFilePath("Bench.tmp.txt");
    WriteWorkFile(work, JoinTextLines(lines));
    const bool ok = BookRewrite::SchemeA(host, book, work, true);
    const double ours = Now() - t;
    const double cp =
        RunShell("cp '" + book + "' '" + dir + "/copy1.txt' && cp '" + book + "' '" + dir + "/copy2.txt'");
    std::printf("run %d: rewrite with backup %.3f s (%s), two cp %.3f s, ratio %.2f\n", run, ours, ok ? "ok" : "FAILED",
                cp, ours / cp);
  }
  for (const plat::FolderEntry& e : plat::ListFolder(BookRewrite::BackupFolder()))
    plat::RemoveFile(plat::JoinPath(BookRewrite::BackupFolder(), e.name));
  return 0;
}
