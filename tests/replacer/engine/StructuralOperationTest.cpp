// Tag and bracket operations, the line-end punctuation check, the operations with the second
// text, and the area, note, numbering and title operations.
#include "EngineTestSupport.h"

namespace replacer::test {
namespace {

using StructuralOperationTest = EngineTest;

struct Case {
  const char* name;
  std::string line;
  std::string input;
  std::string expected;
  // Handed to the fixture as the second text before the run; rows that leave it out run with an
  // empty one.
  std::string second = {};
  // Only the number of messages is compared; the wording is checked after the tables where it
  // matters.
  int messages = 0;
};

// The messages are cleared at the start of a row and not at its end, so those of the last row can
// still be read after the table.
#define RUN_TABLE(cases)                                            \
  for (const Case& c : cases) {                                     \
    SCOPED_TRACE(c.name);                                           \
    sink_.messages.clear();                                         \
    second_ = c.second;                                             \
    EXPECT_EQ(Run(c.line, c.input), c.expected);                    \
    EXPECT_EQ(static_cast<int>(sink_.messages.size()), c.messages); \
  }

// Old and New carry whatever the operation needs: a pair of tags, lists of tags, or several parts
// separated by commas.
Act Op(int code, std::string old, std::string neu, int scope = kScopeEntireDocument) {
  return std::move(Act(code, scope).Old(std::move(old)).New(std::move(neu)));
}

TEST_F(StructuralOperationTest, TagsAndBrackets) {
  // The operations keep track of what is open. In a)b(c)) the first and the last end are removed
  // because nothing is open there. Correcting brackets ignores which way they point: they become
  // begin and end in turn, starting anew in each segment. Balancing adds a begin in front of an
  // end that has none and an end behind a begin that is never closed, so with line scope a tag
  // running over two lines is completed on both.
  const std::vector<Case> cases = {
      {"extra end scopes go", Op(kOpRemoveExtraEndScope, "(", ")"), "a)b(c))", "ab(c)"},
      {"extra end scope: marker bytes count as open", Op(kOpRemoveExtraEndScope, "(", ")"), "\x01x)", "(x)"},
      {"extra end scope: equal texts", Op(kOpRemoveExtraEndScope, "(", "("), "a)b(", "a)b("},
      {"extra end scope: empty text", Op(kOpRemoveExtraEndScope, "", ")"), "a)", "a)"},
      {"reversed brackets toggle", Op(kOpCorrectBrackets, " (", ") "), ")a(b)c(", "(a)b(c)"},
      {"toggle restarts per segment", Op(kOpCorrectBrackets, "(", ")", kScopeLineByLine), ")a\n)b", "(a\n(b"},
      {"balance: end before begin", Op(kOpBalanceTags, "<b>", "</b>"), "x</b>y<b>z", "<b>x</b>y<b>z</b>"},
      {"balance: nested begin and lone end dropped", Op(kOpBalanceTags, "<b>", "</b>"), "<b>a<b>b</b></b>c",
       "<b>ab</b>c"},
      {"balance: every line closed", Op(kOpBalanceTags, "<b>", "</b>", kScopeLineByLine), "<b>a\nb</b>\n<b>c",
       "<b>a</b>\n<b>b</b>\n<b>c</b>"},
      {"balance: end inside begin", Op(kOpBalanceTags, "<bb>", "b"), "<bb>x", "<bb>x"},
      {"balance: escapes in tags", Op(kOpBalanceTags, "\\\\n[", "]"), "a\n[b", "a\n[b]"},
      {"split: a tag per line", Op(kOpSplitMultilineTags, "<b>", "</b>"), "<b>ab\ncd</b>", "<b>ab</b>\n<b>cd</b>"},
      {"split: no nesting of a kind", Op(kOpSplitMultilineTags, "<b>", "</b>"), "<b>a<b>b\nc</b>",
       "<b>ab</b>\n<b>c</b>"},
      {"split: kinds close in reverse order", Op(kOpSplitMultilineTags, "<b>|<i>", "</b>|</i>"), "<b><i>x\ny</i></b>",
       "<b><i>x</i></b>\n<b><i>y</i></b>"},
      {"split: nothing reopens after the last LF", Op(kOpSplitMultilineTags, "<b>", "</b>"), "<b>a\n\n",
       "<b>a</b>\n\n"},
      {"split: unequal lists warn and go on",
       Op(kOpSplitMultilineTags, "<b>|<i>", "</b>"),
       "<b>a\nb",
       "<b>a</b>\n<b>b</b>",
       {},
       1},
      {"split: no tags", Op(kOpSplitMultilineTags, "", ""), "<b>a\nb", "<b>a\nb", {}, 1},
      {"prefixes: non-nesting styles", Op(kOpPrefixesToTags, "ab", ""), "aXaYbZ", "<a>XY</a><b>Z"},
      {"prefixes: non-nesting closes what came after it", Op(kOpPrefixesToTags, "a", "n"), "aXnYaZ",
       "<a>X<n>Y</n><a>Z"},
      {"prefixes: nesting style coming again", Op(kOpPrefixesToTags, "", "nm"), "nXmYnZ", "<n>X<m>Y</m>Z"},
      {"prefixes: style moves before a bracket", Op(kOpPrefixesToTags, "a", ""), "Y(aX)", "Y<a>(X)"},
  };
  // Splitting closes the open tags before an LF in reverse order and opens them again behind it,
  // but only if text follows. With lists of unequal length it warns and works with the complete
  // pairs. For prefixes, a non-nesting style that comes again at once goes on, so aXaY gives one
  // tag, and a different one closes it; a tag still open at the end stays open.
  RUN_TABLE(cases);
}

TEST_F(StructuralOperationTest, ImproveDocTags) {
  // Longer than 256 bytes, so the opening tag ends up behind the first 256 letters and the other
  // 44 follow it. No letter is lost, and the case gives one message.
  const std::string longWord(300, 'x');
  // Blanks next to a tag move outside it, which is why two blanks stand before <b> and behind
  // </b>, while double blanks within the tagged words shrink to one. A tag open at a title line is
  // closed before it and opened again after it. Each line left is followed by exactly one empty
  // line, however many the input had.
  const std::vector<Case> cases = {
      {"every line followed by an empty one", Op(kOpImproveDoc, "<b>", "</b>"), "a\nb\nc", "a\n\nb\n\nc\n\n"},
      {"empty lines go", Op(kOpImproveDoc, "<b>", "</b>"), "a\n\n\nb\n", "a\n\nb\n\n"},
      {"tags tight around the tagged words", Op(kOpImproveDoc, "<b>", "</b>"), "x <b> a  b </b> c",
       "x  <b>a b</b>  c\n\n"},
      {"tags carried over lines", Op(kOpImproveDoc, "<b>", "</b>"), "<b>a\nb</b> c", "<b>a\n\nb</b> c\n\n"},
      {"no tags on title lines", Op(kOpImproveDoc, "<b>", "</b>"), "<b>a\n~T\nb</b>", "<b>a</b>\n\n~T\n\n<b>b</b>\n\n"},
      {"a long word is kept whole",
       Op(kOpImproveDoc, "<b>", "</b>"),
       "<b>" + longWord + "</b>",
       std::string(256, 'x') + "<b>" + std::string(44, 'x') + "</b>\n\n",
       {},
       1},
  };
  RUN_TABLE(cases);
}

TEST_F(StructuralOperationTest, DebugLineEndCheck) {
  // Line scope with a minimum size of 1, so that the empty segment behind the last LF is copied.
  auto debug = [](int scope) {
    // Debug takes no texts; only scope and size matter here.
    Act a(kOpDebug, scope);
    if (scope == kScopeLineByLine) a.Size("1", "");
    return a.Line();
  };
  // In these rows <?> marks a Hebrew line that lacks its punctuation, and <!> a line without
  // Hebrew or with its last words in braces. The length limit includes the LF: nine letters and LF
  // are ten bytes and exempt.
  const std::vector<Case> cases = {
      {"Hebrew line without punctuation", debug(1), H("שלום לכם עולם\n"), H("שלום לכם עולם<?>\n")},
      {"ends with a full stop", debug(1), H("שלום לכם עולם.\n"), H("שלום לכם עולם.\n")},
      {"punctuation before Latin text", debug(1), H("שלום עולם, abc\n"), H("שלום עולם, abc\n")},
      {"last word in braces", debug(1), H("שלום {לכם עולם}\n"), H("שלום {לכם עולם}<!>\n")},
      {"no Hebrew at all", debug(1), "abcdefghijk\n", "abcdefghijk<!>\n"},
      {"ten bytes are exempt", debug(1), "abcdefghi\n", "abcdefghi\n"},
      {"titles are exempt", debug(1), H("~ שלום לכם עולם\n^ שלום לכם עולם\n"), H("~ שלום לכם עולם\n^ שלום לכם עולם\n")},
      {"end of chapter is exempt", debug(1), H("הדרן עלך פרק ראשון\n"), H("הדרן עלך פרק ראשון\n")},
      {"ampersand is exempt", debug(1), H("שלום לכם & עולם\n"), H("שלום לכם & עולם\n")},
      {"the empty last segment gains no LF", Act(kOpDebug, kScopeLineByLine), "abcdefghijk\n", "abcdefghijk<!>\n"},
      {"a last line without LF gains none", Act(kOpDebug, kScopeLineByLine), "abcdefghijk\nlmnopqrstuv",
       "abcdefghijk<!>\nlmnopqrstuv<!>"},
      {"a run over its own result changes nothing", Act(kOpDebug, kScopeLineByLine), "abcdefghijk<!>\n\n",
       "abcdefghijk<!>\n\n"},
      {"entire text loses its line ends", debug(0), H("אבגדהוזחטי\nכלמנסעפצקר\n"), H("אבגדהוזחטיכלמנסעפצקר<?>\n")},
  };
  // A line that already ends in a mark is not marked again, so the check can be repeated on its
  // own result. With the entire text as one segment the inner LF is dropped, the two lines run
  // together, and a single mark stands before the final LF.
  RUN_TABLE(cases);
}

TEST_F(StructuralOperationTest, SecondTextOperations) {
  // The compare operation looks only at the bytes listed in its old text; all others are skipped
  // in both texts and copied from the main one.
  const std::string letters = H("אבגדהוזחטיכךלמםנןסעפףצץקרשת");
  // The bytes C8 and C9 are points, and a word holding one is what the corrections replace, the
  // whole word at a time.
  const std::string pointed1 = H("אב") + "\xC8" + H("ג"), pointed2 = H("ו") + "\xC9";
  // The fifth value of a row is the second text. In the first row x is not a listed letter and is
  // skipped, so the third letters are compared, differ, and the mark follows the letter of the
  // main text. Once the second text has ended, each further listed letter is marked: with ab
  // listed, abc gets marks behind a and b but not c.
  const std::vector<Case> cases = {
      {"compare marks the differing letter", Op(kOpCompare, letters, ""), H("אבג"), H("אבג<ERROR>"), H("אxבד")},
      {"compare: second text ended", Op(kOpCompare, letters, ""), H("אב"), H("אב<ERROR>"), H("א")},
      {"compare: other bytes ignored on both sides", Op(kOpCompare, letters, ""), H("א ב."), H("א ב."), H("-אב")},
      {"compare: empty second text", Op(kOpCompare, "ab", ""), "abc", "a<ERROR>b<ERROR>c", ""},
      {"corrections replace pointed words in turn", Op(kOpMergeCorrections, "", ""),
       pointed1 + " " + H("דה") + " " + pointed2, "X1 " + H("דה") + " X2", "X1\r\n\tX2"},
      {"corrections used up: pointed words stay", Op(kOpMergeCorrections, "", ""),
       pointed1 + " " + H("דה") + " " + pointed2, "X1 " + H("דה") + " " + pointed2, "X1"},
      {"no corrections at all", Op(kOpMergeCorrections, "", ""), H("של") + "\xC8" + H("ום עולם ב") + "\xC8" + H("ית"),
       H("של") + "\xC8" + H("ום עולם ב") + "\xC8" + H("ית"), ""},
      {"fewer corrections than pointed words", Op(kOpMergeCorrections, "", ""),
       H("של") + "\xC8" + H("ום עולם ב") + "\xC8" + H("ית"), "X " + H("עולם ב") + "\xC8" + H("ית"), "X"},
      {"corrections only between the tags", Op(kOpMergeCorrections, " <p> ", "</p>"),
       pointed2 + " <p>" + pointed1 + "</p> " + pointed2, pointed2 + " <p>W</p> " + pointed2, "W"},
      {"plus marks a pointed word", Op(kOpMergeCorrections, "", ""), H("א+ ב"), H("W ב"), "W"},
      {"comments from lines, count reported", Op(kOpMergeComments, "<N>", ""), "a<N>x b<N>y", "a<N>firstx b<N>secondy",
       "first\n\n  second  \nthird\n", 1},
      {"comments replace the old ones", Op(kOpMergeComments, "<N>,</N>", ""), "a<N>old</N>b<N>old2</N>",
       "a<N>c1</N>b<N>c2</N>", "c1\r\nc2\r\n"},
      {"an old comment without its suffix keeps the text", Op(kOpMergeComments, "<N>,</N>", ""), "a<N>old</N>b<N>tail",
       "a<N>c1</N>b<N>c2</N>tail", "c1\nc2"},
      {"second-text prefix and suffix", Op(kOpMergeComments, "<N>", "{,}"), "<N><N>", "<N>c1<N>c2   more",
       "x{c1}y{c2 \n more}z"},
      {"second-text prefix alone separates", Op(kOpMergeComments, "<N>", "#"), "<N><N><N>", "<N>a<N>b<N>c", "a#b#c"},
      {"second-text scan starts at the first $", Op(kOpMergeComments, "<N>", "#"), "<N><N><N>", "<N>pre#x$<N>y<N>z",
       "pre#x$#y#z"},
      {"missing main prefix", Op(kOpMergeComments, "", "#"), "a<N>", "a<N>", "x", 1},
  };
  // Corrections are split at white space and used in order; when they run out, the remaining
  // pointed words stay. Without a prefix for the second text, its lines are the comments, trimmed
  // and with empty lines left out. With {,} an LF inside a comment becomes a blank, so c2 and more
  // end up three blanks apart. A $ moves the start of the search: the # in front of it is part of
  // the first comment.
  RUN_TABLE(cases);
  // Reading the last message of an empty list would be undefined, so the test stops here if there
  // is none.
  ASSERT_FALSE(sink_.messages.empty());
  EXPECT_EQ(sink_.messages.back(), "ERROR: Missing main Comment prefix definition on line 1!");
  second_ = "first\nsecond\nthird";
  sink_.messages.clear();
  // Two places in the main text against three lines in the second. The difference is reported with
  // both counts and does not stop the merge, as the row with the count above shows.
  Run(Op(kOpMergeComments, "<N>", ""), "<N><N>");
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0],
            "ERROR on line 1:\r\n\r\nThe number of comments on main text (2)\r\n\r\nNot match with the number of "
            "comments on the 2'nd text input (3)");
}

TEST_F(StructuralOperationTest, AddTitlesToNotes) {
  // The second text is the book with its titles and note keys, and the text being worked on is the
  // list of notes. Following the keys through the book shows which titles come before which note:
  // ch2 stands between [2] and [3], so it is written before the third note.
  second_ = "^ Book\n! ch1\ntext [1] more [2]\n! ch2\ntext [3]\n";
  EXPECT_EQ(Run(Op(kOpAddTitlesToNotes, "[", "]"), "[1] note one\n[2] note two\n[3] note three\n"),
            "\n\n^ Book\n\n! ch1\n[1] note one\n[2] note two\n\n\n! ch2\n[3] note three\n");
  EXPECT_TRUE(sink_.messages.empty());

  // The book has [2] where the notes have [3], so the two lists no longer run together and the
  // operation stops after the first note.
  second_ = "^ A title much longer than thirty-eight bytes in all\n@ Section\n! ch1\ntext [1] more [2]\n";
  std::string out = Run(Op(kOpAddTitlesToNotes, "[", "]"), "[1] one\n[3] three\n");
  // The report shortens a title to 38 bytes and adds dots, while the output below carries it in
  // full. The location lists the last title of each level.
  const std::string error =
      "SYNC ERROR - OPERATION ABORTED\r\n\r\nLocation:\t\t^ A title much longer than thirty-eigh ...\r\n\t\t@ Section"
      "\r\n\t\t! ch1\r\n\r\nAccept key:\t[2]\r\n\r\nGot key:\t\t[3]\r\n";
  // What was written before the stop is kept, and the report follows it between two rulers, so the
  // end of the output shows where the keys parted.
  EXPECT_EQ(out,
            "\n\n^ A title much longer than thirty-eight bytes in all\n\n\n\n@ Section\n\n! ch1\n[1] one\n"
            "\n\n\n\n===========================================\n" +
                error + "\n===========================================\n");
  ASSERT_EQ(sink_.messages.size(), 1u);
  // The same report also goes out as a message, with a hint added.
  EXPECT_EQ(sink_.messages[0], error + "\r\n\r\n\r\nCheck the end of output to find the problem");

  // No second text: nothing is written.
  second_.clear();
  // The notes themselves are not copied either, since the output is built by walking through the
  // second text.
  EXPECT_EQ(Run(Op(kOpAddTitlesToNotes, "[", "]"), "[1] one"), "");
}

TEST_F(StructuralOperationTest, AreasNotesNumbersAndTitles) {
  // Moved areas are written first, each followed by a blank, then the text without them. For
  // copying, the old text holds the area's begin, the begin to write, a heading and a separator,
  // and the new text the matching ends and a closing text: {x} and {y} give NOTES:[x];[y]. in
  // front of the final LF. Without any area the heading is left out too.
  const std::vector<Case> cases = {
      {"areas move to the start", Op(kOpMoveToStart, "(", ")"), "a(b)c(d)e", "(b) (d) ace"},
      {"area without an end stays", Op(kOpMoveToStart, "(", ")"), "a(b", "a(b"},
      {"marker bytes in the text go too", Op(kOpMoveToStart, "(", ")"),
       "a\x01"
       "b(c)",
       "(c) ab"},
      {"move without texts", Op(kOpMoveToStart, "", ")"), "a(b)", "a(b)"},
      {"areas copied before the final LF", Op(kOpCopyToEnd, "{,[,NOTES:,;", "},],."), "a{x}b{y}c\n",
       "a{x}b{y}cNOTES:[x];[y].\n"},
      {"copy: blanks written as _", Op(kOpCopyToEnd, "{ _( | ", "} )_"), "a{x}", "a{x} (x) "},
      {"copy: no area found", Op(kOpCopyToEnd, "{,[,N:", "},]"), "abc", "abc"},
      {"copy: missing begin", Op(kOpCopyToEnd, "", "}"), "a{x}", "a{x}", {}, 1},
      {"notes correspond", Op(kOpCheckNotes, "[,]", "{,}"), "a[1]b[2] {1}x {2}y", "a[1]b[2] {1}x {2}y"},
      {"notes out of order", Op(kOpCheckNotes, "[,]", "{,}"), "a[1]b[2] {2}x {1}y", "<ERROR>a[1]b[2] {2}x {1}y"},
      {"a note too many", Op(kOpCheckNotes, "[,]", "{,}"), "a[1] {1}{2}", "<ERROR>a[1] {1}{2}"},
      {"check notes: missing definitions", Op(kOpCheckNotes, "[", "{,}"), "a", "a", {}, 1},
      {"numerator", Act(kOpAddNumerator), "<Num>, <Num>, <Num=7>, <Num>", "1, 2, , 7"},
      {"numerator restarts per segment", Act(kOpAddNumerator, kScopeLineByLine), "<Num><Num>\n<Num>", "12\n1"},
      {"Hebrew numerator", Act(kOpAddNumerator), "<Num=15><NumAb> <Num=115><NumAb> <Num=1300><NumAb>",
       H("טו קטו ") + "OVR"},
      {"other placeholders are text", Act(kOpAddNumerator), "<Numx> <Num=x> <Num=7", "<Numx> <Num=x> Num=7"},
      {"titles merged with the defaults", Act(kOpMergeTwoLevelTitles), "~ B\n^ A\n~\tC\nx\n~D",
       "~  - B\n^ A\n~ A - C\nx\n~ A - D"},
      {"titles with own symbols", Op(kOpMergeTwoLevelTitles, " #", "@"), "# H\n@ L\n", "# H\n@ H - L\n"},
  };
  // <Num=7> writes nothing and only sets the next number, so the <Num> after it gives 7. Checking
  // notes compares the order of the keys, not just their presence, and puts its mark at the start
  // of the text. A lower title takes over the last upper title; before the first one that part is
  // empty, as in the first line of the titles row.
  RUN_TABLE(cases);
}

// A plain function of the number, so no script, level or fixture is needed.
TEST(HebrewNumeratorTextTest, Table) {
  struct Case {
    int n;
    // 15 and 16 are written as 9 + 6 and 9 + 7 by Hebrew custom, also behind hundreds, as in 115
    // and 615. Hundreds above 400 repeat the letter for 400: 999 is 400 + 400 + 100 + 90 + 9. The
    // largest number written is 1299, with three of them; from 1300 on the result is OVR, and zero
    // or less gives an empty text.
    const char* utf8;
  } cases[] = {{1, "א"},       {9, "ט"},      {10, "י"},       {15, "טו"},    {16, "טז"},    {21, "כא"},  {99, "צט"},
               {100, "ק"},     {115, "קטו"},  {116, "קטז"},    {400, "ת"},    {499, "תצט"},  {500, "תק"}, {615, "תרטו"},
               {999, "תתקצט"}, {1000, "תתר"}, {1299, "תתתצט"}, {1300, "OVR"}, {5000, "OVR"}, {0, ""},     {-3, ""}};
  // The table is written in UTF-8 for reading, while the function returns code page 1255, so the
  // expected text is converted first.
  for (const Case& c : cases) EXPECT_EQ(HebrewNumeratorText(c.n), cp1255::W(c.utf8)) << c.n;
}

}  // namespace
}  // namespace replacer::test
