// The verse cache and the update of the compilation books from it.
#include <gtest/gtest.h>

#include "BibleTextFixtures.h"
#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "bibletools/CompilationUpdate.h"
#include "bibletools/VerseCache.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/Files.h"

namespace {

const char* const kIntroLine = "a line before the first verse";
const char* const kVerse1 = "<TF>בְּרֵאשִׁ֖ית בָּרָ֣א:</TF>";
// The lines try the reader's limits: a short line before any chapter, a heading without a blank,
// text before the first verse, verses of 14 and 15 characters, and a remark after a verse.
const char* const kCantillatedFixture =
    "&UniqueId=1683\r\n$ בראשית\r\nshort\r\n~x\r\n~ בראשית פרק-א\r\na line before the first verse\r\n! {א}\r\n"
    "<TF>בְּרֵאשִׁ֖ית בָּרָ֣א:</TF>\r\n! {ב}\r\nfourteen chars\r\n! {ג}\r\nfifteen chars..\r\n@ a remark\r\n"
    "~ בראשית פרק-ב\r\n! {א}\r\nsecond chapter, first verse\r\n";

// Get goes through the global verse cache, so a book loaded by one request serves the later ones
// of the same test.
class VerseCacheTest : public BibleTextTest {
 protected:
  // The book number is that of the verse references, 760 to 798. The library's own number is 923
  // higher: 760 is read from book 1683 and 761 from 1684.
  std::string Get(int book, int chapter, int verse) { return g_VerseCache.GetVerse(host_, book, chapter, verse); }
};

TEST_F(VerseCacheTest, VersesAndRefusalsOfTheFixtureBook) {
  const std::string path = AddBook(1683, "בראשית", "genesis.txt", kCantillatedFixture);
  EXPECT_EQ(Get(760, 1, 1), H(kVerse1));
  // Loading showed the 14-character line once; the 15-character one is verse 3.
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"STRANGE LINE LEN!!!"});
  host_.messages.clear();
  // Text between the chapter heading and its first verse mark is stored as verse 0.
  EXPECT_EQ(Get(760, 1, 0), kIntroLine);
  EXPECT_EQ(Get(760, 1, 3), "fifteen chars..");
  EXPECT_EQ(Get(760, 2, 1), "second chapter, first verse");  // "~x" opened no chapter
  EXPECT_TRUE(host_.messages.empty());

  // The first two ids lie just outside the range, and 1683 shows that a library number is not
  // accepted in place of 760. For a book that can't be found the message gives 0 as the number.
  const struct {
    int book, chapter, verse;
    const char* message;
  } refused[] = {
      {759, 1, 1, "INVALID BOOK ID: 759"},
      {799, 1, 1, "INVALID BOOK ID: 799"},
      {1683, 1, 1, "INVALID BOOK ID: 1683"},
      {760, 9, 9, "MISSING PASUK: book=1683 perek=9 pasuk=9"},
      {760, 1, 2, "MISSING PASUK: book=1683 perek=1 pasuk=2"},  // the short line was not stored
      {761, 3, 4, "MISSING PASUK: book=0 perek=3 pasuk=4"},     // book 1684 is not in the library
      {761, 3, 4, "MISSING PASUK: book=0 perek=3 pasuk=4"},     // ... and is tried again
  };
  for (const auto& r : refused) {
    host_.messages.clear();
    // A refusal returns an empty string, so callers see it even when no message is shown.
    EXPECT_EQ(Get(r.book, r.chapter, r.verse), "");
    EXPECT_EQ(host_.Texts(), std::vector<std::string>{r.message}) << r.book << " " << r.chapter << ":" << r.verse;
  }
  // With Ctrl held the same requests are refused silently.
  host_.messages.clear();
  host_.ctrl = true;
  for (const auto& r : refused) EXPECT_EQ(Get(r.book, r.chapter, r.verse), "");
  EXPECT_TRUE(host_.messages.empty());

  // The book was read once: its file can go.
  ASSERT_TRUE(plat::RemoveFile(path));
  EXPECT_EQ(Get(760, 1, 1), H(kVerse1));
}

// Ctrl silences the refusals of a request but not the message that comes from reading the book.
TEST_F(VerseCacheTest, ShortLinesAreReportedAlsoWithCtrlHeld) {
  AddBook(1683, "בראשית", "genesis.txt", kCantillatedFixture);
  host_.ctrl = true;
  EXPECT_EQ(Get(760, 2, 1), "second chapter, first verse");
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"STRANGE LINE LEN!!!"});
}

// This makes 40 chapters of 200 verses, 8000 in all. Each heading and each verse mark is the same
// text, so the right answer for 40:200 shows that chapters and verses are numbered by counting,
// not by their labels.
TEST_F(VerseCacheTest, ABookOfManyVersesIsStoredWhole) {
  std::string text = "&UniqueId=1701\r\n$ x\r\n";
  for (int c = 1; c <= 40; ++c) {
    text += "~ x\r\n";
    for (int v = 1; v <= 200; ++v)
      text += "! {v}\r\nverse " + std::to_string(c) + ":" + std::to_string(v) + " of the book\r\n";
  }
  AddBook(1701, "x", "psalms.txt", text);
  EXPECT_EQ(Get(778, 40, 200), "verse 40:200 of the book");
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(VerseCacheTest, TheSampleLibrarysCantillatedEdition) {
  AddSampleEdition("03_תנך בטעמים");
  const std::string genesis = ReadBytes(SampleBookPath("03_תנך בטעמים", 1683));
  const std::string psalms = ReadBytes(SampleBookPath("03_תנך בטעמים", 1709));
  const std::string first = Get(760, 1, 1);
  // VerseLine takes the verse from the file's bytes without the cache, which makes it an
  // independent check.
  EXPECT_EQ(first, VerseLine(genesis, 1, 1));
  EXPECT_EQ(first.rfind("<TF>", 0), 0u);
  EXPECT_EQ(first.substr(first.size() - 6), ":</TF>");
  // The longest chapter tests high verse numbers, and 786 leads to library book 1709.
  EXPECT_EQ(Get(786, 119, 176), VerseLine(psalms, 119, 176));
  EXPECT_FALSE(Get(786, 119, 176).empty());
  // Each of the 39 ids must lead to a book with a first verse, so a gap in the numbering would
  // show here.
  for (int id = 760; id <= 798; ++id) EXPECT_FALSE(Get(id, 1, 1).empty()) << id;
  EXPECT_TRUE(host_.messages.empty());
}

// ---- The compilation update -----------------------------------------------------------------

const char* const kQuoteLine = "א <!--It=760,c=1,p=1-->ישן<!--ep--> ב";

// Only the cantillated edition is put in the library. The pointed one is read as bytes, merely to
// compare the cleaned verses with it.
class CompilationUpdateTest : public BibleTextTest {
 protected:
  void SetUp() override {
    BibleTextTest::SetUp();
    AddSampleEdition("03_תנך בטעמים");
    genesis_ = ReadBytes(SampleBookPath("03_תנך בטעמים", 1683));
    pointed_ = ReadBytes(SampleBookPath("02_תנך מנוקד", 760));
  }
  // The text goes in as it is given. Verses from the editions are already in the books' encoding
  // and must not pass through H() again, while Hebrew literals still need it.
  std::string Quote(char kind, int chapter, int verse, const std::string& text) {
    return "<!--I" + std::string(1, kind) + "=760,c=" + std::to_string(chapter) + ",p=" + std::to_string(verse) +
           "-->" + text + "<!--ep-->";
  }
  std::string genesis_, pointed_;
};

// Book 1670 gets the verse cleaned and book 1727 gets it with all its marks, though both start
// from the same line. The result, 2, is the number of books rewritten.
TEST_F(CompilationUpdateTest, BothKindsOfBookGetTheVerse) {
  const std::string cleaned = AddBook(1670, "חוק", "hok1.txt", std::string("$ חוק\r\n") + kQuoteLine + "\r\n");
  const std::string marked = AddBook(1727, "חוק", "hok2.txt", std::string("$ חוק\r\n") + kQuoteLine + "\r\n");
  const std::string before = ReadBytes(cleaned);
  EXPECT_EQ(UpdateFromTanachHok(host_), 2);
  EXPECT_TRUE(host_.messages.empty());
  const std::string verse = VerseLine(genesis_, 1, 1);
  EXPECT_EQ(ReadBytes(marked), H("$ חוק\r\nא ") + Quote('t', 1, 1, verse) + H(" ב\r\n"));
  // The cleaned books carry the pointed edition's text of the verse.
  EXPECT_EQ(ReadBytes(cleaned), H("$ חוק\r\nא ") + Quote('t', 1, 1, VerseLine(pointed_, 1, 1)) + H(" ב\r\n"));
  // Each book as it was is in the backups.
  EXPECT_EQ(ReadBytes(plat::JoinPath(BookRewrite::BackupFolder(), BookRewrite::BackupName("hok1.txt", kNow))), before);
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(BookRewrite::BackupFolder(), BookRewrite::BackupName("hok2.txt", kNow))));
}

TEST_F(CompilationUpdateTest, TheCleanedVerseOfEveryVerseOfGenesisIsThePointedOne) {
  // The cantillated edition writes a ketiv in round brackets; the pointed one does not.
  int compared = 0;
  for (int c = 1; c <= 50; ++c)
    for (int v = 1; v < 256; ++v) {
      const std::string verse = VerseLine(genesis_, c, v);
      // The first missing verse ends the chapter, so the bound of 256 is only a stop and no verse
      // counts are needed.
      if (verse.empty()) break;
      if (verse.find('(') != std::string::npos) continue;
      ASSERT_EQ(CleanCompilationVerse(verse), VerseLine(pointed_, c, v)) << c << ":" << v;
      ++compared;
    }
  // If the verses could not be read the loops would compare nothing and pass; this count rules
  // that out.
  EXPECT_GT(compared, 1500);
  // The hyphen becomes a blank and the bar goes with one of its blanks. The backslash, plus sign,
  // TF tags and byte 0xCD vanish without leaving one.
  EXPECT_EQ(CleanCompilationVerse("a-b | c\\d+e<TF>f</TF>\xCDg"), "a b cdefg");
}

TEST_F(CompilationUpdateTest, LinesAndMarkersThatStay) {
  const std::string verse = VerseLine(genesis_, 1, 2);
  const struct {
    std::string in, out;
  } cases[] = {
      {Quote('n', 1, 2, "x") + " " + Quote('k', 1, 2, ""), Quote('n', 1, 2, verse) + " " + Quote('k', 1, 2, verse)},
      {Quote('b', 1, 2, "x"), Quote('b', 1, 2, "x")},                        // another kind
      {"<!--It=760,c=1,p=2-->x", "<!--It=760,c=1,p=2-->x"},                  // no end marker
      {"<!--It=760,c=1-->x<!--ep-->", "<!--It=760,c=1-->x<!--ep-->"},        // three values
      {"<!--It=760,c=1,p=2--x<!--ep-->", "<!--It=760,c=1,p=2--x<!--ep-->"},  // the marker unclosed
      {Quote('t', 51, 9, "ישן"), Quote('t', 51, 9, H("ישן"))},               // not in the book
      {"<!--I", "<!--I"},
  };
  std::string text = "&UniqueId=1727\r\n";
  // Lines that begin with one of these five signs are left alone, even with a complete quotation
  // in them, so they go into the expected text unchanged.
  for (char first : {'#', '@', '~', '$', '&'}) text += std::string(1, first) + " " + Quote('t', 1, 2, "x") + "\r\n";
  std::string expected = text;
  for (const auto& c : cases) {
    text += c.in + "\r\n";
    expected += c.out + "\r\n";
  }
  const std::string book = AddBook(1727, "חוק", "hok.txt", text);
  host_.ctrl = true;  // the missing verse 51:9 is not shown
  UpdateFromTanachHok(host_);
  EXPECT_EQ(ReadBytes(book), expected);
  // A second run changes nothing.
  UpdateFromTanachHok(host_);
  EXPECT_EQ(ReadBytes(book), expected);
}

// The old quotation is better than an empty one, so it stays when chapter 51 isn't found. The
// marker says 760, but the message names library book 1683.
TEST_F(CompilationUpdateTest, AMissingVerseKeepsItsQuotationAndIsReported) {
  const std::string line = Quote('t', 51, 9, "ישן") + "\r\n";
  const std::string book = AddBook(1670, "חוק", "hok.txt", line);
  UpdateFromTanachHok(host_);
  EXPECT_EQ(ReadBytes(book), H(line));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"MISSING PASUK: book=1683 perek=51 pasuk=9"});
}

TEST_F(CompilationUpdateTest, ABookThatCannotBeReplacedStaysAndTheNextGoesOn) {
  const std::string text = std::string(kQuoteLine) + "\r\n";
  const std::string first = AddBook(1671, "חוק", "hok1.txt", text);
  const std::string second = AddBook(1728, "חוק", "hok2.txt", text);
  const std::string before = ReadBytes(first);
  const std::string updated = H("א ") + Quote('t', 1, 1, VerseLine(genesis_, 1, 1)) + H(" ב\r\n");
  // The first book's backup is the first replacing write, its replacement the second.
  for (int failing : {2, 1}) {
    // The second book was updated in the previous round. Both books began with the same text, so
    // the first one's old bytes restore it.
    WriteBytes(second, before);
    host_.messages.clear();
    {
      // The failure lasts as long as this object, so the block ends it before the files are
      // checked.
      plat::FailingWrite fail(failing);
      EXPECT_EQ(UpdateFromTanachHok(host_), 1) << failing;
    }
    EXPECT_EQ(ReadBytes(first), before) << failing;
    ASSERT_EQ(host_.messages.size(), 1u) << failing;
    // The message names the file that could not be written: the book itself in one case, its
    // backup in the other.
    EXPECT_NE(host_.messages[0].text.find(failing == 2 ? first : std::string("hok1_")), std::string::npos)
        << host_.messages[0].text;
    EXPECT_EQ(ReadBytes(second), updated) << failing;
  }
  // A work file of its own can be written for a book too.
  const std::string work = plat::JoinPath(tempFolder_, "UpdateFromTanachHok.txt");
  // The second book already holds the new verse, so the work file must come out equal to it.
  ASSERT_TRUE(UpdateCompilationBook(host_, second, work, true));
  EXPECT_EQ(ReadBytes(work), updated);
  // A folder under the target's name makes the writing fail; the last call fails because its book
  // doesn't exist.
  ASSERT_TRUE(plat::MakeFolders(work + "x"));
  EXPECT_FALSE(UpdateCompilationBook(host_, second, work + "x", true));
  EXPECT_FALSE(UpdateCompilationBook(host_, second + "x", work, true));
}

// The book is still listed in the library but its file is gone. It adds nothing to the count and
// gives no message, like the compilation books that the library doesn't hold.
TEST_F(CompilationUpdateTest, AbsentBooksArePassedOverSilently) {
  AddBook(1672, "חוק", "gone.txt", "x\r\n");
  plat::RemoveFile(plat::JoinPath(program_ + "/Books", "gone.txt"));
  EXPECT_EQ(UpdateFromTanachHok(host_), 0);
  EXPECT_TRUE(host_.messages.empty());
}

}  // namespace
