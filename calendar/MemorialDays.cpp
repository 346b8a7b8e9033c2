/*
 * Holds one table of memorial texts for the whole program, filled from a text file and searched by
 * day and month. A load empties the table, splits the file into lines and keeps those that
 * ParseLine accepts, in file order. Lookups work on whatever was loaded last, so a load has to
 * come before them.
 */
#include "calendar/MemorialDays.h"

#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "platform/Files.h"

namespace {

std::vector<MemorialDayEntry>& Table() {
  static std::vector<MemorialDayEntry> table;
  return table;
}

std::string& LastPath() {
  static std::string path;
  return path;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "day month text"; false for a comment or a line whose day or month is out of range.
bool ParseLine(const std::string& line, MemorialDayEntry* entry) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && IsBlank(line[i])) ++i;
  };
  // Reading stops once the value reaches 1000, which keeps a long run of digits from overflowing;
  // such a value fails here on the next digit or in the range check at the end.
  auto number = [&](int* out) {
    if (i >= line.size() || !IsDigit(line[i])) return false;
    int v = 0;
    while (i < line.size() && IsDigit(line[i]) && v < 1000) v = v * 10 + (line[i++] - '0');
    *out = v;
    return i >= line.size() || IsBlank(line[i]);
  };
  skipBlanks();
  if (!number(&entry->day)) return false;
  skipBlanks();
  if (!number(&entry->month)) return false;
  skipBlanks();
  std::size_t end = line.size();
  while (end > i && IsBlank(line[end - 1])) --end;
  entry->text = line.substr(i, end - i);
  return entry->day >= 1 && entry->day <= 30 && entry->month >= 1 && entry->month <= 12 && !entry->text.empty();
}

}  // namespace

bool LoadMemorialDays(const std::string& path) {
  // Recorded before the read, so LoadMemorialDaysOnce does not retry a path whose read failed.
  LastPath() = path;
  std::vector<MemorialDayEntry>& table = Table();
  table.clear();
  std::string data;
  if (path.empty() || !plat::ReadFile(plat::ResolveCase(path), data)) return false;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = data.size();
    MemorialDayEntry entry;
    if (ParseLine(data.substr(pos, end - pos), &entry)) table.push_back(std::move(entry));
    pos = end;
    if (pos < data.size()) pos += (data[pos] == '\r' && pos + 1 < data.size() && data[pos + 1] == '\n') ? 2 : 1;
  }
  return true;
}

void LoadMemorialDaysOnce(const std::string& path) {
  if (path != LastPath()) LoadMemorialDays(path);
}

const std::vector<MemorialDayEntry>& MemorialDays() { return Table(); }

void GetMemorialText(std::string* out, const HebrewDate& day) {
  out->clear();
  int month = day.GetMonth();
  if (day.GetEngine()->IsLeapYear(day.GetYear())) {
    if (month == 6) return;  // Adar I
    // Adar II, month 7 of a leap year, becomes 6, Nisan 8 becomes 7 and Elul 13 becomes 12.
    if (month > 6) --month;
  }
  for (const MemorialDayEntry& e : Table())
    if (e.day == day.GetDay() && e.month == month) {
      *out = e.text;
      return;
    }
}
