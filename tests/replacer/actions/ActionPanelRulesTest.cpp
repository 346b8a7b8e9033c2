// The settings panel's rules without its window: list items and their codes, labels and
// enabled fields by scope, operation and condition, and typed texts as line fields.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "replacer/actions/ActionPanelRules.h"
#include "replacer/engine/ScriptAction.h"

namespace replacer {
namespace {

// Asks the panel's rule functions directly and compares their answers with tables. An operation
// has a code, which scripts store, and a separate position in the list; the item's text ends in
// the code in brackets, from which it is read back. Scope, operation and condition codes together
// give one PanelFieldRules with labels and enabled flags, and the tests vary one of the three
// while the other two stay fixed. Codes that no list item carries are tried too, since they must
// still give usable rules. The last test covers typed control characters, which become escapes
// before they enter a script line.
TEST(ActionPanelRulesTest, OperationListOrderCarriesEveryCodeOnce) {
  // A set drops duplicates, so 28 entries with 0 as the lowest and 27 as the highest mean that
  // each code occurs, and none twice.
  std::set<int> codes(kOperationListCodes, kOperationListCodes + kOperationListSize);
  EXPECT_EQ(codes.size(), 28u);
  EXPECT_EQ(*codes.begin(), 0);
  EXPECT_EQ(*codes.rbegin(), 27);
  struct Case {
    int index;
    int code;
    const char* name;
  } cases[] = {
      {0, 0, "Replace"},
      {1, 8, "Replace only BEGIN END bounds  (without text inside)"},
      {2, 25, "ReplaceTable CLEAR"},
      {3, 26, "ReplaceTable ADD"},
      {5, 20, "Merge corrections from 2'nd file (on scope)"},
      {6, 1, "Wrap entire scope by PREFIX and SUFFIX"},
      {8, 3, "Call another script"},
      {10, 21, "Balance TAGS"},
      {14, 7, "Reverse text"},
      {22, 19, "Compare"},
      {26, 10, "Break"},
      {27, 18, "Debug  (coded on Debug)"},
  };
  std::vector<std::string> items = OperationComboItems();
  // This has to stop the test on a wrong size, because the loop below indexes the items up to
  // position 27.
  ASSERT_EQ(items.size(), 28u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(OperationCodeAtListIndex(c.index), c.code);
    EXPECT_EQ(OperationListIndexOf(c.code), c.index);
    const std::string& item = items[static_cast<std::size_t>(c.index)];
    EXPECT_EQ(item.rfind(std::string(c.name) + " ", 0), 0u) << item;
    // The digits and two brackets are cut from the end: four characters "[25]" for code 25, three
    // characters "[8]" for code 8.
    EXPECT_EQ(item.substr(item.size() - std::to_string(c.code).size() - 2), "[" + std::to_string(c.code) + "]");
    EXPECT_EQ(CodeFromItemText(item), c.code);
  }
  // A position outside the list falls back to code 0, "Replace", but a code outside the list gives
  // -1 as its position, so callers of OperationListIndexOf have to handle a negative result.
  EXPECT_EQ(OperationCodeAtListIndex(-1), 0);
  EXPECT_EQ(OperationCodeAtListIndex(28), 0);
  EXPECT_EQ(OperationListIndexOf(28), -1);
}

TEST(ActionPanelRulesTest, ScopeAndConditionItemsAreIndexedByCode) {
  std::vector<std::string> scopes = ScopeComboItems();
  ASSERT_EQ(scopes.size(), 5u);
  EXPECT_EQ(scopes[0].rfind("Entire document ", 0), 0u);
  EXPECT_EQ(scopes[3].rfind("Between line contains BEGIN and line contains END ", 0), 0u);
  std::vector<std::string> conditions = ConditionComboItems();
  ASSERT_EQ(conditions.size(), 4u);
  EXPECT_EQ(conditions[0].rfind("Allways ", 0), 0u);
  // In these two lists the position is the code, unlike in the operation list. Inserting an item
  // in the middle would change what stored scripts mean.
  for (std::size_t i = 0; i < scopes.size(); ++i) EXPECT_EQ(CodeFromItemText(scopes[i]), static_cast<int>(i));
  for (std::size_t i = 0; i < conditions.size(); ++i) EXPECT_EQ(CodeFromItemText(conditions[i]), static_cast<int>(i));
}

TEST(ActionPanelRulesTest, CodeOfAnItemText) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"Break     [10]", 10},   {"no bracket", 0}, {"", 0}, {"a [3] b [5]", 3}, {"[", 0},
      {"Unknown     [-4]", -4}, {"x [ 12]", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The first bracket decides, so "a [3] b [5]" gives 3. A minus sign and a blank before the
    // digits are accepted; a text with no bracket, or with nothing after it, gives 0.
    EXPECT_EQ(CodeFromItemText(c.text), c.code);
  }
  // The item for an unknown code carries that code in the same brackets, so it can be read back
  // like a known one.
  EXPECT_EQ(CodeFromItemText(UnknownComboItem(28)), 28);
  EXPECT_EQ(UnknownComboItem(28).rfind("Unknown ", 0), 0u);
}

TEST(ActionPanelRulesTest, LabelsAndEnabledFieldsOfEveryOperation) {
  struct Case {
    int code;
    const char* oldLabel;
    const char* newLabel;
  } cases[] = {
      {0, "Old text", "New text"},
      {1, "Prefix", "Suffix"},
      {2, "", ""},
      {3, "Script name", ""},
      {4, "", ""},
      {5, "Begin tag", "End tag"},
      {6, "Representive Wildcard character (for some values use comma)",
       "Ranges: MinSz, MaxSz, Val, Val,... FromVal - ToVal ..."},
      {7, "", ""},
      {8, "New begin text", "New end text"},
      {9, "Prefix characters - Non nesting (e.g acde...)", "Prefix characters - Nesting"},
      {10, "", ""},
      {11, "Begin note delimiter  (e.g < )", "End note delimiter  (e.g > )"},
      {12, "Begin tag  (or tags seperated by '|')", "End tag  (or tags seperated by '|')"},
      {13, "CommentPrefix, CommentSuffix", "CommentPrefix2ndFile, CommentSuffix2ndFile"},
      {14, "Begin scope text", "End scope text"},
      {15, "Begin area text", "End area text"},
      {16, "BeginAreaTxt,  NewBeginTxt,  [NotesPrefix, Delim] ", "EndAreaTxt,  NewEndTxt,  [NotesSuffix]"},
      {17, "<LinkBegin>,       <LinkEnd>", "<NoteNumBeg>,     <NoteNumEnd>"},
      {18, "Debug mode and param 1", "Debug mode param 2 (see help)"},
      {19, "Relevant chars to compare", ""},
      {20, "BeginScopeText ('Scopes' section is not relevant on this mode)",
       "EndScopeText ('Scopes' section is not relevant on this mode)"},
      {21, "Begin tag", "End tag"},
      {22, "Numer added prefix (optional)", "Numer added suffix (optional)"},
      {23, "Open bracket single char:   ( or { or [ or <...", "Close bracket single char:   ] or } or ) or > ..."},
      {24, "High title level         @ or # or ^", "Low title level           @ or # or ^"},
      {25, "", ""},
      {26, "Old text", "New text"},
      {27, "", ""},
      // Codes no item carries are ruled as "Replace".
      {28, "Old text", "New text"},
      {-1, "Old text", "New text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    PanelFieldRules r = FieldRulesFor(kScopeEntireDocument, c.code, kConditionAlways);
    EXPECT_EQ(r.oldLabel, c.oldLabel);
    EXPECT_EQ(r.newLabel, c.newLabel);
    // A field is enabled exactly when its label has text, so the table needs no columns for the
    // flags.
    EXPECT_EQ(r.oldEnabled, *c.oldLabel != '\0');
    EXPECT_EQ(r.newEnabled, *c.newLabel != '\0');
    // Code 26 has the same two labels as "Replace" but leaves the repeat box disabled, so the box
    // cannot be derived from the labels. The codes 28 and -1 get it because they are ruled as code
    // 0.
    EXPECT_EQ(r.repeatEnabled, c.code == 0 || c.code == 28 || c.code == -1);
  }
}

TEST(ActionPanelRulesTest, ScopeRules) {
  struct Case {
    int scope;
    const char* begin;
    const char* end;
    // The flags for the size fields, the exclude boxes and the scope's invert box, in this order.
    bool size, exclude, invert;
  } cases[] = {
      {0, "", "", false, false, false},
      {1, "", "", true, false, true},
      {2, "Begin substring", "End substring", true, true, true},
      {3, "Begin line substring", "End  line substring", true, true, true},
      {4, "Begin word delimiter", "End word delimiter", false, false, true},
      {5, "", "", false, false, false},
      {-2, "", "", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scope);
    // Scope 4 has two delimiter fields but neither size nor exclude. The unknown scopes 5 and -2
    // are ruled like scope 0, with all of these fields off.
    PanelFieldRules r = FieldRulesFor(c.scope, kOpReplace, kConditionAlways);
    EXPECT_EQ(r.beginLabel, c.begin);
    EXPECT_EQ(r.endLabel, c.end);
    EXPECT_EQ(r.beginEnabled, *c.begin != '\0');
    EXPECT_EQ(r.endEnabled, *c.end != '\0');
    EXPECT_EQ(r.sizeEnabled, c.size);
    EXPECT_EQ(r.sizeLabelShown, c.size);
    EXPECT_EQ(r.excludeEnabled, c.exclude);
    EXPECT_EQ(r.scopeInvertEnabled, c.invert);
  }
}

TEST(ActionPanelRulesTest, ConditionRules) {
  // Kind 6 is beyond the four listed conditions and still gets its text field. Unknown conditions
  // are therefore ruled as text conditions, while unknown scopes and operations fall back to the
  // rules of code 0.
  for (int kind : {0, 1, 2, 3, 6}) {
    SCOPED_TRACE(kind);
    PanelFieldRules r = FieldRulesFor(kScopeEntireDocument, kOpReplace, kind);
    EXPECT_EQ(r.conditionTextEnabled, kind != 0);
    EXPECT_EQ(r.conditionLabel, kind != 0 ? "Text   (use '|' delimiter for some texts)" : "");
  }
}

TEST(ActionPanelRulesTest, SwitchedControlsLeaveTheWildcardHelpButton) {
  // The set drops repeated ids, so a size of 20 means that no control is listed twice.
  std::set<int> ids(kPanelSwitchedControls, kPanelSwitchedControls + 20);
  EXPECT_EQ(ids.size(), 20u);
  // Disabling the panel switches the listed controls off, and the wildcard help has to stay within
  // reach then.
  EXPECT_EQ(ids.count(kIdWildcardHelpButton), 0u);
  // The ids are written as numbers, so changing a constant's value fails here even if its name
  // stays the same.
  for (int id : {1013, 1016, 1017, 1029, 1030, 1032, 1034, 1018, 1015, 1027,
                 1014, 1019, 1020, 1021, 1042, 1043, 1031, 1048, 1046, 1047})
    EXPECT_EQ(ids.count(id), 1u) << id;
}

TEST(ActionPanelRulesTest, TypedTabsAndLineBreaksBecomeEscapes) {
  struct Case {
    const char* typed;
    const char* field;
  } cases[] = {
      {"a\tb", "a\\tb"},        {"\t", "\\t"}, {"x\r\ny", "x\\r\\ny"}, {"\\t stays", "\\t stays"},
      {"plain $A", "plain $A"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A raw TAB would split the field in a script line and a line break would end the line, so CR
    // and LF are escaped one by one. A backslash is not doubled: a typed TAB and a typed "\t" give
    // the same field text.
    EXPECT_EQ(FieldTextFromTyped(c.typed), c.field);
  }
}

}  // namespace
}  // namespace replacer
