/*
 * Checks how command text turns into entries, first one line at a time through ParseCommandLine,
 * then whole texts through ReadCommandText. The Words helper reads a text with a new script object
 * and renders the global table g_Commands as plain strings, so a test compares one list. That
 * table is shared between calls: the expected lists hold just the commands of the latest text, so
 * a read must not keep earlier entries.
 */
#include "AppTestSupport.h"
#include "replacer/ReplacerCommandScript.h"
#include "replacer/ReplacerSession.h"

namespace replacer::test {
namespace {

// A single slash starts a comment only with a blank or the line start before it and a blank or the
// line end behind it, so "a/ b.txt" and "/tmp/x" stay whole. A double slash cuts even inside a
// word.
TEST(CommandLineTest, WordsArgumentsAndComments) {
  struct Case {
    const char* line;
    bool command;
    const char* word;
    const char* argument;
  } cases[] = {
      {"   LOAD   in.txt   ", true, "load", "in.txt"},
      {"load in.txt / note", true, "load", "in.txt"},
      {"load in.txt // note", true, "load", "in.txt"},
      {"load in.txt//note", true, "load", "in.txt"},
      {"load /tmp/x/in.txt", true, "load", "/tmp/x/in.txt"},
      {"load /tmp/x/in.txt /", true, "load", "/tmp/x/in.txt"},
      {"load a/ b.txt", true, "load", "a/ b.txt"},
      {"load /\tnote", true, "load", ""},
      {"\tLoad2\tC:\\books\\a b.txt\t", true, "load2", "C:\\books\\a b.txt"},
      {"message see a/b and c.d", true, "message", "see a/b and c.d"},
      {"sleep", true, "sleep", ""},
      {"sleep 5000", true, "sleep", "5000"},
      {"load:in.txt", true, "load", "in.txt"},
      {"Hide", true, "hide", ""},
      {"exit\r\n", true, "exit", ""},
      {"", false, "", ""},
      {"   \t ", false, "", ""},
      {"/ a comment", false, "", ""},
      {"  /home/a/b.txt", false, "", ""},
      {"// load x", false, "", ""},
      {"#load x", false, "", ""},
      {"-hide", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandEntry e;
    ASSERT_EQ(ParseCommandLine(c.line, e), c.command);
    if (!c.command) continue;
    EXPECT_EQ(e.word, c.word);
    EXPECT_EQ(e.argument, c.argument);
  }
}

class NullHost : public CommandHost {
 public:
  void HideWindow() override {}
  bool ShowWindow() override { return true; }
  void CloseWindow() override {}
};

class CommandReadTest : public AppTest {
 protected:
  std::vector<std::string> Words(std::string_view text) {
    ReplacerCommandScript script(session_, host_);
    script.ReadCommandText(text);
    std::vector<std::string> out;
    // An entry without an argument gives the bare word, with no blank behind it.
    for (const auto& e : g_Commands) out.push_back(e.word + (e.argument.empty() ? "" : " " + e.argument));
    EXPECT_EQ(g_CommandCount, static_cast<int>(g_Commands.size()));
    return out;
  }
  ReplacerSession session_;
  NullHost host_;
};

TEST_F(CommandReadTest, ReadingStopsBehindExitAndSkipsLinesWithoutCommands) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Words("// made by di7\r\n\r\n   \r\n/ note\r\nhide\r\nload a.rep\r\nexit\r\nhide\r\nsave x\r\n"),
            (V{"hide", "load a.rep", "exit"}));
  // LF, CR LF and a lone CR all end lines; the last line needs no line end.
  EXPECT_EQ(Words("hide\nload a\rload b\r\nreplace"), (V{"hide", "load a", "load b", "replace"}));
  EXPECT_EQ(Words(""), V{});
}

TEST_F(CommandReadTest, LongLinesAndFullTables) {
  // A line longer than the line buffer goes on as a line of its own.
  std::string longLine = "message " + std::string(kMaxCommandLineLength - 8, 'a') + "save x";
  std::vector<std::string> w = Words(longLine);
  ASSERT_EQ(w.size(), 2u);
  // "message " has 8 characters, so the letters fill the first piece exactly to the limit and
  // "save x" starts the next one.
  EXPECT_EQ(w[0].size(), kMaxCommandLineLength);
  EXPECT_EQ(w[1], "save x");
  // The table takes 4,096 commands; reading ends there.
  std::string many;
  for (int i = 0; i < kMaxCommands + 10; ++i) many += "sleep " + std::to_string(i) + "\n";
  w = Words(many);
  ASSERT_EQ(w.size(), static_cast<std::size_t>(kMaxCommands));
  // Numbering starts at 0, so the last entry kept shows that the ten surplus lines were dropped
  // and overwrote nothing.
  EXPECT_EQ(w.back(), "sleep " + std::to_string(kMaxCommands - 1));
}

}  // namespace
}  // namespace replacer::test
