/*
 * Checks the functions that turn page addresses into local paths, into the browser's form and
 * back, and those that read commands out of links and decide whether to obey them. Text moves
 * between two forms, the browser's with UTF-8 percent escapes and the program's with Windows-1255
 * bytes, and the tables below hold examples of both directions. Cases that need real files share a
 * fixture with a temporary folder. The program's page folders and the global folders are
 * process-wide state, so whatever changes them has to set them back.
 */
#include "foundation/browser/PageCommand.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "foundation/config/AppGlobals.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

using cp1255::W;

namespace {

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/di7_pagecmd_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  // Empty names make the program page checks fall back to the global folders, so one test's
  // folders do not stay in force for the next.
  void TearDown() override {
    SetProgramPageFolders("", "");
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    plat::MakeFolders(plat::FolderOf(path));
    EXPECT_TRUE(plat::WriteFileAtomic(path, text));
    return path;
  }
  std::string dir;
};

}  // namespace

TEST(PageUrls, UrlToFilePathDecodesEveryEscape) {
  // Escapes are decoded once, so a%2523 gives a%23 and not a#. %D7%90 is the UTF-8 form of one
  // Hebrew letter and becomes the single byte E0, while %E0%E1 is not valid UTF-8 and stays as
  // those two bytes. A percent sign without two hex digits after it is kept.
  struct Case {
    std::string url, path;
  } cases[] = {
      {"file:///tmp/a%20b.htm#x", "/tmp/a b.htm"},
      {"file:///C:/Temp/x.htm#EntryPoint", "C:/Temp/x.htm"},
      {"file:///C:\\Temp\\x.htm", "C:/Temp/x.htm"},
      {"C:\\a\\b.htm#q", "C:/a/b.htm"},
      {"/home/u/p.htm", "/home/u/p.htm"},
      {"file://localhost/tmp/x.htm", "/tmp/x.htm"},
      {"FILE:///tmp/x.htm?query=1#a", "/tmp/x.htm"},
      // UTF-8 escapes come back as the Windows-1255 bytes.
      {"file:///tmp/%D7%90%D7%91%D6%B0.htm", "/tmp/" + W("אבְ") + ".htm"},
      // Escapes of Windows-1255 bytes (older pages) and raw bytes stay those bytes.
      {"file:///tmp/%E0%E1.htm", "/tmp/\xE0\xE1.htm"},
      {"file:///tmp/\xE0.htm", "/tmp/\xE0.htm"},
      {"file:///tmp/a%2523.htm", "/tmp/a%23.htm"},
      {"file:///tmp/%F0%9F%98%80.htm", "/tmp/?.htm"},  // a character the code page lacks
      {"file:///tmp/100%.htm", "/tmp/100%.htm"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlToFilePath(c.url), c.path) << c.url;
  // Each blank gives its own %20, and the way back leaves the cut-off %2 as it is.
  EXPECT_EQ(ConvertSpaces("a b  c", true), "a%20b%20%20c");
  EXPECT_EQ(ConvertSpaces("a%20b%2", false), "a b%2");
}

TEST(PageUrls, BrowserAndProgramFormsRoundTrip) {
  std::string path = "/tmp/" + W("ספר") + " 100%?.htm";
  std::string anchor = W("עוגן") + " 1";
  // The '?' and '%' belong to the file name here and must come out as %3F and %25, or the browser
  // would see a query and a broken escape.
  std::string browser = ToBrowserUrl(path + "#" + anchor);
  EXPECT_EQ(browser, "file:///tmp/%D7%A1%D7%A4%D7%A8%20100%25%3F.htm#%D7%A2%D7%95%D7%92%D7%9F%201");
  std::string program = FromBrowserUrl(browser);
  // The way back turns the Hebrew escapes into bytes but keeps ASCII ones such as %20 and %25, so
  // the text is still a URL that both functions can read again.
  EXPECT_EQ(program, "file:///tmp/" + W("ספר") + "%20100%25%3F.htm#" + W("עוגן") + "%201");
  EXPECT_EQ(UrlToFilePath(program), path);
  EXPECT_EQ(ToBrowserUrl(program), browser);
  // URLs keep their escapes; blanks and non-ASCII bytes are escaped.
  EXPECT_EQ(ToBrowserUrl("http://example.com/a b?q=" + W("א") + "%41"), "http://example.com/a%20b?q=%D7%90%41");
  EXPECT_EQ(ToBrowserUrl("C:\\x\\y.htm"), "file:///C:/x/y.htm");
  // A character outside the code page keeps its escapes here, because a question mark in its place
  // could not be turned back. UrlToFilePath does give the question mark.
  EXPECT_EQ(FromBrowserUrl("file:///tmp/%F0%9F%98%80"), "file:///tmp/%F0%9F%98%80");
  // Kept escapes come out in capitals, so that a URL and its round trip are the same text.
  for (std::string url : {"http://x/%d7%90%9e%2f", "file:///tmp/%c2%9e", "http://x/#%e0a"}) {
    std::string browser = ToBrowserUrl(url);
    EXPECT_EQ(ToBrowserUrl(FromBrowserUrl(browser)), browser) << url;
  }
  // %g1 and %a are not complete escapes, so they stay as written while the others go to capitals.
  EXPECT_EQ(ToBrowserUrl("http://x/%d7%90%9e%2f%g1%a"), "http://x/%D7%90%9E%2F%g1%a");
}

// Program folders may be named with '#', '%', '?' and blanks: in a local path only a '#' after
// the last separator begins the anchor, and every one of them is escaped in the browser's URL.
TEST(PageUrls, FoldersWithUrlCharactersStayFolders) {
  // In /p/#/a.htm the '#' comes before the last separator, so it names a folder and there is no
  // anchor. In C:\a #2\b.htm#q the second '#' comes after it and begins the anchor q.
  struct Case {
    std::string pathAndAnchor, path, anchor, browser;
  } cases[] = {
      {"/p/prog space #1/Temp/his_temp_1_0.htm#EntryPoint", "/p/prog space #1/Temp/his_temp_1_0.htm", "EntryPoint",
       "file:///p/prog%20space%20%231/Temp/his_temp_1_0.htm#EntryPoint"},
      {"/p/#/a.htm", "/p/#/a.htm", "", "file:///p/%23/a.htm"},
      {"/p/100%/a?b/x.htm#HtmpReportNum0003_L1", "/p/100%/a?b/x.htm", "HtmpReportNum0003_L1",
       "file:///p/100%25/a%3Fb/x.htm#HtmpReportNum0003_L1"},
      {"C:\\a #2\\b.htm#q", "C:/a #2/b.htm", "q", "file:///C:/a%20%232/b.htm#q"},
      {"/p/" + W("תיקיה") + " #3/b.htm", "/p/" + W("תיקיה") + " #3/b.htm", "",
       "file:///p/%D7%AA%D7%99%D7%A7%D7%99%D7%94%20%233/b.htm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UrlToFilePath(c.pathAndAnchor), c.path) << c.pathAndAnchor;
    EXPECT_EQ(std::string(AnchorOf(c.pathAndAnchor)), c.anchor) << c.pathAndAnchor;
    EXPECT_EQ(HasAnchor(c.pathAndAnchor), !c.anchor.empty()) << c.pathAndAnchor;
    const std::string browser = ToBrowserUrl(c.pathAndAnchor);
    EXPECT_EQ(browser, c.browser) << c.pathAndAnchor;
    // What the browser reports back names the same file and anchor.
    EXPECT_EQ(UrlToFilePath(FromBrowserUrl(browser)), c.path) << browser;
    EXPECT_EQ(ToBrowserUrl(FromBrowserUrl(browser)), browser);
  }
  // In a URL the first '#' is the anchor, whatever follows it.
  EXPECT_EQ(std::string(AnchorOf("file:///t/page.htm#bm:1/2-#x!")), "bm:1/2-#x!");
}

TEST(PageCommands, CommandLinksAndTheirText) {
  // A link is a command when it ends in '!', and its text lies between the '#' and that sign.
  // hasText tells an empty text from none: "#!" has one, "page.htm!" has not. Escapes that the
  // browser adds by itself, such as %22 and %3C, are undone in the text, while %41 and %26 stay
  // because the page wrote them.
  struct Case {
    std::string url;
    bool isCommand, hasText;
    std::string text;
  } cases[] = {
      {"file:///t/page.htm#dbindex_open_book_12!", true, true, "dbindex_open_book_12"},
      {"file:///t/page.htm#bm:0000012-#some%20text!", true, true, "bm:0000012-#some text"},
      {"file:///t/page.htm!", true, false, ""},
      {"file:///t/page.htm#EntryPoint", false, false, ""},
      {"file:///t/page.htm#!", true, true, ""},
      // What the browser escapes comes back; what the page escaped itself stays.
      {"file:///t/p.htm#%D7%91%D7%93%D7%99%D7%A7%D7%94%20x!", true, true, W("בדיקה") + " x"},
      {"file:///t/p.htm#a&b%26c%25d%2050%!", true, true, "a&b%26c%25d 50%"},
      {"file:///t/p.htm#q%22%3C%3E%60%41!", true, true, "q\"<>`%41"},
      {"file:///t/p.htm#e%F0%9F%98%80!", true, true, "e%F0%9F%98%80"},
      {"", false, false, ""},
  };
  for (const Case& c : cases) {
    PageCommandLink link = ParseCommandLink(c.url);
    EXPECT_EQ(link.isCommand, c.isCommand) << c.url;
    EXPECT_EQ(link.hasText, c.hasText) << c.url;
    EXPECT_EQ(link.text, c.text) << c.url;
  }
  // A command in the program's form (UTF-8 escapes already decoded) gives the same text.
  EXPECT_EQ(ParseCommandLink(FromBrowserUrl("file:///t/p.htm#%D7%90%20b!")).text, W("א") + " b");
  // A contents anchor gives the whole URL back as the command; the EntryPoint anchor gives an
  // empty string.
  EXPECT_EQ(ContentsAnchorCommand("file:///t/p.htm#HtmpReportNum0003_L2"), "file:///t/p.htm#HtmpReportNum0003_L2");
  EXPECT_EQ(ContentsAnchorCommand("file:///t/p.htm#EntryPoint"), "");
}

TEST(PageShown, AlreadyShownAndSameDocumentJumps) {
  // A URL without an anchor counts as already shown when its file is the one shown. With an anchor
  // it is a jump, even to the anchor now shown, so following #a a second time jumps again. Letter
  // case counts: p.htm and P.htm are two files.
  struct Case {
    const char* shown;
    const char* url;
    bool alreadyShown, sameDocument;
  } cases[] = {
      {"file:///tmp/p.htm#EntryPoint", "/tmp/p.htm", true, false},
      {"file:///tmp/p.htm", "file:///tmp/p.htm", true, false},
      {"file:///tmp/a%20b.htm", "/tmp/a b.htm", true, false},
      {"file:///tmp/p.htm", "/tmp/p.htm#other", false, true},
      {"file:///tmp/p.htm#a", "file:///tmp/p.htm#a", false, true},
      {"file:///tmp/p.htm", "/tmp/q.htm", false, false},
      {"file:///tmp/p.htm", "/tmp/P.htm", false, false},
      {"http://example.com/b%20c", "http://example.com/b c", true, false},
      {"", "/tmp/p.htm", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAlreadyShown(c.shown, c.url), c.alreadyShown) << c.shown << " / " << c.url;
    EXPECT_EQ(IsSameDocumentJump(c.shown, c.url), c.sameDocument) << c.shown << " / " << c.url;
  }
}

TEST_F(TempFolder, CanOpenLocalFile) {
  std::string page = Write(W("דף") + ".htm", "<html></html>");
  plat::MakeFolders(dir + "/folder.htm");
  // No file of this name is written, so the last check can pass just because the address matches
  // the page shown.
  std::string shown = ToBrowserUrl(dir + "/shown.htm");
  EXPECT_TRUE(CanOpenLocalFile(page, shown));
  EXPECT_TRUE(CanOpenLocalFile(ToBrowserUrl(page + "#x"), shown));
  EXPECT_TRUE(CanOpenLocalFile(FromBrowserUrl(ToBrowserUrl(page)), shown));
  EXPECT_FALSE(CanOpenLocalFile(dir + "/missing.htm", shown));
  EXPECT_FALSE(CanOpenLocalFile(dir + "/folder.htm", shown));
  // The page shown is always allowed (another anchor of it), letter case aside.
  EXPECT_TRUE(CanOpenLocalFile(dir + "/SHOWN.htm#a", shown));
}

TEST_F(TempFolder, HistoryPageParameters) {
  // The lone \r after the line that begins with a blank has to end a line too, otherwise the one
  // that qualifies would not stand at the start of a line.
  std::string copy = Write("his_temp_3_1.htm",
                           "<html>\r\n<!--SOURCE_FILE\r\n<!--SOURCE_FILE=xy\r\n x<!--SOURCE_FILE=/no-->\r"
                           "<!--SOURCE_FILE=/lib/Books/" +
                               W("בראשית") +
                               ".txt-->\n"
                               "<!--SOURCE_FILE=/second.txt-->\n<!--SEARCH_TEXTS=a|b-->");
  // Too short, without "-->", not at the start of the line: the first line that qualifies wins.
  EXPECT_EQ(GetHistoryPageParam("SOURCE_FILE", copy), "/lib/Books/" + W("בראשית") + ".txt");
  EXPECT_EQ(GetHistoryPageParam("SEARCH_TEXTS", copy), "a|b");
  EXPECT_EQ(GetHistoryPageParam("MISSING", copy), "");
  std::string other = Write("page.htm", "<!--SOURCE_FILE=/x.txt-->\n");
  EXPECT_EQ(GetHistoryPageParam("SOURCE_FILE", other), "");  // not a history copy
  EXPECT_EQ(GetHistoryPageParam("SOURCE_FILE", dir + "/his_temp_9_9.htm"), "");

  EXPECT_EQ(CurrentFilePath(ToBrowserUrl(copy + "#EntryPoint"), true), "/lib/Books/" + W("בראשית") + ".txt");
  EXPECT_EQ(CurrentFilePath(ToBrowserUrl(copy), false), copy);
  std::string blank = Write("his_temp_4_0.htm", "<!--SOURCE_FILE=  -->\n");
  // Blanks count as a value and come back untrimmed.
  EXPECT_EQ(CurrentFilePath(ToBrowserUrl(blank), true), "  ");
  // An empty value is a value: the copy itself is the file.
  std::string empty = Write("his_temp_4_1.htm", "<!--SOURCE_FILE=-->\n<!--SOURCE_FILE=/later.txt-->\n");
  EXPECT_EQ(GetHistoryPageParam("SOURCE_FILE", empty), "");
  EXPECT_EQ(CurrentFilePath(ToBrowserUrl(empty), true), empty);
  std::string none = Write("his_temp_5_0.htm", "<p>no line</p>");
  EXPECT_EQ(CurrentFilePath(ToBrowserUrl(none), true), none);
}

TEST_F(TempFolder, ProgramPagesAreOnlyThoseOfTheFoldersTheProgramWritesItsPagesIn) {
  // The user folder lies inside the program folder here, so lying under the program folder cannot
  // be enough to make a page the program's.
  std::string program = dir + "/prog", user = dir + "/prog/ZidizavUserData", temp = user + "/Temp";
  SetProgramPageFolders(program, temp);
  // The rows also fix how paths are compared: "/temp/" matches Temp whatever its letter case,
  // TempX and ScriptsX do not pass as Temp and Scripts although they begin alike, and a path that
  // leaves Temp through ".." is judged by where it ends. An http address with the same path is not
  // local and is refused.
  struct Case {
    std::string url;
    bool own;
  } cases[] = {
      {ToBrowserUrl(temp + "/page1.htm#EntryPoint"), true},
      {temp + "/" + W("דף") + ".htm", true},
      {"FILE://" + temp + "/x.htm", true},
      {ToBrowserUrl(user + "/temp/his_temp_1_0.htm"), true},
      {ToBrowserUrl(program + "/Scripts/page.htm"), true},
      // Whatever came from outside, and everything else of the two folders.
      {ToBrowserUrl(program + "/x.htm"), false},
      {ToBrowserUrl(program + "/Help/index.htm"), false},
      {ToBrowserUrl(program + "/Books/downloaded.htm"), false},
      {ToBrowserUrl(program + "/books/Sub/page.htm"), false},
      {ToBrowserUrl(program + "/OnlineTemplates/a.htm"), false},
      {ToBrowserUrl(user + "/x.htm"), false},
      {ToBrowserUrl(user + "/TempHtmlBooksDownloads/page.html"), false},
      {ToBrowserUrl(user + "/online/a_root.html"), false},
      {ToBrowserUrl(user + "/DownloadBackups/x.htm"), false},
      {ToBrowserUrl(user + "/Downloads/x.htm"), false},
      {ToBrowserUrl(user + "/MyBooks/x.htm"), false},
      {ToBrowserUrl(user + "/Presentations/p/x.htm"), false},
      {ToBrowserUrl(temp + "/PresentationsTemp/x.htm"), false},
      {ToBrowserUrl(temp + "/../TempHtmlBooksDownloads/x.htm"), false},
      {ToBrowserUrl(temp + "X/x.htm"), false},
      {ToBrowserUrl(program + "/ScriptsX/x.htm"), false},
      {"http://127.0.0.1:8000" + temp + "/x.htm", false},
      {"about:blank", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProgramPageUrl(c.url), c.own) << c.url;
}

TEST_F(TempFolder, ProgramFoldersDefaultToTheGlobals) {
  // The old values are put back at the end. The checks in between are EXPECTs, which do not leave
  // the test when they fail, so that step is reached.
  std::string savedProgram = g_ProgramFolder, savedTemp = g_TempFolder;
  SetProgramPageFolders("", "");
  g_ProgramFolder = dir + "/prog";
  g_TempFolder = dir + "/data/Temp";
  EXPECT_TRUE(IsProgramPageUrl(ToBrowserUrl(dir + "/prog/Scripts/a.htm")));
  EXPECT_TRUE(IsProgramPageUrl(ToBrowserUrl(dir + "/data/Temp/a.htm")));
  EXPECT_FALSE(IsProgramPageUrl(ToBrowserUrl(dir + "/prog/a.htm")));
  EXPECT_FALSE(IsProgramPageUrl(ToBrowserUrl(dir + "/data/a.htm")));
  EXPECT_FALSE(IsProgramPageUrl(ToBrowserUrl(dir + "/data/Temp/PresentationsTemp/a.htm")));
  EXPECT_FALSE(IsProgramPageUrl(ToBrowserUrl(dir + "/other/a.htm")));
  // Empty folder names must match nothing; taken as a plain prefix, an empty name would match
  // every path.
  g_ProgramFolder = "";
  g_TempFolder = "";
  EXPECT_FALSE(IsProgramPageUrl(ToBrowserUrl(dir + "/data/Temp/a.htm")));  // nothing is the program's yet
  g_ProgramFolder = savedProgram;
  g_TempFolder = savedTemp;
}

TEST_F(TempFolder, CommandGateJudgesThePageAndTheLinkAndCopiesByTheirOrigin) {
  std::string program = dir + "/prog", user = dir + "/data";
  SetProgramPageFolders(program, user + "/Temp");
  std::string own = ToBrowserUrl(user + "/Temp/page1.htm");
  std::string remote = "http://127.0.0.1:8000/page.htm";
  CommandGate gate;
  EXPECT_TRUE(gate.Accepts(own, own + "#dbindex_1!"));
  EXPECT_FALSE(gate.Accepts(remote, remote + "#x!"));
  EXPECT_FALSE(gate.Accepts(remote, own + "#x!"));  // a remote page linking to an own page
  EXPECT_FALSE(gate.Accepts(own, remote + "#x!"));  // a remote frame inside an own page
  EXPECT_FALSE(gate.Accepts("", own + "#x!"));

  // Both copies lie in Temp and would pass by their place alone, so the noted origin has to
  // decide: the copy from Books is refused, the copy of page1.htm is accepted.
  std::string copyOfBook = user + "/Temp/his_temp_1_0.htm";
  std::string copyOfPage = user + "/Temp/his_temp_1_1.htm";
  gate.NoteCopy(copyOfBook, ToBrowserUrl(program + "/Books/downloaded.htm"));
  gate.NoteCopy(copyOfPage, user + "/Temp/page1.htm");
  EXPECT_FALSE(gate.Accepts(ToBrowserUrl(copyOfBook), ToBrowserUrl(copyOfBook) + "#x!"));
  EXPECT_TRUE(gate.Accepts(ToBrowserUrl(copyOfPage), ToBrowserUrl(copyOfPage) + "#x!"));
  // A copy of a copy is judged by the first page; a loop of copies is refused.
  std::string second = user + "/Temp/his_temp_2_0.htm";
  // The chain runs from second to copyOfBook to the page in Books, and that last page settles it.
  gate.NoteCopy(second, copyOfBook);
  EXPECT_FALSE(gate.Accepts(ToBrowserUrl(second), ToBrowserUrl(second) + "#x!"));
  // This note replaces the origin of the first copy, so the two copies now name each other. The
  // search for an origin must notice that and refuse, or it would go round without end.
  gate.NoteCopy(copyOfBook, second);
  EXPECT_FALSE(gate.Accepts(ToBrowserUrl(second), ToBrowserUrl(second) + "#x!"));
}
