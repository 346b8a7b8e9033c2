// The zmanim table file: the column codec, lookups in a table written by the writer, the
// refusal of damaged files, and the names of the time columns.
#include <cstdint>
#include <string>
#include <vector>

#include "ZmanimFixture.h"
#include "calendar/HebrewDate.h"
#include "calendar/ZmanimTableFile.h"

namespace {

using namespace caltest;

// ---- Column codec ----------------------------------------------------------------------------

std::vector<int> RoundTrip(const std::vector<int>& values, int yearDays, int* length) {
  std::vector<std::uint8_t> bytes =
      EncodeZmanimColumn(values.data(), static_cast<int>(values.size()), yearDays, length);
  EXPECT_EQ(static_cast<int>(bytes.size()), *length);
  // Starts at -1 so that the check below proves that the decoder sets it. With yearDays 365 the
  // decoded values can differ from the input in the last slot.
  int count = -1;
  std::vector<int> decoded = DecodeZmanimColumn(bytes.data(), *length, &count);
  EXPECT_EQ(count, static_cast<int>(decoded.size()));
  return decoded;
}

TEST_F(CalendarTest, CodecLengthsAndRoundTrips) {
  struct Case {
    const char* what;
    std::vector<int> values;
    int length;
  };
  std::vector<int> rising(366), alternating(366);
  for (int i = 0; i < 366; ++i) rising[i] = 20000 + 60 * i;
  alternating[0] = 20000;
  for (int i = 1; i < 366; ++i) alternating[i] = alternating[i - 1] + (i % 2 ? 30 : 60);
  // A column starts with 9 bits of count and 17 of first value: 26 bits, or 4 bytes. The rising
  // one adds 365 codes of 2 bits, 756 bits or 95 bytes. In the alternating one a change costs 12
  // bits: 2 + 2 + 8 into second mode, 8 + 2 + 2 back to minutes. That makes 26 + 365 * 12 = 4406
  // bits, or 551 bytes.
  const Case cases[] = {
      {"one value: count and first value only", {500}, 4},
      {"rising a minute a day: a 2-bit code a day", rising, 95},
      {"+30 and +60 alternating: an escape before every change", alternating, 551},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int length = 0;
    EXPECT_EQ(RoundTrip(c.values, 366, &length), c.values);
    EXPECT_EQ(length, c.length);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(CalendarTest, CodecZeroDeltaInSecondModeReturnsToMinuteMode) {
  // The steps are +30, 0 and +60. The first needs second mode; the zero step must then leave that
  // mode, and the last step stays in minute mode without another escape.
  const std::vector<int> values = {100, 130, 130, 190};
  int length = 0;
  std::vector<std::uint8_t> bytes = EncodeZmanimColumn(values.data(), 4, 366, &length);
  ASSERT_GT(length, 0);
  // Skips the 9-bit count and the 17-bit first value. Each read moves pos on, so the checks below
  // must keep the order of the stream.
  int pos = 26;
  EXPECT_EQ(ZmanimReadBits(bytes.data(), &pos, 2), 3u);  // escape of minute mode
  EXPECT_EQ(ZmanimReadBits(bytes.data(), &pos, 2), 2u);  // to second mode
  EXPECT_EQ(ZmanimReadBits(bytes.data(), &pos, 8), 30u);
  EXPECT_EQ(ZmanimReadBits(bytes.data(), &pos, 8), 255u);  // escape of second mode
  EXPECT_EQ(ZmanimReadBits(bytes.data(), &pos, 2), 0u);    // back to minute mode
  EXPECT_EQ(ZmanimReadBits(bytes.data(), &pos, 2), 0u);    // the zero step
  EXPECT_EQ(ZmanimReadBits(bytes.data(), &pos, 2), 1u);    // one minute
  int count = 0;
  EXPECT_EQ(DecodeZmanimColumn(bytes.data(), length, &count), values);
}

TEST_F(CalendarTest, CodecRefusesWhatItCannotStore) {
  const std::vector<std::vector<int>> bad = {
      {1000, 1251},     // a step of 251 s
      {1000, 749},      // and downwards
      {-5, 0},          // a value below 0
      {131072, 131071}  // a value above 17 bits
  };
  for (const auto& values : bad) {
    // A value that no refusal returns, so that the check for 0 shows that the encoder sets the
    // length itself.
    int length = 99;
    EXPECT_TRUE(EncodeZmanimColumn(values.data(), 2, 366, &length).empty());
    EXPECT_EQ(length, 0);
  }
  // A step of exactly 250 s is still accepted, upwards and downwards.
  const std::vector<int> ok = {1000, 1250, 1000};
  int length = 0;
  EXPECT_GT(EncodeZmanimColumn(ok.data(), 3, 366, &length).size(), 0u);
}

TEST_F(CalendarTest, CodecLastDayOfTheYear) {
  // Falling to a real 00:00 on the last day of a leap year; the 366th slot of a 365-day year.
  std::vector<int> values(366);
  // Falls a minute a day from 21900 to 60 at index 364 and 0 at index 365. The 0 is a real time
  // and has to come back as such, not as a missing value.
  for (int i = 0; i < 366; ++i) values[i] = (365 - i) * 60;
  int length = 0;
  EXPECT_EQ(RoundTrip(values, 366, &length).back(), 0);
  // In a 365-day year the last slot has no day of its own, and the encoder fills it with the value
  // of index 364, here 60 instead of 0. The column still holds 366 values.
  std::vector<int> repeated = RoundTrip(values, 365, &length);
  ASSERT_EQ(repeated.size(), 366u);
  EXPECT_EQ(repeated[365], 60);
  EXPECT_EQ(values[365], 0);  // the input is not changed
}

TEST_F(CalendarTest, DecodeRefusesBadCountsAndShortStreams) {
  // The two counts just outside 1 to 366. Both fit in the 9-bit field, so the decoder has to check
  // the range itself; the first value of 1000 is valid and leaves the count as the one reason to
  // refuse.
  for (unsigned count : {0u, 367u}) {
    messages.clear();
    std::uint8_t bytes[16] = {};
    int pos = ZmanimWriteBits(bytes, 0, count, 9);
    ZmanimWriteBits(bytes, pos, 1000, 17);
    int n = -1;
    EXPECT_TRUE(DecodeZmanimColumn(bytes, sizeof bytes, &n).empty());
    EXPECT_EQ(n, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "ERROR: invalid data size!");
  }
  messages.clear();
  // A stream that claims 366 values but ends after a few bytes gives nothing, quietly.
  std::vector<int> rising(366);
  for (int i = 0; i < 366; ++i) rising[i] = 20000 + 60 * i;
  int length = 0;
  std::vector<std::uint8_t> bytes = EncodeZmanimColumn(rising.data(), 366, 366, &length);
  int n = -1;
  // The stream fills 756 bits of 95 bytes. One byte less leaves 752 bits, so the last two steps
  // are cut off. The 3 bytes tried next do not even hold the 26 bits at the start.
  EXPECT_TRUE(DecodeZmanimColumn(bytes.data(), length - 1, &n).empty());
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(DecodeZmanimColumn(bytes.data(), 3, &n).empty());
  EXPECT_TRUE(messages.empty());
}

TEST(ZmanimChecksum, SumsTheBytesAsSignedChars) {
  // Lengths around the eight-byte steps and the lane blocks, bytes of both signs.
  std::vector<std::uint8_t> bytes(20000);
  unsigned x = 12345;
  for (auto& b : bytes) {
    // A fixed seed and a simple recurrence give the same bytes on each run, so a failing length
    // can be repeated. The expected sum comes from a plain loop over signed chars.
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 1023u, 1024u, 1025u, 8191u, 8192u, 8200u, 20000u}) {
    std::int32_t expected = 0;
    for (std::size_t i = 0; i < length; ++i) expected += static_cast<signed char>(bytes[i]);
    EXPECT_EQ(ZmanimChecksum(bytes.data(), length), expected) << length;
  }
  // 0xFF counts as -1 and 0x7F as 127. Long runs of one sign make a partial sum overflow if it is
  // kept in too few bits.
  std::vector<std::uint8_t> high(100000, 0xFF), low(100000, 0x7F);
  EXPECT_EQ(ZmanimChecksum(high.data(), high.size()), -100000);
  EXPECT_EQ(ZmanimChecksum(low.data(), low.size()), 127 * 100000);
}

TEST(ZmanimBits, FieldsAreStoredLeastSignificantBitFirst) {
  std::uint8_t bytes[4] = {};
  // The first field takes bits 0 to 2. The second takes bits 3 to 11 and so crosses into the next
  // byte, giving 0x05 + 0xF8 = 0xFD and 0x0F. The writer returns the new position, while the
  // reader moves it through the pointer.
  int pos = ZmanimWriteBits(bytes, 0, 0x5, 3);
  pos = ZmanimWriteBits(bytes, pos, 0x1FF, 9);
  EXPECT_EQ(pos, 12);
  EXPECT_EQ(bytes[0], 0xFD);  // 101 then 11111
  EXPECT_EQ(bytes[1], 0x0F);
  int read = 0;
  EXPECT_EQ(ZmanimReadBits(bytes, &read, 3), 5u);
  EXPECT_EQ(ZmanimReadBits(bytes, &read, 9), 0x1FFu);
  EXPECT_EQ(read, 12);
}

// ---- Lookups in the fixture ------------------------------------------------------------------

class FixtureTable : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    // Loaded straight from memory and owned by the fixture, so these tests need neither a program
    // folder nor g_ZmanimTable. The index of a name in names equals the location number that the
    // writer passed to FixtureValue, because both use the same sorted list.
    table = LoadZmanimTableImage(FixtureImage());
    ASSERT_NE(table, nullptr);
  }
  std::unique_ptr<ZmanimTableFile> table;
  std::vector<std::string> names = FixtureNames();
};

TEST_F(FixtureTable, EveryLookupGivesTheWrittenValue) {
  for (int l = 0; l < static_cast<int>(names.size()); ++l) {
    for (int year = 2000; year <= 2050; ++year) {
      const int days = HebrewCalendar::GetGregorianYearLength(year);
      for (int column : FixtureColumns()) {
        for (int d = 0; d < days; ++d)
          ASSERT_EQ(table->GetTime(names[l], year, d, column, false), FixtureValue(l, year, column, d))
              << l << " " << year << " " << column << " " << d;
        // The column does hold a 366th value for such a year, the repeated last day, but a lookup
        // must not hand it out.
        if (days == 365) {
          EXPECT_EQ(table->GetTime(names[l], year, 365, column, false), -1);
        }
      }
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(FixtureTable, DatesYearsAndColumns) {
  const std::string name = W("ירושלים");
  const int l = table->FindLocation(name, false);
  ASSERT_GE(l, 0);
  // The last argument of FixtureValue is the zero-based day of the year. 31 December is 364 or
  // 365, and 59 is 29 February in 2024 but 1 March in 2023.
  EXPECT_EQ(table->GetTimeForDate(name, 2023, 12, 31, 13, false), FixtureValue(l, 2023, 13, 364));
  EXPECT_EQ(table->GetTimeForDate(name, 2024, 12, 31, 13, false), FixtureValue(l, 2024, 13, 365));
  EXPECT_EQ(table->GetTimeForDate(name, 2024, 2, 29, 13, false), FixtureValue(l, 2024, 13, 59));
  EXPECT_EQ(table->GetTimeForDate(name, 2023, 3, 1, 13, false), FixtureValue(l, 2023, 13, 59));
  EXPECT_EQ(table->GetTimeForDate(name, 2023, 2, 29, 13, false), -1);
  EXPECT_EQ(table->GetTimeForDate(name, 2024, 13, 1, 13, false), -1);
  EXPECT_EQ(table->GetTimeForDate(name, 2024, 4, 31, 13, false), -1);
  EXPECT_EQ(table->GetTimeForDate(name, 2024, 6, 1, 5, false), -1);   // not stored
  EXPECT_EQ(table->GetTimeForDate(name, 2024, 6, 1, 12, false), -1);  // derived by the engine, not stored
  EXPECT_EQ(table->GetTimeForDate(name, 2024, 6, 1, 19, false), -1);
  EXPECT_EQ(table->GetTimeForDate(W("נתניה"), 2024, 6, 1, 13, false), -1);
  // Years outside the table: the nearest year of the same place in the leap cycle.
  EXPECT_EQ(table->GetTimeForDate(name, 2060, 12, 31, 3, true), FixtureValue(l, 2048, 3, 365));
  EXPECT_EQ(table->GetTimeForDate(name, 1999, 3, 1, 3, true), FixtureValue(l, 2003, 3, 59));
  EXPECT_EQ(table->GetTimeForDate(name, 2060, 12, 31, 3, false), -1);
  EXPECT_EQ(table->GetTimeForDate(name, 1999, 3, 1, 3, false), -1);
}

TEST_F(FixtureTable, FindingLocations) {
  auto at = [&](int i) { return i < 0 ? std::string("(none)") : table->LocationName(i); };
  // Two names contain this word. The partial search gives the one that ends with it, though the
  // one that starts with it comes earlier in the list; the exact search gives neither.
  EXPECT_EQ(at(table->FindLocation(W("יהוד"), true)), W("סביון יהוד"));
  EXPECT_EQ(at(table->FindLocation(W("יהוד"), false)), "(none)");
  EXPECT_EQ(at(table->FindLocation(W("מונוסון"), true)), W("יהוד מונוסון"));
  EXPECT_EQ(at(table->FindLocation(W("חולון"), true)), W("אזור חולון"));
  EXPECT_EQ(at(table->FindLocation(W("חולון"), false)), "(none)");
  EXPECT_EQ(at(table->FindLocation(W("חיפה"), false)), W("חיפה"));
  EXPECT_EQ(at(table->FindLocation("", true)), "(none)");
}

TEST_F(FixtureTable, ANameLongerThanASlotKeepsTheCachedKey) {
  const std::string name = W("חיפה");
  ASSERT_NE(table->GetTime(name, 2024, 10, 3, false), -1);
  const std::string tooLong(50, 'x');
  // The refusal must come before the cache key is written: the cache still names the place and
  // year of the lookup above.
  EXPECT_EQ(table->GetTime(tooLong, 2024, 10, 3, false), -1);
  EXPECT_EQ(table->DecodeCache().location, name);
  EXPECT_EQ(table->DecodeCache().year, 2024);
}

TEST_F(FixtureTable, TheEngineAddsTheSummerHour) {
  const std::string name = W("ירושלים");
  const int l = table->FindLocation(name, false);
  ApplySettings(name, kSummerTimeAuto, 0, 0, -2, table.get());
  HebrewDate summer = FromGregorian(15, 7, 2024);
  HebrewDate winter = FromGregorian(15, 1, 2024);
  // The six months before July have 182 days in a leap year, and the 15th is 14 days further. The
  // table holds standard time, so the engine adds 3600 s in July and nothing in January.
  EXPECT_EQ(summer.GetZmanTime(13, false), FixtureValue(l, 2024, 13, 182 + 14) + 3600);
  EXPECT_EQ(winter.GetZmanTime(13, false), FixtureValue(l, 2024, 13, 14));
  ApplySettings();
}

// ---- Damaged files ---------------------------------------------------------------------------

TEST_F(ProgramFolderTest, DamagedFilesAreRefused) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<std::uint8_t>&);
  };
  // The first three cases leave the checksum wrong. The others store a matching one after the
  // damage, so that the check of the structure itself has to refuse the file.
  const Case cases[] = {
      {"a changed byte in the notice", [](std::vector<std::uint8_t>& img) { img[100] ^= 1; }},
      {"a changed byte in the data", [](std::vector<std::uint8_t>& img) { img[img.size() - 10] ^= 0x40; }},
      {"a changed checksum field", [](std::vector<std::uint8_t>& img) { img[kZmanimChecksumOffset] ^= 1; }},
      {"a wrong capacity constant",
       [](std::vector<std::uint8_t>& img) {
         SetImageInt(img, 4, kZmanimCapacity - 1);
         FixChecksum(img);
       }},
      {"one byte short",
       [](std::vector<std::uint8_t>& img) {
         img.pop_back();
         FixChecksum(img);
       }},
      {"an offset past the data",
       [](std::vector<std::uint8_t>& img) {
         SetImageInt(img, kZmanimHeaderSize + 8, static_cast<std::int32_t>(img.size()));
         FixChecksum(img);
       }},
      {"no location",
       [](std::vector<std::uint8_t>& img) {
         SetImageInt(img, kZmanimLocationCountOffset, 0);
         FixChecksum(img);
       }},
      {"column maps that disagree",
       [](std::vector<std::uint8_t>& img) {
         SetImageInt(img, kZmanimReverseMapOffset, 14);
         FixChecksum(img);
       }},
      {"a year count that does not match the years",
       [](std::vector<std::uint8_t>& img) {
         // The image was written for 2000 to 2050, so its count of 51 years no longer fits a last
         // year of 2049.
         SetImageInt(img, kZmanimLastYearOffset, 2049);
         FixChecksum(img);
       }},
  };
  WriteHaftarot();
  ConfigFile values;
  values.SetString("Parameters", "Location", W("ירושלים"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that damages do not add up.
    std::vector<std::uint8_t> img = FixtureImage();
    c.damage(img);
    ASSERT_TRUE(WriteImage(TablePath(), img));
    EXPECT_EQ(LoadZmanimTableFile(TablePath()), nullptr);
    // The engine must report exactly one message for the bad table. WriteHaftarot above keeps a
    // second one about the haftarot file from joining it.
    messages.clear();
    EXPECT_FALSE(ApplyCalendarSettings(&values, nullptr));
    EXPECT_EQ(messages, std::vector<std::string>{W("כשלון בטעינת קובץ לוח שנה")});
    EXPECT_EQ(g_ZmanimTable, nullptr);
  }
  // A good file put in its place is loaded by the next call.
  WriteFixture();
  messages.clear();
  // The same settings are applied again after the failures, which shows that a refused table does
  // not keep a later good one from being loaded.
  EXPECT_TRUE(ApplyCalendarSettings(&values, nullptr));
  EXPECT_TRUE(messages.empty());
  EXPECT_NE(g_ZmanimTable, nullptr);
  EXPECT_EQ(LoadZmanimTableFile(dir + "/LuachData/missing.bin"), nullptr);
}

TEST_F(CalendarTest, ATableThatIsNotReadyLoadsAndAnswersNothing) {
  std::vector<std::uint8_t> img = FixtureImage();
  // The checksum has to be stored again, or the loader would refuse the image before this flag
  // mattered. The lookups below ask for a day and columns that the fixture does hold, so -1 can
  // come from the flag alone.
  img[kZmanimReadyOffset] = 0;
  FixChecksum(img);
  auto table = LoadZmanimTableImage(img);
  ASSERT_NE(table, nullptr);
  const std::vector<std::string> names = FixtureNames();
  for (const std::string& name : names)
    for (int column : FixtureColumns()) EXPECT_EQ(table->GetTime(name, 2024, 100, column, false), -1);
}

// ---- Names -----------------------------------------------------------------------------------

TEST_F(CalendarTest, ColumnNames) {
  struct Case {
    int column;
    const char* title;
  };
  // Column 27 has a title though the fixture stores no such column; 0, 19 and 26 have none and
  // give an empty text.
  const Case titles[] = {{1, "ע' השחר"}, {2, "טו''ת"},  {12, "הד''נ"}, {14, "צה''כ"}, {17, "צהכר''ת"},
                         {18, "זר''נ+"}, {27, "המולד"}, {0, ""},       {19, ""},      {26, ""}};
  for (const Case& c : titles) EXPECT_EQ(ZmanimShortName(c.column), W(c.title)) << c.column;
  // The title of column 4 follows a setting: the index here is the mode passed as the last
  // argument to ApplySettings.
  const char* visible[4] = {"זריחה נ'", "זריחה נ+", "זר''נ", "זר''נ+"};
  for (int mode = 0; mode < 4; ++mode) {
    ApplySettings("* ", kSummerTimeAuto, 32.08, -34.82, -2, nullptr, 30, "", 0, mode);
    EXPECT_EQ(ZmanimShortName(4), W(visible[mode])) << mode;
  }
  ApplySettings();
  // With true the result is an ASCII identifier, with false the Hebrew name. An unknown column
  // such as 20 gives an empty text both ways.
  EXPECT_EQ(ZmanimColumnName(18, true), "sunrise_vis_150");
  EXPECT_EQ(ZmanimColumnName(1, true), "alot_hasachar");
  EXPECT_EQ(ZmanimColumnName(13, false), W("שקיעה"));
  EXPECT_EQ(ZmanimColumnName(27, false), W("מולד הלבנה"));
  EXPECT_EQ(ZmanimColumnName(20, true), "");
  EXPECT_EQ(ZmanimColumnName(20, false), "");
}

}  // namespace
