#include "bibletools/BracketDesign.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "platform/CodePage.h"

using bibletools::StartsWith;

namespace {

constexpr int kMaxNestLevel = 5;
constexpr std::string_view kColorSpan = "<span style=\"color";

const std::string& UnbalancedMark() {
  static const std::string mark = cp1255::W("בסבסבס");
  return mark;
}

// "r,g,b": each a decimal number (what does not begin with a digit counts as 0).
unsigned ColorValue(const std::string& text) {
  unsigned parts[3] = {0, 0, 0};
  std::size_t at = 0;
  for (unsigned& part : parts) {
    if (at > text.size()) break;
    std::size_t comma = text.find(',', at);
    const std::string piece = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    part = static_cast<unsigned>(std::strtol(piece.c_str(), nullptr, 10)) % 256;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return parts[0] * 65536 + parts[1] * 256 + parts[2];
}

}  // namespace

void RemoveColorSpans(std::string& text) {
  bool removed = false;
  for (std::size_t at = text.find(kColorSpan); at != std::string::npos; at = text.find(kColorSpan, at)) {
    const std::size_t end = text.find('>', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    removed = true;
  }
  if (removed) ReplaceEvery(text, "</span>", "");
}

void DesignBracketsInLine(std::string& line, const DesignBracketsOptions& options, BracketColorState& color) {
  if (options.color && options.colorText != color.lastColorText) {
    char tag[64];
    std::snprintf(tag, sizeof tag, "<span style=\"color:#%06x\">", ColorValue(options.colorText));
    color.openingTag = tag;
    color.lastColorText = options.colorText;
  }
  if (line.find("&UniqueId") != std::string::npos || StartsWith(line, "//")) return;

  std::string work = line;
  for (std::string_view tag : {"<SMALL>", "</SMALL>", "<small>", "</small>"}) ReplaceEvery(work, tag, "");
  ReplaceEvery(work, UnbalancedMark(), "");
  if (!line.empty() && std::string_view("!~@#$").find(line[0]) != std::string_view::npos) {
    line = work;
    return;
  }
  const int level = std::clamp(static_cast<int>(std::strtol(options.nestLevel.c_str(), nullptr, 10)), 0, kMaxNestLevel);
  if (!options.color && line.find(kColorSpan) != std::string::npos) RemoveColorSpans(work);

  // The colour span closes inside the small tags it opened in.
  const std::string open = "<small><small>" + (options.color ? color.openingTag : std::string());
  const std::string close = (options.color ? std::string("</span>") : std::string()) + "</small></small>";
  auto counts = [&options](char c, const char* kinds) {
    return std::string_view(kinds).find(c) != std::string_view::npos &&
           (((c == '(' || c == ')') && options.round) || ((c == '[' || c == ']') && options.square));
  };
  std::string out;
  out.reserve(work.size() + 64);
  int depth = 0;
  for (char c : work) {
    const bool opening = counts(c, "([");
    const bool closing = counts(c, ")]");
    if (opening && ++depth <= level) out += open;
    out += c;
    if (closing && depth > 0) {
      if (depth <= level) out += close;
      --depth;
    }
  }
  if (depth > 0) {
    if (options.markUnbalanced) out += UnbalancedMark();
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
                                work.reserve(text.size() + text.size() / 8);
                                for (std::string& line : bibletools::SplitLines(text)) {
                                  DesignBracketsInLine(line, options, color);
                                  work += line;
                                  work += "\r\n";
                                }
                                return true;
                              });
}
