// The line editor's text operations: EXEC's wrap of the selection, the whole line or the
// caret, and the insertion of a point after the selection.
#include <gtest/gtest.h>

#include "authoring/OnlineLineEdit.h"

using namespace onlineedit;

namespace {

// Offsets count from 0 in the seven characters of "x abc y" and the end is exclusive, so 2 to 5 is
// "abc". The caret lands after the closing marks: 2 + 2 + 3 + 2 gives 9. An end of 99 is cut to 7.
TEST(OnlineLineEdit, ExecWrapsTheSelectionTheLineOrTheCaret) {
  const struct {
    const char* name;
    long from, to;
    bool all;
    const char* text;
    const char* wrapped;
    long caret;
  } cases[] = {
      {"selection", 2, 5, false, "x [[abc]] y", "[[abc]]", 9},
      {"whole line", 2, 5, true, "[[x abc y]]", "[[x abc y]]", 11},
      {"nothing selected", 1, 1, false, "x[[]] abc y", "[[]]", 5},
      {"reversed range", 5, 2, false, "x [[abc]] y", "[[abc]]", 9},
      {"past the end", 5, 99, false, "x abc[[ y]]", "[[ y]]", 11},
  };
  for (const auto& c : cases) {
    const EditResult r = Exec("x abc y", c.from, c.to, "[[", "]]", c.all);
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.wrapped, c.wrapped) << c.name;
    EXPECT_EQ(r.selStart, c.caret) << c.name;
    EXPECT_EQ(r.selEnd, c.caret) << c.name;
  }
}

// The byte goes in at the given offset and the caret follows it, so 3 becomes 4. Offset 9 in a
// line of two characters is brought back to its end.
TEST(OnlineLineEdit, APointGoesAfterTheSelection) {
  const EditResult r = InsertPoint("abc", 3, static_cast<char>(0xC8));
  EXPECT_EQ(r.text, "abc\xC8");
  EXPECT_EQ(r.selStart, 4);
  EXPECT_EQ(r.selEnd, 4);
  EXPECT_EQ(InsertPoint("abcd", 1, 'X').text, "aXbcd");
  EXPECT_EQ(InsertPoint("ab", 9, 'X').text, "abX");
}

TEST(OnlineLineEdit, PointButtonsSkipCa) {
  for (const PointButton& b : kPointButtons) EXPECT_NE(b.byte, 0xCA);
  EXPECT_EQ(kPointButtons[0].byte, 0xC0);
  // An unbroken run from 0xC0 would put 0xD1 here; leaving out 0xCA moves it up by one.
  EXPECT_EQ(kPointButtons[17].byte, 0xD2);
  EXPECT_EQ(kPointButtons[8].id, 1018);
  EXPECT_EQ(kPointButtons[8].byte, 0xC8);
}

}  // namespace
