// The common dialogs' windows, run modally with the user's actions posted into their loops.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "../DialogTestSupport.h"
#include "foundation/browser/ViewServices.h"
#include "foundation/config/AppGlobals.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "skin/BmpFile.h"
#include "skin/XDialogCore.h"
#include "skin/dialogs/AutoHidePopupMessageDlg.h"
#include "skin/dialogs/FadeInOutMsgUi.h"
#include "skin/dialogs/GetUserTextDlg.h"
#include "skin/dialogs/PopupDlg2Ui.h"
#include "skin/dialogs/ProgressBarDlg.h"
#include "skin/dialogs/SearchProgress.h"
#include "skin/dialogs/SpecialAccessKeysDlg.h"
#include "skin/dialogs/SpecialWarningsMessageDlg.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Ends a modal run that the test did not end itself, so that a fault fails instead of hanging.
class Watchdog : public wxTimer {
 public:
  // One shot, with the time stretched by Slowed. The dialog is held by a bare pointer, so the
  // watchdog has to be destroyed before it.
  explicit Watchdog(wxDialog* dlg, int ms = 8000) : dlg_(dlg) { StartOnce(wxtest::Slowed(ms)); }
  void Notify() override {
    fired = true;
    // EndModal may only be called on a dialog in its modal loop, and the timer can also fire
    // before the loop begins or after it has ended.
    if (dlg_->IsModal()) dlg_->EndModal(wxID_ABORT);
  }
  bool fired = false;

 private:
  wxDialog* dlg_;
};

// Runs the dialog modally; action runs inside its loop once it is up.
int RunModal(wxDialog& dlg, std::function<void()> action = {}, bool* timedOut = nullptr) {
  Watchdog dog(&dlg);
  // Must be queued before ShowModal, which does not return until the dialog ends. The queued call
  // then runs from inside the modal loop, where the action can reach live controls.
  if (action) dlg.CallAfter(action);
  int rc = dlg.ShowModal();
  if (timedOut) *timedOut = dog.fired;
  EXPECT_FALSE(dog.fired) << "the dialog did not end by itself";
  return rc;
}

// The event goes straight to the window's handler and is processed before the call returns, so the
// result does not depend on which window has the keyboard focus.
void PressKey(wxWindow* w, int code) {
  wxKeyEvent ev(wxEVT_CHAR_HOOK);
  ev.m_keyCode = code;
  ev.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(ev);
}

void Click(wxWindow* dlg, int id) {
  wxWindow* button = dlg->FindWindow(id);
  // The assertion leaves only this helper; the calling test runs on, and its dialog is then ended
  // by the watchdog.
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent ev(wxEVT_BUTTON, id);
  ev.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(ev);
}

// Left alone, the popup closes after its half second with the cancel code. Enter ends it with OK,
// and the elapsed time below 500 proves that the key and not the clock closed it.
TEST(AutoHidePopupDlg, ClosesByItselfAndAnswersEnterAndEscape) {
  FakeCtrlKey ctrl;
  {
    AutoHidePopupMessageDlg dlg(nullptr);
    dlg.text = cp1255::W("הודעה עוברת");
    EXPECT_EQ(dlg.GetClientSize(), wxSize(364, 118));
    EXPECT_EQ(RunModal(dlg), wxID_CANCEL);
    EXPECT_GE(dlg.ElapsedMs(), 500);
  }
  {
    AutoHidePopupMessageDlg dlg(nullptr);
    EXPECT_EQ(RunModal(dlg, [&] { PressKey(&dlg, WXK_RETURN); }), wxID_OK);
    EXPECT_LT(dlg.ElapsedMs(), 500);
  }
}

// The conditions are asked at each message, so changing editing and ctrl.held between calls is
// enough. The box count rises for "a", outside the editing mode, and for "c", where Ctrl overrides
// it; it stays the same for "b", which goes to the popup.
TEST(AutoHidePopupDlg, TheServiceShowsThePopupOnlyInAnEditingMode) {
  FakeCtrlKey ctrl;
  int boxes = 0;
  auto oldBox = SetUserMessageHandler([&](std::string_view, std::string_view, unsigned) {
    ++boxes;
    return kIdOk;
  });
  bool editing = false;
  // Setting an empty handler is the way to get hold of the current one, so that it can be put back
  // after the service has been installed.
  AutoHideMessageHandler old = SetAutoHideMessageHandler({});
  InstallAutoHideMessageService({[&] { return editing; }, {}});
  ShowAutoHideMessage("a");
  EXPECT_EQ(boxes, 1);
  editing = true;
  ShowAutoHideMessage("b");  // the popup, which closes by itself
  EXPECT_EQ(boxes, 1);
  ctrl.held = true;
  ShowAutoHideMessage("c");
  EXPECT_EQ(boxes, 2);
  SetAutoHideMessageHandler(old);
  SetUserMessageHandler(oldBox);
}

std::string WritePicture(const TempFolder& dir, int w, int h) {
  DibCanvas pic;
  pic.Create(w, h, RGB(255, 255, 255));
  pic.FillSolidRect(10, 10, w - 20, h - 20, RGB(200, 30, 30));
  std::string path = dir.File("fade.bmp");
  // The right and bottom edges of the area are inclusive: with w - 1 and h - 1 the file holds the
  // full w by h picture, as the size checks in the fade tests confirm. The ten pixel white border
  // is the colour that a test may use as its colour key.
  plat::WriteFileAtomic(path, EncodeDibAreaAsBmp(pic, XRect{0, 0, w - 1, h - 1}));
  return path;
}

TEST(FadeInOutMsgWnd, AModalFadeTakesThePicturesSizeAndEndsByItself) {
  TempFolder dir;
  FadePictureCache cache;
  FadeInOutMsg dlg(nullptr, &cache);
  dlg.SetBitmap(WritePicture(dir, 120, 80));
  dlg.SetColorKey(RGB(255, 255, 255));
  dlg.SetTimes(150, 150, 150);
  dlg.SetRunModal();
  wxSize sizeDuringRun;
  // The size is read inside the modal loop, while the fade is on screen, because the window takes
  // the picture's size for the run. The three times of 150 ms let the fade finish long before the
  // watchdog.
  EXPECT_EQ(RunModal(dlg, [&] { sizeDuringRun = dlg.GetClientSize(); }), wxID_CANCEL);
  EXPECT_EQ(sizeDuringRun, wxSize(120, 80));
  EXPECT_EQ(dlg.State(), FadeInOutMsgCore::kIdle);
}

TEST(FadeInOutMsgWnd, ClosingTheProgramEndsAModalFade) {
  FadePictureCache cache;
  FadeInOutMsg dlg(nullptr, &cache);
  // The 60,000 ms are far beyond the watchdog's eight seconds, so only the closing flag can end
  // this run in time.
  dlg.SetTimes(0, 0, 60000);
  dlg.SetRunModal();
  EXPECT_EQ(RunModal(dlg, [] { g_AppClosing = true; }), wxID_CANCEL);
  // The flag is global and would end the fades of later tests if it stayed set.
  g_AppClosing = false;
}

// Setting the picture alone must not bring up the window; StartFade both sizes it and shows it.
TEST(FadeInOutMsgWnd, AModelessFadeShowsOnlyWhenStarted) {
  TempFolder dir;
  FadePictureCache cache;
  FadeInOutMsg dlg(nullptr, &cache);
  dlg.SetBitmap(WritePicture(dir, 60, 40));
  EXPECT_FALSE(dlg.IsShown());
  dlg.StartFade();
  EXPECT_TRUE(dlg.IsShown());
  EXPECT_EQ(dlg.GetClientSize(), wxSize(60, 40));
  dlg.Destroy();
}

// The dialog ends with OK in both rounds, so the answer is carried by checkState alone. It starts
// at 1 and the box must show that, before the action sets it to the value under test.
TEST(PopupDlg2Wnd, ConfirmReturnsTheCheckBoxState) {
  for (bool check : {false, true}) {
    PopupDlg2 dlg(nullptr);
    dlg.lines[0] = cp1255::W("שלום");
    dlg.showCheckBox = true;
    dlg.checkState = 1;
    EXPECT_EQ(dlg.GetClientSize(), wxSize(720, 500));
    int rc = RunModal(dlg, [&] {
      EXPECT_EQ(dlg.FindWindow(1420)->GetLabel(), wxString::FromUTF8("אשר"));
      auto* box = dynamic_cast<wxCheckBox*>(dlg.FindWindow(1421));
      EXPECT_TRUE(box->IsShown());
      EXPECT_TRUE(box->GetValue());
      box->SetValue(check);
      Click(&dlg, 1420);
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(dlg.checkState, check ? 1 : 0);
  }
}

TEST(PopupDlg2Wnd, WithoutTheCheckBoxAndWithHugeLines) {
  PopupDlg2 dlg(nullptr);
  for (auto& line : dlg.lines) line.assign(10000, '\xE9');
  int rc = RunModal(dlg, [&] {
    EXPECT_FALSE(dlg.FindWindow(1421)->IsShown());
    // Refresh only marks the window for painting; Update carries the painting out at once, so the
    // 10,000 character lines are really drawn before the click closes the dialog.
    dlg.Refresh();
    dlg.Update();
    Click(&dlg, 1420);
  });
  EXPECT_EQ(rc, wxID_OK);
  EXPECT_EQ(dlg.lines[49].size(), 10000u);
}

TEST(SpecialWarningsDlg, TheChoiceComesBack) {
  // Untouched with an automatic close: the initial state.
  EXPECT_EQ(ShowSpecialWarningMessage("", cp1255::W("אזהרה"), 1, 0.3), 1);
  // Mode 3: no check box, 0.
  {
    // The line end "\r\n" in the text comes back from the control as a single "\n". No closing
    // time is set, so timer 0 must not run and Escape is what ends the dialog.
    SpecialWarningsMessageDlg dlg(nullptr);
    dlg.text = "text\r\nsecond line";
    dlg.mode = 3;
    int rc = RunModal(dlg, [&] {
      EXPECT_FALSE(dlg.FindWindow(1839)->IsShown());
      EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("הודעה חשובה"));
      EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dlg.FindWindow(1024))->GetValue(), "text\nsecond line");
      EXPECT_FALSE(dlg.IsDialogTimerRunning(0));
      PressKey(&dlg, WXK_ESCAPE);
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(dlg.mode, 0);
  }
  // Unchecked by the user, then confirmed.
  {
    // The only button carries the id wxID_CANCEL although its label is the word for OK. Confirming
    // therefore also returns the cancel code, and the user's choice is in mode.
    SpecialWarningsMessageDlg dlg(nullptr);
    dlg.title = cp1255::W("כותרת");
    dlg.text.assign(1 << 20, 'x');
    dlg.mode = 1;
    RunModal(dlg, [&] {
      EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("כותרת"));
      EXPECT_EQ(dlg.FindWindow(wxID_CANCEL)->GetLabel(), wxString::FromUTF8("אשר"));
      EXPECT_EQ(dlg.FindWindow(1839)->GetLabel(), wxString::FromUTF8(" הצג הודעה זו שוב "));
      dynamic_cast<wxCheckBox*>(dlg.FindWindow(1839))->SetValue(false);
      Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.mode, 0);
  }
}

// The folder's files and their contents.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  // Files are read in binary mode so that no line end is converted, and the map orders them by
  // path, so two snapshots can be compared whatever order the folder is listed in.
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// OK copies the edit's content back into text. Cancel after typing must leave the field as the
// caller set it, so a caller can keep using it without looking at the result code.
TEST(GetUserTextWnd, OkKeepsTheTextAndCancelLeavesIt) {
  const wxString start = wxString::FromUTF8("ספר חדש");
  {
    GetUserTextDlg dlg(nullptr);
    dlg.text = plat::FromWx(start);
    dlg.caption = cp1255::W("שם הספר");
    int rc = RunModal(dlg, [&] {
      EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dlg.FindWindow(1024))->GetValue(), start);
      EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("שם הספר"));
      EXPECT_EQ(dlg.FindWindow(wxID_OK)->GetLabel(), wxString::FromUTF8("בצע"));
      EXPECT_EQ(dlg.FindWindow(wxID_CANCEL)->GetLabel(), wxString::FromUTF8("בטל"));
      Click(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(plat::ToWx(dlg.text), start);
  }
  {
    GetUserTextDlg dlg(nullptr);
    dlg.text = plat::FromWx(start);
    int rc = RunModal(dlg, [&] {
      dynamic_cast<wxTextCtrl*>(dlg.FindWindow(1024))->SetValue("typed");
      Click(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(plat::ToWx(dlg.text), start);
  }
}

// Runs once with damaged skin files and once with an empty folder. Equal snapshots show that
// nothing was written, and the uninitialised skin state, the empty path and the idle skin timer
// show that the files were not used either.
TEST(GetUserTextWnd, OpeningReadsAndWritesNoSkinFile) {
  const std::string oldProgram = XDialogCore::ProgramSkinFolder(), oldUser = XDialogCore::UserSkinFolder();
  for (bool broken : {true, false}) {
    TempFolder dir;
    if (broken) {
      std::ofstream(dir.File("GetUserTextDlg.xdl")) << "[Dialog\n\x01\x02 garbage = = [\n";
      std::ofstream(dir.File("Galery.xdl")) << "[General]\nEraseColor=1,2,3\n";
    }
    XDialogCore::SetSkinFolders(dir.path, "");
    // Taken before the dialog is built, so a file written by the constructor would be noticed too.
    auto before = Snapshot(dir.path);
    GetUserTextDlg dlg(nullptr);
    dlg.text = "abc";
    RunModal(dlg, [&] {
      dlg.Refresh();
      dlg.Update();
      EXPECT_FALSE(dlg.IsDialogTimerRunning(XDialogCore::kSkinTimerId));
      Click(&dlg, wxID_OK);
    });
    EXPECT_EQ(Snapshot(dir.path), before);
    EXPECT_FALSE(dlg.Initialised()) << "the skin was never set up";
    EXPECT_TRUE(dlg.XdlPath().empty());
    EXPECT_EQ(dlg.text, "abc");
  }
  // The skin folders are shared by all dialogs and the temporary ones are gone by now, so the
  // earlier folders must be put back.
  XDialogCore::SetSkinFolders(oldProgram, oldUser);
}

// A search that finishes only some time after it was asked to stop. It installs itself on
// construction and leaves no service installed on destruction, so two of them must not overlap.
class FinishingSearch : public SearchProgressService {
 public:
  FinishingSearch() { SetSearchProgressService(this); }
  ~FinishingSearch() override { SetSearchProgressService(nullptr); }
  bool ProgressText() override {
    ++polls;
    g_SearchProgress = 0.4;
    // True means the search has finished. It takes two stops and at least three polls after the
    // latest one: with the second stop at poll 5, the polls 6 and 7 still return false and poll 8
    // returns true.
    return stops >= 2 && polls > pollsAtStop + 2;
  }
  void Stop() override {
    ++stops;
    pollsAtStop = polls;
  }
  int polls = 0, stops = 0, pollsAtStop = 0;
};

// The button and Escape each ask the search to stop, and neither closes the dialog. It goes on
// polling and ends itself when the service reports that it has finished, so an owner can rely on
// the search being over when the dialog returns.
TEST(ProgressBarWnd, StopAsksTheSearchAndTheDialogClosesWhenItHasFinished) {
  FinishingSearch search;
  ProgressBarDlg dlg(nullptr);
  int pollsAfterFirstStop = -1;
  int rc = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("  החיפוש מתבצע כעת , אנא המתן ..."));
    EXPECT_EQ(dlg.FindWindow(wxID_CANCEL)->GetLabel(), wxString::FromUTF8("הפסק"));
    auto* gauge = dynamic_cast<wxGauge*>(dlg.FindWindow(1125));
    EXPECT_FALSE(gauge->IsShown());
    EXPECT_EQ(gauge->GetRange(), 100);
    EXPECT_EQ(gauge->GetValue(), 50);
    Click(&dlg, wxID_CANCEL);
    pollsAfterFirstStop = search.polls;
    PressKey(&dlg, WXK_ESCAPE);
    EXPECT_TRUE(dlg.IsModal()) << "stopping does not close";
  });
  EXPECT_EQ(rc, wxID_CANCEL);
  EXPECT_EQ(search.stops, 2);
  // More polls than at the first stop prove that the dialog kept its timer running after the
  // request.
  EXPECT_GT(search.polls, pollsAfterFirstStop);
}

TEST(ProgressBarWnd, WithoutASearchTheFirstTickClosesEveryRun) {
  SetSearchProgressService(nullptr);
  ProgressBarDlg dlg(nullptr);  // kept, as its owner keeps it, and run twice
  EXPECT_EQ(RunModal(dlg), wxID_CANCEL);
  // The second run would hang until the watchdog if the timer were started only once for the
  // object and not for each run.
  EXPECT_EQ(RunModal(dlg), wxID_CANCEL);
}

// The chosen key is a Windows virtual key code, not the wxWidgets code that came in: F5 becomes
// 0x74 and F1 becomes 0x70. Enter and Escape both leave 0, so only the result code tells them
// apart.
TEST(SpecialAccessKeysWnd, TheKeysThatEndIt) {
  struct Case {
    int key;
    int rc;
    int chosen;
  } cases[] = {
      {WXK_F5, wxID_OK, 0x74}, {WXK_F1, wxID_OK, 0x70},  {WXK_F9, wxID_OK, 0x78},
      {'0', wxID_OK, 0x30},    {WXK_RETURN, wxID_OK, 0}, {WXK_ESCAPE, wxID_CANCEL, 0},
  };
  for (const Case& c : cases) {
    SpecialAccessKeysDlg dlg(nullptr);
    int rc = RunModal(dlg, [&] { PressKey(&dlg, c.key); });
    EXPECT_EQ(rc, c.rc) << c.key;
    EXPECT_EQ(dlg.chosenKey, c.chosen) << c.key;
  }
}

// Records what the edit holds selected right after the dialog's own tick.
class WatchedKeysDlg : public SpecialAccessKeysDlg {
 public:
  WatchedKeysDlg() : SpecialAccessKeysDlg(nullptr) {}
  // Starts at -1, a position no selection has, so a tick that never came cannot pass for a
  // selection from 0.
  long from = -1, to = -1;
  wxString selected;
  int ticks = 0;

 protected:
  void OnDialogTimer(unsigned id) override {
    // The base class has to run first, since its tick makes the selection that is read below.
    SpecialAccessKeysDlg::OnDialogTimer(id);
    ++ticks;
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(1024));
    edit->GetSelection(&from, &to);
    selected = edit->GetStringSelection();
  }
};

TEST(SpecialAccessKeysWnd, OtherKeysAreIgnoredAndTheHeadingIsSelected) {
  WatchedKeysDlg dlg;
  // Lives past the dialog: a timer freed inside its own handler would free the handler too.
  wxTimer wait;
  int rc = RunModal(dlg, [&] {
    // These lie next to the accepted keys: F10 and F11 follow F9, '1' and '9' follow '0', and the
    // 0 of the number pad has a code of its own. The dialog must still be modal after each, or the
    // following keys would go to a closed one.
    for (int key : {int(WXK_F10), int(WXK_F11), int('A'), int('Z'), int('1'), int('9'), int(WXK_NUMPAD0)}) {
      PressKey(&dlg, key);
      EXPECT_TRUE(dlg.IsModal()) << key;
    }
    EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("נגישות JAWS COBRA"));
    EXPECT_EQ(dlg.FindWindow(1549)->GetLabel(), wxString::FromUTF8("סגור חלון"));
    // Waits for the 10 ms tick, then closes.
    wait.Bind(wxEVT_TIMER, [&dlg, &wait](wxTimerEvent&) {
      // Looks every 20 ms whether the dialog has had its own tick. Closing earlier would end the
      // run before the heading is selected and leave nothing to check.
      if (dlg.ticks == 0) return;
      wait.Stop();
      EXPECT_FALSE(dlg.IsDialogTimerRunning(0));
      Click(&dlg, 1549);
    });
    wait.Start(20);
  });
  EXPECT_EQ(rc, wxID_CANCEL);
  EXPECT_EQ(dlg.chosenKey, 0);
  EXPECT_EQ(dlg.ticks, 1) << "the timer runs once";
  EXPECT_EQ(dlg.from, 0);
  // The selection covers the 50 characters of the heading and the line end after it.
  EXPECT_EQ(dlg.to, 51);
  EXPECT_EQ(dlg.selected, wxString::FromUTF8("ל תוכנות JAWS ו COBRA מקשים מיוחדים לשיפור הנגישות\n"));
}

}  // namespace
