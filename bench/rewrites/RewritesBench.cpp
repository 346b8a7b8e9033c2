// bench_rewrites [BOOKS]:
//   1. the replacer's action 'x' with nine pairs over BOOKS (default 100) generated books of
//      2 MB each, "Temp replace and show" off (backups included), against sed -i with the same
//      nine fixed-string substitutions over copies of the same books, and against the same sed
//      followed by sync of the books (the durable peer; target: at most 1.5 times its time);
//   2. the glossary marking of 4,096 entries over a 5 MB book against sed -f with the same
//      4,096 substitutions on the same file (target: at most sed's time).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "authoring/Glossary.h"
#include "authoring/MarkedBookReplace.h"
#include "authoring/ToolHost.h"
#include "bench/BenchTiming.h"
#include "bench/BenchToolHost.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookRecord.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

const char* const kFinds[9] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india"};

std::string HebrewWord(std::mt19937& rng, int minLen, int maxLen) {
  std::uniform_int_distribution<int> len(minLen, maxLen), letter(0xE0, 0xFA);
  std::string w;
  for (int i = len(rng); i > 0; --i) w += static_cast<char>(letter(rng));
  return w;
}

// Hebrew-letter words with the nine find words sprinkled in, CR LF lines.
std::string MakeText(std::mt19937& rng, std::size_t size, const std::vector<std::string>& extraWords) {
  std::string text = "&UniqueId=1\r\n$ book\r\n";
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> extra(0, extraWords.empty() ? 0 : extraWords.size() - 1);
  int column = 0;
  while (text.size() < size) {
    const int p = pick(rng);
    if (p < 2) text += kFinds[(column + p) % 9];
    else if (!extraWords.empty() && p < 20) text += extraWords[extra(rng)];
    else text += HebrewWord(rng, 2, 7);
    text += ++column % 12 == 0 ? "\r\n" : " ";
  }
  return text;
}

int Run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  const int books = argc > 1 ? std::atoi(argv[1]) : 100;
  const std::string root = plat::JoinPath(DI7_BENCH_DIR, "work");
  Run("rm -rf '" + root + "'");
  const std::string ours = plat::JoinPath(root, "books"), peer = plat::JoinPath(root, "sed");
  plat::MakeFolders(ours);
  plat::MakeFolders(peer);
  g_UserDataFolder = plat::JoinPath(root, "user");
  g_TempFolder = plat::JoinPath(root, "temp");
  plat::MakeFolders(g_UserDataFolder);
  plat::MakeFolders(g_TempFolder);
  std::mt19937 rng(7);

  std::vector<BookRecord> records(static_cast<std::size_t>(books));
  for (int i = 0; i < books; ++i) {
    const std::string name = "book" + std::to_string(i) + ".txt";
    records[i].path = plat::JoinPath(ours, name);
    records[i].fileName = name;
    records[i].info.title = name;
    const std::string text = MakeText(rng, 2 * 1000 * 1000, {});
    plat::WriteFileAtomic(records[i].path, text);
    plat::WriteFileAtomic(plat::JoinPath(peer, name), text);
  }
  GlobalReplaceOptions options;
  options.promptEveryBook = false;
  options.tempReplaceAndShow = false;
  std::string sedArgs;
  for (int i = 0; i < 9; ++i) {
    options.pairs[i] = {kFinds[i], std::string(kFinds[i]) + "X"};
    sedArgs += std::string(" -e 's/") + kFinds[i] + "/" + kFinds[i] + "X/g'";
  }
  BenchToolHost host(kIdYes);
  Run("sync");
  const double sedTime = Best(1, [&] {
    if (Run("cd '" + peer + "' && LC_ALL=C sed -i" + sedArgs + " book*.txt") != 0) std::exit(1);
  });
  const double oursTime = Best(1, [&] {
    for (BookRecord& r : records) ReplaceInMarkedBook(host, r, options);
  });
  // The durable peer: sed -i again over the same books, then the books flushed to disk.
  const double sedSyncTime = Best(1, [&] {
    if (Run("cd '" + peer + "' && LC_ALL=C sed -i" + sedArgs + " book*.txt && sync book*.txt") != 0) std::exit(1);
  });
  std::printf("sed -i, 9 pairs, %d books of 2 MB   %9.1f ms\n", books, sedTime * 1000);
  std::printf("replacer 'x' with backups            %9.1f ms   ratio %.2f\n", oursTime * 1000, oursTime / sedTime);
  std::printf("sed -i, then sync of the books       %9.1f ms   ratio %.2f (target <= 1.5: %s)\n", sedSyncTime * 1000,
              oursTime / sedSyncTime, oursTime / sedSyncTime <= 1.5 ? "met" : "missed");

  // The glossary: 4,096 distinct words, each explained.
  std::vector<std::string> words;
  std::string glossary, script;
  for (std::size_t i = 0; words.size() < kMaxGlossaryEntries; ++i) {
    std::string w = HebrewWord(rng, 4, 8);
    bool dup = false;
    for (const std::string& o : words) dup = dup || o == w;
    if (dup) continue;
    words.push_back(w);
    const std::string explanation = "e" + std::to_string(i);
    glossary += w + " * " + explanation + "\r\n";
    std::string mark = GlossaryMark(explanation);
    std::string escaped;
    for (char c : mark) {
      if (c == '/' || c == '&' || c == '\\') escaped += '\\';
      escaped += c;
    }
    script += "s/" + w + "/" + w + escaped + "/g\n";
  }
  const std::string bookPath = plat::JoinPath(root, "glossary-book.txt");
  const std::string book = MakeText(rng, 5 * 1000 * 1000, words);
  plat::WriteFileAtomic(bookPath, book);
  plat::WriteFileAtomic(plat::JoinPath(root, "glossary.sed"), script);
  const double sedMark = Best(1, [&] {
    if (Run("cd '" + root + "' && LC_ALL=C sed -f glossary.sed glossary-book.txt > glossary-sed.txt") != 0)
      std::exit(1);
  });
  std::size_t marked = 0;
  const double ourMark = Best(1, [&] { marked = MarkGlossary(book, glossary).book.size(); });
  std::printf("sed -f, 4,096 substitutions, 5 MB    %9.1f ms\n", sedMark * 1000);
  std::printf("glossary marking                     %9.1f ms   ratio %.2f (target <= 1)  (%zu bytes)\n", ourMark * 1000,
              ourMark / sedMark, marked);
  Run("rm -rf '" + root + "'");
  return 0;
}
