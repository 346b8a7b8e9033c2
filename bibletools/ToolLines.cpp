/*
 * Cuts byte strings into lines and reads whole files for that cut. SplitLines walks the text with
 * LineEndAt, which finds the next CR or LF but does not join a CR LF pair; its caller must step
 * over the second byte. ReadFileLines leaves its output list untouched when the read fails.
 */
#include "bibletools/ToolLines.h"

#include <cstring>

#include "platform/Files.h"

namespace bibletools {

bool ReadRest(std::FILE* file, std::string& out) {
  out.clear();
  if (!file) return false;
  char buf[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, file);
    out.append(buf, n);
    // A short read means the end of the file or an error, and ferror tells which. On an error, out
    // keeps the bytes read so far.
    if (n < sizeof buf) return !std::ferror(file);
  }
}

std::size_t LineEndAt(std::string_view text, std::size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  // The first '\n', then a '\r' before it: two vectorised looks, where a look at each byte
  // for either was most of the time of reading a book's lines.
  const char* const start = text.data() + from;
  const std::size_t left = text.size() - from;
  const void* lf = std::memchr(start, '\n', left);
  // The look for '\r' goes no further than the '\n' found: in "ab\rcd\n" the '\n' is at 5, and the
  // '\r' at 2 is returned.
  const std::size_t upTo = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : left;
  const void* cr = std::memchr(start, '\r', upTo);
  if (cr) return from + static_cast<std::size_t>(static_cast<const char*>(cr) - start);
  return lf ? from + upTo : std::string_view::npos;
}

std::vector<std::string> SplitLines(std::string_view text, bool withEnds) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = LineEndAt(text, start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    std::size_t next = end + 1;
    // For "a\r\nb" end is 1 and next goes from 2 to 3; without this step the '\n' would yield an
    // extra empty line.
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    lines.emplace_back(text.substr(start, (withEnds ? next : end) - start));
    start = next;
  }
  return lines;
}

bool ReadFileLines(const std::string& path, std::vector<std::string>& lines) {
  std::string text;
  if (!plat::ReadFile(path, text)) return false;
  lines = SplitLines(text);
  return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace bibletools
