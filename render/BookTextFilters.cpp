/*
 * Filters over single-byte Hebrew book text, each working on its arguments alone; the only shared
 * data is a constant table of mark references. Decoding and stripping of cantillation marks run
 * the same scanner and differ only in what they write for a run of marks. The filters that return
 * a string first look for their trigger character or tag and hand back a plain copy when it is
 * absent; otherwise they call the scanner or an appending form, which adds to the end of the
 * output and keeps what was there. Descrambling and the Latin page name rewrite the caller's
 * string instead.
 */
#include "render/BookTextFilters.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/text/utils.h"

// The two directions are exact inverses over the accepted ranges, and 0 can mean "no mark" because
// no accepted value maps to it. Every accepted mark number is below 64, so it fits in six symbols.
int TaamCodeToUnicode(int value, bool reverse) {
  if (!reverse) {
    if (value >= 25 && value <= 55) return value + 1400;
    if (value >= 1 && value <= 10) return value + 1470;
    return 0;
  }
  if (value >= 1425 && value <= 1455) return value - 1400;
  if (value >= 1471 && value <= 1480) return value - 1470;
  return 0;
}

std::string TaamCodeToSymbols(int code) {
  // Without this test a zero code would come out as six backslashes, which reads as a run of
  // marks.
  if (code == 0) return {};
  std::string out(6, '\\');
  // Code 25 is 1 + 8 + 16, so bits 0, 3 and 4 are set and the result is +\\++\. Bits above the
  // sixth are ignored.
  for (int bit = 0; bit < 6; ++bit)
    if (code & (1 << bit)) out[bit] = '+';
  return out;
}

std::string CodePointToTaamSymbols(int codePoint) { return TaamCodeToSymbols(TaamCodeToUnicode(codePoint, true)); }

namespace {

inline bool IsTaamSymbol(char c) { return c == '+' || c == '\\'; }
// The parameter is unsigned because these Windows-1255 bytes would be negative in a signed char
// and fail the range test.
inline bool IsLetterOrPoint(unsigned char c) { return c >= 0xC0 && c <= 0xFA; }

bool HasTaamSymbol(std::string_view text) {
  if (text.empty()) return false;  // an empty view may hold no pointer that memchr can take
  return std::memchr(text.data(), '+', text.size()) || std::memchr(text.data(), '\\', text.size());
}

// Calls emit(at, run) for each mark run (emit writes at most 7 bytes for every 6 of the run
// and returns the end of what it wrote) and copies everything else to out. Text without
// symbols is copied eight bytes at a time (the output has room for a whole word past its end).
template <typename Emit>
void ReplaceTaamimRuns(std::string& out, std::string_view text, Emit emit) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  constexpr std::uint64_t kPlus = kOnes * '+', kBackslash = kOnes * '\\';
  const std::size_t n = text.size();
  const std::size_t from = out.size();
  // Six input bytes can grow to seven, hence n / 6 on top of n. The resize may move the buffer, so
  // text must not be a view into out.
  out.resize(from + n + n / 6 + 8);
  char* const first = out.data() + from;
  char* w = first;
  const char* const t = text.data();
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t v;
      std::memcpy(&v, t + i, 8);
      // XOR turns a matching byte into zero, and the subtraction below sets the high bit of a zero
      // byte. A borrow can raise false flags only above a true match, so only the lowest flag may
      // be relied on.
      const std::uint64_t a = v ^ kPlus, b = v ^ kBackslash;
      // The lowest flagged byte is the first symbol of the word.
      const std::uint64_t found = (((a - kOnes) & ~a) | ((b - kOnes) & ~b)) & kHighs;
      // The whole word is stored before it is known to be free of symbols; bytes from the first
      // symbol on are overwritten by later writes or cut off by the final resize.
      std::memcpy(w, &v, 8);
      if (!found) {
        w += 8;
        i += 8;
        continue;
      }
      // The flag is the top bit of its byte: a symbol in the third byte gives bit 23, and 23 >> 3
      // is 2. This takes the lowest byte as the first in memory, as on little-endian machines.
      const std::size_t k = static_cast<std::size_t>(std::countr_zero(found)) >> 3;
      w += k;
      i += k;
    } else if (!IsTaamSymbol(t[i])) {
      *w++ = t[i++];
      continue;
    }
    // t[i] is a symbol.
    if (i > 0 && IsLetterOrPoint(static_cast<unsigned char>(t[i - 1]))) {
      std::size_t j = i;
      while (j < n && IsTaamSymbol(t[j])) ++j;
      const std::size_t len = j - i;
      // Twelve symbols are two marks, while seven are copied unchanged as text, with no attempt to
      // take six of them as a mark.
      if (len % 6 == 0) {
        w = emit(w, text.substr(i, len));
      } else {
        std::memcpy(w, t + i, len);
        w += len;
      }
      i = j;
    } else {
      *w++ = t[i++];
    }
  }
  out.resize(from + static_cast<std::size_t>(w - first));
}

// The character reference of each six-bit code ("&#1425;"), empty for a code with no mark.
struct TaamimReferences {
  // The seven bytes fill each row with no terminating zero, so rows must be copied by length and
  // not read as C strings.
  char text[64][7] = {};
  bool known[64] = {};
  TaamimReferences() {
    for (int v = 0; v < 64; ++v) {
      const int code = TaamCodeToUnicode(v, false);  // four digits: 1425..1480
      if (!code) continue;
      known[v] = true;
      const char ref[7] = {'&',
                           '#',
                           static_cast<char>('0' + code / 1000),
                           static_cast<char>('0' + code / 100 % 10),
                           static_cast<char>('0' + code / 10 % 10),
                           static_cast<char>('0' + code % 10),
                           ';'};
      std::memcpy(text[v], ref, 7);
    }
  }
};
const TaamimReferences kTaamimReferences;

char* WriteTaamimMarks(char* w, std::string_view run) {
  for (std::size_t k = 0; k + 6 <= run.size(); k += 6) {
    unsigned v = 0;
    for (unsigned bit = 0; bit < 6; ++bit) v |= static_cast<unsigned>(run[k + bit] == '+') << bit;
    if (kTaamimReferences.known[v]) {
      std::memcpy(w, kTaamimReferences.text[v], 7);
      w += 7;
    }
  }
  return w;
}

}  // namespace

void AppendDecodedTaamimCodes(std::string& out, std::string_view text) {
  if (!HasTaamSymbol(text)) {
    out.append(text);
    return;
  }
  ReplaceTaamimRuns(out, text, WriteTaamimMarks);
}

std::string DecodeTaamimCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendDecodedTaamimCodes(out, text);
  return out;
}

std::string StripTaamimCodes(std::string_view text) {
  if (!HasTaamSymbol(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  // Returning w unmoved writes nothing for the run, so marks vanish while runs of other lengths
  // are still copied by the scanner.
  ReplaceTaamimRuns(out, text, [](char* w, std::string_view) { return w; });
  return out;
}

namespace {

// Installed faces that carry the cantillation marks (the default face, then Culmus faces).
constexpr const char* kTaamimFallbackFonts[] = {"Ezra SIL SR", "Taamey Frank CLM", "Keter YG"};

}  // namespace

TaamimFontTags::TaamimFontTags(std::string_view fontName) {
  // Both tags stay empty here, which is how an empty font name makes the markers disappear from
  // the text.
  if (fontName.empty()) return;
  std::string chosen;
  // These characters could end the quoted face name, the style attribute or the tag itself, so
  // they are left out of the name.
  for (char c : fontName)
    if (c != '\'' && c != '"' && c != '<' && c != '>') chosen += c;
  open = "<span style=\"font-family:'" + chosen + "'";
  // Where the chosen face is not installed, the page falls back to a face that places the
  // marks on their letters rather than to whatever face the system would take.
  for (const char* fallback : kTaamimFallbackFonts)
    if (chosen != fallback) open += std::string(", '") + fallback + "'";
  open += ";\">";
  close = "</span>";
}

void AppendTaamimFontMarks(std::string& out, std::string_view text, const TaamimFontTags& tags) {
  std::size_t at = 0;
  while (at < text.size()) {
    // Searching for the tail shared by both markers finds either in one pass; the characters
    // before it tell which one it is.
    std::size_t p = text.find("TF>", at);
    if (p == std::string_view::npos) break;
    if (p >= 1 && text[p - 1] == '<') {
      out.append(text.substr(at, p - 1 - at));
      out += tags.open;
      at = p + 3;
    } else if (p >= 2 && text[p - 1] == '/' && text[p - 2] == '<') {
      // The length cannot underflow: at is 0 or just past a '>', and neither '<' nor '/' can
      // belong to the previous match.
      out.append(text.substr(at, p - 2 - at));
      out += tags.close;
      at = p + 3;
    } else {
      out.append(text.substr(at, p + 3 - at));
      at = p + 3;
    }
  }
  out.append(text.substr(at));
}

std::string ApplyTaamimFontMarks(std::string_view text, std::string_view fontName) {
  if (text.find("TF>") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 64);
  AppendTaamimFontMarks(out, text, TaamimFontTags(fontName));
  return out;
}

namespace {
inline bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
inline bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
}  // namespace

void AppendWithoutMacroCalls(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const void* at = std::memchr(text.data() + i, '@', text.size() - i);
    const std::size_t a = at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : text.size();
    out.append(text.data() + i, a - i);
    i = a;
    if (i == text.size()) break;
    if (i + 1 < text.size() && IsNameStart(text[i + 1])) {
      std::size_t j = i + 1;
      while (j < text.size() && IsNameChar(text[j])) ++j;
      if (j < text.size() && text[j] == '(') {
        // Nested parentheses are counted so that "@f(a(b)c)d" leaves "d". The scan starts on the
        // opening parenthesis, which brings the depth to 1 before any closing one is met.
        int depth = 0;
        std::size_t k = j;
        for (; k < text.size(); ++k) {
          if (text[k] == '(') ++depth;
          else if (text[k] == ')' && --depth == 0) break;
        }
        if (k < text.size()) {  // closed: drop the whole call
          i = k + 1;
          continue;
        }
      }
    }
    // Only the '@' is copied, and scanning resumes right after it, so a complete call inside an
    // unclosed one is still removed: "@f(@g(1)" becomes "@f(".
    out += text[i++];
  }
}

std::string StripMacroCalls(std::string_view text) {
  if (text.find('@') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  AppendWithoutMacroCalls(out, text);
  return out;
}

void UnscrambleBookText(std::string& text, bool unscramble) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::size_t p = at;
    while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
    // Only a line at the very start of the text can be a header; after a leading line break, a
    // line starting with '&' is processed like the others.
    const bool header = at == 0 && p < end && text[p] == '&';
    if (!header && end > at) {
      std::string line = text.substr(at, end - at);
      ScrambleText(line, unscramble);
      // The position end is used again after this replacement, so the loop relies on ScrambleText
      // keeping the length of the line.
      text.replace(at, end - at, line);
    }
    at = end;
    while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
  }
}

// Different names can give the same result, since several letters share a Latin form, so the
// result alone does not identify a book.
void TransliterateToLatinName(std::string& text) {
  // Windows-1255 letters 0xE0 (alef) to 0xFA (tav), final forms included.
  static const char* const kLatin[27] = {"a", "b", "g", "d", "h", "v", "z", "ch", "t",  "y", "k", "k",  "l", "m",
                                         "m", "n", "n", "s", "a", "p", "p", "tz", "tz", "k", "r", "sh", "t"};
  std::string out;
  // No input byte yields more than two characters, so this buffer does not have to grow.
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    if (c >= 0xE0 && c <= 0xFA) {
      out += kLatin[c - 0xE0];
    } else if (c >= 0xC0 && c <= 0xD3) {
      continue;
    } else if (c == '*' || c == '\'' || c == '"' || c == ':' || c == '?') {
      continue;
    } else if (c == ' ' || c == '-' || c == '(' || c == ')') {
      out += '_';
    } else if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      // Digits, dots, slashes and other bytes not handled above pass through unchanged.
      out += static_cast<char>(c);
    }
  }
  // Collapsing waits for a second pass because the underscores come from different characters: "A
  // - B" first becomes "a___b", then "a_b". A single leading or trailing underscore remains.
  std::string collapsed;
  collapsed.reserve(out.size());
  for (char c : out)
    if (!(c == '_' && !collapsed.empty() && collapsed.back() == '_')) collapsed += c;
  text.swap(collapsed);
}
