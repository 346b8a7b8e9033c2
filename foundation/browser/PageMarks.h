// The text of a shown page: reading the selection, finding and selecting texts, and location
// marks, which find a place in a book page again by the selected words and enough of their
// surroundings to make them unique.
//
// The operations work on a `PageTextDocument`: text ranges over the page's text, in the way
// the browser view offers them (its script layer), so that they can be tested on a plain text
// without a browser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text ranges over the visible text of a page. The text is the page's rendered text: blanks
// collapsed, a line feed between paragraphs (blocks, table cells, line breaks). Ranges are
// handles that live until the next `Reset`. All text is Windows-1255; a character the code
// page lacks reads as '?'.
class PageTextDocument {
 public:
  enum Unit { kCharacter, kWord, kDocument };
  enum EndPoints { kStartToStart, kStartToEnd, kEndToStart, kEndToEnd };
  // kFindOverMarks: a text without Hebrew points or cantillation marks finds its letters with
  // or without them.
  enum FindFlags { kFindWholeWord = 2, kFindMatchCase = 4, kFindOverMarks = 8 };

  virtual ~PageTextDocument() = default;

  // Forgets every range made so far.
  virtual void Reset() = 0;
  // A range over the current selection, collapsed at the start of the text when nothing is
  // selected; -1 when there is no document.
  virtual int SelectionRange() = 0;
  // A copy of a range; -1 on failure.
  virtual int Duplicate(int range) = 0;
  // Moves the start (or end) by count units, forwards when count > 0. The other end follows
  // when they would cross. A word move goes over one word, one run of punctuation or one line
  // break, skipping blanks: the end lands after a word, the start on the beginning of one.
  // kDocument moves to the start or the end of the text. Returns the units moved (signed).
  virtual int MoveStart(int range, Unit unit, int count) = 0;
  virtual int MoveEnd(int range, Unit unit, int count) = 0;
  // Searches the text within the range, forwards when count >= 0 (the first occurrence),
  // backwards when count < 0 (the last one); letter case is ignored unless kFindMatchCase.
  // Found, the range becomes the occurrence; not found, it stays as it was.
  virtual bool FindText(int range, std::string_view text, int count, int flags) = 0;
  // Compares an end point of range with one of other: -1 before, 0 equal, 1 after.
  virtual int CompareEndPoints(int range, EndPoints how, int other) = 0;
  // Moves an end point of range to an end point of other (kEndToEnd: range's end to other's
  // end; kStartToEnd: range's start to other's end; and so on).
  virtual bool SetEndPoint(int range, EndPoints how, int other) = 0;
  // Makes the range the selection and scrolls it into view.
  virtual bool Select(int range) = 0;
  // The text of the range (paragraphs end in CR LF), or its HTML.
  virtual std::string Text(int range) = 0;
  virtual std::string Html(int range) = 0;
  // The document's scroll position and height; -1 when there is no document.
  virtual int ScrollTop() = 0;
  virtual bool SetScrollTop(int top) = 0;
  virtual int ScrollHeight() = 0;
  // The height of the view in pixels.
  virtual int ViewHeight() = 0;
};

// ---- Location marks -----------------------------------------------------------------

// A location mark: prefix (the region the place lies in, empty for the whole page), the unique
// text (the selection widened until it occurs once) and the selection, written "%s&%s&%s".
// Each part has its '%' written "%25" and its '&' written "%26", so that a selection holding
// '&' splits back; marks written without escapes still split as before.
struct LocationMark {
  std::string prefix;
  std::string unique;
  std::string selection;
};
std::string JoinMark(std::string_view prefix, std::string_view unique, std::string_view selection);
// False when the mark holds fewer than two '&'.
bool SplitMark(std::string_view mark, LocationMark& out);

// Keeps, in place, only the mark characters: Hebrew letters, points and accents, digits, and
// the characters of "#&+\ .,:;!?'\"-[](){}".
void KeepMarkCharacters(std::string& text);
bool IsMarkCharacter(unsigned char c);
// Occurrences of pattern in text, overlapping ones included, up to maximum.
int CountOccurrences(std::string_view text, std::string_view pattern, int maximum);

// The messages of MakeSelectionMark (Windows-1255).
std::string MarkErrorTooSmall();
std::string MarkErrorGeneral();
std::string MarkErrorParagraphs();

// The size of the buffer a widened selection is tested in; a longer one fails.
constexpr std::size_t kMarkBufferSize = 16000;
// The number of widening steps MakeSelectionMark tries.
constexpr int kMarkWideningSteps = 51;

// ---- Operations ---------------------------------------------------------------------

// The selection's text (or HTML); with fromDocumentStart the range is first extended to the
// start of the text; with dropQuestionMarks every '?' is removed.
std::string GetSelectionText(PageTextDocument& doc, bool asHtml, bool fromDocumentStart, bool dropQuestionMarks);

// Builds the mark of the selection: the selection widened word by word (forwards up to the end
// of its paragraph or of the text, then backwards) until it occurs once after the prefix's
// first occurrence (and, with pageText, once in pageText, which may be reduced to mark
// characters in place). Empty on failure, with the message in error for the failures the
// user can mend. The user's selection is selected again at the end.
std::string MakeSelectionMark(PageTextDocument& doc, std::string_view prefix, std::string& error,
                              std::string* pageText);

// Finds and selects a mark: 0 not found, 1 found, 2 found through its prefix only. The found
// text is scrolled a quarter of the view (half after a long jump) away from the edge.
int FindMark(PageTextDocument& doc, std::string_view mark, bool strict);
// FindMark, retried with " .", " ," and " :" written without the blank when not found.
int GoToMark(PageTextDocument& doc, std::string_view mark, bool strict);

// Finds the next (or previous) occurrence after (before) the selection and selects it. A text
// without points finds its letters pointed too (kFindOverMarks), as the search does.
bool FindTextInPage(PageTextDocument& doc, std::string_view text, bool backwards, bool wholeWord);
// The nearest occurrence of any of the words; on equal positions the earlier word wins.
bool FindWordsInPage(PageTextDocument& doc, const std::vector<std::string>& words, bool backwards, bool wholeWord);
