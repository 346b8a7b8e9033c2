// Replacing, the replace table, wrapping, removing, points, reversing and called scripts.
#include <cstdio>

#include "EngineTestSupport.h"

namespace replacer::test {
namespace {

using OperationTest = EngineTest;

struct Case {
  const char* name;
  std::vector<std::string> lines;
  std::string input;
  std::string expected;
};

Act Rep(std::string from, std::string to, int scope = kScopeEntireDocument) {
  return std::move(Act(kOpReplace, scope).Old(std::move(from)).New(std::move(to)));
}
std::string TableAdd(std::string olds, std::string news) {
  return Act(kOpReplaceTableAdd).Old(std::move(olds)).New(std::move(news));
}

TEST_F(OperationTest, Replacing) {
  const std::vector<Case> cases = {
      {"plain", {Rep("ab", "X")}, "abcabab", "XcXX"},
      {"not overlapping", {Rep("aa", "b")}, "aaa", "ba"},
      {"seven blanks become one", {Rep("  ", " ").Repeat()}, "a       b", "a b"},
      {"repeat until stable", {Rep("ab", "b").Repeat()}, "aaab", "b"},
      {"new text holding the old one: one pass", {Rep("a", "ab").Repeat()}, "aa", "abab"},
      {"empty old text", {Rep("", "x").Repeat()}, "abc", "abc"},
      {"escapes decoded", {Rep("\\n", "\\t")}, "a\nb", "a\tb"},
      {"line scope", {Rep("a", "b", kScopeLineByLine)}, "a\na", "b\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.lines, c.input), c.expected);
  }
}

TEST_F(OperationTest, RepeatedReplaceStopsOnCtrlShiftFromTheSixthPass) {
  // Each pass halves the run of a's; Ctrl+Shift is tested after the sixth pass only.
  ctrlShiftFromCall_ = 1;
  std::string text(1 << 10, 'a');
  ExecutionLevel level;
  level.Start(WriteScript("s", {Rep("aa", "a").Repeat(), Rep("a", "b")}), text);
  level.Step();
  EXPECT_TRUE(g_BreakRequested);
  // The text after six passes stays: overlapping runs collapse from the second pass on, so the
  // second pass already leaves one a; the break test never ran.
  EXPECT_EQ(level.Text(), "a");
  EXPECT_EQ(ctrlShiftCalls_, 1);  // the one after the line

  g_BreakRequested = false;
  ctrlShiftCalls_ = 0;
  // "ab" -> "b" needs one pass per a: 10 passes for ten a's.
  ExecutionLevel slow;
  slow.Start(WriteScript("t", {Rep("ab", "b").Repeat()}), std::string(10, 'a') + "b");
  slow.Step();
  EXPECT_TRUE(g_BreakRequested);
  EXPECT_EQ(slow.Text(), std::string(4, 'a') + "b");
  EXPECT_EQ(ctrlShiftCalls_, 2);  // after the sixth pass, and after the line
}

TEST_F(OperationTest, RepeatedReplacesThatWouldNeverEndStopWithAMessage) {
  const std::string stopped =
      "ERROR: The repeated replace on line %d still found its text after 1000 passes and was stopped!";
  auto message = [&](int line) {
    char text[200];
    std::snprintf(text, sizeof text, stopped.c_str(), line);
    return std::string(text);
  };
  struct Row {
    const char* name;
    std::vector<std::string> lines;
    std::string input;
    std::vector<std::string> messages;
    std::string expected;  // "" : not compared (the text the passes grew)
  } rows[] = {
      {"the new text makes the old one again", {Rep("ab", "bbaa").Repeat()}, "aab", {message(1)}, ""},
      {"through the replace table",
       {TableAdd("x|ab", "y|bbaa"), Act(kOpReplaceTableExecute).Repeat()},
       "aab",
       {message(2)},
       ""},
      {"reported once for a line of many segments",
       {Rep("x", "y"), Rep("ab", "bbaa", kScopeLineByLine).Repeat()},
       "aab\naab\naab",
       {message(2)},
       ""},
      {"a shorter new text ends by itself", {Rep("ab", "b").Repeat()}, std::string(3000, 'a') + "b", {}, "b"},
      {"an equally long one that ends", {Rep("ba", "ab").Repeat()}, "bbbbbaaaaa", {}, "aaaaabbbbb"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    sink_.messages.clear();
    std::string out = Run(r.lines, r.input);
    EXPECT_EQ(sink_.messages, r.messages);
    if (!r.expected.empty()) {
      EXPECT_EQ(out, r.expected);
    }
    EXPECT_FALSE(g_BreakRequested);
  }
  // The stop key still stops such a replace at once from the sixth pass on.
  sink_.messages.clear();
  ctrlShiftFromCall_ = 1;
  Run(std::vector<std::string>{Rep("ab", "bbaa").Repeat()}, "aab");
  EXPECT_TRUE(g_BreakRequested);
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(OperationTest, ReplaceTable) {
  const std::vector<Case> cases = {
      {"each entry works on the previous result", {TableAdd("a|b", "b|c"), Act(kOpReplaceTableExecute)}, "a", "c"},
      {"ADD after EXECUTE still counts", {Act(kOpReplaceTableExecute), TableAdd("x", "y")}, "xx", "yy"},
      {"shorter list decides", {TableAdd("a|b|c", "1|2"), Act(kOpReplaceTableExecute)}, "abc", "12c"},
      {"wildcard entry", {TableAdd("$D", "<$D>"), Act(kOpReplaceTableExecute)}, "a12", "a<12>"},
      {"escapes decoded per entry", {TableAdd("\\n|$$", "-|+"), Act(kOpReplaceTableExecute)}, "a\nb$$", "a-b+"},
      {"repeat flag of the line", {TableAdd("  ", " "), Act(kOpReplaceTableExecute).Repeat()}, "a    b", "a b"},
      {"CLEAR before ADD",
       {TableAdd("a", "b"), Act(kOpReplaceTableClear), TableAdd("c", "d"), Act(kOpReplaceTableExecute)},
       "ac",
       "ad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExecutionLevel::ClearReplaceTable();
    EXPECT_EQ(Run(c.lines, c.input), c.expected);
  }
  // The table lives on between runs of scripts without a CLEAR.
  ExecutionLevel::ClearReplaceTable();
  Run({TableAdd("p", "q")}, "");
  EXPECT_EQ(Run(Act(kOpReplaceTableExecute).Line(), "pp"), "qq");
  EXPECT_EQ(ExecutionLevel::ReplaceTable().size(), 1u);
  // An empty table passes the text.
  ExecutionLevel::ClearReplaceTable();
  EXPECT_EQ(Run(Act(kOpReplaceTableExecute).Line(), "pp"), "pp");
}

TEST_F(OperationTest, ReplaceTableHoldsAtMost4096Entries) {
  std::string olds, news;
  for (int i = 0; i < 5000; ++i) {
    if (i) {
      olds += '|';
      news += '|';
    }
    olds += "k" + std::to_string(i) + ";";
    news += "v";
  }
  Run({TableAdd(olds, news), TableAdd("z", "y")}, "");
  EXPECT_EQ(ExecutionLevel::ReplaceTable().size(), 4096u);
  EXPECT_EQ(ExecutionLevel::ReplaceTable().back().oldText, "k4095;");
}

TEST_F(OperationTest, TextOperations) {
  const std::vector<Case> cases = {
      {"wrap the entire text", {Act(kOpWrap).Old("<").New(">")}, "a\nb\n", "<a\nb\n>"},
      {"wrap lines before their LF", {Act(kOpWrap, kScopeLineByLine).Old("<").New(">")}, "a\nb\n", "<a>\n<b>\n<>"},
      {"wrap lines, size range excludes the empty last line",
       {Act(kOpWrap, kScopeLineByLine).Old("<").New(">").Size("1", "")},
       "a\nb",
       "<a>\n<b>"},
      {"remove with its bounds", {Act(kOpRemove, kScopeBetween).Begin("(").End(")")}, "a(b)c(d)e", "ace"},
      {"remove nikud", {Act(kOpRemoveNikud)}, "\xE0\xC0\xE1\xD3\xD4 ", "\xE0\xE1\xD4 "},
      {"reverse text",
       {Act(kOpReverseText)},
       "ab\nc\xC0",
       "\xC0"
       "c\nba"},
      {"set wildcard passes the text", {Act(kOpSetWildcard).Old("$A").New("1,2,a")}, "abc", "abc"},
      {"break, table and bounds codes pass", {Act(kOpReplaceBounds), Act(kOpReplaceTableClear)}, "abc", "abc"},
      {"unknown operation passes", {Act(28), Act(-3), Act(99)}, "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.lines, c.input), c.expected);
  }
}

TEST_F(OperationTest, CalledScripts) {
  WriteScript("upper", {Rep("a", "A")});
  WriteScript("empty", {});
  EXPECT_EQ(Run(Act(kOpCallScript, kScopeLineByLine).Old("upper"), "a\nba\n"), "A\nbA\n");
  EXPECT_EQ(Run(Act(kOpCallScript).Old("missing"), "a"), "a");
  // A name that differs from the file's only in case still finds it.
  WriteScript("Mixed", {Rep("a", "M")});
  EXPECT_EQ(Run(Act(kOpCallScript).Old("mIXED"), "a"), "M");
  EXPECT_EQ(Run(Act(kOpCallScript).Old("empty"), "a"), "a");
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(OperationTest, ACalledScriptIsLoadedOncePerRun) {
  WriteScript("upper", {Rep("a", "A")});
  ExecutionLevel level;
  level.Start(WriteScript("main", {Act(kOpCallScript, kScopeLineByLine).Old("upper").If(kConditionStartsWith, "1"),
                                   Act(kOpCallScript, kScopeLineByLine).Old("upper").If(kConditionStartsWith, "2"),
                                   Rep("x", "y")}),
              "1a\n2a\n");
  level.Step();
  EXPECT_EQ(level.CalledLevelCount(), 1);
  // Changing the file now has no effect: the cached level runs again.
  WriteScript("upper", {Rep("a", "B")});
  level.Step();
  EXPECT_EQ(level.CalledLevelCount(), 1);
  EXPECT_EQ(level.Text(), "1A\n2A\n");
  level.Step();
  // The cache lasts for one run.
  EXPECT_EQ(level.CalledLevelCount(), 0);
}

TEST_F(OperationTest, ASelfCallingScriptStopsAtDepthThree) {
  // Every level adds one y behind the x after its call returns: four levels in all.
  std::string self = WriteScript("self", {Act(kOpCallScript).Old("self"), Rep("x", "xy")});
  ExecutionLevel level;
  level.Start(self, "x");
  RunToEnd(level);
  EXPECT_EQ(level.Text(), "xyyyy");
}

TEST_F(OperationTest, TheThirtyThirdCalledScriptIsNotRun) {
  std::vector<std::string> main;
  for (int i = 0; i < 33; ++i) {
    WriteScript("s" + std::to_string(i), {Act(kOpWrap).New(std::to_string(i) + ",")});
    main.push_back(Act(kOpCallScript).Old("s" + std::to_string(i)));
  }
  std::string expected;
  for (int i = 0; i < 32; ++i) expected += std::to_string(i) + ",";
  EXPECT_EQ(Run(main, ""), expected);
}

TEST_F(OperationTest, ANameOutsideTheScriptsFolderIsRefused) {
  // A script beside the folder that a path could reach.
  std::string outside = plat::JoinPath(plat::FolderOf(scripts_), "outside-of-scripts.rep");
  ASSERT_TRUE(plat::WriteFileAtomic(outside, Rep("a", "PWNED").Line() + "\r\n"));
  WriteScript("ok", {Rep("a", "b")});
  for (const std::string& name : std::vector<std::string>{"../outside-of-scripts", "sub/ok", "sub\\ok", "..",
                                                          outside.substr(0, outside.size() - 4)}) {
    SCOPED_TRACE(name);
    sink_.messages.clear();
    EXPECT_EQ(Run(Act(kOpCallScript, kScopeLineByLine).Old(name), "a\na\na"), "a\na\na");
    // Once per line of the script, not once per segment.
    ASSERT_EQ(sink_.messages.size(), 1u);
    EXPECT_NE(sink_.messages[0].find("is refused"), std::string::npos);
  }
  plat::RemoveFile(outside);
}

}  // namespace
}  // namespace replacer::test
