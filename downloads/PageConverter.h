// Downloaded pages into a book file of the library. The sub record's Convertor chooses the
// converter: the wiki converter (WikiPageConverter.h) or the general one here, which takes from
// every page the part between its start and end marks, cuts the record's rejected ranges out,
// keeps only the tags the record lists, and writes the page's titles as heading lines. Every
// page yields a score (100 converted, 50 not proofread, 0 nothing taken) from which the book's
// quality and quantity follow; they are patched into the header line at the end, after the
// final Replacer pass (ReplacerPass.h).
//
// Positions in a page are byte offsets; kNoPosition stands for "none". Page texts are whole
// strings: a page of any length is converted entire.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "downloads/DownloadsManagerDbase.h"
#include "downloads/ReplacerPass.h"

inline constexpr std::size_t kNoPosition = std::string_view::npos;

// The page scores and the figures that follow from them.
struct PageScoreCount {
  int tried = 0;  // pages converted
  int used = 0;   // pages scoring above 0
  int full = 0;   // pages scoring exactly 100
  void Add(int score);
  // full * 1000 / used (0 without a used page), at most 1000.
  unsigned Quality() const;
  // used * 1000 / tried (0 without a page).
  unsigned Quantity() const;
};

// The entry: "TurGeneral" in Convertor takes the wiki converter, else "General" the general
// one; any other converter fails with "INTERNAL ERROR: Undefined convertor '%s'!". When memory
// runs out the conversion fails with "INTERNAL ERROR: fail to allocate memory!".
bool ConvertSubToBook(const DownloadsSubRecord* sub, std::string& errorText, std::string_view bookFolder,
                      std::string_view bookFile, const ConversionSettings& settings);

// The general converter: the header line, for every page its title lines and its text, the
// final Replacer pass when the record names a script, and the patched figures. False without a
// book (no error text), when the book cannot be written ("כשלון בכתיבת קובץ: %s") and when the
// final pass fails (its error text; the book then keeps the converter's output and figures).
bool ConvertGeneral(const DownloadsSubRecord* sub, std::string& errorText, std::string_view bookFolder,
                    std::string_view bookFile, const ConversionSettings& settings);

// One page: appends its cleaned text to out and gives its score.
int ConvertGeneralPage(std::string_view pageFile, std::string& out, const DownloadsSubRecord& sub);

// From position: count 0 gives the position; a positive count walks forward (a '<' uses up
// two, any other byte one) and gives the '<' met while exactly two are left; -k walks backward
// from the position itself, not below lowerBound, and gives the k-th '<'. kNoPosition when
// there is none (and for no position).
std::size_t MoveByTags(std::string_view text, std::size_t position, int count, std::size_t lowerBound);

// Cuts the rejected ranges out, drops every tag but those of CopiedAsIsTabs, opens a paragraph
// ("<p>") where a block tag is followed directly by text, and puts a blank before '^' and '~'.
void CleanPageText(std::string_view text, std::string& out, const DownloadsSubRecord& sub);

// Marks or removes the titles of div blocks by the record's DaatTitleSubstring rules.
void MarkDivTitles(std::string_view text, std::string& out, const DownloadsSubRecord& sub);

// 100 * (Hebrew letters) / (bytes), whole; 0 for an empty text.
int HebrewLetterPercent(std::string_view text);

// UTF-8 to Windows-1255 (malformed sequences and characters the code page lacks become '?').
void Utf8ToAnsi(std::string_view utf8Text, std::string& out);

// The page's bytes decoded to Windows-1255 by the record's Utf8Covertion (1: UTF-8; 2: UTF-8
// unless the result is less than half Hebrew letters, then the bytes as they are; else the
// bytes as they are) and passed through the sanitiser of outside book text.
std::string DecodeDownloadedPage(std::string_view raw, int utf8Conversion);
