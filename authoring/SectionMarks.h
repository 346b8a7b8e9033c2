// Open and closed section marks in the verse lines of the Bible books, added and removed from
// the list "Tables/StumotPtuchotList.txt" of the program folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ToolHost;

constexpr std::size_t kMaxSectionListLineBytes = 255;
constexpr int kMaxSectionMarkPositions = 8;
constexpr std::size_t kMaxSectionMarkRecords = 9999;
constexpr int kMaxSectionNumeral = 1000;

struct SectionMarkRecord {
  std::string bookName;
  std::string chapterText;
  std::string verseText;
  int chapter = 0;
  int verse = 0;
  std::string mark;
  std::uint8_t positions[kMaxSectionMarkPositions] = {};
  std::uint8_t count = 0;
};

// The books, in the order they are rewritten: 760-798, 1683-1721, 721-759, 1623-1627.
std::vector<int> SectionMarkBookIds();
// The translation books, where a mark at the end of a line stands in square brackets.
bool IsSectionMarkTranslationBook(int uniqueId);

struct SectionListResult {
  std::vector<SectionMarkRecord> records;
  bool tooMany = false;  // a valid line came after the 9,999th record
};
// Reads the list's lines (without their ends): "book,chapter,verse,mark[,position...]". A line
// becomes a record when its book name occurs in joinedTitles (";title;" for every book), its
// mark (cut at a blank or tab) is one of the five, and chapter and verse are numerals from 1 to
// 1000; up to 8 decimal positions from 1 to 255 follow. Other lines are skipped.
SectionListResult ParseSectionMarkList(const std::vector<std::string>& lines, std::string_view joinedTitles);

// Adds one record's mark to a verse line, or (remove) takes every mark out of it.
void ApplySectionMark(std::string& line, std::string_view mark, const std::uint8_t* positions, int count, bool remove,
                      bool translationBook);

// A book's lines with the marks of its records (only those of this book) removed or added at
// their chapter and verse.
std::vector<std::string> ApplySectionMarksToBook(const std::vector<std::string>& lines,
                                                 const std::vector<const SectionMarkRecord*>& records, bool remove,
                                                 bool translationBook);

// The tool: in add mode the listed places are cleared and marked again, in remove mode
// cleared. Every book that changes gets one backup before it is replaced. True when every
// changed book was replaced.
bool AddParashaStumaPtucha(ToolHost& host, bool remove);
