// The research's progress dialog over its worker: the preparation text, the state of a run,
// keys that do nothing, "Stop" and the closing at the first tick of a finished run.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "research/ControlBooks.h"
#include "research/DilugResearchDlg.h"
#include "research/SkipResearchEngine.h"
#include "tests/research/ResearchTestSupport.h"
#include "tests/support/WxTestSupport.h"

namespace {

// The fixed seed gives the same text in each run, so a failing test can be repeated exactly.
std::string Letters(std::size_t n) {
  std::string s;
  unsigned seed = 11;
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The byte falls in 0xE0..0xFA, the 27 Hebrew letters of Windows-1255 with the final forms.
    // The first step gives seed 3548745448; shifted and masked it is 21381, which leaves 24 modulo
    // 27, so the book starts with 0xF8.
    s += static_cast<char>(0xE0 + ((seed >> 16) & 0x7FFF) % 27);
  }
  return s;
}

// The fixture owns the temporary stream and run only carries its pointer. The worker must
// therefore be joined before a test reads the stream or TearDown closes it.
class ProgressDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    book = dir.Write("book.txt", Letters(20000));
    out = std::tmpfile();
    run.booksCount = 1;
    run.paths = {book};
    run.names = {"Book"};
    run.out = out;
    // Messages are collected instead of shown, as a real message box would wait for an answer that
    // nobody gives.
    previous = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages.emplace_back(text);
      return kIdOk;
    });
  }
  void TearDown() override {
    // The handler captured this, so it is replaced before the fixture is destroyed.
    SetUserMessageHandler(previous);
    if (out) std::fclose(out);
    // The flag is global; left true by the quitting test, it would reach the dialogs of later
    // tests.
    g_AppClosing = false;
  }
  // Only the two values that set the size of the job vary: 2000 and 199999 for a run that must be
  // stopped, 2 and 40 for one that is over at once.
  void Parameters(SkipResearchEngine& e, int maxSkip, int end) {
    e.SetParameters(0, end, -1, 20, 2, maxSkip, 3, 7, 50, 50, 12, 12, true, 50000, 500000, 0.5, 0.5, true, 1, 14, 95, 0,
                    "", 0, false, true, 1, 0, 0, 0.1, 4, 4);
  }
  // Reads back the whole report. The stream was last written to, so it is flushed and rewound
  // before reading; afterwards its position is at the end again.
  std::string Output() {
    std::fflush(out);
    std::rewind(out);
    std::string s;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) s.append(buf, n);
    return s;
  }
  rtest::Scratch dir{"progress_ui"};
  std::string book;
  std::FILE* out = nullptr;
  ResearchRun run;
  std::vector<std::string> messages;
  UserMessageHandler previous;
};

}  // namespace

TEST_F(ProgressDlg, StopKeepsTheDialogAliveUntilTheWorkerEndsAndMarksTheReport) {
  // A run far longer than the test, whatever the machine's speed: only the stop ends it.
  book = dir.Write("long.txt", Letters(200000));
  // SetUp has already put the short book's path in run, so changing book alone would leave the run
  // on the old text.
  run.paths = {book};
  SkipResearchEngine engine;
  Parameters(engine, 2000, 199999);
  DilugResearchProgress dialog(nullptr);
  dialog.SetRun(engine, run);
  std::string before, during;
  bool keysIgnored = false, joined = false;
  wxTimer driver;
  int step = 0;
  // The modal loop blocks the test body, so the test acts from timer ticks. An empty during marks
  // the waiting phase; once it holds the state text, the next tick goes on to the stop. The limit
  // of 400 ticks of 50 ms is about 20 seconds, after which the checks below fail instead of the
  // test hanging.
  driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++step;
    if (step == 1) before = dialog.StateText();
    // Until the run shows its progress (at most 400 ticks); the tick after that stops it.
    if (during.empty() && dialog.StateText().find("Skip: ") == std::string::npos && step < 400) return;
    if (during.empty()) {
      during = dialog.StateText();
      // Escape and Enter do nothing.
      wxUIActionSimulator sim;
      dialog.SetFocus();
      sim.Char(WXK_ESCAPE);
      sim.Char(WXK_RETURN);
      // The simulated keys are only queued by the system; they must be delivered before IsModal
      // can tell whether one of them closed the dialog.
      wxYield();
      keysIgnored = dialog.IsModal();
      // DI7_SCREENSHOT names a file for a picture of the running dialog.
      if (const char* shot = std::getenv("DI7_SCREENSHOT"))
        std::system(("import -window root '" + std::string(shot) + "'").c_str());
      return;
    }
    driver.Stop();
    dialog.Stop();
    // Read directly after Stop, so the worker has to be joined by the time that call returns, not
    // merely asked to end.
    joined = dialog.WorkerJoined();
  });
  driver.Start(50);
  dialog.ShowModal();
  driver.Stop();
  EXPECT_NE(during.find(" done "), std::string::npos) << during;
  EXPECT_NE(during.find("EstFinish: "), std::string::npos);
  EXPECT_NE(during.find("Skip: "), std::string::npos);
  EXPECT_TRUE(keysIgnored);
  EXPECT_TRUE(joined);
  EXPECT_TRUE(engine.Done);
  // The report is in Windows-1255, so the expected sentence, "this report is not complete -
  // stopped at the user's request", is converted before the search.
  EXPECT_NE(Output().find(cp1255::W("דוח זה אינו מלא  - הופסק לבקשת המשתמש")), std::string::npos);
}

TEST_F(ProgressDlg, ARunThatEndsAtOnceClosesAtTheFirstTick) {
  SkipResearchEngine engine;
  Parameters(engine, 2, 40);
  DilugResearchProgress dialog(nullptr);
  dialog.SetRun(engine, run);
  wxTimer guard;
  bool forced = false;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    forced = true;
    dialog.Stop();
  });
  // If the dialog does not close by itself within 20 seconds, the guard stops it and sets forced,
  // so a fault shows as a failed check and not as an endless modal loop.
  guard.StartOnce(20000);
  dialog.ShowModal();
  guard.Stop();
  EXPECT_FALSE(forced);
  EXPECT_TRUE(dialog.WorkerJoined());
  EXPECT_NE(Output().find(cp1255::W("הדוח הופק בשלימותו")), std::string::npos);
}

// The test itself never calls Stop: it only raises the global flag, and the dialog has to notice
// it, end the run and leave its modal loop.
TEST_F(ProgressDlg, QuittingDuringARunStopsAndJoinsTheWorker) {
  SkipResearchEngine engine;
  Parameters(engine, 500, 19999);
  DilugResearchProgress dialog(nullptr);
  dialog.SetRun(engine, run);
  wxTimer quit;
  quit.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { g_AppClosing = true; });
  quit.StartOnce(600);
  dialog.ShowModal();
  EXPECT_TRUE(dialog.WorkerJoined());
  EXPECT_TRUE(engine.Done);
}

// A fresh engine has no work counted yet, which selects the preparation text instead of a
// percentage.
TEST(ProgressState, PreparationTextBeforeTheFirstOffset) {
  SkipResearchEngine engine;
  EXPECT_EQ(FormatResearchProgressState(engine, 0, 10),
            "\n\n\n\n\n\n\n\n\n\n DICTIONARY AND OTHER PREPERATIONS EXECUTED ...");
  // A list of many books: 64-bit work, a share in floating point, the book line.
  engine.TotalWork = 10001LL * 499 * 4096;
  // The total is 4990499 * 4096 = 20441083904, beyond 32 bits. The counter is exactly half of it,
  // hence 50.0 below.
  engine.ProgressCounter = 10001LL * 499 * 2048;
  engine.BooksCount = 4096;
  engine.BookIndex = 2047;
  engine.SetBookDisplayName(std::string(40, 'x'));
  double p = 0;
  const std::string state = FormatResearchProgressState(engine, 1000, 1100, &p);
  EXPECT_DOUBLE_EQ(p, 50.0);
  EXPECT_NE(state.find("50.0% done"), std::string::npos);
  // BookIndex counts from 0, so 2047 is shown as book 2048. The name of 40 characters is cut to 32
  // and gets three dots.
  EXPECT_NE(state.find("\n Book 2048 / 4096       " + std::string(32, 'x') + "..."), std::string::npos) << state;
  const std::string clock = FormatClockTime(0);
  EXPECT_EQ(clock.size(), 8u);
  EXPECT_EQ(clock[2], ':');
}

namespace {

// Runs the focused report with its surroundings replaced by hooks: the request is written here,
// the dialog is answered by code, and tabs and pages are recorded instead of displayed.
class FocusedReport : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTemp = g_TempFolder;
    // The report's working files go to the scratch folder, so the real temporary folder stays
    // untouched; TearDown puts the old path back.
    g_TempFolder = plat::JoinPath(dir.Path(), "Temp");
    plat::MakeFolders(g_TempFolder);
    book = dir.Write("book.txt", Letters(3000));
    previous = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages.emplace_back(text);
      return kIdOk;
    });
    // Stands in for the main window's request writer: it saves a list of one book, whose only
    // valid index is 0, and keeps the path so that a test can look for the file later.
    hooks.writeRequest = [this](const std::string& request, const std::string&) {
      ConfigFile c;
      c.LoadFromText("[Parameters]\nExpressionLength=8\nHookIndex=0\n", true);
      c.SetInt("BooksList", "BooksListSize", 1);
      c.SetString("BooksList", "book_0_file", book);
      c.SetString("BooksList", "book_0_name", "Book");
      requests.push_back(request);
      return c.Save(request);
    };
    hooks.addTab = [this] { ++tabs; };
    hooks.show = [this](const std::string& url, const std::string& title) {
      std::string page;
      // The page is read during the call because the report file no longer exists when
      // RunFocusedDilugReport returns.
      plat::ReadFile(url, page);
      shown.push_back({title, page});
    };
  }
  void TearDown() override {
    SetUserMessageHandler(previous);
    g_TempFolder = savedTemp;
    // These globals carry the last typed texts to the next opening; uncleared, they would fill the
    // dialog of the following test.
    g_DilugFocusSkipText.clear();
    g_DilugFocusOffsetText.clear();
  }
  // Runs the report with the dialog answered by the given texts (OK pressed).
  void Run(const std::string& skip, const std::string& offset, int selected = 0) {
    hooks.showDialog = [&, skip, offset, selected](DilugAdditionaFocusSettingsDlg& dlg) {
      dlg.OnInitDialog();
      // Taken before the fields are overwritten, so these are the texts the dialog opened with.
      shownTexts = {dlg.skipText, dlg.offsetText};
      dynamic_cast<wxTextCtrl*>(dlg.FindWindow(DilugAdditionaFocusSettingsDlg::kSkipId))->ChangeValue(skip);
      dynamic_cast<wxTextCtrl*>(dlg.FindWindow(DilugAdditionaFocusSettingsDlg::kOffsetId))->ChangeValue(offset);
      const bool ok = dlg.OnOK();
      // Set after OnOK, so that reading the controls cannot replace it with a valid choice.
      dlg.selected = selected;  // also a place the list does not hold
      return static_cast<int>(ok ? wxID_OK : wxID_CANCEL);
    };
    RunFocusedDilugReport(nullptr, true, hooks);
  }
  rtest::Scratch dir{"focused_ui"};
  std::string book, savedTemp;
  FocusedReportHooks hooks;
  std::vector<std::string> messages, requests;
  std::vector<std::pair<std::string, std::string>> shown;
  std::pair<std::string, std::string> shownTexts;
  int tabs = 0;
  UserMessageHandler previous;
};

}  // namespace

TEST_F(FocusedReport, InputChecksAndTheShownPage) {
  struct Case {
    std::string skip, offset;
    int selected;
    const char* message;
  };
  // Each row breaks one rule: a skip of 0, an offset of 3000 in a book whose letters are 0..2999,
  // and index 1 in a list of one book.
  const Case refused[] = {
      {"0", "10", 0, "הפרמטרים שהוזנו מחוץ לתחום"},
      {"5", "3000", 0, "הפרמטרים שהוזנו מחוץ לתחום"},
      {"5", "10", 1, "בחירת הספר אינה תקינה"},
  };
  for (const Case& c : refused) {
    messages.clear();
    Run(c.skip, c.offset, c.selected);
    ASSERT_EQ(messages.size(), 1u) << c.skip;
    EXPECT_EQ(messages[0], cp1255::W(c.message));
    EXPECT_TRUE(shown.empty());
  }
  messages.clear();
  Run("7", "120");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, cp1255::W("דילוג 7  באופסט 120"));
  EXPECT_NE(shown[0].second.find(cp1255::W("דוח ממוקד")), std::string::npos);
  EXPECT_NE(shown[0].second.find(cp1255::W("דוח דילוג בהקבלה")), std::string::npos);
  // The count covers all four runs so far, so the three refused ones opened no tab.
  EXPECT_EQ(tabs, 1);
  // The report file is gone, the request stays; the next opening shows the last texts.
  ASSERT_FALSE(requests.empty());
  EXPECT_TRUE(plat::FileExists(requests.back()));
  std::string report = requests.back();
  // Both files differ only in this 12-character part of the name. Were it missing, find would give
  // npos and replace would throw, failing the test.
  report.replace(report.find("_ext_request"), 12, "_ext_report");
  EXPECT_FALSE(plat::FileExists(report));
  Run("8", "121");
  // The dialog opened with the previous run's 7 and 120, before 8 and 121 were typed.
  EXPECT_EQ(shownTexts, std::make_pair(std::string("7"), std::string("120")));
}

// An empty field makes OnOK return false with a single message, so the dialog would stay open.
TEST_F(FocusedReport, TheDialogAsksForEveryField) {
  DilugAdditionaFocusSettingsDlg dlg(nullptr, {"Book"});
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.selected, 0);
  wxTextCtrl* skip = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(DilugAdditionaFocusSettingsDlg::kSkipId));
  ASSERT_NE(skip, nullptr);
  skip->ChangeValue("");
  EXPECT_FALSE(dlg.OnOK());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], cp1255::W("יש למלא את כל השדות"));
}

TEST(MixCreator, CreatesClearsCopiesAndShowsItsFolder) {
  rtest::Scratch dir("mix_ui");
  std::string letters;
  for (int i = 0; i < 500; ++i) letters += static_cast<char>(0xE0 + (i * 3) % 27);
  const std::string source = dir.Write("src.txt", letters);
  const std::string folder = plat::JoinPath(dir.Path(), "ext");
  plat::MakeFolders(folder);
  // The second entry has no path and a name of 94 dashes: a separator line in the list of books.
  DilugMixCreatorDlg dlg(nullptr, folder, {{source, "src"}, {"", std::string(94, '-')}});
  dlg.OnInitDialog();
  auto* count = dynamic_cast<wxChoice*>(dlg.FindWindow(DilugMixCreatorDlg::kCountId));
  auto* method = dynamic_cast<wxChoice*>(dlg.FindWindow(DilugMixCreatorDlg::kMethodId));
  ASSERT_TRUE(count && method);
  EXPECT_EQ(count->GetCount(), 35u);
  EXPECT_EQ(count->GetString(count->GetCount() - 1), "999");
  // The third count stands for 3 books and the second method for number 2 in the file names, as
  // the checks below show.
  count->SetSelection(2);
  method->SetSelection(1);
  dlg.OnCreateBooks();
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(plat::FileExists(ControlBookName(folder, "src", k, 2))) << k;
  EXPECT_FALSE(plat::FileExists(ControlBookName(folder, "src", 4, 2)));
  EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("מחולל ספרים מעורבלים"));
  dlg.OnCopyOriginal();
  EXPECT_TRUE(plat::FileExists(folder + "/src.txt"));
  // Clearing removes the mixed books but must spare the copied original in the same folder.
  dlg.OnClearMixed();
  EXPECT_FALSE(plat::FileExists(ControlBookName(folder, "src", 1, 2)));
  EXPECT_TRUE(plat::FileExists(folder + "/src.txt"));
  std::vector<std::string> opened;
  // The opener is replaced so that the folder's path is recorded and no file manager starts.
  auto previous = plat::SetDocumentOpener([&](std::string_view p) {
    opened.emplace_back(p);
    return true;
  });
  dlg.OnShowFolder();
  plat::SetDocumentOpener(previous);
  EXPECT_EQ(opened, std::vector<std::string>{folder});
}
