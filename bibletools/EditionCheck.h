// Comparing a new edition of a legal-code book with the old one: the old edition's marks (a
// label in double braces, then anchor words in braces) are placed into the new paragraphs
// where their anchor words are found, exactly or with the vowel letters left out, and a page
// shows the new book with the placed marks and the paragraphs that need a look. The book files
// are not changed. Text is Windows-1255.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ToolHost;
struct BookInfo;

struct EditionParagraph {
  std::string bookHeading, chapterHeading, verseHeading;  // without their first two characters
  std::string text;                                       // the paragraph line with '<' and '>' written as entities
  int colour = -1;                                        // RGB of the details' block; -1 for none
  int status = -1;  // -1 no marks, 0 a mark not placed, 1 placed without vowel letters, 2 placed
  std::string messages;
};

// Marks examined and marks that could not be placed in the last run.
extern int g_EditionMarkCount;
extern int g_EditionMarkMissCount;

// The new edition's UniqueId of each pair and its old edition's; 0 when the id has no pair.
int OldEditionOf(int newUniqueId);
bool IsOldEdition(int uniqueId);

// The paragraphs of a book: the first text line after each '!' heading. "Fail to read file!"
// and none when the file cannot be read.
int LoadEditionParagraphs(ToolHost& host, const std::string& path, std::vector<EditionParagraph>& table);
// The only match of the anchor in the text; npos with duplicate set when it occurs twice.
std::size_t FindEditionTextOnce(std::string_view text, std::string_view anchor, std::size_t* length, bool vowelLetters,
                                bool* duplicate);
// The first match of the anchor, ignoring vowel points and a few signs (and, with
// vowelLetters, vav, yod and '.' that do not begin a word); npos for none.
std::size_t FindEditionText(std::string_view text, std::string_view anchor, std::size_t* length, bool vowelLetters);
// A word-initial vav or yod becomes the code 1 or 2 (restore: back again).
void ProtectWordInitialMatres(std::string& text, bool restore);
// The new paragraph with the old one's marks placed; status and messages as EditionParagraph.
// showOld: Ctrl held at this placing (the old text follows in grey).
std::string TransferParagraphMarks(std::string_view oldText, std::string_view newText, int* status,
                                   std::string* messages, bool showOld);
// "<chapter heading> - <verse heading>".
std::string DescribeEditionParagraph(const EditionParagraph& p);

// The page of the comparison ("TempSelbor.html" in the temporary folder), opened with the
// desktop's program. False when the page could not be written (told).
bool CompareLegalCodeEditions(ToolHost& host, const std::string& newBookPath, const std::string& oldBookPath);
// The command: the shown book must be a new edition whose old edition is in the library.
bool CheckNewEditionCompatibility(ToolHost& host, const BookInfo* shownBook);
