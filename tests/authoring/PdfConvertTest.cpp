// The PDF converter's text work: the code table, the translation, the reversal with the points
// put back after their letters, the paste file and its reader.
#include <gtest/gtest.h>

#include "authoring/PdfConvert.h"
#include "platform/CodePage.h"

using namespace pdfconvert;
using cp1255::W;

namespace {

TEST(PdfConvert, TableEntriesKeepTheirCaseAndNeedFourDigits) {
  const PdfCodeTable t = ParseTable(W("#ש=05e9 _05E9 12345"));
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.entries[0].code, "_05e9");
  EXPECT_EQ(t.entries[1].code, "_05E9");
  EXPECT_EQ(t.entries[0].letters, W("ש"));
  EXPECT_EQ(t.entries[1].letters, W("ש"));
  EXPECT_EQ(Translate("_05e9/_05E9/_05E9", t), W("ש/ש/ש"));
  EXPECT_EQ(Translate("_05e9", ParseTable("#x=05E9")), "_05e9");
}

TEST(PdfConvert, TableHeadersAndOtherText) {
  const struct {
    const char* table;
    std::vector<std::pair<std::string, std::string>> entries;
  } cases[] = {
      {"#ab=0041 0042\r\n#c=0043", {{"_0041", "ab"}, {"_0042", "ab"}, {"_0043", "c"}}},
      {"0041 only", {{"_0041", ""}}},
      {"#no equals 0041", {{"_0041", ""}}},
      {"#x=__0041 004 00411 g0041", {{"_0041", "x"}, {"_0041", "x"}}},
  };
  for (const auto& c : cases) {
    const PdfCodeTable t = ParseTable(c.table);
    std::vector<std::pair<std::string, std::string>> got;
    for (const PdfCodeEntry& e : t.entries) got.push_back({e.code, e.letters});
    EXPECT_EQ(got, c.entries) << c.table;
  }
  // The table grows past any fixed count.
  std::string big = "#a=";
  for (int i = 0; i < 1500; ++i) big += " 0041";
  EXPECT_EQ(ParseTable(big).entries.size(), 1500u);
}

TEST(PdfConvert, TranslatingAVisualLineGivesTheWordInLogicalOrder) {
  PdfCodeTable t = ParseTable(W("#א=05d0\r\n#ב=05d1\r\n"));
  EXPECT_EQ(ReverseLines(Translate("_05d1_05d0", t)), W("אב") + "\r\n");
}

TEST(PdfConvert, ThePointsGoBackAfterTheirLetters) {
  // Reversed, a line that had each point after its letter has the point before it.
  EXPECT_EQ(ReverseLines("\xE1\xC8\xE0\xC7"), std::string("\xE0\xC7\xE1\xC8\r\n"));
  // Six points before a letter: the sixth is lost; points left at the end go first.
  EXPECT_EQ(ReorderPoints("\xC0\xC1\xC2\xC3\xC4\xC5\xE0"), std::string("\xE0\xC0\xC1\xC2\xC3\xC4"));
  EXPECT_EQ(ReorderPoints("\xE0\xC8"), std::string("\xC8\xE0"));
  EXPECT_EQ(ReverseLines("ab\ncd\r\n"), "ba\r\ndc\r\n");
}

TEST(PdfConvert, ThePasteFile) {
  EXPECT_EQ(PasteFileFromText(u"\u05d1\u05d0 x", true), "_05d1_05d0 x\r\n");
  EXPECT_EQ(PasteFileFromText(u"a\r\nb\nc", true), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(PasteFileFromText(u"", false), "<!--\r\n");
  EXPECT_EQ(ReadPasteText("a*b\r\nc\nd"), std::optional<std::string>("ab\r\nc\r\nd\r\n"));
  EXPECT_EQ(ReadPasteText("one\r\ntwo\r\nx<!--y\r\nfour\r\n"), std::nullopt);
  EXPECT_EQ(ReadPasteText(""), std::optional<std::string>(""));
}

TEST(PdfConvert, FileTextsAndNames) {
  // CR CR LF (the table as text mode wrote it) and CR LF load the same.
  EXPECT_EQ(TableTextFromFile("#a=0041\r\r\n#b=0042\n"), "#a=0041\r\n#b=0042\r\n");
  EXPECT_EQ(TableTextFromFile("#a=0041\r\n#b=0042"), "#a=0041\r\n#b=0042\r\n");
  EXPECT_EQ(WithCrLf("a\nb\r\nc"), "a\r\nb\r\nc");
  EXPECT_EQ(BackupFileName(0x5f3a1b2c), "backup_5f3a1b2c.txt");
  EXPECT_EQ(BackupFileName(0x1f), "backup_0000001f.txt");
}

}  // namespace
