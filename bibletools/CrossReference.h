// Checking Bible references written in braces in a book ("{בראשית א}" and the verse quoted on
// the next line) against the verses they quote, and the report over a whole book: the
// suspects (a quotation that fits several verses of the chapter) in a report file, an
// annotated copy of the book and a copy with links to the verses. Text is Windows-1255.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ToolHost;

// One chapter of the verse library: each verse in three forms for tolerant matching.
struct RefCheckChapter {
  std::string heading;                // the chapter's heading line as read
  std::vector<std::string> plain;     // by verse number: no blanks, no divine names
  std::vector<std::string> noVav;     // the plain form without vav
  std::vector<std::string> noVavYod;  // the no-vav form without yod
  int verseCount = 0;                 // the number of the last verse stored
};

struct RefCheckBook {
  std::string name;                       // the book's title; empty for a book not in the library
  std::vector<RefCheckChapter> chapters;  // by chapter number (entry 0 unused)
  int chapterCount = 0;                   // the chapter of the last verse stored
};

// The verse library of the 39 Bible books with UniqueId 721 to 759 (entry i is 721 + i),
// loaded by the first report and kept for the process; g_RefCheckBookCount is 0 until then.
extern std::vector<RefCheckBook> g_RefCheckBooks;
extern int g_RefCheckBookCount;

// Loads the library when it is not loaded. A book missing from the library leaves its entry
// empty (nothing matches it); an unreadable book file is told and skipped.
void LoadRefCheckLibrary(ToolHost& host);
// Reads one book's file into an entry (the loader's work for each book; tests use it alone).
bool ReadRefCheckBook(ToolHost& host, const std::string& path, RefCheckBook& book);
// Forgets the library (tests).
void ResetRefCheckLibrary();

// Replaces "שם" (ibid.) by the last reference and remembers the result as the last reference;
// an empty text forgets it.
std::string ResolveIbidReference(std::string_view reference);

// Checks a reference ("<book> <chapter>", normalised in place) against a quotation: "*" when
// the quotation's longest matching prefix is in exactly one verse, "?" when the reference
// cannot be resolved, else the candidate verses "א/ב" (empty when none matched); with
// detailsKeys (Ctrl and Shift held) the detail list instead. bookIndex: the entry of the book
// named (0 when none; *bookFound tells which).
std::string CheckVerseReference(std::string& reference, std::string_view quotation, int* bookIndex, bool detailsKeys,
                                bool* bookFound = nullptr);

// The annotated copy's form of a reference line: from the '-' after its '{' on, "-<result> ??}".
void AnnotateReferenceLine(std::string& line, std::string_view result);
// Cuts a link escape before the brace back to its chapter form (see the report).
void TrimLinkEscapeAnchor(std::string& text);
// The link of the links copy: "bm:<id>-#<book> פרק-<chapter>[-{<verses>}]", "???" or "".
std::string MakeVerseBookmarkLink(int bookmarkId, std::string_view result);

// The report file's name for a book title: "Di7Report_<title>.txt" with every character that
// may not stand in a file name made '_'.
std::string CrossReferenceReportName(std::string_view title);

// The whole report over a book: the report file in the scratch folder, "<book>.3.txt" (the
// annotated copy) and "<book>.2.txt" (the links copy) beside the book. detailsKeys is read
// through the host at each check. False when a file could not be made or read (told).
bool RunCrossReferenceReport(ToolHost& host, const std::string& bookPath, const std::string& title);
