// bench_contents: building the library contents page.
//   - the page: 30 fixed subjects, each with a FilterPath (one folder level under it), over a
//     generated table of 20,000 books in 30 folders of 40 sub-folders;
//   - the least such a page can cost: 30 passes over the table's paths, each testing every path
//     for the subject's prefix.
// Each is run a few times; the best times and their ratio are printed (target: at most 5).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "foundation/config/AppGlobals.h"
#include "library/BookTable.h"
#include "personal/ContentsPage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

constexpr int kBooks = 20000;
constexpr int kSubjects = 30;
constexpr int kRounds = 5;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Folder(int s) { return "Books/" + std::to_string(10 + s) + "_" + cp1255::W("נושא") + std::to_string(s); }

}  // namespace

int main() {
  const std::string dir = DI7_BENCH_DIR "/contents-run";
  plat::MakeFolder(dir);
  g_TempFolder = dir;
  g_ProgramFolder = dir;
  for (int i = 0; i < kBooks; ++i) {
    BookRecord r;
    const int s = i * kSubjects / kBooks;
    r.pathFromBooks = Folder(s) + "/" + std::to_string(i % 40) + "_" + cp1255::W("חלק") + "/" + cp1255::W("ספר") +
                      std::to_string(i) + ".txt";
    r.path = dir + "/" + r.pathFromBooks;
    r.info.title = cp1255::W("ספר ") + std::to_string(i);
    r.info.uniqueId = 1000 + i;
    g_BookTable.Append(std::move(r));
  }
  std::string cfg = "[General]\nSubjectsSize=" + std::to_string(kSubjects) + "\n";
  for (int s = 0; s < kSubjects; ++s)
    cfg += "[Subject" + std::to_string(s) + "]\nShortName=" + cp1255::W("נושא") + std::to_string(s) +
           "\nFilterPath=" + Folder(s) + "\nLevelsUnder=1\n";
  g_IndexPageConfig.LoadFromText(cfg);
  g_IndexPageConfigLoaded = true;
  g_ContentsPageOrder = 3;
  g_PrimaryContents = true;

  double page = 1e9, plain = 1e9;
  std::size_t bytes = 0, matches = 0;
  for (int round = 0; round < kRounds; ++round) {
    double t = Now();
    const std::string path = BuildLibraryContentsPage(true, 0, 0);
    page = std::min(page, Now() - t);
    std::string text;
    plat::ReadFile(path, text);
    bytes = text.size();

    t = Now();
    std::size_t found = 0;
    for (int s = 0; s < kSubjects; ++s) {
      const std::string prefix = Folder(s);
      for (int i = 0; i < g_BookCount; ++i) {
        const std::string& p = g_BookTable[i].pathFromBooks;
        if (p.size() >= prefix.size() && p.compare(0, prefix.size(), prefix) == 0) ++found;
      }
    }
    plain = std::min(plain, Now() - t);
    matches = found;
  }
  std::printf("contents page, %d subjects over %d books: %.2f ms (%zu bytes)\n", kSubjects, kBooks, page * 1e3, bytes);
  std::printf("plain prefix passes (%zu matches):          %.2f ms\n", matches, plain * 1e3);
  std::printf("ratio: %.2f (target at most 5)\n", page / plain);
  return 0;
}
