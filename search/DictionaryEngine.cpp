/*
 * Loads key=value lines into entries_ and gathers pointers to the matching ones in results_,
 * ranked by CompareDictionaryResults. A lookup fills the list from the entries, SearchBookText may
 * then add candidates made from the bold headwords of a book, and NextResult hands the list out by
 * cursor. The rank is stored in the entry itself, so the engine holds one lookup at a time, and a
 * score of 0 marks an entry not yet taken.
 */
#include "search/DictionaryEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "foundation/messages/UserMessage.h"
#include "foundation/text/SharedTextBuffer.h"
#include "foundation/text/utils.h"
#include "personal/BookmarkLink.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

DictionaryEngine g_DictionaryEngine;

namespace {

// Hebrew letters begin at 0xE0 in Windows-1255, so a lower byte separates words. The two quote
// marks are excepted because they also stand inside Hebrew abbreviations.
bool IsBoundaryByte(unsigned char c) { return c < 0xE0 && c != '\'' && c != '"'; }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using ScopedFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void TwoApostrophesToQuote(std::string& text) {
  // The search resumes at the quote just written, so four apostrophes become two quotes and three
  // become a quote and an apostrophe.
  std::size_t p = 0;
  while ((p = text.find("''", p)) != std::string::npos) text.replace(p, 2, "\"");
}

std::vector<std::string_view> SplitDictionaryLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
    // Only a CR takes a following LF with it, so two LFs in a row still give an empty line between
    // them.
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

int MatchScore(std::string_view haystack, std::string_view needle, int base) {
  if (needle.empty() || needle.size() > haystack.size()) return 0;
  long long best = 0;
  std::size_t p = 0;
  while (true) {
    std::size_t q = haystack.find(needle, p);
    if (q == std::string_view::npos) break;
    // The length is counted from p, not from the hit. With a haystack of 10 bytes and a needle of
    // 3, the first hit costs 10 - 0 - 3 = 7 wherever it lies; if it lay at 4, the next search
    // starts at 5 and a hit there costs 10 - 5 - 3 = 2.
    long long score = static_cast<long long>(base) - static_cast<long long>(haystack.size() - p - needle.size());
    if (q != p && !IsBoundaryByte(static_cast<unsigned char>(haystack[q - 1]))) score -= 1000;
    std::size_t end = q + needle.size();
    if (end < haystack.size() && !IsBoundaryByte(static_cast<unsigned char>(haystack[end]))) score -= 1000;
    best = std::max(best, score);
    // Moving on by one byte lets overlapping occurrences be scored too.
    p = q + 1;
  }
  return static_cast<int>(std::clamp<long long>(best, 0, INT_MAX));
}

std::string CleanBookFragment(std::string_view text) {
  std::size_t lt = text.find('<');
  std::size_t gt = text.find('>');
  // A '>' ahead of the first '<' means that the fragment starts inside a tag, so what is left of
  // that tag is cut off.
  if (gt != std::string_view::npos && (lt == std::string_view::npos || gt < lt)) text.remove_prefix(gt + 1);
  std::string out;
  out.reserve(text.size());
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '<') {
      bool beforeLetter = i + 1 < text.size() && cp1255::IsHebrewLetter(static_cast<unsigned char>(text[i + 1]));
      if (!beforeLetter) {
        ++depth;
        continue;
      }
    } else if (c == '>' && depth > 0) {
      bool afterLetter = i > 0 && cp1255::IsHebrewLetter(static_cast<unsigned char>(text[i - 1]));
      if (!afterLetter) {
        --depth;
        continue;
      }
    }
    // Bytes inside a tag are dropped. A tag that is never closed keeps depth above 0, so
    // everything after it goes as well.
    if (depth == 0) out += c;
  }
  // Heading marks: the mark becomes a blank and the rest of its line goes.
  std::string result;
  result.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    if (c == '~' || c == '@' || c == '#') {
      // The skip stops in front of the line end, so the break itself stays in the result.
      result += ' ';
      while (i + 1 < out.size() && out[i + 1] != '\n' && out[i + 1] != '\r') ++i;
      continue;
    }
    result += c;
  }
  return result;
}

std::string BuildCandidateContext(std::string_view title, const char* text, std::size_t position, int bookId) {
  std::string marker;
  std::string heading;
  bool haveHeading = false;
  std::size_t closeBrace = SIZE_MAX;
  // Runs backwards from position itself down to index 0; testing before the decrement keeps the
  // unsigned index from wrapping. The '$' of the title line or the start mark ends the search.
  for (std::size_t i = position + 1; i-- > 0;) {
    char c = text[i];
    if (c == '$' || c == '\x01') break;
    if (c == '}') {
      closeBrace = i;
    } else if (c == '{') {
      // The marker may hold at most two characters: "{12}" has its braces 3 apart and passes,
      // "{123}" has them 4 apart and does not. Going backwards, the first one found is the
      // nearest, and it is kept.
      if (closeBrace != SIZE_MAX && closeBrace > i && closeBrace - i < 4 && marker.empty())
        marker = "-{" + std::string(text + i + 1, closeBrace - i - 1) + "}";
    } else if (c == '~') {
      const char* h = text + i + 1;
      while (*h == ' ' || *h == '\t') ++h;
      // The heading ends at a LF or at the terminating zero, so the text must be zero-terminated.
      const char* e = h;
      while (*e && *e != '\n') ++e;
      heading.assign(h, e);
      haveHeading = true;
      break;
    }
  }
  // Without a heading there is no link, and a marker found on the way is dropped.
  if (!haveHeading) return "(" + std::string(title) + ")";
  std::erase_if(heading, [](char c) { return c == '\n' || c == '\r'; });
  heading += marker;
  std::string label = "(" + std::string(title) + " " + heading + ")";
  return FormatBookmarkLink(bookId, heading, label);
}

bool CompareDictionaryResults(const DictionaryEntry* a, const DictionaryEntry* b) {
  if (a->score != b->score) return a->score > b->score;
  if (a->dictionaryIndex != b->dictionaryIndex) return a->dictionaryIndex < b->dictionaryIndex;
  if (a->fromBook && b->fromBook) return std::less<const DictionaryEntry*>()(a, b);
  // Two loaded entries with the same score and index count as equal, and the stable sort leaves
  // them in the order they were collected.
  return false;
}

DictionaryEngine::DictionaryEngine() {
  // The loading and candidate code stop at this capacity, and clear() keeps it, so push_back never
  // moves the elements that results_ points to.
  entries_.reserve(kMaxDictionarySize);
  candidates_.reserve(kMaxDictionarySize);
  results_.reserve(kMaxDictionarySize);
  Reset();
}

void DictionaryEngine::Reset() {
  entries_.clear();
  candidates_.clear();
  results_.clear();
  // SIZE_MAX stands for "no lookup yet": NextResult finds it beyond the list and returns null,
  // while Lookup and SearchBookText turn it into 0.
  cursor_ = SIZE_MAX;
}

bool DictionaryEngine::Load(std::string_view path, bool append, int defaultIndex) {
  // The engine is emptied before the file is read, so a failed load without append leaves it
  // empty.
  if (!append) Reset();
  std::string text;
  if (!plat::ReadFile(path, text)) return false;
  LoadText(text, true, defaultIndex);
  return true;
}

void DictionaryEngine::LoadText(std::string_view text, bool append, int defaultIndex) {
  if (!append) Reset();
  // A reload replaces the entries that earlier results point at.
  candidates_.clear();
  results_.clear();
  cursor_ = SIZE_MAX;
  for (std::string_view line : SplitDictionaryLines(text)) {
    if (static_cast<int>(entries_.size()) >= kMaxDictionarySize) {
      ShowUserMessage("ERROR: to many dictionary values, change MAX_DICTIONARY_SIZE !");
      break;
    }
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view keyPart = line.substr(0, eq);
    int index = defaultIndex;
    // A line such as "3 abc=def" gives index 3 and key "abc"; without leading digits the entry
    // takes defaultIndex.
    if (!keyPart.empty() && IsAsciiDigit(keyPart[0])) {
      long long n = 0;
      std::size_t i = 0;
      // The cap keeps n from overflowing, however many digits the line has.
      for (; i < keyPart.size() && IsAsciiDigit(keyPart[i]); ++i) n = std::min(n * 10 + (keyPart[i] - '0'), 1LL << 31);
      while (i < keyPart.size() && keyPart[i] == ' ') ++i;
      keyPart.remove_prefix(i);
      index = static_cast<int>(n);
    }
    DictionaryEntry e;
    e.key = TrimSpaces(keyPart);
    e.value = TrimSpaces(line.substr(eq + 1));
    TwoApostrophesToQuote(e.key);
    TwoApostrophesToQuote(e.value);
    // The test follows the trimming, so a key or value of blanks alone is skipped. A value that
    // begins with '*' is skipped too.
    if (e.key.empty() || e.value.empty() || e.value[0] == '*') continue;
    e.dictionaryIndex = static_cast<std::int8_t>(index);
    entries_.push_back(std::move(e));
  }
}

void DictionaryEngine::ClearResults() {
  cursor_ = 0;
  sorted_ = true;  // an empty list
  results_.clear();
  candidates_.clear();
  // The partial passes step over entries whose score is not 0, so a score left from an earlier
  // lookup would hide a match.
  for (DictionaryEntry& e : entries_) e.score = 0;
}

int DictionaryEngine::Lookup(std::string_view wordIn, bool keep, bool contained, bool containing, bool byValue) {
  if (!keep) ClearResults();
  if (cursor_ == SIZE_MAX) cursor_ = 0;
  // A single byte other than "*" is not looked up. The list is already empty at this point unless
  // keep is set.
  if (wordIn.size() == 1 && wordIn != "*") return ResultCount();
  std::string word(wordIn);
  TwoApostrophesToQuote(word);
  const bool all = word == "*";
  auto field = [byValue](const DictionaryEntry& e) -> const std::string& { return byValue ? e.value : e.key; };
  for (DictionaryEntry& e : entries_) {
    if (Full()) break;
    if (all || field(e) == word) {
      e.score = kExactScore;
      results_.push_back(&e);
    }
  }
  // The "*" list stays in load order; the flag tells SearchBookText that it cannot merge into it
  // and has to sort it all.
  if (all) sorted_ = false;
  if (!all) {
    if (contained) {
      for (DictionaryEntry& e : entries_) {
        if (Full()) break;
        // Exact matches already have a score, so they are not added a second time.
        if (e.score != 0) continue;
        int s = MatchScore(field(e), word, kPartialBase);
        if (s > 0) {
          e.score = s;
          results_.push_back(&e);
        }
      }
    }
    if (containing && !byValue) {
      for (DictionaryEntry& e : entries_) {
        if (Full()) break;
        if (e.score != 0) continue;
        // The roles are swapped here, with the key as the needle. In a word of 8 bytes a first hit
        // of a 5-byte key costs 3 and one of a 2-byte key costs 6, so longer keys rank higher.
        int s = MatchScore(word, e.key, kPartialBase);
        if (s > 0) {
          e.score = s;
          results_.push_back(&e);
        }
      }
    }
    SortResults();
  }
  return ResultCount();
}

int DictionaryEngine::LookupKey(std::string_view word, bool keep, bool contained, bool containing) {
  return Lookup(word, keep, contained, containing, false);
}

int DictionaryEngine::LookupValue(std::string_view word, bool keep, bool contained) {
  return Lookup(word, keep, contained, false, true);
}

const DictionaryEntry* DictionaryEngine::NextResult() {
  if (cursor_ >= results_.size()) return nullptr;
  return results_[cursor_++];
}

void DictionaryEngine::SortResults() {
  if (results_.size() > static_cast<std::size_t>(kMaxDictionarySize)) {
    ShowUserMessage(cp1255::W("נמצאה שגיאה - אנא דווח לנו איזה מילה בדיוק חפשת"));
    results_.resize(kMaxDictionarySize);
  }
  std::stable_sort(results_.begin(), results_.end(), CompareDictionaryResults);
  sorted_ = true;
}

void DictionaryEngine::AddBookCandidate(std::string_view word, std::string_view title, std::string_view headword,
                                        const char* text, const char* textPos, int bookId) {
  if (static_cast<int>(candidates_.size()) >= kMaxDictionarySize || Full()) return;
  // Candidate scores reach at most 0x3FFFFFFF, about half of kPartialBase, so the finds from books
  // come after the dictionary's own matches.
  int score = 0;
  if (headword == word) {
    score = kExactCandidateScore;
  } else if (int s = MatchScore(headword, word, kCandidateBase); s > 0) {
    score = s;
  } else if (int s2 = MatchScore(word, headword, kCandidateBase); s2 > 0) {
    score = s2;
  } else {
    return;
  }
  DictionaryEntry c;
  c.key = CleanBookFragment(headword);
  // Reads up to the terminating zero, which SearchBookText places just behind the colon that ends
  // the meaning.
  c.value = CleanBookFragment(textPos);
  c.context = BuildCandidateContext(title, text, static_cast<std::size_t>(textPos - text), bookId);
  c.fromBook = true;
  c.dictionaryIndex = 0;
  c.score = score;
  candidates_.push_back(std::move(c));
  results_.push_back(&candidates_.back());
}

int DictionaryEngine::SearchBookText(char* text, std::size_t size, std::string_view title, std::string_view wordIn,
                                     int bookId) {
  if (wordIn.size() < 2 || size == 0) return ResultCount();
  if (cursor_ == SIZE_MAX) cursor_ = 0;
  std::string word(wordIn);
  TwoApostrophesToQuote(word);
  const char* end = text + size;
  // The scan starts on the line after the title line ('$').
  const char* dollar = static_cast<const char*>(std::memchr(text + 1, '$', size - 1));
  // A text without a '$', or without a line end after it, adds nothing.
  if (!dollar) return ResultCount();
  const char* lineEnd = static_cast<const char*>(std::memchr(dollar, '\n', static_cast<std::size_t>(end - dollar)));
  if (!lineEnd) return ResultCount();
  char* p = text + (lineEnd + 1 - text);
  const std::size_t before = results_.size();
  // The next ':' at or after a place; the places only grow, so the search goes on from the last.
  char* colon = text;
  auto nextColon = [&](char* from) -> char* {
    // Once no colon is left the pointer stays null, since later places cannot have one either.
    if (colon && colon < from) {
      colon = static_cast<char*>(std::memchr(from, ':', static_cast<std::size_t>(end - from)));
    }
    return colon;
  };
  colon = static_cast<char*>(std::memchr(p, ':', static_cast<std::size_t>(end - p)));
  while (p < end) {
    char* lt = static_cast<char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
    if (!lt) break;
    // If '<' is the last byte of the text, lt[1] is the first of the zeros that follow it.
    if (lt[1] != 'b' && lt[1] != 'B') {
      p = lt + 1;
      continue;
    }
    // With "<b" as the last two bytes, lt + 3 would lie past the end and the length given to
    // memchr would wrap to a huge value.
    char* head = lt + 3 < end ? lt + 3 : const_cast<char*>(end);
    char* second = static_cast<char*>(std::memchr(head, '<', static_cast<std::size_t>(end - head)));
    if (!second) break;
    while (head < second && *head == ' ') ++head;
    char* textPos = second + 5;  // past "</b>" and one more character; the zeros after the text cover it
    while (*textPos == ' ') ++textPos;
    if (textPos > end) textPos = const_cast<char*>(end);
    // The meaning runs from textPos through the next colon: for a bold "abc" followed by " def:
    // ghi" it is "def:". A headword with no colon after it is not added.
    char* c = nextColon(textPos);
    if (c && head < second) {
      std::string headword(head, second);
      TwoApostrophesToQuote(headword);
      char saved = c[1];
      // Ends the text behind the colon for the length of the call. The byte must be put back, as
      // the scan goes on through it.
      c[1] = '\0';
      AddBookCandidate(word, title, headword, text, textPos, bookId);
      c[1] = saved;
    }
    // The scan resumes just inside the tag that closed the headword, not behind the meaning, so
    // another headword before the same colon is found too.
    p = second + 1;
  }
  // The list before the scan is in order: the new candidates are ordered among themselves and
  // merged in, which gives the order of a full sort.
  if (results_.size() != before) {
    if (sorted_ && before > 0) {
      auto middle = results_.begin() + static_cast<std::ptrdiff_t>(before);
      std::stable_sort(middle, results_.end(), CompareDictionaryResults);
      std::inplace_merge(results_.begin(), middle, results_.end(), CompareDictionaryResults);
    } else {
      // Reached when the list was empty before the scan or when a "*" lookup left it unsorted.
      SortResults();
    }
  }
  return ResultCount();
}

int DictionaryEngine::SearchBookFile(std::string_view path, std::string_view title, std::string_view word, int bookId) {
  if (word.size() < 2) return ResultCount();
  ScopedFile file(plat::OpenFile(path, "rb"));
  if (!file) return ResultCount();
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return ResultCount();
  long size = std::ftell(file.get());
  if (size <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return ResultCount();
  std::size_t n = static_cast<std::size_t>(size);
  // The buffer is borrowed, and the next user may overwrite it; the candidates keep their own
  // strings, so nothing points into it after the scan.
  char* buffer = GlobalGetTextBuffer(n + 1000);
  if (!buffer) return ResultCount();
  if (std::fread(buffer, 1, n, file.get()) != n) return ResultCount();
  file.reset();
  // The first byte of the file gives way to the start mark, at which the backward search for a
  // heading stops.
  buffer[0] = '\x01';
  // The scan looks a few bytes ahead without a bounds check, and the heading and the meaning are
  // read up to a zero; these bytes serve both.
  std::memset(buffer + n, 0, 100);
  return SearchBookText(buffer, n, title, word, bookId);
}
