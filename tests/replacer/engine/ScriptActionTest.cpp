// The action record and its script line of 19 TAB-separated fields.
#include <gtest/gtest.h>

#include "replacer/engine/ScriptAction.h"

namespace replacer {
namespace {

// Written out by hand so that a change of the field order or of a default shows up here. Fields 8
// to 13 and 16 are the empty texts.
constexpr const char* kDefaultLine = "1\t0\t0\t0\t0\t0\t0\t\t\t\t\t\t\t0\t1\t\t0\t1\t1";

void ExpectDefaults(const ScriptAction& a) {
  ScriptAction d;
  // Comparing the formatted lines covers the 19 stored fields at once; the checks below name the
  // flags whose default is 1.
  EXPECT_EQ(a.FormatActionLine(), d.FormatActionLine());
  EXPECT_EQ(a.enabled, 1);
  EXPECT_EQ(a.reservedFlag, 1);
  EXPECT_EQ(a.oldHasWildcard, 1);
  EXPECT_EQ(a.conditionHasWildcard, 1);
  // The two flags for BEGIN and END have no field in the script line, so the comparison above
  // cannot see them.
  EXPECT_EQ(a.beginIsWildcard, 1);
  EXPECT_EQ(a.endIsWildcard, 1);
}

TEST(ScriptActionTest, DefaultRecordFormatsAndParsesBack) {
  ScriptAction a;
  EXPECT_EQ(a.FormatActionLine(), kDefaultLine);
  ScriptAction b;
  // Values other than the defaults, so that the parse has to overwrite them.
  b.operation = 7;
  b.oldText = "x";
  EXPECT_TRUE(b.ParseActionLine(kDefaultLine));
  ExpectDefaults(b);
}

TEST(ScriptActionTest, FieldCountDecides) {
  struct Case {
    int tabs;
    // A line with n tabs has n + 1 fields, so 18 tabs give the required 19. One field more is
    // refused just like one too few.
    bool ok;
  } cases[] = {{18, true}, {17, false}, {19, false}, {0, false}, {99, false}, {150, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabs);
    ScriptAction a;
    // A refused line must not leave old values behind: the record goes back to its defaults, and
    // these two values would show it if it did not.
    a.operation = 5;
    a.beginText = "keep?";
    EXPECT_EQ(a.ParseActionLine(std::string(c.tabs, '\t')), c.ok);
    if (c.ok) {
      // Empty fields still count: integers 0 and empty texts.
      EXPECT_EQ(a.enabled, 0);
      EXPECT_EQ(a.reservedFlag, 0);
      EXPECT_EQ(a.conditionHasWildcard, 0);
      EXPECT_EQ(a.beginText, "");
    } else {
      ExpectDefaults(a);
    }
  }
  ScriptAction e;
  EXPECT_FALSE(e.ParseActionLine(""));
  ExpectDefaults(e);
}

TEST(ScriptActionTest, EveryFieldRoundTripsInItsPlace) {
  ScriptAction a;
  // Every stored field gets a value other than its default, so one that is not written or not read
  // back is noticed.
  a.enabled = 0;
  a.scopeKind = 3;
  a.operation = 21;
  a.ensureRepeat = 1;
  a.scopeInvert = 1;
  a.excludeBegin = 1;
  a.excludeEnd = 1;
  // Backslash and n are two characters here. The record stores texts as written; escapes are not
  // decoded at this stage.
  a.beginText = "B\\n";
  a.endText = "E$A";
  a.newText = "NEW";
  a.oldText = "OLD";
  a.sizeMin = "2";
  a.sizeMax = "30";
  a.conditionKind = 2;
  a.reservedFlag = 0;
  a.conditionText = "a|b";
  a.conditionInvert = 1;
  a.oldHasWildcard = 0;
  a.conditionHasWildcard = 0;
  const std::string line = a.FormatActionLine();
  // Fields 8-13: begin, end, new, old, size min, size max.
  EXPECT_EQ(line, "0\t3\t21\t1\t1\t1\t1\tB\\n\tE$A\tNEW\tOLD\t2\t30\t2\t0\ta|b\t1\t0\t0");
  ScriptAction b;
  ASSERT_TRUE(b.ParseActionLine(line));
  EXPECT_EQ(b.FormatActionLine(), line);
}

TEST(ScriptActionTest, IntegerFieldsReadLikeDecimalConversion) {
  struct Case {
    const char* text;
    // Reading stops at the first character that is not a digit, no digits give 0, and values
    // outside the range of int are held at its ends instead of wrapping around.
    int value;
  } cases[] = {{"12abc", 12},
               {"abc", 0},
               {"  -5", -5},
               {"+7", 7},
               {"", 0},
               {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptAction a;
    // The text goes into the third field, the operation code.
    std::string line = std::string("1\t0\t") + c.text + "\t0\t0\t0\t0\t\t\t\t\t\t\t0\t1\t\t0\t1\t1";
    ASSERT_TRUE(a.ParseActionLine(line));
    EXPECT_EQ(a.operation, c.value);
  }
}

TEST(ScriptActionTest, TabInsideATextCannotBeStored) {
  ScriptAction a;
  // Formatting does not escape the tab, so the line gets 20 fields and the parse refuses it as a
  // whole, instead of shifting the texts by one field.
  a.oldText = "a\tb";
  ScriptAction b;
  EXPECT_FALSE(b.ParseActionLine(a.FormatActionLine()));
  ExpectDefaults(b);
}

TEST(ScriptActionTest, OperationNamesWrapOnFiveBits) {
  struct Case {
    // Only the low five bits choose the name: 32 gives 0, 59 gives 27, and -1 gives 31, which has
    // no name. Any code can therefore be looked up without leaving the table.
    int code;
    const char* name;
  } cases[] = {{0, "Replace"},     {3, "Call-Script"}, {11, "Add Zidizav titles to notes"},
               {27, "RepTabExec"}, {28, ""},           {31, ""},
               {32, "Replace"},    {59, "RepTabExec"}, {-1, ""}};
  for (const Case& c : cases) {
    ScriptAction a;
    a.operation = c.code;
    EXPECT_EQ(a.GetOperationName(), c.name) << c.code;
  }
  EXPECT_STREQ(OperationLabel(8), "Replace only BEGIN END bounds  (without text inside)");
  EXPECT_STREQ(OperationLabel(9), "Convert char prefixes to tags a?a?a? => <a>?\?\?</a>");
  EXPECT_STREQ(ScopeKindLabel(1), "Line by Line  (depends condition)");
  EXPECT_STREQ(ConditionKindLabel(0), "Allways");
  EXPECT_STREQ(OperationLabel(28), "");
}

TEST(ScriptActionTest, SplitFieldsKeepsEmptyPiecesAndStopsAtTheMaximum) {
  struct Case {
    const char* text;
    // An empty text still gives one empty piece, and a separator at the end gives one more. At the
    // maximum the rest is dropped, not added to the last piece: c and d are lost.
    int max;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", 10, {""}}, {"a", 10, {"a"}}, {"a,", 10, {"a", ""}}, {",,", 10, {"", "", ""}}, {"a,b,c,d", 2, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> out;
    int n = ScriptAction::SplitFields(c.text, ',', out, c.max);
    ASSERT_EQ(n, static_cast<int>(c.pieces.size()));
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], c.pieces[i]);
  }
}

}  // namespace
}  // namespace replacer
