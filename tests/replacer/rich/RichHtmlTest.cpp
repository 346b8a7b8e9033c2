// The HTML output of the rich-text model, long and short form, with the tester's options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replacer/rich/RichConvertSettings.h"
#include "replacer/rich/RichTextModel.h"
#include "tests/replacer/rich/RichTestSupport.h"

namespace replacer {
namespace {

using test::Bold;
using test::Fmt;

// Turns small documents of formatted runs into HTML and compares the pages with literal text. Emit
// builds a fresh document and model for each page, and Body strips the fixed frame so that a case
// states just the tags around its text. Rules reach the settings as lines made by RuleLine.
// Analyze has to run before EmitHtml for text to appear; a model without it gives the bare frame.
// The last test keeps one model through several calls, because it checks what they do to the value
// tables.
constexpr const char* kHead = "<html dir='rtl' style='border-style:none; font-size:12;'><body>";
constexpr const char* kTail = "</body></html>";
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The default end lies far beyond the test texts, so leaving it out asks for the whole text. Both
// ends are inclusive: 1 and 2 on "abcd" give "bc". s may be null, which applies no rules.
std::string Emit(std::initializer_list<std::pair<std::string, RichFormat>> runs, const RichConvertSettings* s,
                 bool shortTags = false, bool showTags = false, bool showAscii = false, int start = 0,
                 int end = 1 << 30) {
  RichRunsDocument doc;
  for (const auto& [text, format] : runs) doc.Append(text, format);
  RichTextModel m;
  m.Analyze(&doc);
  std::string page;
  m.EmitHtml(page, shortTags, start, end, showTags, showAscii, s);
  return page;
}

// The head is found by its body tag and not compared with kHead, because the show-tags option
// writes a different html element. 6 is the length of that tag and 14 the length of kTail. A wrong
// tail is reported, but the test goes on.
std::string Body(const std::string& page) {
  const std::string head = page.substr(0, page.find("<body>") + 6);
  EXPECT_EQ(page.substr(page.size() - 14), kTail);
  return page.substr(head.size(), page.size() - head.size() - 14);
}

// Fields are stored by their index, so their order in the call doesn't matter, and fields left out
// keep the value of a fresh rule.
std::string RuleLine(std::initializer_list<std::pair<int, std::string>> fields) {
  ConvertRule r;
  for (const auto& [f, v] : fields) r[f] = v;
  return r.FormatLine();
}

TEST(RichHtml, LongFormNesting) {
  RichConvertSettings plain;  // no rules, everything exported
  RichConvertSettings marks;
  marks.AddRule(RuleLine({{ConvertRule::kOldMode, kModeWhen},
                          {ConvertRule::kNewMode, kModeSet},
                          {ConvertRule::kOldBold, "<B>"},
                          {ConvertRule::kNewMark0, "<M0>"}}));
  // In its case "cdefg" has five characters of 12 points against two of 14, so 12 is dominant and
  // "ab" needs a size tag. The removed characters are the last ones, so no later visible character
  // is there to make the open tags close.
  RichConvertSettings removeTail;
  removeTail.AddRule(RuleLine(
      {{ConvertRule::kOldMode, kModeWhen}, {ConvertRule::kNewMode, kModeRemove}, {ConvertRule::kOldSize, "12"}}));
  struct Case {
    const char* name;
    std::string body;
    std::string expected;
  };
  // An attribute that changes less often lies further out. In the colour case the colour changes
  // once and bold three times, so the colour tags enclose the bold ones, and the step from blue to
  // red has to close and reopen bold. The dominant size and black get no tag. The blank after
  // "bold" lies outside the bold tag, although the model gives blanks the format of the character
  // before them.
  const Case cases[] = {
      {"dominant size and black: only the font", Body(Emit({{"ab", Fmt()}}, &plain)),
       "<span style='font-family:Arial;'>ab</span>"},
      {"bold closes after its last non-blank", Body(Emit({{"xx ", Fmt()}, {"bold ", Bold()}, {"yy", Fmt()}}, &plain)),
       "<span style='font-family:Arial;'>xx <b>bold</b> yy</span>"},
      {"colour outside bold reopens bold",
       Body(Emit({{"ab", Fmt(120, true, kBlue)},
                  {"cd", Fmt(120, true, kRed)},
                  {"e", Fmt(120, false, kRed)},
                  {"f", Fmt(120, true, kRed)},
                  {"g", Fmt(120, false, kRed)}},
                 &plain)),
       "<span style='font-family:Arial;'><span style='color:#0000FF;'><b>ab</b></span><span "
       "style='color:#FF0000;'><b>cd</b>e<b>f</b>g</span></span>"},
      {"marks are innermost", Body(Emit({{"ab", Bold()}, {"c", Fmt()}}, &marks)),
       "<span style='font-family:Arial;'><b><span style='background-color:#FFEA56;'>ab</span></b>c</span>"},
      {"removed last characters still close every tag",
       Body(Emit({{"ab", Fmt(140, true)}, {"cdefg", Fmt()}}, &removeTail)),
       "<span style='font-size:14.0;'><span style='font-family:Arial;'><b>ab</b></span></span>"},
      {"text is written unescaped", Body(Emit({{"a<b>&c", Fmt()}}, nullptr)),
       "<span style='font-family:Arial;'>a<b>&c</span>"},
      {"a range", Body(Emit({{"ab", Fmt()}, {"cd", Bold()}}, &plain, false, false, false, 1, 2)),
       "<span style='font-family:Arial;'>b<b>c</b></span>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.body, c.expected) << c.name;
}

TEST(RichHtml, EmptyModelAndEmptyRange) {
  RichTextModel m;
  std::string page;
  m.EmitHtml(page, false, 0, 100, false, false, &g_RichConvertSettings);
  EXPECT_EQ(page, std::string(kHead) + kTail);
  // A start behind the end is an empty range, even though the model holds text.
  EXPECT_EQ(Emit({{"abc", Fmt()}}, nullptr, false, false, false, 2, 1), std::string(kHead) + kTail);
}

TEST(RichHtml, ShortTagsAndTesterOptions) {
  RichConvertSettings plain;
  // Short tags name every size, also the dominant one: 15 leads with three characters and still
  // gets its tag. Whole points are written without a decimal, so 120 becomes s12 and 105 becomes
  // s10.5. The closing tag repeats the value.
  const std::string shortBody =
      Body(Emit({{"a", Fmt(120)}, {"b", Fmt(105, false, kRed)}, {"ccc", Fmt(150)}}, &plain, true));
  EXPECT_EQ(shortBody, "<fArial><s12>a</s12><c#FF0000><s10.5>b</s10.5></c#FF0000><s15>ccc</s15></fArial>");
  // With the tags shown, the page runs left to right and each tag appears as escaped text in a
  // coloured span. The text itself is no longer bold.
  const std::string shown = Emit({{"a", Fmt()}, {"b", Bold()}}, &plain, false, true);
  EXPECT_EQ(shown.rfind("<html dir=ltr style=", 0), 0u);
  EXPECT_NE(
      shown.find("<span    style='color:#aaccee;'>&lt;b&gt;</span>b<span style='color:#aaccee;'>&lt;/b&gt;</span>"),
      std::string::npos);
  // Each character is followed by its decimal code, here 65 for "A".
  EXPECT_EQ(Body(Emit({{"A", Fmt()}}, &plain, false, false, true)),
            "<span style='font-family:Arial;'><nobr>A <span style='font-size:7; color:red; "
            "font-family:arial;'>65</span> </nobr></span>");
}

TEST(RichHtml, UnexportedAttributesAndRuleEntriesAreDropped) {
  RichConvertSettings s;
  // Switching the font off must also silence the font that the rule below sets, so neither Arial
  // nor David may appear in the page.
  s.exported[kAttrFont] = 0;
  s.AddRule(RuleLine({{ConvertRule::kOldMode, kModeWhen},
                      {ConvertRule::kNewMode, kModeSet},
                      {ConvertRule::kOldBold, "<B>"},
                      {ConvertRule::kNewFont, "David"},
                      {ConvertRule::kNewSize, "20"}}));
  RichRunsDocument doc;
  doc.Append("ab", Bold());
  doc.Append("cd", Fmt());
  RichTextModel m;
  m.Analyze(&doc);
  // The table sizes are taken before the page is made. The rule brings in a size of 20 that the
  // text doesn't have, and the counts afterwards show that EmitHtml left no such entry behind.
  int fonts = 0, sizes = 0, dominant = 0;
  m.GetFonts(fonts);
  m.GetSizes(sizes, dominant);
  std::string page;
  m.EmitHtml(page, false, 0, 100, false, false, &s);
  EXPECT_EQ(Body(page), "<span style='font-size:20.0;'><b>ab</b></span><span style='font-size:12.0;'>cd</span>");
  int fontsAfter = 0, sizesAfter = 0;
  m.GetFonts(fontsAfter);
  m.GetSizes(sizesAfter, dominant);
  EXPECT_EQ(fontsAfter, fonts);
  EXPECT_EQ(sizesAfter, sizes);
  // The statistics with the rules see the new size; the caller takes the entries back.
  m.SaveTableCounts();
  int count = 0;
  // Unlike EmitHtml, this call leaves the entries of the rules in the tables, so it has to stand
  // between SaveTableCounts and RestoreTableCounts.
  const AttributeStat* order = m.StatsWithSettings(count, &s);
  ASSERT_EQ(count, 11);
  for (int i = 0; i < count; ++i)
    if (order[i].attribute == kAttrSize) {
      // Under the rule "ab" has 20 points and "cd" has 12, which is one change. Without the rule
      // the size would never change.
      EXPECT_EQ(order[i].changes, 1);
    }
  m.RestoreTableCounts();
  m.GetSizes(sizesAfter, dominant);
  EXPECT_EQ(sizesAfter, sizes);
}

}  // namespace
}  // namespace replacer
