// The book renderer: turns a book of the table into its HTML page, written through the page
// writer into the pane's temporary page file, and asks the main window to show it.
//
// A book page carries, in this order: the book file's path in a "SOURCE_FILE" comment; the
// editor notice of a hidden book, the quiz link and the daily-learning icon; the table of
// contents; the book's daily-learning parameters; then the body between "BODY_START" and
// "BODY_END" markers: the entry anchor, and for every heading its level marker comment, its
// contents anchor, its reference anchor and its link, and for every paragraph its reference
// anchor and link, its text and the reader's comment. Link escape lines become their styled
// links. Nothing of a book (its path or text) is kept from one rendering to the next: the site
// export points a record at another file for a single rendering.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct BookInfo;

// Renders the book into the page file of the pane (-1: the active pane) and, unless a book
// page is being exported (g_ExportingBookHtml) or no main window is installed, shows it at the
// anchor (null: "EntryPoint") in the tab (-1: the current one). shownPath receives the page
// file (empty on failure). A null book shows "תקלה פנימית - הספר לא נמצא!". flag 1 asks for
// the whole book; every rendering is of the whole book. Special books go to their builders.
// Returns whether a page was made or shown.
bool RenderBook(std::string& shownPath, BookInfo* book, const char* anchor = nullptr, int pane = -1, int tab = -1,
                int flag = 0);
// Special books by UniqueId (3 daily learning, 4 day information, 5 library contents, 6 study
// statistics, 7 diary, 50-59 presentation panel) and quiz books: true when handled here.
bool OpenSpecialBook(std::string& shownPath, BookInfo* book, const char* anchor, int pane, int tab, int flag);
// Opens a book with the commentaries the reader chose; with ask, a list of the commentaries
// of a combined book lets the reader change the choice first (and stores it). position >= 0
// marks a found word's place. Nothing for a null book.
void OpenWithChosenCommentaries(BookInfo* book, bool ask, std::int64_t position = -1, int pane = -1);

// The page file of a pane: "BookPane0.htm" or "BookPane1.htm" in the temporary folder.
std::string BookPanePagePath(int pane);
// "<temporary folder>/FastBook_<UniqueId>.html": a copy of the book's page, rewritten at
// every rendering (bookmarks read the page text from it).
std::string GetFastBookPath(const BookInfo* book);
void GetFastBookPath(std::string& out, const BookInfo* book);

// The HTML of every line of a text as the renderer formats book lines, without references,
// comments or markers: heading lines in bold, escape lines as links, lines joined by "<BR>".
void FormatTextAsHtml(std::string& out, std::string_view text, const BookInfo* book, int flag = 0);
// FormatTextAsHtml for many texts of one book (the search's snippets): the line formatting is
// set up once, and each text's HTML appended to out, the same as FormatTextAsHtml gives it.
class TextHtmlFormatter {
 public:
  explicit TextHtmlFormatter(const BookInfo* book);
  ~TextHtmlFormatter();
  TextHtmlFormatter(const TextHtmlFormatter&) = delete;
  TextHtmlFormatter& operator=(const TextHtmlFormatter&) = delete;
  void Append(std::string& out, std::string_view text);
  // The texts that follow are of that book (of the same search: what the formatting takes from
  // the program's settings stays as it was set up).
  void SetBook(const BookInfo* book);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
// The label of layer fileIndex (0 = the main text) of a combined book: its Suffix in
// parentheses, or the Suffix as it is when it already holds a '('.
void GetCombinedFileLabel(std::string& out, const BookInfo* book, int fileIndex);

// The labels of the commentaries the reader chose not to see with the book.
std::vector<std::string> GetUndisplayedCommentaries(int uniqueId);
// For the book with that id and every combined book that shows it: names whose flag is set
// leave the list of undisplayed commentaries, the others join it; the user settings are saved
// when anything changed. An unknown id does nothing.
void GlobalSetUndisplayedCommentaries(const std::string* names, const bool* shown, int count, int uniqueId);

// The wait cursor or the arrow (through the main window).
void SetBusyCursor(bool busy);
