#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/DictionaryEngine.h"
#include "tests/search/DictionaryTestSupport.h"

namespace {

constexpr int B = 1000000;

TEST(MatchScore, BoundariesAndCoverage) {
  struct Case {
    const char* haystack;
    const char* needle;
    int score;
  } cases[] = {
      {"אב גד", "גד", B - 3},
      {"אבגד", "בג", B - 2 - 2000},
      {"גד", "גד", B},
      {"x", "", 0},
      {"אב", "גד", 0},
      {"גד", "אבגד", 0},
      {"\"גד", "גד", B - 1 - 1000},  // a quote before the match is no boundary
      {"גד'", "גד", B - 1 - 1000},   // nor an apostrophe after it
      {"גדגד", "גד", B - 1 - 1000},  // the later occurrence loses less to the length
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchScore(H(c.haystack), H(c.needle), B), c.score) << c.haystack << " / " << c.needle;
}

std::vector<const DictionaryEntry*> All(DictionaryEngine& e) {
  std::vector<const DictionaryEntry*> out;
  while (const DictionaryEntry* r = e.NextResult()) out.push_back(r);
  return out;
}

TEST(DictionaryEngineLoad, SkipsCrossReferencesAndEmptyParts) {
  DictionaryEngine e;
  e.LoadText(H("אב=father\r\n"
               "אם=*אב\r\n"  // a cross-reference is not loaded
               "=no key\n"
               "גד=   \n"
               "no separator\r"
               "3 רז''ל=sages\n"  // "''" loads as '"', the number is the source
               "// comment=x\n"   // a comment with '=' is read as an entry: the key is "// comment"
               "12   דג = fish"),
             false, 1);
  ASSERT_EQ(e.EntryCount(), 4);
  EXPECT_EQ(e.EntryAt(0).key, H("אב"));
  EXPECT_EQ(e.EntryAt(0).dictionaryIndex, 1);
  EXPECT_EQ(e.EntryAt(1).key, H("רז\"ל"));
  EXPECT_EQ(e.EntryAt(1).dictionaryIndex, 3);
  EXPECT_EQ(e.EntryAt(3).key, H("דג"));
  EXPECT_EQ(e.EntryAt(3).value, "fish");
  EXPECT_EQ(e.EntryAt(3).dictionaryIndex, 12);
}

TEST_F(DictionaryFolderTest, EngineLoadsLongLinesWholeAndStopsAtItsCapacity) {
  std::string text = H("אב=") + std::string(200000, 'x') + "\r\n" + H("גד=y") + "\r\n";
  WriteDict("long.txt", text);
  DictionaryEngine e;
  ASSERT_TRUE(e.Load(DictPath("long.txt"), false, 0));
  ASSERT_EQ(e.EntryCount(), 2);
  EXPECT_EQ(e.EntryAt(0).value.size(), 200000u);

  std::string many;
  for (int i = 0; i <= kMaxDictionarySize; ++i) many += "k" + std::to_string(i) + "=v\n";
  WriteDict("many.txt", many);
  ASSERT_TRUE(e.Load(DictPath("many.txt"), false, 0));
  EXPECT_EQ(e.EntryCount(), kMaxDictionarySize);
  EXPECT_TRUE(Shown("ERROR: to many dictionary values, change MAX_DICTIONARY_SIZE !"));

  EXPECT_FALSE(e.Load(DictPath("missing.txt"), false, 0));
  EXPECT_EQ(e.EntryCount(), 0);
  EXPECT_EQ(e.LookupKey(H("אב"), false, true, true), 0);
}

TEST(DictionaryEngineLookup, OneLetterAndStar) {
  DictionaryEngine e;
  EXPECT_EQ(e.NextResult(), nullptr);  // no lookup yet
  e.LoadText(H("גד=luck\nאב=father\nאבא=dad\n"), false, 0);
  EXPECT_EQ(e.LookupKey(H("א"), false, true, true), 0);
  ASSERT_EQ(e.LookupKey("*", false, true, true), 3);
  auto all = All(e);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->key, H("גד"));  // file order
  EXPECT_EQ(all[2]->key, H("אבא"));
  for (const DictionaryEntry* r : all) EXPECT_EQ(r->score, DictionaryEngine::kExactScore);
}

TEST(DictionaryEngineLookup, RanksExactThenFitThenDictionaryIndex) {
  DictionaryEngine e;
  e.LoadText(H("2 אבגד=inside a word\n"
               "1 אב גד=two words\n"
               "0 אב גד=two words too\n"
               "3 גד=exact\n"
               "3 ד=short\n"),
             false, 0);
  ASSERT_EQ(e.LookupKey(H("גד"), false, true, true), 5);
  auto r = All(e);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0]->value, "exact");
  EXPECT_EQ(r[1]->value, "two words too");  // a tie goes to the lower dictionary index
  EXPECT_EQ(r[2]->value, "two words");
  EXPECT_EQ(r[3]->value, "short");          // the key inside the word, one letter left over
  EXPECT_EQ(r[4]->value, "inside a word");  // two letters left over
  // A word that holds the key (the containing pass); one letter keys are found too.
  e.LookupKey(H("גדול"), false, false, true);
  auto c = All(e);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0]->key, H("גד"));
  // By meaning.
  EXPECT_EQ(e.LookupValue("exact", false, true), 1);
  EXPECT_EQ(e.NextResult()->key, H("גד"));
}

const char* kCommentary =
    "header line\r\n"
    "$ Title\r\n"
    "~ Chapter\r\n"
    "<b>אב</b> father: more\r\n"
    "<b>אבות</b> fathers, of <i>old</i>:\r\n"
    "~ Second {ב} part\r\n"
    "{א} <b>גד</b> luck:\r\n";

TEST_F(DictionaryFolderTest, CandidatesFromBoldHeadwords) {
  WriteDict("book.txt", H(kCommentary));
  DictionaryEngine e;
  e.LoadText(H("1 אבות=dictionary entry\n"), false, 0);
  e.LookupKey(H("אב"), false, true, true);
  int n = e.SearchBookFile(DictPath("book.txt"), "Title", H("אב"), 1001);
  ASSERT_EQ(n, 3);
  auto r = All(e);
  EXPECT_FALSE(r[0]->fromBook);  // candidates never rank above dictionary entries
  EXPECT_TRUE(r[1]->fromBook);
  EXPECT_EQ(r[1]->key, H("אב"));
  EXPECT_EQ(r[1]->value, "father:");
  EXPECT_EQ(r[1]->context, "<a href=\"#bm:0001001-#Chapter!\">(Title Chapter)</a>");
  EXPECT_EQ(r[1]->dictionaryIndex, 0);
  EXPECT_EQ(r[2]->key, H("אבות"));
  EXPECT_EQ(r[2]->value, "fathers, of old:");

  // A short "{..}" marker between the heading and the candidate joins the heading.
  e.LookupKey(H("גד"), false, true, true);
  ASSERT_EQ(e.SearchBookFile(DictPath("book.txt"), "Title", H("גד"), 7), 1);
  EXPECT_EQ(e.NextResult()->context,
            H("<a href=\"#bm:0000007-#Second {ב} part-{א}!\">(Title Second {ב} part-{א})</a>"));
}

TEST_F(DictionaryFolderTest, BooksThatGiveNoCandidate) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"no title mark", "header\r\n<b>אב</b> father:\r\n"},
      {"title mark without a line break", "header $ Title <b>אב</b> father:"},
      {"no colon after the headword", "h\r\n$ T\r\n<b>אב</b> father\r\n"},
      {"no closing tag", "h\r\n$ T\r\n<b>אב father:\r\n"},
      {"empty headword", "h\r\n$ T\r\n<b></b> father:\r\n"},
  };
  for (const Case& c : cases) {
    WriteDict("b.txt", H(c.text));
    DictionaryEngine e;
    e.LookupKey(H("אב"), false, true, true);
    EXPECT_EQ(e.SearchBookFile(DictPath("b.txt"), "T", H("אב"), 1), 0) << c.name;
  }
  DictionaryEngine e;
  EXPECT_EQ(e.SearchBookFile(DictPath("missing.txt"), "T", H("אב"), 1), 0);
  // A heading without a line break ends at the end of the text; no heading gives the title.
  std::string text = "\x01 ~ Last";
  EXPECT_EQ(BuildCandidateContext("T", text.c_str(), text.size() - 1, 3),
            "<a href=\"#bm:0000003-#Last!\">(T Last)</a>");
  std::string plain = "\x01$ T\nno heading";
  EXPECT_EQ(BuildCandidateContext("T", plain.c_str(), plain.size() - 1, 3), "(T)");
}

TEST(CleanBookFragment, TagsAndHeadingMarks) {
  struct Case {
    const char* text;
    const char* clean;
  } cases[] = {
      {"plain", "plain"},
      {"a <i>b</i> c", "a b c"},
      {"i>tail", "tail"},                  // the fragment began inside a tag
      {"x <א> y", "x <א> y"},              // '<' before a Hebrew letter is text
      {"a <font <b>x</b>> b", "a  b"},     // nested tags: all of it is inside
      {"a ~ heading\nnext", "a  \nnext"},  // a heading mark and the rest of its line
      {"a @ b # c", "a  "},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanBookFragment(H(c.text)), H(c.clean)) << c.text;
}

}  // namespace
