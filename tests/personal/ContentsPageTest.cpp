// The library contents page as text: its modes and buttons, the subjects from FilterPath and
// AddedBookIds, the elements, the commands, the folder index page, and bad input.
#include <gtest/gtest.h>

#include "foundation/config/AppGlobals.h"
#include "foundation/pages/HtmlReport.h"
#include "library/BookTable.h"
#include "personal/BookmarkFile.h"
#include "personal/ContentsElements.h"
#include "personal/ContentsPage.h"
#include "personal/UserContents.h"
#include "tests/personal/ContentsTestSupport.h"

namespace {

// The order matters: "#dbindex_open_index_N" carries the place of a book in this list, counted
// from 0, so new books belong at the end. The number after a title marks a hidden book, the one
// after that a mixed display. The folders abc and abcd share a beginning to show that a folder is
// matched as a whole name, and one title is written as HTML to show that it is escaped.
const std::vector<FixtureBook> kBooks = {
    {"Books/01_תנך/01_תורה/בראשית.txt", 1001, "בראשית"},
    {"Books/01_תנך/01_תורה/שמות.txt", 1002, "שמות"},
    {"Books/01_תנך/02_נביאים/יהושע.txt", 1003, "יהושע"},
    {"Books/01_תנך/02_נביאים/סוד.txt", 1004, "סוד", 1},
    {"Books/02_משנה/ברכות.txt", 1005, "ברכות (מ)", 0, 1},
    {"Books/02_משנה/פאה.htm", 1006, "<a href='#dbindex_manage_1!'>x</a>"},
    {"Books/abc/a1.txt", 1007, "a1"},
    {"Books/abcd/b1.txt", 1008, "b1"},
    {"Books/abc/sub/c1.txt", 1009, "c1"},
};

// The search goes on one character after each hit, so overlapping hits count as well: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class ContentsPage : public ::testing::Test {
 protected:
  // Each test starts with the same nine books; the settings files and the globals are then set by
  // the test itself, before it asks for the page.
  void SetUp() override { f.SetBooks(kBooks); }
  ContentsFixture f;
};

TEST_F(ContentsPage, BeginsWithItsMarkerAndTitle) {
  const std::string page = f.Page();
  ASSERT_FALSE(page.empty());
  EXPECT_TRUE(Has(page, "<!-- MainContentsOfZidizav -->"));
  EXPECT_TRUE(Has(page, "<title>" + H("תוכן המאגר") + "</title>"));
  EXPECT_EQ(ContentsPagePath(), g_TempFolder + "/ContextTempHtml0.htm");
}

TEST_F(ContentsPage, ModesChooseWhatIsShown) {
  f.WriteIndexConfig(
      "[General]\nSubjectsSize=1\n[Subject0]\nShortName=קבוע\nFilterPath=Books/02_משנה\nLevelsUnder=1\n");
  // Mode 3 shows the fixed subjects only, mode 2 the personal ones only, and mode 1 both.
  g_ContentsPageOrder = 3;
  std::string page = f.Page();
  EXPECT_FALSE(Has(page, "user_item_"));
  EXPECT_FALSE(Has(page, "80/12.bmp"));
  EXPECT_TRUE(Has(page, "fixed_item_0"));
  g_ContentsPageOrder = 2;
  page = f.Page();
  EXPECT_FALSE(Has(page, "#dbindex_open_book_3!"));
  EXPECT_FALSE(Has(page, "#dbindex_open_book_4!"));
  EXPECT_FALSE(Has(page, "fixed_item_"));
  EXPECT_TRUE(Has(page, "user_item_0"));
  // Mode 1: fixed first, then personal.
  g_ContentsPageOrder = 1;
  page = f.Page();
  EXPECT_LT(page.find("<a name=\"fixed_item_0\">"), page.find("<a name=\"user_item_0\">"));
  // A mode out of range (taken from a command) shows the fixed part only, no mode highlighted.
  g_ContentsPageOrder = 7;
  page = f.Page();
  EXPECT_FALSE(Has(page, "user_item_"));
  EXPECT_TRUE(Has(page, "fixed_item_0"));
  // This colour is the highlight of the chosen mode button.
  EXPECT_FALSE(Has(page, "RGB(192,228,247)"));
}

TEST_F(ContentsPage, TheSizeLinksStopAtTheirLimits) {
  // The number of personal subjects runs from 1 to 30, and at either end the link that would go
  // beyond it is left out.
  g_PrivateContentsSize = 1;
  std::string page = f.Page();
  EXPECT_FALSE(Has(page, "dbindex_less_data"));
  EXPECT_TRUE(Has(page, "dbindex_more_data"));
  EXPECT_TRUE(Has(page, H("כרגע מוצגים 1 נושאים")));
  g_PrivateContentsSize = 30;
  page = f.Page();
  EXPECT_TRUE(Has(page, "dbindex_less_data"));
  EXPECT_FALSE(Has(page, "dbindex_more_data"));
}

TEST_F(ContentsPage, EqualPersonalNamesAreNumbered) {
  g_PrivateContentsSize = 3;
  // Three ways to have no name: no section for subject 0, only blanks for subject 1 and an empty
  // value for subject 2. All get the same default name, and equal names are told apart by a number
  // that starts at 1.
  f.WriteUserContents("[Subject1]\nShortName=  \t\n[Subject2]\nShortName=\n");
  const std::string page = f.Page();
  for (int n = 1; n <= 3; ++n) {
    const std::string mark = "<br><small><small>(" + std::to_string(n) + ")<small></small>";
    EXPECT_TRUE(Has(page, "<b>" + H("תוכן<BR>אישי") + mark + "</b>")) << n;
  }
  EXPECT_EQ(Count(page, "<a name=\"user_item_"), 3u);
}

TEST_F(ContentsPage, AFixedSubjectWithoutANameIsLeftOut) {
  // Subject 0 has books but no name and is dropped. The next one keeps its own number, so the
  // anchors follow the settings file and not the place on the page.
  f.WriteIndexConfig(
      "[General]\nSubjectsSize=2\n[Subject0]\nFilterPath=Books/02_משנה\nLevelsUnder=1\n"
      "[Subject1]\nShortName=שני\n");
  const std::string page = f.Page();
  EXPECT_FALSE(Has(page, "fixed_item_0"));
  EXPECT_TRUE(Has(page, "fixed_item_1"));
  EXPECT_EQ(Count(page, "80/10.bmp"), 2u);  // the button and the heading of subject 1
}

TEST_F(ContentsPage, WithoutPrimaryButtonsOnlyTheSecondSectionHasARuleAtItsTop) {
  g_PrimaryContents = false;
  f.WriteIndexConfig("[General]\nSubjectsSize=1\n[Subject0]\nShortName=קבוע\n");
  const std::string page = f.Page();
  // The page is cut at the first mention of each section: no rule may stand between the two, and
  // one must follow the second.
  const std::size_t user = page.find("user_item_0"), fixed = page.find("fixed_item_0");
  ASSERT_NE(user, std::string::npos);
  ASSERT_NE(fixed, std::string::npos);
  EXPECT_EQ(page.substr(user, fixed - user).find("<hr style="), std::string::npos);
  EXPECT_TRUE(Has(page.substr(fixed), "<hr style='height:16px;'>"));
  EXPECT_FALSE(Has(page, "80/16.bmp"));
}

TEST_F(ContentsPage, FilterPathSubjects) {
  // Subjects 1 and 3 use backslashes and subject 2 a small "books", and all must still match the
  // paths of the books. Subject 2 also masks one book, and subject 4 has no path, only an added
  // id.
  f.WriteIndexConfig(
      "[General]\nSubjectsSize=5\n"
      "[Subject0]\nShortName=א\nFilterPath=Books/01_תנך\nLevelsUnder=1\n"
      "[Subject1]\nShortName=ב\nFilterPath=Books\\02_משנה\nLevelsUnder=1\nFinalLevelIsBooks=1\n"
      "[Subject2]\nShortName=ג\nFilterPath=books/01_תנך\nLevelsUnder=2\nMaskedBookIds=1002;\n"
      "[Subject3]\nShortName=ד\nFilterPath=Books\\01_תנך\nLevelsUnder=1\n"
      "[Subject4]\nShortName=ה\nAddedBookIds=1004;\n");
  const std::string page = f.Page();
  // Cuts one subject out of the page, from its anchor to the anchor of the next. The last one has
  // no next anchor and runs to the end of the page.
  auto section = [&](int s) {
    const std::size_t b = page.find("<a name=\"fixed_item_" + std::to_string(s) + "\">");
    const std::size_t e = page.find("<a name=\"fixed_item_" + std::to_string(s + 1) + "\">");
    return page.substr(b, e == std::string::npos ? std::string::npos : e - b);
  };
  // Two books in one folder: one index link per folder.
  const std::string s0 = section(0);
  // Four books lie under this path, but in two folders, so one level gives two links.
  EXPECT_EQ(Count(s0, "#dbindex_open_index_"), 2u);
  // The link carries the place of the first book in its folder: 0 for the first folder, 2 for the
  // second. The number in front of the folder name, "01_", is not shown.
  EXPECT_TRUE(Has(s0, "<a href=\"#dbindex_open_index_0!\" style='padding:3px;'>" + H("תורה") + "</a> "));
  EXPECT_TRUE(Has(s0, "#dbindex_open_index_2!"));
  // Books as the final level; a mixed book says so; a book title is text, not HTML.
  const std::string s1 = section(1);
  // With FinalLevelIsBooks the last level links to the books by id and shows their titles, not
  // their file names.
  EXPECT_TRUE(Has(s1, "#dbindex_open_book_1005!\"  style='padding:3px;'>" + H("ברכות (מ) - תצוגה משולבת") + "</a>"));
  EXPECT_TRUE(Has(s1, "&lt;a href='#dbindex_manage_1!'&gt;x&lt;/a&gt;"));
  // Looked for in the whole page, so the raw title can't slip in through another subject either.
  EXPECT_FALSE(Has(page, "<a href='#dbindex_manage_1!'>x</a>"));
  // Two levels: headings and links; a masked and a hidden book are absent.
  const std::string s2 = section(2);
  EXPECT_TRUE(Has(
      s2, "<b style='background-color:RGB(124,152,222); color:white';>&nbsp " + H("תורה") + " &nbsp</b> &nbsp&nbsp"));
  // Two levels down from this path are the files themselves, and without FinalLevelIsBooks they
  // are shown by file name.
  EXPECT_TRUE(Has(s2, H("בראשית.txt")));
  EXPECT_FALSE(Has(s2, H("שמות.txt")));
  // This book is hidden in the list, so it stays out without being masked.
  EXPECT_FALSE(Has(s2, H("סוד.txt")));
  EXPECT_TRUE(Has(s2, "<br><br style='line-height:14px;'>"));
  // Either separator in FilterPath lists the same books.
  std::string s3 = section(3);
  s3.replace(s3.find("fixed_item_3"), 12, "fixed_item_0");
  EXPECT_EQ(Count(s3, "#dbindex_open_index_"), Count(s0, "#dbindex_open_index_"));
  // The hidden book through AddedBookIds.
  EXPECT_TRUE(Has(section(4), "#dbindex_open_book_1004!"));
}

TEST_F(ContentsPage, AddedEntries) {
  g_PrivateContentsSize = 1;
  // One list with each form of entry: an id ending in "bm" links to the bookmark, text after '#'
  // is written as HTML, other text becomes a heading, an id that no book has gives nothing, and
  // '@' with a path gives a link to that folder. The last id has no closing ';' and is still read.
  f.WriteUserContents("[Subject0]\nAddedBookIds=1001bm;#<b>x</b>;ספרי קודש;999999;@Books/01_תנך/02_נביאים;1003");
  const std::string page = f.Page();
  const struct {
    const char* what;
    bool present;
  } cases[] = {
      {"#dbindex_open_book_1001_bm!", true},
      {"&nbsp(סמניה)", true},
      {"\n<b>x</b>", true},
      {"&nbsp ספרי קודש &nbsp</b>", true},
      {"dbindex_open_book_999999", false},
      {"<b>נביאים</b>", true},
      {"#dbindex_open_book_1003!", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Has(page, H(c.what)), c.present) << c.what;
  // Not in edit mode: no remove marks.
  EXPECT_FALSE(Has(page, "dbindex_book_remove_"));
}

TEST_F(ContentsPage, EditModeMarksOnlyTheAddedEntries) {
  g_PrivateContentsSize = 2;
  g_IndexPageSelection = 1;
  // Subject 1 gets books from its path and from its added list, but only the added ones can be
  // removed. Their marks hold the subject and the place in that list: 1_0 and 1_1.
  f.WriteUserContents(
      "[Subject0]\n[Subject1]\nFilterPath=Books/02_משנה\nLevelsUnder=1\nFinalLevelIsBooks=1\n"
      "AddedBookIds=1001;@Books/01_תנך/02_נביאים;\n");
  // A fixed subject with an added book, and with the number 0 that is not being edited, must add
  // no mark to the count below.
  f.WriteIndexConfig("[General]\nSubjectsSize=1\n[Subject0]\nShortName=ק\nAddedBookIds=1002;\n");
  const std::string page = f.Page();
  EXPECT_TRUE(Has(page, "#dbindex_book_remove_1_0!"));
  EXPECT_TRUE(Has(page, "#dbindex_book_remove_1_1!"));
  EXPECT_EQ(Count(page, "dbindex_book_remove_"), 2u);
  EXPECT_TRUE(Has(page, "80/EditedUserTitle.bmp"));
  EXPECT_TRUE(Has(page, "<a name='EntryPoint'>"));
  // The empty subject 0, not edited, shows the hint; the edited one does not.
  EXPECT_EQ(Count(page, H("כדי למלא תיקיה זו בספרים")), 1u);
  EXPECT_TRUE(Has(page, "src=\"../Pics/this.bmp\"") || Has(page, "this.bmp"));
}

// Returns what a single element writes. BeginPage puts its own HTML before it, so the element is
// set between two "@@" marks and cut out of the finished file.
std::string Element(int kind, const std::string& text, const BookInfo* book, int subject = 0, bool personal = false,
                    int entry = 0, int number = 0) {
  TempFolder t;
  HtmlReport page;
  HtmlReportParams p;
  p.outputPath = t.Path() + "/e.htm";
  EXPECT_TRUE(page.BeginPage(p));
  page.WriteText("@@");
  WriteContentsElement(kind, text, page, book, subject, personal, entry, number);
  page.WriteText("@@");
  page.EndPage();
  // Read only after EndPage, when the whole page is in the file.
  const std::string all = ReadBytes(p.outputPath);
  const std::size_t b = all.find("@@") + 2;
  // The last mark is searched from the end, so the cut stays right even if the element itself held
  // "@@".
  return all.substr(b, all.rfind("@@") - b);
}

std::string Button(const std::string& label) {
  TempFolder t;
  HtmlReport page;
  HtmlReportParams p;
  p.outputPath = t.Path() + "/b.htm";
  EXPECT_TRUE(page.BeginPage(p));
  // The numbers are the line height, the font size and the gap of a short label. Longer labels get
  // smaller values, which the cases below spell out.
  WriteContentsButton("80/10.bmp", label, page, 80, 18, 8, true, "RGB(0,0,150)", "");
  page.EndPage();
  return ReadBytes(p.outputPath);
}

TEST(ContentsElements, ButtonsFitTheirLabels) {
  // Words are looked at as well as letters. Seven letters keep the font of 18, eight get 16 and
  // nine get 15. Four words bring the line height to 8, the gap to 0 and the font to 14; five keep
  // the line height of 80 with a gap of 4 and a font of 12.
  const struct {
    const char* label;
    int lineHeight, gap, font;
  } cases[] = {
      {"א ב ג ד", 8, 0, 14},  {"א ב ג ד ה", 80, 4, 12}, {"אבגדהוזחט", 80, 8, 15}, {"אבגדהוזח", 80, 8, 16},
      {"אבגדהוז", 80, 8, 18}, {"  א ב ", 80, 8, 18},  // leading and trailing blanks are not words
  };
  for (const auto& c : cases) {
    const std::string b = Button(H(c.label));
    EXPECT_TRUE(Has(b, "line-height:" + std::to_string(c.lineHeight) + "px; margin:8px;")) << c.label;
    EXPECT_TRUE(Has(b, "<br style=\"line-height:" + std::to_string(c.gap) + "px;\">")) << c.label;
    EXPECT_TRUE(Has(b, "font-size:" + std::to_string(c.font) + "px;")) << c.label;
  }
  // Two longer words are broken into two lines, while two single letters stay on one, with the
  // blanks between them reduced to one.
  EXPECT_TRUE(Has(Button(H("תוכן אישי")), "<b>" + H("תוכן<BR>אישי") + "</b>"));
  EXPECT_TRUE(Has(Button(H("א  ב")), "<b>" + H("א ב") + "</b>"));
}

TEST(ContentsElements, BookLinksAndTheirMarks) {
  BookInfo book;
  book.uniqueId = 42;
  // The extension .htm or .html is taken off the shown text, while the link uses the id alone.
  EXPECT_EQ(Element(kBookLink, "x.htm", &book), "<a href=\"#dbindex_open_book_42!\"  style='padding:3px;'>x</a>  ");
  EXPECT_EQ(Element(kBookLink, "y.html", &book), "<a href=\"#dbindex_open_book_42!\"  style='padding:3px;'>y</a>  ");
  // Without a book there is nothing to link to, so nothing is written.
  EXPECT_EQ(Element(kBookLink, "x", nullptr), "");
  // Subject 3 is now being edited. Its personal entry begins with a remove link made of the
  // subject 3 and the entry 5; the same entry in a fixed subject has none.
  g_IndexPageSelection = 3;
  EXPECT_TRUE(
      Element(kFolderIndexLink, "f", nullptr, 3, true, 5, 9).starts_with("<a href=\"#dbindex_book_remove_3_5!\""));
  EXPECT_FALSE(Has(Element(kFolderIndexLink, "f", nullptr, 3, false, 5, 9), "remove"));
  // No fixture puts this global back here, so it is returned to "nothing edited" for what runs
  // later.
  g_IndexPageSelection = -1;
  EXPECT_EQ(Element(kTableEnd, "", nullptr), "</td></tr></tbody></table>");
}

TEST(ContentsElements, MixedDisplayTitle) {
  BookInfo book;
  book.title = H("ברכות (מ)");
  book.mixedDisplay = 1;
  // Here the sign in brackets is dropped from the title and the words are added without a dash,
  // unlike in the links of the contents page.
  EXPECT_EQ(GetBookDisplayTitle(&book, false), H("ברכות תצוגה משולבת"));
}

// ---- Commands

class ContentsCommands : public ContentsPage {};

TEST_F(ContentsCommands, SettingsCommands) {
  g_PrivateContentsSize = 30;
  OnContentsPageCommand("dbindex_more_data", 1);
  // At the limit the number stays, but the settings are still saved and the page is shown again.
  EXPECT_EQ(g_PrivateContentsSize, 30);
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"settings", "show " + H("תוכן המאגר") + " 0 2"}));
  f.host.calls.clear();
  g_PrivateContentsSize = 1;
  OnContentsPageCommand("dbindex_less_data", 1);
  EXPECT_EQ(g_PrivateContentsSize, 1);
  EXPECT_EQ(f.host.calls.size(), 2u);
  OnContentsPageCommand("dbindex_hide_prim_contents", 0);
  EXPECT_FALSE(g_PrimaryContents);
  OnContentsPageCommand("dbindex_show_prim_contents", 0);
  EXPECT_TRUE(g_PrimaryContents);
  // The mode is taken from the command without a range check; the page itself copes with a mode it
  // doesn't know.
  OnContentsPageCommand("dbindex_set_mode_7", 0);
  EXPECT_EQ(g_ContentsPageOrder, 7);
  // Without a number the command leaves the mode as it was.
  OnContentsPageCommand("dbindex_set_mode_", 0);
  EXPECT_EQ(g_ContentsPageOrder, 7);
}

TEST_F(ContentsCommands, EditModeAndNumbersOutOfRange) {
  OnContentsPageCommand("dbindex_toggle_edit_2", 0);
  EXPECT_EQ(g_IndexPageSelection, 2);
  // The same command a second time ends the editing, and -1 means that no subject is edited.
  OnContentsPageCommand("dbindex_toggle_edit_2", 0);
  EXPECT_EQ(g_IndexPageSelection, -1);
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"refresh", "refresh"}));
  f.host.calls.clear();
  // Subjects run from 0 to 29, so 30 and 99 are outside, the long number doesn't fit an int, and
  // one command has no number at all. Such a command must do nothing, not even refresh the page.
  for (const char* c : {"dbindex_toggle_edit_99", "dbindex_toggle_edit_", "dbindex_manage_99999999999",
                        "dbindex_manage_30", "dbindex_book_remove_99999999999_0"})
    OnContentsPageCommand(c, 0);
  EXPECT_TRUE(f.host.calls.empty());
  EXPECT_EQ(g_IndexPageSelection, -1);
  OnContentsPageCommand("dbindex_manage_4", 0);
  // The refresh comes after the managing, so that the page shows its result.
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"manage 4", "refresh"}));
}

TEST_F(ContentsCommands, RemovingEntries) {
  f.WriteUserContents("[Subject1]\nAddedBookIds=1001;1002;1003;\n");
  // The entry number is missing, so the list must stay whole.
  OnContentsPageCommand("dbindex_book_remove_1", 0);
  // Reads the file into g_UserContents, so that the check looks at what is stored.
  LoadUserContents();
  EXPECT_EQ(std::string(g_UserContents.GetString("Subject1", "AddedBookIds", "")), "1001;1002;1003;");
  OnContentsPageCommand("dbindex_book_remove_1_0", 0);
  // The entries after the removed one move up: 1002, which was entry 1, is now entry 0. Numbers in
  // an older page therefore no longer fit.
  EXPECT_EQ(std::string(g_UserContents.GetString("Subject1", "AddedBookIds", "")), "1002;1003;");
  // The change must reach the file too, not just the values in memory.
  EXPECT_TRUE(Has(f.UserContentsText(), "AddedBookIds=1002;1003;"));
  // A hand-written last entry without its ';' is an entry like the others.
  g_UserContents.SetString("Subject1", "AddedBookIds", "1002;1003;1001");
  RemoveAddedBookEntry(1, 0);
  // The list is written back with a ';' after each entry, the last one included.
  EXPECT_EQ(std::string(g_UserContents.GetString("Subject1", "AddedBookIds", "")), "1003;1001;");
}

TEST_F(ContentsCommands, OpeningBooks) {
  g_GeneralBookmarksPath = f.userData + "/Bookmarks.txt";
  // Two bookmarks of the same book: the command ending in "_bm" must pass over the plain one and
  // take the remembered place, "#b".
  WriteBytes(g_GeneralBookmarksPath,
             "[General]\nSize=2\n[Bookmark0]\nBookUniqueId=1001\nRememberMyLocation=0\nbookmark=0001001-#a\n"
             "[Bookmark1]\nBookUniqueId=1001\nRememberMyLocation=1\nbookmark=0001001-#b\n");
  // The ending decides how the book opens: none asks about the commentaries, "_list" goes to them
  // without asking, "_all" renders at once, and "_all_list" acts as "_list". An id that no book
  // has is still rendered, as book 0. A missing number, or a place outside 0 to 8 in the list of
  // nine books, does nothing.
  const struct {
    const char* command;
    std::vector<std::string> calls;
  } cases[] = {
      {"dbindex_open_book_1001", {"source 1", "commentaries 1001 ask 1"}},
      {"dbindex_open_book_1001_list", {"source 1", "commentaries 1001 no -1"}},
      {"dbindex_open_book_1001_all_list", {"source 1", "commentaries 1001 no -1"}},
      {"dbindex_open_book_1001_all", {"source 1", "render 1001 1 0"}},
      {"dbindex_open_book_1001_bm", {"source 1", "bookmark 0001001-#b 1"}},
      {"dbindex_open_book_77777_all", {"source 1", "render 0 1 0"}},
      {"dbindex_open_book_", {}},
      {"dbindex_open_index_-1", {}},
      {"dbindex_open_index_9", {}},
  };
  for (const auto& c : cases) {
    // Cleared for each case, because the recorded calls are compared as a whole.
    f.host.calls.clear();
    OnContentsPageCommand(c.command, 1);
    EXPECT_EQ(f.host.calls, c.calls) << c.command;
  }
}

TEST_F(ContentsCommands, TheLinkPageAndBack) {
  OnContentsPageCommand("dbindex_remove_index", 0);
  // The setting is switched off here and on again by "dbindex_open", and both commands save the
  // settings last.
  EXPECT_FALSE(g_CreateContentsOnNewPages);
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"link page", "show old title 0 2", "settings"}));
  f.host.calls.clear();
  OnContentsPageCommand("dbindex_open", 1);
  EXPECT_TRUE(g_CreateContentsOnNewPages);
  EXPECT_EQ(f.host.calls, (std::vector<std::string>{"show " + H("תוכן המאגר") + " 1 0", "settings"}));
}

TEST_F(ContentsCommands, FolderIndexPage) {
  // The first folder is left out, the numbers in front of names are dropped, the last folder goes
  // to the small line, and those between are joined with " - ". With "Books" alone only the first
  // line remains.
  EXPECT_EQ(MakeFolderIndexHeading("books/01_abc"), H("<b>תוכן - </b><br><small>abc</small>"));
  EXPECT_EQ(MakeFolderIndexHeading("Books\\01_a\\02_b\\c"), H("<b>תוכן - a - b</b><br><small>c</small>"));
  EXPECT_EQ(MakeFolderIndexHeading("Books"), H("<b>תוכן - </b>"));

  OnContentsPageCommand("dbindex_open_index_6", 0);  // Books/abc/a1.txt
  // The path is needed to read the page, so an empty one must stop the test.
  ASSERT_FALSE(f.host.shownPath.empty());
  const std::string page = ReadBytes(f.host.shownPath);
  const std::string back = H("<a href=#dbindex_open!><center style='color:gray;'>חזור לדף התוכן הראשי</center></a>");
  ASSERT_TRUE(Has(page, back));
  EXPECT_TRUE(Has(page, "#dbindex_open_book_1007!"));
  EXPECT_TRUE(Has(page, "#dbindex_open_book_1009!"));
  // abcd begins with abc but is another folder, while abc/sub lies inside it; a plain comparison
  // of beginnings would list all three books.
  EXPECT_FALSE(Has(page, "#dbindex_open_book_1008!"));

  // Place 4 is the first book of that folder. A mixed book gets two links here, one for all
  // commentaries and one to choose them, with the endings that OpeningBooks tries.
  OnContentsPageCommand("dbindex_open_index_4", 0);  // the Mishna folder: a mixed book
  const std::string mixed = ReadBytes(f.host.shownPath);
  EXPECT_TRUE(Has(mixed, H("ברכות תצוגה משולבת עם המפרשים שנבחרו")));
  EXPECT_TRUE(Has(mixed, H("#dbindex_open_book_1005_all!\"  style='padding:3px;'>כולם</a>")));
  EXPECT_TRUE(Has(mixed, H("#dbindex_open_book_1005_list!\"  style='padding:3px;'>בחר</a>")));
  EXPECT_TRUE(Has(mixed, "&lt;a href="));
}

TEST(ContentsPaths, TranslatePathToEnglish) {
  // Despite the name no word is translated: backslashes become slashes, blanks become underscores,
  // and Hebrew stays as it is.
  EXPECT_EQ(TranslatePathToEnglish("Books\\01_a\\b"), "Books/01_a/b");
  EXPECT_EQ(TranslatePathToEnglish(H("Books/01_תנך מנוקד/x")), H("Books/01_תנך_מנוקד/x"));
  // A longer path is cut at 511 characters.
  EXPECT_EQ(TranslatePathToEnglish(std::string(600, 'a')).size(), 511u);
}

TEST(ContentsPaths, CommandNumbers) {
  int n = 0;
  EXPECT_TRUE(FindCommandNumber("x_12_y", 0, false, n));
  EXPECT_EQ(n, 12);
  // A number too large for an int is refused and not cut down to some other value.
  EXPECT_FALSE(FindCommandNumber("x_99999999999", 0, false, n));
  EXPECT_FALSE(FindCommandNumber("none", 0, false, n));
  // The minus sign counts only because the third argument allows it, and alone, without digits, it
  // is not a number.
  EXPECT_TRUE(FindCommandNumber("i_-1", 0, true, n));
  EXPECT_EQ(n, -1);
  EXPECT_FALSE(FindCommandNumber("i_-", 0, true, n));
}

TEST_F(ContentsPage, FilesThatAreNotSettingsFiles) {
  std::string junk(5000, '\0');
  // 131 is odd, so each run of 256 bytes holds all byte values once, the zero byte included, and
  // the junk is the same in every run.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 131) % 256);
  // Behind the junk stands a readable section with a huge number of subjects, which must not keep
  // the page from being made.
  WriteBytes(f.program + "/IndexPageConfig.cfg", junk + "\n[General]\nSubjectsSize=2000000000\n");
  WriteBytes(g_UserContentsPath, junk);
  g_PrivateContentsSize = 3;
  const std::string page = f.Page();
  ASSERT_FALSE(page.empty());
  EXPECT_FALSE(Has(page, "fixed_item_"));
  // Personal subjects that can't be read count as empty, so each of the three shows the hint.
  EXPECT_EQ(Count(page, H("כדי למלא תיקיה זו")), 3u);
}

TEST_F(ContentsPage, TenThousandAndOneEntries) {
  std::string added;
  for (int i = 0; i < 10001; ++i) added += (i % 2 ? "1001;" : "1002;");
  f.WriteUserContents("[Subject0]\nAddedBookIds=" + added + "\n");
  const std::string page = f.Page();
  // The ids alternate between 1002 and 1001, and the shortened link matches both, so one count
  // covers the whole list.
  EXPECT_EQ(Count(page, "#dbindex_open_book_100"), 10001u);
}

}  // namespace
