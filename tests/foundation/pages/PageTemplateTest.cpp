#include "foundation/pages/PageTemplate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Files.h"

namespace {

TEST(PageTemplate, PlaceholdersAreNumberedAndReplaced) {
  PageTemplate t;
  ASSERT_TRUE(t.SetText("<h1>TITLE</h1><p>BODY</p><i>TITLE</i>"));
  EXPECT_EQ(t.DefinePlaceholder("TITLE"), 1);
  EXPECT_EQ(t.DefinePlaceholder("BODY"), 2);
  EXPECT_EQ(t.DefinePlaceholder("TITLE"), 1);  // the same name again: same number, nothing changes
  EXPECT_EQ(t.PlaceholderCount(), 2);
  // Each placeholder keeps the name's length in the buffer: marker, number, fill bytes.
  EXPECT_EQ(t.Text(), std::string("<h1>\1\1\2\2\2</h1><p>\1\2\2\2</p><i>\1\1\2\2\2</i>"));
  std::vector<std::string> values = {"Genesis", "In the beginning"};
  EXPECT_EQ(t.Expand(values), "<h1>Genesis</h1><p>In the beginning</p><i>Genesis</i>");
  // Expanding again with other values gives another text from the same template.
  values = {"Exodus", ""};
  EXPECT_EQ(t.Expand(values), "<h1>Exodus</h1><p></p><i>Exodus</i>");
}

TEST(PageTemplate, NamesThatCannotBeMarked) {
  PageTemplate t;
  ASSERT_TRUE(t.SetText("NAME1 X zed NAME"));
  EXPECT_EQ(t.DefinePlaceholder("NAME"), 1);
  // 'NAME1' begins with 'NAME', which is already a placeholder: nothing is left to mark.
  EXPECT_EQ(t.DefinePlaceholder("NAME1"), 2);
  EXPECT_EQ(t.DefinePlaceholder("X"), 3);    // one character: numbered, never replaced
  EXPECT_EQ(t.DefinePlaceholder("zed"), 4);  // first byte 'z' (122) is not below 121
  std::vector<std::string> values = {"n", "n1", "x", "z"};
  EXPECT_EQ(t.Expand(values), "n1 X zed n");
  // An explicit number is used as given; one outside 1..120 marks nothing.
  EXPECT_EQ(t.DefinePlaceholder(" X ", 121), 121);
  EXPECT_EQ(t.Expand(values), "n1 X zed n");
}

TEST(PageTemplate, ExpandIsBoundedByTheValuesAndGrowsAsNeeded) {
  PageTemplate t;
  ASSERT_TRUE(t.SetText("AA BB CC"));
  t.DefinePlaceholder("AA");
  t.DefinePlaceholder("BB");
  t.DefinePlaceholder("CC");
  // Fewer values than placeholders: the missing ones give nothing.
  std::vector<std::string> one = {"a"};
  EXPECT_EQ(t.Expand(one), "a  ");
  // A result far larger than any fixed buffer.
  std::vector<std::string> big = {std::string(2000000, 'x'), "", "y"};
  std::string out = t.Expand(big);
  EXPECT_EQ(out.size(), 2000000u + 3);
  EXPECT_EQ(out.substr(out.size() - 3), "  y");
}

TEST(PageTemplate, MarkerWithNumberZeroEndsTheText) {
  PageTemplate t;
  ASSERT_TRUE(t.SetText(std::string("before\1\0after", 13)));
  EXPECT_EQ(t.Expand(std::vector<std::string>{}), "before");
  ASSERT_TRUE(t.SetText(std::string("end\1")));  // a marker cut off at the end
  EXPECT_EQ(t.Expand(std::vector<std::string>{}), "end");
}

TEST(PageTemplate, HundredAndTwentyPlaceholders) {
  PageTemplate t;
  std::string text;
  for (int i = 1; i <= 121; ++i) text += "#P" + std::to_string(1000 + i) + ";";
  ASSERT_TRUE(t.SetText(text));
  std::vector<std::string> values;
  for (int i = 1; i <= 121; ++i) {
    EXPECT_EQ(t.DefinePlaceholder("#P" + std::to_string(1000 + i)), i);
    values.push_back(std::to_string(i));
  }
  EXPECT_EQ(t.PlaceholderCount(), 120);
  std::string out = t.Expand(values);
  EXPECT_EQ(out.substr(0, 6), "1;2;3;");
  EXPECT_NE(out.find(";120;#P1121;"), std::string::npos);
}

TEST(PageTemplate, LoadKeepsOnlyFilesBelowTheLimit) {
  std::string dir = plat::JoinPath(plat::SystemTempFolder(), "pagetemplate_" + std::to_string(::getpid()));
  ASSERT_TRUE(plat::MakeFolders(dir));
  std::string small = plat::JoinPath(dir, "small.htm"), large = plat::JoinPath(dir, "large.htm");
  ASSERT_TRUE(plat::WriteFileAtomic(small, "<b>NAME</b>\r\n"));
  ASSERT_TRUE(plat::WriteFileAtomic(large, std::string(PageTemplate::kMaxFileSize, 'a')));
  PageTemplate t;
  ASSERT_TRUE(t.Load(small));
  t.DefinePlaceholder("NAME");
  EXPECT_EQ(t.Expand(std::vector<std::string>{"v"}), "<b>v</b>\r\n");
  EXPECT_FALSE(t.Load(large));
  EXPECT_EQ(t.Text(), "");
  EXPECT_EQ(t.PlaceholderCount(), 0);
  EXPECT_FALSE(t.Load(plat::JoinPath(dir, "missing.htm")));
  ASSERT_TRUE(plat::WriteFileAtomic(large, std::string(PageTemplate::kMaxFileSize - 1, 'a')));
  EXPECT_TRUE(t.Load(large));
  plat::RemoveFile(small);
  plat::RemoveFile(large);
  plat::RemoveFolder(dir);
}

}  // namespace
