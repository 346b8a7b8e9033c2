// The letter-skip search: loading a book's letters, the terms, the hits skip by skip, the letter
// references and the service that runs it for a request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "research/ServiceHost.h"
#include "research/SkipSearch.h"
#include "research/SkipSearchService.h"
#include "tests/research/ResearchTestSupport.h"

namespace {

using rtest::H;
using rtest::Scratch;

// A book of headings and verse lines (UTF-8, written as Windows-1255).
std::string Book(Scratch& dir, std::string_view name, std::string_view utf8) { return dir.Write(name, H(utf8)); }

// A hit puts one reference on a letter for each of its own letters that falls there, so a single
// hit can count several times: at skip 0 its whole length lands on one index.
int RefsAt(const SkipSearch& s, int index) {
  int n = 0;
  for (const SkipHitRef* r = s.Info(index)->refs; r; r = r->next) ++n;
  return n;
}

TEST(SkipSearch, LoadsOnlyLinesOfLettersBlanksAndColons) {
  Scratch dir("skipload");
  std::string path = Book(dir, "b.txt",
                          "אב גד\n"  // before the first title: chapter and verse 0
                          "$ ספר\n"
                          "~ פרק\n"
                          "! פסוק\n"
                          "הו זח:\n"
                          "טי, כל\n"      // a comma drops the line
                          "מ\xd6\xb8נ\n"  // a vowel point drops the line
                          "ךםןףץ\r\n");
  SkipSearch s;
  ASSERT_TRUE(s.LoadBook(path, "b"));
  // אבגד, then the title, chapter and verse lines are dropped, הוזח, ךםןףץ folded.
  std::string letters(reinterpret_cast<const char*>(s.Letters()), static_cast<std::size_t>(s.LetterCount()));
  // Indexes run on across the dropped lines: 0 to 3, 4 to 7, then 8 to 12. The checks below rely
  // on this.
  EXPECT_EQ(letters, H("אבגדהוזחכמנפצ"));
  EXPECT_EQ(s.Letters()[s.LetterCount()], 0);
  EXPECT_EQ(s.Info(0)->book, 0);
  EXPECT_EQ(s.Info(0)->chapter, 0);
  EXPECT_EQ(s.Info(0)->verse, 0);
  // The headings carry no numbers, so book, chapter and verse 1 come from counting the title,
  // chapter and verse lines passed.
  const SkipLetterInfo* he = s.Info(4);
  EXPECT_EQ(he->book, 1);
  EXPECT_EQ(he->chapter, 1);
  EXPECT_EQ(he->verse, 1);
  EXPECT_EQ(he->position, 0);
  EXPECT_EQ(he->wordLength, 2);
  EXPECT_EQ(s.Info(5)->position, 1);
  // Parity flips from one word to the next, which keeps neighbouring words apart after the blanks
  // are gone: letter 4 opens the first word, letter 6 the second.
  EXPECT_NE(s.Info(4)->wordParity, s.Info(6)->wordParity);
  EXPECT_EQ(s.Info(8)->wordLength, 5);  // a line end ends the word before it
  EXPECT_EQ(s.Info(8)->position, 0);
}

TEST(SkipSearch, BadBooksGiveNoLettersWithoutCrashing) {
  Scratch dir("skipbad");
  SkipSearch s;
  EXPECT_FALSE(s.LoadBook(plat::JoinPath(dir.Path(), "missing.txt"), "x"));
  EXPECT_EQ(s.LetterCount(), 0);
  // UTF-16: every line holds NUL bytes and non-letters.
  std::string utf16 = "\xff\xfe";
  for (unsigned char c : std::string("abc\n")) utf16 += static_cast<char>(c), utf16 += '\0';
  // A readable file loads successfully even with no letters in it. Only LetterCount tells that the
  // book is empty; false is for a file that could not be loaded.
  EXPECT_TRUE(s.LoadBook(dir.Write("u16.txt", utf16), "u"));
  EXPECT_EQ(s.LetterCount(), 0);
  // A line of 100,000 letters comes in pieces of 15,999.
  std::string longLine(100000, '\xe0');
  longLine += "\n";
  // Six full pieces hold 95,994 letters and a seventh the other 4,006, so the full count shows
  // that nothing is lost where the line is cut.
  ASSERT_TRUE(s.LoadBook(dir.Write("long.txt", longLine), "l"));
  EXPECT_EQ(s.LetterCount(), 100000);
  EXPECT_EQ(s.Info(kSkipLineLength)->position, 0);  // a new piece starts a new word
  s.AddTerm(H("אאא"), 0, 2, false, 100, true);
  EXPECT_TRUE(s.Run());
}

TEST(SkipSearch, TermsAreFoldedLimitedAndCounted) {
  SkipSearch s;
  EXPECT_FALSE(s.AddTerm("", 0, 10, false, 10, true));  // no text, no term
  // The arguments after the text are lowest skip, highest skip, stop at the first productive skip,
  // most hits to record, and whether to read backwards too.
  EXPECT_TRUE(s.AddTerm(H("שלום"), -5, 50000, false, 10, true));
  // Matching uses the folded text, because the book's letters are folded too; the display text
  // keeps the final letter as typed.
  EXPECT_EQ(s.Term(0).searchText, H("שלומ"));
  EXPECT_EQ(s.Term(0).displayText, H("שלום"));
  EXPECT_EQ(s.Term(0).reversedText, H("מולש"));
  EXPECT_EQ(s.Term(0).minSkip, 0);  // raised from -5
  EXPECT_EQ(s.Term(0).maxSkip, 31999);
  EXPECT_TRUE(s.Term(0).searchReversed);
  EXPECT_TRUE(s.AddTerm(H("אבא"), 0, 10, false, 10, true));
  EXPECT_FALSE(s.Term(1).searchReversed);  // reads the same backwards
  // Slots 2 to 30 take the same text again and again: duplicates are accepted, and it is the count
  // of 31 that ends it.
  for (int i = 2; i < 31; ++i) EXPECT_TRUE(s.AddTerm(H("גד"), 0, 1, false, 1, true));
  EXPECT_FALSE(s.AddTerm(H("גד"), 0, 1, false, 1, true));  // the 32nd
  EXPECT_EQ(s.TermCount(), 31);
  EXPECT_FALSE(SkipSearch().Run());  // nothing loaded
}

class SkipRun : public ::testing::Test {
 protected:
  // A helper that returns a value can't use ASSERT, so the load is checked with EXPECT. The path
  // stays in path_ so that a test can load the same letters into a second search.
  SkipSearch& Load(std::string_view lettersUtf8) {
    path_ = Book(dir_, "run.txt", std::string("$ x\n") + std::string(lettersUtf8) + "\n");
    EXPECT_TRUE(search_.LoadBook(path_, "run"));
    return search_;
  }
  Scratch dir_{"skiprun"};
  std::string path_;
  SkipSearch search_;
};

TEST_F(SkipRun, IdenticalLettersAtSkipZeroHitEveryLetterWithAllReferencesOnIt) {
  SkipSearch& s = Load("אבאגא");
  s.AddTerm(H("אאא"), 0, 0, false, 100, true);
  ASSERT_TRUE(s.Run());
  // At skip 0 each alef, at 0, 2 and 4, is read three times, once for each letter of the term. A
  // term of mixed letters could not match here.
  ASSERT_EQ(s.Term(0).hits.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const SkipHit& h = s.Term(0).hits[k];
    EXPECT_EQ(h.first, h.last);
    EXPECT_FALSE(h.reversed);
    EXPECT_EQ(RefsAt(s, h.first), 3);
  }
  EXPECT_EQ(RefsAt(s, 1), 0);
  EXPECT_EQ(s.TotalHits(), 3);
}

TEST_F(SkipRun, HitsComeSkipBySkipWithReversedOnlyWhenForwardFails) {
  // אב at skip 1 at 0; at skip 2: א_ב at 2 (אגב), reversed ב_א at 4.
  SkipSearch& s = Load("אבאגבגא");
  s.AddTerm(H("אב"), 1, 2, false, 100, true);
  s.AddTerm(H("גב"), 1, 2, false, 100, true);
  ASSERT_TRUE(s.Run());
  // Every hit reads its term at its skip, forwards or backwards.
  for (int t = 0; t < s.TermCount(); ++t) {
    const SkipTerm& term = s.Term(t);
    int lastSkip = 0, lastFirst = -1;
    for (const SkipHit& h : term.hits) {
      const std::string& text = h.reversed ? term.reversedText : term.searchText;
      for (std::size_t k = 0; k < text.size(); ++k)
        EXPECT_EQ(s.Letter(h.first + static_cast<int>(k) * h.skip), static_cast<std::uint8_t>(text[k]));
      EXPECT_GE(h.skip, lastSkip);
      // Starts must rise strictly within one skip, so a position gives at most one hit there:
      // forwards or backwards, not both.
      if (h.skip == lastSkip) {
        EXPECT_GT(h.first, lastFirst);
      }
      lastSkip = h.skip;
      lastFirst = h.first;
      EXPECT_EQ(h.last, h.first + (h.length - 1) * h.skip);
      // Integer division puts the middle of an even length past the centre: for two letters it is
      // the last one.
      EXPECT_EQ(h.middle, h.first + (h.length / 2) * h.skip);
    }
  }
  // Forwards first: at 0 skip 1 the forward reading wins; בא at 1 is reversed.
  const SkipTerm& ab = s.Term(0);
  ASSERT_GE(ab.hits.size(), 2u);
  EXPECT_EQ(ab.hits[0].first, 0);
  EXPECT_FALSE(ab.hits[0].reversed);
  EXPECT_EQ(ab.hits[1].first, 1);
  EXPECT_TRUE(ab.hits[1].reversed);
}

TEST_F(SkipRun, StylesRotateFromTwoToTwelve) {
  SkipSearch& s = Load("אאאאאאאאאאאאאאאאאאאאאאאאאאאאאא");
  s.AddTerm(H("א"), 0, 0, false, 100, true);
  ASSERT_TRUE(s.Run());
  ASSERT_EQ(s.Term(0).hits.size(), 30u);
  // Eleven styles, then round again: hit 10 gets 12 and hit 11 gets 2.
  for (int k = 0; k < 30; ++k) EXPECT_EQ(s.Term(0).hits[k].style, 2 + k % 11) << k;
}

TEST_F(SkipRun, FindMinStopsATermAtItsFirstProductiveSkip) {
  SkipSearch& s = Load("אבגדאבגדאגבד");
  // "אב*" with FindMin 0 becomes a stopping term; "גד" runs on.
  s.AddTerm(H("אב"), 1, 5, true, 100, true);
  s.AddTerm(H("גד"), 1, 5, false, 100, true);
  ASSERT_TRUE(s.Run());
  // Skip 1 already matches at 0 and 4, so the pair at 8 and 10, which needs skip 2, must not
  // appear.
  for (const SkipHit& h : s.Term(0).hits) {
    EXPECT_EQ(h.skip, s.Term(0).hits[0].skip);
    EXPECT_TRUE(h.foundAtFirstSkip);
  }
  int maxSkip = 0;
  bool laterNotFirst = false;
  for (const SkipHit& h : s.Term(1).hits) {
    maxSkip = std::max(maxSkip, h.skip);
    // The flag depends on the term's own first productive skip. The letters at 9 and 11 give a hit
    // at skip 2 after the hits at skip 1, so that one is unmarked.
    if (h.skip > s.Term(1).hits[0].skip) laterNotFirst = laterNotFirst || !h.foundAtFirstSkip;
  }
  EXPECT_GT(maxSkip, s.Term(1).hits[0].skip);
  EXPECT_TRUE(laterNotFirst);
}

TEST_F(SkipRun, FinalFormsBlanksAndPalindromes) {
  SkipSearch& s = Load("שלומ אבגבא שלום");
  s.AddTerm(H("שלום"), 1, 3, false, 100, true);
  s.AddTerm(H("שלומ"), 1, 3, false, 100, true);
  s.AddTerm(H("אב גד"), 0, 3, false, 100, true);  // "אב+גד": a blank matches nothing
  s.AddTerm(H("אבגבא"), 1, 1, false, 100, true);
  ASSERT_TRUE(s.Run());
  // Both spellings fold to one search text, so each term finds the same two words, starting at
  // letters 0 and 9 once the blanks are dropped.
  ASSERT_EQ(s.Term(0).hits.size(), 2u);
  ASSERT_EQ(s.Term(1).hits.size(), 2u);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(s.Term(0).hits[k].first, s.Term(1).hits[k].first);
  EXPECT_TRUE(s.Term(2).hits.empty());
  ASSERT_EQ(s.Term(3).hits.size(), 1u);
  EXPECT_FALSE(s.Term(3).hits[0].reversed);
}

TEST_F(SkipRun, MaxResultsAndAFullReferencePoolStopRecordingButNotTheSearch) {
  SkipSearch& s = Load("אאאאאאאאאא");
  s.AddTerm(H("א"), 0, 0, false, 4, true);
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(s.Term(0).hits.size(), 4u);

  SkipSearch small(2, 5);  // room for 10 references
  ASSERT_TRUE(small.LoadBook(path_, "run"));
  small.AddTerm(H("אאא"), 0, 0, false, 100, true);  // 3 references a hit, one hit a block
  small.AddTerm(H("א"), 0, 1, false, 100, true);
  ASSERT_TRUE(small.Run());
  long long refs = 0;
  for (int t = 0; t < small.TermCount(); ++t)
    for (const SkipHit& h : small.Term(t).hits) refs += h.length;
  EXPECT_LE(refs, 10);
  EXPECT_GT(small.Term(0).hits.size(), 0u);
  // With enough room, ten alefs would give ten hits at skip 0, so fewer shows that the pool ran
  // out.
  EXPECT_LT(small.Term(0).hits.size(), 10u);
  // nextSkip ends one past the highest skip, so 2 shows that skips 0 and 1 were both tried.
  EXPECT_EQ(small.Term(1).nextSkip, 2);  // the second term still ran its skips
}

TEST(SkipSearch, DistanceIsThatOfTheNearestLetters) {
  SkipHit a;
  a.first = 100, a.skip = 1, a.length = 3, a.last = 102;
  SkipHit b;
  b.first = 90, b.skip = 20, b.length = 2, b.last = 110;
  // b spans 90 to 110 and encloses a, yet the result isn't 0: the closest letters are 102 and 110,
  // while 90 and 100 are 10 apart.
  EXPECT_EQ(a.DistanceTo(b), 8);
  EXPECT_EQ(b.DistanceTo(a), 8);
  SkipHit c;
  c.first = 101, c.skip = 5, c.length = 2, c.last = 106;
  EXPECT_EQ(a.DistanceTo(c), 0);  // they share a letter
  SkipHit d;
  d.first = 120, d.skip = 3, d.length = 2, d.last = 123;
  EXPECT_EQ(a.DistanceTo(d), 18);  // apart: from the end of one to the start of the other
  EXPECT_EQ(d.DistanceTo(a), 18);
}

TEST(SkipSearch, SampleGenesisHasLettersAndThePointedOneNone) {
  SkipSearch plain;
  ASSERT_TRUE(plain.LoadBook(rtest::SampleBook("01_בראשית"), "g"));
  EXPECT_GT(plain.LetterCount(), 1000);
  std::string pointed = plat::JoinPath(DI7_SOURCE_DIR "/samples/Books", H("02_תנך מנוקד/01_תורה/01_בראשית.txt"));
  SkipSearch p;
  ASSERT_TRUE(p.LoadBook(pointed, "p"));
  EXPECT_EQ(p.LetterCount(), 0);
  // The first letter is the first verse's.
  EXPECT_EQ(plain.Letter(0), static_cast<std::uint8_t>(H("ב")[0]));
  EXPECT_EQ(plain.Info(0)->verse, 1);
  EXPECT_EQ(plain.Info(0)->chapter, 1);
}

// The service over a request, with the view and Escape replaced.
class SkipService : public ::testing::Test {
 protected:
  struct Host : ServiceHost {
    void ShowPage(const std::string&, const std::string&) override {}
    std::string Caption() override { return caption; }
    void SetCaption(const std::string& c) override {
      caption = c;
      captions.push_back(c);
    }
    // Starting with a caption of its own lets a test see it restored, while the list below keeps
    // each caption set in between.
    std::string caption = "main";
    std::vector<std::string> captions;
  };
  void SetUp() override {
    previousHost_ = SetServiceHost(&host);
    previousMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view title, unsigned) {
      messages.emplace_back(text);
      titles.emplace_back(title);
      return answer;
    });
    SetSkipResultsViewer([this](SkipSearch& s, int w, int h) {
      viewed = true;
      hitsSeen = s.TotalHits();
      EXPECT_EQ(w, 600);
      EXPECT_EQ(h, 480);
      return std::string("VIEW");
    });
  }
  // The handlers capture this fixture, so they must be gone before it is destroyed. The previous
  // host and message handler go back for the tests that follow.
  void TearDown() override {
    SetSkipResultsViewer(nullptr);
    SetSkipEscapeProbe(nullptr);
    SetUserMessageHandler(previousMessages_);
    SetServiceHost(previousHost_);
  }
  // Writes the parameters as an INI section, loads them as the request and returns the finished
  // page. The page is ended before it is read back, so that its text is complete.
  std::string Run(const std::string& book, const std::string& value, const std::string& params) {
    std::string reqPath = dir.Write("req.txt", "[Parameters]\r\n" + params);
    ConfigFile request;
    request.Load(reqPath);
    std::string out = plat::JoinPath(dir.Path(), "out.html");
    HtmlReport report;
    HtmlReportParams page;
    page.outputPath = out;
    EXPECT_TRUE(report.BeginPage(page));
    std::string header = "HEAD";
    RunSkipSearchService("book", "1", nullptr, &report, &request, 0, value, &header, book);
    // The service takes the header by pointer and empties it once its text is in the page, so it
    // isn't written twice.
    EXPECT_EQ(header, "");
    report.EndPage();
    return rtest::ReadAll(out);
  }
  Scratch dir{"skipservice"};
  Host host;
  std::vector<std::string> messages, titles;
  int answer = kIdYes;
  bool viewed = false;
  int hitsSeen = 0;
  ServiceHost* previousHost_ = nullptr;
  UserMessageHandler previousMessages_;
};

TEST_F(SkipService, WritesTheViewsTextCentredAndRestoresTheCaption) {
  std::string html = Run(rtest::SampleBook("01_בראשית"), H(" משה "), "MinSkip=1\r\nMaxSkip=3\r\n");
  EXPECT_NE(html.find("HEAD<br><center dir='LTR'>VIEW</center><br>"), std::string::npos);
  EXPECT_TRUE(viewed);
  EXPECT_EQ(host.caption, "main");
  ASSERT_FALSE(host.captions.empty());
  EXPECT_EQ(host.captions.front(), "book - " + H("דילוג = 1 ..."));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SkipService, EscapeAsksAndYesKeepsTheHitsSoFar) {
  int polls = 0;
  // The probe fires on its third poll only, so part of the search has run before the question
  // comes, and the single-letter terms match from skip 0 on.
  SetSkipEscapeProbe([&polls] { return ++polls == 3; });
  Run(rtest::SampleBook("01_בראשית"), H("א ב"), "MinSkip=0\r\nMaxSkip=1000\r\nFindMin=0\r\nMaxResults=10000\r\n");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], H("האם לעצור באמצע החיפוש ?"));
  EXPECT_EQ(titles[0], H("מה לעשות"));
  EXPECT_TRUE(viewed);
  EXPECT_GT(hitsSeen, 0);
}

TEST_F(SkipService, ABookWithoutLettersIsNamedOnceAndTheViewStillOpens) {
  Run(plat::JoinPath(dir.Path(), "missing.txt"), H("משה"), "");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("book"), std::string::npos);
  EXPECT_TRUE(viewed);
}

TEST_F(SkipService, WordsStarsAndLimits) {
  std::string words;
  for (int i = 0; i < 32; ++i) words += H("אב ");
  int terms = 0;
  SetSkipResultsViewer([&terms](SkipSearch& s, int, int) {
    terms = s.TermCount();
    return std::string();
  });
  // These are 32 words, a bare pair of stars and one more word, 34 in all, of which 31 become
  // terms.
  Run(rtest::SampleBook("01_בראשית"), words + "** " + H("גד*"), "MaxSkip=1\r\n");
  EXPECT_EQ(terms, 31);
  SetSkipResultsViewer([&terms](SkipSearch& s, int, int) {
    terms = s.TermCount();
    // The bare stars take no slot, so the starred word is term 0. Its star is stripped and becomes
    // the stop flag, and the plus sign turns into a blank inside the other term.
    EXPECT_TRUE(s.Term(0).stopAtFirstSkip);
    EXPECT_EQ(s.Term(0).displayText, H("גד"));
    EXPECT_FALSE(s.Term(1).stopAtFirstSkip);
    EXPECT_EQ(s.Term(1).displayText, H("אב גד"));
    return std::string();
  });
  Run(rtest::SampleBook("01_בראשית"), "** " + H("גד* אב+גד"), "FindMin=0\r\nMaxSkip=2\r\n");
  EXPECT_EQ(terms, 2);  // "**" makes no term
}

}  // namespace
