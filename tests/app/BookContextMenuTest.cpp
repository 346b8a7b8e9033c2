// The book context menu without a window: the entries by mode and kind of reference, what each
// entry does, the anchors of the references of a real book page; and the start of a letter-skip
// result's detail report.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/BookContextMenu.h"
#include "app/MainCommands.h"
#include "app/PageCommandDispatcher.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/pages/HtmlReport.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "personal/BookmarkFile.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "render/PageState.h"
#include "render/RenderGlobals.h"
#include "render/RenderHost.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using cp1255::W;

std::vector<int> Ids(const std::vector<MenuEntry>& menu) {
  std::vector<int> ids;
  for (const MenuEntry& e : menu) ids.push_back(e.id);
  return ids;
}

const MenuEntry* Entry(const std::vector<MenuEntry>& menu, int id) {
  for (const MenuEntry& e : menu)
    if (e.id == id) return &e;
  return nullptr;
}

TEST(BookContextMenu, ReferenceKindsAndAnchors) {
  struct Case {
    const char* reference;
    BookReferenceKind kind;
    const char* anchor;
  };
  const Case cases[] = {
      {"פרק א", BookReferenceKind::kHeading, "פרקBא"},
      {"בראשית", BookReferenceKind::kHeading, "בראשית"},
      {"פרק א 1", BookReferenceKind::kParagraph, "פרקBאB1"},
      {"ספר בראשית - פרק ב 12", BookReferenceKind::kParagraph, "ספרBבראשיתB-BפרקBבB12"},
      // A number that does not stand last after a blank is part of a heading's name.
      {"פרק 12א", BookReferenceKind::kHeading, "פרקB12א"},
      {"12 פרק", BookReferenceKind::kHeading, "12Bפרק"},
      {"פרק א ", BookReferenceKind::kHeading, "פרקBאB"},
  };
  for (const Case& c : cases) {
    BookReference r = ParseBookReference(W(c.reference));
    EXPECT_EQ(r.text, W(c.reference)) << c.reference;
    EXPECT_EQ(r.kind, c.kind) << c.reference;
    EXPECT_EQ(r.anchor, W(c.anchor)) << c.reference;
  }
}

TEST(BookContextMenu, EntriesByModeAndKind) {
  const BookReference heading = ParseBookReference(W("פרק א"));
  const BookReference paragraph = ParseBookReference(W("פרק א 3"));
  const std::vector<int> bookEntries = {bookmenu::kUserComment,  0, bookmenu::kPlaceBookmark,
                                        bookmenu::kRememberHere, 0, bookmenu::kFloatingBookmark,
                                        bookmenu::kRememberPlace};
  std::vector<int> withEditors = bookEntries;
  withEditors.insert(withEditors.end(), {0, 29111, 29112, 29241});

  struct Case {
    bool developer, coEditor;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {false, false, bookEntries},
      {true, false, withEditors},
      {false, true, withEditors},
      {true, true, withEditors},
  };
  for (const Case& c : cases)
    for (const BookReference* r : {&heading, &paragraph}) {
      BookMenuModes modes;
      modes.developer = c.developer;
      modes.coEditor = c.coEditor;
      std::vector<MenuEntry> menu = BuildBookContextMenu(*r, modes);
      EXPECT_EQ(Ids(menu), c.ids) << c.developer << c.coEditor;
      for (const MenuEntry& e : menu) {
        EXPECT_TRUE(e.enabled) << e.id;
        if (!e.IsSeparator()) {
          EXPECT_FALSE(e.text.empty()) << e.id;
        }
      }
    }

  // The texts the program's other menus use for the same actions, and the editors' commands.
  BookMenuModes dev;
  dev.developer = true;
  std::vector<MenuEntry> menu = BuildBookContextMenu(heading, dev);
  EXPECT_EQ(Entry(menu, bookmenu::kFloatingBookmark)->text, W("צור סימניה צפה - שאינה קשורה לכותרת - F8"));
  EXPECT_EQ(Entry(menu, bookmenu::kRememberPlace)->text, W("זכור את מקומי בספר זה - ללא קשר לכותרת - F9"));
  EXPECT_EQ(Entry(menu, 29111)->text, W("טען מילון מחדש"));
  EXPECT_EQ(Entry(menu, 29112)->text, W("ערוך מילון"));
  EXPECT_EQ(Entry(menu, 29241)->text, W("בנה מילון משולב מכל המילונים"));
  // The bookmark on the place names what was clicked.
  EXPECT_NE(Entry(menu, bookmenu::kPlaceBookmark)->text,
            Entry(BuildBookContextMenu(paragraph, dev), bookmenu::kPlaceBookmark)->text);

  // A pane without a book: the book's entries are there, disabled; the editors' are not.
  dev.paneHasBook = false;
  for (const MenuEntry& e : BuildBookContextMenu(paragraph, dev)) {
    if (e.IsSeparator()) continue;
    const bool editors = e.id == 29111 || e.id == 29112 || e.id == 29241;
    EXPECT_EQ(e.enabled, editors) << e.id;
  }
}

// The main window as the entries see it: every call one line.
class RecordingBookMenuHost : public BookMenuHost {
 public:
  std::vector<std::string> log;
  std::vector<std::string> shownAnchors;  // the place as the reader reads it, of each bookmark
  bool ctrl = false;

  void EditUserComment(const std::string& key, int pane) override {
    log.push_back("EditUserComment(" + key + "," + std::to_string(pane) + ")");
  }
  void AddBookmarkAtSelection(const std::string& anchor, int pane, bool remember, bool keyOnly, const std::string& text,
                              const std::string& shown) override {
    log.push_back("AddBookmarkAtSelection(" + anchor + "," + std::to_string(pane) + "," + (remember ? "1" : "0") + "," +
                  (keyOnly ? "1" : "0") + "," + text + ")");
    shownAnchors.push_back(shown);
  }
  void SwitchToGeneralBookmarkFile() override { log.push_back("SwitchToGeneralBookmarkFile()"); }
  void AddFloatingBookmark(bool ctrlHeld) override {
    log.push_back(std::string("AddFloatingBookmark(") + (ctrlHeld ? "ctrl" : "") + ")");
  }
  void RememberMyPlace() override { log.push_back("RememberMyPlace()"); }
  void RunCommand(int id) override { log.push_back("RunCommand(" + std::to_string(id) + ")"); }
  bool CtrlHeld() override { return ctrl; }
};

TEST(BookContextMenu, EachEntrysAction) {
  const BookReference paragraph = ParseBookReference(W("ספר בראשית - פרק א 2"));
  const std::string anchor = W("ספרBבראשיתB-BפרקBאB2");
  struct Case {
    int id;
    bool ctrl;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      // The comment's key is the whole reference, blanks and all.
      {bookmenu::kUserComment, false, {W("EditUserComment(ספר בראשית - פרק א 2,1)")}},
      {bookmenu::kPlaceBookmark, false, {"AddBookmarkAtSelection(" + anchor + ",1,0,0,)"}},
      {bookmenu::kPlaceBookmark, true, {"AddBookmarkAtSelection(" + anchor + ",1,0,0,<?>)"}},
      // Remembering the place switches to the general file first.
      {bookmenu::kRememberHere,
       false,
       {"SwitchToGeneralBookmarkFile()", "AddBookmarkAtSelection(" + anchor + ",1,1,0,)"}},
      {bookmenu::kFloatingBookmark, false, {"AddFloatingBookmark()"}},
      {bookmenu::kFloatingBookmark, true, {"AddFloatingBookmark(ctrl)"}},
      {bookmenu::kRememberPlace, false, {"RememberMyPlace()"}},
      {29111, false, {"RunCommand(29111)"}},
      {29112, true, {"RunCommand(29112)"}},
      {29241, false, {"RunCommand(29241)"}},
  };
  for (const Case& c : cases) {
    RecordingBookMenuHost host;
    host.ctrl = c.ctrl;
    EXPECT_TRUE(RunBookContextMenuChoice(c.id, paragraph, 1, host)) << c.id;
    EXPECT_EQ(host.log, c.log) << c.id << " ctrl " << c.ctrl;
    // A bookmark's name shows the place with its blanks.
    for (const std::string& shown : host.shownAnchors) EXPECT_EQ(shown, paragraph.text) << c.id;
  }
  // No choice, or an id that is no entry of the menu (a command of the file menu): nothing.
  for (int id : {0, -1, 29001, 29121, 29300, 29306}) {
    RecordingBookMenuHost host;
    EXPECT_FALSE(RunBookContextMenuChoice(id, paragraph, 0, host)) << id;
    EXPECT_TRUE(host.log.empty()) << id;
  }
}

// The floating and remember-my-place entries are the keys' own actions in MainCommands.
class RecordingWindow : public MainCommandHost {
 public:
  std::vector<std::string> calls;
  int ActivePane() override { return 1; }
  BookInfo* ShownBook() override { return nullptr; }
  void CloseCurrentTab() override {}
  void OpenBookmarkFile(const std::string& path) override { calls.push_back("OpenBookmarkFile(" + path + ")"); }
  void NewTab() override {}
  void CloseOtherTabs() override {}
  void RefreshActivePage(int) override {}
  void RedrawWindow() override {}
  bool GoBack() override { return false; }
  bool GoForward() override { return false; }
  void ShowTabHistory() override {}
  void SelectShownBookInTree() override {}
  void RebuildBookTree() override {}
  void ShowContentsPage() override {}
  void OpenDailyLearningSettings() override {}
  void OpenDayInfoStudy(int, int) override {}
  void ToggleSplitScreen() override {}
  void CloseProgram() override {}
  void ShowPage(const std::string&, const std::string&) override {}
  int TrackMenu(const std::vector<MenuEntry>&) override { return 0; }
  void ShowLnkButton(bool) override {}
  std::string SelectedText() override { return {}; }
  void SetSearchLineText(const std::string&) override {}
  bool CtrlHeld() override { return false; }
  bool ShellOpen(const std::string&) override { return false; }
  void AddFloatingBookmark(bool rememberLocation, const std::string& text) override {
    calls.push_back(std::string("AddFloatingBookmark(") + (rememberLocation ? "1" : "0") + "," + text + ")");
  }
  bool RecordToolCall(const std::string& line) override {
    calls.push_back(line);
    return false;
  }
  void OnFind() override {}
  void StopCurrentSearchTask() override {}
  void ToggleBookProperties() override {}
  bool RunBookConfigCopier() override { return false; }
  bool RunEditorTool(int, BookInfo*) override { return false; }
};

TEST(BookContextMenu, TheBookmarkEntriesAreTheKeysActions) {
  const std::string saved = g_BookmarksFileTitle;
  for (const bool general : {false, true}) {
    g_BookmarksFileTitle = general ? W("סימניות כלליות") : W("סימניות שלי");
    RecordingWindow byKey, byMenu;
    MainCommands keys(byKey), menu(byMenu);
    KeyContext context;
    keys.RunKey(DecideKey(mainkeys::kF9, kModNone, context), context);
    menu.RememberMyPlace();
    EXPECT_EQ(byMenu.calls, byKey.calls);
    EXPECT_EQ(byMenu.calls.back(), "AddFloatingBookmark(1,)");
    EXPECT_EQ(byMenu.calls.size(), general ? 1u : 2u);

    byKey.calls.clear();
    byMenu.calls.clear();
    keys.RunKey(DecideKey(mainkeys::kF8, kModCtrl, context), context);
    menu.AddFloatingBookmark(FloatingBookmarkText(true, false, 0, 1));
    EXPECT_EQ(byMenu.calls, byKey.calls);
    EXPECT_EQ(byMenu.calls, std::vector<std::string>{"AddFloatingBookmark(0,<?>)"});
  }
  g_BookmarksFileTitle = saved;
}

// Records the pages the renderer asks to show.
class ShownPages : public RenderHost {
 public:
  void Navigate(const std::string& url, const std::string&, int, int, const RenderedPageSource*) override {
    urls.push_back(url);
  }
  std::vector<std::string> urls;
};

// Every reference link of a real book page names a place the page has an anchor for, and a
// heading's reference is what the renderer opens the heading at.
using BookContextMenuPage = RenderFixture;

TEST_F(BookContextMenuPage, ReferencesOfABookPageHaveTheirAnchors) {
  ShownPages host;
  SetRenderHost(&host);
  std::string shown;
  BookInfo* genesis = GlobalFindBookByUniqueId(1001);
  ASSERT_TRUE(genesis);
  ASSERT_TRUE(RenderBook(shown, genesis, W("פרק ב").c_str(), 0, -1, 0));
  SetRenderHost(nullptr);
  const std::string page = ReadBytes(plat::JoinPath(g_TempFolder, "BookPane0.htm"));
  ASSERT_FALSE(page.empty());

  // The heading is opened at "#<anchor>" of its reference.
  ASSERT_EQ(host.urls.size(), 1u);
  const std::string url = host.urls[0];
  EXPECT_EQ(url.substr(url.find('#') + 1), ParseBookReference(W("פרק ב")).anchor);

  int headings = 0, paragraphs = 0;
  const std::regex link("href=\"#([^\"]*)!\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it) {
    const std::string command = (*it)[1];
    if (ClassifyPageCommand(NormalisePageCommand(command)) != PageCommandKind::kReference) continue;
    BookReference r = ParseBookReference(NormalisePageCommand(command));
    (r.kind == BookReferenceKind::kHeading ? headings : paragraphs)++;
    EXPECT_NE(page.find("<a name=\"" + r.anchor + "\">"), std::string::npos) << cp1255::ToUtf8(command);
  }
  EXPECT_GE(headings, 2);
  EXPECT_GE(paragraphs, 2);
}

// ---- The letter-skip result link ---------------------------------------------------------

class LetterSkip : public ::testing::Test {
 protected:
  void SetUp() override { out = plat::JoinPath(tmp.Path(), "detail.htm"); }

  std::string Research(const std::string& body) {
    std::string path = plat::JoinPath(tmp.Path(), "research.htm");
    WriteBytes(path, "<html><body>" + body + "</body></html>");
    return path;
  }

  TempFolder tmp;
  std::string out;
  const int values[5] = {2, 7, 130, 5, 4};  // book index, skip, offset, length, result
  std::vector<std::string> calls;
  bool writes = true;
  LetterSkipReportWriter writer = [this](const std::string& command, HtmlReport& page, std::string_view text) {
    calls.push_back(command + "|" + std::string(text.substr(0, text.find("-->") + 3)));
    EXPECT_TRUE(page.IsPageOpen());
    if (writes) page.WriteText("<p>report</p>");
    return writes;
  };
};

TEST_F(LetterSkip, TitleAndCommand) {
  EXPECT_EQ(LetterSkipReportTitle(values), W("דילוג 7 באופסט 130"));
  EXPECT_EQ(LetterSkipCommand(values), "dilug_2_7_130_5_4");
  const int negative[5] = {0, -3, 0, 1, 1};
  EXPECT_EQ(LetterSkipReportTitle(negative), W("דילוג -3 באופסט 0"));
}

TEST_F(LetterSkip, ThePageWithItsParametersComment) {
  const std::string comment = "<!-- parameters: be:0 eo:0 el:5 mins:1 maxs:9, book: a;b;-->";
  const std::string page = Research("<h1>x</h1>\n" + comment + "\n<a name='home'></a>BookFile2=c:\\a.txt;");
  EXPECT_EQ(StartLetterSkipReport(values, page, out, writer), out);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "dilug_2_7_130_5_4|" + comment);
  // The written page carries the title and what the writer wrote.
  const std::string shown = ReadBytes(out);
  EXPECT_NE(shown.find(W("דילוג 7 באופסט 130")), std::string::npos);
  EXPECT_NE(shown.find("<p>report</p>"), std::string::npos);

  // The writer's text runs from the comment to the page's end (the book list follows it).
  LetterSkipReportWriter whole = [&](const std::string&, HtmlReport&, std::string_view text) {
    EXPECT_EQ(text.substr(0, 17), "<!-- parameters: ");
    EXPECT_NE(text.find("BookFile2="), std::string_view::npos);
    return true;
  };
  EXPECT_EQ(StartLetterSkipReport(values, page, out, whole), out);

  // A writer that writes nothing leaves no page.
  writes = false;
  EXPECT_EQ(StartLetterSkipReport(values, page, out, writer), "");
  EXPECT_FALSE(plat::FileExists(out));
}

TEST_F(LetterSkip, WithoutTheCommentOrThePage) {
  // A look-alike without the blank after the colon, and a page without any comment.
  for (const std::string& body : {std::string("<!-- parameters:be:0 -->"), std::string("<!-- other -->text")}) {
    EXPECT_EQ(StartLetterSkipReport(values, Research(body), out, writer), "") << body;
    EXPECT_FALSE(plat::FileExists(out));
  }
  EXPECT_EQ(StartLetterSkipReport(values, plat::JoinPath(tmp.Path(), "missing.htm"), out, writer), "");
  EXPECT_EQ(StartLetterSkipReport(values, "", out, writer), "");
  EXPECT_TRUE(calls.empty());
  std::string_view found;
  EXPECT_FALSE(FindLetterSkipParameters("<!-- Parameters: x-->", found));
  EXPECT_TRUE(FindLetterSkipParameters("a<!-- parameters: x-->b", found));
  EXPECT_EQ(found, "<!-- parameters: x-->b");
}

}  // namespace
