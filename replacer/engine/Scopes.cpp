// Scopes, conditions and wildcard matching: how a line cuts the text into segments, which
// segments qualify, and how BEGIN, END, condition and OLD patterns match.
#include <algorithm>

#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/ExecutionLevel.h"
#include "replacer/engine/TextHelpers.h"

namespace replacer {

namespace {

// The length is given explicitly for both markers. RunWordByWord puts this pair before a word and
// kWordEnd after it, then finds the words again by searching for the two.
constexpr std::string_view kWordBegin("\x01\x09", 2);
constexpr std::string_view kWordEnd("\x02\x08", 2);

// The argument must be unsigned, since a signed char would be negative for the high ranges. ASCII
// letters and digits are not word bytes, so "abc 12" contains no word at all.
bool IsWordByte(unsigned char c) {
  return (c >= 0xE0 && c <= 0xFA) || (c >= 0xC0 && c <= 0xD3) || c == '"' || c == '\'' || c == '+' || c == '\\';
}

struct SizeRange {
  std::int32_t min;
  std::int32_t max;  // 0: none
  bool Holds(long long size) const { return size >= min && (max == 0 || size <= max); }
};

// A minimum below 1 is raised to 1, so an empty scope is rejected even when the script sets no
// size. RunBetweenWith relies on this: an accepted scope has at least one byte, so its cursor
// moves forward.
SizeRange BetweenRange(const ScriptLine& line) { return {line.sizeMin < 1 ? 1 : line.sizeMin, line.sizeMax}; }

}  // namespace

// ---- Matching -----------------------------------------------------------------------------

namespace {
// Positions refer to the text being matched. Nothing is copied until the replacement is built.
struct Capture {
  unsigned char code;
  std::size_t pos;
  std::size_t len;
};
}  // namespace

// Tests the pattern only at pos and does not search. The result is the matched length, with 0 for
// no match. The next start that MatchAt suggests is dropped.
std::size_t ExecutionLevel::MatchWildcard(std::string_view pattern, std::string_view text, std::size_t pos,
                                          const std::string_view* replacement, std::string* result) const {
  std::size_t next;
  return MatchAt(pattern, text, pos, replacement, result, &next);
}

// Matches the pattern from left to right without backtracking. A code that allows more than one
// byte takes its whole run, so a digit code followed by the literal "5" cannot match "125": the
// run has already taken the 5. On failure, nextTry tells a forward search where trying again makes
// sense.
std::size_t ExecutionLevel::MatchAt(std::string_view pattern, std::string_view text, std::size_t pos,
                                    const std::string_view* replacement, std::string* result, std::size_t* nextTry,
                                    RunCache* cache) const {
  const WildcardTables& t = *tables_;
  *nextTry = pos + 1;
  const std::size_t end = text.size();
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
  // Kept between calls on the same thread so that its storage is reused. It is cleared only when
  // recording, and only read then.
  thread_local std::vector<Capture> captures;
  const bool record = replacement && result;
  // Each code keeps at most 256 recorded texts.
  int recorded[256];
  if (record) {
    captures.clear();
    std::fill(std::begin(recorded), std::end(recorded), 0);
  }
  std::size_t p = pos;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    unsigned char code = static_cast<unsigned char>(pattern[k]);
    // Each pattern element needs at least one byte, so a pattern longer than the remaining text
    // fails here. This check also guards the reads of s[p] below.
    if (p >= end) return 0;
    int mx = t.maxLen[code];
    if (mx == 0) {
      if (s[p] != code) return 0;
      ++p;
    } else if (mx == 1) {
      if (!t.member[code][s[p]]) return 0;
      if (record && recorded[code]++ < 256) captures.push_back({code, p, 1});
      ++p;
    } else {
      // The first byte must belong to the set, so even a code with a minimum length of 0 does not
      // match an empty run.
      if (!t.member[code][s[p]]) return 0;
      std::size_t start = p;
      if (cache) {
        // Runs are kept per pattern position, so a cache fits just one pattern and one text. With
        // a known run from 10 to 20, a try at 14 takes 20 as its end without walking the bytes
        // again.
        RunCache::Run& known = cache->runs[k];
        if (p >= known.start && p < known.end) {
          p = known.end;
        } else {
          // Walk the run; where it reaches the start of the run known before, that run's end
          // is this one's.
          while (p < end && t.member[code][s[p]]) {
            if (p == known.start && known.start < known.end) {
              p = known.end;
              break;
            }
            ++p;
          }
          known = {start, p};
        }
      } else {
        while (p < end && t.member[code][s[p]]) ++p;
      }
      std::size_t run = p - start;
      // Only the first element can justify a longer jump. With a maximum of 3 and a run from 10 to
      // 20, the next try is at 17, where exactly 3 bytes remain. If the run length was fine but a
      // later element failed, the next try is at 20.
      if (k == 0) {
        // Later starts inside this run see the same run end: a run too short, or a failure
        // behind the run, repeats there; a run too long stays too long up to run end - max.
        if (mx != kNoLimit && run > static_cast<std::size_t>(mx)) *nextTry = p - static_cast<std::size_t>(mx);
        else *nextTry = p;
      }
      // A maximum does not shorten the run: 5 members in a row fail against a maximum of 3 instead
      // of matching their first 3.
      if ((mx != kNoLimit && run > static_cast<std::size_t>(mx)) || run < t.minLen[code]) return 0;
      if (record && recorded[code]++ < 256) captures.push_back({code, start, run});
    }
  }
  if (record) {
    // The n-th use of a code in the replacement takes the n-th text that code matched.
    int used[256] = {};
    result->clear();
    for (char rc : *replacement) {
      unsigned char code = static_cast<unsigned char>(rc);
      if (t.maxLen[code] == 0) {
        *result += rc;
        continue;
      }
      int want = used[code]++;
      bool found = false;
      for (const Capture& c : captures) {
        if (c.code != code) continue;
        if (want-- == 0) {
          result->append(text.substr(c.pos, c.len));
          found = true;
          break;
        }
      }
      if (!found) *result += "???";
    }
  }
  // Greater than 0 for any non-empty pattern, because each element consumed a byte. An empty
  // pattern gives 0 and so counts as no match.
  return p - pos;
}

namespace {

// Where a match of a pattern whose first byte is `first` can start: the byte itself, or a
// member of the code's set.
struct FirstByteFilter {
  bool literal;
  unsigned char first;
  // Points into the level's wildcard tables and owns nothing.
  const std::array<std::uint8_t, 256>* members;
  bool Accepts(unsigned char c) const { return literal ? c == first : (*members)[c] != 0; }
};

}  // namespace

// Forward, this finds the leftmost match; with fromEnd, the match that starts furthest right. pos
// and len are written only when it returns true.
bool ExecutionLevel::FindPattern(std::string_view pattern, std::string_view text, std::size_t from, bool useWildcards,
                                 bool fromEnd, std::size_t* pos, std::size_t* len) const {
  // An empty pattern is never found. The forward search also needs this check before it reads
  // pattern[0].
  if (pattern.empty() || from >= text.size()) return false;
  if (!fromEnd) {
    if (!useWildcards) {
      std::size_t hit = text.find(pattern, from);
      if (hit == std::string_view::npos) return false;
      *pos = hit;
      *len = pattern.size();
      return true;
    }
    unsigned char first = static_cast<unsigned char>(pattern[0]);
    FirstByteFilter filter{tables_->maxLen[first] == 0, first, &tables_->member[first]};
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    RunCache cache(pattern.size());
    for (std::size_t p = from; p < text.size();) {
      // Rejecting a start by its first byte avoids a full MatchAt call at places where the pattern
      // cannot begin.
      if (!filter.Accepts(s[p])) {
        ++p;
        continue;
      }
      std::size_t next;
      std::size_t m = MatchAt(pattern, text, p, nullptr, nullptr, &next, &cache);
      if (m > 0) {
        *pos = p;
        *len = m;
        return true;
      }
      // next lies beyond p whenever MatchAt fails, so the loop advances, often over a whole run at
      // once.
      p = next;
    }
    return false;
  }
  RunCache cache(useWildcards ? pattern.size() : 0);
  // Starts run from the last byte down to from. A digit code with minimum 1 searched this way in
  // "ab123" finds just "3", because the first start that matches wins. The suggested next start
  // points forward and is of no use here.
  for (std::size_t p = text.size(); p-- > from;) {
    std::size_t m = 0;
    if (useWildcards) {
      std::size_t next;
      m = MatchAt(pattern, text, p, nullptr, nullptr, &next, &cache);
    } else if (text.size() - p >= pattern.size() && text.compare(p, pattern.size(), pattern) == 0) {
      m = pattern.size();
    }
    if (m > 0) {
      *pos = p;
      *len = m;
      return true;
    }
  }
  return false;
}

// ---- Conditions ---------------------------------------------------------------------------

bool ExecutionLevel::TestConditionText(const ScriptLine& line, std::string_view segment, std::string_view alt) const {
  const ScriptAction& a = line.action;
  const bool wild = a.conditionHasWildcard != 0;
  std::size_t pos = 0, len = 0;
  switch (a.conditionKind) {
    case kConditionContains:
      // An empty alternative counts as contained in plain mode but not in wildcard mode, where
      // FindPattern refuses an empty pattern.
      return wild ? FindPattern(alt, segment, 0, true, false, &pos, &len) : segment.find(alt) != std::string_view::npos;
    case kConditionStartsWith:
      if (wild) return MatchWildcard(alt, segment, 0) > 0;
      return segment.size() >= alt.size() && segment.compare(0, alt.size(), alt) == 0;
    case kConditionEndsWith: {
      // On line scope the line's own LF is not part of what is tested.
      if (a.scopeKind == kScopeLineByLine && !segment.empty() && segment.back() == '\n') segment.remove_suffix(1);
      if (!wild)
        return segment.size() >= alt.size() && segment.compare(segment.size() - alt.size(), alt.size(), alt) == 0;
      // A backward FindPattern would not do, since it returns the first hit even if that stops
      // short of the end. For a digit code and "12a" it would report "2". Here a match counts only
      // if it ends exactly at the segment's end.
      RunCache cache(alt.size());
      for (std::size_t p = segment.size(); p-- > 0;) {
        std::size_t next;
        std::size_t m = MatchAt(alt, segment, p, nullptr, nullptr, &next, &cache);
        if (m > 0 && p + m == segment.size()) return true;
      }
      return false;
    }
    default: return true;
  }
}

// The alternatives are joined by "or", and inversion comes last, so an inverted condition holds
// only when none of them matches. With no alternatives the result is false before inversion.
bool ExecutionLevel::TestCondition(const ScriptLine& line, std::string_view segment) const {
  const ScriptAction& a = line.action;
  bool result;
  // A kind outside the three text tests holds for any segment. Inverted, it holds for none.
  if (a.conditionKind < kConditionContains || a.conditionKind > kConditionEndsWith) {
    result = true;
  } else {
    result = false;
    for (const std::string& alt : line.conditionAlternatives) {
      if (TestConditionText(line, segment, alt)) {
        result = true;
        break;
      }
    }
  }
  return a.conditionInvert ? !result : result;
}

// ---- Lines and scopes ---------------------------------------------------------------------

bool ExecutionLevel::ExecuteLine(const ScriptLine& line, std::string_view text, CharBuffer& out) {
  // The text must not be a view into out, because out is emptied before the text is read.
  out.Clear();
  bool produced = true;
  switch (line.action.scopeKind) {
    case kScopeEntireDocument:
      // When the condition fails, the text is copied through unchanged, so out still holds the
      // complete document.
      if (TestCondition(line, text)) RunOnPiece(line, text, out);
      else out.Append(text);
      break;
    case kScopeLineByLine: RunLineByLine(line, text, out); break;
    case kScopeBetween:
      if (line.action.operation == kOpReplaceBounds) ReplaceBounds(line, text, out);
      else RunBetween(line, text, out);
      break;
    case kScopeLinesBetween: RunLinesBetween(line, text, out); break;
    case kScopeWordByWord: RunWordByWord(line, text, out); break;
    // An unknown scope kind leaves out empty. The false result tells the caller not to take that
    // as the new text.
    default: produced = false; break;
  }
  // Checked once the line has finished, so the output already produced for this line stays
  // complete.
  if (IsCtrlShiftDown()) g_BreakRequested = true;
  return produced;
}

void ExecutionLevel::RunOnPiece(const ScriptLine& line, std::string_view piece, CharBuffer& out) {
  RunOperation(line, piece, out);
}

// Each segment includes its LF, so "ab\n" has size 3 for the limits. Text ending in LF yields one
// more, empty segment, and the raw minimum is used here, so a minimum of 0 lets that segment
// through.
void ExecutionLevel::RunLineByLine(const ScriptLine& line, std::string_view text, CharBuffer& out) {
  const SizeRange range{line.sizeMin, line.sizeMax};
  std::size_t pos = 0;
  while (true) {
    std::size_t lf = text.find('\n', pos);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    std::string_view seg = text.substr(pos, end - pos);
    if (range.Holds(static_cast<long long>(seg.size())) && TestCondition(line, seg)) RunOnPiece(line, seg, out);
    else out.Append(seg);
    if (lf == std::string_view::npos) break;
    pos = end;
  }
}

void ExecutionLevel::RunBetween(const ScriptLine& line, std::string_view text, CharBuffer& out) {
  const ScriptAction& a = line.action;
  RunBetweenWith(line, text, out, a.beginText, a.endText, a.beginIsWildcard != 0, a.endIsWildcard != 0,
                 a.excludeBegin != 0, a.excludeEnd != 0, a.scopeInvert != 0);
}

// Pairs each BEGIN with the nearest END behind it and runs the operation on the scopes or,
// inverted, on the stretches between them. The bounds are parameters so that RunWordByWord can
// pass its markers.
void ExecutionLevel::RunBetweenWith(const ScriptLine& line, std::string_view text, CharBuffer& out,
                                    std::string_view begin, std::string_view end, bool beginWild, bool endWild,
                                    bool excludeBegin, bool excludeEnd, bool invert) {
  const SizeRange range = BetweenRange(line);
  // cursor is where the search continues, copy is the first byte not yet handed on. They differ
  // after a rejected pair, whose text stays pending and goes out with the next stretch.
  std::size_t cursor = 0, copy = 0;
  while (true) {
    std::size_t bp, bl, ep, el;
    if (!FindPattern(begin, text, cursor, beginWild, false, &bp, &bl)) break;
    if (!FindPattern(end, text, bp + bl, endWild, false, &ep, &el)) break;
    std::size_t s = excludeBegin ? bp + bl : bp;
    std::size_t e = excludeEnd ? ep : ep + el;
    // The condition sees only the text between the bounds, whereas the size follows the exclude
    // settings. For "[abc]" the size is 5 with both bounds and 3 without, but the condition tests
    // "abc" either way.
    std::string_view inner = text.substr(bp + bl, ep - (bp + bl));
    if (!range.Holds(static_cast<long long>(e - s)) || !TestCondition(line, inner)) {
      // Skips past the first byte of END, so with a quote as both bounds the closing quote of a
      // rejected pair is not taken as an opening one.
      cursor = ep + 1;
      continue;
    }
    std::string_view before = text.substr(copy, s - copy);
    std::string_view scope = text.substr(s, e - s);
    if (invert) {
      RunOnPiece(line, before, out);
      out.Append(scope);
    } else {
      out.Append(before);
      RunOnPiece(line, scope, out);
    }
    // With END excluded, e is where END starts, so the same bytes may serve as the next BEGIN.
    cursor = copy = e;
  }
  std::string_view rest = text.substr(copy);
  if (invert) {
    if (!rest.empty()) RunOnPiece(line, rest, out);
  } else {
    out.Append(rest);
  }
}

// The begin bound is replaced by oldText and the end bound by newText; the text inside is copied
// as it is. The exclude and invert settings play no part.
void ExecutionLevel::ReplaceBounds(const ScriptLine& line, std::string_view text, CharBuffer& out) {
  const ScriptAction& a = line.action;
  const SizeRange range = BetweenRange(line);
  std::size_t cursor = 0, copy = 0;
  std::string replaced;
  // Matches the found bound against its own pattern again, this time recording, so that codes in
  // the replacement receive the matched texts. If that match fails, the replacement is written
  // literally.
  auto bound = [&](std::string_view boundText, const std::string& pattern, const std::string& with) {
    std::string_view w(with);
    if (MatchWildcard(pattern, boundText, 0, &w, &replaced) > 0) out.Append(replaced);
    else out.Append(with);
  };
  while (true) {
    std::size_t bp, bl, ep, el;
    if (!FindPattern(a.beginText, text, cursor, a.beginIsWildcard != 0, false, &bp, &bl)) break;
    if (!FindPattern(a.endText, text, bp + bl, a.endIsWildcard != 0, false, &ep, &el)) break;
    std::string_view inner = text.substr(bp + bl, ep - (bp + bl));
    // The size counts both bounds, so "[abc]" is 5 here.
    if (!range.Holds(static_cast<long long>(ep + el - bp)) || !TestCondition(line, inner)) {
      cursor = ep + 1;
      continue;
    }
    out.Append(text.substr(copy, bp - copy));
    bound(text.substr(bp, bl), a.beginText, a.oldText);
    out.Append(inner);
    bound(text.substr(ep, el), a.endText, a.newText);
    cursor = copy = ep + el;
  }
  out.Append(text.substr(copy));
}

// Widens a BEGIN and END pair to whole lines. Unlike RunBetweenWith, it tests the condition on
// those whole lines, bounds included where they are not excluded.
void ExecutionLevel::RunLinesBetween(const ScriptLine& line, std::string_view text, CharBuffer& out) {
  const ScriptAction& a = line.action;
  const SizeRange range = BetweenRange(line);
  const bool invert = a.scopeInvert != 0;
  const std::size_t n = text.size();
  std::size_t cursor = 0, copy = 0;
  while (true) {
    std::size_t bp, bl, ep, el;
    if (!FindPattern(a.beginText, text, cursor, a.beginIsWildcard != 0, false, &bp, &bl)) break;
    if (!FindPattern(a.endText, text, bp + bl, a.endIsWildcard != 0, false, &ep, &el)) break;
    std::size_t endLineEnd = text.find('\n', ep);
    if (endLineEnd == std::string_view::npos) endLineEnd = n;
    std::size_t s;
    if (a.excludeBegin) {
      std::size_t lf = text.find('\n', bp);
      s = lf == std::string_view::npos ? n : lf + 1;
    } else {
      // At position 0 there is no earlier byte, and bp - 1 would wrap around.
      std::size_t lf = bp == 0 ? std::string_view::npos : text.rfind('\n', bp - 1);
      s = lf == std::string_view::npos ? 0 : lf + 1;
      // Text before copy has already been written, so reaching back into it would output it twice.
      if (s < copy) s = copy;
    }
    std::size_t e;
    if (a.excludeEnd) {
      std::size_t lf = ep == 0 ? std::string_view::npos : text.rfind('\n', ep - 1);
      // The scope stops before the LF that precedes END's line. If no line lies between, it
      // becomes empty and is rejected by the minimum of 1.
      e = (lf == std::string_view::npos || lf < s) ? s : lf;
    } else {
      e = endLineEnd;
    }
    // Signed because s can lie beyond e. In "B x E\n" with the BEGIN line excluded, s is 6 and e
    // is 5, which gives -1 and is rejected.
    long long size = static_cast<long long>(e) - static_cast<long long>(s);
    std::string_view scope = size > 0 ? text.substr(s, e - s) : std::string_view();
    if (!range.Holds(size) || !TestCondition(line, scope)) {
      cursor = endLineEnd;
      continue;
    }
    std::size_t ws = s, we = e;
    if (invert) {
      // The line ends around the scope stay with it, so that the stretches between scopes
      // are handed over without them.
      if (ws > copy && text[ws - 1] == '\n') --ws;
      // In "a\nB\nE\nc" the scope "B\nE" spans 2 to 5 and widens to 1 to 6, leaving "a" and "c"
      // for the operation.
      if (we < n && text[we] == '\n') ++we;
    }
    std::string_view before = text.substr(copy, ws - copy);
    std::string_view wide = text.substr(ws, we - ws);
    if (invert) {
      RunOnPiece(line, before, out);
      out.Append(wide);
    } else {
      out.Append(before);
      RunOnPiece(line, wide, out);
    }
    // The cursor must grow on each accepted round, or the same pair would be found again.
    std::size_t next = we > cursor ? we : cursor + 1;
    cursor = next;
    copy = we;
  }
  std::string_view rest = copy < n ? text.substr(copy) : std::string_view();
  if (invert) {
    if (!rest.empty()) RunOnPiece(line, rest, out);
  } else {
    out.Append(rest);
  }
}

// Marks the words in a copy of the text and lets RunBetweenWith treat the markers as BEGIN and
// END, so the size limits and condition apply to each word.
void ExecutionLevel::RunWordByWord(const ScriptLine& line, std::string_view text, CharBuffer& out) {
  const ScriptAction& a = line.action;
  const bool invert = a.scopeInvert != 0;
  CharBuffer marked;
  marked.Reserve(static_cast<std::int64_t>(text.size()) + 1024);
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && !IsWordByte(s[j])) ++j;
    marked.Append(text.substr(i, j - i));
    if (j >= text.size()) break;
    std::size_t k = j;
    while (k < text.size() && IsWordByte(s[k])) ++k;
    marked.Append(kWordBegin);
    if (invert) marked.Append(a.beginText);
    marked.Append(text.substr(j, k - j));
    if (invert) marked.Append(a.endText);
    marked.Append(kWordEnd);
    i = k;
  }
  // An incomplete marked copy must not be processed, so the failure is passed on before any
  // operation runs.
  if (marked.Failed()) {
    out.MarkFailed();
    return;
  }
  if (invert) {
    RunBetweenWith(line, marked.View(), out, kWordBegin, kWordEnd, false, false, true, true, true);
    return;
  }
  CharBuffer result;
  // Both markers are excluded, so the operation receives just the word and the markers remain
  // around its result.
  RunBetweenWith(line, marked.View(), result, kWordBegin, kWordEnd, false, false, true, true, false);
  // The markers go again.
  std::string_view r = result.View();
  std::size_t pos = 0;
  while (pos < r.size()) {
    std::size_t hit = r.find_first_of(std::string_view("\x01\x02", 2), pos);
    if (hit == std::string_view::npos) break;
    if (hit + 1 < r.size() &&
        ((r[hit] == '\x01' && r[hit + 1] == '\x09') || (r[hit] == '\x02' && r[hit + 1] == '\x08'))) {
      out.Append(r.substr(pos, hit - pos));
      pos = hit + 2;
    } else {
      // A marker byte without its partner is ordinary text: it is copied, and the search continues
      // right behind it.
      out.Append(r.substr(pos, hit + 1 - pos));
      pos = hit + 1;
    }
  }
  out.Append(r.substr(pos));
  if (result.Failed()) out.MarkFailed();
}

}  // namespace replacer
