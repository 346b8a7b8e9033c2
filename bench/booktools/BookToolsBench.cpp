// bench_booktools: the bracket design and the long-bold removal, each as a whole tool run (the
// book read, transformed, backed up and replaced atomically through scheme B), over a book of
// about 20 MB made from the pointed Bible books of the sample library (a verse a line, with
// brackets and bold runs put in); against cp of the same file in the same run, and against cp
// followed by sync of the copy (the durable peer). Each is run twice; the target is at most 8
// times the durable peer.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/BracketDesign.h"
#include "bibletools/LongBold.h"
#include "bibletools/ToolLines.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/Clock.h"
#include "platform/Files.h"

namespace {

// The verse lines of the pointed books (ids 760 to 798) of the sample library.
std::vector<std::string> PointedVerses() {
  std::vector<std::string> verses;
  const std::string root = std::string(DI7_SOURCE_DIR) + "/samples/Books";
  for (const plat::FolderEntry& edition : plat::ListFolder(root)) {
    if (!edition.isFolder) continue;
    const std::string editionPath = plat::JoinPath(root, edition.name);
    for (const plat::FolderEntry& part : plat::ListFolder(editionPath)) {
      if (!part.isFolder) continue;
      for (const plat::FolderEntry& book : plat::ListFolder(plat::JoinPath(editionPath, part.name))) {
        std::string text;
        if (!plat::ReadFile(plat::JoinPath(plat::JoinPath(editionPath, part.name), book.name), text)) continue;
        const int id = text.rfind("&UniqueId=", 0) == 0 ? std::atoi(text.c_str() + 10) : 0;
        if (id < 760 || id > 798) continue;
        for (std::string& line : bibletools::SplitLines(text))
          if (!line.empty() && line[0] != '!' && line[0] != '~' && line[0] != '$' && line[0] != '&')
            verses.push_back(std::move(line));
      }
    }
  }
  return verses;
}

double Copy(const std::string& from, const std::string& to, bool synced = false) {
  const double t = Now();
  const std::string command = "cp '" + from + "' '" + to + "'" + (synced ? " && sync '" + to + "'" : std::string());
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return Now() - t;
}

// A clock that moves a second at every reading, so that each run gets a backup name of its own.
struct SteppingClock : plat::Clock {
  std::time_t wall = 1700000000;
  std::int64_t NowMs() override { return static_cast<std::int64_t>(Now() * 1000); }
  std::time_t WallTime() override { return wall++; }
  void SleepMs(int) override {}
};

}  // namespace

int main() {
  const std::string dir = DI7_BENCH_DIR;
  g_UserDataFolder = dir + "/user";
  g_TempFolder = dir + "/user/Temp";
  plat::MakeFolders(g_TempFolder);
  SteppingClock clock;
  plat::SetClock(&clock);

  const std::vector<std::string> verses = PointedVerses();
  if (verses.size() < 20000) {
    std::fprintf(stderr, "the pointed edition of samples/Books is missing (scripts/make-sample-library)\n");
    return 1;
  }
  // The book: verses in order, every fifth with a bracketed word or two, every seventh a bold
  // run (every third of them longer than 60 bytes), until 20 MB.
  std::mt19937 rng(20);
  std::string text = "&UniqueId=9999\r\n$ bench\r\n";
  for (std::size_t i = 0; text.size() < 20u * 1000 * 1000; ++i) {
    std::string line = verses[i % verses.size()];
    const std::size_t blank = line.find(' ', line.size() / 3);
    if (i % 5 == 0 && blank != std::string::npos) {
      line.insert(blank + 1, "(");
      line += ")";
    }
    if (i % 7 == 0 && blank != std::string::npos) {
      if (i % 3 == 0) {
        line = "<b>" + line + "</b>";
      } else {
        line.insert(blank, "</b>");
        line.insert(0, "<b>");
      }
    }
    if (rng() % 11 == 0) line += " [" + verses[(i * 7) % verses.size()].substr(0, 20) + "]";
    text += line + "\r\n";
  }
  const std::string book = dir + "/book.txt";
  plat::WriteFileAtomic(book, text);
  std::printf("book: %.1f MB\n", text.size() / 1e6);

  PlainToolHost host;
  BracketColorState color;
  for (int run = 1; run <= 2; ++run) {
    plat::WriteFileAtomic(book, text);
    double t = Now();
    const bool ok = AutoDesignBrackets(host, book, {}, false, color);
    const double ours = Now() - t;
    const double cp = Copy(book, dir + "/copy.txt");
    const double cpSync = Copy(book, dir + "/copy.txt", true);
    std::printf(
        "run %d: bracket design %.3f s (%s), cp %.3f s, ratio %.2f; cp + sync %.3f s, ratio %.2f (target <= 8: %s)\n",
        run, ours, ok ? "ok" : "FAILED", cp, ours / cp, cpSync, ours / cpSync, ours / cpSync <= 8 ? "met" : "missed");
  }
  // What the runs spend beside the files: the transformations alone, in memory.
  {
    DesignBracketsOptions options;
    double t = Now();
    std::string out, line;
    bibletools::ForEachLine(text, [&](std::string_view l) {
      line.assign(l);
      DesignBracketsInLine(line, options, color);
      out += line;
      out += "\r\n";
    });
    const double brackets = Now() - t;
    t = Now();
    const std::size_t bold = RemoveLongBoldText(text, 60, true).size();
    std::printf("in memory: bracket design %.3f s (%zu bytes), long bold %.3f s (%zu bytes)\n", brackets, out.size(),
                Now() - t, bold);
  }
  for (int run = 1; run <= 2; ++run) {
    plat::WriteFileAtomic(book, text);
    double t = Now();
    const bool ok = RemoveLongBold(host, book, 60, true, false);
    const double ours = Now() - t;
    const double cp = Copy(book, dir + "/copy.txt");
    const double cpSync = Copy(book, dir + "/copy.txt", true);
    std::printf(
        "run %d: long bold %.3f s (%s), cp %.3f s, ratio %.2f; cp + sync %.3f s, ratio %.2f (target <= 8: %s)\n", run,
        ours, ok ? "ok" : "FAILED", cp, ours / cp, cpSync, ours / cpSync, ours / cpSync <= 8 ? "met" : "missed");
  }
  for (const plat::FolderEntry& e : plat::ListFolder(ScratchFolder()))
    plat::RemoveFile(plat::JoinPath(ScratchFolder(), e.name));
  plat::SetClock(nullptr);
  return 0;
}
