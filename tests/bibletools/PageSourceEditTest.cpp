// Editing a book's source from its page, without a display: finding the selection's one line,
// rewriting a line with its backup, combined books, counting a marking's appearances, the link
// block edit of a file's bytes, and the flows through a fake window side.
#include <gtest/gtest.h>

#include <functional>

#include "AuthoringFixtures.h"
#include "authoring/ToolFiles.h"
#include "bibletools/PageSourceEdit.h"
#include "foundation/browser/PageMarks.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"

namespace {

class FakePageEditHost : public PageEditHost {
 public:
  explicit FakePageEditHost(ToolHost& tools) : tools_(tools) {}
  ToolHost& Tools() override { return tools_; }
  BookInfo* ActiveBook() override { return book; }
  BookInfo* PaneBook(int pane) override { return pane == 1 ? book : nullptr; }
  std::string SelectionMark() override { return mark; }
  std::string PageFilePath() override { return pageFile; }
  bool SelectionTexts(std::string& m, std::string& p) override {
    m = marked;
    p = page;
    return true;
  }
  bool RunLineEditor(LineEditRequest& r) override {
    editor.push_back(r);
    if (whileOpen) whileOpen();
    if (!answerOk) return false;
    r.lineText = edited;
    return true;
  }
  bool LinkAutoOn() override { return autoOn; }
  void OpenLinkSetting(const std::string& f, int line, const std::string& title) override {
    linkOpened.push_back(f + "|" + std::to_string(line) + "|" + title);
  }
  void SetMainCaption(const std::string& c) override { caption = c; }
  void RefreshActivePage() override { ++refreshes; }

  BookInfo* book = nullptr;
  std::string mark, pageFile, marked, page;
  bool answerOk = true, autoOn = false;
  std::string edited;
  std::function<void()> whileOpen;
  std::vector<LineEditRequest> editor;
  std::vector<std::string> linkOpened;
  std::string caption;
  int refreshes = 0;

 private:
  ToolHost& tools_;
};

class PageSourceEditTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    g_DebugMode = true;
    g_OnlineEditSettings = {};
  }
  void TearDown() override {
    g_DebugMode = false;
    g_OnlineEditSettings = {};
    plat::FailReplacingWrite(0);
    ToolTest::TearDown();
  }
  std::string File(const std::string& name, const std::string& bytes) {
    std::string path = plat::JoinPath(tempFolder_, name);
    EXPECT_TRUE(plat::WriteFileAtomic(path, bytes));
    return path;
  }
  std::string Read(const std::string& path) {
    std::string bytes;
    plat::ReadFile(path, bytes);
    return bytes;
  }
  std::string Backup() { return Read(ScratchPath(kPageEditBackupName)); }
  BookInfo* Book(int id, const char* fileName, const char* utf8Text) {
    AddBook(id, "ספר", fileName, utf8Text);
    return g_BookTable.FindByUniqueId(id);
  }

  FakePageEditHost page_{host_};
};

// ---- Finding the line -----------------------------------------------------------------------

TEST_F(PageSourceEditTest, FindingTheLineOfTheWrapper) {
  struct Case {
    const char* lines;
    const char* wrapper;
    const char* selected;
    WrappedLineResult result;
    int number;
    long start, end;
  };
  const Case cases[] = {
      {"א\r\nב\r\nג\r\nאבג דהו זחט\r\nסוף\r\n", "דהו זחט", "זחט", WrappedLineResult::kFound, 4, 8, 11},
      {"דהו זחט כאן\r\nב\r\n", "דהו זחט", "דהו", WrappedLineResult::kFound, 1, 0, 3},
      {"א\r\nדהו זחט\r\nג\r\nד\r\nדהו זחט\r\n", "דהו זחט", "זחט", WrappedLineResult::kNotUnique, 0, 0, 0},
      {"א\r\nב\r\n", "דהו זחט", "זחט", WrappedLineResult::kNotFound, 0, 0, 0},
      // The selection is looked for from the wrapper on, not from the line's start.
      {"זחט אבג זחט\r\n", "אבג זחט", "זחט", WrappedLineResult::kFound, 1, 8, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string path = File("find.txt", H(c.lines));
    WrappedLine found = FindWrappedLine(path, H(c.wrapper), H(c.selected));
    EXPECT_EQ(found.result, c.result);
    if (c.result == WrappedLineResult::kFound) {
      EXPECT_EQ(found.number, c.number);
      EXPECT_EQ(found.selStart, c.start);
      EXPECT_EQ(found.selEnd, c.end);
    }
  }
  EXPECT_EQ(FindWrappedLine(plat::JoinPath(tempFolder_, "none.txt"), "a", "a").result, WrappedLineResult::kCannotOpen);
}

TEST_F(PageSourceEditTest, TheOnlineReplacementMessagesAndASelectionHoldingAnAmpersand) {
  page_.book = Book(6501, "online.txt", "&UniqueId=6501\r\n$ ספר\r\nאחת R&D שתים\r\nשלוש\r\nשלוש\r\n");
  page_.answerOk = false;
  // The mark's parts are escaped, so the '&' of the selection comes back whole.
  page_.mark = JoinMark("", H("R&D שתים"), "R&D");
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  ASSERT_EQ(page_.editor.size(), 1u);
  EXPECT_EQ(page_.editor[0].storedLine, H("אחת R&D שתים"));
  EXPECT_EQ(page_.editor[0].selStart, 4);
  EXPECT_EQ(page_.editor[0].selEnd, 7);
  EXPECT_TRUE(host_.messages.empty());

  page_.mark = JoinMark("", H("שלוש"), H("שלוש"));
  PageSourceEdit::OnlineReplaceSelection(page_, 1);
  page_.mark = JoinMark("", H("חמש"), H("חמש"));
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  EXPECT_EQ(host_.Texts(),
            (std::vector<std::string>{"Internal error: wrapper text is not unique!", "ERROR: unique text not found!"}));
  EXPECT_EQ(page_.editor.size(), 1u);
  // A mark that could not be made ends it silently.
  page_.mark.clear();
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  EXPECT_EQ(host_.messages.size(), 2u);
}

// ---- Replacing a line -----------------------------------------------------------------------

TEST_F(PageSourceEditTest, ReplacingALineKeepsEveryOtherByteAndItsBackup) {
  const std::string before = H("&UniqueId=6502\r\n$ ספר\r\nשלישית\r\nרביעית ישנה\r\nחמישית\r\nאחרונה");
  page_.book = Book(6502, "replace.txt", "&UniqueId=6502\r\n$ ספר\r\nשלישית\r\nרביעית ישנה\r\nחמישית\r\nאחרונה");
  const std::string path = page_.book->owner->path;
  ASSERT_EQ(Read(path), before);
  page_.mark = JoinMark("", H("רביעית ישנה"), H("ישנה"));
  // Cancel changes nothing.
  page_.answerOk = false;
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  EXPECT_EQ(Read(path), before);
  // OK on line 4: that line rewritten with CR LF, the last line still without a line end.
  page_.answerOk = true;
  page_.edited = H("רביעית חדשה");
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  ASSERT_EQ(page_.editor.size(), 2u);
  EXPECT_EQ(page_.editor[1].storedLine, H("רביעית ישנה"));
  EXPECT_EQ(Read(path), H("&UniqueId=6502\r\n$ ספר\r\nשלישית\r\nרביעית חדשה\r\nחמישית\r\nאחרונה"));
  EXPECT_EQ(Backup(), before);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(PageSourceEditTest, AReplacementThatCannotBeMadeSaysSoAndLeavesTheBook) {
  const char* text = "&UniqueId=6503\r\n$ ספר\r\nשלישית\r\nרביעית\r\n";
  page_.book = Book(6503, "fail.txt", text);
  const std::string path = page_.book->owner->path;
  const std::string before = Read(path);
  page_.mark = JoinMark("", H("רביעית"), H("רביעית"));
  page_.edited = "x";
  // The new book file cannot be written.
  page_.whileOpen = [] { plat::FailReplacingWrite(1); };
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  EXPECT_EQ(Read(path), before);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].text.find(path), std::string::npos);
  // The backup cannot be written (a folder holds its name): no replacement goes ahead.
  const std::string backup = ScratchPath(kPageEditBackupName);
  plat::RemoveFile(backup);
  ASSERT_TRUE(plat::MakeFolder(backup));
  page_.whileOpen = nullptr;
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  EXPECT_EQ(Read(path), before);
  EXPECT_EQ(host_.messages.size(), 2u);
  ASSERT_TRUE(plat::RemoveFolder(backup));
  // The line changed on disk while the editor was open: nothing is written over it.
  const std::string other = H("&UniqueId=6503\r\n$ ספר\r\nשלישית\r\nרביעית אחרת\r\n");
  page_.whileOpen = [&] { ASSERT_TRUE(plat::WriteFileAtomic(path, other)); };
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  EXPECT_EQ(Read(path), other);
  EXPECT_EQ(host_.messages.size(), 3u);
}

TEST_F(PageSourceEditTest, EditLineLinks) {
  page_.book = Book(6504, "edlin.txt", "&UniqueId=6504\r\n$ ספר\r\nשלישית\r\nרביעית\r\n");
  const std::string path = page_.book->owner->path;
  page_.edited = H("שלישית מתוקנת");
  EXPECT_TRUE(PageSourceEdit::HandleEditLineCommand(page_, "edlin_3", 1));
  ASSERT_EQ(page_.editor.size(), 1u);
  EXPECT_EQ(page_.editor[0].mode, 0);
  EXPECT_EQ(page_.editor[0].storedLine, H("שלישית"));
  EXPECT_EQ(page_.editor[0].lineText, H("שלישית"));
  EXPECT_EQ(page_.editor[0].selStart, 0);
  EXPECT_EQ(page_.editor[0].selEnd, 0);
  EXPECT_EQ(Read(path), H("&UniqueId=6504\r\n$ ספר\r\nשלישית מתוקנת\r\nרביעית\r\n"));
  EXPECT_EQ(page_.refreshes, 0);
  // A line the book does not have opens nothing, but the command is claimed.
  EXPECT_TRUE(PageSourceEdit::HandleEditLineCommand(page_, "edlin_999", 1));
  EXPECT_EQ(page_.editor.size(), 1u);
  EXPECT_FALSE(PageSourceEdit::HandleEditLineCommand(page_, "other_3", 1));
  // With "Rfrsh" on, the page is refreshed and the next page does not go to a new tab.
  g_OnlineEditSettings.refresh = true;
  g_OpenNextPageInNewTab = true;
  page_.edited = H("רביעית מתוקנת");
  EXPECT_TRUE(PageSourceEdit::HandleEditLineCommand(page_, "edlin_4", 1));
  EXPECT_EQ(page_.refreshes, 1);
  EXPECT_FALSE(g_OpenNextPageInNewTab);
  EXPECT_EQ(Read(path), H("&UniqueId=6504\r\n$ ספר\r\nשלישית מתוקנת\r\nרביעית מתוקנת\r\n"));
}

// ---- Combined books -------------------------------------------------------------------------

TEST_F(PageSourceEditTest, CombinedBookFilesAndTheirSearch) {
  auto definition = [&](const std::vector<std::string>& names) {
    std::string text =
        "&UniqueId=6510&MixedDisplay=1\r\n$ משולב\r\n[General]\r\nFilesNumber=" + std::to_string(names.size()) + "\r\n";
    for (std::size_t i = 0; i < names.size(); ++i)
      text += "[File" + std::to_string(i + 1) + "]\r\nFileName=\"" + names[i] + "\"\r\n";
    return File("combined.txt", text);
  };
  std::vector<std::string> files;
  EXPECT_EQ(ListCombinedBookFiles(definition({"a.txt", "b.txt", "../c.txt"}), files), 2);
  EXPECT_EQ(files,
            (std::vector<std::string>{plat::JoinPath(tempFolder_, "a.txt"), plat::JoinPath(tempFolder_, "b.txt")}));
  EXPECT_EQ(ListCombinedBookFiles(definition({std::string(129, 'n'), std::string(128, 'm')}), files), 1);
  std::vector<std::string> many;
  for (int i = 1; i <= 40; ++i) many.push_back("f" + std::to_string(i) + ".txt");
  EXPECT_EQ(ListCombinedBookFiles(definition(many), files), 32);

  // The wrapper in the second file only, in neither, and once in each.
  page_.book = Book(6510, "combined.txt",
                    "&UniqueId=6510&MixedDisplay=1\r\n$ משולב\r\n[General]\r\nFilesNumber=2\r\n"
                    "[File1]\r\nFileName=\"a.txt\"\r\n[File2]\r\nFileName=\"b.txt\"\r\n");
  page_.book->mixedDisplay = 1;  // the library reads it from the header
  const std::string folder = plat::FolderOf(page_.book->owner->path);
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(folder, "a.txt"), H("עיקר\r\nפירוש\r\n")));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(folder, "b.txt"), H("שורה\r\nמילה יחידה\r\n")));
  page_.answerOk = false;
  page_.mark = JoinMark("", H("מילה יחידה"), H("יחידה"));
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  ASSERT_EQ(page_.editor.size(), 1u);
  EXPECT_EQ(page_.editor[0].storedLine, H("מילה יחידה"));
  EXPECT_TRUE(host_.messages.empty());
  page_.mark = JoinMark("", H("אין"), H("אין"));
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: unique text not found!"});
  page_.mark = JoinMark("", H("ש"), H("ש"));  // "שורה" in b, "פירוש" in a
  PageSourceEdit::OnlineReplaceSelection(page_, 0);
  EXPECT_EQ(page_.editor.size(), 3u);
  EXPECT_EQ(host_.messages.size(), 1u);
}

// ---- Link block edit ------------------------------------------------------------------------

TEST_F(PageSourceEditTest, CountingAppearances) {
  EXPECT_EQ(CountSelectionAppearances(H("אאאא"), H("אא")), 0);
  EXPECT_EQ(CountSelectionAppearances("\x02" + H("אאאא"), ""), 0);
  EXPECT_EQ(CountSelectionAppearances("\x02" + H("אאאא"), H("אא")), 2);
  EXPECT_EQ(CountSelectionAppearances(H("אא") + "\x02" + H("בבאאב"), H("אא")), 1);
}

TEST_F(PageSourceEditTest, TheBlockEditOfTheFilesBytes) {
  // Lines 1-2 header and title, 3 blank (the text start), 4-11 filler, 12 the line of the cases.
  auto book = [](const std::string& line12) {
    std::string text = "&UniqueId=1\r\n$ title\r\n\r\n";
    for (int i = 4; i <= 11; ++i) text += "l" + std::to_string(i) + "\r\n";
    return text + line12 + "\r\nend\r\n";
  };
  struct Case {
    std::string file, marked;
    int n;
    std::string error;
    std::string after;  // empty: unchanged
    int line;
  };
  const std::string big(4097, 'w');
  const Case cases[] = {
      {book("one word two"), "word", 1, "", book("one \r\n<!--exa-->word\r\n two"), 13},
      {book("word two"), "word", 1, "", book("<!--exb-->word\r\n two"), 12},
      {book("<!--exa-->the word"), "word", 1, "", "", 12},
      {book("w1 w w2 w w3 w"), "w ", 2, "", book("w1 w w2 \r\n<!--exa-->w \r\nw3 w"), 13},
      {book("w w w"), "w", 4, "ERROR: fail to find appearance number on source (HTML not appears like the source)!", "",
       0},
      {book(big), big, 1, "ERROR: marked block is too big!", "", 0},
      {book("a\rb"), "a\rb", 1, "ERROR: marked block contains CR or LF!", "", 0},
      {"&UniqueId=1\r\nno title\r\n\r\nword\r\n", "word", 1, "ERROR: fail to find $ sign!", "", 0},
      {"&UniqueId=1\n$ title\nword\n", "word", 1, "ERROR: fail to find text start!", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked.substr(0, 20) + " " + std::to_string(c.n));
    LinkBlockEdit edit = MakeLinkBlock(c.file, c.marked, c.n);
    EXPECT_EQ(edit.error, c.error);
    EXPECT_EQ(edit.changed, !c.after.empty());
    if (edit.changed) {
      EXPECT_EQ(edit.bytes, c.after);
    }
    EXPECT_EQ(edit.line, c.line);
  }
  // The title's "$" and the blank line after it come before the text: occurrences in the
  // header are not counted.
  LinkBlockEdit edit = MakeLinkBlock("&UniqueId=1 w\r\n$ w\r\n\r\nw\r\n", "w", 1);
  EXPECT_EQ(edit.bytes, "&UniqueId=1 w\r\n$ w\r\n\r\n<!--exb-->w\r\n\r\n");
}

TEST_F(PageSourceEditTest, TheBlockEditFlow) {
  const char* text = "&UniqueId=6520\r\n$ ספר\r\n\r\nאחת מילה שתים מילה שלוש מילה\r\n";
  page_.book = Book(6520, "block.txt", text);
  const std::string path = page_.book->owner->path;
  const std::string before = Read(path);
  page_.pageFile = path;
  page_.marked = H("מילה");
  // Without the page marker (link edit mode off) nothing can be counted.
  page_.page = H("ספר אחת מילה שתים מילה");
  PageSourceEdit::MarkSelectionAsLinkBlock(page_);
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to find appearance number on HTML!"});
  EXPECT_EQ(Read(path), before);
  // The second of three marked: the file changes there, the caption names it, and without Ctrl
  // and "Auto" the link window stays closed.
  page_.page = H("ספר") + "\x02" + H("אחת מילה שתים מילה");
  PageSourceEdit::MarkSelectionAsLinkBlock(page_);
  EXPECT_EQ(page_.caption, "App:2");
  const std::string after = H("&UniqueId=6520\r\n$ ספר\r\n\r\nאחת מילה שתים \r\n<!--exa-->מילה\r\n שלוש מילה\r\n");
  EXPECT_EQ(Read(path), after);
  EXPECT_EQ(Backup(), before);
  EXPECT_TRUE(page_.linkOpened.empty());
  EXPECT_EQ(page_.refreshes, 0);
  // With Ctrl held: the escape just made is named, the window opens on it and the page refreshes.
  host_.ctrl = true;
  page_.page = H("ספר") + "\x02" + H("אחת מילה שתים מילה");
  PageSourceEdit::MarkSelectionAsLinkBlock(page_);
  EXPECT_EQ(Read(path), after);
  ASSERT_EQ(page_.linkOpened.size(), 1u);
  EXPECT_EQ(page_.linkOpened[0], path + "|5|" + H("ספר"));
  EXPECT_EQ(page_.refreshes, 1);
  // A new file that cannot be written: the message, and the book as it was.
  host_.ctrl = false;
  page_.autoOn = true;
  page_.page = H("ספר") + "\x02" + H("אחת");
  page_.marked = H("אחת");
  plat::FailReplacingWrite(1);
  PageSourceEdit::MarkSelectionAsLinkBlock(page_);
  EXPECT_EQ(Read(path), after);
  EXPECT_EQ(host_.messages.back().text, "ERROR: fail to write file!");
  // Outside developer mode nothing happens.
  g_DebugMode = false;
  plat::FailReplacingWrite(0);
  const std::size_t shown = host_.messages.size();
  PageSourceEdit::MarkSelectionAsLinkBlock(page_);
  EXPECT_EQ(Read(path), after);
  EXPECT_EQ(host_.messages.size(), shown);
}

}  // namespace
