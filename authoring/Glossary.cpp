#include "authoring/Glossary.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "authoring/ToolFiles.h"

std::vector<GlossaryEntry> g_GlossaryEntries;

namespace {

constexpr std::string_view kMarkOpen = " {<small><span style='color";
constexpr std::string_view kMarkColourEnd = "'><B>";
constexpr std::string_view kMarkClose = "</B></span></small>} ";

bool IsSeparator(char c) { return c == '*' || c == '|' || c == ';' || c == '@' || c == '+'; }

std::string TrimBlanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Undoes ProtectText by dropping the 0x01 bytes, so "a\x01b\x01" becomes "ab" again before the
// explanation goes into a mark.
std::string Unprotect(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\x01') out += c;
  return out;
}

// '#' counts as an edge because the parser cuts a line there: in "cat|animal#note" the token
// "animal" ends at the '#'.
bool IsTokenEdge(char c) { return IsSeparator(c) || c == '\n' || c == '\r' || c == '#'; }

// "???" before each occurrence of the word that stands as a whole token of a glossary line, not
// inside a longer word or an explanation that holds it.
void MarkMissingWord(std::string& glossary, const std::string& word) {
  std::string out;
  out.reserve(glossary.size() + 16);
  std::size_t from = 0;
  for (std::size_t at; (at = glossary.find(word, from)) != std::string::npos;) {
    std::size_t b = at;
    while (b > 0 && (glossary[b - 1] == ' ' || glossary[b - 1] == '\t')) --b;
    while (b >= 3 && glossary.compare(b - 3, 3, "???") == 0) b -= 3;
    std::size_t e = at + word.size();
    while (e < glossary.size() && (glossary[e] == ' ' || glossary[e] == '\t')) ++e;
    const bool whole = (b == 0 || IsTokenEdge(glossary[b - 1])) && (e == glossary.size() || IsTokenEdge(glossary[e]));
    out.append(glossary, from, at - from);
    if (whole) out += "???";
    out += word;
    from = at + word.size();
  }
  out.append(glossary, from, std::string::npos);
  glossary = std::move(out);
}

}  // namespace

std::string ProtectText(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    out += c;
    out += '\x01';
  }
  return out;
}

// The comparison is strict, so words of equal length are equivalent and the stable sort keeps them
// in glossary order.
bool CompareNameLengthDesc(const GlossaryEntry& a, const GlossaryEntry& b) { return a.word.size() > b.word.size(); }

std::string RemoveQuestionMarks(std::string_view glossary) {
  std::string text(glossary);
  ReplaceAll(text, "???", "");
  return text;
}

std::vector<GlossaryEntry> ParseGlossaryText(std::string_view glossary, std::vector<std::string>* errors) {
  std::string text(glossary);
  // Braces in an explanation would look like the braces of a mark, so they become square brackets
  // before parsing. The double quote becomes two single quotes, and the book is searched for the
  // word in that form.
  ReplaceAll(text, "{", "[");
  ReplaceAll(text, "}", "]");
  ReplaceAll(text, "\"", "''");
  ReplaceAll(text, "???", "");
  std::vector<GlossaryEntry> entries;
  int lineNumber = 0;
  std::size_t from = 0;
  while (from < text.size() && entries.size() < kMaxGlossaryEntries) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // Empty lines are skipped before this count, so the number in an error message is the position
    // among the non-empty lines.
    ++lineNumber;
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size() && tokens.size() < 32) {
      std::size_t j = i;
      while (j < line.size() && !IsSeparator(line[j])) ++j;
      std::string token = TrimBlanks(line.substr(i, j - i));
      // Tokens that begin with a digit are dropped, so a numbered line such as "12|cat|animal"
      // gives "cat" and "animal". Empty tokens go too, which guarantees that an entry's word has a
      // first byte.
      if (!token.empty() && !(token[0] >= '0' && token[0] <= '9')) tokens.push_back(std::move(token));
      while (j < line.size() && IsSeparator(line[j])) ++j;
      i = j;
    }
    if (tokens.size() < 2) {
      if (errors)
        errors->push_back("ERROR: missing tokens in line " + std::to_string(lineNumber) + "!  => " + std::string(line));
      continue;
    }
    GlossaryEntry entry;
    entry.word = tokens[0];
    // With three or more tokens the second and third are joined: "cat|noun|animal" explains "cat"
    // as "noun: animal". Tokens from the fourth on are ignored.
    entry.explanation = tokens.size() == 2 ? tokens[1] : tokens[1] + ": " + tokens[2];
    entries.push_back(std::move(entry));
  }
  for (GlossaryEntry& e : entries) e.explanation = ProtectText(e.explanation);
  std::stable_sort(entries.begin(), entries.end(), CompareNameLengthDesc);
  return entries;
}

// The fixed parts must stay in step with kMarkOpen, kMarkColourEnd and kMarkClose, because
// ClearGlossaryMarks finds a mark by them. The blanks at both ends belong to the mark and go away
// with it.
std::string GlossaryMark(std::string_view explanation) {
  std::string mark = " {<small><span style='color:#0077ff'><B>";
  mark += explanation;
  mark += kMarkClose;
  return mark;
}

std::string ClearGlossaryMarks(std::string_view book) {
  std::string out;
  out.reserve(book.size());
  std::size_t from = 0;
  for (std::size_t at; (at = book.find(kMarkOpen, from)) != std::string_view::npos;) {
    std::size_t p = at + kMarkOpen.size();
    bool mark = p < book.size() && (book[p] == ':' || book[p] == '=');
    std::size_t colourEnd = mark ? book.find(kMarkColourEnd, p) : std::string_view::npos;
    // The colour itself: a short text without quotes or line ends.
    if (colourEnd == std::string_view::npos || colourEnd - p > 16 ||
        book.substr(p, colourEnd - p).find_first_of("'\r\n") != std::string_view::npos)
      mark = false;
    std::size_t close = mark ? book.find(kMarkClose, colourEnd + kMarkColourEnd.size()) : std::string_view::npos;
    // Text that only resembles a mark is kept: one byte beyond the earlier text is copied and the
    // search resumes just after it, so the loop moves on without losing anything.
    if (!mark || close == std::string_view::npos) {
      out.append(book, from, at + 1 - from);
      from = at + 1;
      continue;
    }
    out.append(book, from, at - from);
    from = close + kMarkClose.size();
  }
  out.append(book, from, std::string_view::npos);
  return out;
}

GlossaryMarking MarkGlossary(std::string_view bookIn, std::string_view glossary) {
  GlossaryMarking result;
  const std::string book = ClearGlossaryMarks(bookIn);
  // The flags go into the unparsed glossary, so its braces, quotes and comments stay as the user
  // wrote them.
  std::string working = RemoveQuestionMarks(glossary);
  g_GlossaryEntries = ParseGlossaryText(glossary, &result.errors);
  std::vector<GlossaryEntry>& entries = g_GlossaryEntries;

  // Every occurrence of every word, found in one pass over the book through the words' first
  // two bytes (a word of one byte by its first).
  std::vector<std::vector<int>> byPair(65536), bySingle(256);
  for (int e = 0; e < static_cast<int>(entries.size()); ++e) {
    const std::string& w = entries[e].word;
    const auto b0 = static_cast<unsigned char>(w[0]);
    if (w.size() == 1) bySingle[b0].push_back(e);
    else byPair[b0 * 256 + static_cast<unsigned char>(w[1])].push_back(e);
  }
  std::vector<std::vector<std::size_t>> places(entries.size());
  const std::size_t n = book.size();
  for (std::size_t p = 0; p < n; ++p) {
    const auto b0 = static_cast<unsigned char>(book[p]);
    for (int e : bySingle[b0]) places[e].push_back(p);
    if (p + 1 >= n) continue;
    for (int e : byPair[b0 * 256 + static_cast<unsigned char>(book[p + 1])]) {
      const std::string& w = entries[e].word;
      if (p + w.size() <= n && std::memcmp(book.data() + p, w.data(), w.size()) == 0) places[e].push_back(p);
    }
  }

  // The longest words take their places first; a place that touches a taken byte is passed over.
  std::vector<bool> taken(n, false);
  std::vector<int> markAt(n + 1, -1);  // the entry whose word starts at a byte
  // Entries run from long to short, so with "catfish" and "cat" the text "catfish" is claimed
  // whole and the "cat" inside it is refused. A word whose places are all refused stays not found,
  // just like an absent one.
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::size_t len = entries[e].word.size();
    for (std::size_t p : places[e]) {
      bool free = true;
      for (std::size_t i = p; i < p + len && free; ++i) free = !taken[i];
      if (!free) continue;
      for (std::size_t i = p; i < p + len; ++i) taken[i] = true;
      markAt[p] = static_cast<int>(e);
      entries[e].found = true;
    }
  }
  std::vector<std::string> marks(entries.size());
  for (std::size_t e = 0; e < entries.size(); ++e)
    if (entries[e].found) marks[e] = GlossaryMark(Unprotect(entries[e].explanation));
  std::string out;
  out.reserve(n + n / 4);
  for (std::size_t p = 0; p < n;) {
    // Claimed bytes cannot hold another word's start, so jumping over the whole word skips no
    // mark.
    const int e = markAt[p];
    if (e < 0) {
      out += book[p++];
      continue;
    }
    out += entries[e].word;
    out += marks[e];
    p += entries[e].word.size();
  }
  // As the marking always did: no byte 0x01 stays in the book.
  result.book.reserve(out.size());
  for (char c : out)
    if (c != '\x01') result.book += c;

  for (const GlossaryEntry& e : entries) {
    if (e.found) continue;
    // Parsing turned '"' into two single quotes, but the working text still has the original sign.
    // The quoted form is tried first, then the parsed form in case the user typed two single
    // quotes.
    std::string quoted = e.word;
    ReplaceAll(quoted, "''", "\"");
    MarkMissingWord(working, quoted);
    if (quoted != e.word) MarkMissingWord(working, e.word);
  }
  while (working.find("??????") != std::string::npos) ReplaceAll(working, "??????", "???");
  result.glossary = std::move(working);
  return result;
}
