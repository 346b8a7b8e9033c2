// The download-and-convert run against a server on 127.0.0.1: planning with shared pages, the
// fetching and converting, the status texts of every ending, the clean-up of the pages folder
// and its refusals, and the report; and the window's rules without a display (the addresses,
// the columns, the filters, the progress).
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <ctime>

#include "downloads/DownloadedBookHeader.h"
#include "downloads/DownloadsManagerRun.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/downloads/DownloadsFixtures.h"
#include "tests/support/LocalServer.h"

namespace {

// The input is code page 1255 text and the output is percent-encoded UTF-8, so one Hebrew byte
// becomes two escapes: alef is U+05D0, in UTF-8 the bytes D7 90, hence "%D7%90". A blank becomes
// "%20", while the signs that give an address its structure (":", "/", "?", "&", "=") must come
// through unchanged, or the query of a page address would break.
TEST(DownloadsManagerRules, EncodeHebrewUrl) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"http://h/" + H("א ב"), "http://h/%D7%90%20%D7%91"},
      {H("ת"), "%D7%AA"},
      {"\xC7", "%D6%B7"},  // the patah
      {"?a=1&b=2", "?a=1&b=2"},
      {"http://h/x", "http://h/x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(EncodeHebrewUrl(c.in), c.out);
  }
}

// Both columns are the stored number divided by ten, cut down to a whole percent and capped at
// 100: a quality of 666 gives "66%", a quantity of 1500 gives "100%". The checked column depends
// on the quantity too: quality 5 shows " - " beside a quantity of 9 but "1%" beside 10.
TEST(DownloadsManagerRules, ColumnTexts) {
  DownloadsSubRecord sub;
  struct Case {
    int quantity, quality, downTime2;
    const char* pages;
    const char* checked;
  } cases[] = {
      {-1, 0, 0, " - ", " - "},  // no copy in the library
      {5, 0, 0, "1%", " - "},    // 1 to 9 counts as 10, then divided by 10
      {0, 0, 0, "0%", " - "},        {9, 5, 0, "1%", " - "},          {10, 5, 0, "1%", "1%"},
      {1000, 666, 0, "100%", "66%"}, {1500, 2000, 0, "100%", "100%"},  // at most 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    sub.LocalQuantity = c.quantity;
    sub.LocalQuality = c.quality;
    EXPECT_EQ(SubPagesText(sub), c.pages);
    EXPECT_EQ(SubCheckedText(sub), c.checked);
  }
  // A DownTime2 of 0 stands for a book that is not there, so the column shows a text instead of a
  // date at the start of the epoch.
  sub.LocalDownTime2 = 0;
  EXPECT_EQ(SubTimeText(sub), H("לא קיים"));
  sub.LocalDownTime2 = 1700000000;
  std::string stamp = FormatTimeStamp(1700000000);
  // The replace below needs a real position, since std::string::replace throws for npos; so a
  // stamp without a tab ends the test here. The column shows the same stamp with three blanks in
  // place of that tab.
  ASSERT_NE(stamp.find('\t'), std::string::npos);
  stamp.replace(stamp.find('\t'), 1, "   ");
  EXPECT_EQ(SubTimeText(sub), stamp);
}

// The result is in thousandths: fetched pages make up 900 and converted books 100. With 2 of 3
// pages and 3 of 3 books the sum is 600 + 100 = 700; with 3 of 3 pages and 1 of 2 books it is 900
// + 50 = 950. Totals of zero must not lead to a division by zero.
TEST(DownloadsManagerRules, Progress) {
  EXPECT_EQ(DownloadProgressOf(0, 0, 0, 0), 0);
  EXPECT_EQ(DownloadProgressOf(3, 0, 3, 2), 900);
  EXPECT_EQ(DownloadProgressOf(3, 1, 3, 2), 950);
  EXPECT_EQ(DownloadProgressOf(3, 2, 3, 2), 1000);
  EXPECT_EQ(DownloadProgressOf(2, 3, 3, 3), 700);
  EXPECT_EQ(DownloadProgressOf(0, 1, 0, 1), 100);  // no page to fetch counts as one
  EXPECT_EQ(DownloadProgressOf(1, 3, 3, 3), 400);
}

// The number goes into the name as eight lower-case hex digits padded with zeros, so 0x1a2b
// becomes "00001a2b" and names of the same kind have equal length.
TEST(DownloadsManagerRules, NamesOfBundles) {
  EXPECT_EQ(DownloadsExportName(0x1a2b), "ZidizavDownloads_00001a2b.lmd");
  EXPECT_EQ(CompleteBackupPath("/b", 0x10), "/b/manual_complete_backup_00000010.lmd");
  EXPECT_EQ(BeforeDownloadBackupPath("/b", 0x10), "/b/before_download_00000010.lmd");
}

// A table of three books, the first in three parts of which two share their pages.
struct RunFixture : ::testing::Test {
  DownloadsFixture fx;
  DownloadsManagerDbase table;
  DownloadRunOptions options;
  std::unique_ptr<LocalServer> server;
  std::atomic<int> stopOnPath{0};  // 2: the request for the second page sets the stop request

  // The run's flags and progress are globals that outlive a test, so they are reset before
  // anything else. The server has to start before the table is written, because its port is part
  // of the addresses in the table.
  void SetUp() override {
    g_DownloadStopRequest = false;
    g_DownloadRunDone = false;
    g_DownloadCtrlHeld = false;
    g_DownloadProgress = 0;
    server = std::make_unique<LocalServer>([this](const Request& req, int fd) { Serve(req, fd); });
    ASSERT_TRUE(server->Ok());
    const std::string base = "http://127.0.0.1:" + std::to_string(server->Port());
    // The tests refer to the parts by their index in this table: 0 and 1 (BookId 701 and 702) have
    // the same two pages a0001 and a0002, 2 (703) has c0001, 3 (704) is the only part of the
    // second book with b0001, and 4 (705) asks for "/missing", which the server answers with 404.
    fx.WriteTable({"[Book]",
                   "BookName=ספר ראשון",
                   "Folder=Books/dl",
                   "HomePage=" + base + "/home",
                   "[Sub]",
                   "SubName=חלק א",
                   "BookId=701",
                   "FileName=a1.txt",
                   "TempUrl=" + base + "/a<Numer1>",
                   "TempHtml=a<Numer1>.html",
                   "Numer1From=1",
                   "Numer1To=2",
                   "Convertor=General",
                   "Utf8Covertion=1",
                   "RelevantTextStart=<main>",
                   "RelevantTextEnd=</main>",
                   "[Sub]",
                   "SubName=חלק ב",
                   "BookId=702",
                   "FileName=a2.txt",
                   "TempUrl=" + base + "/a<Numer1>",
                   "TempHtml=a<Numer1>.html",
                   "Numer1From=1",
                   "Numer1To=2",
                   "Convertor=General",
                   "Utf8Covertion=1",
                   "RelevantTextStart=<main>",
                   "RelevantTextEnd=</main>",
                   "[Sub]",
                   "SubName=חלק ג",
                   "BookId=703",
                   "FileName=a3.txt",
                   "TempUrl=" + base + "/c<Numer1>",
                   "TempHtml=c<Numer1>.html",
                   "Numer1From=1",
                   "Numer1To=1",
                   "Convertor=General",
                   "Utf8Covertion=1",
                   "RelevantTextStart=<main>",
                   "RelevantTextEnd=</main>",
                   "[Book]",
                   "BookName=ספר שני",
                   "Folder=Books/dl",
                   "[Sub]",
                   "BookId=704",
                   "FileName=b.txt",
                   "TempUrl=" + base + "/b<Numer1>",
                   "TempHtml=b<Numer1>.html",
                   "Numer1From=1",
                   "Numer1To=1",
                   "Convertor=General",
                   "Utf8Covertion=1",
                   "RelevantTextStart=<main>",
                   "RelevantTextEnd=</main>",
                   "[Book]",
                   "BookName=ספר שלישי",
                   "Folder=Books/dl",
                   "[Sub]",
                   "BookId=705",
                   "FileName=m.txt",
                   "TempUrl=" + base + "/missing",
                   "TempHtml=m.html",
                   "Convertor=General",
                   "Utf8Covertion=1",
                   "RelevantTextStart=<main>",
                   "RelevantTextEnd=</main>"});
    plat::MakeFolders(fx.folders.pagesFolder);
    // The books' folder exists from the start, so a test about a missing folder has to point a
    // record at another one.
    plat::MakeFolders(fx.Book("Books/dl"));
    ASSERT_TRUE(fx.Load(table));
    ASSERT_EQ(table.GetSubCount(), 5);
    options.folders = fx.folders;
    options.userDataFolder = fx.tmp.Sub("user");
    options.conversion.programFolder = fx.folders.programFolder;
    options.conversion.tempFolder = fx.folders.tempFolder;
    // The fixture creates no file at this path, so the conversion has no outside program to start
    // and the results depend on the code under test alone.
    options.conversion.replacerExecutable = fx.tmp.Sub("no-replacer");
    options.endPauseMs = 0;
    // A fixed run time makes the header of a written book predictable: the tests look for
    // "&DownTime2=1700000123".
    SetDownloadRunTime(1700000123);
  }
  // Clears the two flags again because they are global: a stop request set by the server during
  // the last run would otherwise still stand after this test.
  void TearDown() override {
    g_DownloadStopRequest = false;
    g_DownloadRunDone = false;
  }
  // Answers the requests while the test is inside the run. The special paths come first; any other
  // path gets a small page whose text contains the path itself, so a test can tell from a written
  // book which pages went into it.
  void Serve(const Request& req, int fd) {
    // The stop is set before the answer goes out, so it arrives while the run is still busy with
    // the second page of part 0 or 1, not between two books.
    if (req.path == "/a0002" && stopOnPath == 2) g_DownloadStopRequest = true;
    if (req.path == "/missing") return LocalServer::Respond(fd, req, "404 Not Found", "", "no");
    if (req.path == "/huge") {
      // The announced length is one byte over the limit while only a few bytes are sent, so the
      // size can be tested without sending a page that large.
      LocalServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kMaxDownloadPageBytes + 1) +
                                "\r\nConnection: close\r\n\r\n<main>x");
      return;
    }
    if (req.path == "/broken") {
      // Promises 5000 bytes, sends the 7 of "<main>x" and closes the connection, which gives a
      // body that breaks off.
      LocalServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n<main>x");
      return;
    }
    // The page is sent as UTF-8, while the tests compare with H(...) text in the code page; a
    // match therefore also shows that the conversion of the characters took place. For "/a0002"
    // the text ends in "a0002".
    const std::string body = "<html><main>" + cp1255::ToUtf8(H("דף ")) + req.path.substr(1) + "</main></html>";
    LocalServer::Respond(fd, req, "200 OK", "", body);
  }
  // Clears the marks of all parts before setting the given ones, so a test with several runs does
  // not carry marks from one run into the next.
  void Mark(std::initializer_list<int> indexes) {
    for (int i = 0; i < table.GetSubCount(); ++i) table.GetSub(i)->Marked = 0;
    for (int i : indexes) table.GetSub(i)->Marked = 1;
  }
  // One run, started as the window starts it (the window clears the stop request after a run).
  std::string Run() {
    // The worker is called directly and not on a thread, so the flags, the progress and the status
    // are final when it returns. The checks use EXPECT because gtest's ASSERT macros return
    // without a value and cannot stand in a function that returns a string.
    g_DownloadStopRequest = false;
    g_DownloadRunDone = false;
    RunDownloadWorker(table, options);
    EXPECT_TRUE(g_DownloadRunDone.load());
    EXPECT_EQ(g_DownloadProgress.load(), 0);
    return GetDownloadStatusText();
  }
  std::string BookText(const char* name) const { return ReadBytes(fx.Book(std::string("Books/dl/") + name)); }
};

// Parts 0, 2 and 3 bring 2 + 1 + 1 = 4 pages. Part 1 counts as marked but not as a part to fetch,
// and part 4 is not marked, so its flag has to be false as well.
TEST_F(RunFixture, PlanningSharesThePagesOfEqualParts) {
  Mark({0, 1, 2, 3});
  int marked = 0, pages = 0;
  PlanDownloads(table, marked, pages);
  EXPECT_EQ(marked, 4);
  EXPECT_EQ(pages, 4);  // the second part shares the first's two pages
  const bool fetch[] = {true, false, true, true, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table.GetSub(i)->FetchPages, fetch[i]) << i;
}

TEST_F(RunFixture, SharedPagesAreFetchedOnceAndBothBooksWritten) {
  Mark({0, 1});
  EXPECT_EQ(Run(), H("הפעולה הושלמה בהצלחה"));
  EXPECT_EQ(server->Count("/a0001"), 1);
  EXPECT_EQ(server->Count("/a0002"), 1);
  for (const char* name : {"a1.txt", "a2.txt"}) {
    SCOPED_TRACE(name);
    const std::string text = BookText(name);
    EXPECT_NE(text.find("&DownTime2=1700000123"), std::string::npos) << text;
    // The text of the second page in both books shows that the part which fetched nothing itself
    // was still converted from its whole page list.
    EXPECT_NE(text.find(H("דף ") + "a0002"), std::string::npos);
  }
  // The pages folder is emptied at the end.
  EXPECT_TRUE(plat::ListFolder(fx.folders.pagesFolder).empty());
}

TEST_F(RunFixture, WorkerOnItsThreadPolledLikeTheWindow) {
  // The window's side polls the status, the progress and the done flag while the worker runs
  // on a thread of its own; the stop comes with the request for the second page.
  stopOnPath = 2;
  Mark({0, 1, 2, 3});
  // The flags have to be cleared before the thread starts: a done flag left from an earlier run
  // would end the loop below before the worker had done anything.
  g_DownloadStopRequest = false;
  g_DownloadRunDone = false;
  std::thread worker([&] { RunDownloadWorker(table, options); });
  std::vector<std::string> statuses;
  int highest = 0;
  while (!g_DownloadRunDone.load()) {
    const std::string status = GetDownloadStatusText();
    if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
    highest = std::max(highest, g_DownloadProgress.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The join comes before the last checks, so the final status is read after the worker has ended
  // and no thread still uses the table and the options when the fixture goes away.
  worker.join();
  EXPECT_EQ(GetDownloadStatusText(), H("הפעולה הופסקה באמצע לבקשת המשתמש"));
  // The stop comes during the second of four pages, so the full 1000 must not have been seen, and
  // the page of part 2, next in the table, must not have been requested.
  EXPECT_LT(highest, 1000);
  EXPECT_EQ(server->Count("/c0001"), 0);
}

TEST_F(RunFixture, NothingMarked) {
  Mark({});
  EXPECT_EQ(Run(), H("לא סומנו ספרים לביצוע הפעולה"));
  EXPECT_TRUE(server->Requests().empty());
}

TEST_F(RunFixture, EveryPageFailing) {
  Mark({4});
  EXPECT_EQ(Run(), H("שגיאה בהורדת קבצים - יתכן שהאינטרנט אינו מחובר"));
  EXPECT_FALSE(plat::FileExists(fx.Book("Books/dl/m.txt")));
}

// Pages that fail beside pages that come: the books are written, and the status counts the failures.
TEST_F(RunFixture, SomePagesFailing) {
  // The totals count pages, not books: parts 0 and 4 have 2 + 1 = 3 pages, parts 3 and 4 have 1 +
  // 1 = 2, and in both cases only "/missing" fails. A book whose only page failed is not written.
  struct Case {
    std::initializer_list<int> marked;
    const char* status;
  } cases[] = {
      {{0, 4}, "הפעולה הסתיימה, אך 1 מתוך 3 דפים לא הורדו"},
      {{3, 4}, "הפעולה הסתיימה, אך 1 מתוך 2 דפים לא הורדו"},
  };
  for (const Case& c : cases) {
    Mark(c.marked);
    EXPECT_EQ(Run(), H(c.status));
  }
  EXPECT_NE(BookText("a1.txt").find(H("דף ") + "a0002"), std::string::npos);
  EXPECT_NE(BookText("b.txt").find(H("דף ") + "b0001"), std::string::npos);
  EXPECT_FALSE(plat::FileExists(fx.Book("Books/dl/m.txt")));
}

// A book's folder that the library lacks is made when it lies under "Books", and only there.
TEST_F(RunFixture, TheBooksMissingFolder) {
  struct Case {
    const char* folder;
    bool made;
  } cases[] = {
      {"Books/07_ספרים להורדה", true},
      {"Books/חדש/עמוק", true},
      {"Other/חדש", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // The folder is changed in the loaded record, after the checks made while reading the table,
    // so it is the run itself that has to decide whether the folder may be made.
    table.GetSub(3)->Book->Folder = H(c.folder);
    Mark({3});
    const std::string book = fx.Book(std::string(c.folder) + "/b.txt");
    if (c.made) {
      EXPECT_EQ(Run(), H("הפעולה הושלמה בהצלחה"));
      EXPECT_NE(ReadBytes(book).find(H("דף ") + "b0001"), std::string::npos);
    } else {
      // The status names the full path of the book that could not be written, and the folder
      // itself must not have been left behind.
      EXPECT_EQ(Run(), H("כשלון בכתיבת קובץ: ") + book);
      EXPECT_FALSE(plat::PathExists(plat::FolderOf(book)));
    }
  }
}

TEST_F(RunFixture, BrokenOrHugePageKeepsTheEarlierCopy) {
  // A body that breaks off, and an answer beyond the limit of a page.
  for (const char* path : {"/broken", "/huge"}) {
    SCOPED_TRACE(path);
    DownloadsSubRecord* sub = table.GetSub(4);
    // Only the address is replaced; the page file stays the one planned for "/missing". An earlier
    // copy is put there, and keepTempFiles stops the clean-up from removing it before it can be
    // compared.
    sub->PageUrls = {server->Url(path)};
    WriteBytes(sub->PageFiles[0], "<main>earlier</main>");
    options.keepTempFiles = true;
    Mark({4});
    EXPECT_EQ(Run(), H("שגיאה בהורדת קבצים - יתכן שהאינטרנט אינו מחובר"));
    EXPECT_EQ(ReadBytes(sub->PageFiles[0]), "<main>earlier</main>");
    // The earlier copy is kept but not converted: after a failed fetch no book is made from old
    // pages.
    EXPECT_FALSE(plat::FileExists(fx.Book("Books/dl/m.txt")));
  }
}

TEST_F(RunFixture, StopDuringTheFirstBookLeavesTheSecondUntouched) {
  // The old content shows whether the second book was touched: neither its page may be requested
  // nor its file rewritten once the stop has come during the first book.
  WriteBytes(fx.Book("Books/dl/b.txt"), "old");
  stopOnPath = 2;
  Mark({0, 3});
  EXPECT_EQ(Run(), H("הפעולה הופסקה באמצע לבקשת המשתמש"));
  EXPECT_FALSE(plat::FileExists(fx.Book("Books/dl/a1.txt")));  // interrupted: not converted
  EXPECT_EQ(BookText("b.txt"), "old");
  EXPECT_EQ(server->Count("/b0001"), 0);
}

TEST_F(RunFixture, SkipDownloadConvertsThePagesAlreadyThere) {
  options.skipDownload = true;
  options.keepTempFiles = true;
  DownloadsSubRecord* sub = table.GetSub(3);
  // The server sends this word in none of its pages, so finding it in the book proves that the
  // local page was converted.
  WriteBytes(sub->PageFiles[0], "<main>" + cp1255::ToUtf8(H("מקומי")) + "</main>");
  Mark({3});
  EXPECT_EQ(Run(), H("הפעולה הושלמה בהצלחה"));
  EXPECT_TRUE(server->Requests().empty());
  EXPECT_NE(BookText("b.txt").find(H("מקומי")), std::string::npos);
  EXPECT_TRUE(plat::FileExists(sub->PageFiles[0]));  // kept
}

TEST_F(RunFixture, CtrlHeldAtTheEndKeepsThePages) {
  // keepTempFiles is left unset here, so the held key alone is what keeps the pages. The flag is
  // global and TearDown does not reset it, which is why the test clears it after the run.
  g_DownloadCtrlHeld = true;
  Mark({3});
  EXPECT_EQ(Run(), H("הפעולה הושלמה בהצלחה"));
  g_DownloadCtrlHeld = false;
  EXPECT_TRUE(plat::FileExists(table.GetSub(3)->PageFiles[0]));
}

TEST_F(RunFixture, PagesFolderThatMustNotBeEmptied) {
  const std::string outside = fx.tmp.Sub("elsewhere");
  WriteBytes(plat::JoinPath(outside, "keep.txt"), "x");
  const std::string stray = plat::JoinPath(fx.folders.pagesFolder, "stray.html");
  WriteBytes(stray, "x");
  // The link lies inside the user data folder but leads out of it, so a check of the path's text
  // alone would accept it and the files behind it would be deleted.
  const std::string link = fx.tmp.Sub("user/linked");
  ASSERT_EQ(::symlink(plat::ToSystemPath(outside).c_str(), plat::ToSystemPath(link).c_str()), 0);
  for (const std::string& folder : {std::string(), std::string("/"), outside, std::string("user/Temp"), link}) {
    SCOPED_TRACE(folder);
    options.folders.pagesFolder = folder;
    EXPECT_FALSE(CleanTempPages(options));
    Mark({3});
    EXPECT_EQ(Run(), H("אירעה שגיאה במחיקת קבצים זמניים! - הפעולה הופסקה"));
    EXPECT_TRUE(plat::FileExists(plat::JoinPath(outside, "keep.txt")));
  }
  EXPECT_TRUE(plat::FileExists(stray));
  // No request was made in any of the five runs, so the folder is checked before the first page is
  // fetched.
  EXPECT_TRUE(server->Requests().empty());
  // With the proper folder the same call succeeds and removes the stray file, which shows that the
  // refusals above came from the folder and not from something else in the options.
  options.folders.pagesFolder = fx.folders.pagesFolder;
  EXPECT_TRUE(CleanTempPages(options));
  EXPECT_FALSE(plat::FileExists(stray));
}

TEST_F(RunFixture, RefusedRecordIsNeverRequested) {
  // A record whose address is not a web address is left out of the table.
  const std::string base = "http://127.0.0.1:" + std::to_string(server->Port());
  // Two records differ in the kind of address: the one with "file:" must be missing after the
  // load, the other stays. All records that did load are then marked, so the run would request
  // whatever had slipped through.
  fx.WriteTable({"[Book]", "BookName=b", "Folder=Books/dl", "[Sub]", "BookId=9", "FileName=f.txt",
                 "TempUrl=file:///etc/passwd", "TempHtml=f.html", "Convertor=General", "[Sub]", "BookId=10",
                 "FileName=g.txt", "TempUrl=" + base + "/g", "TempHtml=g.html", "Convertor=General"});
  DownloadsManagerDbase other;
  MessageCatcher messages;
  fx.Load(other);
  for (int i = 0; i < other.GetSubCount(); ++i) {
    EXPECT_NE(other.GetSub(i)->BookId, 9);
    other.GetSub(i)->Marked = 1;
  }
  RunDownloadWorker(other, options);
  for (const Request& r : server->Requests()) EXPECT_EQ(r.path, "/g");
}

TEST_F(RunFixture, ReportOfWhatWouldBeFetched) {
  // The name contains markup, and the report must show it as text: "<b>x" has to appear as
  // "&lt;b&gt;x".
  table.GetSub(3)->Book->BookName = "<b>x";
  Mark({3});
  const std::string path = DownloadsReportPath(fx.folders.tempFolder);
  ASSERT_TRUE(WriteDownloadsReport(table, path));
  const std::string page = ReadBytes(path);
  const std::string url = table.GetSub(3)->PageUrls[0];
  // The whole page is compared, so a change to the report's markup has to be made here too. The
  // BookId 704 is written with four digits, and the page file appears by its name without the
  // folder.
  const std::string expected =
      "<br><div style='background-color:blue; color:white; padding:12px;'><b><big> Downloading  &lt;b&gt;x  "
      "</big></b></div><br>\n&nbsp; &nbsp;&nbsp; &nbsp; [0704]\tDestFile:\t" +
      table.GetSub(3)->GetBookFilePath() +
      "<br>\n<table><tbody>\n<tr>\n<td width='30px;' style='width:30px;'>&nbsp;</td><td>" + url +
      "</td> <td> &nbsp; =&gt; &nbsp; </td> <td>b0001.html</td>\n</tr>\n</tbody></table>\n<br>\n";
  EXPECT_EQ(page, expected);
  EXPECT_TRUE(server->Requests().empty());
}

}  // namespace
