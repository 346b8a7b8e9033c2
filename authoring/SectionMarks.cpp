/*
 * Rewrites the Bible books so that their verse lines carry, or lose, the section marks named in a
 * text list. AddParashaStumaPtucha drives it: it gathers the titles of the books the library
 * knows, has the list parsed against them, then runs each book's lines through
 * ApplySectionMarksToBook. That walk tracks chapter and verse from the heading lines and hands the
 * matching verse line to ApplySectionMark. Adding is a removal pass followed by an adding pass
 * over the same records, and a book is backed up and replaced only when its bytes change.
 */
#include "authoring/SectionMarks.h"

#include <algorithm>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

const std::vector<std::string>& Marks() {
  static const std::vector<std::string> marks = {cp1255::W("פ"), cp1255::W("ס"), cp1255::W("פפפ"), cp1255::W("ססס"),
                                                 cp1255::W("חזק")};
  return marks;
}

// The marks in the order the remove pass treats them.
const std::vector<std::string>& RemoveOrder() {
  // Each mark is searched with its brackets on, so a one-letter mark cannot match inside a
  // three-letter one.
  static const std::vector<std::string> order = {cp1255::W("פפפ"), cp1255::W("ססס"), cp1255::W("פ"), cp1255::W("ס"),
                                                 cp1255::W("חזק")};
  return order;
}

int NumeralOf(const std::string& text) { return GematriaOfWord(text, true); }

}  // namespace

// The four ranges give 39, 39, 39 and 5 ids, both ends included.
std::vector<int> SectionMarkBookIds() {
  std::vector<int> ids;
  for (auto [from, to] : {std::pair{760, 798}, {1683, 1721}, {721, 759}, {1623, 1627}})
    for (int id = from; id <= to; ++id) ids.push_back(id);
  return ids;
}

bool IsSectionMarkTranslationBook(int uniqueId) { return uniqueId >= 1623 && uniqueId <= 1627; }

SectionListResult ParseSectionMarkList(const std::vector<std::string>& lines, std::string_view joinedTitles) {
  SectionListResult result;
  for (const std::string& whole : lines) {
    // The fields are cut off the front of this copy one after another, so the four calls below
    // must stay in the order of the list's columns.
    std::string text = whole.substr(0, kMaxSectionListLineBytes);
    SectionMarkRecord r;
    if (!CutNextToken(text, r.bookName, "", ",") || !CutNextToken(text, r.chapterText, "", ",") ||
        !CutNextToken(text, r.verseText, "", ",") || !CutNextToken(text, r.mark, "", ","))
      continue;
    // Without a blank or tab find_first_of gives npos, and the minimum then keeps the whole mark.
    r.mark.resize(std::min(r.mark.size(), r.mark.find_first_of(" \t")));
    // This is a substring test, so a part of a title is enough. The semicolons around each title
    // keep a name without semicolons from matching across two titles.
    if (joinedTitles.find(r.bookName) == std::string_view::npos) continue;
    if (std::find(Marks().begin(), Marks().end(), r.mark) == Marks().end()) continue;
    r.chapter = NumeralOf(r.chapterText);
    r.verse = NumeralOf(r.verseText);
    if (r.chapter < 1 || r.chapter > kMaxSectionNumeral || r.verse < 1 || r.verse > kMaxSectionNumeral) continue;
    // The rest begins with the ',' before the fifth field.
    std::string number;
    // A field that is not one to three digits ends the positions but keeps the record; a number
    // out of range is only passed over. "3,0,300,7" gives positions 3 and 7. The three-digit limit
    // also keeps std::stoi from overflowing.
    while (r.count < kMaxSectionMarkPositions && CutNextToken(text, number, "", ", \t")) {
      const bool digits = !number.empty() && number.size() <= 3 &&
                          std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits) break;
      const int value = std::stoi(number);
      if (value < 1 || value > 255) continue;  // no word has that number in a one-byte position
      r.positions[r.count++] = static_cast<std::uint8_t>(value);
    }
    // Tested only once a further valid record is ready, so a list of exactly 9,999 records does
    // not count as too many.
    if (result.records.size() >= kMaxSectionMarkRecords) {
      result.tooMany = true;
      break;
    }
    result.records.push_back(std::move(r));
  }
  return result;
}

void ApplySectionMark(std::string& line, std::string_view mark, const std::uint8_t* positions, int count, bool remove,
                      bool translationBook) {
  if (remove) {
    ReplaceAll(line, "<B></B>", "");
    // Square brackets become round ones first, so the later passes need to look for one form only.
    // The form with a blank before it goes before the bare one, so that its blank goes too: "word
    // <B>[m]</B>:" becomes "word <B>(m)</B>:" and then "word:".
    for (const std::string& m : RemoveOrder()) ReplaceAll(line, "[" + m + "]", "(" + m + ")");
    for (const std::string& m : RemoveOrder()) ReplaceAll(line, " <B>(" + m + ")</B>", "");
    for (const std::string& m : RemoveOrder()) ReplaceAll(line, "<B>(" + m + ")</B>", "");
    for (const std::string& m : RemoveOrder()) ReplaceAll(line, "(" + m + ")", "");
    // Taking a mark out can leave doubled blanks or a blank before the colon; these passes work on
    // the whole line, not just where a mark stood.
    ReplaceAll(line, "  ", " ");
    ReplaceAll(line, " :", ":");
    ReplaceAll(line, "::", ":");
    ReplaceAll(line, ": :", ":");
    return;
  }
  const std::string written = " <B>(" + std::string(mark) + ")</B>";
  // A record without positions puts its mark at the end of the line.
  if (count <= 0) {
    line += translationBook ? " <B>[" + std::string(mark) + "]</B>" : written;
    return;
  }
  // Word positions are not applied to a translation book: its line stays as it is.
  if (translationBook) return;
  std::string rest = line, word, out;
  int number = 0;
  while (CutNextToken(rest, word, "", " -")) {
    if (!out.empty()) out += ' ';
    out += word;
    // A word with '(' is copied but not counted. With position 2, "a (b) c d" gets its mark after
    // c. Marks written by an earlier record for the same verse also hold '(', so they do not shift
    // the numbers of a later one.
    if (word.find('(') != std::string::npos) continue;
    ++number;
    if (std::find(positions, positions + count, number) != positions + count) out += written;
  }
  line = std::move(out);
}

std::vector<std::string> ApplySectionMarksToBook(const std::vector<std::string>& lines,
                                                 const std::vector<const SectionMarkRecord*>& records, bool remove,
                                                 bool translationBook) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  int chapter = 0, verse = 0;
  bool verseLineNext = false;
  for (const std::string& source : lines) {
    std::string line = source;
    const char first = line.empty() ? '\0' : line[0];
    // A '&' line passes through without using up the wait for the verse line.
    if (first == '&') {
    } else if (first == '~') {
      // The chapter is counted, not read: the first '~' line starts chapter 1, so the lines must
      // come in book order.
      ++chapter;
      verse = 0;
      verseLineNext = false;
    } else if (first == '!') {
      verse = 0;
      const std::size_t brace = line.find('{');
      // The verse numeral is read from the brace on. Without a brace the verse stays 0, which no
      // parsed record has, so the line below gets no mark.
      if (brace != std::string::npos) verse = GematriaOfWord(std::string_view(line).substr(brace), true);
      verseLineNext = true;
    } else if (verseLineNext) {
      // Only the first line after the heading is the verse line. One shorter than 5 bytes uses up
      // the turn and stays unmarked.
      verseLineNext = false;
      if (line.size() >= 5)
        for (const SectionMarkRecord* r : records)
          if (r->chapter == chapter && r->verse == verse)
            ApplySectionMark(line, r->mark, r->positions, r->count, remove, translationBook);
    }
    out.push_back(std::move(line));
  }
  return out;
}

bool AddParashaStumaPtucha(ToolHost& host, bool remove) {
  struct Book {
    int id;
    std::string title, path;
  };
  std::vector<Book> books;
  std::string joined;
  for (int id : SectionMarkBookIds()) {
    const BookInfo* info = GlobalFindBookByUniqueId(id);
    if (!info || !info->owner) continue;
    books.push_back({id, info->title, info->owner->path});
    joined += ";" + info->title + ";";
  }
  const std::string listPath = plat::ResolveCase(plat::JoinPath(g_ProgramFolder, "Tables/StumotPtuchotList.txt"));
  std::vector<std::string> listLines;
  if (!ReadBookTextLines(listPath, listLines)) {
    host.Tell("ERROR: fail to open file Tables\\StumotPtuchotList.txt !");
    return false;
  }
  const SectionListResult list = ParseSectionMarkList(listLines, joined);
  // The run goes on with the records read before the limit.
  if (list.tooMany) host.Tell("ERROR: Too many lines");

  const std::string workFile = BookRewrite::WorkFilePath("AddParashaStumaPtucha.txt");
  for (const Book& book : books) {
    std::vector<const SectionMarkRecord*> records;
    // The pointers reach into list.records, which must stay unchanged while they are in use.
    for (const SectionMarkRecord& r : list.records)
      if (book.title.find(r.bookName) != std::string::npos) records.push_back(&r);
    if (records.empty()) continue;
    std::string old;
    std::vector<std::string> lines;
    // The raw bytes are kept beside the lines so that the joined result can be compared with the
    // file as it was. A book that cannot be read is passed over and does not make the run fail.
    if (!plat::ReadFile(book.path, old) || !ReadBookTextLines(book.path, lines)) continue;
    const bool translation = IsSectionMarkTranslationBook(book.id);
    // Add mode clears every listed place first, so that a second run marks nothing twice.
    lines = ApplySectionMarksToBook(lines, records, true, translation);
    if (!remove) lines = ApplySectionMarksToBook(lines, records, false, translation);
    const std::string result = JoinTextLines(lines);
    if (result == old) continue;
    if (!WriteWorkFile(workFile, result)) {
      host.Tell("ERROR: fail to create temp file!");
      return false;
    }
    // A failed backup stops before the replacement. Books replaced earlier in the loop stay
    // replaced.
    if (!BookRewrite::Backup(host, book.path) || !BookRewrite::ReplaceBook(host, workFile, book.path)) return false;
  }
  return true;
}
