// The converter of books downloaded from a wiki library of source texts, one page per section of
// a legal code: from every page the text of the section whose headline the record's WikiKey
// names, the section headings from the book's table of headings
// ("DownloadsManager/tables/simanim_<name>.txt" of the program folder), and at the end the whole
// book rewritten into the library's line layout (every heading on its own line, the text of a
// section on one line).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "downloads/DownloadsManagerDbase.h"
#include "downloads/PageConverter.h"
#include "downloads/ReplacerPass.h"

// The headings table of a book: its BookNameEnglish without "tur_" names it. Empty when the name
// could reach outside the tables folder (a separator or "..").
std::string WikiHeadingsTablePath(std::string_view programFolder, const DownloadsBookRecord& book);

// The book: header line, for every page its headings from the table and its section, the
// patched figures and the rewrite. False without a book (no error text) and when the book
// cannot be written ("כשלון בכתיבת קובץ: %s").
bool ConvertTurGeneral(const DownloadsSubRecord* sub, std::string& errorText, std::string_view bookFolder,
                       std::string_view bookFile, const ConversionSettings& settings);

// One page: appends the section's text (after "\n\n~ title\n" when a title is given) and gives
// the score (100, 50 when the page before the section says it is not proofread, 0 when the
// section is not there).
int ConvertWikiPage(std::string_view section, std::string_view pageFile, std::string& out, std::string_view title);

// The text of the section without the wiki's markup, appended to out. Gives 100.
int ExtractWikiText(std::string_view text, std::string& out);

// Moves behind the n-th tag from position and gives that position, with the text up to the next
// '<' (or the end) in text. kNoPosition when a '<' or its '>' is missing.
std::size_t FindTagText(std::string_view page, std::size_t position, int n, std::string& text);

// The first occurrence of the character among the first length bytes of text, or kNoPosition.
std::size_t FindCharWithin(std::string_view text, char character, std::size_t length);

// Rewrites the book file into the line layout (through a temporary file renamed over it; a
// failure leaves the book as it was). False when it cannot be read or written.
bool NormalizeBookFile(std::string_view path);
// The rewrite of the book's bytes.
std::string NormalizeBookText(std::string_view text);
