/*
 * Drives the dictionary page from a word to the HTML written on disk, and tests the text helpers
 * and the poll that decides when a word is looked up. The page tests load a small vocabulary into
 * the global engine, build a page, then read its file back and search the markup. Engine, enabled
 * flags, pictures and commentator list are globals, so the fixture sets or clears them around each
 * test. The poll tests put a fake clock behind the platform clock, so each delay is stepped by
 * hand and the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/text/HebrewNumber.h"
#include "platform/Clock.h"
#include "search/DictionaryEngine.h"
#include "search/DictionaryPage.h"
#include "search/DictionarySources.h"
#include "tests/search/DictionaryTestSupport.h"

namespace {

// Counts occurrences that do not overlap, since the search resumes after the whole match. The part
// must not be empty: the position would then never move and the loop would not end.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = 0; (p = text.find(part, p)) != std::string::npos; p += part.size()) ++n;
  return n;
}

// Every result's key ends in this (the headings do not).
int Results(const std::string& page) { return Count(page, "</B></BIG>\n"); }

class DictionaryPageTest : public DictionaryFolderTest {
 protected:
  void SetUp() override {
    DictionaryFolderTest::SetUp();
    // One test switches a dictionary off and TearDown does not switch it back, so every flag is
    // set again here.
    for (bool& on : g_DictionaryEnabled) on = true;
    for (std::string& p : g_DictionaryPictures) p.clear();
    g_DictionaryPictures[0] = "<img src='..\\pics\\zero.bmp'>";
    // Lines without a leading number take the last argument, 0, as their source and so get the
    // picture set above. "1 ב" belongs to dictionary 1, whose picture was cleared.
    g_DictionaryEngine.LoadText(H("אב={אָב} father\n"
                                  "אבא=dad\n"
                                  "בן=son\n"
                                  "בית=house\n"
                                  "1 ב=letter\n"
                                  "גד=luck\n"),
                                false, 0);
  }
  void TearDown() override {
    g_DictionaryEngine.Reset();
    g_DictCommentatorCount = 0;
    DictionaryFolderTest::TearDown();
  }
  // The page for the word, after the welcome page was built.
  std::string Page(const std::string& word, DictionaryPageOptions options = {}) {
    if (!page_.BuiltOnce()) page_.Build("", options);
    // Build returns only an outcome; the HTML goes to the file at PagePath. A wrong outcome is
    // recorded but does not stop the helper, so the text read then may be that of an earlier page.
    DictionaryPage::Result r = page_.Build(word, options);
    EXPECT_EQ(r.outcome, DictionaryPage::Outcome::kShown) << word;
    std::string text;
    plat::ReadFile(DictionaryPage::PagePath(), text);
    return text;
  }
  DictionaryPage page_;
};

TEST_F(DictionaryPageTest, WelcomeFirstThenRefreshAndTooLongWords) {
  // "refresh" while only the welcome page exists builds nothing new.
  DictionaryPage::Result first = page_.Build("", {});
  EXPECT_EQ(first.outcome, DictionaryPage::Outcome::kShown);
  EXPECT_TRUE(first.firstShow);
  std::string welcome;
  plat::ReadFile(DictionaryPage::PagePath(), welcome);
  EXPECT_NE(welcome.find("charset=windows-1255"), std::string::npos);
  EXPECT_NE(welcome.find(H("בכדי לחפש ערך בגוף הספר")), std::string::npos);
  EXPECT_EQ(page_.Build("refresh", {}).outcome, DictionaryPage::Outcome::kNothing);
  EXPECT_EQ(page_.Build("", {}).outcome, DictionaryPage::Outcome::kNothing);
  // The limit counts bytes of the encoded word; 257 is already refused, and the page stays on the
  // welcome text.
  EXPECT_EQ(page_.Build(std::string(257, 'x'), {}).outcome, DictionaryPage::Outcome::kNothing);

  DictionaryPage::Result r = page_.Build(H("אב"), {});
  EXPECT_EQ(r.outcome, DictionaryPage::Outcome::kShown);
  EXPECT_FALSE(r.firstShow);  // later pages are refreshed in the view
  EXPECT_EQ(g_DictCurrentWord, H("אב"));
  EXPECT_EQ(page_.Build("refresh", {}).outcome, DictionaryPage::Outcome::kShown);
  EXPECT_EQ(page_.LastWord(), H("אב"));
}

TEST_F(DictionaryPageTest, MarksByHowTheKeyMeetsTheWord) {
  std::string page = Page(H("אב"));
  EXPECT_NE(page.find(H("<BIG><BIG><B>אב</B></BIG></BIG>")), std::string::npos) << "heading";
  // Equal key: marked on white; longer key 'אבא': on the highlight colour.
  EXPECT_NE(page.find(H("<span style=\"background-color:#FFFFFF;\"><span style=\"color:#000000;\">אב</span></span>")),
            std::string::npos);
  // Only the two letters that were asked for are inside the spans; the remaining letter of the
  // longer key follows unmarked.
  EXPECT_NE(page.find(H("<span style=\"background-color:#FFFF64;\"><span style=\"color:#000000;\">אב</span></span>א")),
            std::string::npos);
  // A shorter key inside the word: the word in the light-red span with the key marked.
  std::string inside = Page(H("גדול"));
  // Here the roles are reversed: the four-letter word is printed whole and the two letters that
  // form the key are marked in it, followed by the key's meaning.
  EXPECT_NE(inside.find(H(
                "<span style=\"color:#FF6464;\"><B><BIG><span style=\"background-color:#FFFFFF;\">"
                "<span style=\"color:#000000;\">גד</span></span>ול</B></BIG>\n<span style=\"color:#000000;\"> - luck")),
            std::string::npos);
  EXPECT_NE(inside.find("zero.bmp"), std::string::npos);  // the dictionary's picture
}

// The braces at the start of the meaning hold the pointed headword. By default it goes into an
// HTML comment, so it is in the file but not visible; with the option it becomes blue italics
// ending in a full stop.
TEST_F(DictionaryPageTest, PointedHeadwordShownOrHidden) {
  std::string hidden = Page(H("אב"));
  EXPECT_NE(hidden.find(H("<!--אָב --> father")), std::string::npos);
  DictionaryPageOptions on;
  on.showPointedHeadword = true;
  std::string shown = Page(H("אב"), on);
  EXPECT_NE(shown.find(H("<b><i style='color:blue;'>אָב.</i></b> father")), std::string::npos);
}

TEST_F(DictionaryPageTest, GematriaAndDisabledDictionaries) {
  DictionaryPageOptions gim;
  gim.showGematria = true;
  std::string page = Page(H("בית"), gim);
  // The expected number comes from GematriaOfText itself, so this checks the label and that the
  // number follows it, not the sum.
  EXPECT_NE(page.find(H("בגימטריה: ") + std::to_string(GematriaOfText(H("בית")))), std::string::npos);
  EXPECT_NE(page.find("gim.bmp"), std::string::npos);
  // The flag is honoured when the page is built: the engine still holds the entry, yet its meaning
  // disappears without a reload.
  g_DictionaryEnabled[0] = false;
  std::string off = Page(H("בית"));
  EXPECT_EQ(off.find("house"), std::string::npos);
}

TEST_F(DictionaryPageTest, WholeVocabularyAndPrefix) {
  std::string all = Page("*");
  // All six entries of SetUp, including the one from dictionary 1.
  EXPECT_EQ(Results(all), 6);
  EXPECT_LT(all.find("father"), all.find("son"));        // file order
  EXPECT_EQ(Count(all, "<a href=\"#HtmpReportNum"), 3);  // the letter index: א, ב and ג
  EXPECT_NE(all.find(H("<BIG><BIG><BIG><B>ב</BIG></BIG></BIG></B>")), std::string::npos);

  std::string prefix;
  // Makes 150 distinct keys that share the prefix; the one key added after them must stay out of
  // the list.
  for (int i = 0; i < 150; ++i) prefix += H("אב") + "x" + std::to_string(i) + "=v\n";
  prefix += H("גד=other\n");
  g_DictionaryEngine.LoadText(prefix, false, 0);
  std::string listed = Page(H("אב*"));
  EXPECT_EQ(Results(listed), 150);  // no limit, only the keys with the prefix
  EXPECT_EQ(listed.find("<a href=\"#HtmpReportNum"), std::string::npos);
  EXPECT_EQ(listed.find(H("התוצאות האחרונות הושמטו")), std::string::npos);

  std::string limited = Page(H("אב"));  // 150 partial matches
  EXPECT_EQ(Results(limited), kDictResultLimit);
  EXPECT_NE(limited.find(H("<BR>מספר התוצאות חורג ממספר התוצאות האפשרי - התוצאות האחרונות הושמטו")), std::string::npos);
  // Ctrl held at the start raises the limit; releasing it stops after 200.
  DictionaryPageOptions ctrl;
  ctrl.ctrlDown = true;
  // Asked while results are being written. It keeps answering true, so all 150 matches come out
  // instead of stopping at kDictResultLimit.
  ctrl.ctrlStillDown = [] { return true; };
  EXPECT_EQ(Results(Page(H("אב"), ctrl)), 150);
}

TEST_F(DictionaryPageTest, EmptyEngineShowsTheHeadingOnly) {
  // The file does not exist, so the load fails and leaves the engine with no entries, replacing
  // the vocabulary from SetUp.
  g_DictionaryEngine.Load(DictPath("FinalDictionary.txt"), false, 0);
  std::string page = Page(H("אב"));
  EXPECT_NE(page.find(H("<B>אב</B>")), std::string::npos);
  EXPECT_EQ(Results(page), 0);
  EXPECT_EQ(page.find(H("הושמטו")), std::string::npos);
  EXPECT_TRUE(messages_.empty());
  // A commentary id that names no book adds nothing.
  g_DictCommentatorIds[0] = 987654;
  g_DictCommentatorCount = 1;
  DictionaryPageOptions withBooks;
  withBooks.useCommentators = true;
  EXPECT_EQ(Results(Page(H("אב"), withBooks)), 0);
}

TEST(DictionaryWord, NormalizingAndKeys) {
  // Covers four changes at once: outer blanks go, vowel points go, two apostrophes become one
  // double quote, and runs of blanks shrink to one.
  EXPECT_EQ(NormalizeDictionaryWord(H("  אָב  ''ל   x    y ")), H("אב \"ל x y"));
  EXPECT_EQ(DictionaryKeyPart(H("אב=meaning=more")), H("אב"));
  EXPECT_EQ(DictionaryKeyPart("plain"), "plain");
  struct Case {
    const char* typed;
    const char* mapped;
    bool replaced;
  } cases[] = {
      {"aka", "שלש", true},
      {"AKA", "שלש", true},
      {"tcdsvuzjyhflknobixgp;m.era,", "אבגדהוזחטיכךלמםנןסעפףצץקרשת", true},
      {"אב 12", "אב 12", false},
      {"Q", "q", false},
  };
  // The text is mapped in place. The result tells whether Hebrew letters were put in, not whether
  // the text changed: "Q" becomes "q" and still gives false.
  for (const Case& c : cases) {
    std::string text = H(c.typed);
    EXPECT_EQ(MapLatinKeysToHebrew(text), c.replaced) << c.typed;
    EXPECT_EQ(text, H(c.mapped)) << c.typed;
  }
}

class DictionaryPollTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetClock(&clock_); }
  // The platform holds a pointer to a member of this fixture, so it must be dropped before the
  // fixture is destroyed.
  void TearDown() override { plat::SetClock(nullptr); }
  plat::FakeClock clock_;
  DictionaryPoll poll_;
};

// The arguments are pane visible, dictionary loaded and left button down. First seen at 10000, the
// pane may act from 13000. The two refusals at that moment use nothing up, so the third call
// succeeds at once; the next is due at 13030, and the refusal at 13029 does not push it back.
TEST_F(DictionaryPollTest, WaitsForThePaneTheLoadTheButtonAndTheInterval) {
  EXPECT_FALSE(poll_.ShouldAct(false, true, false));  // hidden: not even seen
  clock_.now = 10000;
  EXPECT_FALSE(poll_.ShouldAct(true, true, false));  // first seen now
  clock_.Advance(2999);
  EXPECT_FALSE(poll_.ShouldAct(true, true, false));
  clock_.Advance(1);
  EXPECT_FALSE(poll_.ShouldAct(true, false, false));  // still loading
  EXPECT_FALSE(poll_.ShouldAct(true, true, true));    // the left button is down
  EXPECT_TRUE(poll_.ShouldAct(true, true, false));
  clock_.Advance(29);
  EXPECT_FALSE(poll_.ShouldAct(true, true, false));  // less than 30 ms after the last
  clock_.Advance(1);
  EXPECT_TRUE(poll_.ShouldAct(true, true, false));
}

TEST_F(DictionaryPollTest, ThePaneIsDrawnAtTheFirstActionAfterItAppearsOnly) {
  clock_.now = 10000;
  auto act = [&] {
    // This step is longer than the interval between actions too, so both waits are over at each
    // call.
    clock_.Advance(DictionaryPoll::kFirstSeenDelayMs);
    return poll_.ShouldAct(true, true, false);
  };
  ASSERT_FALSE(poll_.ShouldAct(true, true, false));
  ASSERT_TRUE(act());
  EXPECT_TRUE(poll_.TakeRedraw());
  ASSERT_TRUE(act());
  EXPECT_FALSE(poll_.TakeRedraw());
  ASSERT_TRUE(act());
  EXPECT_FALSE(poll_.TakeRedraw());
  EXPECT_EQ(poll_.Actions(), 3);
  EXPECT_FALSE(poll_.ShouldAct(false, true, false));  // hidden, then shown again
  // Hiding the pane asks for a new redraw but does not restart the first-seen wait: the first
  // visible call already acts. After Reset below, the first call is refused again.
  ASSERT_TRUE(act());
  EXPECT_TRUE(poll_.TakeRedraw());
  EXPECT_FALSE(poll_.TakeRedraw());
  poll_.Reset();
  ASSERT_FALSE(poll_.ShouldAct(true, true, false));
  ASSERT_TRUE(act());
  EXPECT_TRUE(poll_.TakeRedraw());
}

TEST_F(DictionaryPollTest, ModeOneBuildsEachSelectionOnce) {
  std::string sel = H("אב");
  // Mode 0 takes the typed word, mode 1 the selection and mode 2 the whole vocabulary. A double
  // quote is turned into two apostrophes on the way.
  EXPECT_EQ(DictionaryPoll::WordForMode(1, "typed", H("רז\"ל")), H("רז''ל"));
  EXPECT_EQ(DictionaryPoll::WordForMode(0, H("רז\"ל"), "sel"), H("רז''ל"));
  EXPECT_EQ(DictionaryPoll::WordForMode(2, "typed", "sel"), "*");

  EXPECT_TRUE(poll_.TakeWord(DictionaryPoll::WordForMode(1, "", sel), ""));
  EXPECT_FALSE(poll_.TakeWord(DictionaryPoll::WordForMode(1, "", sel), ""));  // the same again
  // The anchor of the book link followed last: the selection a click leaves is not looked up.
  EXPECT_FALSE(poll_.TakeWord(H("בראשית"), H("בראשית")));
  // The anchor blocks only a word equal to it; another selection passes while the same anchor
  // stands.
  EXPECT_TRUE(poll_.TakeWord(H("בן"), H("בראשית")));
}

TEST_F(DictionaryPollTest, TheSelectionIsReadAfterARelease_ShiftAPageChangeOrASecond) {
  clock_.now = 5000;
  poll_.NoteInput(false, false, "page");
  EXPECT_TRUE(poll_.SelectionMayHaveChanged());  // the first time
  clock_.Advance(30);
  EXPECT_FALSE(poll_.SelectionMayHaveChanged());  // nothing happened
  poll_.NoteInput(true, false, "page");
  EXPECT_FALSE(poll_.SelectionMayHaveChanged());  // the button is still down
  poll_.NoteInput(false, false, "page");
  // The release is noticed by comparing with the earlier NoteInput, so both the press and the
  // release have to be reported.
  EXPECT_TRUE(poll_.SelectionMayHaveChanged());  // released: a new selection may stand
  poll_.NoteInput(false, true, "page");
  EXPECT_TRUE(poll_.SelectionMayHaveChanged());  // Shift: a selection by keys
  poll_.NoteInput(false, false, "other page");
  EXPECT_TRUE(poll_.SelectionMayHaveChanged());
  // The second runs from the last positive answer, at 5030, not from the first one at 5000;
  // otherwise the recheck would already be due here.
  clock_.Advance(DictionaryPoll::kSelectionRecheckMs - 1);
  EXPECT_FALSE(poll_.SelectionMayHaveChanged());
  clock_.Advance(1);
  EXPECT_TRUE(poll_.SelectionMayHaveChanged());  // and once a second whatever happened
}

}  // namespace
