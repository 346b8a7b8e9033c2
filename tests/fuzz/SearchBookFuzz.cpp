// The book scan and matching over any book bytes, words and options: one book searched by the
// manager with one worker. The input: an options byte, the words up to the first line feed
// ('|' between words), then the book's bytes. Inputs are cut at 64 KB so that each one ends
// quickly.
#include <cstdint>
#include <cstdio>
#include <string>

#include "library/BookTable.h"
#include "platform/Files.h"
#include "search/ThreadsSearchManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
using fuzz::Check;
constexpr std::size_t kMaxInput = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), std::min(size, kMaxInput));
  const unsigned options = static_cast<unsigned char>(in[0]);
  in.remove_prefix(1);
  const std::size_t lf = in.find('\n');
  std::string_view words = in.substr(0, lf == std::string_view::npos ? 0 : lf);
  std::string_view book = lf == std::string_view::npos ? in : in.substr(lf + 1);
  if (words.empty() || words.size() > 200) return 0;

  static const std::string path = fuzz::ScratchFile("searchbook", ".txt");
  std::FILE* f = plat::OpenFile(path, "wb");
  if (!f) return 0;
  std::fwrite(book.data(), 1, book.size(), f);
  std::fclose(f);

  g_BookTable.Clear();
  BookRecord record;
  record.path = path;
  record.isTextBook = 1;
  record.info.title = "t";
  record.info.searchInTitles = options & 1;
  record.info.cosmeticsType = (options & 2) ? "#nik=1#" : ((options & 4) ? "#nik=2#" : "");
  record.info.uniqueId = (options & 8) ? 20001 : 100;
  g_BookTable.Append(record);

  ThreadsSearchManager m;
  SearchRunParameters& p = m.Parameters();
  int origin = 0;
  while (!words.empty() && p.words.size() < 8) {
    const std::size_t bar = words.find('|');
    std::string_view w = words.substr(0, bar);
    if (!w.empty()) {
      p.words.emplace_back(w);
      p.origins.push_back(origin++);
    }
    if (bar == std::string_view::npos) break;
    words.remove_prefix(bar + 1);
  }
  if (p.words.empty()) return 0;
  p.minWords = 1 + static_cast<int>((options >> 4) & 3);
  p.wholeWord = options & 0x40;
  p.mergeOverlapped = options & 0x80;
  p.snippetWidth = 20 + static_cast<int>(options % 50);
  p.maxDistance = 200;
  p.resultLimit = 1000000;
  m.SetScope({0});
  Check(m.Start(1));
  m.WaitForCompletion();
  Check(m.GetBooksScanned() <= 1);
  Check(m.GetTotalHits() <= 32000);
  g_BookTable.Clear();
  return 0;
}
