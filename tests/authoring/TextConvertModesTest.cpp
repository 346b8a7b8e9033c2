// The workbench's conversion modes as pure functions: the line walk, the pattern and replace
// helpers, the line rules, the verse-heading forms, the bold lemmas, the commentary repair and
// the source converters.
#include <gtest/gtest.h>

#include "authoring/TextConvertModes.h"
#include "platform/CodePage.h"

namespace {

using cp1255::W;

// Values go into the fields from the first on, and the remaining fields keep their defaults. A
// list must not hold more values than ConvertParams has fields.
ConvertParams Params(std::initializer_list<const char*> values) {
  ConvertParams p;
  int i = 0;
  for (const char* v : values) p[i++] = v;
  return p;
}

// The check on ran is non-fatal, so the caller still compares the output. The message and
// writesOutput are dropped here, which is why tests of refusals call ConvertText directly.
std::string Convert(int mode, const ConvertParams& p, std::string_view input) {
  ConvertResult r = ConvertText(mode, p, input);
  EXPECT_TRUE(r.ran);
  return r.output;
}

// The flag decides whether the text after a final break counts as a line: "a\r\nb\r\n" gives three
// lines with false and two with true. In "a\rx\nb" the first part is "a\rx", and what follows its
// CR is lost.
TEST(ConvertLineWalk, FinalBreakGivesAnEmptyLineUnlessItEndsTheLast) {
  std::vector<std::string> lines;
  auto collect = [&lines](std::string_view l) { lines.emplace_back(l); };
  WalkLines("a\r\nb\r\n", false, collect);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", ""}));
  lines.clear();
  WalkLines("a\r\nb\r\n", true, collect);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
  lines.clear();
  WalkLines("a\rx\nb", true, collect);  // a lone CR cuts the part
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
  lines.clear();
  // Empty input still yields one empty line, even when the flag drops the one after a final break.
  WalkLines("", true, collect);
  EXPECT_EQ(lines, (std::vector<std::string>{""}));
}

// The values -1 and 20 lie just outside the valid range, 0 to 19. Such an index must leave
// writesOutput false, so that nothing is taken for a result.
TEST(ConvertModes, IndexOutsideTheListGivesNothing) {
  for (int mode : {-1, 20, 99}) {
    ConvertResult r = ConvertText(mode, {}, "a");
    EXPECT_FALSE(r.ran) << mode;
    EXPECT_FALSE(r.writesOutput);
  }
}

TEST(ConvertModes, FindAnywhereAndReplace) {
  // The walk yields "a", "b" and an empty last line, and each is written with a break, hence the
  // extra CRLF.
  EXPECT_EQ(Convert(0, {}, "a\r\nb\r\n"), "a\r\nb\r\n\r\n");
  // The pairs of "Set 1": every '{' starts a line, every '}' ends one.
  EXPECT_EQ(Convert(0, Params({"{", "C!{", "}", "}C"}), "a{b}c"), "a\r\n!{b}\r\nc\r\n");
  // A pair with an empty search text is skipped without ending the list, so the second pair still
  // turns "ab" into "aY".
  EXPECT_EQ(Convert(0, Params({"", "X", "b", "Y"}), "ab"), "aY\r\n");
  // Inserted text is never searched again; the pairs apply in order.
  EXPECT_EQ(Convert(0, Params({"a", "aa", "aa", "b"}), "a"), "b\r\n");
  EXPECT_EQ(ReplaceAllText("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
  // In replacement text a capital C stands for a CRLF and a capital T for a tab, so neither letter
  // can be inserted as itself.
  EXPECT_EQ(ExpandLineBreakLetters("xCyTz"), "x\r\ny\tz");
}

// Pattern words are compared in order from the start of the line, and words left over in the line
// do no harm: "a b" matches "a b c". A "!" demands that no word is left, so "a !" matches "a" but
// not "a b", while "*" demands a word. Blanks and punctuation only separate words, and case
// counts.
TEST(ConvertModes, MatchLinePattern) {
  const struct {
    const char* line;
    const char* pattern;
    bool match;
  } cases[] = {
      {"", "!", true},
      {" ,-.: ()", "!", true},
      {"x", "!", false},
      {"a b", "*", true},
      {"", "*", false},
      {"a b c", "a b", true},
      {"a-b", "a b", true},
      {"a c", "a b", false},
      {"a", "", false},
      {"A b", "a", false},
      {"a", "a !", true},
      {"a b", "a !", false},
      {"\"x y\" z", "\"x y\"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchLinePattern(c.line, c.pattern), c.match) << c.line << " / " << c.pattern;
  EXPECT_EQ(Convert(1, Params({"!", "P"}), "\r\n ,.\r\nx"), "P\r\nP ,.\r\nx\r\n");
  EXPECT_EQ(Convert(1, Params({"*", "P"}), "a\r\n\r\n-b"), "Pa\r\n\r\nP-b\r\n");
  // The fields are pairs of pattern and prefix. "q" does not match "r s", so the second pair is
  // tried, and its "TC" puts a tab and a break before the line.
  EXPECT_EQ(Convert(1, Params({"q", "P", "r", "TC"}), "r s"), "\t\r\nr s\r\n");
}

// Breaks and runs of blanks shrink to one blank, and no break is added at the end. A "#" line
// keeps the breaks around it, so headings do not run into the text.
TEST(ConvertModes, JoinLines) {
  EXPECT_EQ(Convert(2, {}, "a  b\r\nc"), "a b c");
  EXPECT_EQ(Convert(2, {}, "x\r\n# h\r\ny"), "x\r\n# h\r\ny");
  EXPECT_EQ(Convert(2, {}, "a\r\n"), "a ");  // the empty part after a final break counts
}

// The mark and its blank stay in front, so "~ xy" becomes "~ yx"; a full reversal would move the
// mark to the end and lose the heading.
TEST(ConvertModes, ReverseLines) { EXPECT_EQ(Convert(3, {}, "abc\r\n~ xy\r\n$z"), "cba\r\n~ yx\r\n$z\r\n"); }

// Lines are cut to 80 bytes. A '~' line is held back as the prefix for the lines after it, joined
// by " ** ". "~ two" does not replace "~ one" because it follows directly, but "~ three" comes
// after a text line and does.
TEST(ConvertModes, TruncateWithChapterPrefix) {
  const std::string longLine(100, 'x');
  EXPECT_EQ(Convert(5, {}, longLine), std::string(80, 'x') + "\r\n");
  // A '~' line directly after the prefix line is written with the prefix.
  EXPECT_EQ(Convert(5, {}, "~ one\r\n~ two\r\ntext\r\n~ three\r\nmore"),
            "~ one ** ~ two\r\n~ one ** text\r\n~ three ** more\r\n");
}

TEST(ConvertModes, RemoveLinesByPrefixAndRefusals) {
  EXPECT_EQ(Convert(8, Params({"//", ""}), "a\r\n// x\r\nb\r\n//y"), "a\r\nb\r\n");
  // The replacement takes the place of the whole line, its break included: "-C" supplies its own
  // CRLF, and an empty replacement removes the line completely.
  EXPECT_EQ(Convert(8, Params({"//", "-C"}), "// x\r\nb"), "-\r\nb\r\n");
  // A refusal shows itself through the message and a false writesOutput; the empty output must not
  // be taken for a converted text.
  ConvertResult r = ConvertText(8, Params({"", "x"}), "a");
  EXPECT_EQ(r.message, "ERROR: missing find text!");
  EXPECT_FALSE(r.writesOutput);
  EXPECT_TRUE(r.output.empty());
  r = ConvertText(9, Params({"#", "x", ""}), "a");
  EXPECT_EQ(r.message, "You have to specify the higer level prefix A and the lower level prefix C and middle text B");
  EXPECT_FALSE(r.writesOutput);
}

// A line with prefix A sets the current title, and a line with prefix C becomes C, title, B and
// its own rest: "@ one" gives "@ Book - one". Before the first A line the title is empty, so "@
// early" gives "@  - early".
TEST(ConvertModes, MergeHigherTitle) {
  EXPECT_EQ(Convert(9, Params({"# ", " - ", "@ "}), "@ early\r\n# Book\r\n@ one"),
            "@  - early\r\n# Book\r\n@ Book - one\r\n");
}

TEST(ConvertModes, PrefixAndSuffixByLine) {
  EXPECT_EQ(Convert(11, Params({"", "P"}), "a\r\nb"), "Pa\r\nPb\r\n");
  EXPECT_EQ(Convert(11, Params({" a", "P"}), " ab\r\nab"), "P ab\r\nab\r\n");
  EXPECT_EQ(Convert(15, Params({"", "S"}), "a\r\nb"), "aS\r\nbS\r\n");
  // The search text may stand anywhere in the line: "axb" gets the suffix although it does not
  // begin with "x". The "C" suffix adds a second break.
  EXPECT_EQ(Convert(15, Params({"x", "C"}), "axb\r\nb"), "axb\r\n\r\nb\r\n");
}

// Only a short run of Hebrew letters counts as a verse number: two are taken, five are not, and
// Latin letters never are. Mode 14 accepts a missing opening bracket but not a missing closing
// one. The rest of the line moves below the heading with its leading blank.
TEST(ConvertModes, VerseHeadingForms) {
  const struct {
    int mode;
    std::string input, output;
  } cases[] = {
      {12, W("אב. text"), W("! {אב}\r\n text\r\n")},
      {12, W("אבגדה. text"), W("אבגדה. text\r\n")},
      {12, "ab. x", "ab. x\r\n"},
      {14, W("(א) text"), W("! {א}\r\n text\r\n")},
      {14, W("בג) text"), W("! {בג}\r\n text\r\n")},
      {14, "(abc) x", "(abc) x\r\n"},
      {14, W("(א text"), W("(א text\r\n")},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.mode, {}, c.input), c.output) << c.mode << " " << c.input;
}

// A '~' line starts the count at {א} and an empty line after it moves to the next number, so p1,
// p2 and p3 get {א}, {ב} and {ג}, and q1 gets {א} again. "more" follows p2 without an empty line
// and gets none.
TEST(ConvertModes, NumeratorsRestartAtEveryHeading) {
  const std::string in = W("~ פרק\r\np1\r\n\r\np2\r\nmore\r\n\r\np3\r\n~ שני\r\nq1");
  const std::string out =
      W("~ פרק\r\n! {א} \r\np1\r\n \r\n! {ב} \r\np2\r\n more\r\n\r\n! {ג} \r\np3\r\n ~ שני\r\n"
        "! {א} \r\nq1\r\n ");
  EXPECT_EQ(Convert(10, {}, in), out);
  EXPECT_EQ(Convert(10, {}, "before\r\n"), "before\r\n\r\n");  // no heading before the first break
}

TEST(ConvertModes, BoldLemmas) {
  EXPECT_EQ(TextConvertModes::BoldLemma("lemma. expl: l2. e2"), " <B>lemma</B>. expl:<B> l2</B>. e2");
  EXPECT_EQ(TextConvertModes::BoldLemma("no stop"), " <B>no stop</B>");
  // When several colons come before the next stop, the last one opens the lemma, so only " e" is
  // bold here.
  EXPECT_EQ(TextConvertModes::BoldLemma("a. b:) c: d: e."), " <B>a</B>. b:) c: d:<B> e</B>.");
  EXPECT_EQ(TextConvertModes::BoldLemmaByDash("lemma - expl: l2 - e2"), " <B>lemma </B>- expl:<B> l2 </B>- e2");
  // With dashes, a colon before the first dash moves the start of the first lemma behind it. The
  // blank before the dash stays inside the bold.
  EXPECT_EQ(TextConvertModes::BoldLemmaByDash("x: a - b"), "x:<B> a </B>- b");
  EXPECT_EQ(TextConvertModes::BoldLemmaByDash(std::string(300, 'a') + "-"), std::string(300, 'a') + "-");
  // Above a certain length a lemma is left unmarked and the text comes back unchanged; the dash
  // form does the same at 300 bytes.
  const std::string huge(99500, 'a');
  EXPECT_EQ(TextConvertModes::BoldLemma(huge), huge);
  // Heading lines must pass through both modes untouched. As ordinary text without a stop, "$ t"
  // would be made bold as a whole.
  for (const char* marked : {"$ t", "~ c", "! {a}", "# h", "@ s"}) {
    EXPECT_EQ(Convert(6, {}, marked), std::string(marked) + "\r\n");
    EXPECT_EQ(Convert(13, {}, marked), std::string(marked) + "\r\n");
  }
  EXPECT_EQ(Convert(6, {}, "a. b"), " <B>a</B>. b\r\n");
  EXPECT_EQ(Convert(13, {}, "a - b"), " <B>a </B>- b\r\n");
}

// Each '$' line opens a file, and lines before the first one belong to none and are dropped. The
// last line gets a CRLF even though the input ends without one.
TEST(ConvertModes, SplitBooksGivesFilesAndNoOutput) {
  ConvertResult r = ConvertText(7, {}, "lost\r\n$ one\r\nx\r\n$ two\r\ny");
  EXPECT_EQ(r.message, "I take file name prefix from the left top field, result files on out folder");
  EXPECT_FALSE(r.writesOutput);
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files[0].name, "_001.txt");
  EXPECT_EQ(r.files[0].content, "$ one\r\nx\r\n");
  EXPECT_EQ(r.files[1].name, "_002.txt");
  EXPECT_EQ(r.files[1].content, "$ two\r\ny\r\n");
  EXPECT_EQ(ConvertText(7, Params({"bk"}), "$ a").files.at(0).name, "bk_001.txt");
}

class CommentaryRepair : public ::testing::Test {
 protected:
  std::string title_ = W("$ בראשית"), ch1_ = W("~ בראשית פרק-א"), ch2_ = W("~ בראשית פרק-ב");
};

// Verse {ג} directly after a chapter line makes {א} and {ב} appear with "---" as their text. The
// second {ג} is dropped but the text under it stays. The return to the first chapter is dropped as
// well and does not disturb the count, so {א} follows the second chapter without placeholders.
// Text before the title or before the first chapter is lost.
TEST_F(CommentaryRepair, PlaceholdersDuplicatesAndBackwardHeadings) {
  const std::string in = "early\r\n" + title_ + "\r\nbefore chapter\r\n" + ch1_ + "\r\n" + W("! {ג}") +
                         "\r\nc3. x\r\n" + W("! {ג}") + "\r\nmore -- dash\r\n" + ch2_ + "\r\n" + ch1_ + "\r\n\r\n" +
                         W("! {א}") + "\r\n";
  const std::string out = title_ + "\r\n" + ch1_ + "\r\n" + W("! {א}\r\n---\r\n! {ב}\r\n---\r\n! {ג}") +
                          "\r\n <B>c3</B>. x\r\nmore -- dash\r\n" + ch2_ + "\r\n" + W("! {א}") + "\r\n";
  EXPECT_EQ(Convert(4, {}, in), out);
}

// The title and the next verse number live in the object between calls, so it must be reset before
// another book; otherwise the old title and count would carry over.
TEST_F(CommentaryRepair, ResetStartsAgain) {
  TextConvertModes::FixCommentaryLine fix;
  EXPECT_EQ(fix(title_), title_);
  EXPECT_EQ(fix(ch1_), ch1_);
  EXPECT_EQ(fix(W("! {ב}")), W("! {א}\r\n---\r\n! {ב}"));
  EXPECT_EQ(fix.g_CommentaryNextVerse, 3);
  fix.Reset();
  EXPECT_TRUE(fix.g_CommentaryTitle.empty());
  EXPECT_EQ(fix.g_CommentaryNextVerse, 1);
  EXPECT_EQ(fix(ch1_), "");  // no title after the reset
}

// One source is run with three field values. "0" strips all points and writes the k form, "11"
// keeps the vowel but drops the meteg and writes the q form, and "22" keeps both marks and writes
// k in brackets before q. The c line ahead of the name produces no chapter heading.
TEST(ConvertModes, XmlBibleFormsAndPoints) {
  const std::string xml = "<c n=\"1\">\r\n<hebrewname>" + W("בראשית") +
                          "</hebrewname>\r\n<c n=\"1\">\r\n<v n=\"1\">\r\n<w>" + W("אָֽב") + "</w>\r\n<k>" + W("ג־ד") +
                          "</k>\r\n<q>" + W("הָו׃") + "</q>\r\n<v n=\"2\">\r\n<w>" + W("ז") + "</w>\r\n";
  const std::string head = W("$ בראשית\r\n\r\n\r\n~ בראשית פרק-א\r\n\r\n! {א}\r\n");
  EXPECT_EQ(Convert(16, Params({"0"}), xml), head + W("אב גד\r\n! {ב}\r\nז"));
  EXPECT_EQ(Convert(16, Params({"11"}), xml), head + W("אָב הָו:\r\n! {ב}\r\nז"));
  EXPECT_EQ(Convert(16, Params({"22"}), xml), head + W("אָֽב (ג־ד) הָו:\r\n! {ב}\r\nז"));
  EXPECT_EQ(Convert(16, Params({"x"}), "<hebrewname>a</hebrewname>"), "$ a\r\n\r\n");
}

// Mode 17 makes a heading of a "סימן" line only if it contains a dash, and moves a number inside a
// line to a "!" line of its own. Mode 18 does so only for a number that begins the line, so the 3
// in "12 text 3" stays. Lines with "UniqueId" are kept whole, or their numbers would be torn out.
TEST(ConvertModes, NumberedCommentBooks) {
  const std::string mark = W("סימן ");
  EXPECT_EQ(Convert(17, {}, mark + "a-b"), "<BR>\r\n~ " + mark + "a-b\r\n");
  EXPECT_EQ(Convert(17, {}, mark + "ab"), mark + "ab\r\n");
  EXPECT_EQ(Convert(17, {}, "ab. c12d"), "\r\n<B>ab</B>. c\r\n! 12\r\nd\r\n");
  EXPECT_EQ(Convert(17, {}, "UniqueId=12"), "UniqueId=12\r\n");
  EXPECT_EQ(Convert(18, {}, "12 text 3\r\nx4"), "\r\n! 12\r\n text 3\r\nx4\r\n");
  EXPECT_EQ(Convert(18, {}, "1 UniqueId"), "1 UniqueId\r\n");
}

// Bytes 0x60 to 0x7A move up by 0x80 onto the Hebrew letters of Windows-1255: '`' becomes alef and
// 'z' becomes tav. '{', just past the range, and bytes already above 0x7F stay. The "UniqueId"
// line is exempt, since its small letters would turn into Hebrew.
TEST(ConvertModes, SevenBitHebrew) {
  std::string in = "`az{";
  in += W("א");
  in += "\x80";
  const std::string out = W("אבת") + "{" + W("א") + "\x80\r\n";
  EXPECT_EQ(Convert(19, {}, in), out);
  EXPECT_EQ(Convert(19, {}, "UniqueId=abc"), "UniqueId=abc\r\n");
}

}  // namespace
