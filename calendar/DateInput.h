// The date input of the calendar service: month names of both calendars, the description that
// the side panel shows under the typed date, and the start-up hook of the daily Mishna table.
#pragma once

#include <string>

// The Gregorian month (1-12) whose English or Hebrew name fragment the text contains, 0 when
// none; English letters are compared without regard to case.
int GregorianMonthFromName(const std::string& text);
// The Hebrew month (1-12, the plain year's numbering) whose name fragment the text contains.
int HebrewMonthFromName(const std::string& text);

// How the calendar service will read the typed text: "<Hebrew text>|<Gregorian text>", "היום"
// for an empty input, the help text for an input that cannot be read. The four numbers are
// not used.
std::string DescribeDateInput(const std::string& input, int a = 0, int b = 0, int c = 0, int d = 0);

// Called once at start-up; the daily Mishna table needs no preparation, so it does nothing.
void DumpMishnaTable();
