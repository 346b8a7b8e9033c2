// Operations that repair the markup of converted texts: Improve DOC tags, char prefixes to
// tags, splitting multiline tags, removing extra end scopes, balancing tags and toggling
// reversed brackets.
#include <cstdio>
#include <new>

#include "platform/Clock.h"
#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/ExecutionLevel.h"
#include "replacer/engine/OperationParams.h"
#include "replacer/engine/TextHelpers.h"

namespace replacer {

// Drops each close text that has no open text before it. With "(" and ")", "a)b(c)d)" becomes
// "ab(c)d". Open texts without a close are kept as they are.
void ExecutionLevel::RemoveExtraEndScope(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const std::string& open = line.action.oldText;
  const std::string& close = line.action.newText;
  if (open.empty() || close.empty() || open == close) {
    out.Append(segment);
    return;
  }
  // Each marker becomes a single byte, so that the loop can count depth byte by byte whatever the
  // markers' length.
  std::string marked = ReplaceAllText(ReplaceAllText(segment, open, "\x01"), close, "\x02");
  int depth = 0;
  for (char c : marked) {
    if (c == '\x01') {
      out.Append(open);
      ++depth;
    } else if (c == '\x02') {
      if (depth > 0) {
        out.Append(close);
        --depth;
      }
    } else {
      out.AppendChar(c);
    }
  }
}

// Ignores which way a bracket faces and writes open and close in turn: ")a( (b)" becomes "(a)
// (b)". The turn carries on across line ends within the segment.
void ExecutionLevel::CorrectBrackets(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  std::string o = TrimSpaces(line.action.oldText), c = TrimSpaces(line.action.newText);
  if (o.empty() || c.empty()) {
    out.Append(segment);
    return;
  }
  // Only the first byte of each trimmed parameter is used.
  const char open = o[0], close = c[0];
  bool nextOpen = true;
  for (char ch : segment) {
    if (ch == open || ch == close) {
      out.AppendChar(nextOpen ? open : close);
      nextOpen = !nextOpen;
    } else {
      out.AppendChar(ch);
    }
  }
}

// Treats the pair as a switch without nesting: a begin while open and an end while closed are
// dropped, and a tag still open at the end is closed.
void ExecutionLevel::BalanceTags(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const std::string begin = TagParameter(line.action.oldText);
  const std::string end = TagParameter(line.action.newText);
  // An empty end is found at position 0 of begin, so this test covers it along with an end
  // contained in begin.
  if (begin.empty() || begin.find(end) != std::string::npos) {
    out.Append(segment);
    return;
  }
  const bool lineScope = line.action.scopeKind == kScopeLineByLine;
  bool open = false;
  std::size_t firstEnd = segment.find(end);
  std::size_t firstBegin = segment.find(begin);
  // An end that comes before any begin means the tag was opened ahead of the segment, so a begin
  // is put in front: "x</b>y<b>z" becomes "<b>x</b>y<b>z</b>".
  if (firstEnd != std::string_view::npos && (firstBegin == std::string_view::npos || firstEnd < firstBegin)) {
    out.Append(begin);
    open = true;
  }
  std::size_t i = 0;
  while (i < segment.size()) {
    if (TextAt(segment, i, begin)) {
      i += begin.size();
      if (!open) {
        out.Append(begin);
        open = true;
      }
    } else if (TextAt(segment, i, end)) {
      i += end.size();
      if (open) {
        out.Append(end);
        open = false;
      }
    } else {
      // With line-by-line scope the tag is closed before the LF and not opened again on the next
      // line. In other scopes it may span lines.
      if (lineScope && segment[i] == '\n' && open) {
        out.Append(end);
        open = false;
      }
      out.AppendChar(segment[i]);
      ++i;
    }
  }
  if (open) out.Append(end);
}

// Closes the open tags before a line break and opens them again after it: "<b>x\ny</b>" becomes
// "<b>x</b>\n<b>y</b>". Begin and end tags are lists separated by "|" and paired by position.
void ExecutionLevel::SplitMultilineTags(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  std::vector<std::string> begins, ends;
  std::string tok;
  std::size_t cur = 0;
  while (begins.size() < 256 && NextToken(line.action.oldText, &cur, tok, "|")) begins.push_back(tok);
  cur = 0;
  while (ends.size() < 256 && NextToken(line.action.newText, &cur, tok, "|")) ends.push_back(tok);
  if (begins.size() != ends.size())
    ShowEngineMessage(
        LineMessage("WARNING: Number of begin tags not equal to number of end tags on line %d!", line.lineNumber));
  // Entries of the longer list that have no partner are ignored.
  std::size_t kinds = begins.size() < ends.size() ? begins.size() : ends.size();
  if (kinds == 0) {
    ShowEngineMessage(LineMessage("WARNING: Begin and End tags not defined on line %d!", line.lineNumber));
    out.Append(segment);
    return;
  }
  // Open kinds are tracked by the letters a to z: kinds beyond the 26th are plain text.
  if (kinds > 26) kinds = 26;
  // openList keeps the order of opening and isOpen answers whether a kind is open. They describe
  // the same state and must change together.
  std::vector<int> openList;
  bool isOpen[26] = {};
  // Closes in reverse order of opening. The list is left as it is, because the same tags are
  // opened again after the line break.
  auto closeAll = [&]() {
    for (std::size_t k = openList.size(); k-- > 0;) out.Append(ends[openList[k]]);
  };
  std::size_t i = 0;
  const std::size_t n = segment.size();
  while (i < n) {
    bool matched = false;
    for (std::size_t k = 0; k < kinds && !matched; ++k) {
      if (!TextAt(segment, i, begins[k])) continue;
      matched = true;
      i += begins[k].size();
      if (!isOpen[k]) {
        out.Append(begins[k]);
        isOpen[k] = true;
        openList.push_back(static_cast<int>(k));
      }
    }
    for (std::size_t k = 0; k < kinds && !matched; ++k) {
      if (!TextAt(segment, i, ends[k])) continue;
      matched = true;
      i += ends[k].size();
      if (isOpen[k]) {
        out.Append(ends[k]);
        isOpen[k] = false;
        // The kind is removed wherever it stands in the list, so an end tag may close a tag that
        // was not the last one opened.
        for (std::size_t j = 0; j < openList.size(); ++j)
          if (openList[j] == static_cast<int>(k)) {
            openList.erase(openList.begin() + static_cast<std::ptrdiff_t>(j));
            break;
          }
      }
    }
    if (matched) continue;
    if (segment[i] == '\n') {
      closeAll();
      // The whole run of LFs is copied before anything reopens, so empty lines get no empty tag
      // pairs.
      while (i < n && segment[i] == '\n') {
        out.AppendChar('\n');
        ++i;
      }
      // At the end of the segment nothing follows to be tagged. The state is cleared instead, or
      // the final closeAll would write the end tags a second time.
      if (i < n) {
        for (int k : openList) out.Append(begins[k]);
      } else {
        for (int k : openList) isOpen[k] = false;
        openList.clear();
      }
      continue;
    }
    out.AppendChar(segment[i]);
    ++i;
  }
  closeAll();
}

// Bytes of oldText are non-nesting prefixes, which close the styles above them first; bytes of
// newText nest. With nesting "n" and "m", "nxmynz" becomes "<n>x<m>y</m>z": the second "n" returns
// to the open style and writes no tag of its own.
void ExecutionLevel::ConvertPrefixesToTags(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  bool nonNesting[256] = {}, nesting[256] = {};
  for (char c : line.action.oldText) nonNesting[static_cast<unsigned char>(c)] = true;
  for (char c : line.action.newText) nesting[static_cast<unsigned char>(c)] = true;
  auto isPrefix = [&](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return nonNesting[u] || nesting[u];
  };
  std::string text(segment);
  // The style moves in front of a bracket it follows.
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    // "x(Ay" becomes "xA(y", so the bracket falls inside the new style. A bracket already preceded
    // by a prefix stays where it is.
    if ((text[i] == '(' || text[i] == '[') && isPrefix(text[i + 1]) && !isPrefix(text[i - 1]))
      std::swap(text[i], text[i + 1]);
  }
  constexpr std::size_t kMaxOpen = 32;
  std::vector<char> stack;
  int last = -1;
  for (char c : text) {
    if (!isPrefix(c)) {
      out.AppendChar(c);
      continue;
    }
    unsigned char u = static_cast<unsigned char>(c);
    // last changes only at prefixes, so a repeated prefix is dropped even when text stands between
    // the two.
    if (static_cast<int>(u) == last) continue;
    // A byte listed in both texts counts as non-nesting.
    const bool isNesting = !nonNesting[u];
    bool onStack = false;
    for (char s : stack)
      if (s == c) onStack = true;
    if (!isNesting || onStack) {
      while (!stack.empty() && stack.back() != c) {
        char top = stack.back();
        stack.pop_back();
        out.Append("</");
        out.AppendChar(top);
        out.AppendChar('>');
      }
    }
    if (!isNesting || !onStack) {
      if (stack.size() < kMaxOpen) stack.push_back(c);
      out.AppendChar('<');
      out.AppendChar(c);
      out.AppendChar('>');
    }
    last = u;
  }
}

namespace {

struct DocToken {
  std::string text;
  bool inside = false;
};

constexpr std::size_t kDocTokenPiece = 256;

bool IsLineEndToken(const std::string& t) { return !t.empty() && (t[0] == '\n' || t[0] == '\r'); }
bool IsBlankToken(const std::string& t) { return t == " " || t == "\t"; }

}  // namespace

// Splits the segment into tokens that know whether they were tagged, then writes the tags anew
// around whole runs of tagged words. "<b>a</b> <b>b</b>" comes out as "<b>a b</b>", since the
// blank between two tagged words does not end the run.
void ExecutionLevel::ImproveDocTags(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const std::string& begin = line.action.oldText;
  const std::string& end = line.action.newText;
  std::vector<DocToken> tokens;
  static std::int64_t lastLengthMessage = -1000000;
  try {
    // The depth outlives the line loop, so a tag opened on one line still covers the lines after
    // it.
    int depth = 0;
    std::size_t pos = 0;
    while (pos <= segment.size()) {
      std::size_t lf = segment.find('\n', pos);
      if (lf == std::string_view::npos) lf = segment.size();
      std::string_view raw = segment.substr(pos, lf - pos);
      pos = lf + 1;
      if (raw.find_first_not_of('\r') == std::string_view::npos) continue;  // empty lines go
      std::string text;
      // Only a line with a marker or a double blank is rewritten. In other lines the bytes 0x01
      // and 0x02 are ordinary text, which is why the tests below also ask for converted.
      const bool converted = (!begin.empty() && raw.find(begin) != std::string_view::npos) ||
                             (!end.empty() && raw.find(end) != std::string_view::npos) ||
                             raw.find("  ") != std::string_view::npos;
      if (converted) {
        for (std::size_t i = 0; i < raw.size();) {
          if (TextAt(raw, i, begin)) {
            text += '\x01';
            i += begin.size();
          } else if (TextAt(raw, i, end)) {
            text += '\x02';
            i += end.size();
          } else if (raw[i] == ' ' && i + 1 < raw.size() && raw[i + 1] == ' ') {
            // Each pair of blanks gives one blank in a single pass, so four blanks leave two.
            text += ' ';
            i += 2;
          } else {
            text += raw[i++];
          }
        }
      } else {
        text.assign(raw);
      }
      // Each kept line ends in two LFs, which puts one empty line between paragraphs whatever the
      // input had.
      text += "\n\n";
      std::size_t cur = 0;
      std::string tok;
      // CR is a separator and disappears here. The blanks, LFs and marker bytes are operators and
      // come out as tokens of one byte.
      while (NextToken(text, &cur, tok, "\r", std::string_view("\t\n \x01\x02", 5))) {
        if (converted && tok == "\x01") {
          ++depth;
          continue;
        }
        if (converted && tok == "\x02") {
          if (depth > 0) --depth;
          continue;
        }
        if (tok.size() <= kDocTokenPiece) {
          tokens.push_back({tok, depth > 0});
          continue;
        }
        // A long token is kept in pieces; only the last one carries the tag flag.
        std::int64_t now = plat::NowMs();
        // The time of the last message is static, so the limit of one in 5000 ms also holds across
        // calls.
        if (now - lastLengthMessage >= 5000) {
          lastLengthMessage = now;
          char tail[32];
          std::snprintf(tail, sizeof tail, " > %d!", static_cast<int>(kDocTokenPiece));
          ShowEngineMessage("ERROR on 'Improve DOC tags action ...'\r\n\r\nLength of " + tok.substr(0, kDocTokenPiece) +
                            tail);
        }
        for (std::size_t p = 0; p < tok.size(); p += kDocTokenPiece) {
          bool lastPiece = p + kDocTokenPiece >= tok.size();
          tokens.push_back({tok.substr(p, kDocTokenPiece), lastPiece && depth > 0});
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // Nothing has been written to out while tokens were gathered, so the segment can be passed on
    // whole.
    ShowEngineMessage("ERROR: Fail to add token on function CorrectScopeBeginAndLines!");
    out.Append(segment);
    return;
  }
  // Title lines carry no tags.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i].text;
    if (t.empty() || (t[0] != '~' && t[0] != '@' && t[0] != '#')) continue;
    // Shares i with the outer loop, which goes on behind the title's line end.
    for (; i < tokens.size(); ++i) {
      tokens[i].inside = false;
      if (IsLineEndToken(tokens[i].text)) break;
    }
  }
  // The next token that is neither a line end nor a single blank, for every position.
  std::vector<std::size_t> nextOther(tokens.size() + 1, tokens.size());
  // Running backwards lets each blank or line end take the answer of the entry behind it. The
  // extra last entry means "none" and keeps the read at i + 1 valid for the last token.
  for (std::size_t i = tokens.size(); i-- > 0;) {
    const std::string& t = tokens[i].text;
    nextOther[i] = (IsLineEndToken(t) || IsBlankToken(t)) ? nextOther[i + 1] : i;
  }
  bool open = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const DocToken& t = tokens[i];
    // A tag opens only at a word, never at a blank or line end.
    if (t.inside && !IsLineEndToken(t.text) && !IsBlankToken(t.text) && !open) {
      out.Append(begin);
      open = true;
    }
    out.Append(t.text);
    if (open) {
      std::size_t j = nextOther[i + 1];
      // Looks past blanks and line ends to the next word. The end tag thus stands directly behind
      // the last tagged word, and one pair may span several lines.
      if (j >= tokens.size() || !tokens[j].inside) {
        out.Append(end);
        open = false;
      }
    }
  }
}

}  // namespace replacer
