// Shared helpers of the diary tests: a fresh model in temporary folders, a fixed clock, and a
// window side that records what the diary asks of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "calendar/Diary.h"
#include "calendar/DiaryPage.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "tests/calendar/CalendarTestSupport.h"

namespace diarytest {

// Converts through the time zone of the process, so the result reads as the given wall time
// wherever the tests run. The tm fields count years from 1900 and months from 0: January 2025 is
// 125 and 0.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // A negative value makes mktime decide whether summer time applies.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// Builds one line of a year file. Line(1, 1, 5785, "", "a", 0, 2, "") gives "1,1,5785", an empty
// group, "a", 0, 2 and an empty text, with a tab after each field and CRLF at the end. Nothing is
// escaped, so the caller passes texts in their stored form.
inline std::string Line(int d, int m, int y, const std::string& group, const std::string& item, int kind, int grade,
                        const std::string& text) {
  return std::to_string(d) + "," + std::to_string(m) + "," + std::to_string(y) + "\t" + group + "\t" + item + "\t" +
         std::to_string(kind) + "\t" + std::to_string(grade) + "\t" + text + "\t\r\n";
}

// Each dialog or menu answer is read from a public field that the test sets beforehand; the
// arguments are kept for checking afterwards. Nothing here blocks or opens a window.
class RecordingDiaryHost : public DiaryHost {
 public:
  std::string ShowDiaryPage(const std::string& path, const std::string& title, bool entryPoint, BookInfo*, int pane,
                            int tab) override {
    shown.push_back(path);
    shownTitle = title;
    shownEntryPoint = entryPoint;
    shownPane = pane;
    shownTab = tab;
    return path;
  }
  void RefreshDiaryTab(int pane) override { refreshes.push_back(pane); }
  void ReloadDiaryTop(int pane) override { reloads.push_back(pane); }
  int PickFromMenu(const std::vector<std::string>& items) override {
    menus.push_back(items);
    return menuChoice;
  }
  bool IsCtrlHeld() override { return ctrl; }
  // The title and text are recorded before textOk is looked at, so a cancelled dialog is recorded
  // too. On cancel the caller's text stays as it was.
  bool EditDiaryTextDialog(const std::string& title, std::string& text) override {
    editorTitles.push_back(title);
    editorTexts.push_back(text);
    if (!textOk) return false;
    text = nextText;
    return true;
  }
  bool EditDiarySettingsDialog(DiarySettingsValues& values) override {
    settingsShown.push_back(values);
    if (!settingsOk) return false;
    values = nextSettings;
    return true;
  }

  std::vector<std::string> shown;
  std::string shownTitle;
  bool shownEntryPoint = false;
  // -2 lets a test tell a call with pane 0 or -1 from no call.
  int shownPane = -2, shownTab = -2;
  std::vector<int> refreshes, reloads;
  std::vector<std::vector<std::string>> menus;
  int menuChoice = -1;
  bool ctrl = false;
  std::vector<std::string> editorTitles, editorTexts;
  bool textOk = true;
  std::string nextText;
  std::vector<DiarySettingsValues> settingsShown;
  bool settingsOk = true;
  DiarySettingsValues nextSettings;
};

// A fresh diary in temporary folders, the clock at noon of 15 January 2025 (15 Tevet 5785).
class DiaryFixture : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    caltest::CalendarTest::SetUp();
    char tmpl[] = "/tmp/di7-diary-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
    // The folders are process-wide globals, so their values are kept here and put back in TearDown
    // for the tests that follow.
    saved_[0] = g_MareFolder;
    saved_[1] = g_MareGraphsFolder;
    saved_[2] = g_ProgramFolder;
    saved_[3] = g_TempFolder;
    g_MareFolder = root + "/MareDechusbana";
    g_MareGraphsFolder = g_MareFolder + "/graphs";
    g_ProgramFolder = root + "/program";
    g_TempFolder = root + "/temp";
    // Creating the graphs folder also creates g_MareFolder, its parent.
    for (const std::string& f : {g_MareGraphsFolder, g_ProgramFolder, g_TempFolder})
      std::filesystem::create_directories(f);
    clock.wall = LocalTime(2025, 1, 15, 12, 0);
    plat::SetClock(&clock);
    // The reset comes before the assignments below, so that it cannot undo them.
    ResetDiaryState();
    g_DiaryConfigPath = g_MareFolder + "/MareConfig.cfg";
    g_DiaryDefaultConfigPath = g_ProgramFolder + "/MareConfig.cfg";
    g_DiaryFirstBuild = 1;
    g_DiaryRefreshMode = 0;
    g_DiaryRefreshTime = 0;
    g_DiaryCellCount = 0;
    g_DiaryRowCount = 0;
    g_DiaryExtraGroupCount = 0;
    SetDiaryHost(&host);
  }
  void TearDown() override {
    // The host and the clock are members of the fixture, so the globals must let go of them before
    // it is destroyed.
    SetDiaryHost(nullptr);
    plat::SetClock(nullptr);
    g_MareFolder = saved_[0];
    g_MareGraphsFolder = saved_[1];
    g_ProgramFolder = saved_[2];
    g_TempFolder = saved_[3];
    std::error_code ec;
    // The error_code form does not throw when the removal fails.
    std::filesystem::remove_all(root, ec);
    ResetDiaryState();
    caltest::CalendarTest::TearDown();
  }
  // Writes the user's MareConfig.cfg with the four lists (lines joined by 0x01).
  void WriteSettings(const std::string& grade, const std::string& tempGrade, const std::string& text,
                     const std::string& tempText, const std::string& extra = "") {
    ConfigFile c;
    c.SetString("General", "m_global_grade_subjects", grade);
    c.SetString("General", "m_temp_grade_subjects", tempGrade);
    c.SetString("General", "m_global_text_subjects", text);
    c.SetString("General", "m_temp_text_subjects", tempText);
    // extra holds bare key lines; the header put before them places them in the same section as
    // the lists.
    if (!extra.empty()) c.LoadFromText("[General]\r\n" + extra, true);
    // A failed ASSERT leaves only this helper; the calling test runs on and is marked as failed.
    ASSERT_TRUE(c.Save(g_DiaryConfigPath));
  }
  void WriteYear(int year, const std::string& data) { ASSERT_TRUE(plat::WriteFileAtomic(DiaryYearPath(year), data)); }

  std::string root;
  plat::FakeClock clock;
  RecordingDiaryHost host;

 private:
  std::string saved_[4];
};

}  // namespace diarytest
