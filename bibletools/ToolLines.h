// What the Bible-text tools share: reading a file whole and cutting it into lines (CR LF, LF
// and a lone CR each end a line; a line may be of any length), and the letters. Text-mode
// line ends are foundation/text/utils.h's TextModeBytes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace bibletools {

// The rest of an open file (the caller keeps and closes it); false on a read error.
bool ReadRest(std::FILE* file, std::string& out);
// The lines of a text, without their line ends, or (withEnds) each with its own end ("\r\n",
// "\n", "\r", or nothing for a last line without one). An empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text, bool withEnds = false);
// The first CR or LF at or after from; npos for none.
std::size_t LineEndAt(std::string_view text, std::size_t from);
// Calls fn with each line of a text (without its line end), as SplitLines cuts them.
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = LineEndAt(text, start);
    if (end == std::string_view::npos) {
      fn(text.substr(start));
      return;
    }
    fn(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}
// A file's lines without their ends; false when it cannot be read.
bool ReadFileLines(const std::string& path, std::vector<std::string>& lines);
// A Hebrew letter of Windows-1255 (final forms included).
inline bool IsHebrewLetter(unsigned char c) { return c >= 0xE0 && c <= 0xFA; }
bool StartsWith(std::string_view text, std::string_view prefix);

}  // namespace bibletools
