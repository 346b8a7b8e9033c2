/*
 * Finds where the braced quotations of a book stand in the Bible, or failing that in the Mishna
 * and Talmud, and writes the places in front of them. Verses and quotations are reduced to the
 * same kind of letter key, and the verse table finds keys by substring through an index of letter
 * triples. The line rewriter parses each link group, looks its quotation up and replaces the
 * group. The verse table and the Mishna and Talmud text are loaded on first use and kept until
 * they are reset. The book's own file is only read until the finished work file is handed over for
 * the replacement.
 */
#include "authoring/VerseReferenceLinks.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/config/ProgramSettings.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "search/NamedBookLists.h"

// Does not own the table. When it is already set, EnsureVerseKeyTable returns it and builds
// nothing.
VerseKeyTable* g_VerseKeyTable = nullptr;
std::string g_MishnaTalmudText;

namespace {

// A flag of its own, because the loaded text may rightly be empty and would otherwise be read
// again on every call.
bool g_mishnaTalmudLoaded = false;

bool IsHebrewLetter(unsigned char c) { return c >= 0xE0 && c <= 0xFA; }

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

const std::string& Text(const char* utf8) {
  // The fixed Hebrew texts, converted once each (a deque: the texts handed out stay in place
  // while later ones are added).
  static std::deque<std::pair<const char*, std::string>> cache;
  // Compares the pointers, not the characters, so the argument must be a string literal or another
  // text that stays in place for the whole run.
  for (auto& [key, value] : cache)
    if (key == utf8) return value;
  cache.emplace_back(utf8, cp1255::W(utf8));
  return cache.back().second;
}

}  // namespace

std::string StripBracketedText(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  int depth = 0;
  for (char c : line) {
    if (c == '(' || c == '[' || c == '{' || c == '<') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}' || c == '>') {
      // The depth stops at 0: below that, a stray closing bracket would make the test for plain
      // text fail and lose what follows. An opening bracket that is never closed drops the rest of
      // the line.
      if (depth > 0) --depth;
    } else if (depth == 0) {
      out += c;
    }
  }
  // Removing a bracketed part leaves the blanks of both its sides: "a (b) c" is first "a", two
  // blanks, "c", and here becomes "a c".
  ReplaceAll(out, "  ", " ");
  return out;
}

std::string MakeVerseKey(std::string_view text) {
  std::string t(text);
  // The Name's forms must be unified before the letter filter, which drops the quote marks they
  // are recognized by.
  const std::string& name = Text("יהוה");
  ReplaceAll(t, Text("ה'"), name);
  ReplaceAll(t, Text("י''י"), name);
  ReplaceAll(t, Text("י\"י"), name);
  ReplaceAll(t, Text("יי\""), name);
  ReplaceAll(t, Text("יי''"), name);
  ReplaceAll(t, Text("יי'"), name);
  ReplaceAll(t, Text("אלקים"), Text("אלהים"));
  std::string key;
  key.reserve(t.size());
  for (char c : t) {
    const auto u = static_cast<unsigned char>(c);
    // Without yod (0xE9) and vav (0xE5), full and defective spellings meet: "שלום" and "שלם" both
    // give "שלם". Blanks go too, so a key has no word boundaries and a match may begin inside a
    // word.
    if (IsHebrewLetter(u) && u != 0xE9 && u != 0xE5) key += c;
  }
  return key;
}

// ---- The verse table --------------------------------------------------------------------------

int VerseKeyTable::Trigram(const char* p) {
  int id = 0;
  for (int i = 0; i < 3; ++i) {
    const auto u = static_cast<unsigned char>(p[i]);
    if (!IsHebrewLetter(u)) return -1;
    // Reads the three letters as a number in base 27: the bytes 0xE0 0xE1 0xE2 give 0, then 1,
    // then 1 * 27 + 2 = 29. The highest value is 19682, the last index of the trigram lists.
    id = id * kLetters + (u - 0xE0);
  }
  return id;
}

void VerseKeyTable::Add(VerseKeyEntry entry) {
  if (trigrams_.empty()) trigrams_.resize(kLetters * kLetters * kLetters);
  // The place the entry will take once it is pushed at the end. The push has to stay last, since
  // key refers into entry and moving the entry away would empty it.
  const auto index = static_cast<std::uint32_t>(entries_.size());
  const std::string& key = entry.key;
  for (std::size_t i = 0; i + 3 <= key.size(); ++i) {
    const int id = Trigram(key.data() + i);
    if (id < 0) continue;
    std::vector<std::uint32_t>& list = trigrams_[static_cast<std::size_t>(id)];
    // A triple that occurs twice in one key is listed once. Looking at the last element is enough
    // because indexes only grow, which also keeps each list sorted, as ForEachMatch needs.
    if (list.empty() || list.back() != index) list.push_back(index);
  }
  entries_.push_back(std::move(entry));
}

void VerseKeyTable::ForEachMatch(std::string_view key, const std::function<bool(const VerseKeyEntry&)>& visit) const {
  // An empty key would be found in every entry. While the search runs, visit must not add entries,
  // since that could move the ones being walked.
  if (key.empty()) return;
  // The rarest three letters of the key; a key without three letters in a row is looked for
  // in every entry.
  std::vector<const std::vector<std::uint32_t>*> lists;
  for (std::size_t i = 0; !trigrams_.empty() && i + 3 <= key.size(); ++i) {
    const int id = Trigram(key.data() + i);
    if (id >= 0) lists.push_back(&trigrams_[static_cast<std::size_t>(id)]);
  }
  if (!lists.empty()) {
    // Walk the rarest list; an entry must also be in the next rarest ones (sorted lists, so a
    // cursor in each moves forward only) before its key is searched.
    std::sort(lists.begin(), lists.end(), [](auto* a, auto* b) { return a->size() < b->size(); });
    // A triple repeated in the key brings the same list twice. Sorting by size need not put the
    // copies side by side, but one left over only costs another check.
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    // The rarest list and up to three more narrow the candidates; further lists are not consulted,
    // as the key search below decides anyway.
    const std::size_t others = std::min<std::size_t>(lists.size(), 4);
    std::vector<std::vector<std::uint32_t>::const_iterator> cursors;
    for (std::size_t k = 1; k < others; ++k) cursors.push_back(lists[k]->begin());
    for (std::uint32_t index : *lists[0]) {
      bool inAll = true;
      for (std::size_t k = 1; k < others && inAll; ++k) {
        auto& c = cursors[k - 1];
        c = std::lower_bound(c, lists[k]->end(), index);
        inAll = c != lists[k]->end() && *c == index;
      }
      // Sharing the triples does not prove that they stand together, so the whole key is still
      // searched for. The order of the tests matters: visit runs only for a real match.
      if (inAll && entries_[index].key.find(key) != std::string::npos && !visit(entries_[index])) return;
    }
    return;
  }
  for (const VerseKeyEntry& entry : entries_)
    if (entry.key.find(key) != std::string::npos && !visit(entry)) return;
}

void VerseKeyTable::AddBook(const std::vector<std::string>& lines) {
  // Both carry over from line to line: chapter is the start of a reference, such as "בראשית א-",
  // and reference is the place given to the verse lines that follow.
  std::string chapter, reference;
  bool inBody = false;
  for (const std::string& line : lines) {
    if (!inBody) {
      if (line.empty() || line[0] != '$') continue;
      // The '$' line itself goes on through the tests below and is dropped there, as no reference
      // is set yet.
      inBody = true;
    }
    if (line.size() >= 2 && line[0] == '~' && line[1] == ' ') {
      chapter = line.substr(2);
      ReplaceAll(chapter, Text("פרק-"), "");
      chapter += '-';
      continue;
    }
    if (line.size() >= 3 && line[0] == '!' && line[2] == '{') {
      std::string numeral = line.substr(3);
      const std::size_t close = numeral.find('}');
      if (close != std::string::npos) numeral.resize(close);
      // A chapter line "~ בראשית פרק-א" followed by "! {ב}" gives the reference "בראשית א-ב". It
      // stays in force until the next such line, so several text lines under one verse heading
      // become several entries with the same reference.
      reference = chapter + numeral;
      continue;
    }
    if (line.empty() || line[0] == '@' || line[0] == '^' || line[0] == ' ' || line[0] == '#') continue;
    if (line.size() < 10 || reference.empty()) continue;
    VerseKeyEntry entry;
    entry.clean = StripBracketedText(line);
    entry.key = MakeVerseKey(entry.clean);
    entry.reference = reference;
    Add(std::move(entry));
  }
}

// ---- Looking a quotation up -------------------------------------------------------------------

bool FindTitleAndChapterLines(std::string_view text, std::size_t pos, std::string& title, std::string& chapter) {
  if (text.empty()) return false;
  // A position past the end counts as the last byte.
  if (pos >= text.size()) pos = text.size() - 1;
  const std::size_t tilde = text.rfind('~', pos);
  if (tilde == std::string_view::npos) return false;
  // Searched back from the chapter mark, not from pos, so that the title found stands before the
  // chapter it is paired with.
  const std::size_t dollar = text.rfind('$', tilde);
  if (dollar == std::string_view::npos) return false;
  auto lineAt = [&](std::size_t at, std::string& out) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    // A line that is too long fails the whole lookup instead of being cut.
    if (end - at > kMaxTitleLineBytes) return false;
    out.assign(text.substr(at, end - at));
    return true;
  };
  return lineAt(dollar, title) && lineAt(tilde, chapter);
}

namespace {

// Collects references with the limit: the sixteenth becomes "|..." and ends the search.
struct ReferenceList {
  std::string text;
  // Counts places, not different texts: the same reference added twice counts as two.
  // BuildReferenceLink takes exactly 1 as a certain place.
  int count = 0;
  bool full = false;
  void Add(std::string_view reference) {
    if (full) return;
    // With the limit at 16, fifteen references are written out and the next one only adds the
    // dots.
    if (++count == kMaxReferences) {
      text += "|...";
      full = true;
      return;
    }
    if (count > 1) text += '|';
    text += reference;
  }
};

void FindInMishnaTalmud(std::string_view quotation, std::string_view text, ReferenceList& list) {
  if (quotation.empty()) return;
  // Looks for the quotation's own bytes, not its key, so spelling and blanks must agree. The
  // search resumes one byte further on, so overlapping occurrences count as well.
  for (std::size_t at = text.find(quotation); at != std::string_view::npos && !list.full;
       at = text.find(quotation, at + 1)) {
    std::string title, chapter;
    if (!FindTitleAndChapterLines(text, at, title, chapter)) continue;
    if (title.find(Text("ירושלמי")) != std::string::npos) continue;
    // Shortens the headings to a reference: "$ תלמוד בבלי - ברכות" and "~ דף ב - א" become "גמרא
    // ברכות ב-א".
    ReplaceAll(title, Text("$ תלמוד בבלי - "), Text("גמרא "));
    ReplaceAll(title, Text("$ משנה - "), Text("משנה "));
    ReplaceAll(chapter, Text("~ דף "), "");
    ReplaceAll(chapter, Text("~ פרק "), "");
    ReplaceAll(chapter, Text(" משנה "), " ");
    ReplaceAll(chapter, " - ", "-");
    list.Add(title + " " + chapter);
  }
}

}  // namespace

std::string BuildReferenceLink(std::string_view quotation, const VerseKeyTable* table, std::string_view mishnaTalmud) {
  if (!table) return {};
  const std::string key = MakeVerseKey(quotation);
  // The empty result tells the caller to leave the group as it was.
  if (key.empty()) return {};
  ReferenceList list;
  table->ForEachMatch(key, [&](const VerseKeyEntry& entry) {
    list.Add(entry.reference);
    // Stops the table walk as soon as the list has reached its limit.
    return !list.full;
  });
  if (list.count == 0) FindInMishnaTalmud(quotation, mishnaTalmud, list);
  // The e field is 0 only for exactly one place. With none the escape is still written, with e=1
  // and an empty list.
  std::string out = "<!--#autolink|h=0,e=" + std::to_string(list.count == 1 ? 0 : 1) + ",u=0|" + list.text + "--> ";
  if (list.count == 1) out += "{{" + list.text + "}} ";
  out += '{';
  out += quotation;
  out += '}';
  return out;
}

// ---- Link groups ------------------------------------------------------------------------------

std::optional<LinkConstruct> ParseLinkConstruct(std::string_view line, std::size_t pos) {
  if (pos >= line.size()) return std::nullopt;
  LinkConstruct link;
  std::size_t p = pos;
  auto skipBlanks = [&] {
    while (p < line.size() && IsBlankOrTab(line[p])) ++p;
  };
  if (line[p] == '<') {
    static constexpr std::string_view kOpen = "<!--#autolink|";
    if (line.substr(p, kOpen.size()) != kOpen) return std::nullopt;
    // The first bracket or brace after the opening must be the '>' that ends the escape, so an
    // escape holding any other of these four characters is refused.
    const std::size_t close = line.find_first_of("<>{}", p + 1);
    if (close == std::string_view::npos || line[close] != '>' || close < p + 3 || line.substr(close - 2, 2) != "--")
      return std::nullopt;
    // Only noted here: parsing goes on, because the caller needs the group's end to copy it whole.
    if (close + 1 - p > kMaxLinkEscapeBytes) link.oversized = true;
    link.escape.assign(line.substr(p, close + 1 - p));
    link.escapeHidden = link.escape.find("h=1") != std::string::npos;
    p = close + 1;
    skipBlanks();
  }
  // An escape that no quotation follows is not a link group.
  if (p >= line.size() || line[p] != '{') return std::nullopt;
  if (line.substr(p, 2) == "{{") {
    if (line.substr(p, 3) == "{{{") return std::nullopt;
    const std::size_t close = line.find_first_of("{}", p + 2);
    if (close == std::string_view::npos || line[close] != '}' || close + 1 >= line.size() || line[close + 1] != '}')
      return std::nullopt;
    if (close - (p + 2) > kMaxReferenceGroupBytes) link.oversized = true;
    link.references.assign(line.substr(p + 2, close - (p + 2)));
    link.hasReferenceGroup = true;
    p = close + 2;
    skipBlanks();
    // A reference group, too, counts only with a quotation behind it.
    if (p >= line.size() || line[p] != '{') return std::nullopt;
  }
  const std::size_t close = line.find_first_of("{}", p + 1);
  if (close == std::string_view::npos || line[close] != '}') return std::nullopt;
  // Refuses a doubled closing brace after a single opening one, as in "{abc}}".
  if (close + 1 < line.size() && line[close + 1] == '}') return std::nullopt;
  if (close - (p + 1) > kMaxQuotationBytes) link.oversized = true;
  link.quotation.assign(line.substr(p + 1, close - (p + 1)));
  link.end = close + 1;
  return link;
}

std::string AddReferenceLinksToLine(std::string_view line, const VerseKeyTable* table, std::string_view mishnaTalmud) {
  std::string out;
  out.reserve(line.size() + 64);
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c != '<' && c != '{') {
      const std::size_t next = line.find_first_of("<{", i);
      // Text up to the next possible start of a group is copied in one piece.
      const std::size_t end = next == std::string_view::npos ? line.size() : next;
      out.append(line.substr(i, end - i));
      i = end;
      continue;
    }
    std::optional<LinkConstruct> link = ParseLinkConstruct(line, i);
    if (!link) {
      // Only one byte is passed over, so a group may still start inside the refused text: in
      // "{{{abc}" the first two braces are copied and "{abc}" is then taken as a group.
      out += c;
      ++i;
      continue;
    }
    const std::string_view whole = line.substr(i, link->end - i);
    // The order of the cases matters: an oversized group is copied untouched even when its escape
    // is hidden or it has references.
    if (link->oversized) {
      out.append(whole);
    } else if (link->escapeHidden) {
      // A hidden escape is kept as it is, but a reference group between it and the quotation is
      // dropped.
      out += link->escape;
      out += " {";
      out += link->quotation;
      out += '}';
    } else if (!link->references.empty()) {
      // A reference already present is kept and not looked up again, so running the tool twice
      // leaves these groups alone. An empty reference group does not count as one.
      out.append(whole);
    } else {
      // Built from the quotation alone, so an earlier visible escape is replaced and not doubled.
      std::string built = BuildReferenceLink(link->quotation, table, mishnaTalmud);
      if (built.empty()) out.append(whole);
      else out += built;
    }
    i = link->end;
  }
  return out;
}

std::vector<std::string> AddReferenceLinksToBook(const std::vector<std::string>& lines, const VerseKeyTable* table,
                                                 std::string_view mishnaTalmud) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  bool inBody = false;
  for (const std::string& line : lines) {
    // Set before the line is handled, so the '$' line itself is searched for groups too.
    if (!inBody && !line.empty() && line[0] == '$') inBody = true;
    out.push_back(inBody ? AddReferenceLinksToLine(line, table, mishnaTalmud) : line);
  }
  return out;
}

// ---- The data of this run ---------------------------------------------------------------------

namespace {
// Owns the table that EnsureVerseKeyTable builds; g_VerseKeyTable only points to it.
std::unique_ptr<VerseKeyTable> g_table;
}

const VerseKeyTable* EnsureVerseKeyTable() {
  if (g_VerseKeyTable) return g_VerseKeyTable;
  g_table = std::make_unique<VerseKeyTable>();
  for (int id = 760; id <= 798; ++id) {
    const BookInfo* book = GlobalFindBookByUniqueId(id);
    // A book that is not installed or cannot be read is passed over, and the smaller table is then
    // kept for the rest of the run.
    if (!book || !book->owner) continue;
    std::vector<std::string> lines;
    if (!ReadBookTextLines(book->owner->path, lines)) continue;
    g_table->AddBook(lines);
  }
  g_VerseKeyTable = g_table.get();
  return g_VerseKeyTable;
}

const std::string& LoadMishnaTalmudText() {
  if (g_mishnaTalmudLoaded) return g_MishnaTalmudText;
  std::vector<int> ids;
  for (const char* listName : {"משנה", "גמרא"}) {
    // A list that does not exist adds no books.
    if (auto list = FindNamedBooksList(g_ProgramConfig, cp1255::W(listName)))
      ids.insert(ids.end(), list->begin(), list->end());
  }
  std::string text;
  for (int id : ids) {
    const BookInfo* book = GlobalFindBookByUniqueId(id);
    if (!book || !book->owner) continue;
    std::string bytes;
    // Read as raw bytes, because the line ends must remain in the text: they mark where a title or
    // chapter line stops.
    if (!plat::ReadFile(book->owner->path, bytes)) continue;
    text += bytes;
  }
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // The marks '$' and '~' are not among the removed characters, since FindTitleAndChapterLines
    // depends on them. A quotation that holds a digit or a vowel point cannot be found in this
    // text.
    if ((u >= 0xC0 && u <= 0xD3) || c == '+' || c == '\\' || c == '&' || c == '#' || (c >= '0' && c <= '9')) continue;
    clean += c;
  }
  g_MishnaTalmudText = std::move(clean);
  g_mishnaTalmudLoaded = true;
  return g_MishnaTalmudText;
}

void ResetVerseKeyData() {
  // The pointer is cleared before the table it may point to is destroyed. Pointers obtained
  // earlier from EnsureVerseKeyTable must not be used after this.
  g_VerseKeyTable = nullptr;
  g_table.reset();
  g_MishnaTalmudText.clear();
  g_mishnaTalmudLoaded = false;
}

// ---- The tool ---------------------------------------------------------------------------------

bool AddMareiMekomot(ToolHost& host, const std::string& bookPath) {
  std::vector<std::string> lines;
  if (!ReadBookTextLines(bookPath, lines)) {
    host.Tell("ERROR: fail to read input file!");
    return false;
  }
  // Loaded only once the book has been read, so an unreadable book does not cost the long first
  // build.
  const VerseKeyTable* table = EnsureVerseKeyTable();
  const std::string& mishnaTalmud = LoadMishnaTalmudText();
  const std::string result = JoinTextLines(AddReferenceLinksToBook(lines, table, mishnaTalmud));
  const std::string workFile = BookRewrite::WorkFilePath("MareiMekomot.tmp.txt");
  // When this write fails, the book has not been touched.
  if (!WriteWorkFile(workFile, result)) {
    host.Tell("ERROr: fail to write output file!");
    return false;
  }
  return BookRewrite::SchemeA(host, bookPath, workFile, true);
}
