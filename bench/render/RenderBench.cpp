// bench_render: renders the largest book of the sample library (samples/Books, written by
// scripts/make-sample-library) and generated books of 10 and 50 MB, made of the sample books'
// text, into their pages, and copies the same book files with cp in the same run. Prints MB of
// book text per second for each and the ratio of rendering time to copying time.
//
//   bench_render [--mb N]        the generated books are N/5 and N MB (default 50)
//   bench_render --pages DIR     renders every sample book (plain, in link-edit mode, for the
//                                site export, with marked words) and the generated book into
//                                DIR, with their bookmark copies, and measures nothing: two
//                                such folders compared byte for byte show that a change of
//                                the renderer left every page as it was.
//   bench_render --only-big      renders the generated book three times and nothing else (for perf
//                                and /usr/bin/time).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/config/AppGlobals.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"

#include "bench/BenchTiming.h"

namespace {

double TimeCp(const std::string& from, const std::string& to, int n) {
  std::string cmd = "cp '" + plat::ToSystemPath(from) + "' '" + plat::ToSystemPath(to) + "'";
  return Best(n, [&] {
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
  });
}

double TimeRender(BookInfo* book, int n) {
  return Best(n, [&] {
    std::string shown;
    if (!RenderBook(shown, book)) std::fprintf(stderr, "rendering failed\n");
  });
}

void Report(const char* what, double bytes, double render, double copy) {
  const double mb = bytes / (1024.0 * 1024.0);
  std::printf("%-28s %8.1f MB  render %8.1f MB/s  cp %8.1f MB/s  ratio %5.2f copies\n", what, mb, mb / render,
              mb / copy, render / copy);
}

// A book of about size bytes made of the sample books' text (headers and titles left out)
// under one header, written into program/Books/big.txt book by book (so that the benchmark's
// own memory stays below the renderer's). The sample library must be loaded.
std::uint64_t WriteGeneratedBook(const std::string& program, std::size_t size) {
  plat::MakeFolders(program + "/Books");
  std::FILE* out = plat::OpenFile(program + "/Books/big.txt", "wb");
  if (!out) return 0;
  const std::string header = "&UniqueId=990001&CosmeticsType=#nik=2#\r\n$ big\r\n";
  std::fwrite(header.data(), 1, header.size(), out);
  std::uint64_t written = header.size();
  for (int round = 0; written < size; ++round) {
    for (int i = 0; i < g_BookTable.Count() && written < size; ++i) {
      std::string text;
      plat::ReadFile(g_BookTable[i].path, text);
      std::size_t body = text.find("\n", text.find('$'));
      if (body == std::string::npos) continue;
      std::fwrite(text.data() + body + 1, 1, text.size() - body - 1, out);
      written += text.size() - body - 1;
    }
  }
  std::fclose(out);
  return written;
}

bool CopyOut(const std::string& from, const std::string& to) {
  std::string data;
  return plat::ReadFile(from, data) && plat::WriteFileAtomic(to, data);
}

// Renders book into dir as name.htm (and its bookmark copy as name.fast.htm).
bool DumpPage(BookInfo* book, const std::string& dir, const std::string& name) {
  std::string shown;
  if (!RenderBook(shown, book) || shown.empty()) {
    std::fprintf(stderr, "rendering %s failed\n", name.c_str());
    return false;
  }
  return CopyOut(shown, dir + "/" + name + ".htm") && CopyOut(GetFastBookPath(book), dir + "/" + name + ".fast.htm");
}

int DumpPages(const std::string& dir, const std::string& work, const std::string& samples) {
  plat::MakeFolders(dir);
  std::vector<int> ids;
  for (int i = 0; i < g_BookTable.Count(); ++i) ids.push_back(g_BookTable[i].info.uniqueId);
  int failures = 0;
  for (int id : ids) {
    BookInfo* book = GlobalFindBookByUniqueId(id);
    if (!book) continue;
    const std::string base = std::to_string(id);
    failures += !DumpPage(book, dir, base);
    g_LnkMode = 1;
    failures += !DumpPage(book, dir, base + ".lnk");
    g_LnkMode = 0;
    g_SiteExportMode = true;
    failures += !DumpPage(book, dir, base + ".site");
    g_SitePartMode = 1;
    failures += !DumpPage(book, dir, base + ".part");
    g_SitePartMode = 0;
    g_SiteExportMode = false;
    g_MarkedWordOffsets[0] = cp1255::W("אלהים");
    g_MarkedWordOffsets[1] = cp1255::W("ויאמר");
    g_MarkedWordCount = 2;
    failures += !DumpPage(book, dir, base + ".marked");
  }
  const std::string program = work + "/big";
  WriteGeneratedBook(program, 50u << 20);
  if (!BookLibrary::Instance().Load({program, work + "/user", work + "/user/MyBooks"})) return 1;
  (void)samples;
  failures += !DumpPage(GlobalFindBookByUniqueId(990001), dir, "990001");
  plat::RemoveFile(program + "/Books/big.txt");
  std::printf("%zu books written to %s, %d failures\n", ids.size(), dir.c_str(), failures);
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pagesDir;
  bool onlyBig = false;
  std::size_t mb = 50;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--pages") && i + 1 < argc) pagesDir = argv[++i];
    else if (!std::strcmp(argv[i], "--only-big")) onlyBig = true;
    else if (!std::strcmp(argv[i], "--mb") && i + 1 < argc) mb = std::max(1, std::atoi(argv[++i]));
  }
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  const std::string work = std::string(DI7_BENCH_DIR) + "/work";
  plat::MakeFolders(work + "/Temp");
  g_TempFolder = work + "/Temp";
  g_UserDataFolder = work + "/user";
  g_ProgramFolder = samples;

  if (!BookLibrary::Instance().Load({samples, work + "/user", work + "/user/MyBooks"})) {
    std::fprintf(stderr, "no sample library in %s (run scripts/make-sample-library)\n", samples.c_str());
    return 1;
  }
  if (!pagesDir.empty()) return DumpPages(pagesDir, work, samples);

  BookInfo* largest = nullptr;
  std::uint64_t largestSize = 0;
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    std::uint64_t size = plat::Stat(g_BookTable[i].path).size;
    if (size > largestSize) largestSize = size, largest = &g_BookTable[i].info;
  }
  if (!largest) return 1;
  if (!onlyBig) {
    const double r = TimeRender(largest, 5);
    const double c = TimeCp(largest->owner->path, work + "/copy.txt", 5);
    Report("largest sample book", static_cast<double>(largestSize), r, c);
  }

  // Generated books; the library is loaded again for each, holding only that book.
  const std::string program = work + "/big";
  for (std::size_t size : {mb * (1u << 20) / 5, mb * (1u << 20)}) {
    if (onlyBig && size != mb * (1u << 20)) continue;
    if (!BookLibrary::Instance().Load({samples, work + "/user", work + "/user/MyBooks"})) return 1;
    const std::uint64_t bytes = WriteGeneratedBook(program, size);
    if (!BookLibrary::Instance().Load({program, work + "/user", work + "/user/MyBooks"})) return 1;
    BookInfo* book = GlobalFindBookByUniqueId(990001);
    if (!book) return 1;
    if (onlyBig) {
      TimeRender(book, 3);
      break;
    }
    const double r = TimeRender(book, 3);
    const double c = TimeCp(program + "/Books/big.txt", work + "/copy.txt", 3);
    char what[64];
    std::snprintf(what, sizeof what, "generated book (%zu MB)", size >> 20);
    Report(what, static_cast<double>(bytes), r, c);
  }
  plat::RemoveFile(work + "/copy.txt");
  plat::RemoveFile(program + "/Books/big.txt");
  return 0;
}
