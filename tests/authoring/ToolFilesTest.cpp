// The scratch folder, the settings files' blank encoding, and line modes.
#include <gtest/gtest.h>

#include "AuthoringFixtures.h"
#include "authoring/ToolFiles.h"
#include "platform/Files.h"

namespace {

class ScratchTest : public ToolTest {};

TEST_F(ScratchTest, PlainNamesOnlyInTheScratchFolder) {
  // The folder must be absent first, or the later check would not prove that ScratchPath creates
  // it.
  ASSERT_FALSE(plat::FolderExists(userData_ + "/Scratch"));
  EXPECT_EQ(ScratchPath("DI7Temp.txt"), userData_ + "/Scratch/DI7Temp.txt");
  EXPECT_TRUE(plat::FolderExists(userData_ + "/Scratch"));
  EXPECT_EQ(ScratchPath("Di7Report_x.txt"), userData_ + "/Scratch/Di7Report_x.txt");
  // An empty result means refusal. Both kinds of slash, a drive colon and the dot names are turned
  // down, so a name cannot lead out of the folder.
  for (const char* bad : {"", ".", "..", "../x.txt", "a/b.txt", "a\\b.txt", "c:temp1.txt", "/etc/passwd"})
    EXPECT_EQ(ScratchPath(bad), "") << bad;
}

TEST(ConfigBlanks, EveryBlankIsTheByteFF) {
  // Each blank becomes one byte, so runs keep their length. The literal is split because "b" and
  // "c" are hex digits and would be read as part of the \xFF escape.
  EXPECT_EQ(EncodeConfigBlanks("a b  c"),
            "a\xFF"
            "b\xFF\xFF"
            "c");
  EXPECT_EQ(DecodeConfigBlanks(EncodeConfigBlanks(" x y ")), " x y ");
  EXPECT_EQ(EncodeConfigBlanks("no\tblank"), "no\tblank");
}

class LineModeTest : public ToolTest {};

// Each line keeps its own end beside its text, so byte mode restores the mixed file exactly,
// including the missing end after "d". Text mode ignores the stored ends and closes every line
// with CRLF, the last one too.
TEST_F(LineModeTest, TextModeWritesCrLfByteModeKeepsEachEnd) {
  const std::string path = temp_.Sub("mixed.txt");
  WriteBytes(path, "a\r\nb\nc\rd");
  std::vector<BookLine> lines;
  ASSERT_TRUE(ReadBookLines(path, lines));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(JoinBookLines(lines, LineMode::kBytes), "a\r\nb\nc\rd");
  EXPECT_EQ(JoinBookLines(lines, LineMode::kText), "a\r\nb\r\nc\r\nd\r\n");
  // A line far longer than any buffer comes whole.
  std::string longLine(300000, 'x');
  WriteBytes(path, longLine + "\r\n!{x}\r\n");
  std::vector<std::string> text;
  ASSERT_TRUE(ReadBookTextLines(path, text));
  EXPECT_EQ(text, (std::vector<std::string>{longLine, "!{x}"}));
  EXPECT_FALSE(ReadBookTextLines(temp_.Sub("missing.txt"), text));
}

// An empty search text must return the input unchanged, and replaced text is not searched again,
// so "xx" with "x" doubled stops at four.
TEST(ReplaceEvery, OnePassFromTheLeft) {
  const struct {
    const char *text, *search, *replacement, *result;
  } cases[] = {
      {"a  b", "  ", " ", "a b"},
      {"a   b", "  ", " ", "a  b"},  // one pass: three blanks become two
      {"xx", "x", "xx", "xxxx"},
      {"abc", "", "z", "abc"},
  };
  for (const auto& c : cases) {
    std::string t = c.text;
    ReplaceAll(t, c.search, c.replacement);
    EXPECT_EQ(t, c.result) << c.text;
  }
}

}  // namespace
