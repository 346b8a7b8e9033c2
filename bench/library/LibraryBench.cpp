// bench_library [folder]: makes (once) a library of 20,000 book files from the Tanakh corpus,
// then measures in one run:
//   - the scan of the library into the book table (BookLibrary::Load) without the cache of the
//     book table, and the load that takes the books from that cache (every folder still
//     listed, every file's size and times compared),
//   - against reading the first 4 KB of every one of those files with a plain loop,
//   - and GlobalFindBookByUniqueId over the 20,000 books, against a linear search.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "foundation/messages/UserMessage.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

constexpr int kBooks = 20000;
constexpr int kPerFolder = 200;
constexpr int kFirstId = 100000;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string FindCorpus() {
  std::string corpus = std::string(DI7_SOURCE_DIR) + "/samples/corpus/tanakh";
  return plat::FolderExists(corpus) ? corpus : std::string();
}

// The corpus's chapters, each as pointed Windows-1255 book text (accents dropped).
std::vector<std::string> CorpusChapters(const std::string& corpus) {
  static const char* books[] = {"Gen",  "Exod", "Lev", "Num", "Deut", "Josh", "Judg", "1Sam", "2Sam",
                                "1Kgs", "2Kgs", "Isa", "Jer", "Ezek", "Ps",   "Prov", "Job"};
  std::vector<std::string> chapters;
  for (const char* b : books) {
    std::ifstream in(corpus + "/" + b + ".txt");
    std::string line, current;
    int chapter = 0;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '{') continue;
      std::size_t colon = line.find(':'), tab = line.find('\t');
      if (colon == std::string::npos || tab == std::string::npos) continue;
      int c = std::atoi(line.c_str());
      if (c != chapter) {
        if (!current.empty()) chapters.push_back(current);
        current.clear();
        chapter = c;
      }
      std::string text = line.substr(tab + 1);
      // Drop the cantillation marks (two-byte UTF-8 D6 91 .. D6 AF) before the code page.
      std::string kept;
      for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(text[i]);
        if (x == 0xD6 && i + 1 < text.size()) {
          unsigned char y = static_cast<unsigned char>(text[i + 1]);
          if (y >= 0x91 && y <= 0xAF) {
            ++i;
            continue;
          }
        }
        kept += text[i];
      }
      current += "! {" + line.substr(colon + 1, tab - colon - 1) + "}\r\n" + cp1255::FromUtf8(kept) + "\r\n";
    }
    if (!current.empty()) chapters.push_back(current);
  }
  return chapters;
}

bool MakeLibrary(const std::string& program, std::vector<std::string>& paths) {
  std::string stamp = program + "/complete";
  bool exists = plat::FileExists(stamp);
  std::vector<std::string> chapters;
  if (!exists) {
    std::string corpus = FindCorpus();
    if (corpus.empty()) {
      std::fprintf(stderr, "bench_library: the corpus (samples/corpus/tanakh) was not found\n");
      return false;
    }
    chapters = CorpusChapters(corpus);
    if (chapters.empty()) return false;
    std::printf("writing %d book files under %s ...\n", kBooks, program.c_str());
  }
  for (int i = 0; i < kBooks; ++i) {
    std::string folder = program + "/Books/" + std::to_string(100 + i / kPerFolder) + "_" + cp1255::W("ספרים");
    std::string path = folder + "/" + std::to_string(10000 + i) + "_" + cp1255::W("פרק") + ".txt";
    paths.push_back(path);
    if (exists) continue;
    if (i % kPerFolder == 0) plat::MakeFolders(folder);
    std::string text = "&UniqueId=" + std::to_string(kFirstId + i) + "&CosmeticsType=#nik=1#\r\n$ " +
                       cp1255::W("ספר ") + std::to_string(i) + "\r\n~ " + cp1255::W("פרק") + "\r\n" +
                       chapters[static_cast<std::size_t>(i) % chapters.size()];
    std::FILE* f = plat::OpenFile(path, "wb");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  if (!exists) plat::WriteFileAtomic(stamp, "1");
  return true;
}

double PlainRead(const std::vector<std::string>& paths, std::size_t& bytes) {
  char buf[4096];
  bytes = 0;
  double t = Now();
  for (const std::string& p : paths) {
    std::FILE* f = plat::OpenFile(p, "rb");
    if (!f) continue;
    bytes += std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
  }
  return Now() - t;
}

double Scan(const std::string& program, const std::string& user) {
  double t = Now();
  BookLibrary::Instance().Load({program, user, ""});
  return Now() - t;
}

}  // namespace

int main(int argc, char** argv) {
  SetUserMessageHandler([](std::string_view text, std::string_view, unsigned) {
    std::fprintf(stderr, "message: %s\n", cp1255::ToUtf8(text).c_str());
    return 1;
  });
  std::string program = argc > 1 ? argv[1] : std::string(DI7_BENCH_DIR) + "/library-20000";
  std::string user = program + "-user";
  std::vector<std::string> paths;
  if (!MakeLibrary(program, paths)) return 1;
  plat::MakeFolders(user);  // the program makes its user-data folder at start

  // Warm the file-system caches for all three, then take the best of five rounds of each,
  // alternating so that all see the same state of the machine. Without a user-data folder
  // the load has no cache.
  std::size_t bytes = 0;
  PlainRead(paths, bytes);
  Scan(program, "");
  Scan(program, user);
  double plain = 1e9, scan = 1e9, cached = 1e9;
  for (int round = 0; round < 5; ++round) {
    plain = std::min(plain, PlainRead(paths, bytes));
    scan = std::min(scan, Scan(program, ""));
    cached = std::min(cached, Scan(program, user));
  }
  if (g_BookCount != kBooks) {
    std::fprintf(stderr, "bench_library: the scan found %d books, not %d\n", g_BookCount, kBooks);
    return 1;
  }
  int fromCache = BookLibrary::Instance().LastReport().booksFromCache;
  std::printf("library scan of %d books:          %8.1f ms\n", kBooks, scan * 1e3);
  std::printf("load with the table's cache:         %8.1f ms (%d books from the cache)\n", cached * 1e3, fromCache);
  std::printf("plain read of the first 4 KB (%zu KB): %8.1f ms\n", bytes / 1024, plain * 1e3);
  std::printf("ratio scan / plain read:             %8.2f  (target <= 2)\n", scan / plain);
  std::printf("ratio cached load / plain read:      %8.2f\n", cached / plain);

  // Look-ups: random ids of the table, with one in ten an unknown id.
  std::mt19937 rng(7);
  std::vector<int> ids(1000000);
  for (int& id : ids)
    id = (rng() % 10 == 0) ? 1 + static_cast<int>(rng() % 99999) : kFirstId + static_cast<int>(rng() % kBooks);
  GlobalFindBookByUniqueId(kFirstId);  // builds the index
  std::size_t found = 0;
  double t = Now();
  for (int id : ids) found += GlobalFindBookByUniqueId(id) != nullptr;
  double indexed = (Now() - t) / static_cast<double>(ids.size());
  // The peer: a linear search of the table, as a table without an index would do.
  const int linearCount = 2000;
  std::size_t foundLinear = 0;
  t = Now();
  for (int k = 0; k < linearCount; ++k) {
    int id = ids[static_cast<std::size_t>(k)];
    for (int i = 0; i < g_BookCount; ++i)
      if (g_BookTable[i].info.uniqueId == id) {
        ++foundLinear;
        break;
      }
  }
  double linear = (Now() - t) / linearCount;
  std::printf("GlobalFindBookByUniqueId over %d books: %8.1f ns a look-up (%zu of %zu found)\n", kBooks, indexed * 1e9,
              found, ids.size());
  std::printf("linear search of the table:              %8.1f ns a look-up (%zu of %d found)\n", linear * 1e9,
              foundLinear, linearCount);
  std::printf("ratio linear / indexed:                  %8.0f\n", linear / indexed);
  return 0;
}
