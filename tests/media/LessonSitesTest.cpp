// The lesson-site table: the tractates, the address formats (a downloaded table must not
// crash the program), the wizard's links and the loading of the table.
#include <gtest/gtest.h>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "media/LessonSites.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/foundation/browser/ui/LoopbackHttpServer.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using cp1255::W;

// Wraps the format lines of a case in a table with one site. They go last, so they fall in section
// S0, which SiteSection0 names as the section of site 0. In Comment0 the doubled backslash leaves
// a backslash and an n in the text, not a line break; the links test expects a CR LF in their
// place.
ConfigFile Table(const std::string& formats) {
  ConfigFile t;
  t.LoadFromText(
      "[General]\nTableVersion=1.2\n[DayYomiSites]\nSize=1\nName0=Site\nSiteSection0=S0\n"
      "ShortSourceName0=src\nSiteUrl0=https://example.org/\nComment0=one\\ntwo\n[S0]\n" +
      formats);
  return t;
}

// Tractate indices start at 0. Index 39 has no pages and -1 an empty name, so an index off the end
// is answered quietly. The 21 pages of index 4 and the single page of index 28 are what the links
// test counts on.
TEST(LessonSites, TractateTable) {
  EXPECT_EQ(TractateName(0), W("ברכות"));
  EXPECT_EQ(TractatePages(4), 21);
  EXPECT_EQ(TractateName(4), W("שקלים"));
  EXPECT_EQ(TractatePages(28), 1);
  EXPECT_EQ(TractateName(38), W("נדה"));
  EXPECT_EQ(TractatePages(39), 0);
  EXPECT_EQ(TractateName(-1), "");
}

// One number fills each conversion of a format: 7 turns "a/%03d/%i-%d.mp3" into "a/007/7-7.mp3".
// Three conversions pass and four are refused, as are a length modifier, a huge width, a lone
// percent sign and an empty format. A format without a conversion is fine and comes back
// unchanged.
TEST(LessonSites, FormatsTakeOnlyIntegerConversions) {
  struct Case {
    std::string format;
    bool ok;
    std::string link;
  };
  const std::vector<Case> cases = {
      {"x%d.mp3", true, "x7.mp3"},
      {"a/%03d/%i-%d.mp3", true, "a/007/7-7.mp3"},
      {"100%%/%d.mp3", true, "100%/7.mp3"},
      {"plain.mp3", true, "plain.mp3"},
      {"%s.mp3", false, ""},
      {"%n%d.mp3", false, ""},
      {"%d%d%d%d.mp3", false, ""},
      {"%ld.mp3", false, ""},
      {"x%", false, ""},
      {"", false, ""},
      {"%99999999d", false, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(FormatLessonLink(c.format, 7, out), c.ok) << c.format;
    // After a refusal the test leaves open what out holds; callers should go by the returned bool.
    if (c.ok) {
      EXPECT_EQ(out, c.link) << c.format;
    }
  }
}

TEST(LessonSites, OnlyWebPagesOpenInTheBrowser) {
  EXPECT_TRUE(IsWebPageAddress("http://h/"));
  EXPECT_TRUE(IsWebPageAddress("HTTPS://h/"));
  EXPECT_FALSE(IsWebPageAddress("file:///etc/passwd"));
  EXPECT_FALSE(IsWebPageAddress("javascript:x"));
  EXPECT_FALSE(IsWebPageAddress("/usr/bin/xterm"));
  EXPECT_FALSE(IsWebPageAddress("http://"));
}

TEST(LessonSites, LinksOfASiteAndATractate) {
  // The number in a MasecheFormat key is one above the tractate index: key 3 serves tractate 2,
  // key 5 tractate 4 and key 29 tractate 28.
  ConfigFile t = Table("MasecheFormat3=x%d.mp3\nMasecheFormat5=x%d.mp3\nMasecheFormat29=e%d.mp3\n");
  // Page numbers begin at 2, so page index 0 gives x2.mp3.
  LessonLink l = ComputeLessonLink(t, 0, 2, 0, false);
  EXPECT_EQ(l.link, "x2.mp3");
  EXPECT_TRUE(l.usable);
  EXPECT_EQ(l.shortSourceName, "src");
  EXPECT_EQ(l.siteUrl, "https://example.org/");
  EXPECT_EQ(l.comment, "one\r\ntwo");
  // With the last argument set, link holds a caption for all the pages and not an address, yet the
  // result counts as usable.
  l = ComputeLessonLink(t, 0, 2, 0, true);
  EXPECT_EQ(l.link, W("כל הדפים במסכת"));
  EXPECT_TRUE(l.usable);
  // Page -1 means that no page is chosen. The link field then carries a prompt for the user, so
  // usable must be tested before link is treated as an address.
  l = ComputeLessonLink(t, 0, 2, -1, false);
  EXPECT_EQ(l.link, W("בחר דף ...."));
  EXPECT_FALSE(l.usable);
  // The table has no MasecheFormat1 or MasecheFormat2, so these two tractates get the message that
  // the site does not have them yet.
  for (int tractate : {0, 1}) {
    l = ComputeLessonLink(t, 0, tractate, 0, false);
    EXPECT_EQ(l.link, W("כפי הידוע לנו בשעת כתיבת התכנית - מסכת זו עדיין לא נמצאת באתר זה"));
    EXPECT_FALSE(l.usable);
  }
  EXPECT_FALSE(ComputeLessonLink(t, -1, 2, 0, false).usable);  // no site chosen
  // Tractate 4 has 21 pages, numbered 2 to 22, hence the first and last links below.
  const std::vector<std::string> links = GatherTractateLinks(t, 0, 4);
  // Fatal on purpose: front and back of an empty vector are undefined.
  ASSERT_EQ(links.size(), 21u);
  EXPECT_EQ(links.front(), "x2.mp3");
  EXPECT_EQ(links.back(), "x22.mp3");
  EXPECT_EQ(GatherTractateLinks(t, 0, 28), (std::vector<std::string>{"e2.mp3"}));
  // A downloaded table's bad format counts as missing.
  ConfigFile bad = Table("MasecheFormat3=%s.mp3\n");
  EXPECT_FALSE(ComputeLessonLink(bad, 0, 2, 0, false).usable);
}

// Gives each test a program folder of its own, holding a table named Local with version 0.9. A
// downloaded table has another name and version, so a test can tell which of the two was loaded.
// The globals changed here belong to the whole process and are put back afterwards.
class SiteTable : public ::testing::Test {
 protected:
  void SetUp() override {
    savedProgram = g_ProgramFolder;
    savedTemp = g_TempFolder;
    g_ProgramFolder = dir.Path();
    g_TempFolder = plat::JoinPath(dir.Path(), "Temp");
    plat::MakeFolders(g_TempFolder);
    WriteBytes(plat::JoinPath(dir.Path(), "NetConfig.cfg"),
               "[General]\r\nTableVersion=0.9\r\n[DayYomiSites]\r\nSize=1\r\nName0=Local\r\n");
    // RefreshSiteTable does not load again while this flag is set, so a value left by an earlier
    // test would keep the new folder's table from being read.
    g_NetConfigLoaded = false;
    g_NetConfigFromNet = false;
  }
  void TearDown() override {
    g_ProgramFolder = savedProgram;
    g_TempFolder = savedTemp;
    // The server of a test is gone by now, so its address must not stay in the settings for the
    // next load.
    g_ProgramConfig.SetString("General", "NetConfigUrl", "");
    g_NetConfigLoaded = false;
    g_NetConfigFromNet = false;
  }
  void UseAddress(const std::string& url) { g_ProgramConfig.SetString("General", "NetConfigUrl", url); }
  TempFolder dir;
  std::string savedProgram, savedTemp;
};

// Differs from the Local table in name, version and short source name.
const std::string kNetTable =
    "[General]\r\nTableVersion=1.2\r\n[DayYomiSites]\r\nSize=1\r\nName0=FromNet\r\nSiteSection0=S0\r\n"
    "ShortSourceName0=net\r\n[S0]\r\nMasecheFormat3=http://h/x%d.mp3\r\n";

TEST_F(SiteTable, AValidDownloadedTableIsUsedOnceInTheRun) {
  // The next test has a 50-byte answer turned down. This check keeps the good table well above
  // that length, so that a failure below cannot come from its size.
  ASSERT_GE(kNetTable.size(), 100u);
  LoopbackHttpServer server(kNetTable);
  UseAddress(server.Url("/NetConfig.cfg"));
  RefreshSiteTable();
  EXPECT_TRUE(g_NetConfigLoaded);
  EXPECT_TRUE(g_NetConfigFromNet);
  EXPECT_EQ(SiteName(g_NetConfig, 0), "FromNet");
  EXPECT_EQ(SiteWizardCaption(), W("אשף הגישה לאתרי דף יומי חינמיים - גירסאת טבלה 1.2   - מהרשת"));
  // The loaded flag is set by now, so the second call asks the server for nothing and the count
  // stays at 1.
  RefreshSiteTable();
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(SiteTable, AShortMissingOrBrokenAnswerFallsBackToTheProgramFoldersTable) {
  LoopbackHttpServer shortAnswer(std::string(50, 'x'));
  // The run of semicolons makes this answer longer than the accepted table's minimum of 100 bytes
  // checked above, so it is the Size that is not a number that gets it refused, not its length.
  LoopbackHttpServer badSize("[General]\r\nTableVersion=1.2\r\n[DayYomiSites]\r\nSize=abc\r\n" + std::string(100, ';'));
  const std::string addresses[] = {shortAnswer.Url("/NetConfig.cfg"), shortAnswer.Url("/favicon.cfg"),
                                   badSize.Url("/NetConfig.cfg"), ""};
  for (const std::string& address : addresses) {
    // Without this the load for the previous address would count for the next one too, and only
    // the first address would be tried.
    g_NetConfigLoaded = false;
    UseAddress(address);
    RefreshSiteTable();
    EXPECT_TRUE(g_NetConfigLoaded) << address;
    EXPECT_FALSE(g_NetConfigFromNet) << address;
    EXPECT_EQ(SiteName(g_NetConfig, 0), "Local") << address;
    // The version is the local 0.9, and the ending that marks a table from the net is absent.
    EXPECT_EQ(SiteWizardCaption(), W("אשף הגישה לאתרי דף יומי חינמיים - גירסאת טבלה 0.9  ")) << address;
  }
  // Without any table the next start tries again.
  plat::RemoveFile(plat::JoinPath(dir.Path(), "NetConfig.cfg"));
  // The loop's last address is still set, and it has just fallen back to the file now removed, so
  // neither source has a table.
  g_NetConfigLoaded = false;
  RefreshSiteTable();
  EXPECT_FALSE(g_NetConfigLoaded);
  // The Local table was in g_NetConfig a moment ago; a failed load must not leave its one site
  // behind.
  EXPECT_EQ(SiteCount(g_NetConfig), 0);
}

}  // namespace
