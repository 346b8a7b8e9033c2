#include "calendar/Diary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

DiarySubject g_DiarySubjects[kDiarySubjectCapacity];
int g_DiarySubjectCount = 0;
// Made full size when the diary is first used (4 MB that no start-up should clear).
std::vector<DiaryDayRecord> g_DiaryDays;
DiaryYearLayout g_DiaryYearLayout;

int g_DiaryDescending = 1;
int g_DiaryLayoutMode = 1;
bool g_DiaryAddNotes = true;
bool g_DiarySuspendNewDay = true;
int g_DiaryMonthsDisplayed = 3;
int g_DiaryPageBreakDays = 0;
bool g_DiaryHideEmptyDays = false;
bool g_DiaryHideEmptyLines = false;

HebrewDate& DiarySelectedDay() {
  static HebrewDate day;
  return day;
}
int g_DiaryYear = 0;
int g_DiaryLoadedYear = 0;
int g_DiaryDayOffset = 0;
ConfigFile g_DiaryConfig;
std::string g_DiaryConfigPath;
std::string g_DiaryDefaultConfigPath;
std::string g_DiaryScript;

SkinFont g_DiaryTitleFont;
SkinFont g_DiaryItemFont;
SkinFont g_DiaryScaleFont;
SkinFont g_DiaryMonthFont;

namespace {

constexpr const char* kGeneral = "General";

bool IsTrimmedLead(char c) { return c == ' ' || c == '\t'; }

// Leading blanks and tabs, trailing characters below '!'.
std::string_view TrimLine(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && IsTrimmedLead(s[b])) ++b;
  std::size_t e = s.size();
  while (e > b && static_cast<unsigned char>(s[e - 1]) < '!') --e;
  return s.substr(b, e - b);
}

// Blanks, tabs and line ends on both sides.
std::string_view TrimBlanks(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  std::size_t e = s.size();
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

void AppendSubject(int kind, std::string group, std::string item, std::string description) {
  if (g_DiarySubjectCount >= kDiarySubjectCapacity) return;
  DiarySubject& s = g_DiarySubjects[g_DiarySubjectCount++];
  s.kind = kind;
  s.group = std::move(group);
  s.item = std::move(item);
  s.description = std::move(description);
}

void BuildYearLayout(int year) {
  DiaryYearLayout& l = g_DiaryYearLayout;
  l = DiaryYearLayout{};
  HebrewDate d;
  d.Reset();
  if (!d.TrySet(1, 1, year, true) || d.GetYear() != year) return;
  int lastMonth = -1;
  while (d.GetYear() == year && l.dayCount < kDiaryLayoutDays) {
    const int month = d.GetMonth();
    if (month != lastMonth && l.monthCount < 13) {
      std::string name;
      d.Format(&name, false, false, true, false);
      static const std::string adarA = cp1255::W("אדר-א"), adarB = cp1255::W("אדר-ב");
      static const std::string dotAdar = cp1255::W(".אדר"), colonAdar = cp1255::W(":אדר");
      if (name == adarA) name = dotAdar;
      else if (name == adarB) name = colonAdar;
      l.monthNames[l.monthCount] = name;
      l.monthFirstDays[l.monthCount] = l.dayCount;
      ++l.monthCount;
    }
    if (l.dayCount == 0 || d.GetDayOfWeek() == 1) ++l.weekCount;
    lastMonth = month;
    l.weekOfDay[l.dayCount] = l.weekCount;
    l.indexOfDay[l.dayCount] = DiaryDayIndex(d.GetDay(), month);
    ++l.dayCount;
    d.AddDays(1);
  }
}

// The first grade subject with this group and item, -1 for none.
int FindGradeSubject(const std::string& group, const std::string& item) {
  for (int i = 0; i < g_DiarySubjectCount; ++i) {
    const DiarySubject& s = g_DiarySubjects[i];
    if (s.kind == 0 && s.item == item && s.group == group) return i;
  }
  return -1;
}

// Splits at TAB into at most 256 fields.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  while (fields.size() < 256) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(start));
      break;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// A decimal field as the C library reads it ("%d", atoi): leading blanks, a sign, digits.
bool ReadInt(std::string_view s, std::size_t& pos, int* out) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  bool neg = false;
  if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) neg = s[pos++] == '-';
  if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') return false;
  long long v = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    if (v < 100000000000LL) v = v * 10 + (s[pos] - '0');
    ++pos;
  }
  if (neg) v = -v;
  if (v > 2147483647LL) v = 2147483647LL;
  if (v < -2147483647LL) v = -2147483647LL;
  *out = static_cast<int>(v);
  return true;
}

int FieldInt(std::string_view s) {
  std::size_t pos = 0;
  int v = 0;
  return ReadInt(s, pos, &v) ? v : 0;
}

}  // namespace

int DiaryDayIndex(int day, int month) { return day + 31 * month; }

DiaryDayRecord* DiaryDayOf(int day, int month) {
  const long long index = static_cast<long long>(day) + 31LL * month;
  if (index < 0 || index >= kDiaryDayCount) return nullptr;
  if (g_DiaryDays.size() != static_cast<std::size_t>(kDiaryDayCount)) g_DiaryDays.resize(kDiaryDayCount);
  return &g_DiaryDays[static_cast<std::size_t>(index)];
}

bool IsBlankText(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

std::string EscapeQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\'') out += "&#39;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

void ClearDiaryUsedFlags(int day, int month) {
  if (DiaryDayRecord* r = DiaryDayOf(day, month)) r->ClearUsedFlags();
}

const std::string& DiaryNotesName() {
  static const std::string notes = "NOTES";
  return notes;
}

std::string DiaryShownName(const std::string& name) {
  static const std::string shown = cp1255::W("הערות");
  return name == DiaryNotesName() ? shown : name;
}

bool ParseDiarySubjectLine(std::string_view raw, bool* isText, std::string* group, std::string* item,
                           std::string* description) {
  std::string line;
  line.reserve(raw.size());
  *isText = false;
  for (char c : raw) {
    if (c == '#') *isText = true;
    else line += c;
  }
  const std::string whole(TrimLine(line));
  if (whole.empty()) return false;
  std::string body = whole;
  description->clear();
  if (whole.back() == '}') {
    const std::size_t open = whole.find('{');
    if (open != std::string::npos) {
      *description = std::string(TrimBlanks(std::string_view(whole).substr(open + 1, whole.size() - open - 2)));
      body = whole.substr(0, open);
      while (!body.empty() && body.back() == ' ') body.pop_back();
    }
  }
  // The '-' is looked for in the whole line, the description included.
  const std::size_t dash = whole.find('-');
  if (dash == std::string::npos) {
    group->clear();
    *item = std::string(TrimBlanks(body));
  } else {
    *group = std::string(TrimBlanks(std::string_view(body).substr(0, std::min(dash, body.size()))));
    *item = dash < body.size() ? std::string(TrimBlanks(std::string_view(body).substr(dash + 1)))
                               : std::string(TrimBlanks(std::string_view(whole).substr(dash + 1)));
    if (dash >= body.size()) {
      // The dash stands inside the description: the item is what follows it there, without
      // the closing brace.
      std::string rest(TrimBlanks(std::string_view(whole).substr(dash + 1)));
      if (!rest.empty() && rest.back() == '}') rest.pop_back();
      *item = std::string(TrimBlanks(rest));
    }
  }
  if (item->empty()) return false;
  *group = EscapeQuotes(*group);
  *item = EscapeQuotes(*item);
  *description = EscapeQuotes(*description);
  return true;
}

void InitDiary() {
  g_DiaryConfigPath = plat::JoinPath(g_MareFolder, "MareConfig.cfg");
  g_DiaryDefaultConfigPath = plat::JoinPath(g_ProgramFolder, "MareConfig.cfg");
  LoadDiarySettings();
  auto font = [](int height, bool bold) {
    SkinFont f;
    f.face = "arial";
    f.height = height;
    f.bold = bold;
    return f;
  };
  g_DiaryMonthFont = font(16, false);
  g_DiaryScaleFont = font(12, false);
  g_DiaryItemFont = font(14, false);
  g_DiaryTitleFont = font(20, true);
}

bool LoadDiarySettings() {
  const std::string& path = plat::FileExists(g_DiaryConfigPath) ? g_DiaryConfigPath : g_DiaryDefaultConfigPath;
  if (!g_DiaryConfig.Load(path)) g_DiaryConfig.Clear();
  ParseDiarySettings();
  return true;
}

bool SaveDiarySettings() { return g_DiaryConfig.Save(g_DiaryConfigPath, true, true, false); }

const std::vector<DiarySetting>& DiarySettings() {
  using V = DiarySettingsValues;
  using L = DiarySetting::List;
  static const std::vector<DiarySetting> kSettings = {
      {.key = "m_global_grade_subjects", .defaultText = "", .list = L::kGrades, .text = &V::gradeSubjects},
      {.key = "m_temp_grade_subjects", .defaultText = "", .list = L::kGrades, .text = &V::tempGradeSubjects},
      {.key = "m_global_text_subjects", .defaultText = "", .list = L::kTexts, .text = &V::textSubjects},
      {.key = "m_temp_text_subjects", .defaultText = "", .list = L::kTexts, .text = &V::tempTextSubjects},
      {.key = "GlobalMareDescending", .defaultText = "1", .number = &g_DiaryDescending, .box = &V::descending},
      {.key = "AddNotes", .defaultText = "1", .on = &g_DiaryAddNotes, .box = &V::addNotes},
      {.key = "SuspendNewDay", .defaultText = "1", .on = &g_DiarySuspendNewDay, .box = &V::newDayAtFive},
      {.key = "GlobalLayoutMode", .defaultText = "1", .number = &g_DiaryLayoutMode, .choice = &V::layout},
      {.key = "GlobalPrintPageBreakEveryXDays",
       .defaultText = "",
       .number = &g_DiaryPageBreakDays,
       .text = &V::pageBreakDays},
      {.key = "MonthsDisplayed", .defaultText = "3", .number = &g_DiaryMonthsDisplayed},
  };
  return kSettings;
}

DiarySettingsValues ReadDiarySettingsValues(ConfigFile& c) {
  DiarySettingsValues v;
  for (const DiarySetting& s : DiarySettings()) {
    if (s.text) {
      std::string text = c.GetString(kGeneral, s.key, s.defaultText);
      if (s.list != DiarySetting::List::kNone) ReplaceAll(text, "\x01", "\r\n");
      v.*s.text = std::move(text);
    }
    if (s.box) v.*s.box = c.GetInt(kGeneral, s.key, s.defaultText) != 0;
    if (s.choice) v.*s.choice = c.GetInt(kGeneral, s.key, s.defaultText);
  }
  return v;
}

void StoreDiarySettingsValues(ConfigFile& c, const DiarySettingsValues& v) {
  for (const DiarySetting& s : DiarySettings()) {
    if (s.text) {
      std::string text = v.*s.text;
      if (s.list != DiarySetting::List::kNone) ReplaceAll(text, "\r\n", "\x01");
      c.SetString(kGeneral, s.key, text);
    }
    if (s.box) c.SetInt(kGeneral, s.key, v.*s.box ? 1 : 0);
    if (s.choice) c.SetInt(kGeneral, s.key, v.*s.choice);
  }
}

void ParseDiarySettings() {
  g_DiarySubjectCount = 0;
  ConfigFile& c = g_DiaryConfig;
  struct SubjectList {
    std::string lines;
    int kind;
  };
  std::vector<SubjectList> lists;
  for (const DiarySetting& s : DiarySettings()) {
    if (s.list != DiarySetting::List::kNone)
      lists.push_back({c.GetString(kGeneral, s.key, s.defaultText), s.list == DiarySetting::List::kTexts ? 1 : 0});
    if (s.number) *s.number = c.GetInt(kGeneral, s.key, s.defaultText);
    if (s.on) *s.on = c.GetInt(kGeneral, s.key, s.defaultText) != 0;
  }
  // The notes subject always keeps its place: with it on, the lists stop one short of a full
  // table.
  const int room = g_DiaryAddNotes ? kDiarySubjectCapacity - 1 : kDiarySubjectCapacity;
  for (const SubjectList& list : lists) {
    std::string_view v = list.lines;
    int lines = 0;
    std::size_t start = 0;
    while (lines < kDiaryLinesPerKey && start <= v.size() && g_DiarySubjectCount < room) {
      std::size_t end = v.find('\x01', start);
      if (end == std::string_view::npos) end = v.size();
      ++lines;
      bool isText = false;
      std::string group, item, description;
      if (ParseDiarySubjectLine(v.substr(start, end - start), &isText, &group, &item, &description))
        AppendSubject(isText ? 1 : list.kind, std::move(group), std::move(item), std::move(description));
      if (end == v.size()) break;
      start = end + 1;
    }
  }
  if (g_DiaryAddNotes) AppendSubject(1, DiaryNotesName(), DiaryNotesName(), "");
}

std::string DiaryYearPath(int year) { return plat::JoinPath(g_MareFolder, "mare_" + std::to_string(year) + ".txt"); }

bool ReadDiaryYear(int year) {
  BuildYearLayout(year);
  if (g_DiaryDays.size() != static_cast<std::size_t>(kDiaryDayCount)) g_DiaryDays.resize(kDiaryDayCount);
  for (DiaryDayRecord& r : g_DiaryDays) {
    std::memset(r.grades, 0, sizeof r.grades);
    r.count = 0;
  }
  std::string data;
  if (!plat::ReadFile(DiaryYearPath(year), data)) return false;
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  const std::string_view all = data;
  while (pos < all.size()) {
    // Whole lines of any length: a text may hold many "<br>".
    std::size_t nl = all.find('\n', pos);
    if (nl == std::string_view::npos) nl = all.size();
    const std::string_view line = all.substr(pos, nl - pos);
    pos = nl + 1;
    SplitFields(line, fields);
    if (fields.size() < 6) continue;
    int day = 0, month = 0, y = 0;
    std::size_t p = 0;
    const std::string_view date = fields[0];
    if (!ReadInt(date, p, &day) || p >= date.size() || date[p++] != ',' || !ReadInt(date, p, &month) ||
        p >= date.size() || date[p++] != ',' || !ReadInt(date, p, &y))
      continue;
    if (y != year) continue;
    DiaryDayRecord* r = DiaryDayOf(day, month);
    if (!r || r->count >= kDiaryEntriesPerDay) continue;
    DiaryEntry& e = r->entries[r->count];
    e = DiaryEntry{};
    e.group = std::string(fields[1]);
    e.item = std::string(fields[2]);
    e.kind = FieldInt(fields[3]);
    e.grade = static_cast<std::uint8_t>(FieldInt(fields[4]));
    e.text = std::string(fields[5]);
    if (e.kind == 0) {
      const int s = FindGradeSubject(e.group, e.item);
      if (s >= 0) r->grades[s] = e.grade;
    }
    const bool drop = (e.kind == 0 && e.grade == 0) || (e.kind == 1 && e.text.empty());
    if (!drop) ++r->count;
  }
  g_DiaryLoadedYear = year;
  return true;
}

bool WriteDiaryYear(int year) {
  std::string out;
  HebrewDate d;
  d.Reset();
  if (d.TrySet(1, 1, year, true) && d.GetYear() == year) {
    char head[64];
    int guard = 0;
    while (d.GetYear() == year && guard++ < kDiaryLayoutDays) {
      if (const DiaryDayRecord* r = DiaryDayOf(d.GetDay(), d.GetMonth())) {
        for (int i = 0; i < r->count; ++i) {
          const DiaryEntry& e = r->entries[i];
          std::snprintf(head, sizeof head, "%d,%d,%d\t", d.GetDay(), d.GetMonth(), d.GetYear());
          out += head;
          out += e.group;
          out += '\t';
          out += e.item;
          out += '\t';
          out += std::to_string(e.kind);
          out += '\t';
          out += std::to_string(static_cast<int>(e.grade));
          out += '\t';
          out += e.text;
          out += "\t\r\n";
        }
      }
      d.AddDays(1);
    }
  }
  if (!plat::WriteFileAtomic(DiaryYearPath(year), out)) {
    static const std::string text = cp1255::W("תקלה בעדכון קובץ נתונים");
    ShowUserMessage(text, {}, kMsgOk);
    return false;
  }
  return true;
}

bool IsDiaryDayEmpty(const HebrewDate& day) {
  const DiaryDayRecord* r = DiaryDayOf(day.GetDay(), day.GetMonth());
  if (!r) return true;
  for (int i = 0; i < r->count; ++i) {
    const DiaryEntry& e = r->entries[i];
    if (e.kind == 1 && !e.text.empty()) return false;
    if (e.kind == 0 && e.grade != 0) return false;
  }
  return true;
}

void ComputeDiaryDayOffset() {
  g_DiaryDayOffset = 0;
  if (g_DiarySuspendNewDay && plat::LocalTime(plat::WallTime()).tm_hour < 5) g_DiaryDayOffset = -1;
}

HebrewDate DiaryToday() {
  HebrewDate today;
  today.AddDays(g_DiaryDayOffset);
  return today;
}

void LoadDiaryScript() {
  g_DiaryScript.clear();
  std::string text;
  if (plat::ReadFile(plat::JoinPath(plat::JoinPath(g_ProgramFolder, "Scripts"), "MareScript.js"), text))
    g_DiaryScript = std::move(text);
}

void ResetDiaryState() {
  for (DiarySubject& s : g_DiarySubjects) s = DiarySubject{};
  g_DiarySubjectCount = 0;
  g_DiaryDays.assign(kDiaryDayCount, DiaryDayRecord{});
  g_DiaryYearLayout = DiaryYearLayout{};
  g_DiaryDescending = 1;
  g_DiaryLayoutMode = 1;
  g_DiaryAddNotes = true;
  g_DiarySuspendNewDay = true;
  g_DiaryMonthsDisplayed = 3;
  g_DiaryPageBreakDays = 0;
  g_DiaryHideEmptyDays = false;
  g_DiaryHideEmptyLines = false;
  DiarySelectedDay() = HebrewDate();
  g_DiaryYear = 0;
  g_DiaryLoadedYear = 0;
  g_DiaryDayOffset = 0;
  g_DiaryConfig.Clear();
  g_DiaryScript.clear();
}
