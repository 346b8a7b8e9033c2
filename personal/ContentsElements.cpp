/*
 * Writes the parts of a contents page as HTML straight into an HtmlReport. The caller drives it
 * element by element: a subject heading opens a table and leaves its second cell open, level
 * headings and links then flow into that cell, and a table end closes it. A personal subject equal
 * to g_IndexPageSelection is in edit mode, which changes its heading and puts a remove mark before
 * each book or folder link. Headings and subject buttons share one button writer, which fits the
 * type size to the label.
 */
#include "personal/ContentsElements.h"

#include <algorithm>
#include <cstdio>

#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "platform/CodePage.h"

namespace {}  // namespace

std::string GetBookDisplayTitle(const BookInfo* book, bool preferDisplayName) {
  if (!book) return "???";
  std::string text = preferDisplayName && !book->displayName.empty() ? book->displayName : book->title;
  static const std::string taamim = cp1255::W("(ט)"), withTaamim = cp1255::W("עם טעמים");
  static const std::string mixedMark = cp1255::W("(מ)"), mixed = cp1255::W("תצוגה משולבת");
  static const std::string mixedNote = cp1255::W("(תצוגה משולבת)");
  ReplaceAll(text, taamim, withTaamim);
  ReplaceAll(text, mixedMark, mixed);
  // The note is added only when the title does not already hold the phrase, which the replacement
  // above may just have put there.
  if (book->mixedDisplay != 0 && text.find(mixed) == std::string::npos) text += mixedNote;
  return text;
}

// The subject being edited; -1 matches no subject numbered from 0.
int g_IndexPageSelection = -1;
// Suppresses the break and the rule before subject 0 once; writing that heading clears it.
bool g_PrimaryContentsHidden = false;

namespace {

std::string Format(const std::string& pattern, int a, const std::string& s) {
  std::string p(pattern);
  // Patterns here hold one "%d" and one "%s" at most, in that order.
  std::size_t d = p.find("%d");
  // The number goes in before the text, so a "%d" inside a book title is never taken for the
  // placeholder.
  if (d != std::string::npos) p.replace(d, 2, std::to_string(a));
  std::size_t t = p.find("%s");
  if (t != std::string::npos) p.replace(t, 2, s);
  return p;
}

bool InEditMode(bool personal, int subject) { return personal && subject == g_IndexPageSelection; }

void WriteRemoveMark(HtmlReport& page, int subject, int entry) {
  page.WriteText("<a href=\"#dbindex_book_remove_" + std::to_string(subject) + "_" + std::to_string(entry) +
                 "!\" style='background-color:RGB(255,220,220); color:red; text-decoration:none; "
                 "font-family:arial;'><B>x</b></a>&nbsp");
}

void EraseAll(std::string& text, const std::string& what) {
  // The search restarts from the beginning, so a match formed by joining the remains is erased
  // too. The text to erase must not be empty, or the loop would not end.
  for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
}

// The range of the Hebrew letters in code page 1255, final forms included; vowel points lie
// outside it.
bool IsHebrewLetter(unsigned char c) { return c >= 0xE0 && c <= 0xFA; }

}  // namespace

std::string EscapeContentsText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Each source character is handled once, so the ampersands of the entities written are not
  // escaped again: "a<b" gives "a&lt;b".
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void WriteClearRight(HtmlReport& page) { page.WriteText("<br clear=right>\n"); }

void WriteContentsButton(const std::string& image, const std::string& label, HtmlReport& page, int size, int font,
                         int gap, bool floatRight, const std::string& colour, const std::string& title) {
  static const std::string personalName = cp1255::W("תוכן אישי"), personalBroken = cp1255::W("תוכן<BR>אישי");
  std::string text = label;
  // The line break replaces the space, so this label counts as one word with two runs of four
  // letters and keeps the full font size.
  ReplaceAll(text, personalName, personalBroken);
  // Runs of spaces shrink to one, because the word count below takes each inner space as a word
  // boundary.
  for (std::size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);

  std::size_t first = text.find_first_not_of(' ');
  int words = 1;
  std::size_t longest = 0, run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Leading and trailing spaces do not count: " a b " is two words.
    if (c == ' ' && first != std::string::npos && i > first && i + 1 < text.size()) ++words;
    run = IsHebrewLetter(c) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  int lineHeight = size;
  // The word count is tested before the letter run, so long words matter only in labels of up to
  // three words. With size 80, font 18 and gap 8, four words give line height 8, gap 0 and font
  // 14; five give gap 4 and font 12; a run of nine letters gives font 15. Integer division rounds
  // down.
  if (words == 4) {
    lineHeight = size * 10 / 100;
    gap -= 8;
    font = font * 80 / 100;
  } else if (words >= 5) {
    gap -= 4;
    font = font * 70 / 100;
  } else if (longest > 8) {
    font = font * 85 / 100;
  } else if (longest > 7) {
    font = font * 90 / 100;
  }
  char head[1024];
  std::snprintf(head, sizeof head,
                "<div vertical-align=\"middle\" style=\"float:%s; padding:0px; padding-left:3px; padding-right:3px; "
                "line-height:%dpx; margin:8px; width:%dpx; height:%dpx; text-align:center; text-valign:middle; "
                "vert-align:middle; background-repeat:no-repeat; background-image: url(../pics/buttons/%s);\"  "
                "title=\"%s\"  >",
                floatRight ? "right" : "none", lineHeight, size, size, image.c_str(), title.c_str());
  page.WriteText(head);
  std::snprintf(head, sizeof head,
                "<br style=\"line-height:%dpx;\"><span style='line-height:19px; color:%s; font-size:%dpx; "
                "font-family:arial;'><b>",
                gap, colour.c_str(), font);
  page.WriteText(head);
  // The label is written on its own and so is not bound by the size of the head buffer.
  page.WriteText("<b>" + text + "</b>");
  page.WriteText("</b></span>");
  page.WriteText("</div>");
}

void WriteContentsElement(int kind, const std::string& text, HtmlReport& page, const BookInfo* book, int subject,
                          bool personal, int entry, int number) {
  const bool edit = InEditMode(personal, subject);
  switch (kind) {
    case kSubjectButton: {
      page.WriteText(std::string("<a href=\"#") + (personal ? "user" : "fixed") + "_item_" + std::to_string(subject) +
                     "\" style='line-height:24px; text-decoration:none;'>");
      WriteContentsButton(personal ? "80/12.bmp" : "80/10.bmp", text, page, 80, 18, 8, true, "RGB(0,0,150)", "");
      return;
    }
    case kSubjectHeading: {
      // Fixed subjects have one icon; personal ones show whether they are being edited.
      const char* icon = !personal ? "80/10.bmp" : edit ? "80/EditedUserTitle.bmp" : "80/NormUserTitle.bmp";
      if (subject == 0 && !g_PrimaryContentsHidden) page.WriteText("<p><br><br>");
      if (edit) page.WriteText("<a name='EntryPoint'>");
      if (!g_PrimaryContentsHidden || subject > 0)
        page.WriteText(subject == 0 ? "<hr style='height:16px;'>" : "<hr style='height:8px;'>");
      // Cleared only after both tests above have read it; clearing it earlier would bring the rule
      // back.
      if (subject == 0) g_PrimaryContentsHidden = false;
      if (edit)
        page.WriteText(
            cp1255::W("<center><small style='font-size:14px; line-height:0px; color:RGB(149,176,204);'>"
                      "במצב זה ניתן לגרור ספרים או ספריות מעץ הספרים לכאן</small></center>"));
      page.WriteText(
          "<table style='text-align: justify; '><tbody><tr><td width=100 style='valign:top; "
          "vertical-align:top;'>");
      // Opened only for a personal subject and closed under the same condition after the button,
      // so the whole button toggles edit mode.
      if (personal)
        page.WriteText("<a href=\"#dbindex_toggle_edit_" + std::to_string(subject) +
                       "!\" style='line-height:24px; text-decoration:none;'>");
      static const std::string tip = cp1255::W("במצב עריכה ניתן לגרור ולזרוק ספרים או תקיות ספרים מעץ הספרים לכאן");
      WriteContentsButton(icon, text, page, 80, 18, 8, false, edit ? "RGB(118,82,102)" : "RGB(0,0,150)",
                          personal ? tip : std::string());
      if (personal) {
        page.WriteText("</a>");
        page.WriteText("<center>");
        page.WriteText(cp1255::W("<small style='line-height:10px; margin:0px; padding:0px; font-size:12px; "
                                 "font-family:arial;'><a href='#dbindex_manage_") +
                       std::to_string(subject) + cp1255::W("!'><b>סדר</b></a></small>"));
        page.WriteText("</center>");
      }
      // This cell stays open for the elements that follow, so each subject heading needs a later
      // kTableEnd.
      page.WriteText("</td><td style='padding:8px; line-height:24px; font-size:18px;'>");
      return;
    }
    case kLevelHeading:
      page.WriteText(
          Format("<b style='background-color:RGB(124,152,222); color:white';>&nbsp %s &nbsp</b> &nbsp&nbsp", 0, text));
      return;
    case kLevelBreak: page.WriteText("<br><br style='line-height:14px;'>"); return;
    case kBookLink:
    case kBookAtBookmarkLink:
    case kBookAllCommentariesLink:
    case kBookChosenCommentariesLink: {
      if (!book) return;
      std::string shown = text;
      // The longer ending has to go first: erasing ".htm" from "x.html" would leave "xl".
      EraseAll(shown, ".html");
      EraseAll(shown, ".htm");
      if (edit) WriteRemoveMark(page, subject, entry);
      static const std::string patterns[] = {
          "<a href=\"#dbindex_open_book_%d!\"  style='padding:3px;'>%s</a>  ",
          cp1255::W("<a href=\"#dbindex_open_book_%d_bm!\"  style='padding:3px;'>%s <small><small><small>&nbsp(סמניה)"
                    "</small></small></small></a>  "),
          "<a href=\"#dbindex_open_book_%d_all!\"  style='padding:3px;'>%s</a>  ",
          "<a href=\"#dbindex_open_book_%d_list!\"  style='padding:3px;'>%s</a>  ",
      };
      // The pattern is picked by distance from kBookLink, so the four link kinds must stay
      // consecutive and in the order of the table.
      page.WriteText(Format(patterns[kind - kBookLink], book->uniqueId, shown));
      return;
    }
    case kFolderIndexLink:
      if (edit) WriteRemoveMark(page, subject, entry);
      // A folder link is identified by number alone and needs no book.
      page.WriteText(Format("<a href=\"#dbindex_open_index_%d!\" style='padding:3px;'>%s</a> ", number, text));
      return;
    case kTableEnd: page.WriteText("</td></tr></tbody></table>"); return;
    default: return;
  }
}
