// Automatic verse reference links: keys, the verse table, link groups and the rewrite of a
// commentary, then the tool over its files.
#include <gtest/gtest.h>

#include <random>

#include "AuthoringFixtures.h"
#include "authoring/VerseReferenceLinks.h"
#include "foundation/config/ProgramSettings.h"
#include "platform/Files.h"

namespace {

// The two text lines under the verse headings are what the table takes from this book; the line
// before the title and the headings give no entries.
const char kGenesis[] =
    "&UniqueId=760\r\n"
    "$ בראשית\r\n"
    "~ בראשית פרק-א\r\n"
    "! {א}\r\n"
    "בראשית ברא אלהים את השמים ואת הארץ:\r\n"
    "! {ב}\r\n"
    "והארץ היתה תהו ובהו וחשך על פני תהום ורוח אלהים מרחפת על פני המים:\r\n";

// Only a CRLF ends a line here, and text after the last one is dropped, so each sample must end
// with a CRLF.
std::vector<std::string> Lines(std::string_view utf8) {
  std::vector<std::string> lines;
  std::string all = H(utf8);
  std::size_t from = 0;
  for (std::size_t at; (at = all.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(all.substr(from, at - from));
  return lines;
}

// Yod and vav are dropped along with points, blanks and punctuation, so spellings with and without
// them share a key: "ויאמר" gives "אמר". The abbreviated forms of the name must be recognised
// before that step, since most of them would otherwise leave no letters. Text without Hebrew gives
// an empty key.
TEST(VerseKey, TheNameInEveryFormAndNoYodOrVav) {
  const std::string key = MakeVerseKey(H("יהוה"));
  EXPECT_EQ(key, H("הה"));
  for (const char* form : {"ה'", "י''י", "י\"י", "יי\"", "יי''", "יי'"}) EXPECT_EQ(MakeVerseKey(H(form)), key) << form;
  EXPECT_EQ(MakeVerseKey(H("אלקים")), MakeVerseKey(H("אלהים")));
  EXPECT_EQ(MakeVerseKey(H("ויאמר")), H("אמר"));
  EXPECT_EQ(MakeVerseKey(H("בְּרֵאשִׁית, ברא!")), H("בראשתברא"));
  EXPECT_EQ(MakeVerseKey("abc 123"), "");
}

// Brackets of different kinds share one depth, and what lies inside is removed, while a tag in
// angle brackets goes but the text between tags stays. An unclosed bracket drops the rest of the
// line. Taking out "(b)" leaves two blanks, which the single pass reduces to one.
TEST(VerseKey, StripBracketedText) {
  const struct {
    const char *line, *clean;
  } cases[] = {
      {"a (b) c", "a c"},        {"a (b [c] d) e", "a e"},
      {"a <b>x</b> c", "a x c"}, {"a ) b", "a b"},   // a closing character never goes below depth 0, and is dropped
      {"a {b c", "a "},          {"a   b", "a  b"},  // one pass
  };
  for (const auto& c : cases) EXPECT_EQ(StripBracketedText(c.line), c.clean) << c.line;
}

TEST(VerseKeyTable, ReferencesFromTheHeadings) {
  VerseKeyTable table;
  table.AddBook(Lines(kGenesis));
  ASSERT_EQ(table.Size(), 2u);
  EXPECT_EQ(table.Entries()[0].reference, H("בראשית א-א"));
  EXPECT_EQ(table.Entries()[1].reference, H("בראשית א-ב"));
  // A chapter line without the book name, short lines, headings and lines before the title.
  VerseKeyTable other;
  // One line of this book qualifies: long enough, under a verse heading and not starting with '@'
  // or '#'. As its chapter line lacks a book name, the reference is just chapter and verse.
  other.AddBook(
      Lines("ארוכה מאוד לפני הכותרת\r\n$ x\r\nשורה לפני הפסוק הראשון\r\n~ פרק-ג\r\n! {ד}\r\nקצר\r\n"
            "@ הערה ארוכה ארוכה\r\n# הערה ארוכה ארוכה\r\nפסוק ארוך למדי כאן\r\n"));
  ASSERT_EQ(other.Size(), 1u);
  EXPECT_EQ(other.Entries()[0].reference, H("ג-ד"));
}

// The indexed search finds what a scan of every entry finds, in the same order.
TEST(VerseKeyTable, SearchMatchesAScanOfEveryEntry) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(34);
  auto word = [&](int length) {
    std::string w;
    // Just four different letters are used, so short keys occur often, also several times within
    // one entry, which must still be reported once.
    for (int i = 0; i < length; ++i) w += static_cast<char>(0xE0 + rng() % 4);
    return w;
  };
  VerseKeyTable table;
  for (int i = 0; i < 300; ++i) table.Add({word(1 + static_cast<int>(rng() % 12)), "", std::to_string(i)});
  for (int q = 0; q < 400; ++q) {
    const std::string key = word(1 + static_cast<int>(rng() % 6));
    std::vector<std::string> found, scanned;
    // Returning true asks for the next match. Order matters as well as content, because a link
    // lists the first references found.
    table.ForEachMatch(key, [&](const VerseKeyEntry& e) {
      found.push_back(e.reference);
      return true;
    });
    for (const VerseKeyEntry& e : table.Entries())
      if (e.key.find(key) != std::string::npos) scanned.push_back(e.reference);
    ASSERT_EQ(found, scanned) << q;
  }
}

class ReferenceLinks : public ::testing::Test {
 protected:
  void SetUp() override { table_.AddBook(Lines(kGenesis)); }
  std::string Line(std::string_view utf8, std::string_view mishna = {}) {
    return AddReferenceLinksToLine(H(utf8), &table_, H(mishna));
  }
  VerseKeyTable table_;
};

// One match gives e=0 and a visible {{reference}} before the quotation. None or several give e=1
// and only the escape, with the references listed inside it. "בראשית ברא" occurs in the first
// verse alone, "אלהים" in both.
TEST_F(ReferenceLinks, QuotationsOfTheTableAndTheirGroups) {
  const std::string once = H("<!--#autolink|h=0,e=0,u=0|בראשית א-א--> {{בראשית א-א}} {בראשית ברא}");
  const struct {
    const char *line, *result;
  } cases[] = {
      {"{בראשית ברא}", "<!--#autolink|h=0,e=0,u=0|בראשית א-א--> {{בראשית א-א}} {בראשית ברא}"},
      {"כתוב {אלהים} כאן", "כתוב <!--#autolink|h=0,e=1,u=0|בראשית א-א|בראשית א-ב--> {אלהים} כאן"},
      {"{לא נמצא}", "<!--#autolink|h=0,e=1,u=0|--> {לא נמצא}"},
      // An escape with "h=1" loses its reference group.
      {"<!--#autolink|h=1,e=0,u=0|ש-->  {{ש}}\t{בראשית ברא}", "<!--#autolink|h=1,e=0,u=0|ש--> {בראשית ברא}"},
      // An escape without references is built again.
      {"<!--#autolink|h=0,e=1,u=0|--> {בראשית ברא}",
       "<!--#autolink|h=0,e=0,u=0|בראשית א-א--> {{בראשית א-א}} {בראשית ברא}"},
      // A reference group is kept as it is.
      {"{{ישן}} {בראשית ברא}", "{{ישן}} {בראשית ברא}"},
      // No link group.
      {"{{{בראשית ברא}}}", "{{{בראשית ברא}}}"},
      {"{בראשית ברא}} x", "{בראשית ברא}} x"},
      {"<b>{abc}</b>", "<b>{abc}</b>"},  // a key without letters
      {"<!--#autolink|h=0 {בראשית}",
       "<!--#autolink|h=0 <!--#autolink|h=0,e=0,u=0|בראשית א-א--> {{בראשית א-א}} {בראשית}"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.line), H(c.result)) << c.line;
  // Run again, the result stays.
  EXPECT_EQ(AddReferenceLinksToLine(once, &table_, {}), once);
}

TEST_F(ReferenceLinks, LimitsOfTheGroupAndTheList) {
  const std::string longQuote(257, 'a');
  EXPECT_EQ(Line("{" + longQuote + "}"), "{" + longQuote + "}");
  const std::string longRefs(65, 'r');
  EXPECT_EQ(Line("{{" + longRefs + "}} {בראשית ברא}"), H("{{" + longRefs + "}} {בראשית ברא}"));
  EXPECT_EQ(Line("{{" + longRefs.substr(1) + "}} {בראשית ברא}"), H("{{" + longRefs.substr(1) + "}} {בראשית ברא}"));

  VerseKeyTable many;
  // Twenty entries share one key, so the list is cut: the first fifteen references are written and
  // "|..." stands for the rest.
  for (int i = 1; i <= 20; ++i) many.Add({MakeVerseKey(H("שלום")), H("שלום"), "r" + std::to_string(i)});
  std::string expect = "<!--#autolink|h=0,e=1,u=0|";
  for (int i = 1; i <= 15; ++i) expect += (i > 1 ? "|r" : "r") + std::to_string(i);
  expect += "|...--> {" + H("שלום") + "}";
  EXPECT_EQ(BuildReferenceLink(H("שלום"), &many, {}), expect);
  // Exactly fifteen are listed in full.
  VerseKeyTable fifteen;
  for (int i = 1; i <= 15; ++i) fifteen.Add({MakeVerseKey(H("שלום")), H("שלום"), "r"});
  EXPECT_EQ(BuildReferenceLink(H("שלום"), &fifteen, {}).find("..."), std::string::npos);
  // Without a table the result is an empty string, unlike a search that finds nothing, which still
  // gives an escape with an empty list.
  EXPECT_EQ(BuildReferenceLink(H("שלום"), nullptr, {}), "");
}

// The same quotation stands in three works, but the Jerusalem Talmud gives no reference, so two
// are listed. The Mishna is cited by its chapter and the Babylonian Talmud by page and side, "דף ב
// - א" becoming "ב-א".
TEST_F(ReferenceLinks, QuotationsOfTheMishnaAndTalmud) {
  const char* text =
      "$ תלמוד ירושלמי - ברכות\r\n~ דף ב\r\nמאימתי קורין את שמע\r\n"
      "$ משנה - ברכות\r\n~ פרק א\r\nמאימתי קורין את שמע בערבין\r\n"
      "$ תלמוד בבלי - ברכות\r\n~ דף ב - א\r\nמאימתי קורין\r\n";
  EXPECT_EQ(Line("{מאימתי קורין}", text), H("<!--#autolink|h=0,e=1,u=0|משנה ברכות א|גמרא ברכות ב-א--> {מאימתי קורין}"));
  EXPECT_EQ(Line("{בערבין}", text), H("<!--#autolink|h=0,e=0,u=0|משנה ברכות א--> {{משנה ברכות א}} {בערבין}"));
  // Without a title and chapter line before it, an occurrence gives nothing.
  EXPECT_EQ(Line("{בערבין}", "בערבין"), H("<!--#autolink|h=0,e=1,u=0|--> {בערבין}"));
  std::string title, chapter;
  const std::string longTitle = "$ " + std::string(499, 'x') + "\n~ a\nq";
  // The title line is 501 bytes long with its "$ ", one more than is accepted.
  EXPECT_FALSE(FindTitleAndChapterLines(longTitle, longTitle.size() - 1, title, chapter));
  const std::string fullTitle = "$ " + std::string(498, 'x') + "\n~ a\nq";  // 500 bytes: still taken
  EXPECT_TRUE(FindTitleAndChapterLines(fullTitle, fullTitle.size() - 1, title, chapter));
  // Position 10 is the "q". The search goes back from there to the nearest chapter and title lines
  // and returns them without their line ends.
  EXPECT_TRUE(FindTitleAndChapterLines("$ t\r\n~ a\r\nq", 10, title, chapter));
  EXPECT_EQ(title, "$ t");
  EXPECT_EQ(chapter, "~ a");
}

// Lines before the first '$' line hold the book's settings and must not be rewritten. The title
// line itself is already processed and gets its link.
TEST_F(ReferenceLinks, TheHeaderBeforeTheTitleStays) {
  const auto out = AddReferenceLinksToBook(Lines("&x {בראשית ברא}\r\n$ {בראשית ברא}\r\n{בראשית ברא}\r\n"), &table_, {});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], H("&x {בראשית ברא}"));
  EXPECT_NE(out[1].find("{{"), std::string::npos);
  EXPECT_NE(out[2].find("{{"), std::string::npos);
}

class AddMareiMekomotTool : public ToolTest {};

TEST_F(AddMareiMekomotTool, RewritesTheBookWithABackup) {
  AddBook(760, "בראשית", "bereshit.txt", kGenesis);
  // The settings are global, so they are saved here and put back after the call. The check in
  // between is an EXPECT, which does not leave the test, so a failure still reaches the restore.
  ConfigFile saved = g_ProgramConfig;
  // The tool finds the Mishna and Talmud books through these lists: book 1002 is in the first, and
  // the second is empty.
  g_ProgramConfig.LoadFromText(
      H("[BooksList]\r\nSize=2\r\nListName0=משנה\r\nBooksList0=1002,\r\n"
        "ListName1=גמרא\r\nBooksList1=\r\n"));
  AddBook(1002, "משנה - ברכות", "brachot.txt", "$ משנה - ברכות\r\n~ פרק א\r\nמאימתי קורין את שמע\r\n");
  const std::string book =
      AddBook(5000, "פירוש", "perush.txt", "&UniqueId=5000 {בראשית ברא}\r\n$ פירוש\r\n{בראשית ברא} {מאימתי קורין}\n");
  // The old bytes are kept with their lone final LF. The backup must equal them exactly, whereas
  // the rewritten book ends in CRLF.
  const std::string old = ReadBytes(book);
  EXPECT_TRUE(AddMareiMekomot(host_, book));
  g_ProgramConfig = saved;
  // The first quotation is linked through the verse table and the second through the Mishna text,
  // both on one line. The one in the header line stays as it was.
  EXPECT_EQ(ReadBytes(book), H("&UniqueId=5000 {בראשית ברא}\r\n$ פירוש\r\n"
                               "<!--#autolink|h=0,e=0,u=0|בראשית א-א--> {{בראשית א-א}} {בראשית ברא} "
                               "<!--#autolink|h=0,e=0,u=0|משנה ברכות א--> {{משנה ברכות א}} {מאימתי קורין}\r\n"));
  EXPECT_EQ(ReadBytes(userData_ + "/Backups/perush_5f3a1b2c.txt"), old);
  EXPECT_TRUE(plat::FileExists(tempFolder_ + "/MareiMekomot.tmp.txt"));
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(AddMareiMekomotTool, AFailedBackupLeavesTheBook) {
  AddBook(760, "בראשית", "bereshit.txt", kGenesis);
  const std::string book = AddBook(5000, "פירוש", "perush.txt", "$ פירוש\r\n{בראשית ברא}\r\n");
  const std::string old = ReadBytes(book);
  // The first write is made to fail, and that write is the backup. The tool must stop there,
  // because replacing the book would leave no copy of the old text.
  plat::FailingWrite fail(1);
  EXPECT_FALSE(AddMareiMekomot(host_, book));
  EXPECT_EQ(ReadBytes(book), old);
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR fail to create backup file " + userData_ +
                                                    "/Backups/perush_5f3a1b2c.txt!"});
  // Clearing the list lets the next comparison see the second call alone. A missing input ends the
  // run with the read error and no message about a backup.
  host_.messages.clear();
  EXPECT_FALSE(AddMareiMekomot(host_, temp_.Sub("missing.txt")));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to read input file!"});
}

}  // namespace
