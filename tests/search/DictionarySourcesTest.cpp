#include <gtest/gtest.h>

#include <string>

#include "foundation/config/ConfigFile.h"
#include "search/DictionaryEngine.h"
#include "search/DictionaryPage.h"
#include "search/DictionarySources.h"
#include "tests/search/DictionaryTestSupport.h"

namespace {

std::string Normalized(const std::string& text, bool merge, bool fold = false) {
  std::string out;
  EXPECT_EQ(NormalizeDictionaryText(text, merge, fold, false, out), NormalizeResult::kWritten);
  return out;
}

TEST(DictionaryNormalizer, MergesRepeatsAndWritesLetterHeaders) {
  std::string in =
      H("בת=daughter\r\n"
        "אב=father\n"
        "אב=father\n"  // identical to the line before it: collapses
        "// a comment\n"
        "אב=abba 2\n"  // a digit: merged
        "אב=plain\n"   // neither digit nor letter of the list: dropped
        "אב=ראש\n"     // a letter of the list: merged
        "3 אם=mother\n");
  EXPECT_EQ(Normalized(in, true), H("\r\n\r\n// א\r\nאב=father *** abba 2 *** ראש\r\n3 אם=mother"
                                    "\r\n\r\n// ב\r\nבת=daughter\r\n"));
  // Without merge every meaning keeps its line.
  EXPECT_EQ(Normalized(H("אב=x\nאב=y\n"), false), H("\r\n\r\n// א\r\nאב=x\r\nאב=y\r\n"));
  // Identical lines collapse without merge too.
  EXPECT_EQ(Normalized(H("אב=x\nאב=x\n"), false), H("\r\n\r\n// א\r\nאב=x\r\n"));
}

TEST(DictionaryNormalizer, CrossReferencesAndKinds) {
  // 'אב=*' goes when another 'אב' sorts before it, and stays alone.
  EXPECT_EQ(Normalized(H("אב=father\nאב=*\n"), false), H("\r\n\r\n// א\r\nאב=father\r\n"));
  EXPECT_EQ(Normalized(H("אב=*\n"), false), H("\r\n\r\n// א\r\nאב=*\r\n"));
  // Within a letter: plain keys, abbreviations (ending in an apostrophe), acronyms, then
  // cross-references; each kind in byte order.
  EXPECT_EQ(Normalized(H("אג=*see\nאח\"ל=acr\nאד'=abbr\nאז=b\nאב=a\n"), false),
            H("\r\n\r\n// א\r\nאב=a\r\nאז=b\r\nאד'=abbr\r\nאח\"ל=acr\r\nאג=*see\r\n"));
  // By kind first, over all letters.
  std::string out;
  NormalizeDictionaryText(H("בא'=x\nגד=y\nאב=z\n"), false, false, true, out);
  EXPECT_EQ(out, H("\r\n\r\n// א\r\nאב=z\r\n\r\n// ג\r\nגד=y\r\n\r\n// ב\r\nבא'=x\r\n"));
}

// The written form reads back as the same entries and sorts the same way, so that from the
// second normalisation on the text stays as it is.
TEST(DictionaryNormalizer, NormalFormReadsBackTheSame) {
  struct Case {
    const char* in;
    bool merge;
    const char* once;
    const char* normal = nullptr;  // when the second round differs from the first
  } cases[] = {
      // A key that begins with a digit, without a source number: the blank in front keeps the
      // digits in the key.
      {" 2 אב=x\n", false, "\r\n\r\n// 2\r\n 2 אב=x\r\n"},
      {"5 7א=x\n", false, "\r\n\r\n// 7\r\n5 7א=x\r\n"},
      // A key that begins with '/' is not written as a comment.
      {" /אב=x\n", false, "\r\n\r\n// /\r\n /אב=x\r\n"},
      // The empty meaning that goes leaves the cross-reference alone: it sorts as one.
      {"אב=*see\nאב=\nאג=y\n", false, "\r\n\r\n// א\r\nאג=y\r\nאב=*see\r\n"},
      // A merged line that begins with a cross-reference, or with the joiner after an empty
      // meaning, sorts as a cross-reference.
      {"אב=*see\nאב=אם\nאג=y\n", true, "\r\n\r\n// א\r\nאג=y\r\nאב=*see *** אם\r\n"},
      {"אב=\nאב=*ראש\nאג=y\n", true, "\r\n\r\n// א\r\nאג=y\r\nאב= *** *ראש\r\n",
       "\r\n\r\n// א\r\nאג=y\r\nאב=*** *ראש\r\n"},
  };
  for (const Case& c : cases) {
    const std::string once = Normalized(H(c.in), c.merge);
    EXPECT_EQ(once, H(c.once)) << c.in;
    const std::string twice = Normalized(once, c.merge);
    EXPECT_EQ(twice, H(c.normal ? c.normal : c.once)) << c.in;
    EXPECT_EQ(Normalized(twice, c.merge), twice) << c.in;
  }
}

TEST(FoldPointedHeadword, Cases) {
  struct Case {
    const char* value;
    const char* folded;
  } cases[] = {
      {"אָב. father", "{אָב} father"}, {"אב. father", "father"},          {"אם. mother", "אם. mother"},
      {"father", "father"},          {" אב . father", "{ אב } father"},  // extra blanks count as a difference from the
                                                                         // bare head
  };
  for (const Case& c : cases) EXPECT_EQ(FoldPointedHeadword(H("אב"), H(c.value)), H(c.folded)) << c.value;
  EXPECT_EQ(Normalized(H("אב=אָב. father\n"), true, true), H("\r\n\r\n// א\r\nאב={אָב} father\r\n"));
}

std::string Entries(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "k" + std::to_string(i) + "=v\r\n";
  return text;
}

TEST_F(DictionaryFolderTest, NormalizerEntryLimit) {
  const std::string tooMany = Entries(kMaxNormalizedEntries + 1);
  WriteDict("d.txt", tooMany);
  EXPECT_EQ(NormalizeDictionaryFile(DictPath("d.txt"), true, false, false), NormalizeResult::kTooMany);
  EXPECT_TRUE(Shown("Too many dictionary values! - correction terminated witout changes!"));
  EXPECT_EQ(ReadDict("d.txt"), tooMany);

  messages_.clear();
  WriteDict("d.txt", Entries(kMaxNormalizedEntries));
  EXPECT_EQ(NormalizeDictionaryFile(DictPath("d.txt"), true, false, false), NormalizeResult::kWritten);
  EXPECT_TRUE(messages_.empty());

  const std::string withComment = Entries(kMaxNormalizedEntries) + "// end\r\n";
  WriteDict("d.txt", withComment);
  EXPECT_EQ(NormalizeDictionaryFile(DictPath("d.txt"), true, false, false), NormalizeResult::kTooMany);
  EXPECT_EQ(ReadDict("d.txt"), withComment);

  EXPECT_EQ(NormalizeDictionaryFile(DictPath("missing.txt"), true, false, false), NormalizeResult::kMissing);
}

TEST_F(DictionaryFolderTest, NormalizerSurvivesBadInput) {
  std::string bad = H("אב=") + std::string(200000, 'y') + "\r\n";
  bad += std::string("no separator\0here\r\n", 20);
  bad += std::string("\0\0=\0\n", 5);
  bad += H("גד=x\0z\n");
  WriteDict("bad.txt", bad);
  EXPECT_EQ(NormalizeDictionaryFile(DictPath("bad.txt"), true, true, false), NormalizeResult::kWritten);
  DictionaryEngine e;
  ASSERT_TRUE(e.Load(DictPath("bad.txt"), false, 0));
  ASSERT_GE(e.EntryCount(), 2);
  bool longOne = false;
  for (int i = 0; i < e.EntryCount(); ++i)
    if (e.EntryAt(i).key == H("אב")) longOne = e.EntryAt(i).value == std::string(200000, 'y');
  EXPECT_TRUE(longOne);  // the long line stayed one entry

  ConfigFile program;
  program.LoadFromText("[General]\r\nDictionariesNumber=99\r\n[Dictinary0]\r\nfname=bad.txt\r\n");
  EXPECT_EQ(DictionaryCount(program), kMaxDictionaries);
  EXPECT_FALSE(BuildFinalDictionary(program, false).empty());
}

TEST_F(DictionaryFolderTest, BuildTagsLinesWithTheirSource) {
  WriteDict("one.txt", H("אב=father\r\n7 גד=luck\r\n"));
  WriteDict("two.txt", H("בת=daughter\r\n"));
  ConfigFile program;
  program.LoadFromText(
      "[General]\r\nDictionariesNumber=3\r\n"
      "[Dictinary0]\r\nfname=one.txt\r\n"
      "[Dictinary1]\r\nfname=missing.txt\r\n"
      "[Dictinary2]\r\nfname=two.txt\r\n");
  std::string path = BuildFinalDictionary(program, false);
  ASSERT_EQ(path, DictPath("FinalDictionary.txt"));
  EXPECT_TRUE(Shown("File not found " + DictPath("missing.txt") + "!"));
  EXPECT_EQ(ReadDict("FinalDictionary.txt"),
            H("\r\n\r\n// א\r\n0 אב=father\r\n\r\n// ב\r\n2 בת=daughter\r\n\r\n// ג\r\n7 גד=luck\r\n"));
  // The sources were normalised in place.
  EXPECT_EQ(ReadDict("two.txt"), H("\r\n\r\n// ב\r\nבת=daughter\r\n"));
  DictionaryEngine e;
  ASSERT_TRUE(e.Load(path, false, 0));
  ASSERT_EQ(e.LookupKey(H("גד"), false, true, true), 1);
  EXPECT_EQ(e.NextResult()->dictionaryIndex, 7);
}

TEST_F(DictionaryFolderTest, PicturesAndChoices) {
  ConfigFile program;
  program.LoadFromText(
      H("[General]\r\nDictionariesNumber=2\r\n"
        "[Dictinary0]\r\nimage=a.bmp\r\nUserDataKey=Aram\r\n"
        "[Dictinary1]\r\nimage=b.bmp\r\ntooltip=מושגים\r\nUserDataKey=Concepts\r\n"
        "[MefarshimForDictionary]\r\nsize=3\r\n"
        "Name0=first\r\nList0=10, 11;12\r\nMefareshKey0=Ra'shi one\r\n"
        "Name1=second\r\nList1=20\r\nDefaultEnabled1=0\r\nMefareshKey1=two\r\n"
        "Name2=third\r\nList2=30\r\nMefareshKey2=three\r\n"));
  ConfigFile user;
  user.LoadFromText("[DictionarySources]\r\nConcepts=0\r\n[MefarshimForDictionary]\r\nMefaresh_three=0\r\n");
  BuildDictionaryPictures(program);
  EXPECT_EQ(g_DictionaryPictures[0], "<img  alt='''' src='..\\pics\\a.bmp'>&nbsp;\r\n");
  EXPECT_EQ(g_DictionaryPictures[1], H("<img  alt='''' src='..\\pics\\b.bmp' title='מושגים'>&nbsp;\r\n"));
  EXPECT_EQ(g_DictionaryPictures[2], "");
  LoadDictionarySources(program, user);
  EXPECT_TRUE(g_DictionaryEnabled[0]);
  EXPECT_FALSE(g_DictionaryEnabled[1]);
  EXPECT_FALSE(g_DictionaryEnabled[2]);
  EXPECT_EQ(CommentatorChoiceKey(program, 0), "Mefaresh_Rashi_one");
  ASSERT_EQ(g_DictCommentatorCount, 3);  // the second is off by default, the third by the user
  EXPECT_EQ(g_DictCommentatorIds[0], 10);
  EXPECT_EQ(g_DictCommentatorIds[2], 12);
}

TEST_F(DictionaryFolderTest, UserEntryGetsTheCurrentWord) {
  WriteDict("dictionary1.txt", H("גד=luck\r\n"));
  g_DictCurrentWord = H("אב");
  GlobalAddUserDictionaryEntry("=meaning");
  GlobalAddUserDictionaryEntry("no separator");
  EXPECT_EQ(ReadDict("dictionary1.txt"), H("\r\n\r\n// א\r\nאב=meaning\r\n\r\n// ג\r\nגד=luck\r\n"));
  g_DictCurrentWord.clear();
}

}  // namespace
