/*
 * Checks the haftarot reader and the memorial day list mostly against small files that the tests
 * write into a temporary folder. A HaftarotFile is first read for one path and one community
 * number, and then asked by portion or day text, with the weekday, month and new-month flag
 * choosing the key. Memorial days are held in one shared list that each load replaces, and Hebrew
 * dates look their text up in it. Because of that shared state, the order of the loads within a
 * test matters.
 */
#include <unistd.h>

#include <cstdlib>

#include "CalendarTestSupport.h"
#include "calendar/HaftarotFile.h"
#include "calendar/MemorialDays.h"
#include "platform/Files.h"

namespace {

using namespace caltest;

class DataFiles : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    // mkdtemp writes the final name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/di7_calendar_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::system(("rm -rf '" + dir + "'").c_str());
    CalendarTest::TearDown();
  }
  // Passes the text through W before storing it, so the file holds the same encoding as the
  // expected strings. Writing a name again replaces the earlier file.
  std::string Write(const std::string& name, const std::string& utf8) {
    std::string path = plat::JoinPath(dir, name);
    // ASSERT cannot be used in a function that returns a value, so a failed write is reported and
    // the path is still returned.
    EXPECT_TRUE(plat::WriteFileAtomic(path, W(utf8)));
    return path;
  }
  std::string dir;
};

// A line with '*' opens a key, and the lines below it give readings for the communities named in
// brackets. A slash starts a comment, also after a reading. The sample mixes CRLF, LF and lone CR
// line ends, blanks after the star, a line without a tag, and lines with two tags.
const char* const kHaftarot =
    "/ Haftarot of the communities\r\n"
    "*בראשית\r\n"
    "[א] ישעיה מב, ה - מג, י   / the whole reading\r\n"
    "[ס] ישעיה מב, ה - כא\r\n"
    "*  נח\r\n"
    "[ת] ישעיה נד\r\n"
    "[א]   ישעיה נד, א - נה, ה\r\n"
    "[א] a second line for the same key is not taken\r\n"
    "*לך לך\r\n"
    "a line without any tag\r\n"
    "[איט][א]ישעיה מ, כז\r\n"
    "*יום הכיפורים\n"
    "[א][ס] ישעיה נז, יד\n"
    "*שבת חול המועד סוכות\r"
    "[א] יחזקאל לח\r"
    "*חנוכה - שבת שניה\r\n"
    "[א] מלכים א ז, מ\r\n"
    "*שבת שמעו בראש חודש\r\n"
    "[א] ירמיה ב, ד\r\n"
    "*שבת שמעו\r\n"
    "[א] ירמיה ב, ד - כח\r\n";

TEST_F(DataFiles, HaftarotOfTheCommunity) {
  std::string path = Write("Haftarot.txt", kHaftarot);
  HaftarotFile file;
  ASSERT_TRUE(file.Read(path.c_str(), 0));
  EXPECT_EQ(file.GetHaftara(W("בראשית").c_str(), false, 7, 1, false), W("ישעיה מב, ה - מג, י"));
  // The line of another community is passed over, and of the two that fit community 0 the first is
  // taken.
  EXPECT_EQ(file.GetHaftara(W("נח").c_str(), false, 7, 2, false), W("ישעיה נד, א - נה, ה"));
  EXPECT_EQ(file.GetHaftara(W("לך לך").c_str(), false, 7, 2, false), W("ישעיה מ, כז"));
  EXPECT_EQ(file.GetHaftara(W("וירא").c_str(), false, 7, 2, false), "");
  // Day texts become the file's festival keys.
  EXPECT_EQ(file.GetHaftara(W("יום כיפור").c_str(), true, 7, 1, false), W("ישעיה נז, יד"));
  EXPECT_EQ(file.GetHaftara(W("חוהמ''ס").c_str(), true, 7, 1, false), W("יחזקאל לח"));
  EXPECT_EQ(file.GetHaftara(W("חוהמ''ס").c_str(), true, 3, 1, false), "");  // only on the Sabbath
  EXPECT_EQ(file.GetHaftara(W("חנוכה").c_str(), true, 7, 4, false), W("מלכים א ז, מ"));
  // Month 3 asks for the first Sabbath of Hanukkah, and this file lists only the second, which
  // month 4 found above.
  EXPECT_EQ(file.GetHaftara(W("חנוכה").c_str(), true, 7, 3, false), "");
  // The last argument says that the day is also a new month. It selects the longer key here;
  // without it the next line gets the plain one.
  EXPECT_EQ(file.GetHaftara(W("ש.שמעו").c_str(), true, 7, 11, true), W("ירמיה ב, ד"));
  EXPECT_EQ(file.GetHaftara(W("ש.שמעו").c_str(), true, 7, 11, false), W("ירמיה ב, ד - כח"));
  // A day text with no festival key of its own is looked up as it stands.
  EXPECT_EQ(file.GetHaftara(W("בראשית").c_str(), true, 7, 1, false), W("ישעיה מב, ה - מג, י"));
  // Eight keys have a line for community 0; lines for other communities and repeated ones add
  // nothing.
  EXPECT_EQ(file.GetCount(), 8);

  HaftarotFile sephardi;
  ASSERT_TRUE(sephardi.Read(path.c_str(), 2));
  EXPECT_EQ(sephardi.GetHaftara(W("בראשית").c_str(), false, 7, 1, false), W("ישעיה מב, ה - כא"));
  // A key without a line for the chosen community gives an empty text, not the reading of another
  // community.
  EXPECT_EQ(sephardi.GetHaftara(W("נח").c_str(), false, 7, 2, false), "");
  EXPECT_EQ(sephardi.GetHaftara(W("יום הכיפורים").c_str(), false, 7, 1, false), W("ישעיה נז, יד"));
  HaftarotFile italian;
  ASSERT_TRUE(italian.Read(path.c_str(), 1));
  // A line with two tags serves both communities: number 0 found this same reading above.
  EXPECT_EQ(italian.GetHaftara(W("לך לך").c_str(), false, 7, 2, false), W("ישעיה מ, כז"));
  EXPECT_TRUE(messages.empty());
}

// The key depends on the weekday as well as the text: ר''ח on day 7 becomes the Sabbath key, but
// on day 3 it stays as it is. The new-month flag is false throughout, so these keys come from the
// text, weekday and month alone.
TEST_F(DataFiles, DayTextKeys) {
  struct Case {
    const char* dayText;
    int weekday, month;
    bool roshChodesh;
    const char* key;
  } cases[] = {
      {"א' דראש השנה", 5, 1, false, "א ראש השנה"},
      {"ב' דראש השנה", 6, 1, false, "ב ראש השנה"},
      {"חג הסוכות", 4, 1, false, "סוכות"},
      {"שמחת תורה", 5, 1, false, "שמחת תורה"},
      {"שביעי של פסח", 6, 7, false, "שביעי של פסח"},
      {"פסח", 1, 7, false, "פסח"},
      {"ערב פסח", 1, 7, false, "ערב פסח"},
      {"פסח שני", 1, 8, false, "פסח שני"},
      {"חוהמ''פ", 7, 7, false, "שבת חול המועד פסח"},
      {"שבועות", 1, 9, false, "שבועות"},
      {"פרשת שקלים", 7, 5, false, "שבת שקלים"},
      {"פרשת זכור", 7, 6, false, "שבת זכור"},
      {"פרשת פרה", 7, 6, false, "שבת פרה"},
      {"פרשת החודש", 7, 6, false, "שבת החודש"},
      {"שבת הגדול", 7, 7, false, "שבת הגדול"},
      {"ער''ח", 7, 5, false, "שבת בערב ראש חודש"},
      {"ראש חודש", 7, 5, false, "שבת בראש חודש"},
      {"ר''ח", 7, 5, false, "שבת בראש חודש"},
      {"ר''ח", 3, 5, false, "ר''ח"},
      {"שבת שובה", 7, 1, false, "שבת שובה"},
      {"ש.דברי", 7, 11, false, "שבת דברי"},
      {"חנוכה", 7, 3, false, "חנוכה - שבת ראשונה"},
  };
  // Each key is listed with a haftara named after it, so the lookup shows which key it used.
  std::string text;
  // Two day texts share one key, so it is listed twice; both copies carry the same reading, so it
  // does not matter which is taken.
  for (const Case& c : cases) text += std::string("*") + c.key + "\n[א] =" + c.key + "\n";
  std::string path = Write("Keys.txt", text);
  HaftarotFile file;
  ASSERT_TRUE(file.Read(path.c_str(), 0));
  for (const Case& c : cases)
    EXPECT_EQ(file.GetHaftara(W(c.dayText).c_str(), true, c.weekday, c.month, c.roshChodesh),
              W(std::string("=") + c.key))
        << c.dayText;
}

TEST_F(DataFiles, HaftarotLimitsAndFailures) {
  std::string text;
  for (int i = 1; i <= 130; ++i) text += "*key" + std::to_string(i) + "\n[א] text" + std::to_string(i) + "\n";
  std::string path = Write("Many.txt", text);
  HaftarotFile file;
  ASSERT_TRUE(file.Read(path.c_str(), 0));
  EXPECT_EQ(file.GetCount(), HaftarotFile::kMaxPairs);
  // 130 keys are offered and the table is full after 128, so key129 is not found.
  EXPECT_EQ(file.GetHaftara("key128", false, 7, 1, false), "text128");
  EXPECT_EQ(file.GetHaftara("key129", false, 7, 1, false), "");
  // The same path and community are not read again.
  Write("Many.txt", "*key1\n[א] changed\n");
  ASSERT_TRUE(file.Read(path.c_str(), 0));
  // The file on disk now says "changed"; the old text shows that the second Read did not open it.
  EXPECT_EQ(file.GetHaftara("key1", false, 7, 1, false), "text1");
  ASSERT_TRUE(file.Read(path.c_str(), 3));
  // Another community does cause a new read. The file has no line for community 3, which is a
  // success with no pairs.
  EXPECT_EQ(file.GetCount(), 0);
  ASSERT_TRUE(file.Read(path.c_str(), 0));
  // The last read was for community 3, so going back to 0 reads the file once more and picks up
  // the new text.
  EXPECT_EQ(file.GetHaftara("key1", false, 7, 1, false), "changed");
  // Community 4 is refused, and without a message.
  EXPECT_FALSE(file.Read(path.c_str(), 4));
  EXPECT_TRUE(messages.empty());
  // A missing file shows its message once and keeps failing.
  std::string missing = plat::JoinPath(dir, "None.txt");
  EXPECT_FALSE(file.Read(missing.c_str(), 0));
  EXPECT_FALSE(file.Read(missing.c_str(), 0));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], W("כשלון בפתיחת קובץ הפטרות!"));
  // A failed read also drops the pairs that were loaded before.
  EXPECT_EQ(file.GetCount(), 0);
  // The file is found whatever the case of its name.
  std::string upper = plat::JoinPath(dir, "MANY.TXT");
  EXPECT_TRUE(file.Read(upper.c_str(), 0));
  EXPECT_EQ(file.GetHaftara("key1", false, 7, 1, false), "changed");
}

TEST_F(DataFiles, SettingsReadTheHaftarotAndMemorialDaysBesideThem) {
  std::string path = Write("Haftarot.txt", kHaftarot);
  Write(kMemorialDaysFileName, "3 1 פטירת פלוני\n");
  // Only the path of the haftarot file is passed; the memorial days are looked for in the same
  // folder under their fixed name.
  ApplySettings("* ", kSummerTimeAuto, 32.08, -34.82, -2, nullptr, 30, path, 0);
  EXPECT_EQ(g_HaftarotFile.GetHaftara(W("נח").c_str(), false, 7, 2, false), W("ישעיה נד, א - נה, ה"));
  std::string text;
  Hebrew(3, 1, 5785).GetMemorialText(&text);
  EXPECT_EQ(text, W("פטירת פלוני"));
}

TEST_F(DataFiles, MemorialDays) {
  // The sample file that ships with the tests (Windows-1255).
  ASSERT_TRUE(LoadMemorialDays(plat::JoinPath(DI7_TEST_DATA, std::string("data/") + kMemorialDaysFileName)));
  EXPECT_GE(MemorialDays().size(), 4u);
  std::string text;
  // 14 Adar: in a plain year, and in Adar II of a leap year, never in Adar I.
  Hebrew(14, 6, 5785).GetMemorialText(&text);
  EXPECT_EQ(text, W("פטירת ר' פלוני בן אלמוני (ה'תק\"ה)"));
  Hebrew(14, 7, 5784).GetMemorialText(&text);
  EXPECT_EQ(text, W("פטירת ר' פלוני בן אלמוני (ה'תק\"ה)"));
  Hebrew(14, 6, 5784).GetMemorialText(&text);
  // text still held the previous answer, so this also shows that a day without an entry empties
  // it.
  EXPECT_EQ(text, "");
  // Nisan is month 7 of the file, month 8 of a leap year.
  Hebrew(7, 8, 5784).GetMemorialText(&text);
  EXPECT_EQ(text, W("הילולא דר' אלמוני"));
  Hebrew(7, 7, 5785).GetMemorialText(&text);
  EXPECT_EQ(text, W("הילולא דר' אלמוני"));
  // Two entries on one day: the first is shown.
  Hebrew(5, 11, 5785).GetMemorialText(&text);
  EXPECT_EQ(text, W("יום לידת ופטירת ר' פלמוני"));
  Hebrew(6, 11, 5785).GetMemorialText(&text);
  EXPECT_EQ(text, "");

  // Comments, blanks, CR and LF line ends and bad lines.
  std::string path = Write("Memorial.txt",
                           "; day month text\r\n  1 1  first text  \r12 2\ttabbed\n31 1 too late\n1 13 no month\n"
                           "x 1 1 not a number\n2 1\n");
  ASSERT_TRUE(LoadMemorialDays(path));
  // Two lines survive: the one ended by a lone CR, with its outer blanks trimmed, and the one with
  // a tab before its text. Day 31, month 13, a leading "x" and a date with no text are each
  // skipped without failing the load.
  ASSERT_EQ(MemorialDays().size(), 2u);
  EXPECT_EQ(MemorialDays()[0].text, W("first text"));
  // Day and month are checked in one number: 12 * 100 + 2 = 1202.
  EXPECT_EQ(MemorialDays()[1].day * 100 + MemorialDays()[1].month, 1202);
  EXPECT_FALSE(LoadMemorialDays(plat::JoinPath(dir, "none.txt")));
  EXPECT_TRUE(MemorialDays().empty());
  Hebrew(14, 6, 5785).GetMemorialText(&text);
  // This date had a text at the start of the test; the failed load has emptied the list, so
  // nothing old is shown.
  EXPECT_EQ(text, "");
}

}  // namespace
