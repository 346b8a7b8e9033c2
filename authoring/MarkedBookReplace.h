// The global replacer's work on the books marked in the book tree: the nine find-and-replace
// pairs applied to one book's text, the split of the mishna headings, which records of the
// book table the walk takes, and the walk itself with its Escape check between books.
//
// Text is Windows-1255.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ToolHost;
struct BookInfo;
struct BookRecord;

struct ReplacePair {
  std::string find, replace;
};

// What the walk's action 'x' reads from the replacer's dialog.
struct GlobalReplaceOptions {
  std::array<ReplacePair, 9> pairs;
  bool promptEveryBook = true;
  bool tempReplaceAndShow = true;
  bool splitMishnaHeadings = false;
};

// "\n", "\r" and "\t" turned into a line feed, a carriage return and a tab.
std::string UnescapeReplaceText(std::string_view text);
// The pairs in order over the text: a pair with an empty find text is skipped; each
// occurrence is replaced left to right and the inserted text is never searched again. The
// pairs' texts are taken as typed ("\n" etc. not yet turned into bytes).
void ApplyReplacePairs(std::string& text, const std::array<ReplacePair, 9>& pairs);

// A '~' line longer than 24 bytes that holds '{' becomes the heading (cut before its first
// '{', the blanks before the cut removed but never the line's first byte), an empty line, and
// "{" with the rest. Other lines stay.
std::vector<std::string> SplitMishnaHeadings(const std::vector<std::string>& lines);
// The same over a file, through "tempfile.txt" in the scratch folder copied back over it
// (lines written with CR LF). Messages "ERROR: fail to read %s!" and "ERROR: fail to write
// 'tempfile.txt' !"; false when the file stayed as it was.
bool SplitMishnaHeadingsFile(ToolHost& host, const std::string& path);

// What the walk knows of one record of the book table.
struct MarkedBookState {
  bool hasTreeItem = false;
  int treeImage = -1;  // the tree item's image index
  bool holdsBook = false;
  bool checked = false;  // the item is checked in the tree
  bool htmlBook = false;
};
// Whether the walk takes the record: an item whose image shows a check state (image & 3 not 0)
// and is a book's (below bookImageCount), a record holding a book, checked, not an HTML book.
bool IsWalkedMarkedBook(const MarkedBookState& state, int bookImageCount);

// The Talmud books that the action 'u' reports: not shown in mixed display, and the title holds
// "תלמוד בבלי".
bool IsPreventedOnCode(const BookInfo& book);
// "<title>- Prevented on code".
std::string PreventedMessage(const BookInfo& book);

// Runs the action on each book in order; right after each one Escape is read through the host
// (and through escapePressed, which counts an Escape that reached the window since the walk
// began), and when it is down "הפעולה הופסקה לבקשת המשתמש" is shown and the walk stops. False
// when the walk was stopped.
bool RunMarkedBookWalk(ToolHost& host, const std::vector<BookRecord*>& books,
                       const std::function<void(BookRecord&)>& action, const std::function<bool()>& escapePressed = {});

// The scratch file of one book's replaced text, "di7ReplaceTemp.txt" in the scratch folder.
std::string GlobalReplaceTempPath();
// The action 'x' on one book: the question (Yes to go on), the read in text mode, the pairs,
// the temporary file, the heading split, and then the file handed to the opener or the book
// backed up and replaced atomically. True when the book was replaced.
bool ReplaceInMarkedBook(ToolHost& host, const BookRecord& book, const GlobalReplaceOptions& options);
