// RTF in and out: a word processor's file, the round trip, and files that are not whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "replacer/rich/RtfDocument.h"

namespace replacer {
namespace {

// Reads RTF into run documents and checks text and formats, then writes a document and reads it
// back, and finally tries damaged and unusual input. The documents hold code page 1255, one byte
// per character, so expected Hebrew text goes through cp1255::W and a position in the text is also
// a character number. Fixture loads the word processor's file for several tests; a failed read is
// reported, but the test goes on.
std::string Fixture() {
  std::string bytes;
  EXPECT_TRUE(plat::ReadFile(std::string(DI7_TEST_DATA) + "/fixtures/wordprocessor.rtf", bytes));
  return bytes;
}

// The run holding the first occurrence of text.
const RichRun* RunWith(const RichRunsDocument& doc, const std::string& text) {
  // Each run is searched on its own, so text that crosses from one run into the next isn't found
  // and gives null. Callers check for that before they look at the format.
  for (const RichRun& r : doc.Runs())
    if (r.text.find(text) != std::string::npos) return &r;
  return nullptr;
}

TEST(Rtf, ReadsAWordProcessorsFile) {
  RichRunsDocument doc;
  ASSERT_TRUE(ReadRtf(Fixture(), doc));
  EXPECT_EQ(doc.PlainText(), cp1255::W("שלום עולם red\nאב"
                                       "italic\tLatin ?\nlink\nend}\n"));
  const RichRun* hello = RunWith(doc, cp1255::W("שלום"));
  ASSERT_NE(hello, nullptr);
  // Heights are in twips, twenty to the point: 240 is 12 points and the 210 below is 10.5.
  EXPECT_EQ(hello->format.height, 240);
  EXPECT_FALSE(hello->format.bold);
  EXPECT_EQ(hello->format.face, "Arial");
  const RichRun* bold = RunWith(doc, cp1255::W("עולם"));
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(bold->format.bold);
  const RichRun* red = RunWith(doc, "red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->format.color, RGB(255, 0, 0));
  EXPECT_EQ(red->format.height, 210);
  const RichRun* italic = RunWith(doc, "italic");
  ASSERT_NE(italic, nullptr);
  EXPECT_TRUE(italic->format.italic);
  EXPECT_EQ(italic->format.color, 0u);
  const RichRun* latin = RunWith(doc, "Latin");
  ASSERT_NE(latin, nullptr);
  EXPECT_TRUE(latin->format.underline);
  EXPECT_EQ(latin->format.face, "Calibri");
}

TEST(Rtf, WrittenTextReadsBackWithItsFormats) {
  RichRunsDocument doc;
  ASSERT_TRUE(ReadRtf(Fixture(), doc));
  RichRunsDocument extra;
  RichFormat odd;
  odd.face = "David";
  odd.height = 300;
  odd.bold = odd.italic = odd.underline = true;
  odd.color = RGB(1, 2, 3);
  for (const RichRun& r : doc.Runs()) extra.Append(r.text, r.format);
  // Braces and the backslash have a meaning in RTF, so they come back as text only if the writer
  // escapes them.
  extra.Append(cp1255::W("{\\ק}\r\n"), odd);
  RichRunsDocument back;
  ASSERT_TRUE(ReadRtf(WriteRtf(extra), back));
  EXPECT_EQ(back.PlainText(), cp1255::W("שלום עולם red\nאב"
                                        "italic\tLatin ?\nlink\nend}\n{\\ק}\n"));
  ASSERT_EQ(back.Length(), extra.Length() - 1);  // the CR of "\r\n" is not kept
  // Formats are compared by position, because the runs may be divided differently after reading.
  // The dropped CR doesn't disturb this: it stood next to last, and the LF that moves into its
  // place has the same format.
  for (long p = 0; p < back.Length(); ++p) EXPECT_TRUE(back.FormatAt(p).SameRun(extra.FormatAt(p))) << p;
}

TEST(Rtf, FilesThatAreNotWholeLoadNothing) {
  const std::string good = Fixture();
  const std::string cases[] = {
      good.substr(0, good.size() / 2),       // cut short
      "Hello, not rich text",                // foreign
      "{\\rtf1 {\\b bold} {unclosed group",  // unbalanced
      "{\\rtf1 a\\bin2000 xy}",              // binary data past the end
      "{\\rtf1 a\\bin-5 xy}",
      "",
  };
  for (const std::string& c : cases) {
    RichRunsDocument doc;
    // The document starts with text to show that a failed read also empties it. A caller that
    // wants to keep its text has to read into another document.
    doc.Append("kept", RichFormat{});
    EXPECT_FALSE(ReadRtf(c, doc)) << c;
    EXPECT_EQ(doc.Length(), 0);
  }
  RichRunsDocument doc;
  // The three bytes after the space are binary data and are skipped unread, braces included. If
  // they were counted as groups, the "b" would fall outside the text.
  EXPECT_TRUE(ReadRtf("{\\rtf1 a\\bin3 {}}b}", doc));
  EXPECT_EQ(doc.PlainText(), "ab");
}

TEST(Rtf, UnicodeSkipsAndSymbols) {
  // The uc number says how many fallback characters follow each u, and an escaped byte counts as
  // one of them. Code units above 32767 are written as negative numbers: -10179 and -8704 are D83D
  // and DE00, a pair for one character, which gives one question mark. The -1 before them gives
  // the other.
  const std::pair<const char*, std::string> cases[] = {
      {"{\\rtf1\\uc2 \\u1488\\'e0\\'e0x}", cp1255::W("אx")},
      {"{\\rtf1\\uc0 \\u1488 x}", cp1255::W("אx")},
      {"{\\rtf1 \\u-1?\\u-10179?\\u-8704?z}", "??z"},
      {"{\\rtf1 a\\~b\\emdash c\\ldblquote}", cp1255::W("a\u00a0b\u2014c\u201c")},
      {"{\\rtf1\\ansicpg1252 \\'93q\\'94}", cp1255::W("\u201cq\u201d")},
  };
  for (const auto& [rtf, text] : cases) {
    RichRunsDocument doc;
    ASSERT_TRUE(ReadRtf(rtf, doc)) << rtf;
    EXPECT_EQ(doc.PlainText(), text) << rtf;
  }
}

}  // namespace
}  // namespace replacer
