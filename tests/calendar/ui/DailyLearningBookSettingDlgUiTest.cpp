// The daily-learning schedule dialog under a display, on a book of its own: turning daily
// learning on builds the daily file first, a schedule change alone leaves the file alone, a
// place the file lacks keeps the dialog open, and the place is typed only with Shift held.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <unistd.h>
#include <cstdlib>
#include <functional>

#include "calendar/DailyLearningBookSettingDlg.h"
#include "calendar/DailyLearningFiles.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookInfo.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "skin/XDialogCore.h"
#include "tests/support/Captions.h"
#include "tests/support/TestFiles.h"

namespace {

using cp1255::W;

// Runs the schedule dialog modally on a one-book setup in a temporary folder and checks what it
// leaves behind. Run shows the dialog and lets the test's action work inside it from a timer,
// Press delivers button clicks, and the checks then read the configuration, the daily file and the
// caught messages. SetUp points the global paths and configuration at the temporary folder and
// TearDown puts the paths back. Within one test the runs build on each other: the first gets the
// source page and creates the daily file, and later ones rely on that file and the saved schedule.
class DailyLearningDialogUi : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/di7-daily-dlg-XXXXXX";
    folder_ = mkdtemp(tmpl);
    savedFolder_ = g_DailyLearningDataFolder;
    savedPath_ = g_DailyLearningConfigPath;
    g_DailyLearningDataFolder = plat::JoinPath(folder_, "DailyLearningData");
    plat::MakeFolder(g_DailyLearningDataFolder);
    g_DailyLearningConfigPath = plat::JoinPath(folder_, "DailyLearning.cfg");
    // An empty configuration keeps schedules loaded by an earlier test out of this one.
    g_DailyLearningConfig = ConfigFile();
    XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", folder_ + "/Skins/");
    book_.title = W("בראשית");
    // The same 7 returns in DailyFile, in the section name book_7 and in the EnabledBooks list, so
    // they have to change together.
    book_.uniqueId = 7;
    source_ = plat::JoinPath(folder_, "page.htm");
    std::string page = "<html>\n<!--BODY_START-->\n";
    // Each heading links to "#ref", its letter and "!", and its text starts with a no-break space.
    // The first test checks how such a heading arrives in the daily file.
    for (const char* h : {"א", "ב", "ג"})
      page += "\n<!--$!-->\n<h5><a href=\"#ref" + W(h) + "!\">\xA0" + W("פרק ") + W(h) + "</a></h5>\n" +
              W("בראשית ברא אלהים את השמים ואת הארץ") + "\n";
    page += "\n<!--BODY_END-->\n";
    plat::WriteFileAtomic(source_, page);
    // Messages are stored and answered with OK at once, so none can block the modal loop.
    old_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return kIdOk;
    });
  }
  // The message handler captures this fixture and is therefore replaced before anything else is
  // undone.
  void TearDown() override {
    SetUserMessageHandler(old_);
    g_DailyLearningDataFolder = savedFolder_;
    g_DailyLearningConfigPath = savedPath_;
    g_DailyLearningConfig = ConfigFile();
    testfs::RemoveTree(folder_);
  }

  // DoModal blocks until the dialog ends, so the action has to run from a timer inside the modal
  // loop.
  int Run(const std::function<void(DailyLearningBookSettingDlg&)>& act, const std::string& source = "") {
    DailyLearningBookSettingDlg dlg(nullptr);
    dlg.m_Book = &book_;
    dlg.m_SourcePagePath = source;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      // The timer repeats, so a tick before the dialog is up simply waits for the next. Stopping
      // it before the action makes the action run once.
      if (!dlg.IsShown()) return;
      timer.Stop();
      act(dlg);
      // An action that returns early, through a failed ASSERT for instance, would leave the dialog
      // open for good. After a successful OK the dialog is no longer modal and its result stands.
      if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
    });
    timer.Start(300);
    const int result = dlg.DoModal();
    // The flags are copied because the dialog is destroyed when Run returns.
    becameEnabled_ = dlg.m_BecameEnabled;
    becameDisabled_ = dlg.m_BecameDisabled;
    return result;
  }
  // The click goes straight to the button's handler and climbs to the dialog, so neither pointer
  // nor focus is needed.
  static void Press(DailyLearningBookSettingDlg& dlg, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    dlg.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
  std::string DailyFile() const { return DailyFilePath(g_DailyLearningDataFolder, 7); }
  std::int64_t DailyFileTime() const { return plat::Stat(DailyFile()).modifiedNs; }
  // Reads the file on disk instead of the global configuration, which shows what was really saved.
  std::string SavedSettings() const {
    std::string s;
    plat::ReadFile(g_DailyLearningConfigPath, s);
    return s;
  }

  std::string folder_, source_, savedFolder_, savedPath_;
  BookInfo book_;
  std::vector<std::string> messages_;
  UserMessageHandler old_;
  bool becameEnabled_ = false, becameDisabled_ = false;
};

TEST_F(DailyLearningDialogUi, TurningOnBuildsTheFileAndAScheduleChangeAloneKeepsIt) {
  const char* shot = std::getenv("DI7_DAILY_DIALOG_SHOT");
  int result = Run(
      [&](DailyLearningBookSettingDlg& d) {
        EXPECT_EQ(plat::FromWx(d.GetTitle()), W("לימוד יומי: בראשית"));
        EXPECT_EQ(d.QuantityCombo()->GetCount(), 20u);
        EXPECT_EQ(d.UnitCombo()->GetCount(), 2u);
        EXPECT_EQ(d.OnFinishCombo()->GetCount(), 2u);
        EXPECT_FALSE(d.EnabledBox()->GetValue());
        EXPECT_EQ(plat::FromWx(d.StartDayEdit()->GetValue()), W("התחלה"));
        // "locate" without a daily file asks for a build first.
        Press(d, DailyLearningBookSettingDlg::kLocateId);
        // A failed ASSERT leaves just this lambda; Run then cancels the dialog, and the result
        // check below fails too.
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], W("בכדי לבחור מיקום בספר חדש - לחץ על כפתור - \"בנה\" - וחזור על הפעולה"));
        d.EnabledBox()->SetValue(true);
        if (shot) std::system((std::string("import -window root ") + shot).c_str());
        Press(d, wxID_OK);
      },
      source_);
  EXPECT_EQ(result, wxID_OK);
  EXPECT_TRUE(becameEnabled_);
  ASSERT_TRUE(plat::FileExists(DailyFile()));
  EXPECT_NE(SavedSettings().find("EnabledBooks=7,"), std::string::npos);
  std::string daily;
  plat::ReadFile(DailyFile(), daily);
  // The heading for the first letter becomes a line with "#", the heading text, "^^" and the link
  // target. The no-break space, the target's "#" and its closing "!" are gone.
  EXPECT_NE(daily.find("\n#" + W("פרק א") + "^^ref" + W("א")), std::string::npos);

  // Only the amount and the end: the file is not built again.
  const std::int64_t built = DailyFileTime();
  // The pause of 20 ms gives a rebuilt file a different modification time, so an equal time means
  // it was not written again.
  usleep(20000);
  result = Run([&](DailyLearningBookSettingDlg& d) {
    EXPECT_TRUE(d.EnabledBox()->GetValue());
    // Quantities start at 1, so index 2 is saved as 3, while the finish choice is saved as its
    // index.
    d.QuantityCombo()->SetSelection(2);
    d.OnFinishCombo()->SetSelection(1);
    Press(d, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_FALSE(becameEnabled_);
  EXPECT_EQ(DailyFileTime(), built);
  EXPECT_EQ(g_DailyLearningConfig.GetInt("book_7", "Quantity"), 3);
  EXPECT_EQ(g_DailyLearningConfig.GetInt("book_7", "OnFinish"), 1);
}

// Every control on screen has a Hebrew caption (the skin's over the resource's "locate").
TEST_F(DailyLearningDialogUi, NoControlShowsALatinOnlyCaption) {
  // The action presses nothing, so Run ends the dialog with Cancel.
  Run([&](DailyLearningBookSettingDlg& d) {
    std::string list;
    // All offending captions are joined into one string, so a single failure names each of them.
    for (const std::string& s : wxtest::LatinOnlyCaptions(&d)) list += s + "\n";
    EXPECT_EQ(list, "");
  });
}

TEST_F(DailyLearningDialogUi, ThePlaceIsTypedOnlyWithShiftAndMustBeInTheFile) {
  Run(
      [&](DailyLearningBookSettingDlg& d) {
        d.EnabledBox()->SetValue(true);
        Press(d, wxID_OK);
      },
      source_);
  // Messages of the preparing run are dropped so that the count of 1 below belongs to the second
  // run alone.
  messages_.clear();
  const std::string saved = SavedSettings();
  int result = Run([&](DailyLearningBookSettingDlg& d) {
    d.shiftHeld = [] { return false; };
    // SetValue raises the same text event as typing, and without Shift the dialog puts the former
    // text back.
    d.StartDayEdit()->SetValue("typed");
    EXPECT_EQ(plat::FromWx(d.StartDayEdit()->GetValue()), W("התחלה"));
    d.shiftHeld = [] { return true; };
    // The page has headings for the first three letters alone, so this place is accepted as text
    // but cannot be found when OK is pressed.
    d.StartDayEdit()->SetValue(plat::ToWx(W("פרק ט")));
    EXPECT_EQ(plat::FromWx(d.StartDayEdit()->GetValue()), W("פרק ט"));
    Press(d, wxID_OK);
    // Not in the file: told, and the dialog stays.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], W("המיקום המבוקש לא נמצא - הדבר יכול לנבוע משינוי יחידה או שינוי גירסה\r\n\r\nאנא בחר שוב "
                              "מיקום וחזור על הפעולה"));
    EXPECT_TRUE(d.IsModal());
    // The refused OK did not end the dialog, so the same run can correct the place and press OK
    // again.
    d.StartDayEdit()->SetValue(plat::ToWx(W("פרק ב")));
    Press(d, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_NE(saved, SavedSettings());
  EXPECT_EQ(g_DailyLearningConfig.GetString("book_7", "StartDay"), W("פרק ב"));
}

TEST_F(DailyLearningDialogUi, DisablingKeepsTheScheduleAndTheFile) {
  Run(
      [&](DailyLearningBookSettingDlg& d) {
        d.EnabledBox()->SetValue(true);
        Press(d, wxID_OK);
      },
      source_);
  ASSERT_TRUE(plat::FileExists(DailyFile()));
  int result = Run([&](DailyLearningBookSettingDlg& d) {
    d.EnabledBox()->SetValue(false);
    Press(d, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_TRUE(becameDisabled_);
  EXPECT_TRUE(plat::FileExists(DailyFile()));
  EXPECT_STREQ(g_DailyLearningConfig.GetString("General", "EnabledBooks"), "");
  // The schedule's section outlives the switch-off, as does the daily file. What makes the book a
  // daily one is the EnabledBooks list, so the last check is false despite both.
  EXPECT_GE(g_DailyLearningConfig.SectionIndex("book_7"), 0);
  EXPECT_FALSE(IsDailyLearningBook(7));
}

}  // namespace
