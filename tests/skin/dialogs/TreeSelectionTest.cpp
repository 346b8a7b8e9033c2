// The tree selection dialog's keys, mark words, status word and result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "platform/CodePage.h"
#include "skin/dialogs/TreeSelection.h"

using cp1255::W;

namespace {

// Drives the tree selection core through its key handler, its buttons and its timer, with a fake
// that stores what the core sends to the tree, the status field and the focus. A test fills the
// texts, mark words and flag pointer, calls Init, and then sends keys together with the selected
// index. A change of check shows in two places that must agree: the caller's flag array and the
// mark word inside the item's text. The status word set by the all and none commands goes away by
// counting timer ticks.
class FakeTree : public Fake<TreeSelectionCore> {
 public:
  void SetTreeItemText(int index, const std::string& text) override { treeTexts[index] = text; }
  void SetStatusField(const std::string& text) override { statusField = text; }
  void FocusStatus() override { focus = "status"; }
  void FocusTree() override { focus = "tree"; }
  std::map<int, std::string> treeTexts;
  std::string statusField;
  std::string focus = "tree";
};

// The dialog keeps a pointer to the flags member of the same object, so a copy of this struct
// would still write to the flags of the original. Init comes last because it works on the fields
// set before it. Each text starts with the mark that fits its flag, since the marks are exchanged
// by replacing words in the text.
struct TwoItems {
  TwoItems() {
    dlg.texts[0] = W("[x] א");
    dlg.texts[1] = W("[ ] ב");
    dlg.count = 2;
    dlg.checkedMark = "[x]";
    dlg.uncheckedMark = "[ ]";
    dlg.checkFlags = flags;
    dlg.Init();
  }
  FakeTree dlg;
  bool flags[2] = {true, false};
};

}  // namespace

TEST(TreeSelection, CtrlSpaceSetsEveryItemToTheOppositeOfTheSelected) {
  TwoItems t;
  EXPECT_TRUE(t.dlg.Running(TreeSelectionCore::kTimerId));
  EXPECT_EQ(t.dlg.running[TreeSelectionCore::kTimerId], 100);
  // The selected item 0 is checked, so both items become unchecked. Item 1 was unchecked already
  // and stays so, which shows that the command sets one common state and does not flip each item.
  EXPECT_TRUE(t.dlg.OnKeyDown(TreeSelectionCore::kKeySpace, true, 0));
  EXPECT_FALSE(t.flags[0]);
  EXPECT_FALSE(t.flags[1]);
  EXPECT_EQ(t.dlg.ShownText(0), W("[ ] א"));
  EXPECT_EQ(t.dlg.treeTexts[1], W("[ ] ב"));
  // Space alone flips one.
  EXPECT_TRUE(t.dlg.OnKeyDown(TreeSelectionCore::kKeySpace, false, 1));
  EXPECT_TRUE(t.flags[1]);
  EXPECT_FALSE(t.flags[0]);
  EXPECT_EQ(t.dlg.treeTexts[1], W("[x] ב"));
  // Space without a selection is consumed and does nothing.
  EXPECT_TRUE(t.dlg.OnKeyDown(TreeSelectionCore::kKeySpace, false, -1));
  // Index 5 lies beyond the two items and is handled like no selection, so no flag outside the
  // array is touched.
  EXPECT_TRUE(t.dlg.OnKeyDown(TreeSelectionCore::kKeySpace, false, 5));
  EXPECT_TRUE(t.flags[1]);
}

TEST(TreeSelection, AllAndNoneByButtonAndKeyWithTheStatusWord) {
  TwoItems t;
  t.dlg.MarkAll(true);
  EXPECT_TRUE(t.flags[0] && t.flags[1]);
  EXPECT_EQ(t.dlg.ShownText(1), W("[x] ב"));
  EXPECT_TRUE(t.dlg.OnKeyDown('N', false, 0));
  EXPECT_FALSE(t.flags[0] || t.flags[1]);
  EXPECT_EQ(t.dlg.ShownText(0), W("[ ] א"));
  // The all and none keys need no selection, unlike Space.
  EXPECT_TRUE(t.dlg.OnKeyDown('A', false, -1));
  EXPECT_TRUE(t.flags[0] && t.flags[1]);

  EXPECT_EQ(t.dlg.StatusText(), W("המתן"));
  EXPECT_EQ(t.dlg.statusField, W("המתן"));
  EXPECT_EQ(t.dlg.focus, "status");
  // The word stays for three ticks of the 100 ms timer, counted from the last command. The third
  // tick clears it and returns the focus to the tree; a further tick leaves the countdown at 0
  // instead of going below it.
  t.dlg.OnTick();
  t.dlg.OnTick();
  EXPECT_EQ(t.dlg.StatusText(), W("המתן"));
  EXPECT_EQ(t.dlg.focus, "status");
  t.dlg.OnTick();
  EXPECT_EQ(t.dlg.StatusText(), "");
  EXPECT_EQ(t.dlg.statusField, "");
  EXPECT_EQ(t.dlg.focus, "tree");
  t.dlg.OnTick();
  EXPECT_EQ(t.dlg.Countdown(), 0);
}

// The mark is replaced wherever it occurs in the text, not just at the start, so a mark word that
// can also be part of an item's name changes the name as well.
TEST(TreeSelection, MarkWordInsideTheNameIsReplacedToo) {
  FakeTree dlg;
  bool flags[1] = {false};
  dlg.texts[0] = "off: switch off";
  dlg.count = 1;
  dlg.checkedMark = "on";
  dlg.uncheckedMark = "off";
  dlg.checkFlags = flags;
  dlg.Init();
  dlg.OnKeyDown(' ', false, 0);
  EXPECT_EQ(dlg.ShownText(0), "on: switch on");
}

// Enter takes the same path as OK: the selected index goes into initialIndex, which serves as
// input and as result. A refused Confirm leaves the dialog open.
TEST(TreeSelection, OkNeedsASelectionAndGivesItsIndex) {
  TwoItems t;
  EXPECT_FALSE(t.dlg.Confirm(-1));
  EXPECT_FALSE(t.dlg.Ended());
  EXPECT_TRUE(t.dlg.OnKeyDown(TreeSelectionCore::kKeyEnter, false, 1));
  ASSERT_EQ(t.dlg.ends, (std::vector<int>{kIdOk}));
  EXPECT_EQ(t.dlg.initialIndex, 1);
}

// Without a flag array there is nothing to check, so Space, A and N return false, meaning not
// consumed, and the text keeps its mark. Enter still confirms.
TEST(TreeSelection, WithoutFlagsTheKeysGoToTheTree) {
  FakeTree dlg;
  dlg.texts[0] = W("[x] א");
  dlg.count = 1;
  dlg.checkedMark = "[x]";
  dlg.uncheckedMark = "[ ]";
  dlg.Init();
  EXPECT_FALSE(dlg.HasChecks());
  for (int key : {int(TreeSelectionCore::kKeySpace), int('A'), int('N')}) EXPECT_FALSE(dlg.OnKeyDown(key, false, 0));
  EXPECT_FALSE(dlg.OnKeyDown(' ', true, 0));
  EXPECT_EQ(dlg.ShownText(0), W("[x] א"));
  EXPECT_EQ(dlg.StatusText(), "");
  EXPECT_TRUE(dlg.OnKeyDown(TreeSelectionCore::kKeyEnter, false, 0));
}

TEST(TreeSelection, TextsCaptionsAndCapacity) {
  EXPECT_EQ(TreeSelectionCore::DisplayText(W("אב''ג")), W("אב\"ג"));
  // Pairs of apostrophes are taken from the left: the single one stays, and of the three in a row
  // the first two become a quotation mark and the third remains.
  EXPECT_EQ(TreeSelectionCore::DisplayText("a'b'''c"), "a'b\"'c");
  FakeTree dlg;
  EXPECT_EQ(dlg.Caption(), W("בחר חלון"));
  dlg.title = "T";
  EXPECT_EQ(dlg.Caption(), "T");
  EXPECT_EQ(TreeSelectionCore::OkText(), W("בצע"));
  EXPECT_EQ(TreeSelectionCore::CancelText(), W("בטל"));
  EXPECT_EQ(TreeSelectionCore::AllText(), W("הכל"));
  EXPECT_EQ(TreeSelectionCore::NoneText(), W("כלום"));

  // The array is 44 entries longer than the 256 items the dialog can hold. With a count of 300 the
  // core must cut the count down, and the entries from 256 on show whether MarkAll wrote past that
  // limit.
  bool table[256 + 44];
  for (bool& b : table) b = false;
  dlg.count = 300;
  dlg.checkedMark = "+";
  dlg.uncheckedMark = "-";
  for (int i = 0; i < 256; ++i) dlg.texts[static_cast<std::size_t>(i)] = "-";
  dlg.checkFlags = table;
  dlg.Init();
  EXPECT_EQ(dlg.ItemCount(), 256);
  dlg.MarkAll(true);
  EXPECT_TRUE(table[255]);
  EXPECT_FALSE(table[256]);
  EXPECT_FALSE(table[299]);
  EXPECT_EQ(dlg.treeTexts.size(), 256u);
  EXPECT_FALSE(dlg.Confirm(256));
}
