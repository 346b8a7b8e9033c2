// The readers of book files: the header line, the book line reader, display options, heading
// tests and shell links, over any bytes. None may read outside its input or break its own
// rules about what it returns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/BookHeader.h"
#include "library/BookInfo.h"
#include "library/BookLineReader.h"
#include "library/BookText.h"
#include "library/CosmeticsOptions.h"
#include "library/LinkFiles.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using fuzz::Check;

// Runs once on the first line alone and once on the whole input, so the rules for keys and values
// must hold even when line ends are inside the text given to the parser.
void FuzzHeader(std::string_view line) {
  bool header = BookHeader::IsHeaderLine(line);
  BookHeader h = BookHeader::Parse(line);
  if (header) Check(!h.Empty());
  for (const BookHeader::Pair& p : h.Pairs()) {
    Check(!p.key.empty());
    for (char c : p.key) Check((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    Check(p.value.find_first_of("\r\n") == std::string::npos);
    Check(h.Has(p.key));
  }
  // The results of these calls are dropped; they run only to show that arbitrary bytes cause no
  // fault.
  h.GetInt("UniqueId", 0);
  ParseDecimal(line, 0);
  CosmeticsOptions options(h.Get("CosmeticsType"));
  for (const CosmeticsOptions::Item& i : options.Items()) Check(!i.key.empty() && i.key.find('#') == std::string::npos);
  VowelModeOf(line);
  CosmeticsOptions::ReferencedBookId(line);
}

void FuzzReader(const std::string& data, std::size_t max) {
  if (data.empty()) return;
  // fmemopen needs a writable buffer, so the stream reads a copy and data stays untouched for the
  // comparisons below.
  std::string copy = data;
  std::FILE* f = ::fmemopen(copy.data(), copy.size(), "rb");
  if (!f) return;
  BookLineReader reader;
  reader.Attach(f);
  std::string line;
  std::uint64_t total = 0, lastOffset = 0;
  bool first = true;
  while (reader.ReadLine(line, max)) {
    Check(line.size() <= max);
    Check(line.find_first_of("\r\n") == std::string::npos);
    // Offsets must strictly grow, even past empty lines, which also keeps the loop finite. The
    // first line is exempt because it may start at 0, the initial lastOffset.
    Check(first || reader.LineOffset() > lastOffset);
    Check(reader.LineOffset() + line.size() <= data.size());
    // The bound checked just before keeps the offset in range; compare throws when its position is
    // past the end.
    Check(data.compare(reader.LineOffset(), line.size(), line) == 0);
    lastOffset = reader.LineOffset();
    first = false;
    total += line.size();
    HeadingName(line);
    TitleOfLine(line);
    HeadingLevelOfLine(line);
  }
  Check(total <= data.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string data(reinterpret_cast<const char*>(bytes), size);
  std::size_t eol = data.find_first_of("\r\n");
  FuzzHeader(std::string_view(data).substr(0, eol == std::string::npos ? data.size() : eol));
  FuzzHeader(data);
  FuzzReader(data, BookLineReader::kDefaultMaxLine);
  // The first byte picks a limit from 1 to 64, so that short inputs also reach the cutting of long
  // lines: 'A' (65) gives 1 + 65 % 64 = 2. Without the cast, a byte of 0xFF could be -1 as a char
  // and give 0.
  FuzzReader(data, size ? 1 + static_cast<unsigned char>(data[0]) % 64 : 1);
  BookInfo book;
  book.paragraphPrefix = size > 1 ? data[1] : 0;
  // Includes the end of the text and a position beyond it; the result may stay at or move back
  // from the position, never forward.
  for (std::size_t pos : {std::size_t{0}, size / 3, size / 2, size, size + 5}) {
    IsInHeadingLine(data, pos, &book);
    std::size_t back = BackOverHeadingLine(data, pos, &book);
    Check(back <= pos);
  }
  PathFromBooksFolder(data);
  WithoutNumberPrefix(data);
  ParseShellLinkTarget(data, "");
  return 0;
}
