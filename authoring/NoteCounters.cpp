/*
 * Puts running numbers into the note markers of a book. AddNoteCounters carries one counter
 * through the body lines and NumberLine rewrites each line with it, so the numbering runs on from
 * line to line. AddCountersToBook writes the numbered lines to a work file and hands that to
 * BookRewrite::SchemeA.
 */
#include "authoring/NoteCounters.h"

#include <cctype>
#include <cstdlib>

#include "authoring/BookRewrite.h"
#include "authoring/ToolHost.h"
#include "foundation/text/HebrewNumber.h"
#include "library/BookRecord.h"

namespace {

// Markers whose suffix starts this far or further after the prefix are not markers.
constexpr std::size_t kMaxMarkerSpan = 10;

std::string CounterText(int n, int form) { return form == 0 ? std::to_string(n) : HebrewNumber(n); }

void NumberLine(std::string& line, const NoteCounterOptions& o, int& counter) {
  std::string out;
  out.reserve(line.size() + 16);
  std::size_t i = 0;
  while (i < line.size()) {
    if (line.compare(i, o.prefix.size(), o.prefix) == 0) {
      const std::size_t s = line.find(o.suffix, i + o.prefix.size());
      // The span is measured from the start of the prefix: with a three-byte prefix at most 6
      // bytes may stand before the suffix, as 3 + 6 is 9.
      if (s != std::string::npos && s - i < kMaxMarkerSpan) {
        out += o.prefix;
        std::size_t at = i + o.prefix.size();
        // A marker can set the counter: {{{==7}}} is numbered 7 and the next marker 8. The == is
        // kept, so another run starts from the same number. A value not beginning with a digit is
        // read as Hebrew letters.
        if (line.compare(at, 2, "==") == 0) {
          const std::string value = line.substr(at + 2, s - at - 2);
          counter = !value.empty() && std::isdigit(static_cast<unsigned char>(value[0])) ? std::atoi(value.c_str())
                                                                                         : GematriaOfWord(value, false);
          out += "==";
        }
        out += CounterText(counter, o.form);
        ++counter;
        // The old text between prefix and suffix is dropped, so numbers from an earlier run are
        // replaced; the suffix itself is copied by the plain path below.
        i = s;
        continue;
      }
    }
    out += line[i++];
  }
  line = std::move(out);
}

}  // namespace

std::vector<BookLine> AddNoteCounters(const std::vector<BookLine>& lines, const NoteCounterOptions& o,
                                      bool* foundTitle) {
  std::vector<BookLine> out = lines;
  bool body = false;
  int counter = 1;
  for (BookLine& line : out) {
    if (!body) {
      body = !line.text.empty() && line.text[0] == '$';
      continue;
    }
    if (!o.reset.empty() && line.text.find(o.reset) != std::string::npos) counter = 1;
    // With both texts empty NumberLine would match where it stands and never move on.
    if (!o.prefix.empty() && !o.suffix.empty()) NumberLine(line.text, o, counter);
  }
  if (foundTitle) *foundTitle = body;
  return out;
}

bool AddCountersToBook(ToolHost& host, const BookRecord& book, const NoteCounterOptions& options, bool updateRealBook) {
  std::vector<BookLine> lines;
  if (!ReadBookLines(book.path, lines)) {
    host.Tell("ERROR: fail to read book!");
    return false;
  }
  bool foundTitle = false;
  const std::vector<BookLine> numbered = AddNoteCounters(lines, options, &foundTitle);
  const std::string work = BookRewrite::WorkFilePath("AddCounters.tmp.txt");
  if (!WriteWorkFile(work, JoinBookLines(numbered, LineMode::kBytes))) {
    host.Tell("ERROR: fail to create temp file!");
    return false;
  }
  // This stops before SchemeA, so a book without a '$' line is left alone.
  if (!foundTitle) {
    host.Tell("ERROR:  $ sign not found at start of the book!");
    return false;
  }
  return BookRewrite::SchemeA(host, book.path, work, updateRealBook);
}
