/*
 * Moves settings between a ConfigFile and the program's globals. The user settings are one table:
 * small factory functions pair a key and its default text with the address of a global, and
 * chained calls add a range and a list row. LoadUserSettings and StoreUserSettings both walk that
 * table and switch on the kind, so a new entry needs no other code here unless it brings a new
 * kind. The state lives in the globals, so a load has to come before a store, or the store writes
 * their starting values over what the user saved. Program settings are read one by one and are not
 * written back here.
 */
#include "app/AppSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "calendar/StudyStatistics.h"
#include "downloads/Downloader.h"
#include "downloads/DownloadsManagerRun.h"
#include "library/LibrarySettings.h"
#include "media/PresentationEvent.h"
#include "personal/BookmarkFile.h"
#include "personal/ContentsPage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"

namespace {
constexpr const char* kGeneral = "General";

// Both ends belong to the range: with 0 and 2, a value of 9 gives 2, -1 gives 0 and 2 stays 2.
int Clamped(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// A number setting whose stored text has no leading digits (after blanks and a sign) takes its
// default: "abc" must not become 0, which would stop every search before its first result.
int NumberOrDefault(ConfigFile& cfg, const char* key, const char* defaultText) {
  const char* s = cfg.GetString(kGeneral, key, defaultText);
  // A null text is read as an empty one, which has no digit and so leads to the default.
  const char* p = s ? s : "";
  while (*p == ' ' || *p == '\t') ++p;
  // One sign is skipped, so "-5" counts as a number, while "--5" and "- 5" have no digit right
  // after the sign and take the default.
  if (*p == '+' || *p == '-') ++p;
  // With the default "150", "abc" returns 150. "12abc" passes this test, because its first
  // character is a digit, and goes on to GetInt.
  if (*p < '0' || *p > '9') return std::atoi(defaultText);
  return cfg.GetInt(kGeneral, key, defaultText);
}
}  // namespace

// A COLORREF keeps red in its lowest byte, and the text puts red first: 0x800000 gives "0,0,128".
std::string ColorText(COLORREF c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d,%d,%d", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

std::string RgbStyleText(COLORREF c) {
  // The longest result, "RGB(255,255,255)", has 16 characters and a terminator, well within the
  // buffer.
  char buf[48];
  std::snprintf(buf, sizeof buf, "RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

std::string g_UpdatePageUrl;
std::string g_InternetProbeUrl;
std::string g_UpdateCaFile;

// g_ProgramFolder must be set before this runs, since relative paths from the file are joined to
// it below.
void LoadProgramSettings(ConfigFile& cfg) {
  g_LinkColor = cfg.GetColor(kGeneral, "LinkColor", "0,0,0");
  int steps = cfg.GetInt(kGeneral, "MaxHistorySteps", "100");
  // A number outside the limits moves to the nearer one; it does not fall back to the default of
  // 100.
  if (steps < kMinHistoryStepsSetting) steps = kMinHistoryStepsSetting;
  if (steps > kMaxHistoryStepsSetting) steps = kMaxHistoryStepsSetting;
  g_MaxHistorySteps = steps;
  g_MaxHistoryFiles = cfg.GetInt(kGeneral, "MaxHistoryFiles", "32");
  // Only the lower end is guarded: 0 and negative numbers become 1, and large ones are kept.
  if (g_MaxHistoryFiles < 1) g_MaxHistoryFiles = 1;
  g_ProtectPrinting = cfg.GetInt(kGeneral, "GlobalProtectPrinting", "0") != 0;
  g_Debug = cfg.GetInt(kGeneral, "Debug", "0") != 0;
  // The restricted organisation edition: no file dialogs, printing protected.
  const char* edition = cfg.GetString(kGeneral, "Edition", "");
  // The null test comes first because a string_view cannot be built from a null pointer. The
  // comparison is exact, so "Org" does not select the edition.
  g_NoFileAccess = edition && std::string_view(edition) == "org";
  // This has to follow the reading of GlobalProtectPrinting, so that the edition wins over a
  // stored 0.
  if (g_NoFileAccess) g_ProtectPrinting = true;
  // The keys run from "Color0" to one below kPaletteSize. The section name is part of the file's
  // format exactly as spelled, and each colour is one integer here, not the "r,g,b" form that
  // LinkColor uses.
  for (int i = 0; i < kPaletteSize; ++i) {
    std::string key = "Color" + std::to_string(i);
    g_ColorPalette[i] = static_cast<COLORREF>(cfg.GetInt("Pallete", key, "16777215"));
  }
  g_SetFavoritPropertiesWhenAdded = cfg.GetInt(kGeneral, "SetFavoritPropertiesWhenAdded", "0") != 0;
  // Replaces a null result by the default, as a std::string must not be built from null, and
  // returns a copy that does not depend on the config's own storage.
  const auto text = [&cfg](const char* key, const char* defaultText) {
    const char* value = cfg.GetString(kGeneral, key, defaultText);
    return std::string(value ? value : defaultText);
  };
  g_UpdatePageUrl = text("UpdatePageUrl", "");
  g_InternetProbeUrl = text("InternetProbeUrl", Downloader::DefaultProbeUrl());
  g_UpdateCaFile = text("UpdateCaFile", "");
  g_ReplacerExecutable = text("ReplacerExecutable", "");
  // A relative path is taken from the program folder, not from the current one. An empty path has
  // to stay empty: joined to the folder it would no longer read as "not set".
  if (!g_ReplacerExecutable.empty() && !plat::IsAbsolutePath(g_ReplacerExecutable))
    g_ReplacerExecutable = plat::JoinPath(g_ProgramFolder, g_ReplacerExecutable);
  if (!g_UpdateCaFile.empty() && !plat::IsAbsolutePath(g_UpdateCaFile))
    g_UpdateCaFile = plat::JoinPath(g_ProgramFolder, g_UpdateCaFile);
  LoadLibrarySettings(cfg);
}

// Returns the entry itself, so that calls can be chained in the table. An entry has one range
// rule, so a later range call replaces an earlier one.
UserSetting& UserSetting::Clamp(int lowest, int highest) {
  range = UserSettingRange::kClamp;
  low = lowest;
  high = highest;
  return *this;
}

// A clamp whose upper end is the largest int, so only the lower end has an effect: after
// AtLeast(0), a stored -5 reads as 0.
UserSetting& UserSetting::AtLeast(int lowest) { return Clamp(lowest, std::numeric_limits<int>::max()); }

// Unlike Clamp, this drops a bad value altogether: Zoom allows 10 to 1000 with the default "100",
// so a stored 5 becomes 100, not 10.
UserSetting& UserSetting::DefaultOutside(int lowest, int highest) {
  range = UserSettingRange::kDefaultOutside;
  low = lowest;
  high = highest;
  return *this;
}

// The label's pointer is kept, not its text, so it must live as long as the table does; string
// literals do.
UserSetting& UserSetting::InList(int position, const char* labelUtf8, SettingsRowAction action,
                                 std::vector<GridOption> options) {
  listPosition = position;
  listLabel = labelUtf8;
  listAction = action;
  listOptions = std::move(options);
  return *this;
}

// Sets the limits for typing in the list only. ReadNumber does not look at them, so a value from
// the file is not limited by them.
UserSetting& UserSetting::ListRange(int lowest, int highest) {
  listMin = lowest;
  listMax = highest;
  return *this;
}

namespace {

// Base of the factories below. It leaves the pointers to globals null, and the key and default are
// kept as pointers, so they should be literals.
UserSetting Entry(UserSettingKind kind, const char* key, const char* value) {
  UserSetting s;
  s.key = key;
  s.value = value;
  s.kind = kind;
  return s;
}

UserSetting InFile(const char* key, const char* value) { return Entry(UserSettingKind::kInFile, key, value); }

// Each factory sets the pointer that its kind uses. Load and store dereference it by kind without
// a null test, so kind and pointer must stay matched.
UserSetting Bool(const char* key, const char* value, bool* global) {
  UserSetting s = Entry(UserSettingKind::kBool, key, value);
  s.boolValue = global;
  return s;
}

UserSetting Ints(UserSettingKind kind, const char* key, const char* value, int* global) {
  UserSetting s = Entry(kind, key, value);
  s.intValue = global;
  return s;
}
// For an on/off setting whose global is an int; Bool serves those whose global is a bool.
UserSetting Flag(const char* key, const char* value, int* global) {
  return Ints(UserSettingKind::kFlag, key, value, global);
}
UserSetting Int(const char* key, const char* value, int* global) {
  return Ints(UserSettingKind::kInt, key, value, global);
}
UserSetting Number(const char* key, const char* value, int* global) {
  return Ints(UserSettingKind::kNumber, key, value, global);
}

UserSetting Color(const char* key, const char* value, COLORREF* global) {
  UserSetting s = Entry(UserSettingKind::kColor, key, value);
  s.colorValue = global;
  return s;
}

UserSetting Texts(UserSettingKind kind, const char* key, const char* value, std::string* global) {
  UserSetting s = Entry(kind, key, value);
  s.textValue = global;
  return s;
}
UserSetting Text(const char* key, const char* value, std::string* global) {
  return Texts(UserSettingKind::kText, key, value, global);
}
// The default is written "r,g,b" as for Color, but the global receives the text that RgbStyleText
// makes of it.
UserSetting StyleColor(const char* key, const char* value, std::string* global) {
  return Texts(UserSettingKind::kStyleColor, key, value, global);
}

// Pairs each shown name with the number that is stored for it. The names are converted by
// cp1255::W here, while row labels stay in UTF-8.
std::vector<GridOption> Named(std::initializer_list<std::pair<const char*, int>> names) {
  std::vector<GridOption> out;
  for (const auto& [name, number] : names) out.push_back({cp1255::W(name), number});
  return out;
}

// These are only the choices offered. The setting itself accepts any number from 0 up, so a file
// may hold 60, which is not among them.
std::vector<GridOption> HistorySizes() {
  std::vector<GridOption> out = {{cp1255::W("ללא היסטורית חיפוש"), 0}};
  for (int n : {5, 10, 15, 20, 30, 40, 50, 75, 100, 150, 200}) out.push_back({std::to_string(n), n});
  return out;
}

// Uses the same two constants, both included, that clamp the setting, so each size offered here
// survives the next load unchanged.
std::vector<GridOption> ContentsSizes() {
  std::vector<GridOption> out;
  for (int n = kMinPrivateContentsSize; n <= kMaxPrivateContentsSize; ++n) out.push_back({std::to_string(n), n});
  return out;
}

// The order here is the order of keys in a new file, while the list positions are independent of
// it. Positions 1 to 25 are each used once, so a new row needs a position of its own. Changing a
// key's text makes the value stored under the old key go unread.
std::vector<UserSetting> MakeUserSettings() {
  const SettingsRowAction none = SettingsRowAction::kNone;
  const SettingsRowAction look = SettingsRowAction::kPageLook;
  const SettingsRowAction player = SettingsRowAction::kPlayerSettings;
  return {
      // Page look.
      Color("BkColor", "255,255,255", &g_BkColor).InList(23, "צבע רקע", look),
      Color("HrLineColor", "0,0,0", &g_HrLineColor),
      Int("HrLineOpacity", "20", &g_HrLineOpacity),
      Int("LimitBookWidth", "0", &g_LimitBookWidth),
      Int("Zoom", "100", &g_Zoom).DefaultOutside(10, 1000).InList(25, "הגדלת הדפים (באחוזים)", look),
      Color("TextColor1", "0,0,0", &g_TextColor1).InList(24, "צבע טקסט", look),
      Color("TextColor2", "0,0,128", &g_TextColor2),
      Int("BaseFontSize", "16", &g_BaseFontSize).DefaultOutside(4, 200),
      Int("ExtraZoomNikud", "125", &g_ExtraZoomNikud),
      Text("GlobalHearaPrefix", "", &g_GlobalHearaPrefix),
      StyleColor("LinkColorV4", "0,0,255", &g_LinkColorText),
      StyleColor("ActiveLinkColor", "128,0,128", &g_VisitedLinkColorText),
      Text("FontName", "David", &g_PageFontFamily).InList(21, "גופן ראשי", look),
      Text("TaamimFontName", "Ezra SIL SR", &g_TaamimFontName).InList(22, "גופן טעמים", look),
      // Tabs.
      Bool("ShowCancelButtons", "1", &g_ShowCancelButtons),
      Bool("EnableAutoNewTab", "0", &g_AutoNewTabActive),
      // Files.
      InFile("CurrentPath", "/"),
      // Search. 0 is the choice "no search history"; the search's limit is one more than
      // MaxResults, and must stay a number.
      Int("HistorySize", "100", &g_HistorySize)
          .AtLeast(0)
          .InList(1, "גודל היסטורית חיפוש", SettingsRowAction::kSearchHistorySize, HistorySizes()),
      Number("MaxResults", "100", &g_MaxResults)
          .InList(2, "מספר תוצאות מקסימלי")
          .ListRange(0, std::numeric_limits<int>::max() - 1),
      Number("FindResultWidth", "150", &g_FindResultWidth).InList(3, "גודל תוצאה"),
      Number("CombWidth", "200", &g_CombWidth).InList(4, "מרחק באותיות"),
      Bool("MergeOverlappedResults2", "0", &g_MergeOverlappedResults),
      Bool("SkipDuplicateSearch", "0", &g_SkipDuplicateSearch),
      Bool("PrintSearchList", "0", &g_PrintSearchList),
      Bool("NumbersOnSearchResults", "0", &g_NumbersOnSearchResults),
      Bool("NewFindInterface2", "0", &g_NewFindInterface).InList(5, "ממשק חיפוש מובנה"),
      InFile("DebugTranslateSearchedTextAlsoOnFactory", "0"),
      Bool("DictionaryEnableNikudExample", "0", &g_DictionaryEnableNikudExample).InList(6, "הצגת ניקוד מילים במילון"),
      // Bookmarks.
      InFile("FastGotoBookmarks", "1"),
      InFile("DailyAutoLoad", "1"),
      // Contents.
      Int("ContentsPageOrder", "0", &g_ContentsPageOrder)
          .DefaultOutside(0, kContentsPageOrders - 1)
          .InList(7, "סדר דף התוכן", none,
                  Named({{"תוכן אישי ותוכן קבוע", 0},
                         {"תוכן קבוע ותוכן אישי", 1},
                         {"תוכן אישי בלבד", 2},
                         {"תוכן קבוע בלבד", 3}})),
      Bool("PrimaryContents", "0", &g_PrimaryContents).InList(8, "כפתורים ראשיים בדף התוכן"),
      Int("PrivateContentsSize", "1", &g_PrivateContentsSize)
          .Clamp(kMinPrivateContentsSize, kMaxPrivateContentsSize)
          .InList(9, "מספר נושאי התוכן האישי", none, ContentsSizes()),
      Bool("CreateContentsOnNewPages2", "1", &g_CreateContentsOnNewPages).InList(10, "תוכן המאגר בדפים חדשים"),
      // Editor.
      InFile("OpenTextEditorOnTheOtherTab", "1"),
      InFile("OpenTextEditorOnNewPage", "1"),
      InFile("TextEditorDefaultCursor", "3"),
      InFile("TextEditorEnableControlZ", "0"),
      InFile("TextEditorPastedTextColor", "3"),
      InFile("TextEditorPastedTextSize", "0"),
      InFile("TextEditorPastedTextBold", "0"),
      InFile("TextEditorPastedTextItalic", "1"),
      InFile("TextEditorPastedTextUnderline", "0"),
      InFile("TextEditorLoadLastBookAtStart", "1"),
      InFile("TextEditorBackupSize", "1000"),
      // Daily learning, calendar.
      Bool("DailyAdvance", "1", &g_DailyAdvance).InList(12, "קדם תוכן לימוד יומי באופן אוטומטי"),
      Bool("UseOldMixedDisplay", "0", &g_UseOldMixedDisplay).InList(13, "תצוגה משולבת ישנה"),
      Bool("EnableWarningLuachShana", "1", &g_EnableWarningLuachShana).InList(11, "הערה לפני השימוש בלוח השנה"),
      // Accessibility.
      Bool("ExtendedEscapeMode", "0", &g_ExtendedEscapeMode).InList(14, "מצב נגישות לקוראי מסך"),
      // Player.
      Bool("EnableJavascriptOnPresentation", "1", &g_EnableJavascriptOnPresentation),
      Bool("ShowPresentationTents", "0", &g_ShowPresentationTents),
      Bool("MaximizeHeightOnPresentation", "1", &g_MaximizeHeightOnPresentation),
      Flag("GlobalMediaPlayerEnableButton", "1", &g_MediaPlayerEnabled).InList(15, "נגן מדיה משולב", player),
      Int("GlobalMediaPlayerHeightMode", "0", &g_GlobalMediaPlayerHeightMode)
          .Clamp(0, 2)
          .InList(16, "גובה הנגן", player, Named({{"לפי סוג הקובץ", 0}, {"תמיד שמע", 1}, {"תמיד וידאו", 2}})),
      Int("GlobalMediaPlayerMyBooksAction", "1", &g_GlobalMediaPlayerMyBooksAction)
          .Clamp(0, 2)
          .InList(17, "מדיה מקישורים בנגן", player, Named({{"לעולם לא", 0}, {"כשהנגן מוצג", 1}, {"תמיד", 2}})),
      Flag("MediaPlayerPresentaionEditor", "0", &g_MediaPlayerPresentaionEditor)
          .InList(18, "עורך המצגת עם הנגן", player),
      Flag("MediaPlayerAutoStartStop", "0", &g_MediaPlayerAutoStartStop)
          .InList(19, "הפעלה ועצירה עם הצגת הנגן", player),
      Flag("MediaPlayerAutoSaveLocation", "1", &g_MediaPlayerAutoSaveLocation).InList(20, "שמירת מקום הנגינה", player),
      Flag("EnableWarningPresentationSyncLost", "1", &g_EnableWarningPresentationSyncLost),
      // Plug-ins, updates, the window.
      Text("CurrentExtentionFile", "", &g_CurrentPlugInPath),
      Int("AutoUpgrade", "1", &g_AutoUpgrade),
      Bool("SplitScreen", "1", &g_SplitScreen),
      Text("WindowPlacement", "", &g_WindowPlacement),
      // Study statistics.
      Bool("StatisticsEnable", "0", &g_StatisticsEnable),
      Int("StatisticsTimeout", "60", &g_StatisticsTimeout),
      Bool("StatisticsShowStatusOnTitleLine", "0", &g_StatisticsShowStatusOnTitleLine),
      Int("StatisticsDbaseClearTime", "9999999", &g_StatisticsDbaseClearTime).AtLeast(1),
      Int("StatisticsDayDisplayQuantity", "30", &g_StatisticsDayDisplayQuantity),
      Int("StatisticsMinimalRelevantTime", "1", &g_StatisticsMinimalRelevantTime),
      Bool("StatisticsShowEmptyDays", "0", &g_StatisticsShowEmptyDays),
      Bool("StatisticsShowSeconds", "1", &g_StatisticsShowSeconds),
      Int("StatisticsGraphMode", "1", &g_StatisticsGraphMode).AtLeast(0),
      Bool("StatisticsShowPercents", "1", &g_StatisticsShowPercents),
      Int("StatisticsShowTotalMode", "1", &g_StatisticsShowTotalMode),
      Bool("StatisticsHidePredefinedTotals", "0", &g_StatisticsHidePredefinedTotals),
      Text("StatisticsAdditionalCategories", "", &g_StatisticsAdditionalCategories),
  };
}

// The fallback for text without digits comes first and the range rule second, so a default taken
// for such text passes through the range too.
int ReadNumber(ConfigFile& cfg, const UserSetting& s) {
  int value =
      s.kind == UserSettingKind::kNumber ? NumberOrDefault(cfg, s.key, s.value) : cfg.GetInt(kGeneral, s.key, s.value);
  if (s.range == UserSettingRange::kClamp) value = Clamped(value, s.low, s.high);
  // The default is not tested against the range again, so a table entry's default has to lie
  // inside its own range.
  if (s.range == UserSettingRange::kDefaultOutside && (value < s.low || value > s.high)) value = std::atoi(s.value);
  return value;
}

}  // namespace

const std::vector<UserSetting>& UserSettings() {
  // Built at the first call and kept until the program ends, so references to entries stay valid.
  // The bound addresses never change; only the globals behind them do.
  static const std::vector<UserSetting> kSettings = MakeUserSettings();
  return kSettings;
}

void LoadUserSettings(ConfigFile& cfg) {
  // Every known key is present afterwards, so that a save writes the whole set.
  for (const UserSetting& s : UserSettings()) cfg.FindEntry(kGeneral, s.key, s.value, true);
  // A second pass, run once every key exists; the colour cases rely on that.
  for (const UserSetting& s : UserSettings()) {
    switch (s.kind) {
      case UserSettingKind::kInFile: break;
      case UserSettingKind::kBool: *s.boolValue = cfg.GetInt(kGeneral, s.key, s.value) != 0; break;
      // Any number but 0 counts as on: a stored 2 loads as 1, and the next save writes 1.
      case UserSettingKind::kFlag: *s.intValue = cfg.GetInt(kGeneral, s.key, s.value) != 0 ? 1 : 0; break;
      case UserSettingKind::kInt:
      case UserSettingKind::kNumber: *s.intValue = ReadNumber(cfg, s); break;
      // No default is passed here, because the pass above has already added a missing key with its
      // default.
      case UserSettingKind::kColor: *s.colorValue = cfg.GetColor(kGeneral, s.key); break;
      case UserSettingKind::kStyleColor: *s.textValue = RgbStyleText(cfg.GetColor(kGeneral, s.key)); break;
      case UserSettingKind::kText:
        // A null result leaves the global as it was instead of assigning from a null pointer.
        if (const char* text = cfg.GetString(kGeneral, s.key, s.value)) *s.textValue = text;
        break;
    }
  }
}

void StoreUserSettings(ConfigFile& cfg) {
  for (const UserSetting& s : UserSettings()) {
    // Adds a key that is absent from this config. For the two kinds skipped below, it is the only
    // thing a store does.
    cfg.FindEntry(kGeneral, s.key, s.value, true);
    switch (s.kind) {
      // A style colour's global holds "RGB(r,g,b)", which is not the "r,g,b" form of the file, so
      // it must not be written back.
      case UserSettingKind::kInFile:
      case UserSettingKind::kStyleColor: break;
      case UserSettingKind::kBool: cfg.SetInt(kGeneral, s.key, *s.boolValue ? 1 : 0); break;
      case UserSettingKind::kFlag:
      case UserSettingKind::kInt:
      // Writes the number as corrected on load: a Zoom of 5 in the file was read as 100 and is now
      // replaced by it, unless the user has chosen another.
      case UserSettingKind::kNumber: cfg.SetInt(kGeneral, s.key, *s.intValue); break;
      // Uses the same "r,g,b" form as the defaults in the table, so that the next load reads it
      // the same way.
      case UserSettingKind::kColor: cfg.SetString(kGeneral, s.key, ColorText(*s.colorValue)); break;
      case UserSettingKind::kText: cfg.SetString(kGeneral, s.key, *s.textValue); break;
    }
  }
}

// The answers are kept apart because start-up treats them differently: it moves a file without
// settings aside, but leaves an unreadable one in place and does not save over it.
SettingsFileState CheckSettingsFile(std::string_view path) {
  if (!plat::PathExists(path)) return SettingsFileState::kMissing;
  std::string text;
  if (!plat::ReadFile(path, text)) return SettingsFileState::kUnreadable;
  // An empty file has no section and would fail the last test, so it is accepted here; it holds
  // nothing that could be lost.
  if (text.empty()) return SettingsFileState::kOk;
  // NUL bytes mark a binary file; a text without a section line holds no settings.
  if (text.find('\0') != std::string::npos) return SettingsFileState::kNotSettings;
  // Parsed into a local object, so checking a file does not disturb the settings already loaded.
  ConfigFile probe;
  probe.LoadFromText(text);
  // One section is enough, whatever its name; neither keys nor values are checked.
  return probe.SectionCount() > 0 ? SettingsFileState::kOk : SettingsFileState::kNotSettings;
}
