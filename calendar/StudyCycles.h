// The daily study cycles: one page of the Babylonian Talmud a day (daf yomi), one page of
// the Jerusalem Talmud a day, two mishnayot a day and one side of a page of the Mishna
// Berura a day. For a date each counts the days since its start date and names the entry.
// Texts are Windows-1255; the tables below hold their names in UTF-8.
#pragma once

#include <string>

class HebrewDate;

// A mishna: the book that holds its tractate, chapter and mishna.
struct MishnaRef {
  int bookId = 0;
  int chapter = 0;
  int mishna = 0;
};

struct DafYomiTractate {
  const char* name;  // as shown
  int pages;         // a tractate of p pages is learnt from page 2 to page p + 1
  int bookId;
};
constexpr int kDafYomiTractateCount = 37;
constexpr int kDafYomiCycleLength = 2711;
extern const DafYomiTractate DafYomiTractates[kDafYomiTractateCount];

struct YerushalmiTractate {
  const char* name;
  int pages;  // from page 1
};
constexpr int kYerushalmiTractateCount = 39;
constexpr int kYerushalmiCycleLength = 1554;
extern const YerushalmiTractate YerushalmiTractates[kYerushalmiTractateCount];

struct MishnaTractate {
  const char* name;  // short name
  int bookId;
};
struct MishnaChapter {
  int tractate;  // index into MishnaTractates
  int chapter;
  int mishnayot;
};
constexpr int kMishnaTractateCount = 63;
constexpr int kMishnaChapterCount = 525;
constexpr int kMishnaCycleLength = 4192;
extern const MishnaTractate MishnaTractates[kMishnaTractateCount];
extern const MishnaChapter (&MishnaChapters)[kMishnaChapterCount];

// One text a side of a page: volume letter, "-", page and "." (first side) or ":" (second).
constexpr int kMishnaBeruraCycleLength = 1807;
const std::string& MishnaBeruraSide(int index);

// Entry index of the Babylonian Talmud cycle ("%s %s" of tractate and page); negative
// indexes count back from the start.
void GetDafYomiEntry(std::string* out, int index, int* bookId);
void GetDafYomiForDate(std::string* out, const HebrewDate& day, int* bookId);
// What GetDafYomiForDate gives for a day before the first cycle (11 September 1923).
const std::string& NoDafYomiText();
// The Jerusalem Talmud page, which pauses on Yom Kippur and the ninth of Av; "לא ידוע"
// before the start.
void GetYerushalmiDafForDate(std::string* out, const HebrewDate& day);
// Mishna index of the cycle ("%s %s.%s" of tractate, chapter and mishna).
void GetMishnaEntry(std::string* out, int index, MishnaRef* ref);
// The two mishnayot of the day joined by the separator (small: in the form of the calendar
// cells). first and second may be null.
void GetDailyMishnayot(std::string* out, const HebrewDate& day, const char* separator, bool small, MishnaRef* first,
                       MishnaRef* second);
// "ח"א - ד." and so on; "לא ידוע" before the start.
void GetMishnaBeruraForDate(std::string* out, const HebrewDate& day);

// The study texts under the names the calendar pages use (the flag and a, b are not used).
inline std::string DafYomiText(const HebrewDate& day, int /*flag*/ = 0) {
  std::string text;
  GetDafYomiForDate(&text, day, nullptr);
  return text;
}
inline std::string YerushalmiDafText(const HebrewDate& day, int /*flag*/ = 0) {
  std::string text;
  GetYerushalmiDafForDate(&text, day);
  return text;
}
inline std::string MishnaYomitText(const HebrewDate& day, const char* separator, bool marked, int /*a*/ = 0,
                                   int /*b*/ = 0) {
  std::string text;
  GetDailyMishnayot(&text, day, separator, marked, nullptr, nullptr);
  return text;
}
inline std::string MishnaBeruraYomiText(const HebrewDate& day) {
  std::string text;
  GetMishnaBeruraForDate(&text, day);
  return text;
}
