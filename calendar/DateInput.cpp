/*
 * Reads a date as a person types it, in Hebrew or Gregorian form, and gives back Hebrew day, month
 * and year numbers plus a two-part text showing how it was understood. The parser depends on the
 * order of its phases: the text is cut into words, each word fills a free slot, gaps are completed
 * from the clock or with 1, and the description comes last. Months read from Hebrew names keep the
 * plain year's numbers until completion, when the year is known. Some errors are merely counted
 * while reading goes on, and a single one turns the result to 0.
 */
#include "calendar/DateInput.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

namespace {

using cp1255::W;

// Words after the fifth are not read. A two-word Adar uses up two of the five.
constexpr int kMaxDateTokens = 5;
// Offsets of "today+n" beyond this many days lie outside the engine's years anyway.
constexpr long kMaxDayOffset = 3000000;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Null characters are dropped too, since strchr also finds the terminator of chars.
void RemoveChars(std::string* text, const char* chars) {
  std::string kept;
  for (char c : *text)
    if (!std::strchr(chars, c)) kept += c;
  *text = std::move(kept);
}

// A plain range test copes with the negative values that Hebrew letters have where char is signed;
// isdigit must not be given those.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of text (an optional sign, then digits), 0 when none; held
// within a range that no rule of the grammar reaches.
int LeadingNumber(const char* text) {
  bool negative = false;
  if (*text == '-' || *text == '+') {
    negative = *text == '-';
    ++text;
  }
  long value = 0;
  while (IsDigit(*text)) {
    // Further digits are skipped once the limit is reached: 99999999 can still grow to 999999999,
    // which fits an int.
    if (value < 100000000) value = value * 10 + (*text - '0');
    ++text;
  }
  return static_cast<int>(negative ? -value : value);
}

int CurrentGregorianYear() { return plat::LocalTime(plat::WallTime()).tm_year + 1900; }

std::string HelpText() { return W("dd.mm.yy  יום חודש שנה"); }

}  // namespace

int GregorianMonthFromName(const std::string& text) {
  static const char* const kNames[12][2] = {{"jan", "ינו"}, {"feb", "פבר"}, {"mar", "מרץ"}, {"apr", "אפר"},
                                            {"may", "מאי"}, {"jun", "יונ"}, {"jul", "יול"}, {"aug", "אוג"},
                                            {"sep", "ספט"}, {"oct", "אוק"}, {"nov", "נוב"}, {"dec", "דצמ"}};
  std::string lower = text;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Tried from January on, so a text holding two fragments gives the earlier month.
  for (int m = 0; m < 12; ++m)
    if (Contains(lower, kNames[m][0]) || Contains(lower, W(kNames[m][1]))) return m + 1;
  return 0;
}

int HebrewMonthFromName(const std::string& text) {
  struct Fragment {
    const char* text;
    int month;
  };
  // The first fragment found wins. Nisan is 7 here even for a leap year; ParseDateText makes the
  // shift once it knows the year.
  static const Fragment kFragments[] = {{"תשר", 1},   {"חשו", 2},  {"כסל", 3}, {"טבת", 4}, {"שבט", 5},
                                        {"אדר", 6},   {"ניס", 7},  {"איי", 8}, {"איר", 8}, {"סיו", 9},
                                        {"סיוון", 9}, {"תמו", 10}, {"אב", 11}, {"אלו", 12}};
  for (const Fragment& f : kFragments)
    if (Contains(text, W(f.text))) return f.month;
  return 0;
}

// Cuts the next token off at *cursor and moves the cursor past it; false, with an empty token,
// means the text has ended. A character of singles is a token by itself, and a quoted stretch is
// one token with its quotes kept, blanks included. A quote that is never closed falls through to
// the plain word case.
bool HebrewCalendar::NextToken(const char** cursor, std::string* token, const char* separators, const char* singles) {
  token->clear();
  const char* p = *cursor;
  if (!p) return false;
  while (*p && *p != '"' && std::strchr(separators, *p)) ++p;
  if (!*p) {
    *cursor = p;
    return false;
  }
  if (singles && std::strchr(singles, *p)) {
    *token = std::string(1, *p);
    *cursor = p + 1;
    return true;
  }
  if (*p == '"') {
    const char* close = std::strchr(p + 1, '"');
    if (close) {
      token->assign(p, close + 1);
      *cursor = close + 1;
      return true;
    }
  }
  const char* start = p;
  while (*p && !std::strchr(separators, *p) && !(singles && std::strchr(singles, *p))) ++p;
  token->assign(start, p);
  *cursor = p;
  return true;
}

// Takes a word as a year only if its first three bytes are Hebrew letters of the code page (0xE0
// to 0xFA). Shorter words give 0, which leaves one- and two-letter numerals to be read as a day.
int HebrewCalendar::HebrewYearFromText(const std::string& text) {
  if (text.size() < 3) return 0;
  for (int i = 0; i < 3; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0xE0 || c > 0xFA) return 0;
  }
  return ParseHebrewNumeral(text, true);
}

// Returns 3 for a full date, 2 for a month, 1 for a year and 0 for input that cannot be used. A
// word that fits nowhere ends the reading at once through refuse(), while a contradiction adds to
// errors and lets the reading finish.
int HebrewCalendar::ParseDateText(const std::string& inputText, int* dayOut, int* monthOut, int* yearOut,
                                  bool* isHebrew, std::string* description) {
  std::string input = inputText;
  const std::string todayWord = W("היום");

  // Phase 1: today, possibly moved by a number of days.
  if (Contains(input, todayWord) || Contains(input, "today")) {
    std::string t = input;
    // Without blanks "today + 3" becomes "today+3", so strtol sees the sign and the digits
    // together.
    RemoveChars(&t, " ");
    const std::size_t sign = t.find_first_of("+-");
    HebrewDate now;
    if (sign == std::string::npos) {
      *dayOut = now.GetDay();
      *monthOut = now.GetMonth();
      *yearOut = now.GetYear();
      *description = todayWord;
      return 3;
    }
    // strtol stops at its own limits for a huge number, and the two clamps then bring the offset
    // into the range of an int. A sign without digits gives 0, which is today.
    long offset = std::strtol(t.c_str() + sign, nullptr, 10);
    if (offset > kMaxDayOffset) offset = kMaxDayOffset;
    if (offset < -kMaxDayOffset) offset = -kMaxDayOffset;
    now.AddDays(static_cast<int>(offset));
    // The moved date becomes text again and takes the same path as typed input. Its commas must
    // go, because a comma inside a word would send that word to the branch for dates like 12.5.24.
    now.Format(&input, false, true, true, true);
    RemoveChars(&input, "'\"");
    for (char& c : input)
      if (c == ',') c = ' ';
  }

  // Phase 2: the tokens.
  enum class Calendar { kNone, kHebrew, kGregorian };
  // Zero means not read yet for day and month; for the year it is anything below 1. adar is 1 or 2
  // when a letter after Adar named the first or second one.
  int day = 0, month = 0, year = -1, errors = 0, adar = 0;
  // True when the month came from a Hebrew name and so still needs the leap year shift.
  bool userMonth = false;
  Calendar calendar = Calendar::kNone;
  RemoveChars(&input, "'\"");
  // The hyphen would make the word look like a numeric date, so it becomes a blank and the letter
  // a word of its own.
  ReplaceAll(input, W("אדר-א"), W("אדר א"));
  ReplaceAll(input, W("אדר-ב"), W("אדר ב"));
  std::vector<std::string> tokens;
  {
    const char* cursor = input.c_str();
    std::string token;
    while (static_cast<int>(tokens.size()) < kMaxDateTokens && NextToken(&cursor, &token, " ", nullptr))
      tokens.push_back(token);
  }
  auto refuse = [&]() {
    *dayOut = day;
    *monthOut = month;
    *yearOut = year;
    return 0;
  };
  auto setCalendar = [&](Calendar c) {
    if (calendar != Calendar::kNone && calendar != c) ++errors;
    else calendar = c;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token.empty()) continue;
    // Zero for every word that does not begin with a digit.
    const int n = LeadingNumber(IsDigit(token[0]) ? token.c_str() : "");
    if (token[0] == '#') {
      if (year >= 1) return refuse();
      year = LeadingNumber(token.c_str() + 1);
      calendar = Calendar::kHebrew;
      continue;
    }
    // A word with a separator is a whole Gregorian date or part of one. "12.5.24" is day 12, month
    // 5, year 2024; in "3-Mar-2020" the middle part has no number, so the month comes from its
    // name.
    const std::size_t first = token.find_first_of("-/.,:");
    if (first != std::string::npos) {
      const int leading = LeadingNumber(token.c_str());
      int b = LeadingNumber(token.c_str() + first + 1);
      const std::size_t second = token.find_first_of("-/.,:", first + 1);
      if (second != std::string::npos && second + 1 < token.size()) {
        int c = LeadingNumber(token.c_str() + second + 1);
        if (b == 0) b = GregorianMonthFromName(token.substr(first + 1));
        day = leading;
        month = b;
        year = c;
        // Years 0 to 60 go to the 2000s and 61 to 99 to the 1900s: 60 gives 2060, 61 gives 1961.
        if (year < 100) {
          if (year < 0) year = 0;
          year += year <= 60 ? 2000 : 1900;
        }
        if (day == 0 || month == 0) ++errors;
      } else {
        if (b == 0) b = GregorianMonthFromName(token.substr(first + 1));
        // With two parts, a second number above 12 can't be a month: "5.2024" is May 2024, while
        // "12.5" is 12 May.
        if (b > 12) {
          month = leading;
          year = b;
          if (month == 0) ++errors;
        } else {
          day = leading;
          month = b;
        }
      }
      calendar = Calendar::kGregorian;
      continue;
    }
    if (IsDigit(token[0])) {
      if (n == 0) ++errors;
      // A bare number takes the first free slot it fits, so "12 5 24" fills day, month and year
      // 2024. Four digits decide the calendar: up to 2999 Gregorian, from 3000 to 7000 Hebrew.
      // Numbers from 100 to 999 fit nowhere.
      if (n < 32 && day == 0) {
        day = n;
        setCalendar(Calendar::kGregorian);
      } else if (n < 13 && month == 0) {
        month = n;
        setCalendar(Calendar::kGregorian);
      } else if (n <= 99 && year < 1) {
        year = n <= 60 ? 2000 + n : 1900 + n;
        setCalendar(Calendar::kGregorian);
      } else if (n >= 1000 && n <= 2999) {
        year = n;
        setCalendar(Calendar::kGregorian);
      } else if (n >= 3000 && n <= 7000) {
        year = n;
        setCalendar(Calendar::kHebrew);
      } else {
        return refuse();
      }
      continue;
    }
    // Month names of both calendars are tried before numerals, since their letters could also be
    // read as a year or a day.
    const int h = HebrewMonthFromName(token);
    if (h != 0) {
      bool taken = false;
      if (h == 6 && i + 1 < tokens.size()) {
        taken = true;
        if (tokens[i + 1] == W("א") || tokens[i + 1] == W("ב")) {
          adar = tokens[i + 1] == W("א") ? 1 : 2;
          // Emptied so that the loop skips it; otherwise the letter would be read as day 1 or 2.
          tokens[i + 1].clear();
        }
      }
      if (month == 0) {
        month = h;
        userMonth = true;
        setCalendar(Calendar::kHebrew);
      } else {
        ++errors;
        if (!taken) return refuse();
      }
      continue;
    }
    const int g = GregorianMonthFromName(token);
    if (g != 0) {
      if (month != 0) return refuse();
      month = g;
      setCalendar(Calendar::kGregorian);
      continue;
    }
    const int y = HebrewYearFromText(token);
    if (y != 0) {
      if (year >= 1) return refuse();
      year = y;
      setCalendar(Calendar::kHebrew);
      continue;
    }
    const int d = ParseHebrewNumeral(token, false);
    if (d < 1 || d > 31 || day != 0) return refuse();
    day = d;
    setCalendar(Calendar::kHebrew);
  }

  // Phase 3: completion.
  if (calendar == Calendar::kGregorian) {
    // A lone number beside a Gregorian year is a month: "5 2024" was read as day 5 and becomes May
    // 2024.
    if (day != 0 && month == 0) {
      month = day;
      day = 0;
    }
    if (year < 100) {
      if (year < 1) year = CurrentGregorianYear();
      else year += year <= 60 ? 2000 : 1900;
    }
  } else if (year < 0) {
    year = 0;
  }
  // Fixed before the gaps are filled with 1, after which a month or a year would look like a full
  // date.
  int kind = day != 0 ? 3 : (month != 0 ? 2 : (year > 0 ? 1 : 3));
  if (day != 0 && month == 0 && year > 0) return refuse();
  if (calendar == Calendar::kNone) {
    HebrewDate now;
    day = now.GetDay();
    month = now.GetMonth();
    year = now.GetYear();
    calendar = Calendar::kHebrew;
  } else if (calendar == Calendar::kHebrew) {
    HebrewDate now;
    if (day != 0 && month == 0 && year < 1) {
      month = now.GetMonth();
      year = now.GetYear();
    } else if (month != 0 && year < 1) {
      year = now.GetYear();
    }
    // In a leap year the second Adar goes from 6 to 7 and Nisan from 7 to 8, while the first Adar
    // stays 6. Adar without a letter is ambiguous there, and a letter in a plain year is wrong;
    // both count as errors. A month taken from the clock skips this.
    if (userMonth) {
      if (year < 1 || year > 7000) {
        ++errors;
      } else {
        const bool leap = IsLeapYear(year);
        if (adar != 0 && !leap) ++errors;
        if (leap && month == 6 && adar == 0) ++errors;
        if (leap && ((month == 6 && adar == 2) || month > 6)) ++month;
        if ((!leap && month > 12) || month > 13) ++errors;
      }
    }
    if (day == 0) day = 1;
    if (month == 0) month = 1;
    if (!IsValidHebrewDate(day, month, year)) ++errors;
  } else {
    if (day == 0) day = 1;
    if (month == 0) month = 1;
    if (!IsValidGregorianDate(day, month, year)) {
      ++errors;
    } else {
      // Converts in place: from here on the three numbers are Hebrew, and calendar alone remembers
      // how the date was typed.
      GregorianToHebrew(&day, &month, &year, false);
      // A Gregorian year that falls beyond the Hebrew years the engine knows is refused too.
      if (!IsValidHebrewDate(day, month, year)) ++errors;
    }
  }
  *dayOut = day;
  *monthOut = month;
  *yearOut = year;

  // Phase 4: the description.
  std::string heb;
  HebrewDate date;
  if (errors == 0) {
    date.SetFromDate(day, month, year, true);
    date.Format(&heb, false, true, true, true);
    RemoveChars(&heb, ",");
  }
  if (errors == 0 && !Contains(heb, "?")) {
    int gd = day, gm = month, gy = year;
    HebrewToGregorian(&gd, &gm, &gy, false);
    static const char* const kWeekdayLetters[] = {"א", "ב", "ג", "ד", "ה", "ו", "ש"};
    const int w = date.GetDayOfWeek();
    const std::string wd = W("יום ") + W(kWeekdayLetters[(w >= 1 && w <= 7) ? w - 1 : 0]) + "'";
    const bool gregorian = calendar == Calendar::kGregorian;
    char buf[256];
    std::string first, second;
    if (kind == 3) {
      first = wd + " " + heb;
      std::snprintf(buf, sizeof buf, "%d.%d.%d", gd, gm, gy);
      second = buf;
      std::string omer;
      date.GetOmerText(&omer, false);
      if (!omer.empty()) second += "    (" + omer + W(" לעומר)");
    } else if (!gregorian && kind == 2) {
      const std::size_t blank = heb.find(' ');
      first = blank == std::string::npos ? heb : heb.substr(blank + 1);
      const int nextMonth = gm == 12 ? 1 : gm + 1;
      const int nextYear = gm == 12 ? gy + 1 : gy;
      std::snprintf(buf, sizeof buf, "%d.%d ... %d %d", gm, gy, nextMonth, nextYear);
      second = buf;
    } else if (!gregorian && kind == 1) {
      std::size_t blank = heb.find(' ');
      if (blank != std::string::npos) blank = heb.find(' ', blank + 1);
      first = blank == std::string::npos ? heb : heb.substr(blank + 1);
      RemoveChars(&first, " ");
      std::snprintf(buf, sizeof buf, "%d ... %d", gy, gy + 1);
      second = buf;
    } else if (gregorian && kind == 2) {
      const HebrewDate p = date.Minus(1);
      HebrewDate q;
      // The Hebrew month of the day before is the first one named. Its first day plus 32 lands on
      // day 3 or 4 of the following month, as a Hebrew month has 29 or 30 days.
      q.SetFromDate(1, p.GetMonth(), p.GetYear(), true);
      q.AddDays(32);
      std::string pMonth, qMonth, pYear, qYear;
      GetMonthName(&pMonth, p.GetYear(), p.GetMonth());
      GetMonthName(&qMonth, q.GetYear(), q.GetMonth());
      FormatYear(&pYear, p.GetYear());
      FormatYear(&qYear, q.GetYear());
      if (p.GetYear() != q.GetYear()) {
        const std::string thousands = W("ה'");
        if (pYear.compare(0, thousands.size(), thousands) == 0) pYear.erase(0, thousands.size());
        if (qYear.compare(0, thousands.size(), thousands) == 0) qYear.erase(0, thousands.size());
        first = pMonth + " " + pYear + " ... " + qMonth + "  " + qYear;
      } else {
        first = pMonth + " ... " + qMonth + "  " + qYear;
      }
      std::snprintf(buf, sizeof buf, "%d.%d", gm, gy);
      second = buf;
    } else {
      // A Gregorian year alone, such as 2024: its 1 January falls in 5784, so 5784 and 5785 are
      // named.
      std::string thisYear, nextYear;
      FormatYear(&thisYear, year);
      FormatYear(&nextYear, year + 1);
      first = thisYear + "... " + nextYear;
      std::snprintf(buf, sizeof buf, "%d", gy);
      second = buf;
    }
    *description = first + "|" + second;
  } else {
    *description = HelpText();
  }
  *isHebrew = calendar == Calendar::kHebrew;
  return errors ? 0 : kind;
}

std::string DescribeDateInput(const std::string& input, int, int, int, int) {
  std::string text;
  for (std::size_t i = 0; i < input.size(); ++i) {
    text += input[i];
    // Each pair of blanks becomes one, so a run of four leaves two; the parser skips the rest.
    if (input[i] == ' ' && i + 1 < input.size() && input[i + 1] == ' ') ++i;
  }
  if (text.empty()) return W("היום");
  int day = 0, month = 0, year = 0;
  bool isHebrew = false;
  std::string description;
  g_ServiceCalendar.ParseDateText(text, &day, &month, &year, &isHebrew, &description);
  return description;
}

void DumpMishnaTable() {}
