// The texts of the panel's editors, menus and help, and the script picker's names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../../support/TestFiles.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "replacer/PopupChoice.h"
#include "replacer/actions/ActionEditing.h"
#include "replacer/actions/ActionHelp.h"

namespace replacer {
namespace {

// Turns texts into texts without opening a window: '|' lists become editor lines and back, a macro
// is added to a text, script names are collected from folders, help texts are looked up by code,
// and long menu items are cut. Most tests run a table of inputs and expected outputs, with
// SCOPED_TRACE naming the failing input. The script name tests share a fixture that makes two
// folders under the temp folder and removes them after each test. In a list '|' separates the
// alternatives, and "$|" stands for a bar inside one.
TEST(ActionEditingTest, ListsBecomeEditorLinesAndComeBack) {
  struct Case {
    const char* list;
    const char* lines;
  } cases[] = {
      {"x$|y|b|c", "x|y\r\nb\r\nc"}, {"a|b$|c", "a\r\nb|c"}, {"single", "single"}, {"", ""}, {"|", "\r\n"},
      {"a||b", "a\r\n\r\nb"},        {"$$|x", "$|x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // Only the dollar right before a bar is its escape: "$$|x" shows as "$|x", and on the way back
    // the bar gets its dollar again.
    EXPECT_EQ(ListTextForEditor(c.list), c.lines);
    EXPECT_EQ(ListTextFromEditor(c.lines), c.list);
  }
}

TEST(ActionEditingTest, EditorLinesBackIntoAList) {
  struct Case {
    const char* lines;
    const char* list;
  } cases[] = {
      {"a\tb", "a\\tb"},
      {"x|y\r\nz", "x$|y|z"},
      // "\t" typed as two characters stays as typed; the run decodes it.
      {"\\t", "\\t"},
      {"a\r\n", "a|"},
      {"lone\rcr", "lone\rcr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // These inputs are checked in one direction. A final CR LF leaves an empty last alternative
    // ("a\r\n" gives "a|"), while a lone CR is no line break and stays in the text.
    EXPECT_EQ(ListTextFromEditor(c.lines), c.list);
  }
}

TEST(ActionEditingTest, InsertedMacroBecomesTheLastLine) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"", "<Digits>"},
      {"a\r\n\r\nb", "a\r\nb\r\n<Digits>"},
      {"a", "a\r\n<Digits>"},
      {"a\r\n", "a\r\n<Digits>"},
      {"\r\n\r\n\r\nx\r\n\r\n\r\n\r\ny", "x\r\ny\r\n<Digits>"},
      {"\r\nfirst", "first\r\n<Digits>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Blank lines are dropped wherever they stand before the macro is added, so "a\r\n\r\nb" gives
    // three lines. An empty text gives the macro alone, with no line break before it.
    EXPECT_EQ(InsertMacroLine(c.text, "<Digits>"), c.result);
  }
}

class ScriptNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that share the temp folder at the same time from removing
    // each other's files.
    root_ = plat::JoinPath(plat::SystemTempFolder(), "replacer-script-names-" + std::to_string(::getpid()));
    user_ = plat::JoinPath(root_, "user");
    program_ = plat::JoinPath(root_, "program");
    // A fatal failure in SetUp skips the test body, so no test runs against folders that could not
    // be made.
    ASSERT_TRUE(plat::MakeFolders(user_));
    ASSERT_TRUE(plat::MakeFolders(program_));
  }
  void TearDown() override { testfs::RemoveTree(root_); }
  // An ASSERT in a helper leaves only the helper: after a failed write the calling test goes on
  // and fails at its own comparison.
  static void Touch(const std::string& folder, const std::string& name) {
    ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(folder, name), "1\t0\t0"));
  }
  std::string root_, user_, program_;
};

TEST_F(ScriptNamesTest, OffersScriptsWithoutUnderscoreNamesFoldersOrOtherFiles) {
  Touch(user_, "_x.rep");
  Touch(user_, "Y.REP");
  Touch(user_, "z.rep");
  Touch(user_, "w.txt");
  // A folder with a script's extension must not be offered as a script.
  ASSERT_TRUE(plat::MakeFolders(plat::JoinPath(user_, "d.rep")));
  std::vector<std::string> folders = {user_};
  // The extension goes, but the name keeps its case: "Y.REP" is offered as "Y".
  EXPECT_EQ(CollectScriptNames(folders, 512), (std::vector<std::string>{"Y", "z"}));
}

TEST_F(ScriptNamesTest, ExtensionsInOtherMixturesOfCaseStay) {
  Touch(user_, "a.Rep");
  Touch(user_, "b.rEp");
  Touch(user_, "c.rep.rep");
  Touch(user_, "_Replace_0000ABCD.rep");
  std::vector<std::string> folders = {user_};
  // ".Rep" is taken off and ".rEp" stays part of the name, though both files are offered. A
  // doubled extension goes completely: "c.rep.rep" gives "c".
  EXPECT_EQ(CollectScriptNames(folders, 512), (std::vector<std::string>{"a", "b.rEp", "c"}));
}

TEST_F(ScriptNamesTest, TheUserScriptsComeFirstAndANameInBothIsOfferedOnce) {
  Touch(user_, "mine.rep");
  Touch(user_, "shared.rep");
  // The two files differ in the case of the extension only, so they are one name once it is
  // removed.
  Touch(program_, "shared.REP");
  Touch(program_, "shipped.rep");
  std::vector<std::string> folders = {user_, program_};
  EXPECT_EQ(CollectScriptNames(folders, 512), (std::vector<std::string>{"mine", "shared", "shipped"}));
  // The limit counts offered names over all folders together: two from the user folder leave no
  // room for "shipped".
  EXPECT_EQ(CollectScriptNames(folders, 2), (std::vector<std::string>{"mine", "shared"}));
  EXPECT_TRUE(CollectScriptNames(folders, 0).empty());
}

TEST_F(ScriptNamesTest, AFolderThatCannotBeListedAddsNothing) {
  Touch(program_, "p.rep");
  // A missing folder and an empty path come first, to show that neither ends the search before the
  // folder that can be listed.
  std::vector<std::string> folders = {plat::JoinPath(root_, "missing"), "", program_};
  EXPECT_EQ(CollectScriptNames(folders, 512), (std::vector<std::string>{"p"}));
  std::vector<std::string> none = {plat::JoinPath(root_, "missing")};
  EXPECT_TRUE(CollectScriptNames(none, 512).empty());
}

TEST(ActionHelpTest, HelpTextsByOperationCode) {
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(OperationHelpText(0).rfind("REPLACE - replace simple or wildcard on curent scope", 0), 0u);
  // Code 7 is an operation without a help text, while 28 and -1 lie outside the codes 0 to 27.
  // Both kinds give an empty text.
  EXPECT_EQ(OperationHelpText(7), "");
  EXPECT_EQ(OperationHelpText(28), "");
  EXPECT_EQ(OperationHelpText(-1), "");
  EXPECT_EQ(OperationHelpText(18),
            "General purpose fast solutions on Debug (on EXECUTE folder)  no params, should process line by line, "
            "append <SUS> if the last hebrew letter is not inside { } and there is no , . ? ! : after the last "
            "hebrew letter");
  EXPECT_EQ(OperationHelpText(10), "Just break now");
  // Line breaks are CR LF; an escaped backslash is one backslash.
  EXPECT_NE(OperationHelpText(6).find("H h N n C c\r\n\r\nFormat: MinLen"), std::string::npos);
  EXPECT_NE(OperationHelpText(13).find("\r\n\r\n\\n and \\r also supported"), std::string::npos);
  // The Hebrew letters of the example are Windows-1255.
  const std::string compare = OperationHelpText(19);
  // The example is 27 letters and a comma, which is 28 bytes at one byte a letter.
  EXPECT_EQ(compare.substr(compare.size() - 28), cp1255::W("אבגדהוזחטיכלמנסעפצקרשתםןץףך,"));
  for (int code = 0; code < 28; ++code) EXPECT_EQ(OperationHelpText(code).empty(), code == 7) << code;
  EXPECT_EQ(WildcardHelpText().rfind("WILDCARDS TEXTS\r\n\r\nWildcard texts $A - $H", 0), 0u);
}

TEST(ActionHelpTest, PresetsAndMacros) {
  EXPECT_STREQ(kWrapPresets[1].name, "HTML Yellow mark");
  EXPECT_STREQ(kWrapPresets[1].prefix, "<span style='background-color:yellow;'>");
  EXPECT_STREQ(kWrapPresets[1].suffix, "</span>");
  EXPECT_STREQ(kWrapPresets[2].prefix, "<span style='background-color:#C8FFE3;'>");
  EXPECT_STREQ(kWrapPresets[4].suffix, "))");
  // Index 3 is the fourth macro, the one the condition editor's test picks with menu entry 4.
  EXPECT_STREQ(kConditionMacroNames[3], "<Digits>");
}

TEST(PopupChoiceTest, ItemsAreCutAtTheirMaximumOfAtMost1000) {
  struct Case {
    std::size_t length;
    int maximum;
    std::size_t shown;  // characters of the item shown
    bool cut;
  } cases[] = {
      {1500, 9999, 1000, true}, {1000, 9999, 1000, false}, {10, 5, 5, true},
      {5, 5, 5, false},         {3, 0, 0, true},           {0, 10, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string item(c.length, 'q');
    std::string shown = PopupItemText(item, c.maximum);
    // The " ..." comes on top of the limit, so 1500 characters give 1000 and the mark, 1004 in
    // all. An item of exactly the limit is shown whole, and a maximum of 0 leaves only the mark.
    EXPECT_EQ(shown, std::string(c.shown, 'q') + (c.cut ? " ..." : ""));
  }
}

}  // namespace
}  // namespace replacer
