// The letter index: derived skips, loading a book, and look-ups that agree with a plain scan.
#include "research/SkipLetterIndex.h"

#include <gtest/gtest.h>

#include <random>

#include "research/SkipLetters.h"
#include "research/SkipPlainScan.h"
#include "tests/research/ResearchTestSupport.h"

using rtest::H;

// Each record is row length, place in distinct, skip. For base 12 with divisors up to 4 and
// multipliers up to 2, the row lengths are 12/4, 12/3, 12/2 and 12/1, each taken once and twice.
// So {3, 2, 6} is 3 x 2 = 6, stored at distinct[2], and the row length 6 shares that slot through
// {6, 2, 6}. The base itself holds slot 0.
TEST(SkipLetterIndexTest, DerivedSkipsOfTheWorkedExamples) {
  std::vector<int> distinct;
  std::vector<DerivedSkip> records;
  SkipLetterIndex::DerivedSkips(12, 4, 2, distinct, records);
  EXPECT_EQ(distinct, (std::vector<int>{12, 3, 6, 4, 8, 24}));
  EXPECT_EQ(records, (std::vector<DerivedSkip>{
                         {3, 1, 3}, {3, 2, 6}, {4, 3, 4}, {4, 4, 8}, {6, 2, 6}, {6, 0, 12}, {12, 0, 12}, {12, 5, 24}}));
  // A prime above the divisor bound: multiples of itself, all with its own row length.
  SkipLetterIndex::DerivedSkips(13, 12, 12, distinct, records);
  ASSERT_EQ(distinct.size(), 12u);
  for (int j = 0; j < 12; ++j) {
    EXPECT_EQ(distinct[j], 13 * (j + 1));
    EXPECT_EQ(records[j].rowLength, 13);
  }
  // The vectors still hold twelve entries from the call before, so finding them empty also shows
  // that a call without derived skips clears its outputs.
  SkipLetterIndex::DerivedSkips(12, 20, 13, distinct, records);
  EXPECT_TRUE(distinct.empty());
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(SkipLetterIndex::MaxDerivedSkipCount(12, 12, 2, 500), 69);
  // 360 divides by every number up to 12 except 7 and 11, and its 69 distinct skips reach the
  // maximum stated for the range 2 to 500.
  SkipLetterIndex::DerivedSkips(360, 12, 12, distinct, records);
  EXPECT_EQ(distinct.size(), 69u);
}

namespace {

// A random letter book: lines of letters with the final forms mixed in.
std::string RandomBook(std::mt19937& rng, int letters, int alphabet) {
  // The book opens with two heading lines, whose letters must not count as verse letters, so that
  // LetterCount stays equal to the letters asked for.
  std::string text = "&UniqueId=1\r\n$ " + H("ספר") + "\r\n";
  std::uniform_int_distribution<int> pick(0, alphabet - 1);
  const std::string pool = H("אבגדהוזחטיכךלמםנןסעפףצץקרשת");
  for (int i = 0; i < letters; ++i) {
    // H gives one byte per letter, so an index into the pool picks a whole letter. Only the first
    // letters of the pool come up for a small alphabet: 4 gives alef to dalet, and the first final
    // form needs an alphabet of at least 12.
    text.push_back(pool[pick(rng) % pool.size()]);
    if (i % 37 == 36) text += " ";
    // After every 500 letters the verse ends and a heading line with a letter of its own follows.
    // Matches must run across it as if it were not there.
    if (i % 500 == 499) text += ":\r\n! {" + H("א") + "}\r\n";
  }
  return text + "\r\n";
}

}  // namespace

TEST(SkipLetterIndexTest, FindAgreesWithAPlainScanIncludingTheWindowEdges) {
  std::mt19937 rng(7);
  // A small alphabet makes many matches, so that the edges are met often.
  for (bool big : {true, false}) {
    SkipLetterIndex index;
    ASSERT_TRUE(index.LoadText(RandomBook(rng, 6000, 4), 6, 4, big, 2, 40, false));
    int checked = 0, found = 0;
    for (int base : {2, 6, 12, 17, 30}) {
      ASSERT_TRUE(index.Build(base));
      // Positions from 50 before the first letter to 50 past the last make windows that stick out
      // at either end of the book.
      std::uniform_int_distribution<int> pos(-50, index.LetterCount() + 50), len(3, 7);
      for (int trial = 0; trial < 800; ++trial) {
        // Find takes the place of a skip in Distinct(), not the skip itself. The letters below are
        // read with the skip, the look-up is made with the place.
        int i = std::uniform_int_distribution<int>(0, index.DistinctCount() - 1)(rng);
        int k = index.Distinct()[i];
        int n = len(rng);
        int start = std::uniform_int_distribution<int>(0, index.LetterCount() - 1)(rng);
        std::string s;
        for (int t = 0; t < n; ++t)
          s.push_back(static_cast<char>(index.LetterAt(start + static_cast<long long>(t) * k)));
        // A reversed string has its match running backwards through the text, so every third trial
        // tests the other reading direction.
        if (trial % 3 == 0) s = std::string(s.rbegin(), s.rend());
        int ws = pos(rng), we = ws + std::uniform_int_distribution<int>(0, 900)(rng);
        if (trial % 5 == 0) {  // a window that begins or ends right at the match
          // With start 100, skip 6 and five letters, the last letter is at 124. Trial 5 gives the
          // window 117..123 and trial 20 gives 118..124, one step either side of the edges. With
          // three letters ws falls past we, so a window that ends before it begins is compared as
          // well.
          ws = start + 3 * k - (trial % 2);
          we = start + (n - 1) * k - 1 + (trial % 4 == 0 ? 1 : 0);
        }
        std::vector<int> a, b;
        index.Find(s, i, ws, we, a);
        PlainScanFind(index, s, i, ws, we, b);
        ASSERT_EQ(a, b) << "base " << base << " index " << i << " window " << ws << ".." << we;
        ++checked;
        found += !a.empty();
      }
    }
    EXPECT_EQ(checked, 4000);
    // Agreement on empty lists would prove little, so over a quarter of the 4000 trials must have
    // found something.
    EXPECT_GT(found, 1000);
  }
}

TEST(SkipLetterIndexTest, ABuildForTheReachOfAWindowAnswersAsTheWholeBook) {
  std::mt19937 rng(11);
  SkipLetterIndex whole, part;
  std::string book = RandomBook(rng, 8000, 5);
  ASSERT_TRUE(whole.LoadText(book, 6, 6, true, 2, 30, false));
  ASSERT_TRUE(part.LoadText(book, 6, 6, true, 2, 30, false));
  // Only the part index is told this reach, which is less than half of the 8000 letters. The
  // windows below must stay inside it for the two answers to be comparable.
  const int reach = 3000;
  for (int base : {5, 12, 24}) {
    whole.Build(base);
    part.Build(base, reach);
    for (int trial = 0; trial < 500; ++trial) {
      int i = trial % whole.DistinctCount();
      int k = whole.Distinct()[i];
      int n = 3 + trial % 5;
      int start = (trial * 131) % reach;
      std::string s;
      // The string is read from the whole index, because a start just below the reach has letters
      // that lie beyond it.
      for (int t = 0; t < n; ++t) s.push_back(static_cast<char>(whole.LetterAt(start + static_cast<long long>(t) * k)));
      // The end is cut at the reach: start 2900 gives the window 2100..3000, start 100 gives
      // 0..500.
      int we = std::min(reach, start + 400), ws = std::max(0, we - 900);
      std::vector<int> a, b;
      whole.Find(s, i, ws, we, a);
      part.Find(s, i, ws, we, b);
      ASSERT_EQ(a, b);
    }
  }
  // Both indexes were last built for base 24 from the same book, so the difference in size comes
  // from the reach alone.
  EXPECT_LT(part.AllocatedBytes(), whole.AllocatedBytes());
}

TEST(SkipLetterIndexTest, PalindromesNonLettersAndBounds) {
  SkipLetterIndex ix;
  // אבגבא at skip 1 from position 2.
  ASSERT_TRUE(ix.LoadText(H("שש") + H("אבגבא") + H("תתתתתתתת") + "\n", 2, 2, true, 1, 4, false));
  ASSERT_TRUE(ix.Build(1));
  std::vector<int> out;
  // A palindrome reads the same both ways, so its one place is reported once per direction: the
  // count is 2 and position 2 appears twice.
  EXPECT_EQ(ix.Find(H("אבגבא"), 0, 0, 100, out), 2);
  EXPECT_EQ(out, (std::vector<int>{2, 2}));
  out.clear();
  EXPECT_EQ(ix.Find("a" + H("בגבא"), 0, 0, 100, out), 0);
  EXPECT_EQ(ix.Find(H("אב") + "?" + H("בא"), 0, 0, 100, out), 0);
  EXPECT_EQ(ix.Find(H("אב"), 0, 0, 100, out), 0);  // two letters are never looked up
  // Place 9 lies beyond the derived skips of base 1, and the look-up answers 0 instead of reading
  // past the list.
  EXPECT_EQ(ix.Find(H("אבג"), 9, 0, 100, out), 0);
  EXPECT_FALSE(ix.Build(10001));
  EXPECT_EQ(ix.BaseSkip(), 1);  // the refused build left the index as it was

  SkipLetterIndex none;
  ASSERT_TRUE(none.LoadText(H("אבגבאאבגבא") + "\n", 20, 13, true, 1, 4, false));
  // Build succeeds although these bounds give no derived skip. Every place, negative ones
  // included, must then find nothing.
  ASSERT_TRUE(none.Build(1));
  EXPECT_EQ(none.DistinctCount(), 0);
  for (int i = -1; i < 3; ++i) EXPECT_EQ(none.Find(H("אבג"), i, 0, 100, out), 0);
}

TEST(SkipLetterIndexTest, LoadsOnlyTheVerseLettersOfASampleBook) {
  std::string path = rtest::SampleBook("01_בראשית");
  ASSERT_TRUE(plat::FileExists(path)) << "run scripts/make-sample-library";
  SkipLetterIndex ix;
  ASSERT_TRUE(ix.Load(path, 12, 12, true, 2, 10, true));
  // The same count the plain rules give: letters of lines that are not headings, folded.
  std::string text = rtest::ReadAll(path);
  int expected = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // A line is left out when it is empty, holds only its line ending, or starts with one of the
    // heading marks.
    if (line.empty() || line[0] == '\r' || std::string("&$#@!~^/").find(line[0]) != std::string::npos) continue;
    for (char c : line) expected += skipletters::IsLetter(static_cast<std::uint8_t>(c));
  }
  EXPECT_EQ(ix.LetterCount(), expected);
  EXPECT_EQ(SkipLetterIndex::CountBookLetters(path), expected);
  EXPECT_GT(expected, 70000);
  // The book begins with its first verse; the final mem of its fourth word is folded, and the
  // unfolded letters keep it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ix.Letters()), 14), H("בראשיתבראאלהי") + H("מ"));
  EXPECT_EQ(ix.DisplayLetterAt(13), static_cast<std::uint8_t>(H("ם")[0]));
  double sum = 0;
  for (int b = 0; b < 256; ++b) {
    sum += ix.Frequencies()[b];
    // The table is indexed by letter byte. Final forms are counted under their folded letter, so
    // their own entries stay zero and the rest still sum to 1.
    if (ix.Frequencies()[b] != 0) {
      EXPECT_TRUE(skipletters::IsLetter(b) && skipletters::Fold(b) == b);
    }
  }
  EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST(SkipLetterIndexTest, BooksThatAreNotLetterTextFailToLoad) {
  rtest::Scratch dir("index_load");
  struct Case {
    const char* name;
    std::string bytes;
    SkipLetterIndex::LoadError error;
  } cases[] = {
      {"empty.txt", "", SkipLetterIndex::LoadError::Empty},
      {"noletters.txt", "$ title\r\n~ x\r\n12345 abc\r\n", SkipLetterIndex::LoadError::NoLetters},
      {"utf16.txt", std::string("\xFF\xFE\xD0\x05\xD1\x05", 6), SkipLetterIndex::LoadError::NotText},
      {"utf8bom.txt", "\xEF\xBB\xBF" + H("אבג"), SkipLetterIndex::LoadError::NotText},
      {"nul.txt", H("אבג") + std::string(1, '\0') + H("דהו"), SkipLetterIndex::LoadError::NotText},
  };
  for (const Case& c : cases) {
    SkipLetterIndex ix;
    // The error starts as None, so the expected value can only come from Load. A failed load must
    // also leave the index unloaded.
    SkipLetterIndex::LoadError error = SkipLetterIndex::LoadError::None;
    EXPECT_FALSE(ix.Load(dir.Write(c.name, c.bytes), 6, 6, true, 2, 10, false, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_FALSE(ix.Loaded());
  }
  SkipLetterIndex ix;
  SkipLetterIndex::LoadError error;
  EXPECT_FALSE(ix.Load(plat::JoinPath(dir.Path(), "missing.txt"), 6, 6, true, 2, 10, false, &error));
  EXPECT_EQ(error, SkipLetterIndex::LoadError::Missing);
}
