// The word store, the length combinations and the two word lists with their folders.
#include "research/SkipDictionary.h"

#include <gtest/gtest.h>

#include "tests/research/ResearchTestSupport.h"

using rtest::H;

TEST(SkipDictionaryTest, LengthCombinationCounts) {
  const int counts[] = {1, 1, 2, 3, 5, 8, 13, 21, 34, 54, 88, 141, 227, 360};
  for (int L = 2; L <= 15; ++L) {
    const auto& combos = LengthCombinations::Get(L);
    EXPECT_EQ(static_cast<int>(combos.size()), counts[L - 2]) << L;
    for (std::size_t i = 0; i < combos.size(); ++i) {
      int sum = 0;
      for (int p : combos[i]) {
        EXPECT_GE(p, 2);
        EXPECT_LE(p, 10);
        sum += p;
      }
      EXPECT_EQ(sum, L);
      if (i > 0) {
        EXPECT_LE(combos[i - 1].size(), combos[i].size());
      }
    }
  }
  EXPECT_TRUE(LengthCombinations::Get(1).empty());
  EXPECT_TRUE(LengthCombinations::Get(16).empty());
}

TEST(SkipDictionaryTest, StoreAndWordFiles) {
  rtest::Scratch dir("dict_store");
  SkipDictionary d;
  EXPECT_TRUE(d.Contains(H("א")));
  EXPECT_FALSE(d.Contains(""));
  // Heading lines are skipped, final forms folded, non-letters split words, one-letter words
  // are not stored, and a repeated word is stored once.
  std::string file = dir.Write("words.txt", H("שלום עולם, שלום\r\n$ כותרת\r\n~ פרק\r\nא ב-גד\r\nעולם\n"));
  ASSERT_TRUE(d.LoadWordFile(file));
  EXPECT_EQ(d.WordCount(), 3);
  EXPECT_TRUE(d.Contains(H("שלומ")));
  EXPECT_TRUE(d.Contains(H("עולמ")));
  EXPECT_TRUE(d.Contains(H("גד")));
  EXPECT_FALSE(d.Contains(H("שלום")));
  EXPECT_FALSE(d.Contains(H("כותרת")));
  EXPECT_FALSE(d.Contains(H("פרק")));
  EXPECT_FALSE(d.LoadWordFile(plat::JoinPath(dir.Path(), "missing.txt")));
  std::string dump = plat::JoinPath(dir.Path(), "dump.txt");
  ASSERT_TRUE(d.WriteCompactDump(dump));
  EXPECT_EQ(rtest::ReadAll(dump).size(), H("שלומ\nעולמ\nגד\n").size());
  d.Reset();
  EXPECT_EQ(d.WordCount(), 0);
  EXPECT_FALSE(d.Contains(H("גד")));
  // Bytes that are no text, UTF-16 and a very long line load without harm.
  std::string odd = std::string("\0\x01\xFF\xFE", 4) + H("אבג") + std::string(3, '\0') + H("דהו");
  ASSERT_TRUE(d.LoadWordFile(dir.Write("binary.bin", odd)));
  EXPECT_TRUE(d.Contains(H("אבג")));
  std::string utf16("\xFF\xFE", 2);
  for (char c : std::string("shalom")) utf16 += std::string{c, '\0'};
  EXPECT_TRUE(d.LoadWordFile(dir.Write("utf16.txt", utf16)));
  std::string longLine(50000, static_cast<char>(0xE0));
  EXPECT_TRUE(d.LoadWordFile(dir.Write("long.txt", longLine)));
  EXPECT_TRUE(d.Contains(std::string(9999, static_cast<char>(0xE0))));
}

class SkipWordListsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSkipWordLists(); }
  void TearDown() override { ResetSkipWordLists(); }
  std::string Words(std::string_view name, std::string_view utf8) {
    return dir.Write(std::string(kSkipDictionaryFolder) + "/" + std::string(name), H(utf8));
  }
  rtest::Scratch dir{"dict_lists"};
};

TEST_F(SkipWordListsTest, LookupsForwardsReversedAndSplit) {
  Words("a.txt", "אב גדהו");
  Words("b.txt", "אב ורסתשקצפעס");  // the same word in two files is stored once
  ASSERT_TRUE(LoadSkipDictionary(dir.Path()));
  EXPECT_EQ(SkipDictionaryWordCount(), 3);
  EXPECT_TRUE(IsInSkipDictionary(H("בא"), false));  // reversed
  EXPECT_TRUE(IsInSkipDictionary(H("י"), false));   // one letter
  EXPECT_FALSE(IsInSkipDictionary("", true));
  // A stored two-letter word and a four-letter word stored only reversed.
  EXPECT_FALSE(IsInSkipDictionary(H("אבוהדג"), false));
  EXPECT_TRUE(IsInSkipDictionary(H("אבוהדג"), true));
  // 16 letters: no combinations, only the whole word.
  std::string sixteen = H("אבורסתשקצפעסאבאב");
  EXPECT_FALSE(IsInSkipDictionary(sixteen, true));
  Words("c.txt", "אבורסתשקצפעסאבאב");
  ASSERT_TRUE(LoadSkipDictionary(dir.Path()));
  EXPECT_TRUE(IsInSkipDictionary(sixteen, true));
  EXPECT_TRUE(IsInSkipDictionary(std::string(sixteen.rbegin(), sixteen.rend()), false));
}

TEST_F(SkipWordListsTest, TheFolderIsReadAgainOnlyWhenItChanged) {
  std::string a = Words("a.txt", "אב");
  std::string b = Words("b.txt", "גד");
  std::string dump = plat::JoinPath(plat::JoinPath(dir.Path(), kSkipDictionaryFolder), kDictionaryDumpName);
  ASSERT_TRUE(LoadSkipDictionary(dir.Path()));
  ASSERT_TRUE(plat::FileExists(dump));
  EXPECT_EQ(SkipDictionaryWordCount(), 2);
  auto dumpTime = [&] { return plat::Stat(dump).modifiedNs; };
  // Unchanged: not read again (a word written behind the list's back is not seen, nor the dump
  // rewritten).
  std::int64_t aTime = plat::Stat(a).modifiedNs;
  plat::WriteFileAtomic(a, H("אב הו"));
  plat::SetModifiedTime(a, aTime);
  plat::SetModifiedTime(dump, 1000000000);
  ASSERT_TRUE(LoadSkipDictionary(dir.Path()));
  EXPECT_EQ(SkipDictionaryWordCount(), 2);
  EXPECT_EQ(dumpTime(), 1000000000);
  // Each change rebuilds the store and rewrites the dump.
  struct Step {
    const char* what;
    std::function<void()> change;
    int words;
  } steps[] = {
      {"time", [&] { plat::SetModifiedTime(a, aTime + 5000000000LL); }, 3},
      {"added", [&] { Words("c.txt", "זח"); }, 4},
      {"removed", [&] { plat::RemoveFile(b); }, 3},
      {"renamed", [&] { plat::RenameFile(a, plat::JoinPath(plat::FolderOf(a), "z.txt")); }, 3},
  };
  for (const Step& s : steps) {
    s.change();
    plat::SetModifiedTime(dump, 1000000000);
    ASSERT_TRUE(LoadSkipDictionary(dir.Path())) << s.what;
    EXPECT_EQ(SkipDictionaryWordCount(), s.words) << s.what;
    EXPECT_NE(dumpTime(), 1000000000) << s.what;
  }
  // Folders and names beginning with '_' are no word files.
  plat::MakeFolders(plat::JoinPath(plat::JoinPath(dir.Path(), kSkipDictionaryFolder), "sub"));
  Words("_notes.txt", "טי");
  ASSERT_TRUE(LoadSkipDictionary(dir.Path()));
  EXPECT_FALSE(IsInSkipDictionary(H("טי"), false));
}

TEST_F(SkipWordListsTest, OnlyTheFirstThousandFilesByName) {
  for (int i = 0; i <= 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "w%04d.txt", i);
    Words(name, i == 1000 ? "תת" : "אב");
  }
  ASSERT_TRUE(LoadSkipDictionary(dir.Path()));
  EXPECT_TRUE(IsInSkipDictionary(H("אב"), false));
  EXPECT_FALSE(IsInSkipDictionary(H("תת"), false));
}

TEST_F(SkipWordListsTest, MaskedWordsReloadEveryTime) {
  std::string f = dir.Write(std::string(kMaskedWordsFolder) + "/m.txt", H("שמש"));
  EXPECT_FALSE(IsMaskedWord(H("שמש")));  // no folder given yet: an empty list, never "all masked"
  ASSERT_TRUE(LoadMaskedWords(dir.Path()));
  EXPECT_TRUE(IsMaskedWord(H("שמש")));
  EXPECT_TRUE(IsMaskedWord(H("שמש")));
  plat::WriteFileAtomic(f, H("ירח"));
  ASSERT_TRUE(LoadMaskedWords(dir.Path()));
  EXPECT_FALSE(IsMaskedWord(H("שמש")));
  EXPECT_TRUE(IsMaskedWord(H("חרי")));
  EXPECT_FALSE(IsInSkipDictionary(H("ירח"), true));  // the dictionary is another list
}
