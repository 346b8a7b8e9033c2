// The day-information page ("מידע יומי", special book 4): one day with its Hebrew and Gregorian
// date, its character, memorial days, the weekly portion and haftara, the daily study texts and
// the day's times at the calendar location; and the "day_info_" commands behind its links, with
// the places that the daily study texts open at.
//
// Text is Windows-1255.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "calendar/DailyLearningPage.h"
#include "foundation/draw/Color.h"

class HebrewDate;
struct BookInfo;

// Days from today to the shown day (0 = today); moved by the page's arrows.
extern int g_DayInfoOffset;
// Set the first time the page is built; until then the minute refresh does nothing.
extern bool g_DayInfoPageBuilt;

// "מידע יומי".
const std::string& DayInfoPageTitle();

// ---- Pieces of the page ----------------------------------------------------------------------

// A one-row table of a label cell labelWidth pixels wide and a value cell; colour -1 stands
// for the page's text colour.
std::string DayInfoRow(std::string_view label, std::string_view value, int labelWidth, int fontSize,
                       COLORREF colour = static_cast<COLORREF>(-1));
// The number of Hebrew letters (bytes 0xE0-0xFA).
int CountHebrewLetters(std::string_view text);
// One row of the times table: label, time and the extra note ("&nbsp" when empty).
std::string ZmanRowTable(std::string_view label, std::string_view time, std::string_view extra);
// "היום", "מחר", "מחרותיים", "אתמול", "שלשום", "בעוד %d ימים" or "לפני %d ימים"; every text but
// "היום" in the accent colour.
std::string RelativeDayText(int offset);
// The study texts as command links of the page.
std::string DafYomiLink(std::string_view text);
std::string YerushalmiLink(std::string_view text);
std::string MishnaLinks(std::string_view text);
std::string PortionLinks(std::string_view text);
// The times section of a day; countDown adds the minutes left to the times of the coming hour.
void WriteDayInfoZmanim(std::FILE* file, const HebrewDate& day, bool countDown);
// Whether the times section can be written: a table in use that holds the calendar location.
bool DayInfoHasZmanim();

// Writes the whole page for today + g_DayInfoOffset into path, sets g_DayInfoPageBuilt and
// stores today as [General] LastDrawTime of g_UserConfig (the caller saves it). False when the
// page could not be begun or ended (nothing is stored then).
bool WriteDayInfoPage(const std::string& path, const DailyPageLook& look);

// The minute refresh: true when an open page is to be rebuilt now. Nothing before the page was
// first built; a new calendar location forces a rebuild; otherwise at most once a minute.
bool DayInfoRefreshDue(bool force);
// Forgets the remembered location and time of the last refresh (tests).
void ResetDayInfoRefresh();

// ---- Commands --------------------------------------------------------------------------------

// What a "day_info_" command asks for.
struct DayInfoCommand {
  int studyKind = -1;     // a study text to open (0-4), nothing else then
  bool openMenu = false;  // the study menu at the cursor
};
// Parses the command and, for the arrows and the reset, moves g_DayInfoOffset.
DayInfoCommand ApplyDayInfoCommand(std::string_view command);

// The study menu's items: command number (1-8, item n opens kind n - 1) and text.
struct DayInfoMenuItem {
  int id = 0;
  std::string text;
};
std::vector<DayInfoMenuItem> DayInfoStudyMenu(int dayOffset);

// Where a study kind opens for today + dayOffset days: the book and its heading. book is null
// when nothing is to open (a missing book, the Sabbath for the portion, an unknown kind).
struct DayInfoStudyTarget {
  BookInfo* book = nullptr;
  std::string heading;
  bool fromDailyPage = false;    // opened as a daily text (navigation source and open kind 5)
  bool withoutPageHook = false;  // the page hook is off while the book opens
};
// cantillationFont: the cantillation font is set and installed; without it kind 3 becomes 4.
DayInfoStudyTarget FindDayInfoStudy(int kind, int dayOffset, bool cantillationFont, const DailyBookLookup& findBook);

// The text before the last '\\' or '/', empty when there is none.
std::string ParentFolder(std::string_view path);
// The first available book with an id above 9 and outside 20000-22000 in the same group and
// folder as the book with the id; null when the id is unknown or none matches.
BookInfo* FindGroupBookInFolder(int uniqueId);
