// The description of an action in the list's "Details" column, and the blanks made visible in
// list cells.
#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "replacer/engine/TextHelpers.h"

namespace replacer::test {
namespace {

// Checks two text conversions against tables of inputs and exact expected strings, with
// SCOPED_TRACE naming the failing row. MakeBlanksVisible rewrites a string in place, while
// GetDetailsText builds a description from the fields of an action. The two meet in condition
// texts, where blanks and dashes appear in their visible form. The last two tests cover long
// texts: a condition text is replaced by a placeholder from 200 characters on, whereas begin texts
// and sizes are shown whole.
TEST(MakeBlanksVisibleTest, BlanksBecomeBulletsAndDashesGetABlankAfterThem) {
  // Some literals are split after \x95 because a hex escape takes in every hex digit that follows,
  // and the letter b is one.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"a b",
       "a\x95"
       "b"},
      {"  ", "\x95\x95"},
      // The blank after the dash is added after the blanks were replaced: it stays a blank.
      {"a-b", "a\x96 b"},
      {"- -", "\x96 \x95\x96 "},
      {"x|y", "x|y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string text = c.in;
    // For "- -" the blank first becomes \x95, then each dash becomes \x96 plus a blank, giving
    // "\x96 \x95\x96 ". In the other order the added blanks would turn into bullets too.
    MakeBlanksVisible(text);
    EXPECT_EQ(text, c.out);
  }
}

// The scope part is followed by three blanks, even when it is empty. Extras come after one more
// blank, in a single parenthesis and separated by commas: size first, then exclusions, then Ensure
// or the condition.
TEST(DetailsTextTest, ScopePartAndExtras) {
  struct Case {
    const char* what;
    // Held by value: each row copies the action out of a temporary Act, which is gone once the
    // table is built.
    ScriptAction action;
    std::string details;
  } cases[] = {
      {"the default action", Act(kOpReplace).a, "Entire document   "},
      {"line by line", Act(kOpReplace, kScopeLineByLine).a, "Inside Lines   "},
      {"between texts with an empty end", Act(kOpReplace, kScopeBetween).Begin("(").a,
       "Between texts \"(\"...\"<EMPTY>\"   "},
      {"size range and both exclusions", Act(kOpReplace, kScopeBetween).Begin("(").Size("1", "9").Exc(true, true).a,
       "Between texts \"(\"...\"<EMPTY>\"    (size 1...9, Exclude begin and end)"},
      {"only a minimum", Act(kOpReplace, kScopeBetween).Begin("(").Size("1", "").a,
       "Between texts \"(\"...\"<EMPTY>\"    (from size 1)"},
      {"only a maximum and exclude end", Act(kOpReplace, kScopeLinesBetween).Size("", "7").Exc(false, true).a,
       "Between lines contains \"<EMPTY>\"...\"<EMPTY>\"    (until size 7, Exclude end)"},
      {"exclude begin and ensure", Act(kOpReplace, kScopeBetween).Begin("a").End("b").Exc(true, false).Repeat().a,
       "Between texts \"a\"...\"b\"    (Exclude begin, Ensure)"},
      {"inverted word by word", Act(kOpReplace, kScopeWordByWord).Begin("a").End("b").Invert().a,
       "Outside lines a-b   "},
      {"inverted between", Act(kOpReplace, kScopeBetween).Begin("x").End("y").Invert().a,
       "Not between texts \"x\"...\"y\"   "},
      {"inverted line by line", Act(kOpReplace, kScopeLineByLine).Invert().a, "Outside Lines   "},
      {"apostrophes of the texts become quotes too", Act(kOpReplace, kScopeBetween).Begin("'").End("b").a,
       "Between texts \"\"\"...\"b\"   "},
      {"an unknown scope kind has no scope part", Act(kOpReplace, 9).a, "   "},
      {"inverted condition with blanks and bars", Act(kOpReplace).NotIf(kConditionContains, "a b|c").a,
       "Entire document    (If not contains \"a\x95"
       "b | c\")"},
      {"condition kinds", Act(kOpReplace).If(kConditionEndsWith, "z").a, "Entire document    (if ends with \"z\")"},
      {"inverted starts with", Act(kOpReplace).NotIf(kConditionStartsWith, "z").a,
       "Entire document    (If not starts with \"z\")"},
      {"condition kind 0 adds nothing whatever its text", Act(kOpReplace).NotIf(kConditionAlways, "abc").a,
       "Entire document   "},
      {"an unknown condition kind has an empty name", Act(kOpReplace).If(7, "q").a, "Entire document    ( \"q\")"},
      {"size and condition in one parenthesis", Act(kOpReplace, kScopeLineByLine).Size("2", "3").If(1, "-").a,
       "Inside Lines    (size 2...3, If contains \"\x96 \")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.action.GetDetailsText(), c.details);
  }
}

TEST(DetailsTextTest, ConditionTextsOf200CharactersOrMoreAreNotShown) {
  struct Case {
    // 199 and 200 sit on either side of the limit. The placeholder row also starts with "When If"
    // instead of "If".
    std::size_t length;
    bool shown;
  } cases[] = {{199, true}, {200, false}, {5000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'x');
    std::string details = Act(kOpReplace).If(kConditionContains, text).a.GetDetailsText();
    if (c.shown) EXPECT_EQ(details, "Entire document    (If contains \"" + text + "\")");
    else EXPECT_EQ(details, "Entire document    (When If contains \"<very big text>\")");
  }
}

TEST(DetailsTextTest, LongTextsAreNotCut) {
  const std::string begin(600, 'b');
  // Sizes are texts, not numbers, so 400 digits pass through unchanged.
  const std::string size(400, '5');
  std::string details = Act(kOpReplace, kScopeBetween).Begin(begin).End("e").Size(size, size).a.GetDetailsText();
  EXPECT_EQ(details, "Between texts \"" + begin + "\"...\"e\"    (size " + size + "..." + size + ")");
}

}  // namespace
}  // namespace replacer::test
