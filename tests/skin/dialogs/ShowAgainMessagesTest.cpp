// The large notice's face and the warning's choice and automatic close.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "platform/CodePage.h"
#include "skin/dialogs/PopupDlg2Core.h"
#include "skin/dialogs/SpecialWarningsMessageCore.h"

namespace {

// Exercises the notice's painting and the warning's closing logic on fakes that record timers and
// dialog ends. A notice gets its lines and line height first, then makes the fonts shared by all
// notices, and then paints into a memory canvas while a recording painter keeps each drawn text
// with its position, font and colour. A warning goes from InitWarning, through timer ticks or a
// direct close, to a result left in its mode field. FakeWarning replaces the real controls with
// plain members, so a user's click becomes an assignment.
TEST(PopupDlg2, LinesStandAtMultiplesOfTheLineHeightInTwoFonts) {
  RecordingPainter painter;
  Fake<PopupDlg2Core> dlg;
  // The line height must be set before MakeSharedFonts, which derives both fonts from it: 23 gives
  // a large font of 23 and a small one of 17, three quarters rounded down.
  dlg.lineHeight = 23;
  dlg.lines[0] = cp1255::W("ברוכים הבאים");
  dlg.lines[1] = cp1255::W("#שלום");
  dlg.lines[2] = cp1255::W("שורה שלישית");
  dlg.lines[4] = "#";  // only the mark: nothing to draw
  dlg.lines[14] = "last";
  // Slots from 15 on are filled so that drawing one of them would raise the count of four checked
  // below.
  for (int i = 15; i < PopupDlg2Core::kLineCount; ++i) dlg.lines[static_cast<std::size_t>(i)] = "never";
  dlg.MakeSharedFonts();
  EXPECT_EQ(PopupDlg2Core::LargeFont().height, 23);
  EXPECT_EQ(PopupDlg2Core::SmallFont().height, 17);
  EXPECT_EQ(PopupDlg2Core::LargeFont().face, "Arial");
  EXPECT_FALSE(PopupDlg2Core::LargeFont().bold);
  DibCanvas dc;
  ASSERT_TRUE(dc.Create(720, 500, 0));
  dlg.PaintLines(&dc);
  ASSERT_EQ(painter.drawn.size(), 4u);
  struct Expect {
    int y;
    std::string text;
    const SkinFont* font;
  } expect[] = {
      {23, cp1255::W("ברוכים הבאים"), &PopupDlg2Core::LargeFont()},
      {46, cp1255::W("שלום"), &PopupDlg2Core::SmallFont()},
      {69, cp1255::W("שורה שלישית"), &PopupDlg2Core::LargeFont()},
      {345, "last", &PopupDlg2Core::LargeFont()},
  };
  // Slot i is drawn at (i + 1) times the line height, and an empty slot still takes up its place:
  // slot 14 stands at 15 * 23 = 345 although slot 3 is empty and slot 4 holds only the mark. A
  // leading '#' selects the small font and is not drawn itself.
  for (std::size_t i = 0; i < 4; ++i) {
    const DrawnText& t = painter.drawn[i];
    EXPECT_EQ(t.x, 677);
    EXPECT_EQ(t.y, expect[i].y);
    EXPECT_EQ(t.text, expect[i].text);
    EXPECT_EQ(t.font, expect[i].font);
    EXPECT_EQ(t.align & kTaHorizontalMask, kTaRight);
    EXPECT_EQ(t.color, RGB(255, 255, 255));
    EXPECT_EQ(t.bkMode, kTransparent);
  }
}

// With all lines empty the label is the only text drawn. It is black, unlike the white lines,
// because it lies on the white part below the panel.
TEST(PopupDlg2, TheCheckBoxLabelIsBlackAndSmall) {
  RecordingPainter painter;
  Fake<PopupDlg2Core> dlg;
  dlg.lineHeight = 23;
  dlg.showCheckBox = true;
  dlg.MakeSharedFonts();
  DibCanvas dc;
  ASSERT_TRUE(dc.Create(720, 500, 0));
  dlg.PaintLines(&dc);
  ASSERT_EQ(painter.drawn.size(), 1u);
  const DrawnText& t = painter.drawn[0];
  EXPECT_EQ(t.text, cp1255::W("הצג גם בריצה הבאה"));
  EXPECT_EQ(t.x, 657);
  EXPECT_EQ(t.y, 337);
  EXPECT_EQ(t.color, RGB(0, 0, 0));
  EXPECT_EQ(t.font, &PopupDlg2Core::SmallFont());
  EXPECT_EQ(t.align & kTaHorizontalMask, kTaRight);
}

// The second notice changes the font object in place: the address stays the same while the height
// goes from 40 to 32. Notice a would now paint with b's sizes, so fonts have to be made again
// before a notice with another line height paints.
TEST(PopupDlg2, TheFontsAreSharedAndMadeAgainByEveryNotice) {
  Fake<PopupDlg2Core> a, b;
  a.lineHeight = 40;
  a.MakeSharedFonts();
  const SkinFont* large = &PopupDlg2Core::LargeFont();
  b.MakeSharedFonts();  // the default line height, 32
  EXPECT_TRUE(PopupDlg2Core::SharedFontsExist());
  EXPECT_EQ(&PopupDlg2Core::LargeFont(), large);
  EXPECT_EQ(large->height, 32);
  EXPECT_EQ(PopupDlg2Core::SmallFont().height, 24);
}

// The panel fills rows 0 to 309 and white fills rows 310 to 499. The canvas is 20 rows higher and
// starts in another colour, so painting past row 499 would show.
TEST(PopupDlg2, ThePanelThenWhite) {
  Fake<PopupDlg2Core> dlg;
  EXPECT_EQ(dlg.panelColor, RGB(121, 150, 222));
  DibCanvas dc;
  ASSERT_TRUE(dc.Create(720, 520, RGB(1, 1, 1)));
  dlg.EraseBackground(&dc, XRect{0, 0, 720, 520});
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(121, 150, 222));
  EXPECT_EQ(dc.GetPixel(719, 309), RGB(121, 150, 222));
  EXPECT_EQ(dc.GetPixel(0, 310), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(719, 499), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(10, 500), RGB(1, 1, 1)) << "nothing below 500";
}

TEST(PopupDlg2, FiftyHugeLinesDrawOnlyTheFirstFifteen) {
  RecordingPainter painter;
  Fake<PopupDlg2Core> dlg;
  for (auto& line : dlg.lines) line.assign(10000, '\xE0');
  dlg.MakeSharedFonts();
  DibCanvas dc;
  ASSERT_TRUE(dc.Create(720, 500, 0));
  dlg.PaintLines(&dc);
  ASSERT_EQ(painter.drawn.size(), 15u);
  for (const auto& t : painter.drawn) EXPECT_EQ(t.text.size(), 10000u);
  EXPECT_EQ(dlg.lines[49].size(), 10000u) << "nothing lost";
}

TEST(PopupDlg2, TheButtonText) { EXPECT_EQ(PopupDlg2Core::ButtonText(), cp1255::W("אשר")); }

// The warning, with a fake check box.
class FakeWarning : public Fake<SpecialWarningsMessageCore> {
 public:
  std::string caption = cp1255::W("הודעה חשובה");
  // Starts as shown, so the hidden state in mode 3 can only come from a call to ShowCheckBox.
  bool checkBoxShown = true;
  bool checkBox = false;  // the control's state
  std::string editText;

 protected:
  void SetCaption(const std::string& c) override { caption = c; }
  void ShowCheckBox(bool show) override { checkBoxShown = show; }
  // Stands for the transfer from the fields to the window; ReadFieldsFromControls is the way back.
  // The test changes checkBox between the two, as a user would.
  void PutFieldsToControls() override {
    editText = shownText;
    checkBox = checkState != 0;
  }
  void ReadFieldsFromControls() override { checkState = checkBox ? 1 : 0; }
};

// The mode goes in as the initial state and comes out as the answer, 1 or 0; mode 3 hides the
// check box and gives 0. The closing time is in seconds on a 100 ms timer, so 2.5 takes 25 ticks
// and 0.05 ends at the first tick. Zero or a negative time starts no timer.
TEST(SpecialWarning, AutoCloseAndTheUsersChoice) {
  enum Action { kNone, kUncheckAndConfirm, kEscape };
  struct Case {
    int mode;
    double autoClose;
    Action action;
    int ticksToClose;  // -1: no timer
    bool checkBoxShown;
    int result;
  } cases[] = {
      {1, 2.5, kNone, 25, true, 1}, {1, 0, kUncheckAndConfirm, -1, true, 0},
      {3, 0, kNone, -1, false, 0},  {0, -4, kEscape, -1, true, 0},
      {0, 0.05, kNone, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " auto close " << c.autoClose);
    FakeWarning dlg;
    dlg.text = "text";
    dlg.mode = c.mode;
    dlg.autoClose = c.autoClose;
    dlg.InitWarning();
    EXPECT_EQ(dlg.editText, "text");
    EXPECT_EQ(dlg.checkBoxShown, c.checkBoxShown);
    if (c.ticksToClose < 0) {
      EXPECT_FALSE(dlg.Running(SpecialWarningsMessageCore::kTimerId));
      if (c.action == kUncheckAndConfirm) dlg.checkBox = false;
      dlg.CloseWarning();  // the button, Enter or Escape
    } else {
      ASSERT_TRUE(dlg.Running(SpecialWarningsMessageCore::kTimerId));
      EXPECT_EQ(dlg.running[SpecialWarningsMessageCore::kTimerId], 100);
      int ticks = 0;
      // The limit of 1000 ticks turns a warning that never closes into a failed check instead of
      // an endless loop.
      while (!dlg.Ended() && ticks < 1000) {
        dlg.OnWarningTick();
        ++ticks;
      }
      EXPECT_EQ(ticks, c.ticksToClose);
    }
    // Each way of closing ends with the same code, so a caller has to read the answer from mode
    // and not from the dialog's result.
    EXPECT_EQ(dlg.ends, std::vector<int>{kIdCancel});
    EXPECT_EQ(dlg.mode, c.result);
  }
}

TEST(SpecialWarning, TheTitleReplacesTheCaptionOnlyWhenGiven) {
  // The fake starts with the default caption, so this part shows that an empty title does not
  // overwrite it.
  FakeWarning plain;
  plain.InitWarning();
  EXPECT_EQ(plain.caption, SpecialWarningsMessageCore::DefaultCaption());
  EXPECT_EQ(plain.caption, cp1255::W("הודעה חשובה"));
  FakeWarning titled;
  titled.title = cp1255::W("שים לב");
  titled.InitWarning();
  EXPECT_EQ(titled.caption, cp1255::W("שים לב"));
  EXPECT_EQ(SpecialWarningsMessageCore::CheckLabel(), cp1255::W(" הצג הודעה זו שוב "));
}

TEST(SpecialWarning, AMegabyteOfTextIsShownWhole) {
  FakeWarning dlg;
  dlg.text.assign(1 << 20, 'a');
  dlg.mode = 1;
  dlg.InitWarning();
  EXPECT_EQ(dlg.editText.size(), 1u << 20);
  dlg.CloseWarning();
  EXPECT_EQ(dlg.mode, 1);
}

}  // namespace
