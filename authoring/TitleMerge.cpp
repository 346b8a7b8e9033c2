/*
 * Rewrites a book's heading lines in one pass from top to bottom, remembering a title per level so
 * that a heading can take text from higher ones. The rewrite itself works in memory alone. The
 * book function reads the lines, stores the rewritten text in the scratch file, and only then
 * opens that file or replaces the book.
 */
#include "authoring/TitleMerge.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/text/utils.h"
#include "library/BookRecord.h"

namespace {

constexpr std::string_view kLevelMarks = "~@#^";
constexpr int kHighestLevel = 3;

}  // namespace

int ParseTitleMergeLevels(const std::string& field) { return std::atoi(field.c_str()); }

std::vector<std::string> MergeTitleLines(const std::vector<std::string>& lines, int levels,
                                         const std::string& delimiter) {
  // No level lies above '^', so more levels than that change nothing.
  levels = std::clamp(levels, 0, kHighestLevel);
  const std::string joiner = " " + TrimSpaces(delimiter) + " ";
  // The title in force at each level, empty when there is none; the index is the mark's place in
  // kLevelMarks, so '~' is 0 and '^' is 3.
  std::string stack[kHighestLevel + 1];
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) {
    const std::size_t mark = line.empty() ? std::string_view::npos : kLevelMarks.find(line[0]);
    if (mark == std::string_view::npos) {
      out.push_back(line);
      continue;
    }
    const int level = static_cast<int>(mark);
    std::string own = line.size() > 2 ? line.substr(2) : std::string();
    // Searching for an empty text would match at the end of the title and erase all of it.
    if (!delimiter.empty()) {
      const std::size_t at = own.rfind(delimiter);
      if (at != std::string::npos) own.erase(0, at + delimiter.size());
    }
    own = TrimSpaces(own);
    std::string prefix;
    for (int i = std::min(level + levels, kHighestLevel); i > level; --i) {
      if (stack[i].empty()) continue;
      if (!prefix.empty()) prefix += joiner;
      prefix += stack[i];
    }
    stack[level] = prefix.empty() ? own : prefix + joiner + own;
    // A new heading ends everything below it; otherwise a '~' after a new '#' could still take the
    // previous '#' section's '@' title.
    for (int i = level - 1; i >= 0; --i) stack[i].clear();
    out.push_back(std::string(1, line[0]) + " " + stack[level]);
  }
  return out;
}

bool MergeBookTitles(ToolHost& host, const BookRecord& book, int levels, const std::string& delimiter,
                     bool toTempFile) {
  std::vector<std::string> lines;
  if (!ReadBookTextLines(book.path, lines)) {
    host.Tell("ERROR: fail to read " + book.path + "!");
    return false;
  }
  const std::string temp = ScratchPath("tempfile.txt");
  if (temp.empty() || !WriteWorkFile(temp, JoinTextLines(MergeTitleLines(lines, levels, delimiter)))) {
    host.Tell("ERROR: fail to write 'tempfile.txt' !");
    return false;
  }
  if (toTempFile) {
    host.OpenWithDesktop(temp);
    return false;
  }
  // The book is replaced only after its backup succeeded.
  return BookRewrite::Backup(host, book.path) && BookRewrite::ReplaceBook(host, temp, book.path);
}
