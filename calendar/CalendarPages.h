// Small layout pieces of the printable calendar pages and one day of the week sheet. The month
// grid and the week sheet themselves are operations of HebrewCalendar.
#pragma once

#include <string>

#include "foundation/draw/Color.h"

class HebrewDate;

// One table row of two cells; right to left b stands first (at the right) and a at the left.
std::string MakeTwoCellTable(const std::string& a, const std::string& b, bool rightToLeft);
// The same with three cells: right to left c, b, a; left to right a, b, c.
std::string MakeThreeCellTable(const std::string& a, const std::string& b, const std::string& c, bool rightToLeft);
// As MakeThreeCellTable with the widths 33%, 34% and 33%.
std::string MakeThreeCellTableFixed(const std::string& a, const std::string& b, const std::string& c, bool rightToLeft);
// The content in a one-cell table of a fixed height and text colour, centred when asked.
std::string MakeHeightBox(const std::string& content, bool centred, int height, COLORREF colour);

// The inner page text of one day of the week sheet; background and foreground receive the
// colours of the enclosing cell. Empty for a day that is not a usable date.
std::string BuildWeekDayCell(const HebrewDate& day, bool isSelected, COLORREF* background, COLORREF* foreground,
                             int compactTimes);
