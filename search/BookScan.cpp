#include "search/BookScan.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "library/BookTable.h"
#include "library/BookText.h"
#include "library/CombinedBookDefinition.h"
#include "library/CosmeticsOptions.h"
#include "library/LinkFiles.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "render/BookRenderer.h"
#include "render/BookTextFilters.h"
#include "search/SearchResultsPage.h"

namespace {

constexpr int kMaxCombinedFiles = 32;
constexpr std::size_t kMaxCombinedFileName = 128;
constexpr int kMaxCombinedGap = 65000;
constexpr std::size_t kSnippetRoom = 500000;
constexpr std::size_t kMaxLinkWalk = 1000;
constexpr int kFirstUserBookId = 20000;
constexpr int kLastUserBookId = 22000;
constexpr char kLinkOpen = '\x04';
constexpr char kLinkClose = '\x05';

bool IsLetter(char c) { return IsSearchHebrewLetter(static_cast<unsigned char>(c)); }
bool IsPointChar(char c) { return IsSearchPoint(static_cast<unsigned char>(c)); }

const std::string& NoLocationText() {
  static const std::string text = cp1255::W("ללא זיהוי מיקום");
  return text;
}
const std::string& CombinedWord() {
  static const std::string text = cp1255::W("משולבת");
  return text;
}
const std::string& CombinedSuffix() {
  static const std::string text = cp1255::W(" - תצוגה משולבת");
  return text;
}

std::string Message(const char* format, const std::string& path) {
  std::string out;
  const std::size_t at = std::strstr(format, "%s") - format;
  out.append(format, at);
  out += path;
  out += format + at + 2;
  return out;
}

bool PathHas(std::string_view path, std::string_view part) {
  return plat::NormalizeSeparators(path).find(plat::NormalizeSeparators(part)) != std::string::npos;
}

// ReplaceAll with the caller's buffer, kept between calls, for the snippets' many small
// replacements.
void ReplaceAllReusing(std::string& s, std::string_view from, std::string_view to, std::string& out) {
  std::size_t at = from.empty() ? std::string::npos : s.find(from);
  if (at == std::string::npos) return;
  out.clear();
  out.reserve(s.size());
  std::size_t last = 0;
  for (; at != std::string::npos; at = s.find(from, last)) {
    out.append(s, last, at - last);
    out.append(to);
    last = at + from.size();
  }
  out.append(s, last, std::string::npos);
  s.swap(out);
}

// Whether one of the eight bytes of w is c.
inline bool HasByte(std::uint64_t w, unsigned char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const std::uint64_t x = w ^ (kOnes * c);
  return ((x - kOnes) & ~x & kHighs) != 0;
}

// The start of the line that holds pos (after the CR or LF before it), eight bytes at a time:
// locating every result walks back over most of the book.
std::size_t LineStart(std::string_view text, std::size_t pos) {
  const char* p = text.data();
  while (pos >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p + pos - 8, 8);
    if (HasByte(w, '\n') || HasByte(w, '\r')) break;
    pos -= 8;
  }
  while (pos > 0 && p[pos - 1] != '\n' && p[pos - 1] != '\r') --pos;
  return pos;
}

// Walks the lines back from the one holding from, down to those starting at or after floor;
// the first line start for which found(start) holds, or npos.
template <class Pred>
std::size_t ScanLinesBack(std::string_view text, std::size_t from, std::size_t floor, Pred found) {
  if (text.empty()) return std::string_view::npos;
  std::size_t pos = std::min(from, text.size() - 1);
  while (true) {
    const std::size_t ls = LineStart(text, pos);
    if (ls < floor) return std::string_view::npos;
    if (ls < text.size() && found(ls)) return ls;
    if (ls == 0) return std::string_view::npos;
    pos = ls - 1;
  }
}

// Every link byte of the text turned into the bracket it stands for.
void RestoreLinkBrackets(std::string& html) {
  for (const auto& [from, to] : {std::pair{kLinkOpen, '<'}, std::pair{kLinkClose, '>'}}) {
    char* p = html.data();
    char* const e = p + html.size();
    while ((p = static_cast<char*>(std::memchr(p, from, static_cast<std::size_t>(e - p)))) != nullptr) *p++ = to;
  }
}

// The characters whose presence in a snippet decides which of its replacements are looked for
// (the first characters of the bracket patterns and of what they become, and the cantillation
// marks), each with a bit of its own.
constexpr std::string_view kDecidingChars = "<>{}[]()ABCDEF+\\";
struct DecidingBits {
  std::uint32_t of[256] = {};
  constexpr DecidingBits() {
    for (std::size_t i = 0; i < kDecidingChars.size(); ++i) of[static_cast<unsigned char>(kDecidingChars[i])] = 1u << i;
  }
};
constexpr DecidingBits kDecidingBits;

// The bits of the deciding characters that s holds, in four chains so that the loads do not
// wait on each other (a table of flags stored byte by byte waited on its own stores).
std::uint32_t DecidingCharsOf(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::uint32_t m0 = 0, m1 = 0, m2 = 0, m3 = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    m0 |= kDecidingBits.of[p[i]];
    m1 |= kDecidingBits.of[p[i + 1]];
    m2 |= kDecidingBits.of[p[i + 2]];
    m3 |= kDecidingBits.of[p[i + 3]];
  }
  for (; i < n; ++i) m0 |= kDecidingBits.of[p[i]];
  return m0 | m1 | m2 | m3;
}

// The snippet of a result as HTML, the found-word links kept, into html (emptied first), with
// the book's line formatting. The steps between work in the calling thread's own buffers, kept
// from one result to the next. textBits: DecidingCharsOf the snippet's text before its links
// went in, and of the links' targets.
void SnippetToHtml(std::string& html, std::string_view snippet, TextHtmlFormatter& formatter,
                   bool removePlusAndBackslash, std::uint32_t textBits) {
  thread_local std::string s, stripped, replaced;
  std::size_t skip = 0;
  while (skip < snippet.size() && IsPointChar(snippet[skip])) ++skip;
  snippet.remove_prefix(skip);
  s.clear();
  const bool macros = snippet.find('@') != std::string_view::npos;
  if (!macros) s.assign(snippet);
  else AppendWithoutMacroCalls(s, snippet);
  struct Replacement {
    std::string_view from, to;
  };
  static constexpr Replacement kReplacements[] = {
      {"<<<<", "{"}, {"<<<", "{"}, {"<<", "{"}, {">>>>", "}"}, {">>>", "}"}, {">>", "}"},
      {"{{{{", "{"}, {"{{{", "{"}, {"{{", "{"}, {"}}}}", "}"}, {"}}}", "}"}, {"}}", "}"},
      {"[[[[", "{"}, {"[[[", "{"}, {"[[", "{"}, {"]]]]", "}"}, {"]]]", "}"}, {"]]", "}"},
      {"((((", "{"}, {"(((", "{"}, {"((", "{"}, {"))))", "}"}, {")))", "}"}, {"))", "}"},
      {"AA", "{"},   {"BB", "}"},  {"CC", "{"}, {"DD", "}"},   {"EE", "{"},  {"FF", "}"},
  };
  // A pattern whose character the snippet does not hold is not looked for; the braces that
  // replacements put in join the characters held.
  // The bits come from the snippet's text and its links' targets, given (the links' own markup
  // holds none of the characters next to one of its kind, so no pattern is found in it), or,
  // with its macro calls taken out, from what is left.
  std::uint32_t heldBits = macros ? DecidingCharsOf(s) : textBits;
  auto held = [&heldBits](char c) { return (heldBits & kDecidingBits.of[static_cast<unsigned char>(c)]) != 0; };
  // The patterns come in threes of one character, four, three and two times: without the
  // pair none of the three is there (the four and the three times leave none where there was
  // none), and the three are passed over.
  for (std::size_t i = 0; i < std::size(kReplacements); ++i) {
    const Replacement& r = kReplacements[i];
    if (!held(r.from[0])) continue;
    if (i % 3 == 0 && r.from.size() == 4 && s.find(r.from.substr(0, 2)) == std::string::npos) {
      i += 2;
      continue;
    }
    const std::size_t before = s.size();
    ReplaceAllReusing(s, r.from, r.to, replaced);
    if (s.size() != before) heldBits |= kDecidingBits.of[static_cast<unsigned char>(r.to[0])];
  }
  if (removePlusAndBackslash && (held('+') || held('\\')))
    std::erase_if(s, [](char c) { return c == '+' || c == '\\'; });
  // Without '<' or '>' there is no tag to strip (the replacements only put braces in).
  if (held('<') || held('>')) {
    HtmlReport::StripTagsInto(stripped, s);
    s.assign("<P>");
    s += stripped;
  } else {
    s.insert(0, "<P>", 3);
  }
  // Only a title mark before every other mark is dropped: without one there is nothing to find.
  const auto firstMark =
      std::memchr(s.data(), '$', s.size()) == nullptr
          ? s.end()
          : std::find_if(s.begin(), s.end(),
                         [](char c) { return c == '$' || c == '#' || c == '@' || c == '!' || c == '~'; });
  if (firstMark != s.end() && *firstMark == '$') {
    std::erase(s, '$');
    std::size_t best = std::string::npos;
    for (const char* m : {"\n#", "\n@", "\n!", "\n~"}) best = std::min(best, s.find(m));
    if (best != std::string::npos) s.erase(0, best + 1);
  }
  // The found-word links are the page's own: they go through the line formatting as the link
  // bytes, so that its filter of the book's active content leaves them alone.
  html.clear();
  formatter.Append(html, s);
  RestoreLinkBrackets(html);
}

// A result's link target, "E<table index>,<block index>,<place>", into out.
void MakeResultLink(std::string& out, int tableIndex, int blockIndex, const std::string& place) {
  char number[16];
  out.assign(1, 'E');
  out.append(number, static_cast<std::size_t>(std::to_chars(number, number + sizeof number, tableIndex).ptr - number));
  out += ',';
  out.append(number, static_cast<std::size_t>(std::to_chars(number, number + sizeof number, blockIndex).ptr - number));
  out += ',';
  out += place;
}

// A combined book's file within the joined text.
struct JoinedFile {
  int layer = 0;
  int start = 0;
  int end = 0;
};

// Joins the texts of a combined book's files, each from its first '$', with blanks between
// them so that no result spans two files.
bool JoinCombinedFiles(const BookRecord& record, int gap, std::string& joined, std::vector<JoinedFile>& files) {
  joined.clear();
  files.clear();
  CombinedBookDefinition def;
  if (!def.Load(record.path)) return false;
  std::string data;
  const std::string blanks(static_cast<std::size_t>(std::clamp(gap, 0, kMaxCombinedGap)), ' ');
  const auto& layers = def.Layers();
  for (std::size_t i = 0; i < layers.size() && static_cast<int>(files.size()) < kMaxCombinedFiles; ++i) {
    if (layers[i].fileName.size() > kMaxCombinedFileName) continue;
    if (!plat::ReadFile(layers[i].path, data) || data.empty()) continue;
    const std::size_t dollar = data.find('$');
    if (dollar == std::string::npos) continue;
    JoinedFile f;
    f.layer = static_cast<int>(i);
    f.start = static_cast<int>(joined.size());
    joined.append(data, dollar, std::string::npos);
    f.end = static_cast<int>(joined.size());
    joined += blanks;
    files.push_back(f);
  }
  return true;
}

}  // namespace

std::size_t FindTitleMark(std::string_view text) { return text.find('$'); }

bool CompareHitPositions(const SearchHit& a, const SearchHit& b) { return a.position < b.position; }

bool CompareResultEntries(const SearchResultEntry& a, const SearchResultEntry& b) {
  if (a.location != b.location) return a.location < b.location;
  return a.start + a.end < b.start + b.end;
}

void SetHitPlaceNumber(std::string& place, int n) {
  const std::size_t at = place.find("^^");
  if (at == std::string::npos) return;
  place.resize(at + 2);
  place += std::to_string(n);
}

std::size_t WriteResultLink(std::string& snippet, const SearchMark& mark, std::size_t p, const std::string& link,
                            std::size_t room) {
  const std::size_t n = snippet.size();
  if (!mark.word || p >= n) return n;
  const std::string& w = *mark.word;
  std::size_t i = p, k = 0;
  while (i < n && k < w.size()) {
    const unsigned char c = static_cast<unsigned char>(snippet[i]);
    const char wk = w[k];
    if (c == static_cast<unsigned char>(wk) || (wk == ' ' && c == 0xCE) || wk == SearchWordMatcher::kWildcard) ++k;
    ++i;
  }
  while (i < n && IsPointChar(snippet[i])) ++i;
  const std::size_t walked = i - p;
  if (walked > 4 * w.size() || walked > kMaxLinkWalk) return n;
  // The link and the text it shows are built in the thread's own buffers, kept from one call
  // to the next.
  // The link's own brackets are written as the link bytes at once; the text it shows has its
  // brackets written as entities, so it holds none.
  thread_local std::string html, shown;
  html.assign("\x04" "a href=\"#");
  const std::size_t linkAt = html.size();
  html += link;
  for (std::size_t j = linkAt; j < html.size(); ++j) {
    if (html[j] == '<') html[j] = kLinkOpen;
    else if (html[j] == '>') html[j] = kLinkClose;
  }
  html += "!\"style='text-decoration:none; color:black; background-color:RGB(255,245,50);'\x05";
  // The span walked may cross markup of the book; the link shows its visible text only, so
  // that no tag of the book comes through inside the link.
  HtmlReport::StripTagsInto(shown, std::string_view(snippet).substr(p, walked));
  for (char c : shown) {
    if (c == '<') html += "&lt;";
    else if (c == '>') html += "&gt;";
    else html += c;
  }
  html += "\x04/a\x05";
  if (html.size() > walked && html.size() - walked > room) return n;
  snippet.replace(p, walked, html);
  return snippet.size();
}

namespace {

#if defined(__x86_64__) || defined(__i386__)
bool HasAvx2ForMarks() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Hands every '@', '#', '~' and '$' of the first bytes of base, sixty-four at a time, to take;
// returns where it stopped (the rest is shorter than sixty-four bytes).
template <class Take>
__attribute__((target("avx2"))) std::size_t ScanHeadingMarksAvx2(const char* base, std::size_t n, Take& take) {
  const __m256i atMark = _mm256_set1_epi8('@'), hash = _mm256_set1_epi8('#'), tilde = _mm256_set1_epi8('~'),
                dollar = _mm256_set1_epi8('$');
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i + 32));
    const __m256i a = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, atMark), _mm256_cmpeq_epi8(v, hash)),
                                      _mm256_or_si256(_mm256_cmpeq_epi8(v, tilde), _mm256_cmpeq_epi8(v, dollar)));
    const __m256i b = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(w, atMark), _mm256_cmpeq_epi8(w, hash)),
                                      _mm256_or_si256(_mm256_cmpeq_epi8(w, tilde), _mm256_cmpeq_epi8(w, dollar)));
    const __m256i any = _mm256_or_si256(a, b);
    if (_mm256_testz_si256(any, any)) continue;
    std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(a)) |
                         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(b))) << 32);
    for (; mask; mask &= mask - 1) take(i + static_cast<std::size_t>(std::countr_zero(mask)));
  }
  return i;
}
#endif

}  // namespace

void HeadingLineIndex::Build(std::string_view text) {
  for (std::vector<int>* v : {&at, &atBlank, &chapter, &sub, &title}) v->clear();
  const char* base = text.data();
  const std::size_t n = text.size();
  // One pass for the four marks: those that begin a line are listed.
  auto take = [&](std::size_t k) {
    if (k > 0 && base[k - 1] != '\n' && base[k - 1] != '\r') return;
    const int pos = static_cast<int>(k);
    switch (base[k]) {
      case '@':
        at.push_back(pos);
        if (k + 1 < n && base[k + 1] == ' ') atBlank.push_back(pos);
        break;
      case '#': chapter.push_back(pos); break;
      case '~': sub.push_back(pos); break;
      default: title.push_back(pos); break;
    }
  };
  std::size_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (HasAvx2ForMarks()) i = ScanHeadingMarksAvx2(base, n, take);
#endif
#if defined(__SSE2__)
  const __m128i atMark = _mm_set1_epi8('@'), hash = _mm_set1_epi8('#'), tilde = _mm_set1_epi8('~'),
                dollar = _mm_set1_epi8('$');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, atMark), _mm_cmpeq_epi8(v, hash)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, tilde), _mm_cmpeq_epi8(v, dollar)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(any)); mask; mask &= mask - 1)
      take(i + static_cast<std::size_t>(std::countr_zero(mask)));
  }
#endif
  for (; i < n; ++i) {
    const char c = base[i];
    if (c == '@' || c == '#' || c == '~' || c == '$') take(i);
  }
}

namespace {

// The last entry of the ascending list within [floor, top], or npos.
std::size_t LastWithin(const std::vector<int>& lines, std::size_t floor, std::size_t top) {
  auto it = std::upper_bound(lines.begin(), lines.end(), static_cast<int>(std::min<std::size_t>(top, INT32_MAX)));
  if (it == lines.begin()) return std::string_view::npos;
  const std::size_t v = static_cast<std::size_t>(*(it - 1));
  return v >= floor ? v : std::string_view::npos;
}

std::size_t Later(std::size_t a, std::size_t b) {
  if (a == std::string_view::npos) return b;
  if (b == std::string_view::npos) return a;
  return std::max(a, b);
}

}  // namespace

void BuildHitLocation(std::string& location, std::string_view text, int position, int previous, HeadingMemory& memory,
                      const BookInfo* book, int* offset, const HeadingLineIndex* index) {
  location.clear();
  if (offset) *offset = 0;
  if (text.empty()) return;
  const std::size_t p = static_cast<std::size_t>(std::max(0, position));
  const std::size_t q = static_cast<std::size_t>(std::max(0, previous));
  auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  auto name = [&](std::size_t ls) { return HeadingName(text.substr(ls)); };
  // 1. A sub-heading ('~') since the previous result, unless a '@ ', '#' or '$' line comes first.
  bool foundSub = false;
  std::size_t stop;
  if (index) {
    const std::size_t top = std::min(p, text.size() - 1);
    const std::size_t tilde = LastWithin(index->sub, q, top);
    const std::size_t other = Later(Later(LastWithin(index->atBlank, q, top), LastWithin(index->chapter, q, top)),
                                    LastWithin(index->title, q, top));
    stop = Later(tilde, other);
    foundSub = tilde != std::string_view::npos && stop == tilde;
  } else {
    stop = ScanLinesBack(text, p, q, [&](std::size_t ls) {
      const char c = at(ls);
      if ((c == '@' && at(ls + 1) == ' ') || c == '#' || c == '$') return true;
      if (c == '~') {
        foundSub = true;
        return true;
      }
      return false;
    });
  }
  if (foundSub) {
    memory.subHeading = name(stop);
    if (offset) *offset = static_cast<int>(p - stop);
  }
  if (stop == std::string_view::npos) stop = p;
  // 2. The heading ('@') above it, 3. else the nearest chapter ('#'): one walk back for both.
  std::size_t chapter = std::string_view::npos;
  std::size_t main;
  if (index) {
    const std::size_t top = std::min(stop, text.size() - 1);
    main = LastWithin(index->at, q, top);
    if (main == std::string_view::npos) chapter = LastWithin(index->chapter, q, top);
  } else {
    main = ScanLinesBack(text, stop, q, [&](std::size_t ls) {
      if (at(ls) == '#' && chapter == std::string_view::npos) chapter = ls;
      return at(ls) == '@';
    });
  }
  if (main != std::string_view::npos) {
    memory.heading = name(main);
    if (!foundSub) memory.subHeading = memory.heading;
  } else if (chapter != std::string_view::npos) {
    if (!foundSub) {
      memory.subHeading = name(chapter);
      memory.heading.clear();
    } else {
      memory.heading = name(chapter);
    }
  }
  // 4. Title, heading and sub-heading.
  std::string title = book ? book->title : std::string();
  const std::string& h = memory.heading;
  const std::string& s = memory.subHeading;
  if (!title.empty() &&
      ((!h.empty() && h.find(title) != std::string::npos) || (h.empty() && s.find(title) != std::string::npos)))
    title.clear();
  if (!title.empty() && (!h.empty() || !s.empty())) title += '-';
  if (!h.empty() && !s.empty()) {
    location = s.find(h) != std::string::npos ? title + s : title + h + "-" + s;
  } else {
    location = title + h + s;
  }
}

int SearchBook(BookRecord* record, int tableIndex, SearchWorker* worker, BookSearchOutcome& out) {
  if (!worker || !worker->manager || !record || !record->isTextBook) return 0;
  const bool userBook = PathHas(record->path, "ZidizavUserData/MyBooks");
  std::string path = record->path;
  std::string pre = PreprocessBook(&record->info, path);
  if (!pre.empty()) path = pre;
  std::string target, shown;
  if (GlobalResolveLinkFile(path, target, shown)) path = target;
  // The whole file with one read into the worker's buffer, with no stream between.
  struct Room {
    static char* Of(void* context, std::size_t size) {
      return size < (std::size_t{1} << 30) ? static_cast<SearchWorker*>(context)->ReserveTextBuffer(size) : nullptr;
    }
  };
  // Its folder is kept open from one book to the next, and a book that fits the buffer's room
  // is read without asking its size first.
  const long long size = worker->reader.ReadWholeFileInto(
      path, &Room::Of, worker, std::max(worker->text.Capacity(), kSearchTextRoom) - kSearchBufferSlack);
  if (size == -1) {
    if (!PathHas(record->path, "_HORADOT/"))
      out.messages.push_back(Message("ERROR: fail to open file %s!", record->path));
    return 0;
  }
  if (size == 0) return 0;
  if (size < 0) {
    out.messages.push_back(Message("ERROR: fail to read file %s!", record->path));
    return 0;
  }
  char* data = worker->text.Data();
  const std::size_t got = static_cast<std::size_t>(size);
  data[got] = '\0';
  std::string_view all(data, got);
  if (record->info.IsScrambled()) {
    worker->scratch.assign(all);
    UnscrambleBookText(worker->scratch);
    all = worker->scratch;
  }
  std::size_t start = userBook ? 0 : FindTitleMark(all);
  if (start == std::string_view::npos) return 0;
  std::size_t end = all.size();
  if (!g_GpActive) {
    const std::size_t next = all.find('$', start + 1);
    if (next != std::string_view::npos) end = next;
  }
  return MatchAndWriteResults(all.substr(start, end - start), record, tableIndex, worker, out);
}

int MatchAndWriteResults(std::string_view text, BookRecord* record, int tableIndex, SearchWorker* worker,
                         BookSearchOutcome& out) {
  ThreadsSearchManager* m = worker ? worker->manager : nullptr;
  if (!m || !record) return 0;
  const SearchRunParameters& par = m->Parameters();
  const BookInfo* book = &record->info;
  const bool combined = book->IsCombined();
  std::string joined;
  std::vector<JoinedFile> files;
  if (combined) {
    JoinCombinedFiles(*record, par.maxDistance, joined, files);
    text = joined;
  }
  if (text.empty() || par.words.empty()) return 0;
  const int vowelMode = VowelModeOf(GetBookCosmetics(book));
  const bool skip = vowelMode != 0 || (book->uniqueId >= kFirstUserBookId && book->uniqueId <= kLastUserBookId);
  const std::vector<SearchWordMatcher>& matchers = m->Matchers(skip);
  const std::size_t n = text.size();

  // Hits.
  std::vector<SearchHit>& hits = worker->hits;
  hits.clear();
  for (std::size_t w = 0; w < matchers.size(); ++w) {
    std::size_t from = 0, len = 0;
    while (static_cast<int>(hits.size()) < kMaxSearchHitsPerBook) {
      const std::size_t pos = matchers[w].Find(text, from, &len);
      if (pos == std::string_view::npos) break;
      from = pos + 1;
      if (!book->searchInTitles && IsInHeadingLine(text, pos, book)) continue;
      if (IsPointChar(text[pos])) continue;
      if (par.wholeWord) {
        const std::size_t after = pos + len;
        if (!skip) {
          if ((pos > 0 && IsLetter(text[pos - 1])) || (after < n && IsLetter(text[after]))) continue;
        } else {
          if (pos > 0 && (IsLetter(text[pos - 1]) || IsPointChar(text[pos - 1]))) continue;
          std::size_t a = after;
          while (a < n && IsPointChar(text[a])) ++a;
          if (a < n && IsLetter(text[a])) continue;
        }
      }
      SearchHit hit;
      hit.position = static_cast<int>(pos);
      hit.length = static_cast<int>(len);
      hit.origin = static_cast<std::uint8_t>(w < par.origins.size() ? par.origins[w] : static_cast<int>(w));
      hit.word = &matchers[w].Word();
      hits.push_back(hit);
    }
  }
  if (hits.empty()) return 0;

  // Results: every hit of a single word; else groups of different words close together.
  std::vector<SearchGroup>& groups = worker->groups;
  groups.clear();
  if (matchers.size() == 1) {
    for (int i = 0; i < static_cast<int>(hits.size()) && i < kMaxSearchResultsPerBook; ++i) groups.push_back({i, i});
  } else {
    std::stable_sort(hits.begin(), hits.end(), CompareHitPositions);
    const int count = static_cast<int>(hits.size());
    const int need = std::max(1, par.minWords);
    for (int i = 0; i < count;) {
      std::bitset<256> seen;
      int different = 0, j = i;
      bool reached = false;
      for (; j < count && hits[j].position - hits[i].position <= par.maxDistance; ++j) {
        if (!seen[hits[j].origin]) {
          seen[hits[j].origin] = true;
          ++different;
        }
        if (different >= need) {
          reached = true;
          break;
        }
      }
      if (reached) {
        if (static_cast<int>(groups.size()) < kMaxSearchResultsPerBook) groups.push_back({i, j});
        i = j + 1;
      } else {
        ++i;
      }
    }
  }

  // Entries: the stretch of text of each result and its location.
  std::vector<SearchResultEntry>& entries = worker->GetResultEntries();
  entries.clear();
  HeadingMemory memory;
  // The locations look back from the results only: the lines after the last result are not
  // indexed.
  int lastPosition = 0;
  for (const SearchGroup& g : groups)
    lastPosition = std::max(lastPosition, hits[static_cast<std::size_t>(g.first)].position);
  HeadingLineIndex& headings = worker->scan->headings;
  headings.Build(text.substr(0, std::min(n, static_cast<std::size_t>(lastPosition) + 1)));
  int previous = 0;
  const int radius = skip ? par.snippetWidth * 16 / 10 : par.snippetWidth;
  const int last = static_cast<int>(n) - 1;
  for (std::size_t r = 0; r < groups.size(); ++r) {
    const int first = hits[static_cast<std::size_t>(groups[r].first)].position;
    const int lastHit = hits[static_cast<std::size_t>(groups[r].last)].position;
    int start = std::max(0, first - radius);
    int end = std::min(last, lastHit + radius);
    while (start > 0 && IsLetter(text[start]) && IsLetter(text[start - 1])) --start;
    while (end < last && IsLetter(text[end]) && IsLetter(text[end + 1])) ++end;
    start = static_cast<int>(BackOverHeadingLine(text, static_cast<std::size_t>(start), book));
    end = static_cast<int>(BackOverHeadingLine(text, static_cast<std::size_t>(end), book)) - 1;
    if (end - start < 1) continue;
    SearchResultEntry e;
    int offset = 0;
    BuildHitLocation(e.location, text, first, previous, memory, book, &offset, &headings);
    previous = first;
    if (e.location.empty()) e.location = NoLocationText();
    const std::string& heading = memory.subHeading.empty() ? memory.heading : memory.subHeading;
    e.place = TrimSpaces(heading) + "^^" + std::to_string(offset);
    e.start = start;
    e.end = end;
    e.source = static_cast<int>(r);
    entries.push_back(std::move(e));
  }
  if (combined) std::stable_sort(entries.begin(), entries.end(), CompareResultEntries);

  // The results as the page gets them.
  std::vector<SearchMark>& marks = worker->marks;
  // A result's text, place, link and HTML, and the line formatting, kept in the worker from one
  // result and one book to the next.
  BookScanBuffers& kept = *worker->scan;
  std::string &snippet = kept.snippet, &place = kept.place, &link = kept.link, &html = kept.html;
  if (kept.formatter) kept.formatter->SetBook(book);
  else kept.formatter = std::make_unique<TextHtmlFormatter>(book);
  TextHtmlFormatter& formatter = *kept.formatter;
  out.results.reserve(out.results.size() + entries.size());
  // The blocks go into the worker's text of blocks, a new one of at least a megabyte when what
  // they take (about their stretches of text and some 600 bytes of markup each) would not fit.
  // The text outgrows its room only for blocks far larger than that: it then moves, and the
  // books before, which hold their blocks' places in it, find them there all the same.
  constexpr std::size_t kBlocksRoom = 1 << 20;
  const std::size_t blocksNeed = entries.size() * (2 * static_cast<std::size_t>(std::max(0, radius)) + 640);
  if (!out.details) {
    std::shared_ptr<std::string>& current = worker->blocks;
    if (!current || current->capacity() - current->size() < blocksNeed) {
      current = std::make_shared<std::string>();
      current->reserve(std::max(kBlocksRoom, blocksNeed));
      // The blocks fill it: with one worker its pages are made present at once, not faulted in
      // one by one. With more the call would hold the process's memory map for the others'
      // faults and mappings to wait on, which costs them more than the faults it saves.
      if (m->workerCount_ == 1) plat::PopulateMemory(current->data(), current->capacity());
    }
    out.details = current;
  }
  std::string& details = *out.details;
  for (std::size_t ei = 0; ei < entries.size(); ++ei) {
    SearchResultEntry& e = entries[ei];
    if (e.end < e.start) continue;
    marks.clear();
    auto addMarks = [&](const SearchResultEntry& from) {
      const SearchGroup& g = groups[static_cast<std::size_t>(from.source)];
      for (int h = g.first; h <= g.last && static_cast<int>(marks.size()) < kMaxSearchMarksPerResult; ++h)
        marks.push_back({hits[static_cast<std::size_t>(h)].position, hits[static_cast<std::size_t>(h)].word});
    };
    addMarks(e);
    int end = e.end;
    if (par.mergeOverlapped) {
      while (ei + 1 < entries.size() && entries[ei + 1].start <= end && entries[ei + 1].end >= e.start) {
        ++ei;
        end = entries[ei].end;
        addMarks(entries[ei]);
      }
    }
    PreparedSearchResult result;
    // Each entry's location is taken once (a merged entry is not shown on its own).
    result.location = std::move(e.location);
    if (combined && result.location.find(CombinedWord()) == std::string::npos) result.location += CombinedSuffix();
    for (const char* cut : {"<BR>", "<br>", "\n", "\r"}) ReplaceAll(result.location, cut, "");
    if (end < e.start) continue;
    snippet.assign(text.substr(static_cast<std::size_t>(e.start), static_cast<std::size_t>(end - e.start + 1)));
    // The deciding characters of the snippet's text and of its links' targets.
    std::uint32_t deciding = DecidingCharsOf(snippet);
    std::stable_sort(marks.begin(), marks.end(),
                     [](const SearchMark& a, const SearchMark& b) { return a.position < b.position; });
    std::size_t room = kSnippetRoom;
    int labelLayer = -1;
    place = e.place;
    for (std::size_t k = marks.size(); k-- > 0;) {
      const SearchMark& mark = marks[k];
      if (mark.position == 0 || mark.position < e.start || mark.position > end) continue;
      if (combined) {
        const JoinedFile* file = nullptr;
        for (const JoinedFile& f : files)
          if (mark.position >= f.start && mark.position < f.end) file = &f;
        if (!file) continue;
        SetHitPlaceNumber(place, mark.position - file->start);
        if (file->layer != 0) place += ":" + std::to_string(file->layer);
        labelLayer = file->layer;
      } else {
        SetHitPlaceNumber(place, mark.position);
      }
      const std::size_t before = snippet.size();
      MakeResultLink(link, tableIndex, book->blockIndex, place);
      deciding |= DecidingCharsOf(place);
      const std::size_t after =
          WriteResultLink(snippet, mark, static_cast<std::size_t>(mark.position - e.start), link, room);
      room -= std::min(room, after - before);
    }
    if (labelLayer > 0) {
      std::string label;
      GetCombinedFileLabel(label, book, labelLayer);
      if (!label.empty()) result.fileLabel = " " + label;
    }
    place = e.place;
    SetHitPlaceNumber(place, -1);
    MakeResultLink(link, tableIndex, book->blockIndex, place);
    SnippetToHtml(html, snippet, formatter, vowelMode == 2, deciding);
    // " ..." only when text follows the snippet (not just the book's last line end).
    const bool moreText = text.find_first_not_of(" \r\n", static_cast<std::size_t>(end) + 1) != std::string_view::npos;
    // The block's own part goes straight into the book's text of blocks.
    result.begin = details.size();
    AppendSearchResultBody(details, m->PageZoom(), link, result.location, result.fileLabel, html, moreText,
                           &result.numberAt);
    result.end = details.size();
    out.results.push_back(std::move(result));
  }
  return static_cast<int>(out.results.size());
}
