// The cleaning of downloaded pages: any page, decoded and sanitised, gives a cleaned text in
// which the only tag is the paragraph mark (no tag is listed to be copied), a wiki text whose
// tags are those the extraction writes, and a rewritten book that ends with its empty line.
// Inputs are bounded in length so that every run stays short.
#include <cstdint>
#include <string>

#include "downloads/PageConverter.h"
#include "downloads/WikiPageConverter.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMaxInput = 1 << 16;
  if (size > kMaxInput) size = kMaxInput;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string page = DecodeDownloadedPage(raw, size % 3);
  DownloadsSubRecord sub;
  sub.RejectedRange = {{"<x", 0, "</x>", 4}, {"[", -1, "]", 2}};
  std::string cleaned;
  CleanPageText(page, cleaned, sub);
  for (std::size_t i = cleaned.find('<'); i != std::string::npos; i = cleaned.find('<', i + 1))
    fuzz::Check(cleaned.compare(i, 3, "<p>") == 0);
  fuzz::Check(cleaned.find('\x01') == std::string::npos);
  std::string wiki;
  fuzz::Check(ExtractWikiText(page, wiki) == 100);
  for (std::size_t i = wiki.find('<'); i != std::string::npos; i = wiki.find('<', i + 1)) {
    bool known = false;
    for (const char* tag : {"<b>", "</b>", "<sup>", "<?>", "</sup"})
      known = known || wiki.compare(i, std::string_view(tag).size(), tag) == 0;
    fuzz::Check(known);
  }
  const std::string book = NormalizeBookText(page);
  fuzz::Check(book.size() >= 4 && book.compare(book.size() - 4, 4, "\r\n\r\n") == 0);
  std::size_t position = size ? data[0] % (page.size() + 1) : 0;
  std::size_t moved = MoveByTags(page, position, size ? static_cast<int>(data[size - 1] % 9) - 4 : 0, 0);
  fuzz::Check(moved == kNoPosition || moved <= page.size());
  return 0;
}
