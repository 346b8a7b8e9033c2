// Memorial days (anniversaries of the deaths of sages and righteous persons) shown on the
// calendar pages. The texts are data of the library, read from "MemorialDays.txt" in the
// calendar's data folder, beside "Haftarot.txt".
//
// File format (Windows-1255, CR LF, LF or CR): one entry a line, "day month text", the day
// 1-30 and the month 1-12 in decimal digits separated by blanks or tabs, the month numbered
// as in a plain year (Tishri 1 ... Adar 6, Nisan 7 ... Elul 12); the text runs to the end of
// the line. Lines that do not begin with a digit (after blanks) are comments. When two
// entries share a day the first one is shown.
#pragma once

#include <string>
#include <vector>

class HebrewDate;

struct MemorialDayEntry {
  int day = 0;
  int month = 0;
  std::string text;
};

constexpr const char* kMemorialDaysFileName = "MemorialDays.txt";

// Replaces the table with the entries of the file; false (and an empty table) when it
// cannot be read.
bool LoadMemorialDays(const std::string& path);
// LoadMemorialDays unless the path is the one read last.
void LoadMemorialDaysOnce(const std::string& path);
const std::vector<MemorialDayEntry>& MemorialDays();

// The memorial text of the day, or an empty text. Adar I of a leap year has none; Adar II
// and the months after it use the entries of the plain-year months.
void GetMemorialText(std::string* out, const HebrewDate& day);
inline std::string MemorialDayText(const HebrewDate& day) {
  std::string text;
  GetMemorialText(&text, day);
  return text;
}
