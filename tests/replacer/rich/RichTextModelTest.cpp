// The rich-text model: analysis of formatted runs, value tables, attribute order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messages/UserMessage.h"
#include "replacer/rich/RichTextModel.h"
#include "tests/replacer/rich/RichTestSupport.h"

namespace replacer {
namespace {

using test::Bold;
using test::Fmt;

// Analyzes small documents and checks what the model keeps: one byte per character for the text
// and for each attribute, the tables of fonts, colours and sizes, and the order of the attributes.
// For those three attributes the byte is an index into the table, so a test either looks the value
// up or compares the index itself. Attr copies one attribute into a vector so that it can be
// compared in one step. The failure test goes through two process-wide hooks, which it has to put
// back. The last test works on ByteArray alone.
std::vector<int> Attr(const RichTextModel& m, int k) {
  std::vector<int> out;
  for (int i = 0; i < m.Attribute(k).Length(); ++i) out.push_back(m.Attribute(k)[i]);
  return out;
}

// Entry 0 of each table is there without any text: the empty font name, black and size 0. That is
// why the counts start at 1 and a value found in the text gets index 1 or higher.
TEST(RichTextModel, EmptySourceHasTheFixedEntries) {
  RichRunsDocument doc;
  RichTextModel m;
  EXPECT_TRUE(m.Analyze(&doc));
  // dominant starts at -1 so that the 0 expected below must have been written by GetSizes.
  int fonts = 0, colors = 0, sizes = 0, dominant = -1;
  EXPECT_EQ(m.GetFonts(fonts)[0], "");
  EXPECT_EQ(m.GetColors(colors)[0], 0u);
  EXPECT_EQ(m.GetSizes(sizes, dominant)[0], 0);
  EXPECT_EQ(fonts, 1);
  EXPECT_EQ(colors, 1);
  EXPECT_EQ(sizes, 1);
  EXPECT_EQ(dominant, 0);
  EXPECT_EQ(m.CharacterCount(), 0);
  // A null source is refused, but the fixed entries can still be read afterwards.
  EXPECT_FALSE(m.Analyze(nullptr));
  EXPECT_EQ(m.GetFonts(fonts)[0], "");
}

TEST(RichTextModel, BlanksTakeTheFormatOfTheLastNonBlank) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, bool>> runs;  // text, bold
    std::vector<int> bold;
  };
  // The blank in "ab" and " cd" belongs to the plain run but follows a bold "b", so it counts as
  // bold: 1,1,1,0,0. Leading blanks have nothing before them and keep their own format. The
  // literal with byte 9D is split because "b" is a hex digit and would otherwise become part of
  // the escape.
  const Case cases[] = {
      {"leading blanks keep their own run", {{"  ", true}, {"ab", false}}, {1, 1, 0, 0}},
      {"blank between bold and plain", {{"ab", true}, {" cd", false}}, {1, 1, 1, 0, 0}},
      {"blank after the last word", {{"ab", true}, {" \t\n", false}}, {1, 1, 1, 1, 1}},
      {"byte 9D counts as blank",
       {{"a", false},
        {"\x9D"
         "b",
         true}},
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    RichRunsDocument doc;
    for (const auto& [text, bold] : c.runs) doc.Append(text, Fmt(120, bold));
    RichTextModel m;
    m.Analyze(&doc);
    EXPECT_EQ(Attr(m, kAttrBold), c.bold) << c.name;
  }
}

TEST(RichTextModel, SizesInTenthsOfAPoint) {
  // Two twips make one tenth of a point, so 210 gives 105. Results above 2559 are cut to it: 5120
  // would give 2560 and 6000 would give 3000.
  const std::pair<int, int> cases[] = {
      {240, 120}, {210, 105}, {4000, 2000}, {5120, 2559}, {6000, 2559}};  // twips, stored
  for (const auto& [twips, stored] : cases) {
    RichRunsDocument doc;
    RichFormat f = Fmt();
    f.height = twips;
    doc.Append("x", f);
    RichTextModel m;
    m.Analyze(&doc);
    int count = 0, dominant = 0;
    const int* sizes = m.GetSizes(count, dominant);
    // The fixed 0 and the one size of the text.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(sizes[m.Attribute(kAttrSize)[0]], stored) << twips;
    EXPECT_EQ(dominant, stored);
  }
}

TEST(RichTextModel, DominantSizeIsTheSmallestOfEqualCounts) {
  RichRunsDocument doc;
  doc.Append("abc", Fmt(120));
  doc.Append("def", Fmt(100));
  RichTextModel m;
  m.Analyze(&doc);
  int count = 0, dominant = 0;
  m.GetSizes(count, dominant);
  // Three characters of each size are a tie, which goes to the smaller one although 120 came
  // first. The "g" added below makes it four to three, and the count decides.
  EXPECT_EQ(dominant, 100);
  doc.Append("g", Fmt(120));
  m.Analyze(&doc);
  m.GetSizes(count, dominant);
  EXPECT_EQ(dominant, 120);
}

TEST(RichTextModel, FontsAreCaseSensitive) {
  RichRunsDocument doc;
  doc.Append("a", Fmt(120, false, 0, "Arial"));
  doc.Append("b", Fmt(120, false, 0, "arial"));
  RichTextModel m;
  m.Analyze(&doc);
  int count = 0;
  const std::string* fonts = m.GetFonts(count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(fonts[1], "Arial");
  EXPECT_EQ(fonts[2], "arial");
  // With false the lookup adds nothing and answers -1 for a missing name. With true, as in the
  // next test, a missing value is added.
  EXPECT_EQ(m.FindFont("ARIAL", false), -1);
}

TEST(RichTextModel, AFullTableMapsNewValuesTo254) {
  RichRunsDocument doc;
  // Black already holds entry 0, so colour i gets index i until the table is full at 255 entries,
  // that is after colour 254.
  for (int i = 1; i <= 300; ++i) doc.Append("x", Fmt(120, false, static_cast<COLORREF>(i)));
  RichTextModel m;
  m.Analyze(&doc);
  int count = 0;
  const COLORREF* colors = m.GetColors(count);
  EXPECT_EQ(count, 255);
  EXPECT_EQ(colors[254], 254u);
  // Character 253 has colour 254, the last one with an entry of its own. Character 299 has colour
  // 300 and shares that entry, so its real colour is lost.
  EXPECT_EQ(m.Attribute(kAttrColor)[253], 254);
  EXPECT_EQ(m.Attribute(kAttrColor)[299], 254);
  EXPECT_EQ(m.FindColor(999, true), 254);
  // Index 2 follows the fixed 0 and the 120 of the text.
  EXPECT_EQ(m.FindSize(999, true), 2);  // the size table still has room
}

TEST(RichTextModel, ProbedRunsGiveTheSameModelCharacterByCharacter) {
  // Runs longer than a probe, shorter than every probe length, and ending at the text's end.
  RichRunsDocument doc;
  std::string expected;
  std::vector<int> bold;
  for (int i = 0; i < 40; ++i) {
    // The lengths run 1, 38, 75 and so on up to 667, then start again at 4, which mixes very short
    // runs with long ones.
    const int len = (i * 37) % 700 + 1;
    // Letters only: a blank would take the format of the run before it, and the expected bold
    // values would no longer hold. Neighbouring runs differ in letter and in bold, so a boundary
    // off by one shows in both comparisons.
    std::string run(static_cast<std::size_t>(len), static_cast<char>('a' + i % 26));
    doc.Append(run, Fmt(120, i % 2 == 1));
    expected += run;
    bold.insert(bold.end(), static_cast<std::size_t>(len), i % 2);
  }
  RichTextModel m;
  m.Analyze(&doc);
  ASSERT_EQ(m.CharacterCount(), static_cast<int>(expected.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Text().Data()), static_cast<std::size_t>(m.Text().Length())),
            expected);
  EXPECT_EQ(Attr(m, kAttrBold), bold);
  EXPECT_EQ(m.Attribute(kAttrMark0).Length(), m.CharacterCount());
}

TEST(RichTextModel, OrderPutsFewerChangesFirstAndMarksLast) {
  RichRunsDocument doc;
  doc.Append("ab", Fmt(120, false, 0x0000FF));
  doc.Append("cd", Fmt(120, true, 0x0000FF));
  doc.Append("ef", Fmt(120, false, 0x0000FF));
  RichTextModel m;
  m.Analyze(&doc);
  int count = 0;
  const AttributeStat* order = m.GetAttributeStats(count);
  ASSERT_EQ(count, 11);
  std::vector<int> position(11);
  // Turns the order around, from place to attribute into attribute to place.
  for (int i = 0; i < 11; ++i) position[static_cast<std::size_t>(order[i].attribute)] = i;
  EXPECT_LT(position[kAttrColor], position[kAttrBold]);  // never changes < changes twice
  EXPECT_EQ(order[position[kAttrBold]].changes, 2);
  EXPECT_EQ(order[position[kAttrBold]].nonZero, 2);
  for (int mark = kAttrMark4; mark <= kAttrMark0; ++mark) {
    EXPECT_GE(position[static_cast<std::size_t>(mark)], 6);
    // The marks are unused here, so the number is the bias alone. It is what keeps them behind the
    // other attributes, which fill places 0 to 5.
    EXPECT_EQ(order[position[static_cast<std::size_t>(mark)]].changes, RichTextModel::kMarkOrderBias);
  }
}

TEST(RichTextModel, FailedMarkArraysStopTheAnalysis) {
  std::vector<std::string> messages;
  auto old = SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned) {
    messages.emplace_back(text);
    return 1;
  });
  RichRunsDocument doc;
  doc.Append("abc", Fmt());
  RichTextModel m;
  // One failing reservation is enough to give up the whole analysis, with a single message.
  ByteArray::FailNextReserves(1);
  m.Analyze(&doc);
  // The setting is shared by all arrays, so it is cleared before later tests can meet it.
  ByteArray::FailNextReserves(0);
  // The old handler returns before the first ASSERT, which may leave the test early, since the
  // lambda refers to the local messages.
  SetUserMessageHandler(old);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "FATAL ERROR: fail to allocate memory!");
  EXPECT_EQ(m.CharacterCount(), 0);
  EXPECT_EQ(m.Text().Length(), 0);
  std::string page;
  m.EmitHtml(page, false, 0, 100, false, false, nullptr);
  EXPECT_EQ(page, "<html dir='rtl' style='border-style:none; font-size:12;'><body></body></html>");
}

TEST(ByteArray, GrowsCopiesAndCountsChanges) {
  ByteArray a;
  EXPECT_EQ(a.Reserve(0, false), nullptr);
  const unsigned char bytes[] = {0, 0, 3, 3, 0, 1};
  a.Assign(bytes, 6);
  int nonZero = 0;
  // The changes are 0 to 3, 3 to 0 and 0 to 1. The first byte has nothing before it and doesn't
  // count as one.
  EXPECT_EQ(a.CountChanges(&nonZero), 3);
  EXPECT_EQ(nonZero, 3);
  a.PushCopyOf(2);
  // An index outside the array still adds a byte, so the length grows by one per call; for -1 the
  // byte is 0.
  a.PushCopyOf(-1);
  a.PushCopyOf(100);
  EXPECT_EQ(a.Length(), 9);
  EXPECT_EQ(a[6], 3);
  EXPECT_EQ(a[7], 0);
  // Truncate can shorten but never lengthen.
  a.Truncate(20);
  EXPECT_EQ(a.Length(), 9);
  a.Truncate(2);
  EXPECT_EQ(a.Length(), 2);
}

}  // namespace
}  // namespace replacer
