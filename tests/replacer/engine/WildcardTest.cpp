// The wildcard tables, Set WILDCARD and the matcher with its captures.
#include <random>

#include "EngineTestSupport.h"
#include "replacer/engine/TextHelpers.h"

namespace replacer::test {
namespace {

using WildcardTest = EngineTest;

// Old carries the codes to define and New the text "min,max,ranges", both still undecoded, as a
// script line holds them.
std::string SetW(std::string codes, std::string definition) {
  return Act(kOpSetWildcard).Old(std::move(codes)).New(std::move(definition));
}
std::string Rep(std::string from, std::string to) { return Act(kOpReplace).Old(std::move(from)).New(std::move(to)); }

// The byte that $A decodes to; kA + 1 is $B.
constexpr unsigned char kA = 0x0E;

// A level that has run no script already knows eight codes: the capitals take runs (maximum 255),
// the small letters a single byte (maximum 1). A maximum of 0 marks a code as undefined, and then
// it has no set of bytes.
TEST_F(WildcardTest, DefaultTables) {
  ExecutionLevel level;
  struct Case {
    unsigned char code;
    int max;
    int in;
    int out;
  } cases[] = {
      {0x10, 255, '!', ' '},    // $C
      {0x11, 255, '5', 'a'},    // $D
      {0x12, 255, 0xC0, 0xD3},  // $E
      {0x15, 255, 0xD3, 0xFB},  // $H
      {0x18, 1, 0x01, 0x00},    // $c
      {0x19, 1, '0', '/'},      // $d
      {0x1A, 1, 0xD2, 0xE0},    // $e
      {0x1D, 1, 0xFA, 'a'},     // $h
      {kA, 0, 'A', 'A'},        // $A starts undefined
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(level.WildcardMax(c.code), c.max);
    EXPECT_EQ(level.WildcardMin(c.code), 0);
    // The undefined $A has no bytes to find, so for it just the negative test below applies.
    if (c.max) {
      EXPECT_TRUE(level.WildcardHas(c.code, static_cast<unsigned char>(c.in)));
    }
    EXPECT_FALSE(level.WildcardHas(c.code, static_cast<unsigned char>(c.out)));
  }
  EXPECT_EQ(level.DefinedWildcards().size(), 8u);
}

// Lengths wrap at 256, so 300 becomes 300 - 256 = 44. A definition that turns out unusable removes
// the code, with or without a message, while a code list that starts with a space leaves the
// earlier 1,1 in force.
TEST_F(WildcardTest, SetWildcardDefinitions) {
  struct Case {
    const char* name;
    std::string codes;
    std::string definition;
    int max;  // of $A afterwards
    int min;
    int messages;
  } cases[] = {
      {"range", "$A", "1, 3, A-Z", 3, 1, 0},
      {"wraps above 255", "$A", "1, 300, a", 44, 1, 0},
      {"no ranges removes", "$A", "1", 0, 0, 0},
      {"ranges before lengths removes silently", "$A", "A-Z", 0, 0, 0},
      {"maximum below minimum", "$A", "5, 2, A-Z", 0, 0, 1},
      {"maximum missing", "$A", "1, A-Z, B", 0, 0, 1},
      {"negative lengths are skipped", "$A", "-1, 2, -4, 6, x", 6, 2, 0},
      {"starts with a space changes nothing", " $A", "1, 3, A-Z", 1, 1, 1},
      {"two codes, one message", "$A,$B", "5, 2, A-Z", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sink belongs to the fixture and would carry messages over from the case before.
    sink_.messages.clear();
    ExecutionLevel level;
    // $A defined first, so that a definition that fails is seen to remove it.
    level.Start(WriteScript("s", {SetW("$A", "1,1,q"), SetW(c.codes, c.definition)}), "");
    RunToEnd(level);
    EXPECT_EQ(level.WildcardMax(kA), c.max);
    // Once the code is removed its minimum is not compared; the 0 in those rows is a filler.
    if (c.max) {
      EXPECT_EQ(level.WildcardMin(kA), c.min);
    }
    EXPECT_EQ(static_cast<int>(sink_.messages.size()), c.messages);
  }
}

TEST_F(WildcardTest, MessagesOfSetWildcard) {
  Run(SetW(" $A", "1,2,a"), "");
  Run(SetW("$A", "5, 2, A-Z"), "");
  ASSERT_EQ(sink_.messages.size(), 2u);
  EXPECT_EQ(
      sink_.messages[0],
      "SET WILDCARD command ignored!\r\n\r\nAt least one ASCII should be specified for a wildcard representation!");
  EXPECT_EQ(sink_.messages[1],
            "SET WILDCARD command ignored because MinLen and MaxLen should be defined before ranges "
            "(MinLen,MaxLen, RANGES ....)!");
}

// Named tokens give characters that the list itself uses up, such as the comma, the minus and the
// space. In $B <LOWER> already covers a to z, so z-a can add no new letter; the # after it shows
// that the list is read on to its end.
TEST_F(WildcardTest, SpecialRangeTokens) {
  ExecutionLevel level;
  level.Start(WriteScript("s", {SetW("$A", "1,255,<COMMA>,<MINUS>,<SPACE>,<DOT>,<GERESH>,<GRESHIM>,<PISUK>,<DIGITS>"),
                                SetW("$B", "1,1,<HEBREW>,<NIKUD>,<UPPER>,<LOWER>,z-a,#")}),
              "");
  RunToEnd(level);
  for (char c : std::string(",- .'\":;?!09")) EXPECT_TRUE(level.WildcardHas(kA, static_cast<unsigned char>(c))) << c;
  EXPECT_FALSE(level.WildcardHas(kA, 'a'));
  // int{} gives the letters the type of the numbers, since a braced list in a range for needs one
  // element type.
  for (int c : {0xE0, 0xFA, 0xC0, 0xD2, int{'A'}, int{'Z'}, int{'a'}, int{'z'}, int{'#'}})
    EXPECT_TRUE(level.WildcardHas(kA + 1, static_cast<unsigned char>(c))) << c;
  EXPECT_FALSE(level.WildcardHas(kA + 1, 0xD3));
  EXPECT_FALSE(level.WildcardHas(kA + 1, '0'));
}

TEST_F(WildcardTest, ReplaceWithWildcards) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string input;
    std::string expected;
  } cases[] = {
      {"one to three capitals; a run of four fails from its start",
       {SetW("$A", "1, 3, A-Z"), Rep("$A", "[$A]")},
       "ABCD x AB y Z",
       "A[BCD] x [AB] y [Z]"},
      {"two to three: too long and too short both fail",
       {SetW("$A", "2, 3, A-Z"), Rep("$A", "[$A]")},
       "ABCD A AB",
       "A[BCD] A [AB]"},
      {"digits wrapped", {Rep("$D", "<$D>")}, "a12b3", "a<12>b<3>"},
      {"one capture per match", {Rep("$D", "$D$D")}, "a12", "a12???"},
      {"captures in order", {Rep("$H-$H", "$H $H")}, H("שלום-עולם ו-"), H("שלום עולם ו-")},
      {"second use of one code takes the second capture", {Rep("$d:$d", "$d$d")}, "1:2 3:", "12 3:"},
      {"single-byte code", {Rep("$h", "*")}, H("אב c"), "** c"},
      {"literal first byte", {Rep("x$D", "[$D]")}, "ax12 x y3", "a[12] x y3"},
      {"private markers are plain bytes", {Rep("$1", "1")}, "\x01\x02", "1\x02"},
      {"ensureRepeat has no effect", {Act(kOpReplace).Old("$D").New("$D0").Repeat()}, "5", "50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.lines, c.input), c.expected);
  }
}

// The result is the number of bytes matched, and 0 means no match, which an empty pattern gives
// too. After H a Hebrew letter is one byte, so three letters give 3.
TEST_F(WildcardTest, MatcherDirectly) {
  ExecutionLevel level;
  std::string pattern = "\x15";  // $H
  EXPECT_EQ(level.MatchWildcard(pattern, H("אבג d"), 0), 3u);
  EXPECT_EQ(level.MatchWildcard("\x1D", H("אבג"), 0), 1u);  // $h
  EXPECT_EQ(level.MatchWildcard("ab", "a", 0), 0u);         // the text ends first
  EXPECT_EQ(level.MatchWildcard("", "a", 0), 0u);
  // More than 256 uses of one code still match; captures beyond 256 are not kept.
  std::string many, text;
  // One digit of 01234567890123... goes to each code, and the two codes of the replacement take
  // the first two captures, 0 and 1.
  for (int i = 0; i < 300; ++i) {
    many += "\x19";
    text += static_cast<char>('0' + i % 10);
  }
  std::string result;
  std::string_view repl = "\x19\x19";
  EXPECT_EQ(level.MatchWildcard(many, text, 0, &repl, &result), 300u);
  EXPECT_EQ(result, "01");
}

// The matcher as its rules read, walking every run from every position it is tried at, with
// the level's tables. The engine finds the same matches with less work; the results agree.
class NaiveMatcher {
 public:
  // Keeps a reference, so the level has to outlive the matcher and must have run its definitions
  // before the first match.
  explicit NaiveMatcher(const ExecutionLevel& level) : level_(level) {}
  // Walks pattern and text side by side from pos and returns the bytes taken, or 0 when a pattern
  // byte fails. The result is written on a match alone; after a failure it still holds its old
  // value.
  std::size_t Match(std::string_view pattern, std::string_view text, std::size_t pos, std::string_view replacement = {},
                    std::string* result = nullptr) const {
    // One list per possible byte value, so that a code indexes its own captures directly.
    std::vector<std::vector<std::string>> captures(256);
    std::size_t p = pos;
    for (char pc : pattern) {
      unsigned char code = static_cast<unsigned char>(pc);
      // A literal, a single byte and a run all need at least one byte, so a text that ends early
      // can never match.
      if (p >= text.size()) return 0;
      unsigned char b = static_cast<unsigned char>(text[p]);
      // The maximum picks the kind of pattern byte: 0 is a literal, 1 a single byte from the set,
      // anything else a run, with 255 meaning no upper limit.
      int mx = level_.WildcardMax(code);
      if (mx == 0) {
        if (b != code) return 0;
        ++p;
      } else if (mx == 1) {
        if (!level_.WildcardHas(code, b)) return 0;
        if (captures[code].size() < 256) captures[code].emplace_back(text.substr(p, 1));
        ++p;
      } else {
        // The run is taken to its end and never given back. With $A as a-b, the pattern "$Ab"
        // fails on "ab": $A takes both letters and nothing is left for the b.
        std::size_t q = p;
        while (q < text.size() && level_.WildcardHas(code, static_cast<unsigned char>(text[q]))) ++q;
        std::size_t run = q - p;
        // A run that is too long fails as a whole and is not cut to the maximum. The empty run
        // needs its own test because the default codes have a minimum of 0, which would let it
        // through.
        if (run == 0 || (mx != 255 && run > static_cast<std::size_t>(mx)) ||
            run < static_cast<std::size_t>(level_.WildcardMin(code)))
          return 0;
        if (captures[code].size() < 256) captures[code].emplace_back(text.substr(p, run));
        p = q;
      }
    }
    if (result) {
      result->clear();
      std::vector<std::size_t> used(256, 0);
      for (char rc : replacement) {
        unsigned char code = static_cast<unsigned char>(rc);
        if (level_.WildcardMax(code) == 0) {
          *result += rc;
        } else if (used[code] < captures[code].size()) {
          *result += captures[code][used[code]++];
        } else {
          *result += "???";
        }
      }
    }
    return p - pos;
  }
  // Looks at the pattern's bytes without the level's tables, so whether the code is defined plays
  // no part.
  static bool StartsWithCode(std::string_view pattern) { return StartsWithWildcardCode(pattern); }
  // Scans from left to right and does not look again at what it has put out. The pattern must not
  // be empty: a plain one would match without moving i, and the wildcard branch reads pattern[0].
  std::string Replace(std::string_view pattern, std::string_view replacement, std::string_view text) const {
    std::string out, result;
    if (!ContainsWildcardCode(pattern)) {
      for (std::size_t i = 0; i < text.size();) {
        // Near the end compare takes just the bytes that are left, and a shorter piece is unequal,
        // so no bounds check is needed.
        if (text.compare(i, pattern.size(), pattern) == 0) {
          out += replacement;
          i += pattern.size();
        } else {
          out += text[i++];
        }
      }
      return out;
    }
    const bool everywhere = StartsWithCode(pattern);
    for (std::size_t i = 0; i < text.size();) {
      std::size_t m = 0;
      // A literal first byte that differs would make Match return 0 anyway; testing it here saves
      // the call.
      if (everywhere || text[i] == pattern[0]) m = Match(pattern, text, i, replacement, &result);
      if (m > 0) {
        out += result;
        i += m;
      } else {
        out += text[i++];
      }
    }
    return out;
  }
  // Gives the leftmost match at or after from. When it returns false, pos and len hold nothing
  // usable, and in the wildcard case pos is not written at all.
  bool Find(std::string_view pattern, std::string_view text, std::size_t from, std::size_t* pos,
            std::size_t* len) const {
    if (!ContainsWildcardCode(pattern)) {
      *pos = text.find(pattern, from);
      *len = pattern.size();
      return *pos != std::string_view::npos;
    }
    for (std::size_t p = from; p < text.size(); ++p)
      if ((*len = Match(pattern, text, p)) > 0) return *pos = p, true;
    return false;
  }
  bool EndsWith(std::string_view pattern, std::string_view segment) const {
    if (!ContainsWildcardCode(pattern))
      return segment.size() >= pattern.size() && segment.substr(segment.size() - pattern.size()) == pattern;
    // Starts are tried from the last byte backwards, and a match counts if it reaches exactly to
    // the end. For $D on "a12" the start at the 2 is enough; on "12a" no start gets there.
    for (std::size_t p = segment.size(); p-- > 0;) {
      std::size_t m = Match(pattern, segment, p);
      if (m > 0 && p + m == segment.size()) return true;
    }
    return false;
  }
  // Remove on scope 2 without exclusions: every BEGIN...END stretch goes.
  std::string RemoveBetween(std::string_view begin, std::string_view end, std::string_view text) const {
    std::string out;
    // cursor is where the next BEGIN is searched and copy the first byte not yet put out. The
    // positions and lengths stay unset until a search fills them.
    std::size_t cursor = 0, copy = 0, bp, bl, ep, el;
    // An END with a code further in, such as "a$D", is searched as plain bytes here, whereas Find
    // would treat it as a wildcard pattern. Calling Find for both would change the result.
    auto findEnd = [&](std::size_t from) {
      if (StartsWithCode(end)) return Find(end, text, from, &ep, &el);
      ep = text.find(end, from);
      el = end.size();
      return ep != std::string_view::npos;
    };
    // END is looked for after the whole of BEGIN, so the two cannot overlap. A BEGIN without an
    // END stops the loop, and the text from copy on is kept, BEGIN included.
    while (Find(begin, text, cursor, &bp, &bl) && findEnd(bp + bl)) {
      out += text.substr(copy, bp - copy);
      cursor = copy = ep + el;
    }
    return out + std::string(text.substr(copy));
  }

 private:
  const ExecutionLevel& level_;
};

// Each round makes a random pattern and text, runs them through a real script line and compares
// the text with what NaiveMatcher gives for replacing, for two conditions and for removal.
TEST_F(WildcardTest, SearchesFindWhatTheMatcherRulesFindOnRandomTexts) {
  // Codes of every kind: greedy without a limit, greedy with both bounds, single bytes, the
  // defaults; a small alphabet so that runs, near misses and overlaps are frequent.
  const std::vector<std::string> definitions = {SetW("$A", "1, 255, a-b"), SetW("$B", "2, 3, a-c"),
                                                SetW("$a", "1, 1, b-c")};
  const std::vector<std::string> pieces = {"a", "b", " ", "1", "$A", "$B", "$C", "$D", "$a", "$c", "$d", "$H"};
  // Doubling a and b makes them twice as likely, which gives longer runs for $A and $B; the LF
  // splits some texts into lines for the conditions.
  const std::string alphabet = std::string("aabbc 1\n") + H("א");
  // The fixed seed and the plain modulo below give the same cases with any standard library, so a
  // failure can be repeated; the library's distributions do not promise that.
  std::mt19937 random(20240611);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  // Runs the definitions on an empty text and then serves just as the source of tables for the
  // naive matcher.
  ExecutionLevel tables;
  tables.Start({}, "");
  for (std::size_t i = 0; i < definitions.size(); ++i) tables.AddLine(definitions[i], static_cast<int>(i + 1));
  while (!tables.IsFinished()) tables.Step();
  NaiveMatcher naive(tables);
  // Every call gets a new level with the definitions ahead of the tested line, because they must
  // have run before its codes mean anything. The text is copied out before the level goes.
  auto run = [&](const std::string& line, const std::string& text) {
    ExecutionLevel level;
    level.Start({}, text);
    int number = 0;
    for (const std::string& d : definitions) level.AddLine(d, ++number);
    level.AddLine(line, ++number);
    while (!level.IsFinished()) level.Step();
    return std::string(level.Text());
  };
  for (int round = 0; round < 1500; ++round) {
    std::string raw, raw2;
    // One to four pieces, so the pattern is never empty; the END below has one or two, and the
    // text 0 to 17 characters.
    for (std::size_t k = 1 + pick(4); k-- > 0;) raw += pieces[pick(pieces.size())];
    for (std::size_t k = 1 + pick(2); k-- > 0;) raw2 += pieces[pick(pieces.size())];
    std::string text;
    for (std::size_t k = pick(18); k-- > 0;) text += alphabet[pick(alphabet.size())];
    // Script lines take the raw form, and the naive matcher needs the decoded bytes, so both are
    // kept.
    std::string pattern = raw, end = raw2;
    DecodeEscapes(pattern);
    DecodeEscapes(end);
    SCOPED_TRACE("pattern " + raw + ", end " + raw2 + ", text '" + text + "'");
    // Names codes that the pattern may lack, so that missing captures are compared as well as
    // those taken.
    std::string replacement = "<$A|$C|$c|$B>";
    std::string decodedReplacement = replacement;
    DecodeEscapes(decodedReplacement);
    ASSERT_EQ(run(Rep(raw, replacement), text), naive.Replace(pattern, decodedReplacement, text));
    // Conditions on every line: contains searches forward, ends with from the end.
    std::string contains, endsWith;
    // The <= lets an empty text, or the empty piece after a final LF, go through once; it matches
    // nothing and adds nothing.
    for (std::size_t pos = 0; pos <= text.size();) {
      std::size_t lf = text.find('\n', pos);
      std::size_t stop = lf == std::string::npos ? text.size() : lf + 1;
      std::string seg = text.substr(pos, stop - pos);
      // The closing bracket belongs before the LF: "ab\n" becomes "[ab]\n". Contains is tried on
      // the line with its LF, ends with on the line without it.
      std::string bare = !seg.empty() && seg.back() == '\n' ? seg.substr(0, seg.size() - 1) : seg;
      std::size_t fp, fl;
      contains += naive.Find(pattern, seg, 0, &fp, &fl) ? "[" + bare + "]" + seg.substr(bare.size()) : seg;
      endsWith += naive.EndsWith(pattern, bare) ? "[" + bare + "]" + seg.substr(bare.size()) : seg;
      if (lf == std::string::npos) break;
      pos = stop;
    }
    ASSERT_EQ(run(Act(kOpWrap, kScopeLineByLine).Old("[").New("]").If(kConditionContains, raw), text), contains);
    ASSERT_EQ(run(Act(kOpWrap, kScopeLineByLine).Old("[").New("]").If(kConditionEndsWith, raw), text), endsWith);
    // BEGIN and END searched with wildcards when they start with a code, else as plain bytes.
    if (naive.StartsWithCode(pattern)) {
      ASSERT_EQ(run(Act(kOpRemove, kScopeBetween).Begin(raw).End(raw2), text), naive.RemoveBetween(pattern, end, text));
    }
  }
}

// The pattern has 200 p before its digits. The second stretch has 128, so it must stay; a search
// that compared fewer of the p would find a match inside it.
TEST_F(WildcardTest, LongPatternsAreSearchedWithTheirFullLength) {
  std::string longOld(200, 'p');
  longOld += "$D";
  std::string text = std::string(200, 'p') + "7 " + std::string(128, 'p') + "8";
  EXPECT_EQ(Run(Rep(longOld, "X$D"), text), "X7 " + std::string(128, 'p') + "8");
}

// The replacing and searching loops skip starts that cannot match; they must find exactly what
// trying a match at every start finds.
TEST_F(WildcardTest, SkippingStartsChangesNothing) {
  ExecutionLevel level;
  // The sets share the letter a and have different lengths, so a start that fails for $A may still
  // suit $B.
  level.Start(WriteScript("s", {SetW("$A", "2,3,a,b"), SetW("$B", "3,255,a,1")}), "");
  RunToEnd(level);
  const std::string alphabet = std::string("ab12 x") + "\xE0\xC4";
  // These are decoded bytes, because the level's functions are called directly and no script line
  // decodes them first.
  const std::string atoms[] = {"\x0E", "\x0F", "\x11", "\x19", "\x10", "\x15", "a", "b", "1", " ", "x"};
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    std::string text, pattern;
    int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
    int m = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < m; ++i) pattern += atoms[rng() % std::size(atoms)];
    const bool startsWild = IsWildcardCode(static_cast<unsigned char>(pattern[0]));
    // Puts the matched text between angle brackets, so a wrong start, length or capture shows up
    // in the output: "a$D" on "a12 x" gives "<a12> x".
    const std::string repl = "<" + pattern + ">";
    // Reference: every start tried.
    std::string expected, result;
    std::string_view r(repl);
    for (std::size_t i = 0; i < text.size();) {
      std::size_t got = 0;
      // Uses the level's own matcher, so a difference points to the skipping of starts and not to
      // the matching rules.
      if (startsWild || text[i] == pattern[0]) got = level.MatchWildcard(pattern, text, i, &r, &result);
      if (got > 0) {
        expected += result;
        i += got;
      } else {
        expected += text[i++];
      }
    }
    CharBuffer out;
    level.ReplaceWithWildcards(text, out, pattern, repl, startsWild);
    // PrintToString makes the code bytes and high bytes readable in the failure text.
    ASSERT_EQ(out.Str(), expected) << "pattern " << testing::PrintToString(pattern) << " text "
                                   << testing::PrintToString(text);
    // npos in refPos means that nothing was found yet and also ends the loop below, so the
    // leftmost match is kept.
    std::size_t pos = 0, len = 0, refPos = std::string::npos, refLen = 0;
    for (std::size_t i = 0; i < text.size() && refPos == std::string::npos; ++i)
      if (std::size_t got = level.MatchWildcard(pattern, text, i)) {
        refPos = i;
        refLen = got;
      }
    bool found = level.FindPattern(pattern, text, 0, true, false, &pos, &len);
    ASSERT_EQ(found, refPos != std::string::npos)
        << testing::PrintToString(pattern) << " " << testing::PrintToString(text);
    // Position and length have a meaning after a find alone.
    if (found) {
      ASSERT_EQ(pos, refPos);
      ASSERT_EQ(len, refLen);
    }
  }
}

}  // namespace
}  // namespace replacer::test
