// The downloads manager under a display: the opening with and without a known book, the
// columns, the marks and the group menu, the bundles and dropped files, the source site, a run
// polled by the window's timer (a server on 127.0.0.1), closing during a run, and the
// developer's Replacer button with a stand-in program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>

#include <cstdlib>
#include <ctime>

#include "downloads/BookBundles.h"
#include "downloads/DownloadedBookHeader.h"
#include "downloads/Downloader.h"
#include "downloads/DownloadsImportDlg.h"
#include "downloads/DownloadsManagerDlg.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/downloads/DownloadsFixtures.h"
#include "tests/downloads/ui/UserClose.h"
#include "tests/support/LocalServer.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Fixture for the downloads manager: a local web server gives the pages, a table of three books
// points at it, and the library already holds two of the five parts. The rows are parts 1, 2 and 3
// of book A, then book B and book C; rows 1 and 3 are the ones in the library, and the tests rely
// on these positions. The file prompt and the import dialog are replaced by recorders, so that
// neither blocks a test.
class ManagerDlg : public ::testing::Test {
 protected:
  // The order matters: the server has to run first because its port goes into base, and base goes
  // into the probe URL and the table's addresses.
  void SetUp() override {
    // The slow path announces 10,000,000 bytes and sends 64 of them every 20 ms, which would take
    // about 52 minutes, so a download of it is still going when a test stops it.
    server = std::make_unique<LocalServer>([this](const Request& req, int fd) {
      if (req.path == "/slow") {
        // Trickles until the client goes or the server stops.
        LocalServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\nConnection: close\r\n\r\n");
        while (!server->Stopping() && LocalServer::Send(fd, std::string(64, 'x'))) wxMilliSleep(20);
        return;
      }
      // The markers around the text match RelevantTextStart and RelevantTextEnd in the table, and
      // the text is sent as UTF-8 to fit Utf8Covertion=1. The path in the body makes the pages
      // differ.
      LocalServer::Respond(fd, req, "200 OK", "", "<main>" + cp1255::ToUtf8(H("דף")) + req.path + "</main>");
    });
    ASSERT_TRUE(server->Ok());
    base = "http://127.0.0.1:" + std::to_string(server->Port());
    Downloader::SetProbeUrl(base + "/probe");
    // Book A (three parts, mixed id 800), book B and book C.
    auto sub = [&](const std::string& name, int id, const std::string& file, const std::string& page) {
      // The page name serves both as the server's path and, with .html added, as the TempHtml
      // name: a1 gives /a1 and a1.html.
      return std::vector<std::string>{"[Sub]",
                                      "SubName=" + name,
                                      "BookId=" + std::to_string(id),
                                      "FileName=" + file,
                                      "TempUrl=" + base + "/" + page,
                                      "TempHtml=" + page + ".html",
                                      "Convertor=General",
                                      "Utf8Covertion=1",
                                      "RelevantTextStart=<main>",
                                      "RelevantTextEnd=</main>"};
    };
    std::vector<std::string> table = {"[Book]", "BookName=ספר א", "Folder=Books/dl", "MixedBookId=800",
                                      "HomePage=" + base + "/home"};
    for (auto& part :
         {sub("חלק 1", 801, "a1.txt", "a1"), sub("חלק 2", 802, "a2.txt", "a2"), sub("חלק 3", 803, "a3.txt", "a3")})
      table.insert(table.end(), part.begin(), part.end());
    // The file: address here and the javascript: one of the next book are for the source site
    // test, which expects neither to be opened.
    for (const char* line : {"[Book]", "BookName=ספר ב", "Folder=Books/dl", "HomePage=file:///etc/passwd"})
      table.push_back(line);
    auto b = sub("", 804, "b.txt", "b");
    table.insert(table.end(), b.begin(), b.end());
    for (const char* line : {"[Book]", "BookName=ספר ג", "Folder=Books/dl", "HomePage=javascript:x"})
      table.push_back(line);
    auto c = sub("", 805, "c.txt", "c");
    table.insert(table.end(), c.begin(), c.end());
    fx.WriteTable(table);
    // The library holds part 2 (quantity 1000, quality 666) and book B (quantity 5, quality 0).
    WriteBytes(fx.Book("Books/dl/a2.txt"), DownloadedBook(802, 1700000000, "ספר א - חלק 2", "x\r\n", 666, 1000));
    WriteBytes(fx.Book("Books/dl/b.txt"), DownloadedBook(804, 1700000500, "ספר ב", "x\r\n", 0, 5));
    plat::MakeFolders(fx.folders.pagesFolder);
    oldRunner = SetFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<std::string> {
      requests.push_back(request);
      return answer;
    });
    // These globals outlive a dialog, so a stop or an end left by an earlier test has to be
    // cleared before a new run.
    g_DownloadStopRequest = false;
    g_DownloadRunDone = false;
  }
  // Undoes process-wide settings that SetUp and single tests change. It belongs here and not at
  // the end of the tests because gtest also runs TearDown after a failed ASSERT.
  void TearDown() override {
    SetFileDialogRunner(oldRunner);
    Downloader::SetProbeUrl("");
    g_DebugModeAtStart = false;
    g_NoFileAccess = false;
    g_ReplacerExecutable.clear();
  }

  // The fields are set between construction and Initialise, because Initialise acts on the book id
  // and the no-mark flag when it fills and marks the list. The import hook stores the bundle's
  // path in place of opening the import dialog.
  DownloadsManagerDlg* Make(int bookId, bool noAutoMark) {
    auto* dlg = new DownloadsManagerDlg(nullptr, fx.folders, fx.tmp.Sub("user"));
    dlg->m_currentBookId = bookId;
    dlg->m_noAutoMark = noAutoMark;
    dlg->m_endPauseMs = 0;
    dlg->m_runImportDialog = [this](DownloadsImportDlg& import) { imports.push_back(import.m_bundlePath); };
    dlg->Initialise();
    return dlg;
  }
  static std::vector<int> Checked(DownloadsManagerDlg* dlg) {
    std::vector<int> rows;
    for (int r = 0; r < dlg->List()->GetItemCount(); ++r)
      if (dlg->List()->GetCheck(r)) rows.push_back(r);
    return rows;
  }
  static bool Enabled(DownloadsManagerDlg* dlg, int id) { return dlg->FindWindow(id)->IsEnabled(); }
  // OnCancel comes first because it ends a run and clears g_DownloadsManagerDlg. Destroy of a
  // top-level window puts off the deletion, and the short pump gives wx the chance to carry it out
  // before the fixture goes.
  static void Destroy(DownloadsManagerDlg* dlg) {
    dlg->OnCancel();
    dlg->Destroy();
    wxtest::Pump(10);
  }
  bool WaitForRunEnd(DownloadsManagerDlg* dlg) {
    return wxtest::WaitFor([&] { return !dlg->IsRunning(); }, 30000);
  }

  DownloadsFixture fx;
  MessageCatcher messages;
  std::unique_ptr<LocalServer> server;
  std::string base;
  FileDialogRunner oldRunner;
  std::vector<FileDialogRequest> requests;
  std::optional<std::string> answer;
  std::vector<std::string> imports;
};

// No record has the id 4242, so the dialog drops it to 0, and the filter for the current book has
// nothing to work on: its box is disabled and clear, and all five rows stay.
TEST_F(ManagerDlg, OpeningWithAnUnknownBookListsEverything) {
  DownloadsManagerDlg* dlg = Make(4242, false);
  auto* onlyCurrent = wxDynamicCast(dlg->FindWindow(DownloadsManagerDlg::kShowOnlyCurrentId), wxCheckBox);
  EXPECT_EQ(dlg->GetTitle(), wxString::FromUTF8("מנהל ההורדות"));
  EXPECT_EQ(dlg->m_currentBookId, 0);
  EXPECT_FALSE(onlyCurrent->IsEnabled());
  EXPECT_FALSE(onlyCurrent->GetValue());
  EXPECT_EQ(dlg->List()->GetItemCount(), 5);
  EXPECT_TRUE(Checked(dlg).empty());
  EXPECT_FALSE(Enabled(dlg, DownloadsManagerDlg::kStopId));  // no run yet
  // The developer's controls stay hidden outside the developer mode.
  EXPECT_FALSE(dlg->FindWindow(DownloadsManagerDlg::kOpenReplacerId)->IsShown());
  EXPECT_EQ(g_DownloadsManagerDlg, dlg);
  Destroy(dlg);
  EXPECT_EQ(g_DownloadsManagerDlg, nullptr);
}

// The window closes by its Hebrew close button and by Escape, without a window manager's box.
TEST_F(ManagerDlg, TheCloseButtonAndEscapeCloseTheWindow) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "the close button");
    DownloadsManagerDlg dlg(nullptr, fx.folders, fx.tmp.Sub("user"));
    dlg.m_endPauseMs = 0;
    const UserCloseResult r = CloseAsTheUser(dlg, DownloadsManagerDlg::kCloseId, escape);
    EXPECT_EQ(r.code, wxID_CANCEL);
    EXPECT_TRUE(r.buttonShown);
    EXPECT_EQ(r.label, "סגור");
    EXPECT_TRUE(r.rightToLeft);
    EXPECT_EQ(g_DownloadsManagerDlg, nullptr);
  }
}

TEST_F(ManagerDlg, OpeningWithAKnownBookMarksItsMissingParts) {
  g_DebugModeAtStart = true;
  DownloadsManagerDlg* dlg = Make(800, false);
  MyList* list = dlg->List();
  ASSERT_EQ(list->GetItemCount(), 3);
  // Row 1 is part 2, which the library holds, so it stays unmarked.
  EXPECT_EQ(Checked(dlg), (std::vector<int>{0, 2}));
  EXPECT_TRUE(dlg->FindWindow(DownloadsManagerDlg::kShowOnlyCurrentId)->IsEnabled());
  for (int id : {1872, 1877, 1878, 1879, 1880}) EXPECT_TRUE(dlg->FindWindow(id)->IsShown()) << id;
  // Columns.
  ASSERT_EQ(list->GetColumnCount(), 5);
  const char* titles[] = {"שם הספר", "דפים", "נבדקו", "זמן עדכון", "דף הבית"};
  const int widths[] = {250, 60, 60, 120, 600};
  for (int c = 0; c < 5; ++c) {
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(c, column);
    EXPECT_EQ(column.GetText(), wxString::FromUTF8(titles[c]));
    EXPECT_EQ(list->GetColumnWidth(c), widths[c]);
  }
  EXPECT_EQ(list->GetText(0, 0), H(" ספר א - חלק 1 "));
  EXPECT_EQ(list->GetText(1, 0), " - ");
  EXPECT_EQ(list->GetText(2, 0), " - ");
  EXPECT_EQ(list->GetText(3, 0), H("לא קיים"));
  EXPECT_EQ(list->GetText(4, 0), base + "/home");
  // Quantity and quality are stored in thousandths: 1000 gives 100%, and 666 gives 66%, cut and
  // not rounded.
  EXPECT_EQ(list->GetText(1, 1), "100%");
  EXPECT_EQ(list->GetText(2, 1), "66%");
  std::string stamp = FormatTimeStamp(1700000000);
  stamp.replace(stamp.find('\t'), 1, "   ");
  EXPECT_EQ(list->GetText(3, 1), stamp);
  // The no-mark flag: nothing marked, nothing filtered.
  Destroy(dlg);
  dlg = Make(800, true);
  EXPECT_EQ(dlg->List()->GetItemCount(), 5);
  EXPECT_TRUE(Checked(dlg).empty());
  // A quantity of 5 is half a percent, which plain cutting would show as 0%; the cell gives 1%
  // instead, so a small amount still shows.
  EXPECT_EQ(dlg->List()->GetText(1, 3), "1%");  // a quantity of 5
  EXPECT_EQ(dlg->List()->GetText(2, 3), " - ");
  Destroy(dlg);
}

TEST_F(ManagerDlg, MarksTheGroupMenuAndHiddenRows) {
  DownloadsManagerDlg* dlg = Make(0, true);
  std::vector<std::string> shown;
  int pick = 0;
  // The replacement menu returns the position of the chosen item, and the empty string between the
  // two entries takes up position 1. So 0 marks what is new, 2 marks everything, and -1 is a menu
  // dismissed without a choice.
  dlg->m_pickFromMenu = [&](const std::vector<std::string>& items) {
    shown = items;
    return pick;
  };
  dlg->OnMarkGroup();
  EXPECT_EQ(shown, (std::vector<std::string>{H("ספר א    רק מה שחדש"), "", H("ספר א    הכל")}));
  EXPECT_EQ(Checked(dlg), (std::vector<int>{0, 2}));  // only the missing parts
  dlg->MarkAll(false);
  pick = 2;
  dlg->OnMarkGroup();
  EXPECT_EQ(Checked(dlg), (std::vector<int>{0, 1, 2}));
  pick = -1;  // dismissed
  dlg->MarkAll(false);
  dlg->OnMarkGroup();
  EXPECT_TRUE(Checked(dlg).empty());

  // A hidden row keeps its mark in the table; an export clears it first.
  dlg->List()->SetCheck(1, true);  // part 2, in the library
  dlg->List()->SetCheck(3, true);  // book B, in the library
  auto* hide = wxDynamicCast(dlg->FindWindow(DownloadsManagerDlg::kHideExistingId), wxCheckBox);
  // SetValue sends no event, so the list has to be refreshed by hand. Hiding rows 1 and 3 leaves
  // parts 1 and 3 of book A and book C.
  hide->SetValue(true);
  dlg->RefreshList();
  EXPECT_EQ(dlg->List()->GetItemCount(), 3);
  EXPECT_TRUE(Checked(dlg).empty());
  // GetSub counts in the table, hidden records included, so 1 is still part 2 here, while list row
  // 1 is now part 3.
  EXPECT_EQ(dlg->m_table.GetSub(1)->Marked, 1);
  dlg->List()->SetCheck(0, true);
  const std::string bundle = fx.tmp.Sub("out.lmd");
  dlg->ExportBundle(bundle, false);
  EXPECT_EQ(dlg->m_table.GetSub(1)->Marked, 0);
  EXPECT_EQ(dlg->m_table.GetSub(3)->Marked, 0);
  EXPECT_EQ(dlg->m_table.GetSub(0)->Marked, 1);
  hide->SetValue(false);
  dlg->RefreshList();
  EXPECT_EQ(Checked(dlg), (std::vector<int>{0}));
  dlg->MarkMissingBooks();
  EXPECT_EQ(Checked(dlg), (std::vector<int>{0, 2, 4}));
  Destroy(dlg);
}

TEST_F(ManagerDlg, BundlesAndDrops) {
  DownloadsManagerDlg* dlg = Make(0, true);
  // The dropped files are not created: the check goes by the name, letter case included, and the
  // recorder does not open them.
  dlg->OnDropFiles({fx.tmp.Sub("x.LMD")});
  EXPECT_TRUE(imports.empty());
  dlg->OnDropFiles({fx.tmp.Sub("x.lmd")});
  EXPECT_EQ(imports, (std::vector<std::string>{fx.tmp.Sub("x.lmd")}));

  // With file access off, both commands must stop before the prompt; the one import in the list
  // comes from the drop above.
  g_NoFileAccess = true;
  dlg->OnExport();
  dlg->OnImport();
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(imports.size(), 1u);
  g_NoFileAccess = false;

  dlg->List()->SetCheck(3, true);
  answer = fx.tmp.Sub("export.lmd");
  // The default name ends in the time as eight hex digits, 1700000000 for instance as 6553f100.
  // The clock may move to the next second before OnExport reads it, so the name for before + 1 is
  // accepted too.
  const std::time_t before = std::time(nullptr);
  dlg->OnExport();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].open);
  EXPECT_EQ(requests[0].initialFolder, plat::DesktopFolder());
  char lo[64], hi[64];
  std::snprintf(lo, sizeof lo, "ZidizavDownloads_%08x.lmd", static_cast<unsigned>(before));
  std::snprintf(hi, sizeof hi, "ZidizavDownloads_%08x.lmd", static_cast<unsigned>(before + 1));
  EXPECT_TRUE(requests[0].defaultName == lo || requests[0].defaultName == hi) << requests[0].defaultName;
  std::vector<DownloadsBundleEntry> entries;
  ASSERT_TRUE(LoadBundle(*answer, entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].UniqueId, 804);

  // The general backup goes by what the library holds and not by the marks: the test marked row 3
  // alone, yet the bundle gets part 2 of book A as well as book B.
  dlg->OnGeneralBackup();
  std::vector<plat::FolderEntry> backups = plat::ListFolder(fx.folders.backupsFolder);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].name.rfind("manual_complete_backup_", 0), 0u);
  entries.clear();
  ASSERT_TRUE(LoadBundle(plat::JoinPath(fx.folders.backupsFolder, backups[0].name), entries));
  EXPECT_EQ(entries.size(), 2u);  // every book that the library holds

  dlg->OnImport();
  EXPECT_EQ(imports.size(), 2u);
  Destroy(dlg);
}

TEST_F(ManagerDlg, SourceSiteOpensOnlyWebAddresses) {
  DownloadsManagerDlg* dlg = Make(0, true);
  std::vector<std::string> opened;
  dlg->m_openWebAddress = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  dlg->OnOpenSourceSite();  // no selection
  // Row 0 has an http address, row 3 a file: one and row 4 a javascript: one. A single opened
  // address at the end shows that the last two, and the call without a selection, were ignored.
  for (int row : {0, 3, 4}) {
    dlg->List()->SelectItem(row);
    dlg->OnOpenSourceSite();
  }
  EXPECT_EQ(opened, (std::vector<std::string>{base + "/home"}));
  Destroy(dlg);
}

TEST_F(ManagerDlg, RunPolledByTheTimer) {
  DownloadsManagerDlg* dlg = Make(0, true);
  dlg->List()->SetCheck(0, true);
  dlg->List()->SetCheck(3, true);
  auto* keep = wxDynamicCast(dlg->FindWindow(DownloadsManagerDlg::kKeepTempFilesId), wxCheckBox);
  keep->SetValue(false);
  dlg->OnDownload();
  // There are two waits because the end of the run and the return of the buttons are separate
  // steps, and the window may do the second one later.
  ASSERT_TRUE(WaitForRunEnd(dlg));
  ASSERT_TRUE(wxtest::WaitFor([&] { return Enabled(dlg, DownloadsManagerDlg::kDownloadId); }));
  EXPECT_FALSE(Enabled(dlg, DownloadsManagerDlg::kStopId));
  EXPECT_EQ(dlg->m_shownStatus, H("הפעולה הושלמה בהצלחה"));
  EXPECT_TRUE(dlg->m_refreshAfterRun);
  // The books are written and the list shows them; the list's marks stay.
  EXPECT_TRUE(plat::FileExists(fx.Book("Books/dl/a1.txt")));
  EXPECT_NE(dlg->List()->GetText(3, 0), H("לא קיים"));
  EXPECT_EQ(Checked(dlg), (std::vector<int>{0, 3}));
  // The automatic backup holds the library's copy of book B as it was.
  std::vector<plat::FolderEntry> backups = plat::ListFolder(fx.folders.backupsFolder);
  // Part 1 had no file before the run, so the backup has one entry. Its time, 1700000500, is that
  // of the file SetUp wrote, which shows that the backup was made before the download replaced it.
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].name.rfind("before_download_", 0), 0u);
  std::vector<DownloadsBundleEntry> entries;
  ASSERT_TRUE(LoadBundle(plat::JoinPath(fx.folders.backupsFolder, backups[0].name), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].DownTime2, 1700000500);
  Destroy(dlg);
}

TEST_F(ManagerDlg, NoConnection) {
  // Nothing is expected to listen on port 1, so the probe fails and the download is refused before
  // a run starts.
  Downloader::SetProbeUrl("http://127.0.0.1:1/");
  DownloadsManagerDlg* dlg = Make(0, true);
  dlg->List()->SetCheck(0, true);
  dlg->OnDownload();
  EXPECT_FALSE(dlg->IsRunning());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0], H("לא ניתן לבצע את הפעולה ללא חיבור לרשת"));
  Destroy(dlg);
}

TEST_F(ManagerDlg, ClosingDuringARunStopsAndWaits) {
  fx.WriteTable({"[Book]", "BookName=slow", "Folder=Books/dl", "[Sub]", "BookId=9", "FileName=s.txt",
                 "TempUrl=" + base + "/slow", "TempHtml=s.html", "Convertor=General"});
  DownloadsManagerDlg* dlg = Make(0, true);
  dlg->Show();
  dlg->MarkAll(true);
  dlg->OnDownload();
  ASSERT_TRUE(dlg->IsRunning());
  // Waiting until the request has reached the server makes the cancel fall inside a transfer and
  // not before it. The pump after it lets the window's timer bring the controls up to date.
  ASSERT_TRUE(wxtest::WaitFor([&] { return server->Count("/slow") == 1; }, 10000));
  wxtest::Pump(100);
  // Only the stop button is enabled during the run.
  EXPECT_TRUE(Enabled(dlg, DownloadsManagerDlg::kStopId));
  for (int id : {DownloadsManagerDlg::kDownloadId, DownloadsManagerDlg::kListId, DownloadsManagerDlg::kExportId,
                 DownloadsManagerDlg::kImportId, DownloadsManagerDlg::kCloseWithHelpId})
    EXPECT_FALSE(Enabled(dlg, id)) << id;
  if (const char* shot = std::getenv("DI7_SHOT_DOWNLOADS_MANAGER")) {
    wxtest::Pump(300);
    std::system((std::string("import -window root ") + shot).c_str());
  }
  // OnCancel returns after the run has ended, so the checks follow without a wait: no run, no
  // global pointer, and no book file from the part of the page that had come in.
  dlg->OnCancel();
  EXPECT_FALSE(dlg->IsRunning());
  EXPECT_EQ(g_DownloadsManagerDlg, nullptr);
  EXPECT_FALSE(plat::FileExists(fx.Book("Books/dl/s.txt")));
  dlg->Destroy();
  wxtest::Pump(10);
}

TEST_F(ManagerDlg, ListOnlyWritesTheReport) {
  g_DebugModeAtStart = true;
  std::vector<std::string> documents;
  // The old opener is put back at the end of the test itself, since TearDown does not do it. An
  // ASSERT that failed in between would skip that step.
  plat::DocumentOpener old = plat::SetDocumentOpener([&](std::string_view path) {
    documents.emplace_back(path);
    return true;
  });
  DownloadsManagerDlg* dlg = Make(0, true);
  wxDynamicCast(dlg->FindWindow(DownloadsManagerDlg::kListOnlyId), wxCheckBox)->SetValue(true);
  dlg->List()->SetCheck(3, true);
  dlg->OnDownload();
  EXPECT_FALSE(dlg->IsRunning());
  const std::string report = DownloadsReportPath(fx.folders.tempFolder);
  EXPECT_EQ(documents, (std::vector<std::string>{report}));
  EXPECT_NE(ReadBytes(report).find("b.html"), std::string::npos);
  EXPECT_EQ(server->Count("/b"), 0);
  plat::SetDocumentOpener(old);
  Destroy(dlg);
}

TEST_F(ManagerDlg, ReplacerButton) {
  g_DebugModeAtStart = true;
  // A stand-in that copies its command file and runs until the stop file appears.
  const std::string copy = fx.tmp.Sub("copy.txt");
  const std::string stop = fx.tmp.Sub("stop");
  const std::string standIn = fx.tmp.Sub("stand-in.sh");
  // The script gets the command file's path as its first argument. Its loop looks for the stop
  // file every 0.05 seconds, so the test decides how long the program runs.
  WriteBytes(standIn, "#!/bin/sh\ncp \"$1\" '" + plat::ToSystemPath(copy) + "'\nwhile [ ! -f '" +
                          plat::ToSystemPath(stop) + "' ]; do sleep 0.05; done\n");
  ::chmod(plat::ToSystemPath(standIn).c_str(), 0755);
  g_ReplacerExecutable = standIn;
  fx.WriteTable({"[Book]",
                 "BookName=r",
                 "Folder=Books/dl",
                 "[Sub]",
                 "SubName=1",
                 "BookId=1",
                 "FileName=r1.txt",
                 "TempUrl=" + base + "/r",
                 "TempHtml=r.html",
                 "FinlizeReplacerScript=r1.rep",
                 "[Sub]",
                 "SubName=2",
                 "BookId=2",
                 "FileName=r2.txt",
                 "TempUrl=" + base + "/r",
                 "TempHtml=r2.html",
                 "[Sub]",
                 "SubName=3",
                 "BookId=3",
                 "FileName=r3.txt",
                 "TempUrl=" + base + "/r",
                 "TempHtml=r3.html"});
  DownloadsManagerDlg* dlg = Make(0, true);
  ASSERT_EQ(dlg->List()->GetItemCount(), 3);
  dlg->List()->SetCheck(0, true);
  dlg->List()->SetCheck(1, true);
  dlg->OnOpenReplacer();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0], H("ספר לא נבחר"));
  dlg->List()->SetCheck(1, false);
  dlg->OnOpenReplacer();
  auto child = DownloadsManagerDlg::InteractiveReplacer();
  ASSERT_TRUE(child);
  // cp creates the file before it fills it, so the test waits for content and not just for the
  // file.
  ASSERT_TRUE(wxtest::WaitFor([&] { return plat::FileExists(copy) && !ReadBytes(copy).empty(); }, 10000));
  const std::string script = plat::ResolveCase(ReplacerScriptsFolder(fx.folders.programFolder)) + "/r1.rep";
  EXPECT_EQ(ReadBytes(copy), "load " + script + "\r\nload " + fx.Book("Books/dl/r1.txt") + "\r\n");
  EXPECT_TRUE(plat::FileExists(script));
  dlg->OnOpenReplacer();
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[1], "Replacer is already running");
  WriteBytes(stop, "");
  ASSERT_TRUE(child->Wait(plat::kWaitForever));
  // If the stop file stayed, the next program would end at once, and an old copy could pass for a
  // new one.
  plat::RemoveFile(stop);
  plat::RemoveFile(copy);
  dlg->OnOpenReplacer();
  EXPECT_EQ(messages.Messages().size(), 2u);
  auto second = DownloadsManagerDlg::InteractiveReplacer();
  ASSERT_TRUE(second);
  EXPECT_NE(second, child);
  // The second program too has to be stopped and waited for, or it would go on running after the
  // test.
  WriteBytes(stop, "");
  ASSERT_TRUE(second->Wait(plat::kWaitForever));
  Destroy(dlg);
}

}  // namespace
