#include "app/AppSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "calendar/StudyStatistics.h"
#include "downloads/Downloader.h"
#include "downloads/DownloadsManagerRun.h"
#include "library/LibrarySettings.h"
#include "personal/BookmarkFile.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"
#include "personal/ContentsPage.h"
#include "media/PresentationEvent.h"


namespace {
constexpr const char* kGeneral = "General";

int Clamped(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// A number setting whose stored text has no leading digits (after blanks and a sign) takes its
// default: "abc" must not become 0, which would stop every search before its first result.
int NumberOrDefault(ConfigFile& cfg, const char* key, const char* defaultText) {
  const char* s = cfg.GetString(kGeneral, key, defaultText);
  const char* p = s ? s : "";
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+' || *p == '-') ++p;
  if (*p < '0' || *p > '9') return std::atoi(defaultText);
  return cfg.GetInt(kGeneral, key, defaultText);
}
}

std::string ColorText(COLORREF c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d,%d,%d", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

std::string RgbStyleText(COLORREF c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

std::string g_UpdatePageUrl;
std::string g_InternetProbeUrl;
std::string g_UpdateCaFile;

void LoadProgramSettings(ConfigFile& cfg) {
  g_LinkColor = cfg.GetColor(kGeneral, "LinkColor", "0,0,0");
  int steps = cfg.GetInt(kGeneral, "MaxHistorySteps", "100");
  if (steps < kMinHistoryStepsSetting) steps = kMinHistoryStepsSetting;
  if (steps > kMaxHistoryStepsSetting) steps = kMaxHistoryStepsSetting;
  g_MaxHistorySteps = steps;
  g_MaxHistoryFiles = cfg.GetInt(kGeneral, "MaxHistoryFiles", "32");
  if (g_MaxHistoryFiles < 1) g_MaxHistoryFiles = 1;
  g_ProtectPrinting = cfg.GetInt(kGeneral, "GlobalProtectPrinting", "0") != 0;
  g_Debug = cfg.GetInt(kGeneral, "Debug", "0") != 0;
  // The restricted organisation edition: no file dialogs, printing protected.
  const char* edition = cfg.GetString(kGeneral, "Edition", "");
  g_NoFileAccess = edition && std::string_view(edition) == "org";
  if (g_NoFileAccess) g_ProtectPrinting = true;
  for (int i = 0; i < kPaletteSize; ++i) {
    std::string key = "Color" + std::to_string(i);
    g_ColorPalette[i] = static_cast<COLORREF>(cfg.GetInt("Pallete", key, "16777215"));
  }
  g_SetFavoritPropertiesWhenAdded = cfg.GetInt(kGeneral, "SetFavoritPropertiesWhenAdded", "0") != 0;
  const auto text = [&cfg](const char* key, const char* defaultText) {
    const char* value = cfg.GetString(kGeneral, key, defaultText);
    return std::string(value ? value : defaultText);
  };
  g_UpdatePageUrl = text("UpdatePageUrl", "");
  g_InternetProbeUrl = text("InternetProbeUrl", Downloader::DefaultProbeUrl());
  g_UpdateCaFile = text("UpdateCaFile", "");
  g_ReplacerExecutable = text("ReplacerExecutable", "");
  if (!g_ReplacerExecutable.empty() && !plat::IsAbsolutePath(g_ReplacerExecutable))
    g_ReplacerExecutable = plat::JoinPath(g_ProgramFolder, g_ReplacerExecutable);
  if (!g_UpdateCaFile.empty() && !plat::IsAbsolutePath(g_UpdateCaFile))
    g_UpdateCaFile = plat::JoinPath(g_ProgramFolder, g_UpdateCaFile);
  LoadLibrarySettings(cfg);
}

const std::vector<UserSettingDefault>& UserSettingDefaults() {
  static const std::vector<UserSettingDefault> kDefaults = {
      // Page look.
      {"BkColor", "255,255,255"}, {"HrLineColor", "0,0,0"}, {"HrLineOpacity", "20"}, {"LimitBookWidth", "0"},
      {"Zoom", "100"}, {"TextColor1", "0,0,0"}, {"TextColor2", "0,0,128"}, {"BaseFontSize", "16"},
      {"ExtraZoomNikud", "125"}, {"GlobalHearaPrefix", ""}, {"LinkColorV4", "0,0,255"},
      {"ActiveLinkColor", "128,0,128"}, {"FontName", "David"}, {"TaamimFontName", "Ezra SIL SR"},
      // Tabs.
      {"ShowCancelButtons", "1"}, {"EnableAutoNewTab", "0"},
      // Files.
      {"CurrentPath", "/"},
      // Search.
      {"HistorySize", "100"}, {"MaxResults", "100"}, {"FindResultWidth", "150"}, {"CombWidth", "200"},
      {"MergeOverlappedResults2", "0"}, {"SkipDuplicateSearch", "0"},
      {"PrintSearchList", "0"}, {"NumbersOnSearchResults", "0"}, {"NewFindInterface2", "0"},
      {"DebugTranslateSearchedTextAlsoOnFactory", "0"}, {"DictionaryEnableNikudExample", "0"},
      // Bookmarks.
      {"FastGotoBookmarks", "1"}, {"DailyAutoLoad", "1"},
      // Contents.
      {"ContentsPageOrder", "0"}, {"PrimaryContents", "0"}, {"PrivateContentsSize", "1"},
      {"CreateContentsOnNewPages2", "1"},
      // Editor.
      {"OpenTextEditorOnTheOtherTab", "1"}, {"OpenTextEditorOnNewPage", "1"}, {"TextEditorDefaultCursor", "3"},
      {"TextEditorEnableControlZ", "0"}, {"TextEditorPastedTextColor", "3"}, {"TextEditorPastedTextSize", "0"},
      {"TextEditorPastedTextBold", "0"}, {"TextEditorPastedTextItalic", "1"}, {"TextEditorPastedTextUnderline", "0"},
      {"TextEditorLoadLastBookAtStart", "1"}, {"TextEditorBackupSize", "1000"},
      // Daily learning, calendar.
      {"DailyAdvance", "1"}, {"UseOldMixedDisplay", "0"}, {"EnableWarningLuachShana", "1"},
      // Accessibility.
      {"ExtendedEscapeMode", "0"},
      // Player.
      {"EnableJavascriptOnPresentation", "1"}, {"ShowPresentationTents", "0"}, {"MaximizeHeightOnPresentation", "1"},
      {"GlobalMediaPlayerEnableButton", "1"}, {"GlobalMediaPlayerHeightMode", "0"},
      {"GlobalMediaPlayerMyBooksAction", "1"}, {"MediaPlayerPresentaionEditor", "0"}, {"MediaPlayerAutoStartStop", "0"},
      {"MediaPlayerAutoSaveLocation", "1"}, {"EnableWarningPresentationSyncLost", "1"},
      // Plug-ins, updates, the window.
      {"CurrentExtentionFile", ""}, {"AutoUpgrade", "1"}, {"SplitScreen", "1"}, {"WindowPlacement", ""},
      // Study statistics.
      {"StatisticsEnable", "0"}, {"StatisticsTimeout", "60"}, {"StatisticsShowStatusOnTitleLine", "0"},
      {"StatisticsDbaseClearTime", "9999999"}, {"StatisticsDayDisplayQuantity", "30"},
      {"StatisticsMinimalRelevantTime", "1"}, {"StatisticsShowEmptyDays", "0"}, {"StatisticsShowSeconds", "1"},
      {"StatisticsGraphMode", "1"}, {"StatisticsShowPercents", "1"}, {"StatisticsShowTotalMode", "1"},
      {"StatisticsHidePredefinedTotals", "0"}, {"StatisticsAdditionalCategories", ""},
  };
  return kDefaults;
}

void LoadUserSettings(ConfigFile& cfg) {
  // Every known key is present afterwards, so that a save writes the whole set.
  for (const UserSettingDefault& d : UserSettingDefaults()) cfg.FindEntry(kGeneral, d.key, d.value, true);
  g_BkColor = cfg.GetColor(kGeneral, "BkColor");
  g_HrLineColor = cfg.GetColor(kGeneral, "HrLineColor");
  g_HrLineOpacity = cfg.GetInt(kGeneral, "HrLineOpacity", "20");
  g_LimitBookWidth = cfg.GetInt(kGeneral, "LimitBookWidth", "0");
  g_Zoom = cfg.GetInt(kGeneral, "Zoom", "100");
  if (g_Zoom < 10 || g_Zoom > 1000) g_Zoom = 100;
  g_TextColor1 = cfg.GetColor(kGeneral, "TextColor1");
  g_TextColor2 = cfg.GetColor(kGeneral, "TextColor2");
  g_BaseFontSize = cfg.GetInt(kGeneral, "BaseFontSize", "16");
  if (g_BaseFontSize < 4 || g_BaseFontSize > 200) g_BaseFontSize = 16;
  g_LinkColorText = RgbStyleText(cfg.GetColor(kGeneral, "LinkColorV4"));
  g_VisitedLinkColorText = RgbStyleText(cfg.GetColor(kGeneral, "ActiveLinkColor"));
  g_PageFontFamily = cfg.GetString(kGeneral, "FontName", "David");
  g_TaamimFontName = cfg.GetString(kGeneral, "TaamimFontName", "Ezra SIL SR");
  g_ShowCancelButtons = cfg.GetInt(kGeneral, "ShowCancelButtons", "1") != 0;
  g_AutoNewTabActive = cfg.GetInt(kGeneral, "EnableAutoNewTab", "0") != 0;
  g_EnableJavascriptOnPresentation = cfg.GetInt(kGeneral, "EnableJavascriptOnPresentation", "1") != 0;
  g_ShowPresentationTents = cfg.GetInt(kGeneral, "ShowPresentationTents", "0") != 0;
  g_MaximizeHeightOnPresentation = cfg.GetInt(kGeneral, "MaximizeHeightOnPresentation", "1") != 0;
  // 0 is the choice "no search history".
  g_HistorySize = std::max(0, cfg.GetInt(kGeneral, "HistorySize", "100"));
  g_MaxResults = NumberOrDefault(cfg, "MaxResults", "100");
  g_FindResultWidth = NumberOrDefault(cfg, "FindResultWidth", "150");
  g_CombWidth = NumberOrDefault(cfg, "CombWidth", "200");
  g_MergeOverlappedResults = cfg.GetInt(kGeneral, "MergeOverlappedResults2", "0") != 0;
  g_SkipDuplicateSearch = cfg.GetInt(kGeneral, "SkipDuplicateSearch", "0") != 0;
  g_PrintSearchList = cfg.GetInt(kGeneral, "PrintSearchList", "0") != 0;
  g_NumbersOnSearchResults = cfg.GetInt(kGeneral, "NumbersOnSearchResults", "0") != 0;
  g_NewFindInterface = cfg.GetInt(kGeneral, "NewFindInterface2", "0") != 0;
  g_DictionaryEnableNikudExample = cfg.GetInt(kGeneral, "DictionaryEnableNikudExample", "0") != 0;
  g_ContentsPageOrder = cfg.GetInt(kGeneral, "ContentsPageOrder", "0");
  if (g_ContentsPageOrder < 0 || g_ContentsPageOrder >= kContentsPageOrders) g_ContentsPageOrder = 0;
  g_PrimaryContents = cfg.GetInt(kGeneral, "PrimaryContents", "0") != 0;
  g_PrivateContentsSize = Clamped(cfg.GetInt(kGeneral, "PrivateContentsSize", "1"), kMinPrivateContentsSize,
                                  kMaxPrivateContentsSize);
  g_EnableWarningLuachShana = cfg.GetInt(kGeneral, "EnableWarningLuachShana", "1") != 0;
  g_DailyAdvance = cfg.GetInt(kGeneral, "DailyAdvance", "1") != 0;
  g_UseOldMixedDisplay = cfg.GetInt(kGeneral, "UseOldMixedDisplay", "0") != 0;
  g_ExtendedEscapeMode = cfg.GetInt(kGeneral, "ExtendedEscapeMode", "0") != 0;
  g_ExtraZoomNikud = cfg.GetInt(kGeneral, "ExtraZoomNikud", "125");
  if (const char* prefix = cfg.GetString(kGeneral, "GlobalHearaPrefix", "")) g_GlobalHearaPrefix = prefix;
  g_MediaPlayerEnabled = cfg.GetInt(kGeneral, "GlobalMediaPlayerEnableButton", "1") != 0 ? 1 : 0;
  g_GlobalMediaPlayerHeightMode = Clamped(cfg.GetInt(kGeneral, "GlobalMediaPlayerHeightMode", "0"), 0, 2);
  g_GlobalMediaPlayerMyBooksAction = Clamped(cfg.GetInt(kGeneral, "GlobalMediaPlayerMyBooksAction", "1"), 0, 2);
  g_MediaPlayerPresentaionEditor = cfg.GetInt(kGeneral, "MediaPlayerPresentaionEditor", "0") != 0 ? 1 : 0;
  g_MediaPlayerAutoStartStop = cfg.GetInt(kGeneral, "MediaPlayerAutoStartStop", "0") != 0 ? 1 : 0;
  g_MediaPlayerAutoSaveLocation = cfg.GetInt(kGeneral, "MediaPlayerAutoSaveLocation", "1") != 0 ? 1 : 0;
  g_EnableWarningPresentationSyncLost = cfg.GetInt(kGeneral, "EnableWarningPresentationSyncLost", "1") != 0 ? 1 : 0;
  g_CreateContentsOnNewPages = cfg.GetInt(kGeneral, "CreateContentsOnNewPages2", "1") != 0;
  g_CurrentPlugInPath = cfg.GetString(kGeneral, "CurrentExtentionFile", "");
  g_AutoUpgrade = cfg.GetInt(kGeneral, "AutoUpgrade", "1");
  g_SplitScreen = cfg.GetInt(kGeneral, "SplitScreen", "1") != 0;
  g_WindowPlacement = cfg.GetString(kGeneral, "WindowPlacement", "");
  g_StatisticsEnable = cfg.GetInt(kGeneral, "StatisticsEnable", "0") != 0;
  g_StatisticsTimeout = cfg.GetInt(kGeneral, "StatisticsTimeout", "60");
  g_StatisticsShowStatusOnTitleLine = cfg.GetInt(kGeneral, "StatisticsShowStatusOnTitleLine", "0") != 0;
  g_StatisticsDbaseClearTime = std::max(1, cfg.GetInt(kGeneral, "StatisticsDbaseClearTime", "9999999"));
  g_StatisticsDayDisplayQuantity = cfg.GetInt(kGeneral, "StatisticsDayDisplayQuantity", "30");
  g_StatisticsMinimalRelevantTime = cfg.GetInt(kGeneral, "StatisticsMinimalRelevantTime", "1");
  g_StatisticsShowEmptyDays = cfg.GetInt(kGeneral, "StatisticsShowEmptyDays", "0") != 0;
  g_StatisticsShowSeconds = cfg.GetInt(kGeneral, "StatisticsShowSeconds", "1") != 0;
  g_StatisticsGraphMode = std::max(0, cfg.GetInt(kGeneral, "StatisticsGraphMode", "1"));
  g_StatisticsShowPercents = cfg.GetInt(kGeneral, "StatisticsShowPercents", "1") != 0;
  g_StatisticsShowTotalMode = cfg.GetInt(kGeneral, "StatisticsShowTotalMode", "1");
  g_StatisticsHidePredefinedTotals = cfg.GetInt(kGeneral, "StatisticsHidePredefinedTotals", "0") != 0;
  g_StatisticsAdditionalCategories = cfg.GetString(kGeneral, "StatisticsAdditionalCategories", "");
}

void StoreUserSettings(ConfigFile& cfg) {
  for (const UserSettingDefault& d : UserSettingDefaults()) cfg.FindEntry(kGeneral, d.key, d.value, true);
  cfg.SetString(kGeneral, "BkColor", ColorText(g_BkColor));
  cfg.SetString(kGeneral, "HrLineColor", ColorText(g_HrLineColor));
  cfg.SetInt(kGeneral, "HrLineOpacity", g_HrLineOpacity);
  cfg.SetInt(kGeneral, "LimitBookWidth", g_LimitBookWidth);
  cfg.SetInt(kGeneral, "Zoom", g_Zoom);
  cfg.SetString(kGeneral, "TextColor1", ColorText(g_TextColor1));
  cfg.SetString(kGeneral, "TextColor2", ColorText(g_TextColor2));
  cfg.SetInt(kGeneral, "BaseFontSize", g_BaseFontSize);
  cfg.SetString(kGeneral, "FontName", g_PageFontFamily);
  cfg.SetString(kGeneral, "TaamimFontName", g_TaamimFontName);
  cfg.SetInt(kGeneral, "ShowCancelButtons", g_ShowCancelButtons ? 1 : 0);
  cfg.SetInt(kGeneral, "EnableAutoNewTab", g_AutoNewTabActive ? 1 : 0);
  cfg.SetInt(kGeneral, "EnableJavascriptOnPresentation", g_EnableJavascriptOnPresentation ? 1 : 0);
  cfg.SetInt(kGeneral, "ShowPresentationTents", g_ShowPresentationTents ? 1 : 0);
  cfg.SetInt(kGeneral, "MaximizeHeightOnPresentation", g_MaximizeHeightOnPresentation ? 1 : 0);
  cfg.SetInt(kGeneral, "HistorySize", g_HistorySize);
  cfg.SetInt(kGeneral, "MaxResults", g_MaxResults);
  cfg.SetInt(kGeneral, "FindResultWidth", g_FindResultWidth);
  cfg.SetInt(kGeneral, "CombWidth", g_CombWidth);
  cfg.SetInt(kGeneral, "MergeOverlappedResults2", g_MergeOverlappedResults ? 1 : 0);
  cfg.SetInt(kGeneral, "SkipDuplicateSearch", g_SkipDuplicateSearch ? 1 : 0);
  cfg.SetInt(kGeneral, "PrintSearchList", g_PrintSearchList ? 1 : 0);
  cfg.SetInt(kGeneral, "NumbersOnSearchResults", g_NumbersOnSearchResults ? 1 : 0);
  cfg.SetInt(kGeneral, "NewFindInterface2", g_NewFindInterface ? 1 : 0);
  cfg.SetInt(kGeneral, "DictionaryEnableNikudExample", g_DictionaryEnableNikudExample ? 1 : 0);
  cfg.SetInt(kGeneral, "ContentsPageOrder", g_ContentsPageOrder);
  cfg.SetInt(kGeneral, "PrimaryContents", g_PrimaryContents ? 1 : 0);
  cfg.SetInt(kGeneral, "PrivateContentsSize", g_PrivateContentsSize);
  cfg.SetInt(kGeneral, "EnableWarningLuachShana", g_EnableWarningLuachShana ? 1 : 0);
  cfg.SetInt(kGeneral, "DailyAdvance", g_DailyAdvance ? 1 : 0);
  cfg.SetInt(kGeneral, "UseOldMixedDisplay", g_UseOldMixedDisplay ? 1 : 0);
  cfg.SetInt(kGeneral, "ExtendedEscapeMode", g_ExtendedEscapeMode ? 1 : 0);
  cfg.SetInt(kGeneral, "ExtraZoomNikud", g_ExtraZoomNikud);
  cfg.SetString(kGeneral, "GlobalHearaPrefix", g_GlobalHearaPrefix);
  cfg.SetInt(kGeneral, "GlobalMediaPlayerEnableButton", g_MediaPlayerEnabled);
  cfg.SetInt(kGeneral, "GlobalMediaPlayerHeightMode", g_GlobalMediaPlayerHeightMode);
  cfg.SetInt(kGeneral, "GlobalMediaPlayerMyBooksAction", g_GlobalMediaPlayerMyBooksAction);
  cfg.SetInt(kGeneral, "MediaPlayerPresentaionEditor", g_MediaPlayerPresentaionEditor);
  cfg.SetInt(kGeneral, "MediaPlayerAutoStartStop", g_MediaPlayerAutoStartStop);
  cfg.SetInt(kGeneral, "MediaPlayerAutoSaveLocation", g_MediaPlayerAutoSaveLocation);
  cfg.SetInt(kGeneral, "EnableWarningPresentationSyncLost", g_EnableWarningPresentationSyncLost);
  cfg.SetInt(kGeneral, "CreateContentsOnNewPages2", g_CreateContentsOnNewPages ? 1 : 0);
  cfg.SetString(kGeneral, "CurrentExtentionFile", g_CurrentPlugInPath);
  cfg.SetInt(kGeneral, "AutoUpgrade", g_AutoUpgrade);
  cfg.SetInt(kGeneral, "SplitScreen", g_SplitScreen ? 1 : 0);
  cfg.SetString(kGeneral, "WindowPlacement", g_WindowPlacement);
  cfg.SetInt(kGeneral, "StatisticsEnable", g_StatisticsEnable ? 1 : 0);
  cfg.SetInt(kGeneral, "StatisticsTimeout", g_StatisticsTimeout);
  cfg.SetInt(kGeneral, "StatisticsShowStatusOnTitleLine", g_StatisticsShowStatusOnTitleLine ? 1 : 0);
  cfg.SetInt(kGeneral, "StatisticsDbaseClearTime", g_StatisticsDbaseClearTime);
  cfg.SetInt(kGeneral, "StatisticsDayDisplayQuantity", g_StatisticsDayDisplayQuantity);
  cfg.SetInt(kGeneral, "StatisticsMinimalRelevantTime", g_StatisticsMinimalRelevantTime);
  cfg.SetInt(kGeneral, "StatisticsShowEmptyDays", g_StatisticsShowEmptyDays ? 1 : 0);
  cfg.SetInt(kGeneral, "StatisticsShowSeconds", g_StatisticsShowSeconds ? 1 : 0);
  cfg.SetInt(kGeneral, "StatisticsGraphMode", g_StatisticsGraphMode);
  cfg.SetInt(kGeneral, "StatisticsShowPercents", g_StatisticsShowPercents ? 1 : 0);
  cfg.SetInt(kGeneral, "StatisticsShowTotalMode", g_StatisticsShowTotalMode);
  cfg.SetInt(kGeneral, "StatisticsHidePredefinedTotals", g_StatisticsHidePredefinedTotals ? 1 : 0);
  cfg.SetString(kGeneral, "StatisticsAdditionalCategories", g_StatisticsAdditionalCategories);
}

SettingsFileState CheckSettingsFile(std::string_view path) {
  if (!plat::PathExists(path)) return SettingsFileState::kMissing;
  std::string text;
  if (!plat::ReadFile(path, text)) return SettingsFileState::kUnreadable;
  if (text.empty()) return SettingsFileState::kOk;
  // NUL bytes mark a binary file; a text without a section line holds no settings.
  if (text.find('\0') != std::string::npos) return SettingsFileState::kNotSettings;
  ConfigFile probe;
  probe.LoadFromText(text);
  return probe.SectionCount() > 0 ? SettingsFileState::kOk : SettingsFileState::kNotSettings;
}
