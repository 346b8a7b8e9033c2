// Small text helpers of the calendar: Hebrew letters for numbers, weekday and month names,
// times of day and colours as the calendar pages write them. Every text is Windows-1255.
//
// Dates and years are written with a double-quote mark before their last letter (ט"ו,
// ה'תשפ"ד); page, chapter and mishna numbers are written without marks (HebrewNumberPlain).
// The day-of-month, year and month-name formatters are members of HebrewCalendar.
#pragma once

#include <string>

#include "foundation/draw/Color.h"

// The letter of a units digit 1-9 (א-ט), a tens digit 1-9 (י-צ) or a hundreds digit 1-4
// (ק-ת); an empty text for any other digit.
std::string HebrewUnitsLetter(int digit);
std::string HebrewTensLetter(int digit);
// The hundreds of 0-9 hundreds: "", "ק", "ר", "ש", "ת", "תק", "תר", "תש", "תת", "תתק".
std::string HebrewHundreds(int hundreds);
// The value of one Windows-1255 byte as a Hebrew numeral letter (final forms included),
// 0 for any other byte.
int HebrewLetterValue(unsigned char c);

// Weekday name of 1 (Sunday) to 7 (Sabbath): "ראשון" ... "שבת". Index 0 and anything out of
// range give unknownText (empty in date texts, "?" in the engine's weekday texts).
std::string HebrewWeekdayName(int weekday, const char* unknownText = "");

// Month name of the calendar's month numbering (Tishri = 1); in a leap year Adar I = 6 is
// "אדר-א" and Adar II = 7 is "אדר-ב". Outside the year's months: "???".
std::string HebrewMonthName(int month, bool leapYear);

// A number as page, chapter and mishna numbers are written: the letters of n mod 1000
// without marks, 15 and 16 as טו and טז (2 -> ב, 21 -> כא, 164 -> קסד).
void HebrewNumberPlain(std::string* out, int n);
std::string HebrewNumberPlain(int n);

// Seconds after midnight split into hour, minute (and second).
void SplitSecondsHM(int seconds, int* hour, int* minute);
void SplitSecondsHMS(int seconds, int* hour, int* minute, int* second);

// A time of day as the calendar shows it: "%2d:%02d:%02d" with seconds; without seconds
// rounded to the nearest minute, "%2d:%02d". Hours above 12 lose 12 unless the 24-hour
// setting is on. A negative value (-1: no time) gives an empty text.
void FormatTimeOfDay(std::string* out, int seconds, bool withSeconds);
std::string FormatTimeOfDay(int seconds, bool withSeconds);
inline std::string FormatSecondsOfDay(int seconds, bool withSeconds) { return FormatTimeOfDay(seconds, withSeconds); }

// "#rrggbb" of a colour value.
void ColorToHtml(std::string* out, COLORREF colour);
