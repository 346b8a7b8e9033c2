// The rebuild of the cantillated Bible books: each pointed book (UniqueId 760 to 798) and its
// code table ("TaamimCodesDontDelete/%02d.txt" in the program folder) give the cantillated
// book (1682 + n) beside the source, every word replaced by the table's word with its marks in
// the six-symbol code, every verse between "<TF>" and "</TF>", disagreeing words in red.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ToolHost;
struct BookInfo;

// Set while one book of an all-books run is being rebuilt.
extern bool g_BuildingAllTaamimBooks;

constexpr int kFirstPointedBibleId = 760, kLastPointedBibleId = 798;
constexpr int kFirstCantillatedBibleId = 1683, kLastCantillatedBibleId = 1721;
// The word table holds 100,000 words, of which the code table fills at most 99,000.
constexpr std::size_t kTaamimWordTableSize = 100000, kTaamimWordTableFill = 99000;

// The output form of a code-table word: the paseq bar as " |" at the end, each meteg moved to
// the end of its letter's group, an unpointed word in parentheses, then "-" and ":" again.
std::string FormatTaamimWord(std::string_view word);
// The Hebrew letters (0xE0 to 0xFA) of a text.
std::string HebrewLettersOnly(std::string_view text);
bool SameHebrewLetters(std::string_view a, std::string_view b);
// Whether the text holds a character other than a Hebrew letter, ':', '-', '(' and ')'.
bool HasNonLetterChars(std::string_view text);

// Reads the text of a code table into its words (at most kTaamimWordTableFill). False for a
// '_' without a hexadecimal number after it.
bool ReadTaamimCodeTable(std::string_view table, std::vector<std::string>& words);

// The cantillated book from the pointed one: the header line, "$ <title>", an empty line, then
// the converted lines, each line ended with CR LF.
std::string ConvertToTaamimBook(std::string_view header, std::string_view title, std::string_view pointedBook,
                                const std::vector<std::string>& words);

// The rebuilt book's path: the source path with its last '_' doubled; empty without a '_'.
std::string TaamimOutputPath(std::string_view sourcePath);
// Where the rebuild of a pointed book writes: the file of the library's book that holds the
// cantillated id already, else TaamimOutputPath of the source.
std::string TaamimTargetPath(std::string_view sourcePath, int cantillatedId);
// "<program folder>/TaamimCodesDontDelete/%02d.txt".
std::string TaamimCodeTablePath(int bookNumber);

// The main window's title, which an all-books run shows the book it is building in.
struct TaamimTitleHook {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};

// Command 29225 on the shown book. With Ctrl held (and no all-books run going) it offers to
// rebuild all 39 books. True when a book was written.
bool BuildTaamimBooks(ToolHost& host, BookInfo* book, const TaamimTitleHook& title = {});
