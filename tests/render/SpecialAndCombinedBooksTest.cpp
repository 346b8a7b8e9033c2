/*
 * Renders special, quiz, shortcut and combined books through RenderBook and
 * OpenWithChosenCommentaries, then checks both the page bytes on disk and the requests that
 * reached the main window. A recording host stands in for that window: the fixture registers it
 * with the renderer, a test sets the answers it should give, and its vectors show what was asked.
 * Books are written as files first and exist for the lookups only after LoadLibrary, so the
 * BookInfo pointers are fetched after that call. The g_ globals are shared with the renderer and
 * outlive a test, which is why tests set them just before a rendering and put some back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "library/BookRecord.h"
#include "library/CombinedBookDefinition.h"
#include "platform/CodePage.h"
#include "render/RenderHost.h"

namespace {

// Records what the renderer asks of the main window.
class RecordingHost : public RenderHost {
 public:
  // One call adds one entry to each of the five vectors, so the same index in them describes the
  // same navigation. A call without a source leaves a null book in its place, which keeps the
  // indexes in step.
  void Navigate(const std::string& url, const std::string& title, int pane, int tab,
                const RenderedPageSource* source) override {
    urls.push_back(url);
    titles.push_back(title);
    panes.push_back(pane);
    tabs.push_back(tab);
    books.push_back(source ? source->book : nullptr);
  }
  int ActivePane() const override { return activePane; }
  // The request is recorded before the answer is given, so a refused build can be checked as well.
  // The book and the last argument are not kept.
  bool BuildSpecialPage(SpecialPage kind, BookInfo*, const std::string& anchor, int pane, int tab, int) override {
    built.push_back({kind, anchor, pane, tab});
    return buildSucceeds;
  }
  // Keeps the raw line and returns it with a "[Q]" prefix. The prefix lets a test tell a line
  // whose returned text went into the page from one that was only passed through here.
  std::string FormatQuizBookLine(const std::string& line) override {
    quizLines.push_back(line);
    return "[Q]" + line;
  }
  std::vector<std::string> quizLines;
  // An empty answer leaves the ticks as the caller preset them. Otherwise the answer replaces the
  // whole vector, so it needs one entry for each listed name.
  int RunSelectionListDialog(const std::string&, const std::vector<std::string>& names,
                             std::vector<bool>& checked) override {
    listed = names;
    if (!answer.empty()) checked = answer;
    return confirm;
  }

  struct Built {
    SpecialPage kind;
    std::string anchor;
    int pane, tab;
  };
  std::vector<std::string> urls, titles;
  std::vector<int> panes, tabs;
  std::vector<BookInfo*> books;
  std::vector<Built> built;
  std::vector<std::string> listed;
  std::vector<bool> answer;
  int confirm = 1;
  // Differs from pane 0, which tests pass explicitly, so the page path shows whether the renderer
  // asked for the active pane.
  int activePane = 1;
  // False by default: the renderer then has to produce a page itself.
  bool buildSucceeds = false;
};

class SpecialAndCombinedBooks : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    SetRenderHost(&host);
  }
  // The host is a member of the fixture and dies with it, so the renderer must let go of it here.
  // Clearing the configuration keeps one test's hidden commentaries from reaching the next.
  void TearDown() override {
    SetRenderHost(nullptr);
    g_UserConfig.Clear();
    RenderFixture::TearDown();
  }
  // Only writes the file; the book table learns of it at the next LoadLibrary.
  void AddBook(const std::string& relative, const std::string& bytes) { WriteBytes(lib.Book(relative), bytes); }
  RecordingHost host;
};

TEST_F(SpecialAndCombinedBooks, NavigationGoesToThePanePageAtTheAnchor) {
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1001), cp1255::W("פרק ב").c_str(), 0, 3, 0));
  ASSERT_EQ(host.urls.size(), 1u);
  EXPECT_EQ(shown, BookPanePagePath(0));
  // The space of the heading appears as 'B' in the anchor, while the Hebrew letters stay as their
  // code page bytes.
  EXPECT_EQ(host.urls[0], shown + "#" + cp1255::W("פרקBב"));
  EXPECT_EQ(host.tabs[0], 3);
  EXPECT_EQ(host.books[0], GlobalFindBookByUniqueId(1001));
  // The active pane, at the entry point; nothing while a page is exported.
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1002)));
  EXPECT_EQ(shown, BookPanePagePath(1));
  EXPECT_EQ(host.urls[1], BookPanePagePath(1) + "#EntryPoint");
  g_ExportingBookHtml = 1;
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1002)));
  g_ExportingBookHtml = 0;
  // Still the two navigations from before: the exporting call returned true but added none.
  EXPECT_EQ(host.urls.size(), 2u);
  EXPECT_EQ(g_LastTempHtmlPath, BookPanePagePath(1));
}

TEST_F(SpecialAndCombinedBooks, SpecialBooksGoToTheirBuildersOrANoticePage) {
  // The id alone selects the special page here; the body text is there so that its absence from
  // the page can be checked.
  for (int id : {3, 4, 5, 6, 7, 50, 59})
    AddBook("05_special/s" + std::to_string(id) + ".txt",
            "&UniqueId=" + std::to_string(id) + "\r\n$ special " + std::to_string(id) + "\r\nbody text\r\n");
  LoadLibrary();
  struct {
    int id;
    SpecialPage kind;
  } cases[] = {{3, SpecialPage::kDailyLearning},     {4, SpecialPage::kDayInfo}, {5, SpecialPage::kLibraryContents},
               {6, SpecialPage::kStudyStatistics},   {7, SpecialPage::kDiary},   {50, SpecialPage::kPresentationPanel},
               {59, SpecialPage::kPresentationPanel}};
  for (const auto& c : cases) {
    // Emptied for each case, so that the size of one and index 0 below refer to this book only.
    host.built.clear();
    std::string shown;
    ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(c.id), "x", 0, 2, 1)) << c.id;
    ASSERT_EQ(host.built.size(), 1u) << c.id;
    EXPECT_EQ(host.built[0].kind, c.kind);
    if (c.id == 7) {  // the diary opens at its start in the active pane
      EXPECT_EQ(host.built[0].anchor, "");
      EXPECT_EQ(host.built[0].pane, -1);
      EXPECT_EQ(host.built[0].tab, -1);
    } else {
      EXPECT_EQ(host.built[0].anchor, "x");
    }
    // No builder yet: a notice page, never the book's text.
    std::string page = ReadBytes(shown);
    EXPECT_EQ(page.find("body text"), std::string::npos) << c.id;
    EXPECT_NE(page.find(cp1255::W("אינו זמין")), std::string::npos) << c.id;
  }
  host.buildSucceeds = true;
  host.urls.clear();
  std::string shown;
  EXPECT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(4)));
  EXPECT_TRUE(host.urls.empty());  // the builder shows its own page
}

TEST_F(SpecialAndCombinedBooks, QuizBooksAreShownAsTextThroughTheQuizFilter) {
  AddBook("05_quiz/q.txt",
          "&UniqueId=3001\r\n$ " + cp1255::W("חידון תנך") + "\r\n~ q\r\nanswer one\r\n# part\r\nanswer two\r\n");
  LoadLibrary();
  BookInfo* quiz = GlobalFindBookByUniqueId(3001);
  // With a willing builder, a text rendering that still asked for the quiz page would leave an
  // entry in built.
  host.buildSucceeds = true;
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, quiz));
  ASSERT_EQ(host.built.size(), 1u);
  EXPECT_EQ(host.built[0].kind, SpecialPage::kQuiz);

  // "Show all answers", or an opening of the main window's own: the book as text.
  for (int way = 0; way < 2; ++way) {
    host.built.clear();
    if (way == 0) g_PageState.showAllQuizAnswers = true;
    else g_PageOpenKind = 3;
    std::string page = RenderInfo(quiz);
    // Set back at once, because the value would otherwise also steer later renderings.
    g_PageOpenKind = 0;
    EXPECT_TRUE(host.built.empty());
    EXPECT_TRUE(InOrder(page, {"<a href=\"#trivia_skip=0!\">", "<!--BODY_START-->", "[Q]answer one", "[Q]answer two"}));
    // Every line reaches the filter once, in order, with its mark; only the answers take its text.
    EXPECT_EQ(host.quizLines,
              (std::vector<std::string>{"$ " + cp1255::W("חידון תנך"), "~ q", "answer one", "# part", "answer two"}));
    EXPECT_EQ(page.find("[Q]$"), std::string::npos);
    EXPECT_EQ(page.find("[Q]~"), std::string::npos);
    EXPECT_EQ(page.find("[Q]#"), std::string::npos);
    // Covers the heading "~ q" with its mark already stripped, which the checks for the marks
    // would miss.
    EXPECT_EQ(page.find("[Q]q"), std::string::npos);
    host.quizLines.clear();
    // The second pass depends on this: with the flag still set, it would not show that
    // g_PageOpenKind is enough by itself.
    EXPECT_FALSE(g_PageState.showAllQuizAnswers);  // cleared after the page
  }
}

TEST_F(SpecialAndCombinedBooks, CombinedBooksInterleaveTheShownCommentaries) {
  // The main text has chapters א and ב, ramban only א, and rashi only ב plus a heading "other"
  // that the main text lacks. This covers a match in either chapter, a chapter without a
  // commentary, and a section with no place of its own.
  const std::string folder = lib.program + "/Books/" + cp1255::W("06_משולב");
  WriteBytes(folder + "/main.txt", "&UniqueId=4001\r\n$ main\r\n# " + cp1255::W("פרק א") + "\r\nmain text a\r\n# " +
                                       cp1255::W("פרק ב") + "\r\nmain text b\r\n");
  WriteBytes(folder + "/rashi.txt", "&UniqueId=4002\r\n$ rashi\r\n# " + cp1255::W("פרק ב") + "\r\nrashi on b\r\n" +
                                        "<!--exa" + "BDMHMH" + "-->bold note\r\n# other\r\nrashi unmatched\r\n");
  WriteBytes(folder + "/ramban.txt", "&UniqueId=4003\r\n$ ramban\r\n# " + cp1255::W("פרק א") + "\r\nramban on a\r\n");
  ASSERT_TRUE(CombinedBookDefinition::Write(
      folder + "/combined.txt", 4000, 1, "combined",
      {{"main.txt", "", ""}, {"rashi.txt", "", "rashi"}, {"ramban.txt", "", "(ramban)"}}));
  LoadLibrary();
  BookInfo* combined = GlobalFindBookByUniqueId(4000);
  ASSERT_NE(combined, nullptr);
  ASSERT_TRUE(combined->IsCombined());
  std::string label;
  // Index 0 is the main text, so the commentaries start at 1. Brackets are added to "rashi", but
  // "(ramban)" already has them and gets no second pair.
  GetCombinedFileLabel(label, combined, 1);
  EXPECT_EQ(label, "(rashi)");
  GetCombinedFileLabel(label, combined, 2);
  EXPECT_EQ(label, "(ramban)");

  std::string page = RenderInfo(combined);
  // Each commentary follows the main text of its own chapter, whatever its place in the
  // definition: ramban is listed last but comes first, under א. The unmatched section is kept and
  // put before the end of the body. The escape's letters BDMHMH decode to "1||", and flag 1 makes
  // the note bold.
  EXPECT_TRUE(
      InOrder(page, {"SOURCE_FILE=" + folder + "/main.txt", "main text a", "(ramban)", "ramban on a", "main text b",
                     "(rashi)", "rashi on b", " <b>bold note</b>", "rashi unmatched", "<!--BODY_END-->"}));
  // Two from main.txt; counting the three headings of the commentaries too would give five.
  EXPECT_EQ(CountOf(page, "<!--$#-->"), 2);  // the layers' headings are no page headings

  // The reader hides one commentary: the choice is stored and the page follows it.
  host.answer = {true, false};
  OpenWithChosenCommentaries(combined, true);
  // The main text is not offered for hiding, so the ticks line up with the commentaries alone.
  EXPECT_EQ(host.listed, (std::vector<std::string>{"(rashi)", "(ramban)"}));
  EXPECT_EQ(GetUndisplayedCommentaries(4000), std::vector<std::string>{"(ramban)"});
  page = ReadBytes(BookPanePagePath(1));
  EXPECT_NE(page.find("rashi on b"), std::string::npos);
  EXPECT_EQ(page.find("ramban on a"), std::string::npos);
  // Cancelled: nothing is opened or stored.
  host.urls.clear();
  host.confirm = 0;
  // The opposite of the stored choice, so storing it despite the cancel would change the list
  // checked below.
  host.answer = {false, true};
  OpenWithChosenCommentaries(combined, true);
  EXPECT_TRUE(host.urls.empty());
  EXPECT_EQ(GetUndisplayedCommentaries(4000), std::vector<std::string>{"(ramban)"});
  // A plain book opens directly; a null book does nothing.
  OpenWithChosenCommentaries(GlobalFindBookByUniqueId(1001), true);
  ASSERT_EQ(host.urls.size(), 1u);
  OpenWithChosenCommentaries(nullptr, true);
  EXPECT_EQ(host.urls.size(), 1u);
}

TEST_F(SpecialAndCombinedBooks, UndisplayedCommentariesReachEveryBookThatShowsTheBook) {
  const std::string folder = lib.program + "/Books/07_c";
  WriteBytes(folder + "/main.txt", "&UniqueId=4101\r\n$ main\r\n");
  WriteBytes(folder + "/c.txt", "&UniqueId=4102\r\n$ c\r\n");
  ASSERT_TRUE(CombinedBookDefinition::Write(folder + "/combined.txt", 4100, 1, "combined",
                                            {{"main.txt", "", ""}, {"c.txt", "", "c"}}));
  LoadLibrary();
  // Gives the configuration a file inside the temporary folder, so that the stored text can be
  // read back.
  g_UserConfigPath = plat::JoinPath(lib.userData, "UserConfig.txt");
  const std::string names[] = {"(a)", "(b)", "(c)"};
  // The flags mean "shown", despite the array's name: false, false, true hides (a) and (b) and
  // leaves (c) visible.
  const bool hide[] = {false, false, true};
  GlobalSetUndisplayedCommentaries(names, hide, 3, 4101);
  EXPECT_EQ(GetUndisplayedCommentaries(4101), (std::vector<std::string>{"(a)", "(b)"}));
  // Book 4100 was not named in the call; it gets the same list because 4101 is its main text.
  EXPECT_EQ(GetUndisplayedCommentaries(4100), (std::vector<std::string>{"(a)", "(b)"}));
  EXPECT_NE(ReadBytes(g_UserConfigPath).find("(a)|(b)"), std::string::npos);
  const bool show[] = {true, false, true};
  GlobalSetUndisplayedCommentaries(names, show, 3, 4101);
  // The new choice replaces the old list and is not added to it: (a) is shown again and only (b)
  // stays hidden.
  EXPECT_EQ(GetUndisplayedCommentaries(4101), std::vector<std::string>{"(b)"});
  GlobalSetUndisplayedCommentaries(names, hide, 3, 987654);  // unknown id: nothing
  EXPECT_EQ(GetUndisplayedCommentaries(987654), std::vector<std::string>{});
  EXPECT_EQ(GetUndisplayedCommentaries(4101), std::vector<std::string>{"(b)"});
  // The folder goes away with the fixture, so the path must not stay behind for later tests.
  g_UserConfigPath.clear();
}

TEST_F(SpecialAndCombinedBooks, ShortcutsAndTextHelpers) {
  const std::string url = lib.program + "/Books/08_l/site.url";
  WriteBytes(url, "[InternetShortcut]\r\nURL=http://example.invalid/x\r\n");
  WriteBytes(lib.program + "/Books/08_l/bad.url", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n");
  WriteBytes(lib.program + "/Books/08_l/link.lnk", MakeShellLink(lib.Book("01_תנך/בראשית.txt")));
  LoadLibrary();
  // The shortcut files carry no "&UniqueId" line to look them up by, so they are found by their
  // folder in the table.
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    BookRecord& r = g_BookTable[i];
    if (r.path.find("/08_l/") == std::string::npos) continue;
    host.urls.clear();
    std::string shown;
    bool made = RenderBook(shown, &r.info);
    if (r.fileName == "site.url") {
      EXPECT_TRUE(made);
      // The address is passed on as it stands in the file, with no page path or anchor around it.
      EXPECT_EQ(host.urls, std::vector<std::string>{"http://example.invalid/x"});
    } else if (r.fileName == "bad.url") {
      EXPECT_FALSE(made);  // only web addresses are followed
      EXPECT_TRUE(host.urls.empty());
    } else {
      EXPECT_TRUE(made);
      // The link leads to the sample Genesis, and the page holds the text of that target.
      EXPECT_NE(ReadBytes(shown).find(cp1255::W("בראשית ברא")), std::string::npos);
    }
  }

  std::string html;
  FormatTextAsHtml(html, "$ t\r\n# h\r\nline @m(1)one\r\n<!--exaBDMHMH-->b\r\n", nullptr);
  // Title and heading lose their marks and turn bold, the macro call "@m(1)" disappears from
  // within its line, and breaks stand between lines but not after the last.
  EXPECT_EQ(html, "<b>t</b><BR>\n<b>h</b><BR>\nline one<BR>\n<b>b</b>");
  EXPECT_EQ(GetFastBookPath(GlobalFindBookByUniqueId(1001)), g_TempFolder + "/FastBook_1001.html");
}

}  // namespace

TEST_F(SpecialAndCombinedBooks, FoundPlaceInALaterLayerGetsTheExactFindAnchor) {
  const std::string folder = lib.program + "/Books/" + cp1255::W("06_משולב");
  WriteBytes(folder + "/main.txt", "&UniqueId=4201\r\n$ main\r\n# " + cp1255::W("פרק א") + "\r\nmain text a\r\n");
  // Counted from '$', "second" lies at byte 29: 8 for the title line, 9 for the heading and 12 for
  // "first note", line ends included. Hebrew letters take one byte each in this code page.
  const std::string comm = "&UniqueId=4202\r\n$ comm\r\n# " + cp1255::W("פרק א") + "\r\nfirst note\r\nsecond note\r\n";
  WriteBytes(folder + "/comm.txt", comm);
  ASSERT_TRUE(CombinedBookDefinition::Write(folder + "/combined.txt", 4200, 1, "combined",
                                            {{"main.txt", "", ""}, {"comm.txt", "", "comm"}}));
  LoadLibrary();
  BookInfo* combined = GlobalFindBookByUniqueId(4200);
  ASSERT_NE(combined, nullptr);
  // The hit's position counts from the first '$' of the commentary's own file.
  g_PageState.exactFindPosition = static_cast<std::int64_t>(comm.find("second") - comm.find('$'));
  // Index of the layer in the definition's list, 0 being the main text. The position is an offset
  // within that layer's file, so it means nothing without this index.
  g_PageState.exactFindFile = 1;
  std::string page = RenderInfo(combined);
  EXPECT_EQ(CountOf(page, "<a name=\"ExactFindPoint\"></a>"), 1);
  EXPECT_TRUE(InOrder(page, {"main text a", "first note", "<a name=\"ExactFindPoint\"></a>", "second note"}));
  // The same position in the main text's layer places it there instead.
  g_PageState.exactFindPosition = 3;
  // Offset 3 falls inside the title line "$ main", so the anchor comes before the first text of
  // the main layer.
  g_PageState.exactFindFile = 0;
  page = RenderInfo(combined);
  EXPECT_TRUE(InOrder(page, {"<a name=\"ExactFindPoint\"></a>", "main text a", "first note"}));
  g_PageState.exactFindFile = 0;
}
