/*
 * Wraps bracketed text in small, optionally coloured tags, line by line, down to a chosen nesting
 * level. AutoDesignBrackets reads the book and passes each line to DesignBracketsInLine, which
 * first clears small tags and unbalanced marks from the line and then adds fresh ones, so that
 * repeated runs do not pile them up. The colour tag is kept in the caller's BracketColorState and
 * rebuilt only when the colour text changes.
 */
#include "bibletools/BracketDesign.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "platform/CodePage.h"

using bibletools::StartsWith;

namespace {

constexpr int kMaxNestLevel = 5;
// Only the beginning of the tag, so that a span of whatever colour value matches.
constexpr std::string_view kColorSpan = "<span style=\"color";

const std::string& UnbalancedMark() {
  static const std::string mark = cp1255::W("בסבסבס");
  return mark;
}

bool HasUnbalancedMark(const std::string& text);

// Removes every "בסבסבס". Its first letter is among the commonest, so the search skips ahead
// by the mark's length rather than stopping at each of them.
void RemoveUnbalancedMarks(std::string& text) {
  // The searcher keeps iterators into the mark, which works because the mark is a static string
  // that is never changed.
  static const std::boyer_moore_horspool_searcher searcher(UnbalancedMark().begin(), UnbalancedMark().end());
  auto it = std::search(text.begin(), text.end(), searcher);
  if (it == text.end()) return;
  std::string out(text.begin(), it);
  while (it != text.end()) {
    auto next = std::search(it + static_cast<std::ptrdiff_t>(UnbalancedMark().size()), text.end(), searcher);
    // Copies the stretch between this mark and the next, or up to the end of the text.
    out.append(it + static_cast<std::ptrdiff_t>(UnbalancedMark().size()), next);
    it = next;
  }
  text = std::move(out);
}

bool HasUnbalancedMark(const std::string& text) {
  static const std::boyer_moore_horspool_searcher searcher(UnbalancedMark().begin(), UnbalancedMark().end());
  return std::search(text.begin(), text.end(), searcher) != text.end();
}

// "r,g,b": each a decimal number (what does not begin with a digit counts as 0).
unsigned ColorValue(const std::string& text) {
  unsigned parts[3] = {0, 0, 0};
  std::size_t at = 0;
  for (unsigned& part : parts) {
    if (at > text.size()) break;
    std::size_t comma = text.find(',', at);
    const std::string piece = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    // Wraps into 0 to 255, so 300 becomes 44; the tag then has two hex digits for each part.
    part = static_cast<unsigned>(std::strtol(piece.c_str(), nullptr, 10)) % 256;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  // Red is the highest byte: "255,128,0" gives 0xff8000, printed as #ff8000.
  return parts[0] * 65536 + parts[1] * 256 + parts[2];
}

}  // namespace

void RemoveColorSpans(std::string& text) {
  bool removed = false;
  // The search resumes where the tag was cut out, so a span directly behind it is found as well.
  for (std::size_t at = text.find(kColorSpan); at != std::string::npos; at = text.find(kColorSpan, at)) {
    const std::size_t end = text.find('>', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    removed = true;
  }
  // Closing tags go only if an opening one went; a line without colour spans keeps its own.
  if (removed) ReplaceAll(text, "</span>", "");
}

void DesignBracketsInLine(std::string& line, const DesignBracketsOptions& options, BracketColorState& color) {
  // Comes before the early returns, so even a line that is left alone brings the colour state up
  // to date.
  if (options.color && options.colorText != color.lastColorText) {
    char tag[64];
    std::snprintf(tag, sizeof tag, "<span style=\"color:#%06x\">", ColorValue(options.colorText));
    color.openingTag = tag;
    color.lastColorText = options.colorText;
  }
  if (line.find("&UniqueId") != std::string::npos || StartsWith(line, "//")) return;
  // Most lines hold no tag, no bracket and no mark: they stay as they are.
  bool plain = true;
  for (char c : line)
    if (c == '<' || c == '(' || c == ')' || c == '[' || c == ']') {
      plain = false;
      break;
    }
  if (plain && !HasUnbalancedMark(line)) return;

  std::string work = line;
  if (work.find('<') != std::string::npos)
    for (std::string_view tag : {"<SMALL>", "</SMALL>", "<small>", "</small>"}) ReplaceAll(work, tag, "");
  RemoveUnbalancedMarks(work);
  // Lines that begin with one of these signs are only cleaned; their brackets get no design.
  if (!line.empty() && std::string_view("!~@#$").find(line[0]) != std::string_view::npos) {
    line = work;
    return;
  }
  // Text that is not a number gives 0, which wraps nothing; "9" is cut to 5.
  const int level = std::clamp(static_cast<int>(std::strtol(options.nestLevel.c_str(), nullptr, 10)), 0, kMaxNestLevel);
  if (!options.color && line.find(kColorSpan) != std::string::npos) RemoveColorSpans(work);

  // The colour span closes inside the small tags it opened in.
  const std::string open = "<small><small>" + (options.color ? color.openingTag : std::string());
  const std::string close = (options.color ? std::string("</span>") : std::string()) + "</small></small>";
  std::string out;
  out.reserve(work.size() + 64);
  // Round and square brackets share one depth, and one kind can close the other.
  int depth = 0;
  std::size_t from = 0;  // the start of the text not yet copied
  for (std::size_t i = 0; i < work.size(); ++i) {
    const char c = work[i];
    const bool opening = (c == '(' && options.round) || (c == '[' && options.square);
    const bool closing = (c == ')' && options.round) || (c == ']' && options.square);
    if (!opening && !closing) continue;
    out.append(work, from, i - from);
    // The tags stand outside the brackets. With level 1, "(a(b)c)" is wrapped once as a whole: the
    // inner pair is at depth 2 and is copied bare.
    if (opening && ++depth <= level) out += open;
    out += c;
    from = i + 1;
    // A closing bracket with nothing open is copied without tags, and the depth never drops below
    // 0.
    if (closing && depth > 0) {
      if (depth <= level) out += close;
      --depth;
    }
  }
  out.append(work, from, std::string::npos);
  if (depth > 0) {
    if (options.markUnbalanced) out += UnbalancedMark();
    // Closes just the levels that were given opening tags: "(a(b" at level 1 ends at depth 2 but
    // needs one closing. The tags therefore balance within each line.
    for (int d = depth; d >= 1; --d)
      if (d <= level) out += close;
  }
  line = std::move(out);
}

bool AutoDesignBrackets(ToolHost& host, const std::string& bookPath, const DesignBracketsOptions& options,
                        bool ctrlAtOk, BracketColorState& color) {
  return BookRewrite::SchemeB(host, bookPath, BookRewrite::Outcome::kReplaces, ctrlAtOk,
                              [&](std::FILE* book, std::string& work) {
                                std::string text;
                                if (!bibletools::ReadRest(book, text)) {
                                  host.Tell("ERROR: fail to open input file!");
                                  return false;
                                }
                                // Room for an eighth more than the book, to spare regrowth as tags
                                // are added.
                                work.reserve(text.size() + text.size() / 8);
                                std::string line;
                                bibletools::ForEachLine(text, [&](std::string_view l) {
                                  line.assign(l);
                                  DesignBracketsInLine(line, options, color);
                                  work += line;
                                  // The line end is written anew for each line as CR LF.
                                  work += "\r\n";
                                });
                                return true;
                              });
}
