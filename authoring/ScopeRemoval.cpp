/*
 * Removes the text between pairs of begin and end markers in a book, optionally with the markers,
 * when their distance lies in a given range. The book is read whole and cleaned in memory, and the
 * result goes to a work file that BookRewrite::SchemeA takes over; a failed read or write stops
 * before that step.
 */
#include "authoring/ScopeRemoval.h"

#include <cstdlib>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/text/utils.h"
#include "library/BookRecord.h"
#include "platform/Files.h"

long long ParseLargestDistance(const std::string& field) {
  // A blank field stands for a limit so large that it hardly restricts anything.
  if (TrimSpaces(field).empty()) return 2147483547LL;
  return std::atoll(field.c_str());
}

std::string CheckScopeRemovalOptions(const ScopeRemovalOptions& o) {
  if (o.largest < o.smallest) return "Invalid distance range";
  if (TrimSpaces(o.begin).empty() || TrimSpaces(o.end).empty()) return "Empty begin or end not avaliable!";
  return {};
}

std::string RemoveScopes(std::string text, const ScopeRemovalOptions& o) {
  if (!o.begin.empty() && !o.end.empty()) {
    std::size_t pos = 0;
    // The search starts at the first line that begins with "$ ", so anything before it is kept;
    // without such a line it starts at the top.
    for (const char* lineEnd : {"\n$ ", "\r$ "}) {
      const std::size_t at = text.find(lineEnd);
      if (at != std::string::npos) {
        pos = at;
        break;
      }
    }
    while (true) {
      const std::size_t b = text.find(o.begin, pos);
      if (b == std::string::npos) break;
      const std::size_t e = text.find(o.end, b + o.begin.size());
      if (e == std::string::npos) break;
      // Measured from marker start to marker start, so the begin marker counts: "<i>abc</i>" has
      // distance 6.
      const long long distance = static_cast<long long>(e - b);
      if (distance >= o.smallest && distance <= o.largest) {
        const std::size_t from = o.withMarkers ? b : b + o.begin.size();
        const std::size_t to = o.withMarkers ? e + o.end.size() : e;
        // Overwriting keeps the length, so found positions stay valid until the single pass below
        // drops the marked bytes.
        for (std::size_t i = from; i < to; ++i) text[i] = '\x01';
      }
      // A pair outside the range is skipped whole, too.
      pos = e + o.end.size();
    }
  }
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\x01') out += c;
  return out;
}

bool RemoveScopeContentsOfBook(ToolHost& host, const BookRecord& book, const ScopeRemovalOptions& options,
                               bool updateSourceFile) {
  std::string text;
  if (!plat::ReadFile(book.path, text)) {
    host.Tell("ERROR: fail to read book!");
    return false;
  }
  const std::string work = BookRewrite::WorkFilePath("RemoveScopyContents.tmp.txt");
  if (!WriteWorkFile(work, RemoveScopes(std::move(text), options))) {
    host.Tell("ERROR: fail to create temp file!");
    return false;
  }
  return BookRewrite::SchemeA(host, book.path, work, updateSourceFile);
}
