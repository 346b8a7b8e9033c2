// The diary ("מארי דחושבנא"): for every day of a Hebrew year a grade from 1 to 5 for each grade
// subject and a free text for each text subject. The subject lists live in MareConfig.cfg,
// the grades and texts of one year in one text file "mare_<year>.txt" in g_MareFolder.
//
// This header holds the model (subject table, day table, year layout), the settings and the
// year file. The page, the day blocks, the charts and the commands are in DiaryPage.h. All of
// it runs on the user-interface thread over program-wide globals.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/HebrewDate.h"
#include "foundation/config/ConfigFile.h"
#include "skin/SkinText.h"

constexpr int kDiarySubjectCapacity = 512;
constexpr int kDiaryLinesPerKey = 256;
constexpr int kDiaryEntriesPerDay = 64;
constexpr int kDiaryDayCount = 434;  // DiaryDayIndex of every real day lies in 32-433
constexpr int kDiaryLayoutDays = 500;
constexpr int kDiaryMaxTextLength = 30000;

struct DiarySubject {
  int kind = 0;  // 0 grade subject, 1 text subject
  std::string group;
  std::string item;
  std::string description;
};

struct DiaryEntry {
  int kind = 0;  // 0 grade, 1 text (other values read from a file are kept)
  std::string group;
  std::string item;
  std::uint8_t grade = 0;
  std::string text;  // line breaks held as "<br>"
  std::uint8_t used = 0;
  std::uint16_t groupOrder = 0;
  std::uint16_t position = 0;
  std::string description;
};

struct DiaryDayRecord {
  // The grade of the grade subject at each subject position. Every position has a slot, so
  // that subjects beyond the 64th still get their chart bars.
  std::uint8_t grades[kDiarySubjectCapacity] = {};
  DiaryEntry entries[kDiaryEntriesPerDay];
  int count = 0;
  void ClearUsedFlags() {
    for (DiaryEntry& e : entries) e.used = 0;
  }
};

struct DiaryYearLayout {
  std::string monthNames[13];
  int monthCount = 0;
  int monthFirstDays[13] = {};
  int weekOfDay[kDiaryLayoutDays] = {};
  int indexOfDay[kDiaryLayoutDays] = {};
  int dayCount = 0;
  int weekCount = 0;
};

extern DiarySubject g_DiarySubjects[kDiarySubjectCapacity];
extern int g_DiarySubjectCount;
extern std::vector<DiaryDayRecord> g_DiaryDays;  // kDiaryDayCount records once the diary is used (DiaryDayOf)
extern DiaryYearLayout g_DiaryYearLayout;

// The diary settings as its settings dialog edits them.
struct DiarySettingsValues {
  std::string gradeSubjects;  // lines joined by CR LF
  std::string tempGradeSubjects;
  std::string textSubjects;
  std::string tempTextSubjects;
  bool descending = false;
  int layout = -1;
  std::string pageBreakDays;
  bool addNotes = false;
  bool newDayAtFive = true;
};

// One setting of MareConfig.cfg (section "General"): its key and default, the global it is read
// into (a number, or on when not 0), whether it is a subject list (grade or text subjects, read
// into the subject table in the order of the table) and the field of the settings dialog that
// edits it: a list as lines, a typed number as typed, a check box stored as 1 or 0, a choice
// stored as its number.
struct DiarySetting {
  enum class List { kNone, kGrades, kTexts };
  const char* key;
  const char* defaultText;
  int* number = nullptr;
  bool* on = nullptr;
  List list = List::kNone;
  std::string DiarySettingsValues::* text = nullptr;
  bool DiarySettingsValues::* box = nullptr;
  int DiarySettingsValues::* choice = nullptr;
};
// The diary's settings in the order the diary reads them.
const std::vector<DiarySetting>& DiarySettings();
// The dialog's values from the settings, and the settings from the dialog's values.
DiarySettingsValues ReadDiarySettingsValues(ConfigFile& config);
void StoreDiarySettingsValues(ConfigFile& config, const DiarySettingsValues& values);

extern int g_DiaryDescending;
extern int g_DiaryLayoutMode;
extern bool g_DiaryAddNotes;
extern bool g_DiarySuspendNewDay;
extern int g_DiaryMonthsDisplayed;
extern int g_DiaryPageBreakDays;
extern bool g_DiaryHideEmptyDays;
extern bool g_DiaryHideEmptyLines;

// The day the diary page shows selected, made on first use (a date is converted by the
// calendar engine, which must not be used before it is made).
HebrewDate& DiarySelectedDay();
extern int g_DiaryYear;
extern int g_DiaryLoadedYear;
extern int g_DiaryDayOffset;
extern ConfigFile g_DiaryConfig;
extern std::string g_DiaryConfigPath;
extern std::string g_DiaryDefaultConfigPath;
extern std::string g_DiaryScript;

// The chart fonts: group titles (arial 20 bold), item titles (14), scale labels (12) and month
// names (16).
extern SkinFont g_DiaryTitleFont;
extern SkinFont g_DiaryItemFont;
extern SkinFont g_DiaryScaleFont;
extern SkinFont g_DiaryMonthFont;

int DiaryDayIndex(int day, int month);
// The day record of a date, null outside the table.
DiaryDayRecord* DiaryDayOf(int day, int month);
bool IsBlankText(std::string_view text);
std::string EscapeQuotes(std::string_view text);
void ClearDiaryUsedFlags(int day, int month);
// "NOTES" as the user reads it: "הערות"; any other text unchanged.
std::string DiaryShownName(const std::string& name);
const std::string& DiaryNotesName();  // "NOTES"

// One subject line of the settings into group, item and description (escaped). False when the
// line makes no subject; *isText tells whether it held '#'.
bool ParseDiarySubjectLine(std::string_view line, bool* isText, std::string* group, std::string* item,
                           std::string* description);

void InitDiary();
bool LoadDiarySettings();
bool SaveDiarySettings();
void ParseDiarySettings();
bool ReadDiaryYear(int year);
// False (after the message) when the file could not be written; the days stay in memory.
bool WriteDiaryYear(int year);
bool IsDiaryDayEmpty(const HebrewDate& day);
void ComputeDiaryDayOffset();
// Today moved by g_DiaryDayOffset.
HebrewDate DiaryToday();
void LoadDiaryScript();
std::string DiaryYearPath(int year);
// The whole model back to its state before any settings were read (tests).
void ResetDiaryState();
