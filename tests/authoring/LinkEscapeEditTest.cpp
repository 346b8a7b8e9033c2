// Editing one link escape of a book file: finding the line as the renderer numbers it, loading
// its fields and the messages of a bad line, composing, writing back with one backup, the
// removal of a link with its joins, and the refusals (a stale line, a failed write).
#include <gtest/gtest.h>

#include "AuthoringFixtures.h"
#include "authoring/LinkEscapeEdit.h"
#include "platform/Files.h"

using namespace linkedit;

namespace {

// A CR LF pair is one line end, and a lone CR or a lone LF ends a line too. Numbers start at 1,
// and the span leaves the end bytes out.
TEST(LinkEscapeLines, CountsEveryKindOfLineEnd) {
  const std::string bytes = "one\r\ntwo\rthree\nfour\r\nfive";
  const char* lines[] = {"one", "two", "three", "four", "five"};
  for (int n = 1; n <= 5; ++n) {
    const LineSpan s = FindLine(bytes, n);
    ASSERT_TRUE(s.found) << n;
    EXPECT_EQ(bytes.substr(s.begin, s.end - s.begin), lines[n - 1]);
  }
  EXPECT_FALSE(FindLine(bytes, 6).found);
  EXPECT_FALSE(FindLine("a\r\nb\r\n", 3).found);
  EXPECT_FALSE(FindLine("", 1).found);
  // A line far longer than any reading buffer is still one line.
  const std::string longLine = std::string(1200000, 'x') + "\r\n<!--exa-->w\r\n";
  EXPECT_EQ(FindLine(longLine, 2).begin, 1200002u);
}

TEST(LinkEscapeLines, LoadingReportsEachBadLine) {
  // The refusals in turn: a number past the last line, an opener with no closing "-->", a line of
  // eight bytes that stops inside the opener, and a line that has the closing mark but not the
  // opener.
  const struct {
    const char* bytes;
    int line;
    std::string_view message;
  } cases[] = {
      {"<!--exa-->w\r\nsecond\r\n", 3, kLineNotFound},
      {"x\r\n<!--exaBDMHMHw\r\n", 2, kBadFormat},
      {"<!--exa-", 1, kTooShort},
      {"abcdefgh-->x", 1, kBadFormat},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadEscapeLine(c.bytes, c.line).message, c.message) << c.bytes;
}

TEST(LinkEscapeLines, LoadsAndComposesAnEmptyEscape) {
  const LoadResult r = LoadEscapeLine("a\r\nb\rc\nd\r\n<!--exa-->w\r\n", 5);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.fields.style, LinkStyle{});
  EXPECT_EQ(r.fields.link, "");
  EXPECT_EQ(r.fields.tooltip, "");
  EXPECT_EQ(r.fields.basicText, "w");
  // The second argument chooses between two written forms of the same fields. Neither gives back
  // the bare "<!--exa-->", so loading and composing an untouched line still changes its bytes.
  EXPECT_EQ(ComposeLinkEscape(r.fields, false), "<!--exa0||-->w");
  EXPECT_EQ(ComposeLinkEscape(r.fields, true), "<!--exaADMHMH-->w");
}

TEST(LinkEscapeLines, FieldsRoundTrip) {
  LinkFields f;
  f.letter = 'c';
  f.style.bold = f.style.small = f.style.green = true;
  f.link = "bm:0001002-#x";
  // The '|' in the tooltip must survive the form composed with true. LinkTextAllowed refuses such
  // text all the same, since the other form uses '|' between its fields.
  f.tooltip = "a|b";
  f.basicText = "text";
  // Bold, small and green add up to 73, so a change of any flag's value that alters this sum shows
  // here.
  EXPECT_EQ(f.style.Flags(), 1 + 8 + 64);
  const LoadResult r = LoadEscapeLine(ComposeLinkEscape(f, true), 1);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.fields.letter, 'c');
  EXPECT_EQ(r.fields.style, f.style);
  EXPECT_EQ(r.fields.link, f.link);
  EXPECT_EQ(r.fields.tooltip, "a|b");
  EXPECT_FALSE(LinkTextAllowed("a|b"));
  EXPECT_TRUE(LinkTextAllowed("bm:x"));
}

// Removal puts the plain text in place of the escape and joins lines by letter: 'a' drops the line
// ends on both sides, 'b' keeps the one before and drops the one after. A written last line gains
// CR LF even where the file uses LF.
TEST(LinkEscapeLines, SaveLineReplacesAndJoins) {
  const std::string crlf = "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nline6\r\n<!--exa-->seven\r\nline8\r\nl9\r\n";
  const struct {
    const char* name;
    std::string bytes;
    bool remove;
    char letter;
    std::string expected;
  } cases[] = {
      {"write", crlf, false, 'a', "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nline6\r\nNEW\r\nline8\r\nl9\r\n"},
      {"remove a", crlf, true, 'a', "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nline6sevenline8\r\nl9\r\n"},
      {"remove b", crlf, true, 'b', "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nline6\r\nsevenline8\r\nl9\r\n"},
      {"remove a, LF ends", "l1\nl2\nl3\nl4\nl5\nline6\n<!--exa-->seven\nline8\n", true, 'a',
       "l1\nl2\nl3\nl4\nl5\nline6sevenline8\n"},
      {"last line without end", "l1\nl2\nl3\nl4\nl5\nl6\n<!--exa-->seven", false, 'a',
       "l1\nl2\nl3\nl4\nl5\nl6\nNEW\r\n"},
  };
  for (const auto& c : cases) {
    // Both texts are passed each time: "NEW" goes in on a write, "seven" on a removal.
    std::optional<std::string> out = SaveLine(c.bytes, 7, "NEW", "seven", c.remove, c.letter);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(*out, c.expected) << c.name;
  }
  // With no such line the result is an empty optional, so a caller must test it before writing
  // anything back.
  EXPECT_FALSE(SaveLine("a\r\nb\r\n", 3, "NEW", "", false, 'a'));
}

// The loaded line is visible through the global g_LinkTarget, so it is cleared before and after
// each test to keep one test's line from reaching the next.
class LinkEditSessionTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    g_LinkTarget = {};
    book_ = userData_ + "/book.txt";
    WriteBytes(book_, kBook);
  }
  void TearDown() override {
    g_LinkTarget = {};
    ToolTest::TearDown();
  }
  std::vector<std::string> Backups() { return FilesIn(userData_ + "/Backups"); }
  static constexpr const char* kBook = "$ head\r\nl2\nl3\rl4\r\n<!--exa-->w\r\nl6\r\n";
  std::string book_;
  LinkEditSession session_;
  LinkFields fields_;
};

TEST_F(LinkEditSessionTest, AChangeWritesTheLineWithOneBackup) {
  ASSERT_TRUE(session_.Load(host_, book_, 5, fields_));
  EXPECT_TRUE(g_LinkTarget.loaded);
  fields_.style.bold = true;
  ASSERT_TRUE(session_.Write(host_, fields_, false));
  EXPECT_EQ(ReadBytes(book_), "$ head\r\nl2\nl3\rl4\r\n<!--exaBDMHMH-->w\r\nl6\r\n");
  ASSERT_EQ(Backups().size(), 1u);
  // The backup holds the bytes from before the first write, not those of a later state.
  EXPECT_EQ(ReadBytes(userData_ + "/Backups/" + Backups()[0]), kBook);
  fields_.style.italic = true;
  // The second write finds the line as the first one left it, not as it was loaded. The session
  // has to accept its own change as current, or this would be refused as a stale line.
  ASSERT_TRUE(session_.Write(host_, fields_, false));
  EXPECT_EQ(Backups().size(), 1u);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(LinkEditSessionTest, AFailedLoadWritesNothing) {
  EXPECT_FALSE(session_.Load(host_, book_, 9, fields_));
  EXPECT_FALSE(session_.Load(host_, userData_ + "/missing.txt", 1, fields_));
  EXPECT_EQ(host_.Texts(), (std::vector<std::string>{std::string(kLineNotFound), std::string(kFileNotFound)}));
  // After a failed load there is no line to write to, so Write refuses and the book keeps its
  // bytes.
  EXPECT_FALSE(session_.Write(host_, fields_, false));
  EXPECT_EQ(ReadBytes(book_), kBook);
}

TEST_F(LinkEditSessionTest, ALineChangedUnderTheWindowIsNotOverwritten) {
  ASSERT_TRUE(session_.Load(host_, book_, 5, fields_));
  const std::string moved = "$ head\r\nnew line\r\nl2\nl3\rl4\r\n<!--exa-->w\r\nl6\r\n";
  WriteBytes(book_, moved);
  fields_.style.bold = true;
  EXPECT_FALSE(session_.Write(host_, fields_, false));
  EXPECT_EQ(ReadBytes(book_), moved);
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{std::string(kLineChanged)});
  // The refusal also unloads the line, unlike a failed write, which keeps it loaded.
  EXPECT_FALSE(g_LinkTarget.loaded);
}

TEST_F(LinkEditSessionTest, AFailedWriteLeavesTheBook) {
  ASSERT_TRUE(session_.Load(host_, book_, 5, fields_));
  fields_.style.bold = true;
  // This write makes the session's one backup, so the failing write below concerns the book
  // itself.
  ASSERT_TRUE(session_.Write(host_, fields_, false));
  const std::string before = ReadBytes(book_);
  {
    plat::FailingWrite fail;
    fields_.style.red = true;
    EXPECT_FALSE(session_.Write(host_, fields_, false));
  }
  EXPECT_EQ(ReadBytes(book_), before);
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{std::string(kWriteFailed)});
  // The line is still loaded and the next change goes through.
  EXPECT_TRUE(session_.Write(host_, fields_, false));
}

TEST_F(LinkEditSessionTest, RemovingTheLinkUnloadsTheLine) {
  ASSERT_TRUE(session_.Load(host_, book_, 5, fields_));
  ASSERT_TRUE(session_.Write(host_, fields_, true));
  // The escape has the letter 'a', so "l4", "w" and "l6" become one line, while the lone CR after
  // "l3" stays.
  EXPECT_EQ(ReadBytes(book_), "$ head\r\nl2\nl3\rl4wl6\r\n");
  EXPECT_FALSE(g_LinkTarget.loaded);
  EXPECT_FALSE(session_.Write(host_, fields_, false));
}

}  // namespace
