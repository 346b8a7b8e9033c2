// The accessibility key menu and the text prompt.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "platform/CodePage.h"
#include "skin/dialogs/GetUserTextCore.h"
#include "skin/dialogs/SpecialAccessKeysCore.h"

namespace {

// Stands in for the dialog's window: the help text and the selected range land in plain members,
// where a test can read them after calling the dialog's methods directly. The starting pair of -1
// and -1 cannot be confused with a real selection beginning at 0.
class FakeKeys : public Fake<SpecialAccessKeysCore> {
 public:
  std::string shown;
  std::pair<int, int> selection{-1, -1};

 protected:
  void PutHelpText() override { shown = helpText; }
  void SelectText(int from, int to) override { selection = {from, to}; }
};

TEST(SpecialAccessKeys, FunctionKeysAndTheMainRowZeroEndTheDialog) {
  // A new dialog is made for each of the 256 codes, because the recorded endings and the chosen
  // key would otherwise carry over from one code to the next.
  for (int key = 0; key < 0x100; ++key) {
    FakeKeys dlg;
    dlg.InitKeys();
    // 0x70 to 0x78 are F1 to F9 and 0x30 is the zero of the main row. The neighbours must be
    // refused: F10 (0x79) and the keypad zero (0x60) leave the dialog open with chosenKey at 0.
    bool special = (key >= 0x70 && key <= 0x78) || key == 0x30;
    EXPECT_EQ(dlg.OnSpecialKey(key), special) << key;
    if (special) {
      EXPECT_EQ(dlg.ends, std::vector<int>{kIdOk});
      EXPECT_EQ(dlg.chosenKey, key);
    } else {
      EXPECT_TRUE(dlg.ends.empty()) << key;
      EXPECT_EQ(dlg.chosenKey, 0);
    }
  }
  EXPECT_EQ(kVkF1 + 4, 0x74) << "F5";
}

TEST(SpecialAccessKeys, TheHeadingIsSelectedAfterTheFirstTick) {
  FakeKeys dlg;
  dlg.InitKeys();
  EXPECT_EQ(dlg.shown, SpecialAccessKeysCore::HelpText());
  ASSERT_TRUE(dlg.Running(SpecialAccessKeysCore::kTimerId));
  EXPECT_EQ(dlg.running[SpecialAccessKeysCore::kTimerId], 10);
  // No real timer runs, so the test delivers the tick itself. The heading has 50 characters, so a
  // selection from 0 to 51 also takes in the carriage return after it. The same tick stops the
  // timer, which makes the selection happen once.
  dlg.OnKeysTick();
  EXPECT_EQ(dlg.selection, std::make_pair(0, 51));
  EXPECT_FALSE(dlg.Running(SpecialAccessKeysCore::kTimerId));
}

TEST(SpecialAccessKeys, TheHelpTextHasItsSixteenLines) {
  std::string text = SpecialAccessKeysCore::HelpText();
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each round cuts the line before a break and moves start two characters on, past that break.
  // Text left after the last break would never be pushed, which is why start is compared with the
  // full size below.
  for (std::size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2)
    lines.push_back(text.substr(start, pos - start));
  EXPECT_EQ(start, text.size()) << "the text ends with a line break";
  ASSERT_EQ(lines.size(), 15u);  // the 16th line is the empty one after the last break
  EXPECT_EQ(lines[0], cp1255::W("ל תוכנות JAWS ו COBRA מקשים מיוחדים לשיפור הנגישות"));
  EXPECT_EQ(lines[0].size(), 50u);
  EXPECT_TRUE(lines[1].empty());
  EXPECT_EQ(lines[6], cp1255::W("התמקד בגוף הספר - F5"));
  EXPECT_TRUE(lines[13].empty());
  EXPECT_EQ(lines[14],
            cp1255::W("בטל את כל פעולות הנגישות המיוחדות - 0 - כדי לחזור למצב זה יש ללחוץ שיפט קונטרול והסיפרה 1"));
  EXPECT_EQ(text.find('?'), std::string::npos) << "every character has its Windows-1255 byte";
  EXPECT_EQ(SpecialAccessKeysCore::Caption(), cp1255::W("נגישות JAWS COBRA"));
  EXPECT_EQ(SpecialAccessKeysCore::CloseText(), cp1255::W("סגור חלון"));
}

TEST(GetUserText, FillsItsFaceAndNamesItsButtons) {
  DibCanvas dc;
  // The canvas is larger than the painted face and starts black, so the pixels at column 800 and
  // row 300 show where the 800 by 300 fill stops.
  ASSERT_TRUE(dc.Create(820, 320, 0));
  GetUserTextCore::PaintFill(&dc);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(221, 234, 255));
  EXPECT_EQ(dc.GetPixel(799, 299), RGB(221, 234, 255));
  EXPECT_EQ(dc.GetPixel(800, 10), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(10, 300), RGB(0, 0, 0));
  EXPECT_EQ(GetUserTextCore::OkText(), cp1255::W("בצע"));
  EXPECT_EQ(GetUserTextCore::CancelText(), cp1255::W("בטל"));
}

}  // namespace
