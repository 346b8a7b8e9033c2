// The global replacer's pairs, the mishna heading split, the walk's choice of books, and the
// action 'x' over book files with its question, backups and failures.
#include <gtest/gtest.h>

#include "AuthoringFixtures.h"
#include "authoring/MarkedBookReplace.h"
#include "library/BookTable.h"
#include "platform/Files.h"

namespace {

// Fills the array from the front and leaves the remaining entries as constructed. The list may
// hold at most nine pairs.
std::array<ReplacePair, 9> Pairs(std::initializer_list<ReplacePair> given) {
  std::array<ReplacePair, 9> pairs;
  std::size_t i = 0;
  for (const ReplacePair& p : given) pairs[i++] = p;
  return pairs;
}

TEST(ApplyReplacePairs, PairsInOrder) {
  // A doubled backslash here is one typed backslash, so the function itself has to turn \n, \r and
  // \t into control characters, in the replace text as well as the find text. In the third case
  // "abc" becomes "bbc" and then "ccc".
  const struct {
    const char* text;
    std::array<ReplacePair, 9> pairs;
    const char* result;
  } cases[] = {
      {"a b a b", Pairs({{"a b", "X"}}), "X X"},
      {"aaa", Pairs({{"a", "aa"}}), "aaaaaa"},          // the inserted text is not searched again
      {"abc", Pairs({{"a", "b"}, {"b", "c"}}), "ccc"},  // each pair over the result of the ones before
      {"x\ny", Pairs({{"x\\ny", "z"}}), "z"},           // "\n" matches a line break
      {"a\tb", Pairs({{"\\t", "\\r"}}), "a\rb"},
      {"one two one", Pairs({{"one", ""}}), " two "},    // an empty replace text deletes
      {"abc", Pairs({{"", "zzz"}, {"b", "B"}}), "aBc"},  // an empty find text is skipped
      {"a\\qb", Pairs({{"\\q", "-"}}), "a-b"},           // other escapes stay as typed
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ApplyReplacePairs(text, c.pairs);
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(SplitMishnaHeadings, LongHeadingWithABrace) {
  const std::string long25 = "~ abcdefghijklmnop   {q}x";  // 25 bytes
  const std::string long24 = "~ abcdefghijklmnop  {q}x";   // 24 bytes
  // The two headings differ by one blank and lie on either side of the limit: 25 bytes are split,
  // 24 are not. The sizes are asserted because a blank lost in editing would void the test.
  ASSERT_EQ(long25.size(), 25u);
  ASSERT_EQ(long24.size(), 24u);
  // The heading loses its trailing blanks, an empty line follows, and the text from the brace on
  // becomes a line of its own. The lines after it pass through unchanged.
  EXPECT_EQ(SplitMishnaHeadings({long25, "text"}),
            (std::vector<std::string>{"~ abcdefghijklmnop", "", "{q}x", "text"}));
  EXPECT_EQ(SplitMishnaHeadings({long24}), std::vector<std::string>{long24});
  const std::string noBrace = "~ abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(SplitMishnaHeadings({noBrace}), std::vector<std::string>{noBrace});
  // Long enough and with a brace, but it starts with '!' instead of '~', so it is left whole.
  const std::string notHeading = "! abcdefghijklmnopqrstu {x}";
  EXPECT_EQ(SplitMishnaHeadings({notHeading}), std::vector<std::string>{notHeading});
  // The blanks before the cut go, never the line's first byte.
  const std::string blanks = "~                        {x}";
  EXPECT_EQ(SplitMishnaHeadings({blanks}), (std::vector<std::string>{"~", "", "{x}"}));
}

TEST(IsWalkedMarkedBook, TheRecordsTaken) {
  const int kImages = 12;
  // Each refused record differs from the taken first one in a single field, so a failing case
  // points at one condition.
  const struct {
    MarkedBookState state;
    bool taken;
  } cases[] = {
      {{true, 5, true, true, false}, true},   {{false, 5, true, true, false}, false},  // no tree item
      {{true, 4, true, true, false}, false},                                           // no check state in the image
      {{true, 13, true, true, false}, false},                                          // a folder's image
      {{true, 5, false, true, false}, false},                                          // no book in the record
      {{true, 5, true, false, false}, false},                                          // not checked
      {{true, 5, true, true, true}, false},                                            // an HTML book
  };
  for (const auto& c : cases) EXPECT_EQ(IsWalkedMarkedBook(c.state, kImages), c.taken) << c.state.treeImage;
}

// Three small books that each contain "find". The first also has x and y on neighbouring lines,
// for the pair that spans a line break.
class MarkedBookWalk : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    AddBook(1, "Plain one", "one.txt", "$ one\r\nfind me\r\nx\r\ny\r\n");
    AddBook(2, "Plain two", "two.txt", "$ two\r\nfind find\r\n");
    AddBook(3, "תלמוד בבלי ברכות", "talmud.txt", "$ t\r\nfind\r\n");
    // The pointers are collected after the last AddBook, so adding a record cannot disturb those
    // already held. Read() counts from 0 in this list, so Read(0) is the book added as 1.
    for (int i = 0; i < g_BookTable.Count(); ++i) books_.push_back(&g_BookTable[i]);
    options_.pairs = Pairs({{"find", "FOUND"}, {"x\\ny", "xy"}});
    options_.promptEveryBook = false;
    options_.tempReplaceAndShow = false;
  }
  std::string Read(int i) {
    std::string s;
    plat::ReadFile(books_[i]->path, s);
    return s;
  }
  // The walk chooses when to go on or stop, and the callback does the work on one book. The result
  // is false when the user stops the walk; a skipped or failed book still gives true.
  bool Walk() {
    return RunMarkedBookWalk(host_, books_, [&](BookRecord& b) { ReplaceInMarkedBook(host_, b, options_); });
  }
  std::vector<BookRecord*> books_;
  GlobalReplaceOptions options_;
};

TEST_F(MarkedBookWalk, TempReplaceAndShowChangesNoBook) {
  options_.tempReplaceAndShow = true;
  const std::string before = Read(0);
  EXPECT_TRUE(Walk());
  EXPECT_EQ(Read(0), before);
  // One opening for each book, all of the same temporary path, so each text takes the place of the
  // one before.
  ASSERT_EQ(host_.opened.size(), 3u);
  for (const std::string& p : host_.opened) EXPECT_EQ(p, GlobalReplaceTempPath());
  std::string temp;
  plat::ReadFile(GlobalReplaceTempPath(), temp);
  EXPECT_EQ(temp, "$ t\r\nFOUND\r\n");  // the last book's text
  // Backups belong to writes of a book file, and this mode makes none.
  EXPECT_TRUE(FilesIn(userData_ + "/Backups").empty());
}

TEST_F(MarkedBookWalk, ReplacesEachBookWithABackup) {
  EXPECT_TRUE(Walk());
  EXPECT_EQ(Read(0), "$ one\r\nFOUND me\r\nxy\r\n");  // "\n" matched the book's line break
  EXPECT_EQ(Read(1), "$ two\r\nFOUND FOUND\r\n");
  // One backup for each of the three changed books.
  EXPECT_EQ(FilesIn(userData_ + "/Backups").size(), 3u);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(MarkedBookWalk, TheQuestionAtEachBook) {
  options_.promptEveryBook = true;
  // The answers are used up in order, one a book: the first two books stay as they are and the
  // third is replaced.
  host_.answers = {kIdNo, kIdCancel, kIdYes};
  const std::string one = Read(0), two = Read(1);
  EXPECT_TRUE(Walk());
  EXPECT_EQ(Read(0), one);
  EXPECT_EQ(Read(1), two);  // Cancel skips the book and goes on
  EXPECT_EQ(Read(2), H("$ t\r\nFOUND\r\n"));
  ASSERT_EQ(host_.messages.size(), 3u);
  // The message text is the book's title, and the question itself stands in the caption.
  EXPECT_EQ(host_.messages[0].text, "Plain one");
  EXPECT_EQ(host_.messages[0].caption, H("האם להחליף טקסט בספר"));
  EXPECT_EQ(host_.messages[0].flags, unsigned(kMsgYesNoCancel | kMsgIconQuestion | kMsgRightToLeft));
}

TEST_F(MarkedBookWalk, EscapeAfterTheFirstBookStopsTheWalk) {
  // Escape is already set when the walk starts, yet the first book is still done. The key takes
  // effect between books, so no book is left half replaced by it.
  host_.escape = true;
  const std::string two = Read(1);
  EXPECT_FALSE(Walk());
  EXPECT_EQ(Read(0), "$ one\r\nFOUND me\r\nxy\r\n");
  EXPECT_EQ(Read(1), two);
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{H("הפעולה הופסקה לבקשת המשתמש")});
  // An Escape that reached the window counts as well.
  host_.escape = false;
  host_.messages.clear();
  // The optional last argument is a second source of the stop request. With the host's flag off it
  // ends the walk alone, and the user gets one message as before.
  EXPECT_FALSE(RunMarkedBookWalk(host_, books_, [](BookRecord&) {}, [] { return true; }));
  EXPECT_EQ(host_.messages.size(), 1u);
}

TEST_F(MarkedBookWalk, PreventedOnCodeForTheTalmudOnly) {
  std::vector<std::string> prevented;
  for (BookRecord* b : books_)
    if (IsPreventedOnCode(b->info)) prevented.push_back(PreventedMessage(b->info));
  EXPECT_EQ(prevented, std::vector<std::string>{H("תלמוד בבלי ברכות- Prevented on code")});
  // Setting mixedDisplay to 1 lifts the block although the title is unchanged, so the title alone
  // does not decide.
  books_[2]->info.mixedDisplay = 1;
  EXPECT_FALSE(IsPreventedOnCode(books_[2]->info));
}

TEST_F(MarkedBookWalk, AnUnreadableBookIsReportedAndPassed) {
  const std::string gone = books_[0]->path;
  plat::RemoveFile(gone);
  // A book that cannot be read costs one message with its path, and the walk still counts as
  // completed.
  EXPECT_TRUE(Walk());
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to open intpu file " + gone + "!"});
  EXPECT_EQ(Read(1), "$ two\r\nFOUND FOUND\r\n");
}

TEST_F(MarkedBookWalk, AFailedRenameLeavesThatBookAsItWas) {
  const std::string two = Read(1);
  {
    // Renames 1 and 2 are the first book's backup and replacement, 3 is the second book's backup,
    // and 4, its replacement, fails. The third book then goes through, so a failure does not end
    // the walk.
    plat::FailingWrite fail(4, plat::WriteStep::kRename);  // a backup and a replacement a book
    EXPECT_TRUE(Walk());
  }
  EXPECT_EQ(Read(0), "$ one\r\nFOUND me\r\nxy\r\n");
  EXPECT_EQ(Read(1), two);
  EXPECT_EQ(Read(2), H("$ t\r\nFOUND\r\n"));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].text.find(books_[1]->path), std::string::npos);
}

TEST_F(MarkedBookWalk, MishnaSplitOnTheReplacedText) {
  options_.splitMishnaHeadings = true;
  // The inserted heading lands after "find ", so its line does not begin with '~' and the split
  // passes it over.
  options_.pairs = Pairs({{"me", "~ a heading long enough {note} text"}});
  EXPECT_TRUE(RunMarkedBookWalk(host_, {books_[0]}, [&](BookRecord& b) { ReplaceInMarkedBook(host_, b, options_); }));
  EXPECT_EQ(Read(0), "$ one\r\nfind ~ a heading long enough {note} text\r\nx\r\ny\r\n");  // not at a line start
  // This run works on the file the last one wrote. Deleting "find " brings the '~' to the line
  // start, and the 35-byte heading is now split, which shows that the split sees the text after
  // the pairs have been applied.
  options_.pairs = Pairs({{"find ", ""}});
  EXPECT_TRUE(RunMarkedBookWalk(host_, {books_[0]}, [&](BookRecord& b) { ReplaceInMarkedBook(host_, b, options_); }));
  EXPECT_EQ(Read(0), "$ one\r\n~ a heading long enough\r\n\r\n{note} text\r\nx\r\ny\r\n");
}

}  // namespace
