#include "foundation/browser/PageMarks.h"

#include <gtest/gtest.h>

#include "PlainTextDocument.h"
#include "platform/CodePage.h"

using cp1255::W;

namespace {

std::string Mark(PlainTextDocument& doc, std::string_view prefix, std::string* error = nullptr,
                 std::string* pageText = nullptr) {
  std::string err;
  std::string mark = MakeSelectionMark(doc, prefix, err, pageText);
  if (error) *error = err;
  return mark;
}

}  // namespace

TEST(LocationMarkText, JoinAndSplitEscapeAmpersandAndPercent) {
  struct Case {
    const char* prefix;
    const char* unique;
    const char* selection;
  } cases[] = {
      {"", "word", "word"},
      {"Heading 2", "a & b c", "a & b"},
      {"50% & more", "%26 stays %25", "%"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string mark = JoinMark(c.prefix, c.unique, c.selection);
    LocationMark parts;
    ASSERT_TRUE(SplitMark(mark, parts)) << mark;
    EXPECT_EQ(parts.prefix, c.prefix);
    EXPECT_EQ(parts.unique, c.unique);
    EXPECT_EQ(parts.selection, c.selection);
  }
  EXPECT_EQ(JoinMark("p", "a&b", "a"), "p&a%26b&a");
}

TEST(LocationMarkText, OldMarksWithoutEscapesStillSplit) {
  LocationMark parts;
  ASSERT_TRUE(SplitMark("EntryPoint&" + W("בראשית ברא") + "&" + W("ברא"), parts));
  EXPECT_EQ(parts.prefix, "EntryPoint");
  EXPECT_EQ(parts.unique, W("בראשית ברא"));
  EXPECT_EQ(parts.selection, W("ברא"));
  // The third part is the rest of the mark; a '%' of an old mark stays.
  ASSERT_TRUE(SplitMark("&a 50%&b&c", parts));
  EXPECT_EQ(parts.unique, "a 50%");
  EXPECT_EQ(parts.selection, "b&c");
  EXPECT_FALSE(SplitMark("only&one", parts));
  EXPECT_FALSE(SplitMark("", parts));
}

TEST(LocationMarkText, KeepMarkCharactersAndCountOccurrences) {
  std::string text = W("בְּרֵאשִׁית") + " (a) x7, <b>!" + "\xA0\t";
  KeepMarkCharacters(text);
  EXPECT_EQ(text, W("בְּרֵאשִׁית") + " () 7, !");
  EXPECT_TRUE(IsMarkCharacter('&'));
  EXPECT_TRUE(IsMarkCharacter('\\'));
  EXPECT_FALSE(IsMarkCharacter('a'));
  EXPECT_FALSE(IsMarkCharacter('<'));

  EXPECT_EQ(CountOccurrences("aaa", "aa", 5), 2);  // overlapping occurrences count
  EXPECT_EQ(CountOccurrences("abcabcabc", "abc", 2), 2);
  EXPECT_EQ(CountOccurrences("abc", "x", 2), 0);
  EXPECT_EQ(CountOccurrences("abc", "", 2), 0);
}

TEST(MakeSelectionMark, UniqueSelectionGivesEqualParts) {
  PlainTextDocument doc("alpha beta gamma\ndelta epsilon");
  ASSERT_TRUE(doc.SelectOccurrence("gamma"));
  std::string error;
  EXPECT_EQ(Mark(doc, "", &error), "&gamma&gamma");
  EXPECT_EQ(error, "");
  EXPECT_EQ(doc.Selected(), "gamma");  // the user's selection is selected again
}

TEST(MakeSelectionMark, RepeatedWordGrowsForwardUntilUnique) {
  PlainTextDocument doc("beta gamma one\nbeta gamma two\nbeta delta");
  ASSERT_TRUE(doc.SelectOccurrence("beta", 1));
  EXPECT_EQ(Mark(doc, ""), "&beta gamma two&beta");
  EXPECT_EQ(doc.Selected(), "beta");
}

TEST(MakeSelectionMark, AtTheEndOfTheTextGrowsAtItsStart) {
  PlainTextDocument doc("one two\nthree two");
  ASSERT_TRUE(doc.SelectOccurrence("two", 1));
  EXPECT_EQ(Mark(doc, ""), "&three two&two");
}

TEST(MakeSelectionMark, NextWordOnTheNextLineGrowsBackwardsWithoutLineBreak) {
  PlainTextDocument doc("p word\nword q\nr word");
  ASSERT_TRUE(doc.SelectOccurrence("word", 0));
  std::string mark = Mark(doc, "");
  EXPECT_EQ(mark, "&p word&word");
  EXPECT_EQ(mark.find_first_of("\r\n"), std::string::npos);
}

TEST(MakeSelectionMark, SelectionOverTwoParagraphsFails) {
  PlainTextDocument doc("first para\nsecond para");
  ASSERT_TRUE(doc.SelectOccurrence("para\nsecond"));
  std::string error;
  EXPECT_EQ(Mark(doc, "", &error), "");
  EXPECT_EQ(error, MarkErrorParagraphs());
  EXPECT_EQ(error, W("יצירת סימניה על יותר מפיסקה אחת אינו אפשרי אנא ביחרו קטע מצומצם יותר!"));
}

TEST(MakeSelectionMark, PrefixLimitsTheRegion) {
  PlainTextDocument doc("Intro word here\nChapter\nword there\nword again");
  ASSERT_TRUE(doc.SelectOccurrence("word", 1));
  // After "Chapter", "word" still occurs twice; one more word makes it unique.
  EXPECT_EQ(Mark(doc, "Chapter"), "Chapter&word there&word");

  // A selection before the prefix is not found in the region.
  ASSERT_TRUE(doc.SelectOccurrence("Intro"));
  std::string error;
  EXPECT_EQ(Mark(doc, "Chapter", &error), "");
  EXPECT_EQ(error, MarkErrorTooSmall());

  // A prefix that is not in the page gives an empty mark and no message.
  EXPECT_EQ(Mark(doc, "Missing", &error), "");
  EXPECT_EQ(error, "");
}

TEST(MakeSelectionMark, PageTextMustHoldTheTextOnceToo) {
  PlainTextDocument doc("x beta y\nz beta w");
  ASSERT_TRUE(doc.SelectOccurrence("beta", 0));
  // "beta y" is unique in the view and once in the caller's text.
  std::string page = "<p>x beta y</p><p>z beta w</p>";
  EXPECT_EQ(Mark(doc, "", nullptr, &page), "&beta y&beta");
  // Unique in the view but twice in the caller's text: one more word.
  PlainTextDocument doc1("a beta y q\nz beta w");
  ASSERT_TRUE(doc1.SelectOccurrence("beta", 0));
  std::string page1 = "a beta y q; beta y r";
  EXPECT_EQ(Mark(doc1, "", nullptr, &page1), "&beta y q&beta");

  // A selection the caller's text holds only with markup inside it: the text is reduced to
  // mark characters in place and then holds it once.
  PlainTextDocument doc2(W("שָׁלוֹם עולם"));
  ASSERT_TRUE(doc2.SelectOccurrence(W("שָׁלוֹם")));
  std::string page2 = "<b>" + W("שָׁל") + "<i>" + W("וֹם") + "</i></b> x" + W("עולם");
  std::string mark = Mark(doc2, "", nullptr, &page2);
  EXPECT_EQ(mark, "&" + W("שָׁלוֹם") + "&" + W("שָׁלוֹם"));
  EXPECT_EQ(page2, W("שָׁלוֹם") + " " + W("עולם"));
}

TEST(MakeSelectionMark, GivesUpAfterFiftyOneSteps) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "x ";
  PlainTextDocument doc(text);
  ASSERT_TRUE(doc.SelectOccurrence("x", 100));
  std::string error;
  EXPECT_EQ(Mark(doc, "", &error), "");
  EXPECT_EQ(error, MarkErrorTooSmall());
}

TEST(MakeSelectionMark, EmptySelectionGivesNothing) {
  PlainTextDocument doc("abc");
  std::string error = "old";
  EXPECT_EQ(Mark(doc, "", &error), "");
  EXPECT_EQ(error, "");
}

TEST(MakeSelectionMark, SelectionWithAmpersandCanBeFollowed) {
  PlainTextDocument doc("Tom & Jerry\nTom & Huck");
  ASSERT_TRUE(doc.SelectOccurrence("Tom & Jerry"));
  std::string mark = Mark(doc, "");
  ASSERT_FALSE(mark.empty());
  LocationMark parts;
  ASSERT_TRUE(SplitMark(mark, parts));
  EXPECT_EQ(parts.selection, "Tom & Jerry");
  doc.SelectOccurrence("Huck");
  EXPECT_EQ(GoToMark(doc, mark, false), 1);
  EXPECT_EQ(doc.Selected(), "Tom & Jerry");
}

TEST(FindMark, FindsSelectsAndTellsInexactPlaces) {
  PlainTextDocument doc("Title\nChapter one\nthe word is here\nChapter two\nthe word is there");
  struct Case {
    std::string mark;
    bool strict;
    int result;
    int selectedAt;  // offset of the selection, -1 when not found
  } cases[] = {
      {"Chapter two&the word&word", false, 1, 51},
      {"Chapter one&the word&word", true, 1, 22},
      {"Gone&word is there&word", false, 2, 51},  // prefix no longer found
      {"Gone&word is there&word", true, 0, -1},
      {"Chapter two&missing text&missing", false, 2, 35},  // found through the prefix only
      {"&missing text&missing", false, 0, -1},
      {"no separators", false, 0, -1},
  };
  for (const Case& c : cases) {
    doc.SelectOccurrence("Title");
    EXPECT_EQ(FindMark(doc, c.mark, c.strict), c.result) << c.mark;
    if (c.selectedAt >= 0) {
      EXPECT_EQ(doc.SelectionStart(), c.selectedAt) << c.mark;
    }
  }
}

TEST(FindMark, RetriesWithoutBlankBeforePunctuation) {
  PlainTextDocument doc("He said: end. Then, more");
  EXPECT_EQ(FindMark(doc, "&end .&end .", false), 0);
  EXPECT_EQ(GoToMark(doc, "&end .&end .", false), 1);
  EXPECT_EQ(doc.Selected(), "end.");
  EXPECT_EQ(GoToMark(doc, "&said : end . Then ,&said :", false), 1);
  EXPECT_EQ(doc.Selected(), "said:");
  EXPECT_EQ(GoToMark(doc, "&nowhere&nowhere", false), 0);
}

TEST(FindMark, FoundTextStandsAwayFromTheEdge) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line" + std::to_string(i) + "\n";
  // A short jump (less than the view's height): a quarter of the view.
  PlainTextDocument doc(text, 100);
  EXPECT_EQ(FindMark(doc, "&line6&line6", false), 1);
  // Line 6 is at 120..140: scrolled to 40 so that it shows, then 100/4 further.
  EXPECT_EQ(doc.Top(), 40 + 25);
  // A long jump down: half the view.
  EXPECT_EQ(FindMark(doc, "&line80&line80", false), 1);
  EXPECT_EQ(doc.Top(), 80 * 20 + 20 - 100 + 50);
  // A long jump up: half the view above the top edge.
  EXPECT_EQ(FindMark(doc, "&line10&line10", false), 1);
  EXPECT_EQ(doc.Top(), 10 * 20 - 50);
}

TEST(FindTextInPage, ForwardBackwardAndWholeWords) {
  PlainTextDocument doc("cat concat cat\ncatalog cat");
  // No selection: the search starts one character in, as it does after a selection.
  EXPECT_TRUE(FindTextInPage(doc, "cat", false, true));
  EXPECT_EQ(doc.SelectionStart(), 11);
  EXPECT_TRUE(FindTextInPage(doc, "CAT", false, true));
  EXPECT_EQ(doc.SelectionStart(), 23);
  EXPECT_FALSE(FindTextInPage(doc, "cat", false, true));
  EXPECT_EQ(doc.SelectionStart(), 23);  // nothing found: the selection stays
  EXPECT_TRUE(FindTextInPage(doc, "cat", true, true));
  EXPECT_EQ(doc.SelectionStart(), 11);
  EXPECT_TRUE(FindTextInPage(doc, "cat", true, false));
  EXPECT_EQ(doc.SelectionStart(), 7);  // inside "concat"
  EXPECT_TRUE(FindTextInPage(doc, "cat", false, false));
  EXPECT_EQ(doc.SelectionStart(), 11);
}

TEST(FindWordsInPage, NearestWordWinsAndTiesGoToTheEarlierWord) {
  PlainTextDocument doc("start here abc then ab then xyz");
  doc.SelectOccurrence("start");
  EXPECT_TRUE(FindWordsInPage(doc, {"xyz", "ab", "abc"}, false, false));
  EXPECT_EQ(doc.Selected(), "ab");  // "ab" and "abc" start together: "ab" is earlier in the list
  doc.SelectOccurrence("start");
  EXPECT_TRUE(FindWordsInPage(doc, {"abc", "ab"}, false, false));
  EXPECT_EQ(doc.Selected(), "abc");
  doc.SelectOccurrence("start");
  EXPECT_TRUE(FindWordsInPage(doc, {"xyz", "ab"}, false, true));
  EXPECT_EQ(doc.SelectionStart(), 20);  // whole words: the "ab" of "abc" does not count
  doc.SelectOccurrence("xyz");
  EXPECT_TRUE(FindWordsInPage(doc, {"abc", "ab"}, true, false));
  EXPECT_EQ(doc.SelectionStart(), 20);  // backwards: the hit that ends last
  EXPECT_FALSE(FindWordsInPage(doc, {"none", "zero"}, false, false));
}

TEST(GetSelectionText, FromStartAndQuestionMarks) {
  PlainTextDocument doc("Is it? Yes\nno");
  doc.SelectOccurrence("Yes\nno");
  EXPECT_EQ(GetSelectionText(doc, false, false, false), "Yes\r\nno");
  EXPECT_EQ(GetSelectionText(doc, false, true, false), "Is it? Yes\r\nno");
  EXPECT_EQ(GetSelectionText(doc, false, true, true), "Is it Yes\r\nno");
  EXPECT_EQ(GetSelectionText(doc, true, false, false), "<b>Yes\r\nno</b>");
}
