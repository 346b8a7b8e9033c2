// Vowel points for a book from its pointed source in "NikudSourcesDontDelete".
#include <gtest/gtest.h>

#include <algorithm>

#include "BibleTextFixtures.h"
#include "bibletools/NikudSources.h"
#include "library/BookInfo.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Differs from the books below on purpose: another heading, a longer remark in round brackets, and
// a word in square brackets that is repeated after them. The bracketed copy must be skipped, or it
// would be paired with the book's next word.
const char* const kSource = "$ שם\r\n! {א}\r\nבָּרָא אֱלֹהִים (רֶמֶז נוֹסָף) אֵת [הַשָּׁמַיִם] הַשָּׁמַיִם ר' וְאֵת\r\nהָאָרֶץ:\r\n";

class NikudSourcesTest : public BibleTextTest {
 protected:
  std::string SourcePath(int id) const {
    return plat::JoinPath(program_, "NikudSourcesDontDelete/" + std::to_string(id) + ".txt");
  }
  std::string ResultPath(int id) const {
    return plat::JoinPath(program_, "NikudSourcesDontDelete/output/out_" + std::to_string(id) + ".txt");
  }
  // Runs the tool on a book of that text with kSource as its source; the result.
  std::string Run(std::string_view utf8Book, std::string_view utf8Source = kSource) {
    const std::string path = AddBook(5001, "ספר", "book.txt", utf8Book);
    WriteBytes(SourcePath(5001), H(utf8Source));
    const std::string before = ReadBytes(path);
    // True even when the words disagree. A disagreement shows only as a message and as text left
    // without points.
    EXPECT_TRUE(BuildNikudSources(host_, GlobalFindBookByUniqueId(5001)));
    // The points go into the result file alone; the book on disk must keep its bytes.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(host_.opened.back(), ResultPath(5001));
    return ReadBytes(ResultPath(5001));
  }
};

TEST_F(NikudSourcesTest, ABookThatAgreesComesOutPointed) {
  // The title, the line in braces and the heading come out as the book has them, and none of their
  // words uses up a word of the source. The book's remark "(ע)" also stays, in place of the
  // source's longer one.
  EXPECT_EQ(Run("$ שם\r\n{בָּרָא x}\r\n! {ב}\r\nברא אלהים (ע) את השמים ר' ואת\r\nהארץ:\r\n"),
            H("$ שם\r\n{בָּרָא x}\r\n! {ב}\r\nבָּרָא אֱלֹהִים (ע) אֵת הַשָּׁמַיִם ר' וְאֵת\r\nהָאָרֶץ:\r\n"));
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(NikudSourcesTest, TheFirstDisagreementStopsThePoints) {
  const struct {
    const char* book;
    const char* result;
    // The source's pointed word stands on the left and the book's word on the right. The left side
    // is empty when the source has run out of words.
    const char* message;
  } cases[] = {
      {"ברא אלוה את\r\nהשמים\r\n", "בָּרָא אלוה את\r\nהשמים\r\n", "אֱלֹהִים != אלוה"},
      // The source's remark in brackets where the book has none.
      {"ברא אלהים את\r\n", "בָּרָא אֱלֹהִים את\r\n", "רֶמֶז != את"},
      // A book with more words than its source.
      {"ברא אלהים (ע) את השמים ר' ואת הארץ עוד\r\n", "בָּרָא אֱלֹהִים (ע) אֵת הַשָּׁמַיִם ר' וְאֵת הָאָרֶץ עוד\r\n", " != עוד"},
  };
  for (const auto& c : cases) {
    host_.messages.clear();
    EXPECT_EQ(Run(c.book), H(c.result)) << c.book;
    // The whole list is compared, so the words after the first disagreement must add no further
    // messages.
    EXPECT_EQ(host_.Texts(), std::vector<std::string>{H(c.message)}) << c.book;
  }
}

TEST_F(NikudSourcesTest, LongWordsAndMissingFiles) {
  // 33 one-byte letters, which is too long for a word on either side.
  const std::string longWord(33, '\xE0');
  // The long word is dropped with the rest of its line, " tail" and the line end included. Pairing
  // then goes on, so the next line's word still gets its points.
  EXPECT_EQ(Run("ברא " + cp1255::ToUtf8(longWord) + " tail\r\nאלהים\r\n"), H("בָּרָא אֱלֹהִים\r\n"));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"BIG WORDLEN!!!"});
  host_.messages.clear();
  // The same length in the source gives the same message, and the book's second word still finds
  // its match.
  EXPECT_EQ(Run("ברא אלהים\r\n", "בָּרָא " + cp1255::ToUtf8(longWord) + " אֱלֹהִים\r\nאֱלֹהִים\r\n"), H("בָּרָא אֱלֹהִים\r\n"));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"BIG WORDLEN!!!"});

  host_.messages.clear();
  plat::RemoveFile(SourcePath(5001));
  EXPECT_FALSE(BuildNikudSources(host_, GlobalFindBookByUniqueId(5001)));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to read input file '" + SourcePath(5001) + "'!"});
}

TEST_F(NikudSourcesTest, TheSampleLibrarysGenesis) {
  AddSampleEdition("01_תנך");
  const std::string pointed = ReadBytes(SampleBookPath("02_תנך מנוקד", 760));
  // The pointed edition's book 760 serves as the source for the plain book 721.
  WriteBytes(SourcePath(721), pointed);
  ASSERT_TRUE(BuildNikudSources(host_, GlobalFindBookByUniqueId(721)));
  const std::string result = ReadBytes(ResultPath(721));
  const std::string plain = ReadBytes(GlobalFindBookByUniqueId(721)->owner->path);
  // Chapters 1 to 7 run until the pointed edition has no further verse; chapter 8 stops after
  // verse 16. Up to there the result must equal the pointed text.
  for (int c = 1; c <= 8; ++c)
    for (int v = 1; c < 8 || v < 17; ++v) {
      const std::string line = VerseLine(pointed, c, v);
      if (line.empty()) break;
      ASSERT_EQ(VerseLine(result, c, v), line) << c << ":" << v;
    }
  ASSERT_EQ(host_.messages.size(), 1u);
  // The ketiv that the pointed edition leaves unpointed, so that its source list lacks it.
  const std::string ketiv = H(" != הוצא");
  const std::string& told = host_.messages[0].text;
  // Only the end of the message is compared, since its left side depends on the source's word. The
  // min keeps substr in range if the message is shorter than expected.
  EXPECT_EQ(told.substr(told.size() - std::min(told.size(), ketiv.size())), ketiv) << told;
  // Verses after the stop must equal the plain book, up to the last one compared, 50:26. Verse
  // 8:17 is compared with neither text, because the points end around it.
  EXPECT_EQ(VerseLine(result, 8, 18), VerseLine(plain, 8, 18));
  EXPECT_EQ(VerseLine(result, 50, 26), VerseLine(plain, 50, 26));
}

}  // namespace
