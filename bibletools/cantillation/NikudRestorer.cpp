/*
 * Gives unpointed Bible text its points by finding a stored verse with the same letters.
 * EnsureIndex fills hash buckets through IndexBookFile, and MakeKey makes the key both for storing
 * and for asking, so a change to it affects both sides alike. RestoreLine cuts a line into
 * segments, RestoreFragment tries each one whole and then without its prefix, and RestoreWords
 * puts the stored words in place of the plain ones. An empty result means "not restored", and
 * RestoreLine then keeps the segment as it was.
 */
#include "bibletools/cantillation/NikudRestorer.h"

#include <cstdio>
#include <cstring>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

NikudRestorer g_NikudRestorer;

namespace {

constexpr char kMaqaf = static_cast<char>(0xCE);
constexpr unsigned char kVav = 0xE5, kYod = 0xE9;

using bibletools::IsHebrewLetter;

bool Has(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

const std::string& Marker() {
  static const std::string marker = cp1255::W("אאאבבב");
  return marker;
}

// The tokens of a text as NextToken cuts them.
std::vector<std::string> Tokens(const std::string& text, std::string_view separators, std::string_view operators,
                                std::size_t limit) {
  std::vector<std::string> out;
  const char* cursor = text.c_str();
  std::string token;
  while (out.size() < limit && NextToken(cursor, token, separators, operators, {})) out.push_back(token);
  return out;
}

}  // namespace

void NikudRestorer::Reset() {
  // The buckets hold plain pointers into m_entries, so the two are cleared together. Pointers got
  // earlier from FindPointedVerse are invalid after this.
  m_buckets.clear();
  m_entries.clear();
  m_loaded = false;
}

void NikudRestorer::EnsureIndex() {
  if (m_loaded) return;
  m_buckets.assign(kBucketCount, nullptr);
  // Entries are put at the head of their chain, so going down through the ids leaves the lowest
  // book in front: a verse with the same key in 1683 and 1690 is found in 1683. Within one book
  // the later line comes first.
  for (int id = kLastBookId; id >= kFirstBookId; --id) {
    BookInfo* book = GlobalFindBookByUniqueId(id);
    if (book && book->owner) IndexBookFile(book->owner->path, id);
  }
  m_loaded = true;
}

void NikudRestorer::IndexBookFile(const std::string& path, int bookId) {
  if (m_buckets.empty()) m_buckets.assign(kBucketCount, nullptr);
  std::string data;
  if (!plat::ReadFile(path, data)) return;
  bibletools::ForEachLine(data, [&](std::string_view line) {
    if (line.empty()) return;
    const unsigned char first = static_cast<unsigned char>(line[0]);
    if (!IsHebrewLetter(first) && first != '<' && first != '(') return;
    const std::size_t tf = line.find("<TF>");
    if (tf == std::string_view::npos) return;
    std::string text(line.substr(tf));
    // Brackets go before the cut below, so that a ';' or ':' inside an insertion does not end the
    // verse early.
    if (Has(text, '(')) text = RemoveBracketedText(text);
    const std::size_t cut = text.find_first_of("\r\n;:");
    if (cut != std::string::npos) text.resize(cut);
    int length = 0;
    unsigned bucket = 0;
    std::string key = MakeKey(text, &length, &bucket, true);
    if (static_cast<std::size_t>(length) < kMinKeyLetters) return;
    auto entry = std::make_unique<PointedVerseEntry>();
    // The cut at ':' may have taken the closing mark with it, so it is put back.
    if (text.find("</TF>") == std::string::npos) text += "</TF>";
    entry->text = std::move(text);
    entry->key = std::move(key);
    entry->keyLength = static_cast<std::int16_t>(length);
    entry->book = static_cast<std::int16_t>(bookId);
    entry->bucket = static_cast<std::uint16_t>(bucket);
    entry->next = m_buckets[bucket];
    // The pointer is taken before the entry is moved into m_entries. It stays good when that
    // vector grows, because only the owning pointers move, not the entries.
    m_buckets[bucket] = entry.get();
    m_entries.push_back(std::move(entry));
  });
}

// Points and marks are no Hebrew letters and drop out, so pointed and plain text meet in one key.
// Without vav and yod, spellings that differ only in these letters match too.
std::string NikudRestorer::MakeKey(std::string_view text, int* length, unsigned* bucket, bool skipBrackets) const {
  std::string key;
  int round = 0, curly = 0;
  unsigned sum = 0;
  for (char ch : text) {
    // The limit holds for stored and asked texts alike, so longer ones are compared by their first
    // 1,024 key letters.
    if (key.size() >= kMaxKeyLetters) break;
    if (skipBrackets) {
      if (ch == '(') ++round;
      else if (ch == ')') --round;
      else if (ch == '{') ++curly;
      else if (ch == '}') --curly;
    }
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!IsHebrewLetter(c) || c == kVav || c == kYod) continue;
    if (round > 0 || curly > 0) continue;
    key += ch;
    // Each letter adds a negative number that wraps in unsigned arithmetic. The remainder still
    // comes out right because 65,536 divides the wrap: 0xE0 and 0xE1 add -32 and -31, and -63
    // gives bucket 65,473.
    sum += static_cast<unsigned>(static_cast<int>(c) - 256);
  }
  if (length) *length = static_cast<int>(key.size());
  if (bucket) *bucket = sum % kBucketCount;
  return key;
}

const std::string* NikudRestorer::FindPointedVerse(std::string_view text) {
  EnsureIndex();
  int length = 0;
  unsigned bucket = 0;
  const std::string key = MakeKey(text, &length, &bucket, true);
  // The sum ignores the order of the letters, so different verses can share a bucket; the length
  // is a quick first test and the key decides.
  for (const PointedVerseEntry* e = m_buckets[bucket]; e; e = e->next)
    if (e->keyLength == length && e->key == key) return &e->text;
  return nullptr;
}

std::string NikudRestorer::RestoreWords(std::string_view text) {
  if (text.size() < kMinRestoredLength) return {};
  const std::string_view kSplitters("-,|\xCE(", 5);
  const bool plain = text.find_first_of(kSplitters) == std::string_view::npos;
  const std::string* verse = FindPointedVerse(text);
  if (!verse) return {};
  // Without a splitter there is nothing to weave in, and the stored verse is returned whole, with
  // its font marks.
  if (plain) return *verse;

  const std::vector<std::string> pointed = Tokens(*verse, " ", {}, kMaxWords);
  // Inside brackets blanks, commas, dashes and maqafs are protected, so that a bracketed
  // insertion stays one token.
  std::string copy(text);
  int depth = 0;
  for (char& c : copy) {
    if (c == '(' || c == '{' || c == '[') ++depth;
    else if (c == ')' || c == '}' || c == ']') --depth;
    else if (depth != 0) {
      if (c == ' ') c = '_';
      else if (c == ',') c = '\x01';
      else if (c == '-') c = '\x02';
      else if (c == kMaqaf) c = '\x03';
    }
  }
  const std::vector<std::string> tokens = Tokens(copy, " ", std::string_view("-\xCE,|", 4), kMaxWords);
  std::string out;
  // pending says that a blank is owed before the next piece. A comma follows its word directly and
  // a maqaf takes no blank on either side: the tokens A , B maqaf C come out as "A, B", the maqaf
  // and C in one run.
  bool pending = false;
  std::size_t used = 0;
  for (const std::string& token : tokens) {
    const char c = token[0];
    if (token == "-" || token == "|") {
      if (pending) out += ' ';
      out += token;
      pending = true;
    } else if (token == ",") {
      out += token;
      pending = true;
    } else if (token.size() == 1 && c == kMaqaf) {
      out += token;
      pending = false;
    } else if (c == '(' || c == '{' || c == '[') {
      std::string restored = token;
      for (char& r : restored) {
        if (r == '_') r = ' ';
        else if (r == '\x01') r = ',';
        else if (r == '\x02') r = '-';
        else if (r == '\x03') r = kMaqaf;
      }
      if (pending) out += ' ';
      out += restored;
      pending = true;
    } else {
      // The text has more words than the verse, or than the limit, so the pairing cannot be right
      // and the whole attempt is given up.
      if (used >= kMaxUsedWords || used >= pointed.size()) return {};
      if (pending) out += ' ';
      out += pointed[used++];
      pending = true;
    }
  }
  // Pointed words left over mean that the counts differ; returning out here would silently drop
  // the end of the verse.
  if (used < pointed.size()) return {};
  return out;
}

std::string NikudRestorer::RestoreFragment(std::string& text) {
  const std::string& marker = Marker();
  if (text.find(marker) != std::string::npos) {
    std::string out = text;
    // The marker goes together with one blank on each side, so its neighbours are joined: "a",
    // marker, "b" with blanks between become "ab". Such a fragment is not looked up at all.
    ReplaceAll(out, " " + marker, marker);
    ReplaceAll(out, marker + " ", marker);
    ReplaceAll(out, marker, "");
    return out;
  }
  std::string restored = RestoreWords(text);
  if (!restored.empty()) return restored;
  const char* letter = FindFirstLetterOutsideBrackets(text.c_str());
  // The second try needs a blank right before the first letter. In "12 abc", with abc as Hebrew
  // letters, that letter is at 3, the prefix is "12", and the blank is added again on return.
  if (!letter || letter == text.c_str() || letter[-1] != ' ') return {};
  const std::size_t at = static_cast<std::size_t>(letter - text.c_str());
  // The prefix before the blank is set aside while the rest is restored.
  const std::string prefix = text.substr(0, at - 1);
  restored = RestoreWords(std::string_view(text).substr(at));
  if (restored.empty()) return {};
  return prefix + " " + restored;
}

std::string NikudRestorer::RestoreLine(std::string_view line) {
  std::string copy(line);
  // Punctuation inside brackets is coded before the cut, so that it does not split an insertion;
  // each segment is decoded again before it is looked up or copied.
  ProtectBracketPunctuation(copy, false);
  const std::vector<std::string> segments =
      Tokens(copy, "$", std::string_view("<>\"':;.\x11\x12", 9), static_cast<std::size_t>(-1));
  std::string out;
  for (std::string segment : segments) {
    ProtectBracketPunctuation(segment, true);
    if (segment == ":" || segment == ";" || segment == "." || segment == "\"") {
      out += segment;
      continue;
    }
    std::string restored = RestoreFragment(segment);
    if (restored.empty()) {
      out += segment;
    } else {
      // A restored segment gets a blank before it, even at the start of the line.
      out += ' ';
      out += restored;
    }
  }
  return out;
}

std::string RemoveBracketedText(std::string_view text) {
  std::string out;
  char closing = 0;
  for (char c : text) {
    // Brackets are not counted: the first matching closer ends the part, so "(a(b)c)" leaves "c)".
    if (closing) {
      if (c == closing) closing = 0;
      continue;
    }
    if (c == '(') closing = ')';
    else if (c == '{') closing = '}';
    else out += c;
  }
  // Dropping "(x)" from "a (x) b" leaves two blanks in a row.
  ReplaceAll(out, "  ", " ");
  return out;
}

const char* FindFirstLetterOutsideBrackets(const char* text) {
  int depth = 0;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
    else if (c == ')' || c == ']' || c == '}' || c == '>') depth = depth > 0 ? depth - 1 : 0;
    else if (depth == 0 && IsHebrewLetter(static_cast<unsigned char>(c))) return p;
  }
  return nullptr;
}

void ProtectBracketPunctuation(std::string& text, bool unprotect) {
  static constexpr char kPlain[] = {':', ';', '.', '"', '\'', ' '};
  // The two tables are matched by position, so a character and its code must keep the same index.
  // No code is also a plain character, so the loop below cannot change a byte twice.
  static constexpr char kCodes[] = {5, 6, 7, 8, 9, 16};
  if (unprotect) {
    for (char& c : text)
      for (int i = 0; i < 6; ++i)
        if (c == kCodes[i]) c = kPlain[i];
    return;
  }
  int depth = 0;
  for (char& c : text) {
    if (c == '(' || c == '{' || c == '[' || c == '<') ++depth;
    else if (c == ')' || c == '}' || c == ']' || c == '>') --depth;
    else if (depth != 0)
      for (int i = 0; i < 6; ++i)
        if (c == kPlain[i]) {
          c = kCodes[i];
          break;
        }
  }
}

bool RunNikudRestorerTest(ToolHost& host) {
  const std::string input = ScratchPath("NikudTaamimInput.txt");
  const std::string output = ScratchPath("NikudTaamimOutput.txt");
  if (input.empty() || output.empty()) {
    host.Tell("ERROR: fail to open input file!");
    return false;
  }
  // Made only when missing, so that text left there by an earlier run is kept.
  if (!plat::FileExists(input)) WriteWorkFile(input, {});
  // The editor edits the input in the desktop's program for it; the tool goes on at once.
  host.OpenWithDesktop(input);
  std::string data;
  if (!plat::ReadFile(input, data)) {
    host.Tell("ERROR: fail to open input file!");
    return false;
  }
  std::string result;
  bibletools::ForEachLine(data, [&](std::string_view line) {
    // The first line that needs a look-up builds the index, which later runs reuse. Each line is
    // written with CR LF, whatever end it had in the input.
    result += g_NikudRestorer.RestoreLine(line);
    result += "\r\n";
  });
  if (!plat::WriteFileAtomic(output, result)) {
    host.Tell("ERROR: fail to create output file!");
    return false;
  }
  host.OpenWithDesktop(output);
  return true;
}
