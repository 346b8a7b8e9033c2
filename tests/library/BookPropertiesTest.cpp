// The book-properties table, scrambled BooksConfig.txt values and the parameter copier, on the
// small sample library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/utils.h"
#include "library/BookLibrary.h"
#include "library/BookProperties.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// Loads the sample library with a BooksConfig.txt of each test's own and checks how values from a
// book's header line and from its section there are listed, descrambled and copied to other books.
// Load has to run first in a test, since the books and the configuration both come from the
// library singleton.
class BookPropertiesTest : public ::testing::Test {
 protected:
  void Load(const std::string& booksConfig) {
    lib_ = WriteSampleLibrary(temp_.Path());
    // Written after the sample library and before the load, so that this text is what the load
    // reads.
    WriteBytes(plat::JoinPath(lib_.program, "BooksConfig.txt"), booksConfig);
    ASSERT_TRUE(BookLibrary::Instance().Load(lib_.Folders()));
  }
  // Google Test calls this before the fixture's members are destroyed, so the singleton lets go of
  // the sample library while its temporary folder still exists.
  void TearDown() override { BookLibrary::Instance().Load({}); }
  ConfigFile& Config() { return BookLibrary::Instance().BooksConfig(); }

  TempFolder temp_;
  SampleLibrary lib_;
};

// Takes its text by value because ScrambleText changes the string in place.
std::string Scrambled(std::string text) {
  ScrambleText(text, false);
  return text;
}

TEST_F(BookPropertiesTest, TheTableHoldsFileIdTitleAndTheHeaderPairsBesideTheirOverrides) {
  Load("[1001]\r\nCosmeticsType=#nik=2#\r\nGroupId=7\r\n[1003]\r\nGroupId=9\r\n");
  BookInfo* book = GlobalFindBookByUniqueId(1001);
  ASSERT_NE(book, nullptr);
  std::vector<BookPropertyRow> rows = ReadBookProperties(*book, Config());
  // Three fixed rows, one header pair and one key from section 1001; the GroupId of section 1003
  // must not show up here.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].name, "File");
  EXPECT_EQ(rows[0].headerValue, book->owner->path);
  EXPECT_EQ(rows[1].name, "UniqueId");
  EXPECT_EQ(rows[1].headerValue, "1001");
  EXPECT_EQ(rows[2].name, "Title");
  EXPECT_EQ(rows[2].headerValue, book->title);
  // The header's pair, overridden; then the key only BooksConfig.txt gives.
  EXPECT_EQ(rows[3].name, "CosmeticsType");
  EXPECT_EQ(rows[3].headerValue, "#nik=1#dzo=150#");
  EXPECT_TRUE(rows[3].inBooksConfig);
  EXPECT_EQ(rows[3].booksConfigValue, "#nik=2#");
  EXPECT_EQ(rows[4].name, "GroupId");
  EXPECT_EQ(rows[4].headerValue, "");
  EXPECT_EQ(rows[4].booksConfigValue, "7");
  // A book without a header line or a section shows the three fixed rows only.
  for (int i = 0; i < g_BookTable.Count(); ++i)
    if (g_BookTable[i].info.uniqueId == 0 && g_BookTable[i].kind == BookFileKind::kText) {
      EXPECT_EQ(ReadBookProperties(g_BookTable[i].info, Config()).size(), 3u) << g_BookTable[i].path;
    }
}

TEST_F(BookPropertiesTest, ScrambledValuesAreReadDescrambledByTheTableAndTheLibrary) {
  const std::string name = H("שם מוצג חדש");
  Load("[1002]\r\nDisplayName=" + Scrambled(name) + "\r\n");
  // Text that was not scrambled must come through unchanged, since both forms may stand in the
  // file.
  EXPECT_EQ(ReadBooksConfigValue("plain value"), "plain value");
  BookInfo* book = GlobalFindBookByUniqueId(1002);
  ASSERT_NE(book, nullptr);
  // The load itself descrambles the value, apart from the table read below.
  EXPECT_EQ(book->displayName, name);
  std::vector<BookPropertyRow> rows = ReadBookProperties(*book, Config());
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[3].name, "DisplayName");
  EXPECT_EQ(rows[3].booksConfigValue, name);
}

TEST_F(BookPropertiesTest, TheCopierGivesTheChosenParametersToTheTargetsOnly) {
  Load("[1001]\r\nGroupId=7\r\nDisplayName=" + Scrambled("my name") + "\r\n");
  BookInfo* source = GlobalFindBookByUniqueId(1001);
  BookInfo* a = GlobalFindBookByUniqueId(1002);
  BookInfo* b = GlobalFindBookByUniqueId(1003);
  ASSERT_TRUE(source && a && b);
  std::vector<BookParameter> offered = CopyableBookParameters(*source, Config());
  // One parameter from the header line and two from the section; the book's own id is not offered.
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(offered[0].key, "CosmeticsType");  // from the header line
  EXPECT_EQ(offered[0].value, "#nik=1#dzo=150#");
  EXPECT_EQ(offered[1].key, "GroupId");
  EXPECT_TRUE(offered[1].copyByDefault);
  EXPECT_EQ(offered[2].key, "DisplayName");  // stored scrambled, shown plain, off by default
  EXPECT_EQ(offered[2].shownValue, "my name");
  EXPECT_FALSE(offered[2].copyByDefault);

  // The source among the targets and a book without an id are passed over.
  BookInfo noId;
  // The header's CosmeticsType is left out, so that the null check below can prove that only
  // chosen parameters are written.
  const std::vector<BookParameter> chosen = {offered[1], offered[2]};
  // The result counts the books written to, not the parameters: four targets less the source and
  // the one without an id give 2.
  EXPECT_EQ(CopyBookParameters(chosen, *source, {a, source, &noId, b}, Config()), 2);
  EXPECT_EQ(CopyBookParameters({}, *source, {a}, Config()), 0);
  EXPECT_STREQ(Config().GetString("1002", "GroupId"), "7");
  // The value is copied in its stored, scrambled form, not as the plain text shown to the user.
  EXPECT_EQ(std::string(Config().GetString("1003", "DisplayName")), Scrambled("my name"));
  EXPECT_EQ(Config().GetString("1002", "CosmeticsType"), nullptr);
  // Brings the section's values into the record's fields, descrambling the display name on the
  // way.
  BookLibrary::Instance().ApplyBooksConfig(*b);
  EXPECT_EQ(b->groupId, 7);
  EXPECT_EQ(b->displayName, "my name");
  // The source's own section is unchanged.
  EXPECT_EQ(Config().SectionAt(Config().SectionIndex("1001"))->entries.size(), 2u);
}

}  // namespace
