/*
 * Checks how a typed search line becomes the global word table that a search reads. A line is
 * first prepared (quoted phrases joined with '+', points stripped, length capped) and then parsed
 * by mode into words, the origin of each word in the line, and the minimum number of words to
 * find. Defective spelling multiplies the words into variants, bounded by the table size and by a
 * clock budget. Results land in g_Search globals, so each check has to follow its own parse
 * directly. User messages are caught by the fixture and compared as part of the outcome.
 */
#include "search/SearchParams.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

namespace {

using cp1255::W;

// Holds the inputs of the latest parse and the messages raised since the last clear. The parsed
// words themselves live in globals, which the next parse overwrites.
class SearchParams : public ::testing::Test {
 protected:
  void SetUp() override {
    g_DebugMode = false;
    g_CoEditorMode = false;
    // The handler captures this fixture, so it has to be replaced again before the fixture is
    // destroyed. It answers OK at once, which lets a parse that reports something run on without a
    // user.
    previous_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return kIdOk;
    });
  }
  void TearDown() override {
    SetUserMessageHandler(previous_);
    // Test clocks are locals of their tests; detaching here keeps a pointer to one from outliving
    // it.
    plat::SetClock(nullptr);
    g_DebugMode = false;
    g_CoEditorMode = false;
  }

  // Runs both stages as a search would: preparation, then parsing. Inputs start from their
  // defaults each time, so an option set by an earlier call does not leak into this one.
  bool Parse(int mode, const std::string& utf8Line, bool ktivHaser = false) {
    inputs_ = SearchInputs{};
    inputs_.text = PrepareSearchText(W(utf8Line));
    inputs_.mode = mode;
    inputs_.ktivHaser = ktivHaser;
    return ParseSearchText(inputs_);
  }
  // Copies just the first g_SearchWordCount entries; what the table holds beyond the count is not
  // part of the result.
  static std::vector<std::string> Words() { return {g_SearchWords, g_SearchWords + g_SearchWordCount}; }
  static std::vector<int> Origins() { return {g_SearchWordOrigin, g_SearchWordOrigin + g_SearchWordCount}; }
  static std::vector<std::string> Hebrew(std::initializer_list<const char*> utf8) {
    std::vector<std::string> out;
    for (const char* s : utf8) out.push_back(W(s));
    return out;
  }

  SearchInputs inputs_;
  std::vector<std::string> messages_;
  UserMessageHandler previous_;
};

const char* const kNoWordMessage = "מחרוזת חיפוש לא הוגדרה!";
const char* const kShortTextMessage = "אורך מחרוזת הטקסט לחיפוש צריך להיות לפחות שתי אותיות";
const char* const kShortWordMessage = "אורך מינימלי למילה הינו שני תוים - המילים הקצרות יותר הושמטו!";
const char* const kTooManyMessage = "! מספר הצירופים לחיפוש כתיב חסר גדול מדי - לא יתבצע חיפוש מלא על כתיב חסר";

// The minimum depends on the mode: 1 in modes 0 and 1, the mode's own number in modes 2, 3 and 5,
// and in mode 10 the number of line words that were kept. A one-letter word is dropped before that
// count, so two words of which one is short give a minimum of 1 in mode 10.
TEST_F(SearchParams, ModesSplitTheLineIntoWordsWithTheirOriginsAndMinimum) {
  struct Case {
    int mode;
    const char* line;
    std::vector<const char*> words;
    std::vector<int> origins;
    int minWords;
    const char* message;  // null: none
    bool ok;
  };
  // A quoted phrase and words tied by '+' both end up as one table word with a blank inside, and
  // take one origin. The minimum is set even when the parse fails: mode 5 with an empty line still
  // leaves 5.
  const std::vector<Case> cases = {
      {0, "בני ישראל", {"בני ישראל"}, {0}, 1, nullptr, true},
      {10, "בני ישראל", {"בני", "ישראל"}, {0, 1}, 2, nullptr, true},
      {10, "\"בני ישראל\" משה", {"בני ישראל", "משה"}, {0, 1}, 2, nullptr, true},
      {1, "בני+ישראל משה", {"בני ישראל", "משה"}, {0, 1}, 1, nullptr, true},
      {3, "אלה תולדות השמים", {"אלה", "תולדות", "השמים"}, {0, 1, 2}, 3, nullptr, true},
      // The one-letter word goes; the others keep their place in the line as origin.
      {2, "ו בני ישראל", {"בני", "ישראל"}, {1, 2}, 2, kShortWordMessage, true},
      {10, "ו בני", {"בני"}, {1}, 1, kShortWordMessage, true},
      {0, "", {}, {}, 1, kNoWordMessage, false},
      {5, "", {}, {}, 5, kNoWordMessage, false},
      {2, "א ב", {}, {}, 2, nullptr, false},
      {0, "א", {"א"}, {0}, 1, kShortTextMessage, false},
      // Only points, only question marks: nothing is left.
      {0, "ְֱֲ", {}, {}, 1, kNoWordMessage, false},
      {1, "???", {}, {}, 1, kNoWordMessage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " line " + c.line);
    // Messages pile up across parses, so each row starts with an empty list.
    messages_.clear();
    EXPECT_EQ(Parse(c.mode, c.line), c.ok);
    std::vector<std::string> want;
    for (const char* w : c.words) want.push_back(W(w));
    EXPECT_EQ(Words(), want);
    EXPECT_EQ(Origins(), c.origins);
    EXPECT_EQ(g_SearchMinWords, c.minWords);
    // This row raises two messages, which the single message column cannot hold. It has to be
    // tested first, because its null column would otherwise demand silence.
    if (c.mode == 2 && std::string(c.line) == "א ב") {
      // Both words dropped: the short-word notice, then "no word".
      EXPECT_EQ(messages_, Hebrew({kShortWordMessage, kNoWordMessage}));
    } else if (c.message) {
      EXPECT_EQ(messages_, Hebrew({c.message}));
    } else {
      EXPECT_TRUE(messages_.empty());
    }
  }
}

TEST_F(SearchParams, DeveloperAndCoEditorModesKeepOneLetterWords) {
  // Either flag is enough by itself: each turn sets one while the other is false, and clears it
  // again before the next turn.
  for (bool* mode : {&g_DebugMode, &g_CoEditorMode}) {
    *mode = true;
    messages_.clear();
    EXPECT_TRUE(Parse(2, "ו בני"));
    EXPECT_EQ(Words(), Hebrew({"ו", "בני"}));
    EXPECT_TRUE(messages_.empty());
    // One letter is then enough for the whole line too.
    EXPECT_TRUE(Parse(0, "א"));
    *mode = false;
  }
}

TEST_F(SearchParams, ALineOfSeventyWordsKeepsTheFirstSixtyFour) {
  std::string line;
  // Two letters a word, so that the line stays within the 250 characters.
  for (int i = 0; i < 70; ++i)
    line += std::string{static_cast<char>('a' + i / 10), static_cast<char>('0' + i % 10), ' '};
  // 70 words of two letters and a blank make 210 characters, so the word limit is what cuts here,
  // not the length limit. Word 63 is built from i = 63: 'a' + 6 and '0' + 3 give "g3".
  EXPECT_TRUE(Parse(1, line));
  ASSERT_EQ(g_SearchWordCount, kMaxSearchWords);
  EXPECT_EQ(g_SearchWords[0], "a0");
  EXPECT_EQ(g_SearchWords[63], "g3");
  EXPECT_EQ(g_SearchWordOrigin[63], 63);
}

TEST_F(SearchParams, OptionsAndLimitsComeFromTheInputs) {
  struct Case {
    int maxResults, findResultWidth, combWidth;
    int limit, snippet, distance;
  };
  // The limit is one more than the wanted results (100 gives 101, 0 gives 1), except that INT_MAX
  // stays as it is, since adding one would overflow. The snippet width is raised to at least 20
  // and the distance is capped at 65000; the third row sits exactly on both bounds.
  const std::vector<Case> cases = {
      {100, 150, 200, 101, 150, 200},
      {100, 5, 100000, 101, 20, 65000},
      {0, 20, 65000, 1, 20, 65000},
      {INT_MAX, 0, 0, INT_MAX, 20, 0},
  };
  for (const Case& c : cases) {
    // The text goes straight to the parser, without preparation, as it holds no quotes, points or
    // marks.
    inputs_ = SearchInputs{};
    inputs_.text = W("שלום");
    inputs_.maxResults = c.maxResults;
    inputs_.findResultWidth = c.findResultWidth;
    inputs_.combWidth = c.combWidth;
    inputs_.wholeWord = true;
    ASSERT_TRUE(ParseSearchText(inputs_));
    EXPECT_EQ(g_SearchResultLimit, c.limit) << c.maxResults;
    EXPECT_EQ(g_SearchSnippetWidth, c.snippet) << c.findResultWidth;
    EXPECT_EQ(g_SearchMaxDistance, c.distance) << c.combWidth;
    EXPECT_TRUE(g_SearchWholeWord);
    EXPECT_FALSE(g_SearchKtivHaser);
  }
}

// Joining has to come before the quotes are replaced, since it needs them to see where a phrase
// starts and ends. The '+' it puts in then has to survive the stripping, or the phrase would fall
// apart into words.
TEST_F(SearchParams, ThePreparationJoinsQuotedPhrasesAndStripsPoints) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Quotes around a phrase disappear and the blanks between them become '+'. An unclosed quote is
  // dropped too, but joins nothing, and an empty pair leaves an empty text.
  const std::vector<Case> joins = {
      {"\"בני ישראל\" משה", "בני+ישראל משה"},
      {"רש\"י על התורה", "רש\"י על התורה"},  // a quote inside a word stays
      {"\"בני ישראל משה", "בני ישראל משה"},  // no closing quote: the blanks stay
      {"משה \"אל בני ישראל\"", "משה אל+בני+ישראל"},
      {"\"\"", ""},
      {"", ""},
  };
  for (const Case& c : joins) EXPECT_EQ(JoinQuotedPhrases(W(c.in)), W(c.out)) << c.in;
  const std::vector<Case> strips = {
      {"בְּנֵי+יִשְׂרָאֵל", "בני+ישראל"},
      {"עַל־פְּנֵי", "על פני"},  // the maqaf parts the words
      {"a\\b+c", "ab+c"},
  };
  for (const Case& c : strips) EXPECT_EQ(StripPointsKeepPlus(W(c.in)), W(c.out)) << c.in;
  // The whole preparation: quotes left over become two apostrophes, question marks go.
  EXPECT_EQ(PrepareSearchText(W("רש\"י מה?")), W("רש''י מה"));
  // All steps at once: the blank inside the quotes turns into '+', and both words lose their
  // points.
  EXPECT_EQ(PrepareSearchText(W("\"בְּנֵי יִשְׂרָאֵל\"")), W("בני+ישראל"));
}

TEST_F(SearchParams, ALongLineIsCutTo250Characters) {
  std::string line(5000, 'a');
  // The result is exactly the maximum, not merely below it. The cap has to hold for the text after
  // replacement, because one quote can turn into two characters.
  EXPECT_EQ(PrepareSearchText(line).size(), kMaxSearchTextLength);
  // Quotes that grow into apostrophes are cut alike.
  EXPECT_EQ(PrepareSearchText(std::string(300, '"') + "x").size(), kMaxSearchTextLength);
}

TEST_F(SearchParams, LinesOfOnlyMarksParseOrSayWhy) {
  // Odd input has two allowed outcomes: success with at least one word, or failure with at least
  // one message. A silent failure would leave the user without a reason.
  for (const std::string line : {"\"\"\"\"", "\"", "++++", "+", "\\\\", "' ' '", "* *"}) {
    for (int mode : {0, 1, 10}) {
      messages_.clear();
      const bool ok = Parse(mode, line);
      if (ok) {
        EXPECT_GT(g_SearchWordCount, 0);
      } else {
        EXPECT_FALSE(messages_.empty()) << line << " mode " << mode;
      }
      // '+' is a joiner between parts of a phrase, so it must not remain in a stored word,
      // whatever the outcome of the parse.
      for (int i = 0; i < g_SearchWordCount; ++i) EXPECT_EQ(g_SearchWords[i].find('+'), std::string::npos);
    }
  }
}

TEST_F(SearchParams, DefectiveSpellingAddsTheVariantsWithoutInnerVavAndYod) {
  struct Case {
    const char* word;
    bool ktivHaser;
    std::vector<const char*> words;
  };
  // Variants follow a bit mask over the optional letters, lowest bit first. The four-letter row
  // has two inner letters: mask 0 keeps both, 1 drops the first, 2 drops the second and 3 drops
  // both, hence its four words in that order. A word without inner vav or yod yields just itself.
  const std::vector<Case> cases = {
      {"שלום", true, {"שלום", "שלם"}},
      {"ויהי", true, {"ויהי", "והי"}},  // the first and the last letter always stay
      {"ש*ם", false, {"ש*ם", "שם"}},    // the '*' turns defective spelling on by itself
      {"ביום", true, {"ביום", "בום", "בים", "בם"}},
      {"בן", true, {"בן"}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Parse(0, c.word, c.ktivHaser)) << c.word;
    std::vector<std::string> want;
    for (const char* w : c.words) want.push_back(W(w));
    EXPECT_EQ(Words(), want) << c.word;
    EXPECT_TRUE(g_SearchKtivHaser);
    // Variants add table entries but not line words, and all of them share the origin of the word
    // they came from.
    EXPECT_EQ(g_SearchLineWordCount, 1);
    for (int origin : Origins()) EXPECT_EQ(origin, 0);
  }
  // The loop does not clear the messages, so this covers all of its parses.
  EXPECT_TRUE(messages_.empty());
  // In mode 10 every line word counts once, whatever its variants.
  EXPECT_TRUE(Parse(10, "שלום ויהי", true));
  EXPECT_EQ(Words(), Hebrew({"שלום", "שלם", "ויהי", "והי"}));
  EXPECT_EQ(Origins(), (std::vector<int>{0, 0, 1, 1}));
  // Four words are stored, yet the minimum is 2: counting variants would demand several spellings
  // of the same word.
  EXPECT_EQ(g_SearchMinWords, 2);
}

// A clock that counts its readings and jumps past the budget after a number of them.
class JumpClock : public plat::FakeClock {
 public:
  // The first readingsBeforeJump readings return 0 and all later ones 5001, just over the 5,000 ms
  // budget. The public counter also shows how often the code looked at the clock.
  explicit JumpClock(int readingsBeforeJump) : before_(readingsBeforeJump) {}
  std::int64_t NowMs() override {
    ++readings;
    return readings > before_ ? 5001 : 0;
  }
  int readings = 0;

 private:
  int before_;
};

TEST_F(SearchParams, ATableFullOfVariantsEndsTheExpansionWithOneMessage) {
  // 40 inner vav and yod (and 31, which a 32-bit count could not hold): the table fills up.
  for (int inner : {31, 40}) {
    std::string word = W("ש");
    for (int i = 0; i < inner; ++i) word += W(i % 2 ? "ו" : "י");
    word += W("ם");
    // The jump is set far beyond any expected number of readings, so time cannot end the expansion
    // and the full table has to.
    JumpClock clock(1 << 30);
    plat::SetClock(&clock);
    messages_.clear();
    inputs_ = SearchInputs{};
    inputs_.text = word;
    inputs_.ktivHaser = true;
    // A cut expansion is not a failure: the parse succeeds with the variants found so far and says
    // so in one message.
    EXPECT_TRUE(ParseSearchText(inputs_));
    plat::SetClock(nullptr);
    EXPECT_EQ(g_SearchWordCount, kMaxSearchWords) << inner;
    EXPECT_EQ(messages_, Hebrew({kTooManyMessage})) << inner;
    // The enumeration ended when the table was full: a handful of masks per stored word, not
    // the billions a 40-bit count holds.
    EXPECT_LT(clock.readings, 4 * kMaxSearchWords) << inner;
  }
}

TEST_F(SearchParams, TheClockBudgetStopsTheExpansion) {
  // Ten optional positions; the clock passes 5,000 ms once two variants have been made.
  std::string inner;
  for (int i = 0; i < 10; ++i) inner += W(i % 2 ? "י" : "ו");
  const std::string word = W("ש") + inner + W("ם");
  // Readings 1 to 3 return 0 and the fourth 5001, so mask 2 is no longer tried. That leaves the
  // word itself and the variant of mask 1.
  JumpClock clock(3);  // the start, mask 0 (the word again), mask 1
  plat::SetClock(&clock);
  inputs_ = SearchInputs{};
  inputs_.text = word;
  inputs_.ktivHaser = true;
  EXPECT_TRUE(ParseSearchText(inputs_));
  plat::SetClock(nullptr);
  // Dropping the first inner letter is substr(1), because a letter is one byte in this code page.
  EXPECT_EQ(Words(), (std::vector<std::string>{word, W("ש") + inner.substr(1) + W("ם")}));
  EXPECT_EQ(messages_, Hebrew({kTooManyMessage}));
}

TEST_F(SearchParams, SettingsComeFromTheirGlobals) {
  g_MaxResults = 7;
  g_FindResultWidth = 30;
  g_CombWidth = 40;
  g_MergeOverlappedResults = true;
  g_SkipDuplicateSearch = true;
  SearchInputs in;
  TakeSearchSettings(in);
  EXPECT_EQ(in.maxResults, 7);
  EXPECT_EQ(in.findResultWidth, 30);
  EXPECT_EQ(in.combWidth, 40);
  EXPECT_TRUE(in.mergeOverlapped);
  EXPECT_TRUE(in.skipDuplicate);
  // The fixture restores just its two mode flags, so these settings are written back by hand for
  // the tests that follow.
  g_MaxResults = 100;
  g_FindResultWidth = 150;
  g_CombWidth = 200;
  g_MergeOverlappedResults = false;
  g_SkipDuplicateSearch = false;
}

// The index is the mode number used by the parser: 0 for the exact line, 1 for any word, 2 to 9
// for at least that many, 10 for all words.
TEST(SearchModeNames, ElevenNamesForTheModeButton) {
  EXPECT_EQ(g_SearchModeNames[0], W("בדיוק"));
  EXPECT_EQ(g_SearchModeNames[1], W("אחת מהמילים"));
  EXPECT_EQ(g_SearchModeNames[2], W("לפחות 2 מילים"));
  EXPECT_EQ(g_SearchModeNames[9], W("לפחות 9 מילים"));
  EXPECT_EQ(g_SearchModeNames[10], W("כל המילים"));
}

}  // namespace
