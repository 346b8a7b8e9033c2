// The conversion rules: their text form, the helpers, the interpreter and the record file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "replacer/rich/RichConvertSettings.h"
#include "replacer/rich/RichTextModel.h"
#include "tests/replacer/rich/RichTestSupport.h"

namespace replacer {
namespace {

using test::Bold;
using test::Fmt;

using Fields = std::map<int, std::string>;

// Fields that are not given stay empty, but their TABs are still written, so the line has its full
// 30 fields.
std::string Line(const Fields& fields) {
  ConvertRule r;
  for (const auto& [f, v] : fields) r[f] = v;
  return r.FormatLine();
}

// The model's arrays after the rules, on copies, as the output takes them.
struct Applied {
  std::string text;
  // One list per attribute, indexed by its kAttr number, with one value per character of the text.
  std::vector<std::vector<int>> attrs;
  std::vector<std::string> messages;
  std::vector<int> Of(int k) const { return attrs[static_cast<std::size_t>(k)]; }
};

// Since the rules work on copies, a test can apply several sets of rules to one model, and each
// starts from the analyzed text.
Applied Apply(RichTextModel& m, const std::vector<std::string>& lines, bool exportNothing = true) {
  RichConvertSettings s;
  for (const auto& l : lines) s.AddRule(l);
  if (exportNothing) s.exported.fill(0);  // no clean-up: the rules' own effect
  Applied out;
  // Messages are collected instead of shown, so that a test can compare them and is not held up.
  auto old = SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned) {
    out.messages.emplace_back(text);
    return 1;
  });
  ByteArray text;
  std::array<ByteArray, kAttrCount> attrs;
  // Copied by length, not up to a zero byte, so the text and the attribute arrays keep the same
  // number of entries.
  text.Assign(m.Text().Data(), m.Text().Length());
  for (int k = 0; k < kAttrCount; ++k)
    attrs[static_cast<std::size_t>(k)].Assign(m.Attribute(k).Data(), m.Attribute(k).Length());
  m.ApplyConvertSettings(text, attrs.data(), &s);
  // The handler refers to the local out, so the old one has to be back before this function
  // returns.
  SetUserMessageHandler(old);
  out.text.assign(reinterpret_cast<const char*>(text.Data()), static_cast<std::size_t>(text.Length()));
  for (int k = 0; k < kAttrCount; ++k) {
    std::vector<int> v;
    for (int i = 0; i < attrs[static_cast<std::size_t>(k)].Length(); ++i)
      v.push_back(attrs[static_cast<std::size_t>(k)][i]);
    out.attrs.push_back(v);
  }
  return out;
}

// Reads one digit per character, so "00110" is the value 1 on the third and fourth characters;
// values above 9 cannot be written this way.
std::vector<int> Bits(const char* s) {
  std::vector<int> v;
  for (; *s; ++s) v.push_back(*s - '0');
  return v;
}

// In "a(bcd)e" with a bold c, WHEN NOT first takes everything but c, and the scope then keeps ( b
// d ), giving 0110110. Turning the result round after the scope would give 1110111. Scope
// characters count as inside, as both quotes in 011110 show.
TEST(ConvertRules, SelectionModesScopesAndWidths) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, bool>> runs;  // text, bold
    Fields rule;
    // The expected Mark0 of each character, in the form Bits reads.
    const char* mark0;
  };
  const Case cases[] = {
      {"WHEN bold marks the bold characters",
       {{"ab", false}, {"cd", true}, {"e", false}},
       {{ConvertRule::kOldMode, kModeWhen},
        {ConvertRule::kNewMode, kModeSet},
        {ConvertRule::kOldBold, "<B>"},
        {ConvertRule::kNewMark0, "<M0>"}},
       "00110"},
      {"WHEN NOT marks all others",
       {{"ab", false}, {"cd", true}, {"e", false}},
       {{ConvertRule::kOldMode, kModeWhenNot},
        {ConvertRule::kNewMode, kModeSet},
        {ConvertRule::kOldBold, "<B>"},
        {ConvertRule::kNewMark0, "<M0>"}},
       "11001"},
      {"WHEN NOT comes before the scope",
       {{"a(b", false}, {"c", true}, {"d)e", false}},
       {{ConvertRule::kOldMode, kModeWhenNot},
        {ConvertRule::kNewMode, kModeSet},
        {ConvertRule::kOldBold, "<B>"},
        {ConvertRule::kScopeBegin, "("},
        {ConvertRule::kScopeEnd, ")"},
        {ConvertRule::kNewMark0, "<M0>"}},
       "0110110"},
      {"a quote toggles",
       {{"a\"bc\"d", false}},
       {{ConvertRule::kOldMode, kModeWhen},
        {ConvertRule::kNewMode, kModeSet},
        {ConvertRule::kScopeBegin, "\""},
        {ConvertRule::kNewMark0, "<M0>"}},
       "011110"},
      {"level 0 is outside the quotes",
       {{"a\"bc\"d", false}},
       {{ConvertRule::kOldMode, kModeWhen},
        {ConvertRule::kNewMode, kModeSet},
        {ConvertRule::kScopeBegin, "\""},
        {ConvertRule::kMinNestLevel, "0"},
        {ConvertRule::kMaxNestLevel, "0"},
        {ConvertRule::kNewMark0, "<M0>"}},
       "100001"},
      {"MinNestLevel 2 selects the inner pair",
       {{"a{b{c}d}e", false}},
       {{ConvertRule::kOldMode, kModeWhen},
        {ConvertRule::kNewMode, kModeSet},
        {ConvertRule::kScopeBegin, "{"},
        {ConvertRule::kScopeEnd, "}"},
        {ConvertRule::kMinNestLevel, "2"},
        {ConvertRule::kNewMark0, "<M0>"}},
       "000111000"},
      {"MinBlockWidth 3 keeps the run of three",
       {{"ab", true}, {"x", false}, {"cde", true}},
       {{ConvertRule::kOldMode, kModeWhen},
        {ConvertRule::kNewMode, kModeSet},
        {ConvertRule::kOldBold, "<B>"},
        {ConvertRule::kMinBlockWidth, "3"},
        {ConvertRule::kNewMark0, "<M0>"}},
       "000111"},
      {"an action mode of 3 does nothing",
       {{"ab", true}},
       {{ConvertRule::kOldMode, kModeWhen}, {ConvertRule::kNewMode, "X {3}"}, {ConvertRule::kNewMark0, "<M0>"}},
       "00"},
      {"a mode without a brace makes the rule inert",
       {{"ab", true}},
       {{ConvertRule::kOldMode, "WHEN"}, {ConvertRule::kNewMode, kModeSet}, {ConvertRule::kNewMark0, "<M0>"}},
       "00"},
  };
  for (const Case& c : cases) {
    RichRunsDocument doc;
    for (const auto& [text, bold] : c.runs) doc.Append(text, Fmt(120, bold));
    RichTextModel m;
    m.Analyze(&doc);
    const Applied a = Apply(m, {Line(c.rule)});
    EXPECT_EQ(a.Of(kAttrMark0), Bits(c.mark0)) << c.name;
    // The two rules that do nothing, with {3} as New mode and with no brace in Old mode, are
    // silent as well.
    EXPECT_TRUE(a.messages.empty()) << c.name;
  }
}

// A begin character already has the raised level, and an end character still has the level it
// closes: in "a))b" the first ) has 0, the second -1 and the b -2. An end of \n does not go below
// 0, unlike ). An empty end makes begin a toggle. The \\n and \\t are two-character escapes, as a
// rule holds them.
TEST(ConvertRules, NestLevels) {
  struct Case {
    std::string text, begin, end;
    std::vector<int> levels;
  };
  const Case cases[] = {
      {"a{b{c}d}e", "{", "}", {0, 1, 1, 2, 2, 2, 1, 1, 0}},
      {"a\nb\nc", "[", "\\n", {0, 0, 0, 0, 0}},
      {"a))b", "(", ")", {0, 0, -1, -2}},
      {"\"a\"b", "\"", "", {1, 1, 1, 0}},
      {"x\ty", "\\t", "", {0, 1, 1}},
  };
  for (const Case& c : cases) {
    // The caller provides one level per character; they are signed because unmatched ends go below
    // 0.
    std::vector<signed char> levels(c.text.size());
    ASSERT_TRUE(BuildNestLevels(reinterpret_cast<const unsigned char*>(c.text.data()), levels.data(),
                                static_cast<int>(c.text.size()), c.begin, c.end));
    // Turned into int so that a failure prints numbers and not characters.
    EXPECT_EQ(std::vector<int>(levels.begin(), levels.end()), c.levels) << c.text;
  }
  signed char l[1];
  // Without a begin there is nothing to count, and false tells the caller so.
  EXPECT_FALSE(BuildNestLevels(reinterpret_cast<const unsigned char*>("a"), l, 1, "", "}"));
  // Unmatched ends stop at -100.
  const std::string closes(150, ')');
  std::vector<signed char> levels(closes.size());
  BuildNestLevels(reinterpret_cast<const unsigned char*>(closes.data()), levels.data(), 150, "(", ")");
  // The level at index i would be -i, here -149, which a signed char cannot hold; the stop keeps
  // it from wrapping round to a positive level.
  EXPECT_EQ(levels[149], -100);
}

// The model gives the blank after "ab" the look of "ab". Before any rule the six characters have
// bold 111000 and the sizes 120 120 120 125 125 120, in tenths.
TEST(ConvertRules, ActionsRemoveInheritAndSetSizes) {
  RichRunsDocument doc;
  doc.Append("ab", Bold());
  doc.Append(" cd", Fmt(125));
  doc.Append("e", Fmt(120));
  RichTextModel m;
  m.Analyze(&doc);
  int count = 0, dominant = 0;
  const int* sizes = m.GetSizes(count, dominant);
  (void)sizes;
  // REMOVE takes the blanks with it.
  {
    RichRunsDocument plain;
    plain.Append("ab", Bold());
    plain.Append("c d", Fmt());
    RichTextModel pm;
    pm.Analyze(&plain);
    const Applied r = Apply(pm, {Line({{ConvertRule::kOldMode, kModeWhenNot},
                                       {ConvertRule::kNewMode, kModeRemove},
                                       {ConvertRule::kOldBold, "<B>"}})});
    // Removed characters are overwritten with 0x01 and the length stays 5, so positions in the
    // attribute arrays still fit the text.
    EXPECT_EQ(r.text, std::string("ab") + std::string(3, '\x01'));
  }
  Applied a;
  // "<*B>" copies the bold value of the character before the run.
  a = Apply(m, {Line({{ConvertRule::kOldMode, kModeWhen},
                      {ConvertRule::kNewMode, kModeSet},
                      {ConvertRule::kOldSize, "12.5"},
                      {ConvertRule::kNewBold, "<*B>"}})});
  // The 12.5 run is c and d, and the character before it is the bold blank. The e has size 12, is
  // not selected and stays plain.
  EXPECT_EQ(a.Of(kAttrBold), Bits("111110"));  // the blank was bold already
  // An Old size of 12 does not take 12.5; New sizes: 0 sets nothing, "<*Size>" sets no value
  // but inherits (the e after the 12.5 run takes 12.5), 10.5 is 105.
  struct SizeCase {
    const char* newSize;
    int expected;  // tenths; 0: unchanged
    // The size of the e, which is listed apart because it can inherit from the 12.5 run; the first
    // run has no character before it to inherit from.
    int last;
  };
  const SizeCase sizeCases[] = {{"0", 0, 120}, {"<*Size>", 0, 125}, {"10.5", 105, 105}, {"14", 140, 140}};
  for (const SizeCase& c : sizeCases) {
    a = Apply(m, {Line({{ConvertRule::kOldMode, kModeWhen},
                        {ConvertRule::kNewMode, kModeSet},
                        {ConvertRule::kOldSize, "12"},
                        {ConvertRule::kNewSize, c.newSize}})});
    // The attribute holds indexes into the size table, not sizes. The table is fetched after the
    // rules ran, because 105 and 140 do not occur in the document.
    const int* table = m.GetSizes(count, dominant);
    std::vector<int> got;
    for (int v : a.Of(kAttrSize)) got.push_back(table[v]);
    const int e = c.expected ? c.expected : 120;
    // The fourth and fifth characters are 12.5 and must keep it in each case, as the rule asks for
    // 12.
    EXPECT_EQ(got, (std::vector<int>{e, e, e, 125, 125, c.last})) << c.newSize;
  }
}

// A font the document does not have drops out of the condition and does not make the rule fail.
// Bold is still tested, so "ab" gets its mark and c does not.
TEST(ConvertRules, UnknownFontOrColourShowsItsMessageAndTheOtherTestsHold) {
  RichRunsDocument doc;
  doc.Append("ab", Bold());
  doc.Append("c", Fmt());
  RichTextModel m;
  m.Analyze(&doc);
  Applied a = Apply(m, {Line({{ConvertRule::kOldMode, kModeWhen},
                              {ConvertRule::kNewMode, kModeSet},
                              {ConvertRule::kOldFont, "X"},
                              {ConvertRule::kOldBold, "<B>"},
                              {ConvertRule::kNewMark1, "<M1>"}})});
  ASSERT_EQ(a.messages.size(), 1u);
  EXPECT_EQ(a.messages[0], "Convert settings ERROR: on line 1: Illegal FONT 'X'!");
  EXPECT_EQ(a.Of(kAttrMark1), Bits("110"));
  a = Apply(m, {Line({{ConvertRule::kOldMode, kModeWhen}, {ConvertRule::kNewMode, kModeSet}}),
                Line({{ConvertRule::kOldMode, kModeWhen},
                      {ConvertRule::kNewMode, kModeSet},
                      {ConvertRule::kOldColor, "#123456"}}),
                Line({{ConvertRule::kOldMode, "Q {7}"}, {ConvertRule::kNewMode, kModeSet}})});
  ASSERT_EQ(a.messages.size(), 2u);
  EXPECT_EQ(a.messages[0], "Convert settings ERROR: on line 2: Illegal COLOR '#123456'!");
  EXPECT_EQ(a.messages[1], "Convert settings ERROR: on line 3: Illegal MODE 'Q {7}'!");
}

// A line is valid with exactly 30 fields, which means 29 TABs, and the count is checked before any
// field is used.
TEST(ConvertRules, LineFields) {
  ConvertRule r;
  const std::string good = Line({{ConvertRule::kOldMode, kModeWhen}, {ConvertRule::kNewMode, kModeSet}});
  EXPECT_TRUE(r.ParseLine(good));
  EXPECT_EQ(r.FormatLine(), good);
  EXPECT_FALSE(r.ParseLine(good.substr(0, good.rfind('\t'))));  // 29 fields
  // The rule held the good line before; a failed parse empties it, so no old values are left
  // behind.
  EXPECT_EQ(r[ConvertRule::kOldMode], "");
  EXPECT_FALSE(r.ParseLine(good + "\t"));  // 31 fields
  ConvertRule longRule;
  // The number of fields is right here, but 240 letters and 29 TABs make 269 characters, and the
  // length alone gets the line refused.
  longRule[ConvertRule::kOldFont] = std::string(240, 'f');
  EXPECT_FALSE(r.ParseLine(longRule.FormatLine()));
  // A 31-field line in the record is skipped by the interpreter.
  RichRunsDocument doc;
  doc.Append("ab", Bold());
  RichTextModel m;
  m.Analyze(&doc);
  const Applied a = Apply(
      m,
      {Line({{ConvertRule::kOldMode, kModeWhen}, {ConvertRule::kNewMode, kModeSet}, {ConvertRule::kNewMark0, "<M0>"}}) +
       "\t"});
  EXPECT_EQ(a.Of(kAttrMark0), Bits("00"));
}

// A blank in a scope text is shown as the byte 0x95 so that it can be seen. A single limit leaves
// its other side open: "2..." for a minimum, "...3" for a maximum. REMOVE hides the New fields, as
// the <B> of the third case shows, while a missing New mode still lists them.
TEST(ConvertRules, ListTexts) {
  struct Case {
    Fields rule;
    const char* condition;
    const char* action;
  };
  const Case cases[] = {
      {{{ConvertRule::kOldMode, kModeWhen}, {ConvertRule::kNewMode, kModeSet}}, "WHEN   ", "SET     "},
      {{}, "<undefined>", "<undefined>"},
      {{{ConvertRule::kOldMode, kModeWhenNot},
        {ConvertRule::kOldFont, "Arial"},
        {ConvertRule::kMinBlockWidth, "2"},
        {ConvertRule::kScopeBegin, "( "},
        {ConvertRule::kScopeEnd, ")"},
        {ConvertRule::kMaxNestLevel, "3"},
        {ConvertRule::kNewMode, kModeRemove},
        {ConvertRule::kNewBold, "<B>"}},
       "WHEN NOT   'Arial'   (Width:2...)   (Scope: (\x95...) )   (Nest:...3)   ",
       "REMOVE  "},
      {{{ConvertRule::kNewFont, "David"}, {ConvertRule::kNewMark0, "<M0>"}}, "<undefined>", "'David'   <M0>   "},
  };
  for (const Case& c : cases) {
    ConvertRule r;
    for (const auto& [f, v] : c.rule) r[f] = v;
    EXPECT_EQ(r.DescribeCondition(), c.condition);
    EXPECT_EQ(r.DescribeAction(), c.action);
  }
}

// Flags are indexed by tenths of a point. A rising range sets each tenth in between, but "12-10"
// gives just its two sizes. A comma separates and is no decimal sign, so "9,5" is 5 and 9. The
// values 0 and 300 are dropped.
TEST(ConvertRules, SizeSetsColoursNumbers) {
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"10-12", {}}, {"10 12", {100, 120}}, {"12-10", {100, 120}}, {"9,5", {50, 90}}, {"0 300 12.5", {125}}, {"", {}}};
  // Used again for each text without clearing, so the empty text at the end also proves that
  // ParseSizeSet resets the flags left by 12.5.
  static bool flags[kSizeFlagCount];
  for (const auto& [text, expected] : cases) {
    ParseSizeSet(text, flags);
    std::vector<int> on;
    for (int i = 0; i < kSizeFlagCount; ++i)
      if (flags[i]) on.push_back(i);
    // Made a string first, because comparing two const char pointers would compare addresses.
    if (std::string(text) == "10-12") {
      // 10 to 12 in tenths is 100 to 120 with both ends, so 21 flags.
      ASSERT_EQ(on.size(), 21u);
      EXPECT_EQ(on.front(), 100);
      EXPECT_EQ(on.back(), 120);
    } else {
      EXPECT_EQ(on, expected) << text;
    }
  }
  // Red goes to the lowest byte and blue to the third: #00ff80 has green FF and blue 80 and gives
  // 0x80FF00. Text that is no colour gives -1, which no colour can be.
  EXPECT_EQ(ParseRuleColor("#FF0000"), 0xFF);
  EXPECT_EQ(ParseRuleColor("#00ff80"), 0x80FF00);
  EXPECT_EQ(ParseRuleColor("red"), -1);
  // The first number in the text is kept with its minus sign; leading zeros and the characters
  // around it go, and without a number the field becomes empty.
  EXPECT_EQ(NormalizeNumberField("010abc"), "10");
  EXPECT_EQ(NormalizeNumberField("abc"), "");
  EXPECT_EQ(NormalizeNumberField("x-3"), "-3");
  EXPECT_EQ(CompareInts(2, 1), 1);
  EXPECT_EQ(CompareInts(1, 2), -1);
  EXPECT_EQ(CompareInts(3, 3), 0);
}

// The record has a fixed size of 65580 bytes however many rules it holds, so the offsets used here
// do not move.
TEST(ConvertSettingsFile, RecordBytesAndChecks) {
  const std::string folder = plat::MakePrivateFolder(plat::SystemTempFolder(), "rich");
  const std::string path = plat::JoinPath(folder, "ConvertParams.dat");
  RichConvertSettings s;
  s.AddRule("rule one");
  // Cleared so that the flag read back below differs from the default and must have come from the
  // file.
  s.exported[kAttrBold] = 0;
  ASSERT_TRUE(s.Save(path));
  std::string bytes;
  ASSERT_TRUE(plat::ReadFile(path, bytes));
  ASSERT_EQ(bytes.size(), 65580u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x33\x0E\xB2\x55", 4));
  // The record's own size with the lowest byte first: 0x0001002C is 65580. The lengths are given
  // because the literals contain zero bytes.
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x2C\x00\x01\x00", 4));
  EXPECT_EQ(bytes.substr(39, 9), std::string("rule one\0", 9));
  RichConvertSettings back;
  back.Load(path);
  EXPECT_EQ(back.RuleCount(), 1);
  EXPECT_EQ(back.Rule(0), "rule one");
  EXPECT_EQ(back.exported[kAttrBold], 0);
  // Short, foreign and over-counted records.
  struct Case {
    std::string bytes;
    int rules;
  };
  std::string foreign = bytes;
  foreign[0] = 'X';
  // The rule count is the last four bytes of the record. 0x012C is 300, more than the record has
  // room for, and loading keeps 256.
  std::string overCount = bytes;
  overCount[65576] = 0x2C;  // 300
  overCount[65577] = 0x01;
  // One byte too few or a wrong first byte refuses the whole record, while bytes after its end are
  // ignored.
  const Case cases[] = {{bytes.substr(0, 65579), 0}, {foreign, 0}, {overCount, 256}, {bytes + "tail", 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(plat::WriteFileAtomic(path, c.bytes));
    RichConvertSettings r;
    // A rule and a cleared flag are put in first, so a refused load that kept the old state would
    // be noticed: it has to leave no rules and the flag at 1.
    r.AddRule("x");
    r.exported[0] = 0;
    r.Load(path);
    EXPECT_EQ(r.RuleCount(), c.rules);
    EXPECT_EQ(r.exported[0], 1);
  }
  // A save that fails part way leaves the old file whole.
  ASSERT_TRUE(plat::WriteFileAtomic(path, bytes));
  {
    plat::FailingWrite fail(1, plat::WriteStep::kRename);
    // Has no rules and its flags at their defaults, so any part of it that reached the file would
    // change the bytes compared below.
    RichConvertSettings other;
    EXPECT_FALSE(other.Save(path));
  }
  std::string after;
  ASSERT_TRUE(plat::ReadFile(path, after));
  EXPECT_EQ(after, bytes);
  RichConvertSettings missing;
  // A missing file empties the rules in the same way as a refused one.
  missing.AddRule("y");
  missing.Load(plat::JoinPath(folder, "none.dat"));
  EXPECT_EQ(missing.RuleCount(), 0);
}

}  // namespace
}  // namespace replacer
