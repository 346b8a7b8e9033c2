// The daily-learning page ("הלימוד היומי", special book 3): today's portion of every book in
// daily learning, one block per book, read from the daily files with the schedules of
// DailyLearning.cfg; and the schedule steps behind the page's links ("daily_" commands).
//
// Text is Windows-1255.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/draw/Color.h"

class ConfigFile;
class HtmlReport;
struct BookInfo;

// The look of the generated page, from the main window's page settings (the renderer's globals,
// which this layer cannot see): the window installs a source, and the page and the schedule
// dialog read it.
struct DailyPageLook {
  COLORREF background = RGB(255, 255, 255);
  COLORREF textColour = RGB(0, 0, 0);
  int zoom = 100;
  int baseFontSize = 16;
  std::string linkColorText = "blue";
  std::string visitedLinkColorText = "purple";
  std::string fontFamily;
  int extraZoomNikud = 125;  // the daily file's size percent is scaled by it
  std::string hearaPrefix;   // the note prefix, taken out of the portions
};
void SetDailyPageLookSource(std::function<DailyPageLook()> source);
DailyPageLook CurrentDailyPageLook();

// Finds a book by its UniqueId (the library's table unless a test gives another).
using DailyBookLookup = std::function<BookInfo*(int uniqueId)>;
DailyBookLookup DefaultDailyBookLookup();

// Today as day * 10000 + month * 100 + (year - 2000) of the local date; only compared for
// equality. Tests can fix the day (an empty function restores the clock).
int TodayAsNumber();
void SetDailyTodayForTests(std::function<int()> today);

// "הלימוד היומי".
const std::string& DailyLearningPageTitle();
// The book's title, with " (מ)" when it is shown mixed with commentaries.
std::string DailyBookTitle(const BookInfo& book);
// The page's file in the temporary folder ("DailyLearning.htm"), a name of its own so that no
// other generated page overwrites it.
std::string DailyLearningPagePath();

// ---- Reading portions ----------------------------------------------------------------------

// Splits a portion: its first line "<title>^^<key>" and the rest. False when there is no line
// feed or no "^^" in the first line. The key begins at the second '^'; a CR before the line
// feed is not part of it.
bool ParseDailyHeading(std::string_view section, std::string& title, std::string& key, std::string& body);
// Today's portion of the book from its daily file (the whole HTML, or a message text), with the
// places of the previous and the next day.
std::string GetTodaysPortion(const BookInfo& book, ConfigFile& config, const std::string& dataFolder, std::string& prev,
                             std::string& next);
// After every '<' the run of '/' and capital letters becomes lower case.
void LowercaseTagNames(std::string& html);
// Closing tags without an opening one are blanked out; one closing tag is added for each opening
// one left open. Opening texts are prefixes ("<i" matches "<img" too).
void BalanceTagPairs(std::string& html, std::string_view opening, std::string_view closing);
// A portion made fit for the page: notes not editable, the note prefix out, tags lower case,
// runs of breaks joined, the text cut at the body's end, the tag pairs balanced.
std::string PrepareDailyPortionHtml(std::string portion, const std::string& hearaPrefix);

// ---- The page ------------------------------------------------------------------------------

// A heading text as it goes into a command link: '%' becomes "%25" (the browser view brings
// every other byte back as it stands).
std::string EscapeDailyPlace(std::string_view place);
// One book's block; its prev and next places stored in its section. True when written.
bool WriteDailyBookBlock(HtmlReport& page, const BookInfo& book, bool first, ConfigFile& config,
                         const std::string& dataFolder, const DailyPageLook& look);
// Writes the whole page into path and, when it was written, stores LastDrawTime (today). False
// when the page could not be begun or ended (the caller shows the message; nothing is stored).
bool WriteDailyLearningPage(const std::string& path, ConfigFile& config, const std::string& dataFolder,
                            const DailyPageLook& look, const DailyBookLookup& findBook);
// The message of a page that could not be written.
void ShowDailyPageWriteFailure();

// ---- Schedule steps (the caller saves the settings) ----------------------------------------

// The number at the command's first digit; 0 when there is none.
int DailyCommandBookId(std::string_view command);
// The place of "daily_fore_<id>_<place>" and "daily_back_…": the text after the first '_' that
// follows the id, with "%25" turned back into '%'. False for a place that cannot be a heading
// (another '%' escape, longer than a heading).
bool DailyCommandPlace(std::string_view command, std::string& place);
// "daily_fore_" / "daily_back_": StartDay := the place. False (nothing changed) for an id with no
// book, an empty or bad place.
bool MoveDailyBook(ConfigFile& config, std::string_view command, const DailyBookLookup& findBook);
// Every enabled book one portion forward or back (see the .cpp for the ends of a book).
void MoveAllDailyBooks(ConfigFile& config, bool back, const DailyBookLookup& findBook);
// RemovedBooks: the id first when removed, then at most the first 100 of the old list without it.
void UpdateRemovedBooks(ConfigFile& config, bool removed, int uniqueId);
// A removed book taken back: out of RemovedBooks, and last in EnabledBooks.
void RestoreDailyBook(ConfigFile& config, int uniqueId);
// Quantity + delta, not below 1; false when nothing changed or no book has the id.
bool ChangeDailyQuantity(ConfigFile& config, int uniqueId, int delta, const DailyBookLookup& findBook);
// EnabledBooks in a new order (ids without a book are dropped by the caller's list).
void SetDailyBookOrder(ConfigFile& config, const std::vector<int>& ids);
// For every enabled book that exists: today's prev and next places stored.
void RecordDailyPlaces(ConfigFile& config, const std::string& dataFolder, const DailyBookLookup& findBook);
// Whether the day's advance is due: DailyAdvance on, a LastDrawTime that is not 0 and not today.
bool DailyAdvanceDue(ConfigFile& config, bool dailyAdvance, int today);

// The books of a list that exist, with their titles, for the ordering and restoring lists.
struct DailyBookEntry {
  int id = 0;
  std::string title;
};
std::vector<DailyBookEntry> ListDailyBooks(ConfigFile& config, const char* key, const DailyBookLookup& findBook);
