// Elements of the library contents page that other pages share.
#pragma once

#include <string>

struct BookInfo;

// The title text of a book: "???" without one; the display name when preferred and not empty,
// else the title; "(ט)" becomes "עם טעמים" and "(מ)" "תצוגה משולבת"; a mixed-display book whose
// text lacks "תצוגה משולבת" gets "(תצוגה משולבת)" after it.
std::string GetBookDisplayTitle(const BookInfo* book, bool preferDisplayName);

class HtmlReport;

// The kinds of WriteContentsElement.
enum ContentsElementKind : int {
  kSubjectButton = 0,
  kSubjectHeading = 1,
  kLevelHeading = 2,
  kLevelBreak = 3,
  kBookLink = 4,
  kBookAtBookmarkLink = 5,
  kBookAllCommentariesLink = 6,
  kBookChosenCommentariesLink = 7,
  kFolderIndexLink = 8,
  kTableEnd = 9,
};

// The personal subject in edit mode, or -1.
extern int g_IndexPageSelection;
// Set while a contents page is written without its primary buttons; the heading of subject 0
// clears it.
extern bool g_PrimaryContentsHidden;

// Writes one element of the contents pages into channel 0 of the page. text is written as it
// is (callers escape outside text). Book links (kinds 4 to 7) need a book; ".html" and ".htm"
// are taken out of their text. In edit mode (personal and subject = g_IndexPageSelection) book
// and folder links begin with the remove mark of the subject's entry.
void WriteContentsElement(int kind, const std::string& text, HtmlReport& page, const BookInfo* book, int subject,
                          bool personal, int entry, int number);
// One picture button: image under "../pics/buttons/", label, size in pixels, font size, the gap
// above the label, whether it floats right, the label's colour and the tooltip.
void WriteContentsButton(const std::string& image, const std::string& label, HtmlReport& page, int size, int font,
                         int gap, bool floatRight, const std::string& colour, const std::string& title);
// "<br clear=right>\n".
void WriteClearRight(HtmlReport& page);
// Text for a page: '<', '>', '&' and '"' as entities.
std::string EscapeContentsText(const std::string& text);
