// Downloads in the main window: a book of the tree whose file is missing but that the
// downloads table names opens as its download stub, whose link reaches the in-page commands;
// a bundle dropped on the window opens the downloads import over it; the downloads manager
// opens from the file menu and from its in-page command, and a run that writes the shown book
// shows it once the window closes; a book new to the library, imported from a bundle or fetched
// by a run, is in the book tree when the import or the run ends, and opens from there.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/timer.h>

#include <cstdlib>

#include "app/Di7Dlg.h"
#include "downloads/Downloader.h"
#include "downloads/DownloadsImportDlg.h"
#include "downloads/DownloadsManagerDbase.h"
#include "downloads/DownloadsManagerDlg.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/LocalServer.h"

namespace {

using namespace mainwin;

// Base fixture for the downloads tests: each starts with a downloads table of one book, id 1002,
// written before the window exists. The tests call Start() themselves, so a test that needs
// another table overwrites the file first.
class DownloadsUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ResetDownloadsTable();
    // Id 1002 and the file name match a book the sample library already holds, so deleting that
    // file is enough to make a book that is missing but named by the table. This table has no
    // conversion fields; tests that really download write their own.
    const std::string table = "[Book]\r\nBookName=" + H("משנה") + "\r\nFolder=Books\\" + H("02_משנה") +
                              "\r\n[Sub]\r\nSubName=" + H("ברכות") + "\r\nBookId=1002\r\nFileName=" + H("ברכות.txt") +
                              "\r\nTempUrl=https://example.org/b\r\nTempHtml=b.html\r\n";
    WriteBytes(plat::JoinPath(lib_.program, "DownloadsManager/WikiDownloadsTable.txt"), table);
  }
  // The base is torn down before the table is reset, so the reset comes after the window's own
  // teardown.
  void TearDown() override {
    MainWindowTest::TearDown();
    ResetDownloadsTable();
  }
  bool Called(const std::string& line) const {
    const std::vector<std::string>& c = dlg_->PageCommandCalls();
    return std::find(c.begin(), c.end(), line) != c.end();
  }
};

TEST_F(DownloadsUi, MissingBookShowsItsStubAndTheStubsLinkIsACommand) {
  // The anchor sits below another paragraph, so the test can check two things apart: the page text
  // shows that the help book opened, the fragment in the URL that it opened at the topic.
  WriteBytes(plat::JoinPath(lib_.program, "Books/05_HORADOT/help.htm"),
             "<html><body><p>top</p><a name=\"horadot\"></a><p>downloads help</p></body></html>");
  CDi7Dlg* dlg = Start();
  // The file goes only after Start(), when the tree already has an item for 1002 that ClickBook
  // can use.
  ASSERT_TRUE(plat::RemoveFile(lib_.Book("02_משנה/ברכות.txt")));
  ClickBook(1002);
  MyCTabCtrl* pane = dlg->GetActivePane();
  const std::string stubText = H("ספר זה אינו מסופק ביחד עם המאגר");
  // The view is fetched anew on each poll and may still be null. The load check alone is not
  // enough, because a page shown earlier could satisfy it; the stub's own text settles it.
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* view = CurrentView(pane);
        return view && view->IsLoadDone(100000) && PageText(view).find(stubText) != std::string::npos;
      },
      15000))
      << PageText(CurrentView(pane));
  CHHCtrl* view = CurrentView(pane);
  EXPECT_EQ(Script(view, "getComputedStyle(document.querySelector('center')).direction"), "rtl");
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(g_TempFolder, "download_stub_1002.txt")));
  // Pictures are taken only when DI7_SHOT_DIR is set, and no check depends on them. The pump gives
  // the page time to paint before the root window is captured.
  if (const char* dir = std::getenv("DI7_SHOT_DIR")) {
    Pump(500);
    std::system(("import -window root " + std::string(dir) + "/stub.png").c_str());
  }
  ClickLink(view, "#show_help=horadot!", "להצגת הסבר מפורט");
  // The link opens the help book at its topic.
  EXPECT_TRUE(WaitFor(
      [&] {
        CHHCtrl* v = CurrentView(pane);
        return v && v->IsLoadDone(100000) && PageText(v).find("downloads help") != std::string::npos;
      },
      15000));
  EXPECT_NE(CurrentView(pane)->GetLastURL().find("#horadot"), std::string::npos) << CurrentView(pane)->GetLastURL();
}

TEST_F(DownloadsUi, DroppedBundleOpensTheImportOverIt) {
  CDi7Dlg* dlg = Start();
  // The Hebrew name and upper-case extension are part of the case: the path must reach the dialog
  // unchanged, and the extension must be recognised in capitals.
  const std::string bundle = temp_.Sub("חבילה.LMD");
  WriteBytes(bundle,
             "&Quality=0500&Quantity=0800&UniqueId=1002&HiddenFromIndex=0&DownloadTime=&DownTime2=99&url=&BookName=" +
                 H("ברכות") + "&Downloaded=1\r\n$ x\r\n");
  // The dialog runs modally: a timer looks at it and closes it.
  std::string seenPath;
  // Stays -1 if the dialog never opens, which tells that failure apart from a dialog with an empty
  // list.
  int seenRows = -1;
  wxTimer timer;
  // The timer must be running before the drop is sent, since ProcessEvent does not return while
  // the dialog is modal; ticks still arrive through the dialog's own event loop.
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* import = dynamic_cast<DownloadsImportDlg*>(w); import && import->IsModal()) {
        // Stopped before anything else, so no later tick can act on a dialog that is already
        // ending.
        timer.Stop();
        seenPath = import->m_bundlePath;
        seenRows = import->List()->GetItemCount();
        import->EndModal(wxID_CANCEL);
        return;
      }
  });
  timer.Start(50);
  // The array must come from new[], because wxDropFilesEvent deletes it in its destructor. The
  // bundle is second, after a text file, so the handler has to look past the first name.
  auto* files = new wxString[2]{plat::ToWx(temp_.Sub("a.txt")), plat::ToWx(bundle)};
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, files);
  dlg->GetEventHandler()->ProcessEvent(drop);
  // Needed when no dialog appeared: the handler would otherwise still be waiting for one during
  // the checks.
  timer.Stop();
  EXPECT_EQ(seenPath, bundle);
  EXPECT_EQ(seenRows, 1);
  for (const std::string& call : dlg->PageCommandCalls())
    EXPECT_EQ(call.find("DownloadsImportDlg("), std::string::npos);
}

// Looks for the modal downloads manager on every tick and hands it to act (which closes it).
class ManagerWatch {
 public:
  // act runs on each 50 ms tick while the manager is modal. It returns false to be called again on
  // the next tick, and true once it has closed the dialog, which stops the timer.
  explicit ManagerWatch(std::function<bool(DownloadsManagerDlg&)> act) : act_(std::move(act)) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* m = dynamic_cast<DownloadsManagerDlg*>(w); m && m->IsModal()) {
          seen = true;
          if (act_(*m)) timer_.Stop();
          return;
        }
    });
    timer_.Start(50);
  }
  // A watch is declared after the locals its act refers to, so it is destroyed first, and no tick
  // can reach them even when an ASSERT leaves the test early.
  ~ManagerWatch() { timer_.Stop(); }
  bool seen = false;

 private:
  // Declared before the timer so that it outlives it: members are destroyed in reverse order.
  std::function<bool(DownloadsManagerDlg&)> act_;
  wxTimer timer_;
};

TEST_F(DownloadsUi, FileMenuOpensTheManagerAndItsHelpButtonClosesIt) {
  WriteBytes(plat::JoinPath(lib_.program, "Books/05_HORADOT/help.htm"),
             "<html><body><p>top</p><a name=\"horadot\"></a><p>downloads help</p></body></html>");
  CDi7Dlg* dlg = Start();
  int rows = -1;
  bool noAutoMark = false;
  int ticks = 0;
  ManagerWatch watch([&](DownloadsManagerDlg& m) {
    rows = m.List()->GetItemCount();
    // From the file menu this flag is expected to be true; from the in-page command, which comes
    // with a current book, false.
    noAutoMark = m.m_noAutoMark;
    // With pictures on, the first nine ticks return false and the tenth, about half a second in,
    // takes the picture and closes the window. Without them the first tick closes it.
    if (const char* dir = std::getenv("DI7_SHOT_DIR")) {
      // A few ticks for the window to paint, then the picture.
      if (++ticks < 10) return false;
      std::system(("import -window root " + std::string(dir) + "/downloads_manager.png").c_str());
    }
    wxCommandEvent click(wxEVT_BUTTON, DownloadsManagerDlg::kCloseWithHelpId);
    click.SetEventObject(m.FindWindow(DownloadsManagerDlg::kCloseWithHelpId));
    // The event starts at the button, and as a command event it travels up to the dialog, the way
    // a real click would.
    m.FindWindow(DownloadsManagerDlg::kCloseWithHelpId)->GetEventHandler()->ProcessEvent(click);
    return true;
  });
  wxCommandEvent command(wxEVT_MENU, 29200);
  command.SetEventObject(dlg);
  // Returns only after the manager has closed, so the values gathered by the watch can be checked
  // straight away.
  dlg->GetEventHandler()->ProcessEvent(command);
  EXPECT_TRUE(watch.seen);
  EXPECT_EQ(rows, 1);
  EXPECT_TRUE(noAutoMark);
  EXPECT_EQ(g_DownloadsManagerDlg, nullptr);
  MyCTabCtrl* pane = dlg->GetActivePane();
  EXPECT_TRUE(WaitFor(
      [&] {
        CHHCtrl* v = CurrentView(pane);
        return v && v->IsLoadDone(100000) && PageText(v).find("downloads help") != std::string::npos;
      },
      15000));
  for (const std::string& call : dlg->PageCommandCalls())
    EXPECT_EQ(call.find("OpenDownloadManager"), std::string::npos);
}

TEST_F(DownloadsUi, PageCommandOpensTheManagerAndARunShowsTheNewBook) {
  // Every path gets the same answer, so this one handler serves both the book's page and the
  // probe. The text goes out as UTF-8, which is why the table below sets Utf8Covertion, and the
  // main tags match its start and end markers.
  LocalServer server([](const Request& req, int fd) {
    LocalServer::Respond(fd, req, "200 OK", "", "<main>" + cp1255::ToUtf8(H("טקסט שהורד")) + "</main>");
  });
  ASSERT_TRUE(server.Ok());
  // Replaces the table from SetUp. It can be built only now, since the server's address is part of
  // it, and must be written before Start().
  const std::string table = "[Book]\r\nBookName=" + H("משנה") + "\r\nFolder=Books\\" + H("02_משנה") +
                            "\r\n[Sub]\r\nSubName=" + H("ברכות") + "\r\nBookId=1002\r\nFileName=" + H("ברכות.txt") +
                            "\r\nTempUrl=" + server.Url("/b") +
                            "\r\nTempHtml=b.html\r\nConvertor=General\r\nUtf8Covertion=1\r\n"
                            "RelevantTextStart=<main>\r\nRelevantTextEnd=</main>\r\n";
  WriteBytes(plat::JoinPath(lib_.program, "DownloadsManager/WikiDownloadsTable.txt"), table);
  CDi7Dlg* dlg = Start();
  Downloader::SetProbeUrl(server.Url("/probe"));
  ASSERT_TRUE(plat::RemoveFile(lib_.Book("02_משנה/ברכות.txt")));
  ClickBook(1002);
  MyCTabCtrl* pane = dlg->GetActivePane();
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* view = CurrentView(pane);
        return view && view->IsLoadDone(100000) && PageText(view).find(H("ספר זה אינו מסופק")) != std::string::npos;
      },
      15000));
  CHHCtrl* view = CurrentView(pane);
  // Puts a link to the manager at the top of the stub so that it can be clicked like any other.
  // The closing 'ok' gives the script a plain string as its result.
  Script(view,
         "document.body.insertAdjacentHTML('afterbegin', \"<p><a href='#open_download_manager_!'>manager</a></p>\");"
         "'ok'");
  // The starting values are the opposite of what is expected, so a manager that never opened
  // cannot pass the checks.
  int bookId = -1, checked = -1;
  bool noAutoMark = true, started = false;
  // Works in steps over several ticks: the first records the opening state and starts the run,
  // later ones wait, and the last closes the window.
  ManagerWatch watch([&](DownloadsManagerDlg& m) {
    if (!started) {
      bookId = m.m_currentBookId;
      noAutoMark = m.m_noAutoMark;
      // Becomes 1 only for a list of exactly one row that is ticked; with any other count GetCheck
      // is not called. The test ticks nothing itself, so the tick must come from the manager.
      checked = m.List()->GetItemCount() == 1 && m.List()->GetCheck(0);
      // Set before OnDownload, so a tick that arrives during that call cannot start a second run.
      started = true;
      m.m_endPauseMs = 0;
      m.OnDownload();
      return false;
    }
    // Both conditions are needed: the run must be over and the download button enabled again
    // before the window is cancelled.
    if (m.IsRunning() || !m.FindWindow(DownloadsManagerDlg::kDownloadId)->IsEnabled()) return false;
    m.OnCancel();
    return true;
  });
  ClickLink(view, "#open_download_manager_!", "manager");
  // Neither half is enough alone: seen turns true while the manager is still open, and the pointer
  // is also null before it opens.
  ASSERT_TRUE(WaitFor([&] { return watch.seen && g_DownloadsManagerDlg == nullptr; }, 30000));
  EXPECT_EQ(bookId, 1002);
  EXPECT_FALSE(noAutoMark);
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(plat::FileExists(lib_.Book("02_משנה/ברכות.txt")));
  // Nothing is clicked here: the pane that held the stub must change to the downloaded text by
  // itself.
  EXPECT_TRUE(WaitFor(
      [&] {
        CHHCtrl* v = CurrentView(pane);
        return v && v->IsLoadDone(100000) && PageText(v).find(H("טקסט שהורד")) != std::string::npos;
      },
      15000))
      << PageText(CurrentView(pane));
  for (const std::string& call : dlg->PageCommandCalls())
    EXPECT_EQ(call.find("OpenDownloadManager"), std::string::npos);
}

// A downloads table of two books of the sample's folder: its own ברכות and פאה, which the
// library does not hold yet; pages from url.
std::string TableWithNewBook(const std::string& url) {
  // No line break ends this string, because each [Sub] block begins with its own; the last one is
  // added on return. For the second book the loop gives BookId=1900 and TempHtml=1900.html.
  std::string table = "[Book]\r\nBookName=" + H("משנה") + "\r\nFolder=Books\\" + H("02_משנה");
  const std::pair<const char*, int> subs[] = {{"ברכות", 1002}, {"פאה", 1900}};
  for (const auto& [name, id] : subs)
    table += "\r\n[Sub]\r\nSubName=" + H(name) + "\r\nBookId=" + std::to_string(id) + "\r\nFileName=" + H(name) +
             ".txt\r\nTempUrl=" + url + "\r\nTempHtml=" + std::to_string(id) +
             ".html\r\nConvertor=General\r\nUtf8Covertion=1\r\nRelevantTextStart=<main>\r\nRelevantTextEnd=</main>";
  return table + "\r\n";
}

// The book's item in the tree: its text, and the book it names.
std::string TreeItemText(CDi7Dlg* dlg, int uniqueId) {
  // Checks the link both ways, from book to item and from item back to book. Failures come back as
  // bracketed texts, so a failed comparison shows which step broke.
  BookInfo* book = GlobalFindBookByUniqueId(uniqueId);
  if (!book || book->treeItem == kNoTreeItem) return "<no item>";
  // The book keeps its item as an integer, which is turned back into the pointer that wxTreeItemId
  // wraps.
  wxTreeItemId item(reinterpret_cast<void*>(book->treeItem));
  if (dlg->GetBookOfTreeItem(item) != book) return "<item of another book>";
  return plat::FromWx(dlg->BookTree()->GetItemText(item));
}

// Adds to the downloads fixture a message handler that records each text and answers OK, so no
// message box can hold up a test.
class NewBooksUi : public DownloadsUi {
 protected:
  void SetUp() override {
    DownloadsUi::SetUp();
    oldMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned flags) {
      messages_.emplace_back(text);
      // Holds the direction of the latest message only.
      rightToLeft_ = (flags & kMsgRightToLeft) != 0;
      return kIdOk;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so the old one must be back before the fixture is gone.
    SetUserMessageHandler(oldMessages_);
    DownloadsUi::TearDown();
  }
  // Clicks the book's tree item and waits for its page to show text.
  void OpenFromTree(int uniqueId, const std::string& text) {
    // A fatal failure inside ClickBook leaves only ClickBook; this macro makes it end this helper
    // as well, instead of waiting 15 seconds for a page.
    ASSERT_NO_FATAL_FAILURE(ClickBook(uniqueId));
    MyCTabCtrl* pane = dlg_->GetActivePane();
    EXPECT_TRUE(WaitFor(
        [&] {
          CHHCtrl* v = CurrentView(pane);
          return v && v->IsLoadDone(100000) && PageText(v).find(text) != std::string::npos;
        },
        15000))
        << PageText(CurrentView(pane));
    EXPECT_EQ(GetPaneBook(), GlobalFindBookByUniqueId(uniqueId));
  }
  BookInfo* GetPaneBook() { return dlg_->GetPaneBook(); }
  void Shot(const char* name) {
    if (const char* dir = std::getenv("DI7_SHOT_DIR")) {
      Pump(500);
      std::system(("import -window root " + std::string(dir) + "/" + name).c_str());
    }
  }
  std::vector<std::string> messages_;
  bool rightToLeft_ = false;
  UserMessageHandler oldMessages_;
};

TEST_F(NewBooksUi, ImportedNewBookIsInTheTreeAndTheImportSaysItIsDone) {
  WriteBytes(plat::JoinPath(lib_.program, "DownloadsManager/WikiDownloadsTable.txt"),
             TableWithNewBook("https://example.org/p"));
  CDi7Dlg* dlg = Start();
  ASSERT_EQ(GlobalFindBookByUniqueId(1900), nullptr);
  // Kept for comparison at the end, to show that adding a book leaves the existing item's text as
  // it was.
  const std::string oldItem = TreeItemText(dlg, 1002);
  const std::string bundle = temp_.Sub("new.lmd");
  // The bundle carries the id, the name and the text, but no folder. The file is later expected in
  // the folder that the downloads table gives for 1900.
  WriteBytes(bundle,
             "&Quality=0500&Quantity=0800&UniqueId=1900&HiddenFromIndex=0&DownloadTime=&DownTime2=99&url=&BookName=" +
                 H("פאה") + "&Downloaded=1\r\n$ " + H("פאה") + "\r\n" + H("טקסט מיובא") + "\r\n");
  int rows = -1;
  std::string itemDuringImport;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* import = dynamic_cast<DownloadsImportDlg*>(w); import && import->IsModal()) {
        timer.Stop();
        rows = import->List()->GetItemCount();
        if (rows == 1) import->List()->SetCheck(0, true);
        wxCommandEvent click(wxEVT_BUTTON, DownloadsImportDlg::kImportId);
        click.SetEventObject(import->FindWindow(DownloadsImportDlg::kImportId));
        import->FindWindow(DownloadsImportDlg::kImportId)->GetEventHandler()->ProcessEvent(click);
        // The tree has the book as soon as the import ends, the dialog still open.
        itemDuringImport = TreeItemText(dlg, 1900);
        import->EndModal(wxID_CANCEL);
        return;
      }
  });
  timer.Start(50);
  auto* files = new wxString[1]{plat::ToWx(bundle)};
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, files);
  dlg->GetEventHandler()->ProcessEvent(drop);
  timer.Stop();
  ASSERT_EQ(rows, 1);
  EXPECT_TRUE(plat::FileExists(lib_.Book("02_משנה/פאה.txt")));
  // An imported book's item shows the short name alone; a book fetched by a run gets the table's
  // book and sub names joined, after a leading space.
  EXPECT_EQ(itemDuringImport, H("פאה"));
  ASSERT_EQ(messages_.size(), 1u);
  // The message ends with the number of books imported, here 1.
  EXPECT_EQ(messages_[0], H("יבוא הספרים הושלם בהצלחה - מספר הספרים שיובאו: ") + "1");
  EXPECT_TRUE(rightToLeft_);
  // The books the tree had are still there.
  EXPECT_EQ(TreeItemText(dlg, 1002), oldItem);
  OpenFromTree(1900, H("טקסט מיובא"));
  Shot("imported_book.png");
}

TEST_F(NewBooksUi, RunThatFetchesANewBookPutsItInTheTree) {
  LocalServer server([](const Request& req, int fd) {
    LocalServer::Respond(fd, req, "200 OK", "", "<main>" + cp1255::ToUtf8(H("טקסט שהורד")) + "</main>");
  });
  ASSERT_TRUE(server.Ok());
  WriteBytes(plat::JoinPath(lib_.program, "DownloadsManager/WikiDownloadsTable.txt"),
             TableWithNewBook(server.Url("/p")));
  CDi7Dlg* dlg = Start();
  Downloader::SetProbeUrl(server.Url("/probe"));
  ASSERT_EQ(GlobalFindBookByUniqueId(1900), nullptr);
  const std::string oldItem = TreeItemText(dlg, 1002);
  bool started = false;
  int marked = 0;
  ManagerWatch watch([&](DownloadsManagerDlg& m) {
    if (!started) {
      started = true;
      // Only the new book.
      for (int row = 0; row < m.List()->GetItemCount(); ++row) {
        // List rows are mapped to table entries through m_rowToIndex, so the test does not rely on
        // both having the same order.
        const bool isNew = m.m_table.GetSub(m.m_rowToIndex[row])->BookId == 1900;
        // Sets every row, ticked or not, so whatever the manager marked on opening does not
        // matter. Of the two rows only 1900 stays ticked, which leaves marked at 1.
        m.List()->SetCheck(row, isNew);
        marked += isNew;
      }
      m.m_endPauseMs = 0;
      m.OnDownload();
      return false;
    }
    if (m.IsRunning() || !m.FindWindow(DownloadsManagerDlg::kDownloadId)->IsEnabled()) return false;
    m.OnCancel();
    return true;
  });
  wxCommandEvent command(wxEVT_MENU, 29200);
  command.SetEventObject(dlg);
  dlg->GetEventHandler()->ProcessEvent(command);
  ASSERT_TRUE(watch.seen);
  ASSERT_EQ(marked, 1);
  ASSERT_TRUE(plat::FileExists(lib_.Book("02_משנה/פאה.txt")));
  // The run names the book by its table's names.
  EXPECT_EQ(TreeItemText(dlg, 1900), " " + H("משנה - פאה"));
  EXPECT_EQ(TreeItemText(dlg, 1002), oldItem);
  OpenFromTree(1900, H("טקסט שהורד"));
  Shot("downloaded_book.png");
}

}  // namespace
