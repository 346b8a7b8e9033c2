// Control books: the three methods on small books, the names, repeatability, the spread of
// the letter shuffle, clearing and copying, and sources that are no books.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "research/ControlBooks.h"
#include "tests/research/ServiceTestSupport.h"

using namespace stest;

namespace {

// Runs the three shuffles and the functions that make, name, copy and clear sets of books over
// small files, and compares the bytes they leave. Shuffled writes a source, picks a shuffle by
// number, checks that no temporary file stays behind and returns the target's content. The tests
// on whole sets call PrepareFolder first, so that the folder exists before books are created in
// it.
class ControlBooksTest : public ServiceFixture {
 protected:
  std::string Shuffled(int method, std::string_view utf8Source) {
    const std::string source = Write("source.txt", utf8Source);
    const std::string target = plat::JoinPath(dir.Path(), "target.txt");
    ControlBookRandom random;
    bool ok = method == 1   ? ShuffleWordsInLines(source, target, random)
              : method == 2 ? ShuffleAllLetters(source, target, random)
                            : ShuffleSevenWordGroups(source, target, random);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(plat::PathExists(target + ".tmp"));
    EXPECT_FALSE(plat::PathExists(target + ".7.tmp"));
    return ReadAll(target);
  }
  std::string PrepareFolder() {
    const std::string folder = plat::JoinPath(dir.Path(), "ext");
    plat::MakeFolders(folder);
    return folder;
  }
};

// A multiset ignores the order of the words but counts repeats. Two blanks in a row give an empty
// word ("a  b" gives "a", "" and "b"), so a doubled blank fails the comparison; a single blank at
// the end of the line adds nothing.
std::multiset<std::string> WordsOf(const std::string& line) {
  std::multiset<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    words.insert(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

TEST_F(ControlBooksTest, WordsOfEachLineAreShuffled) {
  // A heading is copied; a verse keeps its words in some order, single blanks, then ':'.
  const std::string out = Shuffled(1, "! כותרת\r\nאב גד, הו:\r\n");
  ASSERT_EQ(out.rfind(H("! כותרת\r\n"), 0), 0u);
  const std::string verse = out.substr(H("! כותרת\r\n").size());
  // Guards the substr calls below, where size() - 3 would wrap round on a shorter text.
  ASSERT_GE(verse.size(), 3u);
  EXPECT_EQ(verse.substr(verse.size() - 3), ":\r\n");
  // The comma of the source is gone: the expected words are bare.
  EXPECT_EQ(WordsOf(verse.substr(0, verse.size() - 3)), (std::multiset<std::string>{H("אב"), H("גד"), H("הו")}));
  // A last line without a line end keeps its last word (methods 1 and 3).
  EXPECT_NE(Shuffled(1, "אב גד").find(H("גד")), std::string::npos);
  EXPECT_NE(Shuffled(3, "אב גד").find(H("גד")), std::string::npos);
  // The heading gives nothing to methods 2 and 3.
  EXPECT_EQ(Shuffled(2, "! כותרת\r\n"), "");
  // Unlike method 2, method 3 need not give an empty file here; only the heading's word must be
  // absent.
  EXPECT_EQ(Shuffled(3, "! כותרת\r\n").find(H("כותרת")), std::string::npos);
}

TEST_F(ControlBooksTest, LettersComeInLinesOfEighty) {
  std::string source;
  // The codes run from 0xE0 to 0xFA, the 27 Hebrew letters of Windows-1255, final forms included.
  for (int i = 0; i < 161; ++i) source += static_cast<char>(0xE0 + i % 27);
  dir.Write("letters.txt", source);
  ControlBookRandom random;
  const std::string target = plat::JoinPath(dir.Path(), "out.txt");
  ASSERT_TRUE(ShuffleAllLetters(plat::JoinPath(dir.Path(), "letters.txt"), target, random));
  const std::string out = ReadAll(target);
  // 161 letters make lines of 80, 80 and 1, each with a two-byte line end: 167 bytes. The ends
  // therefore lie at 80, at 82 + 80 = 162 and, after the single letter at 164, at 165.
  ASSERT_EQ(out.size(), 161u + 6u);
  EXPECT_EQ(out.substr(80, 2), "\r\n");
  EXPECT_EQ(out.substr(162, 2), "\r\n");
  EXPECT_EQ(out.substr(165, 2), "\r\n");
  std::string letters = out;
  letters.erase(std::remove_if(letters.begin(), letters.end(), [](char c) { return c == '\r' || c == '\n'; }),
                letters.end());
  std::sort(letters.begin(), letters.end());
  std::sort(source.begin(), source.end());
  // Equal once sorted means that no letter was lost, doubled or changed, whatever the order.
  EXPECT_EQ(letters, source);
}

TEST_F(ControlBooksTest, CreatingAgainGivesTheSameDistinctFiles) {
  std::string text;
  for (int i = 0; i < 900; ++i) text += static_cast<char>(0xE0 + (i * 5) % 27);
  const std::string source = dir.Write("src.txt", text);
  const std::string folder = PrepareFolder();
  std::string error;
  // The base name looks like a printf format on purpose; the name expected below has it unchanged.
  ASSERT_TRUE(CreateControlBooks(source, "%n%s", folder, 2, 3, &error)) << error;
  std::vector<std::string> first;
  for (int k = 1; k <= 3; ++k) first.push_back(ReadAll(ControlBookName(folder, "%n%s", k, 2)));
  EXPECT_EQ(ControlBookName(folder, "%n%s", 1, 2), folder + "/" + H("%n%s_ערבול_001_שיטה_2.txt"));
  EXPECT_NE(first[0], first[1]);
  EXPECT_NE(first[1], first[2]);
  ASSERT_TRUE(CreateControlBooks(source, "%n%s", folder, 2, 3, &error));
  // The same bytes again mean that the shuffle of book k depends on nothing that changes between
  // runs, such as the clock.
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(ReadAll(ControlBookName(folder, "%n%s", k, 2)), first[k - 1]);
  // Clearing leaves a name beginning with '_' and the copied source.
  dir.Write("ext/" + H("_x_ערבול_001_שיטה_1.txt"), "x");
  EXPECT_TRUE(CopyOriginalBook(source, "src", folder));
  dir.Write("ext/src.txt", "changed");
  EXPECT_FALSE(CopyOriginalBook(source, "src", folder));  // never overwrites
  // Three counts the numbered books alone, although the folder also holds the two files checked
  // next.
  EXPECT_EQ(ClearControlBooks(folder), 3);
  EXPECT_TRUE(plat::FileExists(folder + "/" + H("_x_ערבול_001_שיטה_1.txt")));
  EXPECT_EQ(ReadAll(folder + "/src.txt"), "changed");
}

TEST_F(ControlBooksTest, TheFirstLetterCanLandAnywhere) {
  // A 300,000-letter book whose first letter occurs nowhere else.
  std::string text(1, static_cast<char>(0xFA));
  for (int i = 1; i < 300000; ++i) text += static_cast<char>(0xE0 + i % 26);
  const std::string source = dir.Write("big.txt", text);
  const std::string folder = PrepareFolder();
  std::string error;
  ASSERT_TRUE(CreateControlBooks(source, "big", folder, 2, 30, &error)) << error;
  // Evenly spread, the letter lands in the last third of a book one time in three, so 30 books
  // would all miss it with a chance of about 5 in a million.
  int inLastThird = 0;
  for (int k = 1; k <= 30; ++k) {
    std::string out = ReadAll(ControlBookName(folder, "big", k, 2));
    // Without the line ends an index in the text is the letter's place in the book.
    out.erase(std::remove_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }), out.end());
    if (out.find(static_cast<char>(0xFA)) >= 200000) ++inLastThird;
  }
  EXPECT_GE(inLastThird, 1);
}

TEST_F(ControlBooksTest, SourcesThatAreNoBooksAreNamed) {
  const std::string folder = PrepareFolder();
  const std::string utf16 = dir.Write("u16.txt", std::string("\xFF\xFE\x01\x05", 4));
  std::string error;
  for (const std::string& bad : {utf16, plat::JoinPath(dir.Path(), "missing.txt")}) {
    // Cleared so that the message checked is the one of this source.
    error.clear();
    EXPECT_FALSE(CreateControlBooks(bad, "b", folder, 1, 1, &error));
    EXPECT_NE(error.find(bad), std::string::npos);
    EXPECT_FALSE(plat::PathExists(ControlBookName(folder, "b", 1, 1)));
  }
}
