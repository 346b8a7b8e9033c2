// Times one search over a library, as a launcher runs it: from ThreadsSearchManager::Start to
// the ended results page, summary included. The book table is scanned before the timing.
//
//   bench_search PROGRAM_FOLDER WORD_HEX THREADS PAGE_PATH
//
// WORD_HEX: the search word's Windows-1255 bytes in hexadecimal (set as it is: a search line
// would strip its points). Prints "results=N seconds=S bytes=B".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "search/SearchResultsPage.h"
#include "search/ThreadsSearchManager.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: bench_search PROGRAM_FOLDER WORD_HEX THREADS PAGE_PATH\n");
    return 2;
  }
  const std::string program = argv[1];
  std::string word;
  for (const char* h = argv[2]; h[0] && h[1]; h += 2)
    word += static_cast<char>(std::strtol(std::string(h, 2).c_str(), nullptr, 16));
  int threads = std::atoi(argv[3]);
  if (threads <= 0) threads = SearchWorkerCountForThisMachine();
  const std::string page = argv[4];
  g_ProgramFolder = program;
  g_UserDataFolder = plat::JoinPath(program, "ZidizavUserData");
  g_TempFolder = plat::FolderOf(page);
  LibraryFolders folders{program, g_UserDataFolder, plat::JoinPath(g_UserDataFolder, "MyBooks")};
  if (!BookLibrary::Instance().Load(folders)) {
    std::fprintf(stderr, "no library at %s\n", program.c_str());
    return 1;
  }
  std::uint64_t bytes = 0;
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    BookRecord& r = g_BookTable[i];
    r.searchGroup = r.isTextBook && !r.isHtmlBook ? 0 : 255;
    if (r.searchGroup == 0) bytes += plat::Stat(r.path).size;
  }
  ThreadsSearchManager m;
  SearchRunParameters& p = m.Parameters();
  p.words = {word};
  p.origins = {0};
  p.minWords = 1;
  p.snippetWidth = 150;
  p.maxDistance = 200;
  p.resultLimit = 100000000;
  m.CopyScope();
  if (!BeginSearchResultsPage(m.page, page, "bench", "")) return 1;
  SearchPageHead head;
  head.searchText = "bench";
  head.words = p.words;
  WriteSearchPageHead(m.page, m, head);
  const auto t0 = std::chrono::steady_clock::now();
  if (!m.Start(threads)) return 1;
  m.WaitForCompletion();
  const auto t1 = std::chrono::steady_clock::now();
  FinishSearchResultsPage(m.page, m);
  const auto t2 = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(t2 - t0).count();
  // The page's end (its channels put together into the page) on its own.
  const double finish = std::chrono::duration<double>(t2 - t1).count();
  std::printf("results=%d seconds=%.4f bytes=%llu threads=%d finish=%.4f\n", m.GetTotalHits(), seconds,
              static_cast<unsigned long long>(bytes), threads, finish);
  return 0;
}
