// Operations that combine the text with the second input text: adding the book's titles to
// a notes text, merging comments and pointed corrections back, and comparing two versions.
// Each call reads the second text from its beginning.
#include <cstdio>

#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/ExecutionLevel.h"
#include "replacer/engine/OperationParams.h"
#include "replacer/engine/TextHelpers.h"

namespace replacer {

namespace {

// Drops every CR, also one in the middle of a line, so lines from CRLF and LF texts compare equal.
std::string WithoutCr(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}

}  // namespace

// The call that finds no further LF hands out the rest and clears *active, so the call after it
// returns false. A text ending in LF therefore gives one last empty line: "a\n" yields "a", then
// "", then false. An empty text gives one empty line.
bool ReadTextLine(std::string_view text, std::size_t* cursor, bool* active, std::string& line) {
  if (!*active) return false;
  std::size_t c = *cursor;
  if (c < text.size() && text[c] == '\r') ++c;
  std::size_t lf = c < text.size() ? text.find('\n', c) : std::string_view::npos;
  if (lf == std::string_view::npos) {
    line = WithoutCr(c < text.size() ? text.substr(c) : std::string_view());
    *active = false;
    *cursor = text.size();
  } else {
    line = WithoutCr(text.substr(c, lf - c));
    *cursor = lf + 1;
  }
  return true;
}

// The reference keeps both markers, and the content runs up to the next begin marker or the end of
// the text. With "[" and "]", the text "[a] x [b] y" gives "[a]" and "x ", and leaves the cursor
// on the second "[". A false return changes neither the cursor nor the outputs.
bool NextReference(std::string_view text, std::size_t* cursor, bool* active, std::string_view begin,
                   std::string_view end, std::string& reference, std::string& content) {
  if (!*active || begin.empty() || end.empty()) return false;
  std::size_t b = text.find(begin, *cursor);
  if (b == std::string_view::npos) return false;
  std::size_t e = text.find(end, b);
  // The end marker has to start within 200 bytes of the begin marker. Otherwise the cursor stays
  // put, and a repeated call fails at the same place.
  if (e == std::string_view::npos || e - b > 200) return false;
  reference.assign(text.substr(b, e + end.size() - b));
  std::size_t c = e + end.size();
  while (c < text.size() && (text[c] == ' ' || text[c] == '\t')) ++c;
  std::size_t next = text.find(begin, c);
  if (next == std::string_view::npos) {
    content.assign(text.substr(c));
    *active = false;
    *cursor = text.size();
  } else {
    content.assign(text.substr(c, next - c));
    *cursor = next;
  }
  return true;
}

// Compares only the bytes listed in oldText and passes over the others on both sides. With oldText
// "ab", segment "xaby" and second text "a-a", the "a" matches, then "b" meets "a", giving
// "xab<ERROR>y".
void ExecutionLevel::CompareWithSecondText(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  bool relevant[256] = {};
  for (char c : line.action.oldText) relevant[static_cast<unsigned char>(c)] = true;
  std::string_view second = GetSecondText();
  std::size_t j = 0;
  for (char c : segment) {
    out.AppendChar(c);
    if (!relevant[static_cast<unsigned char>(c)]) continue;
    while (j < second.size() && !relevant[static_cast<unsigned char>(second[j])]) ++j;
    if (j >= second.size() || second[j] != c) out.Append("<ERROR>");
    // A mismatch uses up its byte of the second text too, so one replaced byte gives one mark and
    // the pairs after it stay aligned.
    ++j;
  }
}

// Replaces the pointed words of the segment, in order, by the words of the second text. Pairing is
// by position alone: the third pointed word in range takes the third correction, whatever its
// letters are.
void ExecutionLevel::MergeCorrections(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const std::string begin = TagParameter(line.action.oldText);
  const std::string end = TagParameter(line.action.newText);
  std::string_view second = GetSecondText();
  std::vector<std::string> words;
  {
    std::size_t cur = 0;
    std::string w;
    while (words.size() < 128000 && NextToken(second, &cur, w, "\r\n\t ")) words.push_back(w);
  }
  std::size_t nextWord = 0;
  // Without a begin marker the range is open from the first byte.
  bool inRange = begin.empty();
  std::size_t heldStart = 0, heldLen = 0;
  // Ends the word being held. It has to run before the byte behind the word is written, and once
  // more after the loop for a word that reaches the segment's end.
  auto flush = [&]() {
    if (heldLen == 0) return;
    std::string_view held = segment.substr(heldStart, heldLen);
    bool pointed = false;
    for (char c : held) {
      unsigned char u = static_cast<unsigned char>(c);
      if ((u >= 0xC0 && u <= 0xD2) || c == '+') pointed = true;
    }
    // A pointed word takes the next correction; without one left it stays as it was.
    if (pointed && nextWord < words.size()) out.Append(words[nextWord++]);
    else out.Append(held);
    heldLen = 0;
  };
  for (std::size_t i = 0; i < segment.size(); ++i) {
    // The range switches before the byte is classified. The first byte of an end marker is thus
    // already outside and flushes the word held before it.
    if (!inRange && TextAt(segment, i, begin)) inRange = true;
    else if (inRange && TextAt(segment, i, end)) inRange = false;
    unsigned char c = static_cast<unsigned char>(segment[i]);
    // In Windows-1255, 0xE0-0xFA are the letters alef to tav and the points lie in 0xC0-0xD2.
    // 0xD3, sof pasuq, and the backslash belong to a word but do not make it count as pointed.
    bool wordByte = inRange && ((c >= 0xE0 && c <= 0xFA) || (c >= 0xC0 && c <= 0xD3) || c == '\\' || c == '+');
    if (wordByte) {
      if (heldLen == 0) heldStart = i;
      ++heldLen;
    } else {
      flush();
      out.AppendChar(segment[i]);
    }
  }
  flush();
}

// Works in three steps: collect the comments of the second text, put them at the main prefixes by
// position, then compare the two counts. With "{" and "}" in the main text and a comment "x",
// "a{old}b" becomes "a{x}b".
void ExecutionLevel::MergeComments(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const auto mainParams = ParameterList(line.action.oldText);
  const auto secondParams = ParameterList(line.action.newText);
  const std::string mainPrefix = ParameterAt(mainParams, 0), mainSuffix = ParameterAt(mainParams, 1);
  const std::string secPrefix = ParameterAt(secondParams, 0), secSuffix = ParameterAt(secondParams, 1);
  char buf[512];
  if (mainPrefix.empty()) {
    std::snprintf(buf, sizeof buf, "ERROR: Missing main Comment prefix definition on line %d!", line.lineNumber);
    ShowEngineMessage(buf);
    out.Append(segment);
    return;
  }
  std::string_view second = GetSecondText();
  constexpr std::size_t kMaxComments = 64000;
  std::vector<std::string> comments;
  auto take = [&](std::string_view raw) {
    if (comments.size() >= kMaxComments) return;
    // CRLF is replaced before a lone LF, so that a line break gives one blank and leaves no CR.
    // Comments that are blank after trimming are dropped and do not count.
    std::string c = TrimSpaces(ReplaceAllText(ReplaceAllText(raw, "\r\n", " "), "\n", " "));
    if (!c.empty()) comments.push_back(std::move(c));
  };
  if (!secPrefix.empty()) {
    // When the second text has a "$", the search for prefixes starts there; otherwise it starts at
    // the beginning.
    std::size_t scan = second.find('$');
    if (scan == std::string_view::npos) scan = 0;
    if (!secSuffix.empty()) {
      std::size_t pos = scan;
      while (true) {
        std::size_t p = second.find(secPrefix, pos);
        if (p == std::string_view::npos) break;
        // Searching behind the prefix lets the prefix and suffix be the same text.
        std::size_t s = second.find(secSuffix, p + secPrefix.size());
        if (s == std::string_view::npos) break;
        take(second.substr(p + secPrefix.size(), s - p - secPrefix.size()));
        pos = s + secSuffix.size();
      }
    } else {
      std::size_t prev = 0, pos = scan;
      while (true) {
        std::size_t p = second.find(secPrefix, pos);
        if (p == std::string_view::npos) break;
        take(second.substr(prev, p >= prev ? p - prev : 0));
        prev = pos = p + secPrefix.size();
      }
      take(second.substr(prev));
    }
  } else {
    // Without a prefix for the second text, each line that is not blank is one comment.
    std::size_t cur = 0;
    bool active = true;
    std::string l;
    while (ReadTextLine(second, &cur, &active, l)) take(l);
  }
  std::size_t met = 0, next = 0;
  std::size_t i = 0;
  while (i < segment.size()) {
    if (!TextAt(segment, i, mainPrefix)) {
      out.AppendChar(segment[i++]);
      continue;
    }
    ++met;
    out.Append(mainPrefix);
    // Past the last comment the markers are still written, with nothing new between them.
    if (next < comments.size()) out.Append(comments[next]);
    ++next;
    i += mainPrefix.size();
    // Without a main suffix the comment is only inserted after the prefix, and the text that
    // follows stays.
    if (mainSuffix.empty()) continue;
    out.Append(mainSuffix);
    std::size_t s = segment.find(mainSuffix, i);
    // An old comment without its suffix stays in the text rather than taking the rest of the
    // segment with it.
    if (s != std::string_view::npos) i = s + mainSuffix.size();
  }
  // The counts are compared after the merge, so the message does not hold back the output.
  if (met != comments.size()) {
    std::snprintf(buf, sizeof buf,
                  "ERROR on line %d:\r\n\r\nThe number of comments on main text (%d)\r\n\r\nNot match with the "
                  "number of comments on the 2'nd text input (%d)",
                  line.lineNumber, static_cast<int>(met), static_cast<int>(comments.size()));
    ShowEngineMessage(buf);
  }
}

// The second text leads: its titles are copied, and each reference in its lines must equal the
// next reference of the segment, whose note is then written. The segment's cursor runs on across
// lines, while the cursor within a line starts anew. If either marker is empty, no reference is
// found and only titles come out.
void ExecutionLevel::AddTitlesToNotes(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const std::string& begin = line.action.oldText;
  const std::string& end = line.action.newText;
  std::string_view second = GetSecondText();
  std::string titles[4];
  std::string lowTitle;
  bool lowTitleWritten = false;
  bool titleJustWritten = false;
  std::size_t noteCursor = 0;
  bool noteActive = true;
  std::string noteRef, noteContent;
  std::size_t cur = 0;
  bool active = true;
  std::string l;
  static const std::string kLevels = "~@#^";
  while (!g_BreakRequested && ReadTextLine(second, &cur, &active, l)) {
    std::size_t level = l.empty() ? std::string::npos : kLevels.find(l[0]);
    if (level != std::string::npos) {
      // The position in kLevels is the rank, "~" lowest and "^" highest. A new title clears the
      // ones below it: "#" has index 2 and clears "~" and "@".
      for (std::size_t k = 0; k < level; ++k) titles[k].clear();
      // The shortened copy serves only the location in an error report; the output gets the full
      // line.
      titles[level] = l.size() > 38 ? l.substr(0, 38) + " ..." : l;
      out.Append("\n\n");
      out.Append(l);
      out.Append("\n\n");
      lowTitle.clear();
      titleJustWritten = true;
      continue;
    }
    if (l.size() > 1 && l[0] == '!') {
      lowTitle = l;
      lowTitleWritten = false;
      continue;
    }
    // A title clears lowTitle, so lines between a title and the next "!" line are skipped.
    if (lowTitle.empty()) continue;
    std::size_t lc = 0;
    bool la = true;
    std::string ref, content;
    while (NextReference(l, &lc, &la, begin, end, ref, content)) {
      std::string r, c;
      // When the notes are used up, the last note is compared again.
      if (NextReference(segment, &noteCursor, &noteActive, begin, end, r, c)) {
        noteRef = std::move(r);
        noteContent = std::move(c);
      }
      // The first difference ends the operation, because every later pair would depend on this
      // one. What was written so far stays, followed by the report.
      if (ref != noteRef) {
        std::string location;
        for (int k = 3; k >= 0; --k) {
          if (titles[k].empty()) continue;
          if (!location.empty()) location += "\r\n\t\t";
          location += titles[k];
        }
        if (!location.empty()) location += "\r\n\t\t";
        location += lowTitle;
        std::string text = "SYNC ERROR - OPERATION ABORTED\r\n\r\nLocation:\t\t" + location + "\r\n\r\nAccept key:\t" +
                           ref + "\r\n\r\nGot key:\t\t" + noteRef + "\r\n";
        out.Append("\n\n\n\n");
        out.Append("===========================================\n");
        out.Append(text);
        out.Append("\n===========================================\n");
        ShowEngineMessage(text + "\r\n\r\n\r\nCheck the end of output to find the problem");
        return;
      }
      // The low title waits for its first note, so one without notes leaves no trace in the
      // output. A title just written already ends in an empty line, hence the test for the extra
      // line feeds.
      if (!lowTitleWritten) {
        if (!titleJustWritten) out.Append("\n\n");
        out.Append(lowTitle);
        out.AppendChar('\n');
        lowTitleWritten = true;
        titleJustWritten = false;
      }
      out.Append(noteRef);
      out.AppendChar(' ');
      out.Append(noteContent);
    }
  }
}

}  // namespace replacer
