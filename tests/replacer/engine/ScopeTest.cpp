// Scopes (entire text, lines, BEGIN...END, lines between, words), bounds replacement, and the
// conditions with their macros and wildcards.
#include "EngineTestSupport.h"

namespace replacer::test {
namespace {

using ScopeTest = EngineTest;

// The brackets make segment borders visible: a selected segment comes out in brackets, even an
// empty one, and text that was passed over stays bare.
Act Wrap(int scope) { return std::move(Act(kOpWrap, scope).Old("[").New("]")); }

// Each row is a script of a single line; an Act turns into that line when the row is built.
struct Case {
  const char* name;
  std::string line;
  std::string input;
  std::string expected;
};

// A failure inside the macro is reported at the line where the macro is used, the same for all
// rows, so the trace with the row's name is what tells them apart.
#define RUN_TABLE(cases)                         \
  for (const Case& c : cases) {                  \
    SCOPED_TRACE(c.name);                        \
    EXPECT_EQ(Run(c.line, c.input), c.expected); \
  }

TEST_F(ScopeTest, BetweenBeginAndEnd) {
  // Inverting selects the stretches outside the scopes. A text that starts with a scope has an
  // empty stretch in front, written as [], but no empty one follows a scope that ends the text.
  // With a size range of 1 to 2, the inner text bcd is too long and is passed over, and the search
  // goes on to find e.
  const std::vector<Case> cases = {
      {"plain", Wrap(2).Begin("(").End(")"), "a(bc)d(e)f", "a[(bc)]d[(e)]f"},
      {"both bounds excluded", Wrap(2).Begin("(").End(")").Exc(), "a(bc)d(e)f", "a([bc])d([e])f"},
      {"BEGIN excluded", Wrap(2).Begin("(").End(")").Exc(true, false), "a(bc)d", "a([bc)]d"},
      {"inverted", Wrap(2).Begin("(").End(")").Invert(), "a(bc)d(e)f", "[a](bc)[d](e)[f]"},
      {"inverted, text starting with a scope", Wrap(2).Begin("(").End(")").Invert(), "(b)x(c)", "[](b)[x](c)"},
      {"size range skips and goes on", Wrap(2).Begin("(").End(")").Exc().Size("1", "2"), "(bcd)(e)", "(bcd)([e])"},
      {"empty inner text is below the minimum", Wrap(2).Begin("(").End(")").Exc(), "()(x)", "()([x])"},
      {"condition on the inner text", Wrap(2).Begin("(").End(")").If(kConditionContains, "c"), "a(bc)d(e)f",
       "a[(bc)]d(e)f"},
      {"no END", Wrap(2).Begin("(").End(")"), "a(b", "a(b"},
      {"empty BEGIN finds nothing", Wrap(2).End(")"), "a(b)", "a(b)"},
      {"wildcard BEGIN", Wrap(2).Begin("$D.").End(";"), "x 12.ab; 3.c;", "x [12.ab;] [3.c;]"},
      {"a code inside BEGIN is a plain byte", Wrap(2).Begin("<$D").End(">"), "<5> <\x11>", "<5> [<\x11>]"},
      {"END searched behind BEGIN", Wrap(2).Begin("*").End("*"), "a*b*c*d", "a[*b*]c*d"},
  };
  // A $D at the start of BEGIN matches digits, as in 12. and 3. above. Behind a < it is compared
  // as the single byte 0x11, so <5> is not found. A bound is used once: in a*b*c*d the second star
  // closes the scope, and the third finds no END.
  RUN_TABLE(cases);
}

TEST_F(ScopeTest, LineByLine) {
  // The size of a line includes its LF: abc with LF is 4 bytes and fails a maximum of 3, while d
  // with LF is 2 and fits. A text ending in LF has one more, empty segment, which a minimum of 1
  // drops. Wrapping still puts the closing bracket before the LF.
  const std::vector<Case> cases = {
      {"final empty line is a segment", Wrap(1), "ab\ncd\n", "[ab]\n[cd]\n[]"},
      {"minimum 1 skips it", Wrap(1).Size("1", ""), "ab\ncd\n", "[ab]\n[cd]\n"},
      {"last line without LF", Wrap(1), "ab\ncd", "[ab]\n[cd]"},
      {"size counts the LF", Wrap(1).Size("1", "3"), "abc\nd\n", "abc\n[d]\n"},
      {"empty text", Wrap(1), "", "[]"},
  };
  RUN_TABLE(cases);
}

TEST_F(ScopeTest, LinesBetween) {
  const std::string text = "x\nB1\nmid\nE1\ny";
  // The bounds may stand anywhere in their lines, and the scope takes the lines whole: aBcEd is
  // wrapped from a to d, and B and E may share a line. If excluding a bound line leaves nothing,
  // no segment is made, so no empty brackets appear.
  const std::vector<Case> cases = {
      {"whole lines", Wrap(3).Begin("B").End("E"), text, "x\n[B1\nmid\nE1]\ny"},
      {"both lines excluded", Wrap(3).Begin("B").End("E").Exc(), text, "x\nB1\n[mid]\nE1\ny"},
      {"inverted keeps the line ends with the scope", Wrap(3).Begin("B").End("E").Invert(), text,
       "[x]\nB1\nmid\nE1\n[y]"},
      {"one line", Wrap(3).Begin("B").End("E"), "aBcEd\nz", "[aBcEd]\nz"},
      {"one line with END excluded is empty", Wrap(3).Begin("B").End("E").Exc(false, true), "aBcEd\nz", "aBcEd\nz"},
      {"END line at the end of the text", Wrap(3).Begin("B").End("E"), "q\nB\nE", "q\n[B\nE]"},
      {"two scopes", Wrap(3).Begin("B").End("E"), "B\nE\nn\nB\nE\n", "[B\nE]\nn\n[B\nE]\n"},
      {"condition on the scope", Wrap(3).Begin("B").End("E").If(kConditionContains, "n"), "B\nE\nB\nn\nE",
       "B\nE\n[B\nn\nE]"},
  };
  // The condition is tested on each scope separately: the first one, B and E, has no n and passes
  // unchanged, while the next one is wrapped.
  RUN_TABLE(cases);
}

TEST_F(ScopeTest, WordByWord) {
  // Only Hebrew words are segments here, so abc and 12 pass unchanged. Sizes count one byte per
  // letter: with 3 to 4, the word of two letters is too short and the one of five too long.
  const std::vector<Case> cases = {
      {"reverse each Hebrew word", Act(kOpReverseText, kScopeWordByWord), H("שלום abc 12 עולם"), H("םולש abc 12 םלוע")},
      {"quote and apostrophe belong to words", Act(kOpReverseText, kScopeWordByWord), H("צה\"ל ג'"), H("ל\"הצ 'ג")},
      {"condition per word", Wrap(4).If(kConditionStartsWith, H("ש")), H("שלום עולם שם"), H("[שלום] עולם [שם]")},
      {"size range per word", Wrap(4).Size("3", "4"), H("אב אבג אבגדה"), H("אב [אבג] אבגדה")},
      {"inverted: the stretches between words, markers kept", Wrap(4).Invert().Begin("<").End(">"), H("אב גד"),
       "[\x01\x09]" + H("<אב>") + "[\x02\x08 \x01\x09]" + H("<גד>") + "[\x02\x08]"},
  };
  // In the inverted row each word is enclosed by the bytes 01 09 and 02 08. They fall into the
  // stretches between the words and stay in the output, so even the stretch before the first word
  // is not empty.
  RUN_TABLE(cases);
}

TEST_F(ScopeTest, ReplaceBounds) {
  // Begin and End are searched for, Old and New are written in their place, and the text between
  // them stays.
  auto bounds = [](int scope) { return std::move(Act(kOpReplaceBounds, scope).Begin("(").End(")").Old("[").New("]")); };
  const std::vector<Case> cases = {
      {"plain bounds", bounds(2), "a(bc)d(e)", "a[bc]d[e]"},
      {"exclusions have no effect", bounds(2).Exc().Invert(), "a(bc)d", "a[bc]d"},
      {"size from BEGIN to END", bounds(2).Size("", "4"), "(ab)(abcd)", "[ab](abcd)"},
      {"wildcard bounds keep their captures", Act(kOpReplaceBounds, 2).Begin("$D:").End(";").Old("<$D>").New("."),
       "x 12:ab; y", "x <12>ab. y"},
      {"other scopes pass the text", bounds(0), "a(b)", "a(b)"},
      {"word scope passes the text", bounds(4), H("א(ב)"), H("א(ב)")},
  };
  // The size here includes both bounds: (ab) is 4 bytes and fits the maximum, (abcd) is 6 and does
  // not. Digits caught by a wildcard BEGIN can be written again, so 12: becomes <12>.
  RUN_TABLE(cases);
}

TEST_F(ScopeTest, Conditions) {
  // The empty segment behind the last LF is tested like any other line. It contains nothing, so
  // most rows leave it bare, but it meets an inverted condition and an unknown kind, and there it
  // appears as [].
  const std::vector<Case> cases = {
      {"ends with ignores the line's LF", Wrap(1).If(kConditionEndsWith, "c"), "abc\nabd\n", "[abc]\nabd\n"},
      {"ends with on the last line", Wrap(1).If(kConditionEndsWith, "c"), "abc", "[abc]"},
      {"$| is a literal bar", Wrap(1).If(kConditionContains, "a$|b|c"), "a|b\nab\nc\n", "[a|b]\nab\n[c]\n"},
      {"empty alternatives are skipped", Wrap(1).If(kConditionContains, "||a||"), "a\nb\n", "[a]\nb\n"},
      {"<Abc> holds every Latin letter", Wrap(1).If(kConditionContains, "<Abc>"), "1 d 2\n3 X\n4\n",
       "[1 d 2]\n[3 X]\n4\n"},
      {"<Digits>", Wrap(1).If(kConditionStartsWith, "<Digits>"), "1a\nb2\n", "[1a]\nb2\n"},
      {"<AlefBet>", Wrap(1).If(kConditionEndsWith, "<AlefBet>"), H("abא\nאb\n"), H("[abא]\nאb\n")},
      {"<Nikud>", Wrap(1).If(kConditionContains, "<Nikud>"), "a\xC4\nb\xD3\n", "[a\xC4]\nb\xD3\n"},
      {"<Taamim>", Wrap(1).If(kConditionContains, "<Taamim>"), "a+\nb\\\nc\n", "[a+]\n[b\\]\nc\n"},
      {"inverted", Wrap(1).NotIf(kConditionContains, "x"), "ax\nb\n", "ax\n[b]\n[]"},
      {"Allways inverted is never", Wrap(1).NotIf(kConditionAlways, ""), "a\n", "a\n"},
      {"wildcard ends with", Wrap(1).If(kConditionEndsWith, "$D"), "a12\n1a\n", "[a12]\n1a\n"},
      {"wildcard starts with", Wrap(1).If(kConditionStartsWith, "$H"), H("אב x\nx אב\n"), H("[אב x]\nx אב\n")},
      {"wildcard contains", Wrap(1).If(kConditionContains, "x$d"), "ax1\nx\n", "[ax1]\nx\n"},
      {"starts with on a shorter segment", Wrap(1).If(kConditionStartsWith, "abc"), "ab\n", "ab\n"},
      {"empty condition text never holds", Wrap(0).If(kConditionContains, ""), "a", "a"},
      {"unknown kind holds", Wrap(1).If(7, "zz"), "a\n", "[a]\n[]"},
      {"entire text", Wrap(0).If(kConditionContains, "b"), "abc", "[abc]"},
      {"entire text, failing", Wrap(0).If(kConditionContains, "zz"), "abc", "abc"},
  };
  // Empty alternatives must be skipped and not matched: an empty text is contained in every line,
  // so the list ||a|| would otherwise select b as well.
  RUN_TABLE(cases);
}

}  // namespace
}  // namespace replacer::test
