/*
 * Renders books of a small sample library and searches the finished HTML for expected bytes: the
 * order of parts, links and anchors, comments, broken markup, and the failures of a missing book
 * or a full disk. A test typically rewrites a book file, a record field or a global, renders, then
 * looks at the page. Pages are in windows-1255, so Hebrew expectations go through cp1255::W first.
 * Some globals are used up by one rendering (find position, marked words), while the modes stay on
 * until changed.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "foundation/browser/PageCommand.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "library/BookRecord.h"
#include "library/CosmeticsOptions.h"
#include "platform/CodePage.h"
#include "render/LinkEscape.h"
#include "render/ParagraphComments.h"

namespace {

// The readers the daily-learning builder runs over a book page: the next heading marker
// "<!--$c-->" after the body start, and the first link after it.
struct Heading {
  char mark;
  // The target keeps its leading '#' but not the closing '!'; the text keeps its first byte, a
  // no-break space (0xA0).
  std::string target, text;
};
// Steps from one '$' to the next and keeps those inside a marker. The search starts after the
// body-start line, so dollar signs in the contents are not seen, and a page without a body start
// gives an empty list. A heading that lacked its link would take the next link on the page, which
// shows up as a wrong target.
std::vector<Heading> ReadHeadingsLikeTheDailyBuilder(const std::string& page) {
  std::vector<Heading> out;
  std::size_t body = page.find("<!--BODY_START-->");
  if (body == std::string::npos) return out;
  std::size_t pos = page.find('\n', body);
  while (true) {
    std::size_t d = page.find('$', pos);
    if (d == std::string::npos) break;
    pos = d + 1;
    // Four bytes before the '$' the HTML comment opens, one byte after it stands the mark, and two
    // bytes after it the comment closes. The d < 4 test comes first because d is unsigned and d -
    // 4 would wrap.
    if (d < 4 || page.compare(d - 4, 4, "<!--") != 0 || page.compare(d + 2, 3, "-->") != 0) continue;
    Heading h{page[d + 1], {}, {}};
    std::size_t a = page.find("<a href=\"", d);
    // A search that starts at npos returns npos, so the three finds can run unchecked and be
    // tested together.
    std::size_t b = page.find("!\">", a);
    std::size_t c = page.find("</a>", b);
    if (a == std::string::npos || b == std::string::npos || c == std::string::npos) break;
    h.target = page.substr(a + 9, b - a - 9);
    h.text = page.substr(b + 3, c - b - 3);
    out.push_back(h);
  }
  return out;
}

class BookPageTest : public RenderFixture {};

TEST_F(BookPageTest, GenesisPageCarriesEveryPartInOrder) {
  std::string page = Render(1001);
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find("charset=windows-1255"), std::string::npos);
  EXPECT_NE(page.find("rtl"), std::string::npos);
  const std::string H0 = cp1255::W("ספר בראשית"), H1 = cp1255::W("פרק א"), H2 = cp1255::W("פרק ב");
  // The list runs down the page: source comment, contents, then body. Level L5 belongs to the '^'
  // heading and L4 to '#'. In anchor names a blank becomes B, and the chapter has two of them, one
  // from its own heading and one from its whole path; link targets keep their blanks.
  EXPECT_TRUE(InOrder(page, {
                                "\n<!--SOURCE_FILE=" + lib.Book("01_תנך/בראשית.txt") + "-->\n",
                                "<a href=\"#daily_settingB_01001!\">",
                                "_L5\">" + H0 + "</a>",
                                "_L4\">" + H1 + "</a>",
                                "_L4\">" + H2 + "</a>",
                                "<!--DAILY_LEARNING_PARAMS=dzo=150;-->",
                                "\n<!--BODY_START-->\n",
                                "<a name=\"EntryPoint\"></a>",
                                "\n<!--$^-->\n",
                                "<a href=\"#" + H0 + "!\">",
                                "\n<!--$#-->\n",
                                "<a name=\"" + cp1255::W("פרקBא") + "\"></a>",
                                "<a name=\"" + cp1255::W("ספרBבראשיתB-BפרקBא") + "\"></a>",
                                "<a href=\"#" + H0 + " - " + H1 + "!\">\xA0" + H1 + "</a>",
                                cp1255::W("בראשית ברא אלהים את השמים ואת הארץ."),
                                cp1255::W("והארץ היתה תהו ובהו."),
                                "<b>" + cp1255::W("ויכלו השמים והארץ") + "</b>",
                                "\n<!--BODY_END-->\n",
                            }));
  EXPECT_EQ(page.find("<!--ex"), std::string::npos);
  // The contents links go to the numbered anchors the body holds.
  EXPECT_NE(page.find("<a href=\"#HtmpReportNum0000_L5\">" + H0), std::string::npos);
  EXPECT_NE(page.find("<a name=\"HtmpReportNum0000_L5\"></a>"), std::string::npos);
  // One counter runs across the levels: the title takes 0000 at L5, the first chapter 0001 at L4.
  EXPECT_NE(page.find("<a name=\"HtmpReportNum0001_L4\"></a>"), std::string::npos);
  // The daily icon, its picture pointed into the program's pictures folder.
  EXPECT_NE(page.find(lib.program + "/Pics/daily.gif"), std::string::npos);
  // The same page is kept for the bookmarks.
  EXPECT_EQ(ReadBytes(GetFastBookPath(GlobalFindBookByUniqueId(1001))), page);
}

TEST_F(BookPageTest, TheDailyBuilderFindsTheHeadingsAndTheirKeys) {
  std::vector<Heading> hs = ReadHeadingsLikeTheDailyBuilder(Render(1001));
  ASSERT_EQ(hs.size(), 3u);
  const char* names[] = {"ספר בראשית", "פרק א", "פרק ב"};
  // A heading's link names it by its whole path of headings, as its paragraphs' keys do.
  const char* paths[] = {"ספר בראשית", "ספר בראשית - פרק א", "ספר בראשית - פרק ב"};
  const char marks[] = {'^', '#', '#'};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(hs[i].mark, marks[i]);
    EXPECT_EQ(hs[i].target, "#" + cp1255::W(paths[i]));
    EXPECT_EQ(hs[i].text.substr(1), cp1255::W(names[i]));  // without its first character
  }
}

TEST_F(BookPageTest, MishnaEscapeLinkAndThirdLevelHeadings) {
  std::string page = Render(1002);
  EXPECT_NE(page.find("<a href=\"#bm:0001002-#" + cp1255::W("פרק א") + "!\">" + cp1255::W("לפרק א") + "</a>"),
            std::string::npos);
  EXPECT_EQ(CountOf(page, "\n<!--$@-->\n"), 2);
  EXPECT_TRUE(
      InOrder(page, {"<a name=\"" + cp1255::W("משנהBא") + "\"></a>", "<a name=\"" + cp1255::W("משנהBב") + "\"></a>"}));
  // A paragraph under two headings is named by both.
  EXPECT_NE(page.find("<a href=\"#" + cp1255::W("פרק א - משנה א 1") + "!\">"), std::string::npos);
}

// Renders the same book in both modes, so that any edit mark can come from g_LnkMode alone. The
// mode is a global read while rendering and goes back to 0 before the checks.
TEST_F(BookPageTest, LinkEditModeAddsTheMarkerAndTheEditLinks) {
  std::string plain = Render(1001);
  g_LnkMode = 1;
  std::string editing = Render(1001);
  g_LnkMode = 0;
  const std::string source = "\n<!--SOURCE_FILE=" + lib.Book("01_תנך/בראשית.txt") + "-->\n";
  EXPECT_NE(plain.find(source), std::string::npos);
  EXPECT_NE(editing.find(source), std::string::npos);
  EXPECT_EQ(plain.find('\x02'), std::string::npos);
  EXPECT_EQ(plain.find("LnkEdit"), std::string::npos);
  EXPECT_TRUE(InOrder(editing, {"<!--BODY_START-->", "\x02", cp1255::W("בראשית ברא")}));
  EXPECT_NE(editing.find("<a href=\"#LnkEdit8!\">## " + cp1255::W("(ע)") + " </a><b>" + cp1255::W("ויכלו")),
            std::string::npos);
  EXPECT_EQ(CountOf(editing, "LnkEdit"), 1);
}

// The six symbols are read low bit first with '+' as 1: 1 + 8 + 16 = 25, and 25 + 1400 gives mark
// 1425. The pointed book (nik=1) gets the same symbols through as text, so an ordinary '+' or
// backslash is not lost there.
TEST_F(BookPageTest, CantillationCodesDecodeOnlyInCantillatedBooks) {
  std::string page = Render(1003);
  const std::string word = cp1255::W("בראשית");
  EXPECT_NE(page.find(word + "&#1425;"), std::string::npos);
  EXPECT_EQ(page.find("+\\\\++\\"), std::string::npos);
  EXPECT_EQ(page.find("<TF>"), std::string::npos);
  EXPECT_TRUE(InOrder(page, {"<span style=\"font-family:'Ezra SIL SR', 'Taamey Frank CLM', 'Keter YG';\">",
                             word + "&#1425;", "</span>"}));
  // The same line in a pointed book stays as it is.
  WriteBytes(lib.Book("01_תנך/בראשית.txt"),
             "&UniqueId=1001&CosmeticsType=#nik=1#\r\n$ x\r\n<TF>" + word + "+\\\\++\\ x</TF>\r\n");
  std::string pointed = Render(1001);
  EXPECT_NE(pointed.find(word + "+\\\\++\\ x"), std::string::npos);
  EXPECT_EQ(pointed.find("&#1425;"), std::string::npos);
}

// The export flag stays on for both renderings. Alone it drops the daily, paragraph and comment
// links but keeps the numbered anchors and heading markers; with g_SitePartMode added the numbered
// anchors go too, while the text stays.
TEST_F(BookPageTest, SiteExportLeavesOutCommandLinksAndSitePartTheContents) {
  g_SiteExportMode = true;
  std::string site = Render(1001);
  EXPECT_EQ(site.find("daily_settingB_"), std::string::npos);
  EXPECT_EQ(site.find("<a href=\"#" + cp1255::W("פרק א") + "!\">"), std::string::npos);
  EXPECT_EQ(site.find("<a href=\"#" + cp1255::W("ספר בראשית - פרק א 1") + "!\">"), std::string::npos);
  EXPECT_EQ(site.find("NOTE0:"), std::string::npos);
  EXPECT_NE(site.find("HtmpReportNum"), std::string::npos);
  EXPECT_NE(site.find("<!--$#-->"), std::string::npos);
  g_SitePartMode = 1;
  std::string part = Render(1001);
  EXPECT_EQ(part.find("HtmpReportNum"), std::string::npos);
  EXPECT_NE(part.find(cp1255::W("בראשית ברא")), std::string::npos);
}

TEST_F(BookPageTest, UserBookTakesTheUserBookDefaults) {
  BookInfo* book = GlobalFindBookByUniqueId(20000);
  ASSERT_NE(book, nullptr);
  EXPECT_TRUE(GetBookCosmetics(book).empty());
  std::string page = RenderInfo(book);
  EXPECT_TRUE(InOrder(page, {"\n<!--$@-->\n", "\xA0" + cp1255::W("פרק א") + "</a>",
                             "<a href=\"#" + cp1255::W("פרק א 1") + "!\">", cp1255::W("טקסט שלי")}));
  std::string defaults;
  UserBookDefaultOptions(defaults);
  EXPECT_TRUE(defaults.rfind("#rep=(=<span", 0) == 0);
  // Its options hold no daily-learning values.
  EXPECT_NE(page.find("<!--DAILY_LEARNING_PARAMS=-->"), std::string::npos);
}

// A comment line is key, tab, options, byte 0x03, text, and the key has to equal the paragraph's
// link target. The second rendering follows a rewrite of the comments file with no reload call in
// between, so a changed file must show on the next page.
TEST_F(BookPageTest, CommentsFollowTheirParagraphWithTheirPicture) {
  std::string page = Render(1001);
  const std::string key = cp1255::W("ספר בראשית - פרק א 1");
  EXPECT_TRUE(InOrder(page, {"<a href=\"#" + key + "!\">", cp1255::W("בראשית ברא"),
                             "<a href=\"#NOTE0:" + key + "!\">" + cp1255::W("הערה ראשונה") + "</a>"}));
  EXPECT_EQ(CountOf(page, "NOTE0:"), 1);

  // The two lines cover both size modes: sz=200 with me=0 becomes a width of 200, sz=50 with me=2
  // a width of 50%. Without tp the picture is a bmp; tp=png changes the extension.
  WriteBytes(plat::JoinPath(lib.userData, "Book1001.txt"), key + "\thp=1; sz=200; me=0;\x03" + cp1255::W("עם תמונה") +
                                                               "\r\n" + cp1255::W("ספר בראשית - פרק א 2") +
                                                               "\thp=1; sz=50; tp=png; me=2;\x03" + "a<b|c\r\n");
  page = Render(1001);
  BookInfo* book = GlobalFindBookByUniqueId(1001);
  // No picture file yet: the page names the file the editor writes, with the key's number.
  const std::string pic = MakeCommentPicturePath(book, key, "bmp", CommentPictureNumber(key));
  // The id is padded to five digits, blanks turn into underscores and the dash disappears, so a
  // dash between blanks leaves two underscores.
  EXPECT_EQ(pic, plat::JoinPath(g_CommentPicsFolder, "CommentPic_01001_" + cp1255::W("ספר_בראשית__פרק_א_1") + "_" +
                                                         std::to_string(CommentPictureNumber(key)) + ".bmp"));
  // The picture is named by its file URL (its folder may hold '#', '%' or blanks).
  EXPECT_TRUE(InOrder(page, {"<a href=\"#NOTE0:" + key + "!\"><img src=\"" + ToBrowserUrl(pic) + "\" width=\"200\"",
                             cp1255::W("עם תמונה") + "</a>"}));
  // Percent mode, a type of its own; the comment's own text is shown as text, its '|' a break.
  EXPECT_NE(page.find(".png\" width=\"50%\""), std::string::npos);
  EXPECT_NE(page.find("a&lt;b<BR>c</a>"), std::string::npos);
}

TEST_F(BookPageTest, NullBookAndMissingFileShowTheirMessages) {
  MessageCatcher messages;
  // Starting from "x" proves that a failed call empties the string, so a stale path is not left
  // behind.
  std::string shown = "x";
  EXPECT_FALSE(RenderBook(shown, nullptr));
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0], cp1255::W("תקלה פנימית - הספר לא נמצא!"));

  BookInfo* book = GlobalFindBookByUniqueId(1002);
  ASSERT_TRUE(plat::RemoveFile(book->owner->path));
  shown = "x";
  EXPECT_FALSE(RenderBook(shown, book));
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[1], "ERROR: fail to open file " + book->owner->path + "!");
}

TEST_F(BookPageTest, TheRecordPathIsReadAtEveryRendering) {
  BookInfo* book = GlobalFindBookByUniqueId(1001);
  const std::string own = book->owner->path;
  const std::string copy = plat::JoinPath(g_TempFolder, "part.txt");
  WriteBytes(copy, "&UniqueId=1001\r\n$ x\r\n# " + cp1255::W("חלק") + "\r\nonly this part\r\n");
  // Points the record at another file and then back. Text cached by book id, or a path copied when
  // the library was loaded, would make one of the two renderings show the wrong text.
  book->owner->path = copy;
  std::string part = RenderInfo(book);
  book->owner->path = own;
  std::string whole = RenderInfo(book);
  EXPECT_NE(part.find("only this part"), std::string::npos);
  EXPECT_NE(part.find("SOURCE_FILE=" + copy), std::string::npos);
  EXPECT_EQ(whole.find("only this part"), std::string::npos);
  EXPECT_NE(whole.find(cp1255::W("בראשית ברא")), std::string::npos);
}

TEST_F(BookPageTest, FoundWordPlaceGetsTheExactFindAnchor) {
  // Byte 117 counted from the first '$' lies in the escape line ("ויכלו").
  g_PageState.exactFindPosition = 117;
  std::string page = Render(1001);
  EXPECT_TRUE(InOrder(page, {cp1255::W("והארץ היתה"), "<a name=\"ExactFindPoint\"></a>", "<b>" + cp1255::W("ויכלו")}));
  EXPECT_EQ(g_PageState.exactFindPosition, -1);  // reset after the page was made
  EXPECT_EQ(Render(1001).find("ExactFindPoint"), std::string::npos);
}

TEST_F(BookPageTest, MarkedWordsAreHighlightedOnce) {
  g_MarkedWordOffsets[0] = cp1255::W("השמים");
  g_MarkedWordCount = 1;
  std::string page = Render(1001);
  // The two hits are the word in the first verse and in the bold line. Rendering sets the count
  // back to 0, so the next page is not marked.
  EXPECT_EQ(CountOf(page, cp1255::W("השמים") + "</span></span>"), 2);
  EXPECT_EQ(g_MarkedWordCount, 0);
}

// Puts damage on neighbouring lines and checks that it does not spread. The escape that never
// closes is shown with its '<' escaped instead of hiding what follows, and the stray closing tags
// must not end the page before its last line.
TEST_F(BookPageTest, BrokenEscapesAndUnbalancedHtmlStayVisible) {
  WriteBytes(lib.Book("01_תנך/בראשית.txt"),
             "&UniqueId=1001\r\n$ x\r\n# h\r\n<b><i>unclosed <table><tr><td>cell\r\n</div></span></body></html>\r\n"
             "<!--exaBDMH broken escape\r\nafter the escape\r\n<!--exa-->\r\n<a href=\"x\r\n# next\r\nlast line\r\n");
  std::string page = Render(1001);
  EXPECT_NE(page.find("&lt;!--exaBDMH broken escape"), std::string::npos);
  EXPECT_NE(page.find("after the escape"), std::string::npos);
  EXPECT_NE(page.find("last line"), std::string::npos);
  // One marker is for "# h", the other for "# next", which follows a link left open inside its
  // quote and must still be read as a heading.
  EXPECT_EQ(CountOf(page, "\n<!--$#-->\n"), 2);
  EXPECT_TRUE(InOrder(page, {"last line", "\n<!--BODY_END-->\n", std::string(kHtmlReportClosingText)}));
}

// In a link target '#' opens the reference and '!' closes it, so both are dropped from the
// heading's text. Tags are stripped and a double quote becomes two apostrophes, which cannot end
// the attribute. The paragraph below adds its number, 1, to the same reference.
TEST_F(BookPageTest, HeadingReferencesAreSafeInAttributes) {
  WriteBytes(lib.Book("01_תנך/בראשית.txt"), "&UniqueId=1001\r\n$ x\r\n# a \"quoted\" #name! <b>bold</b>\r\ntext\r\n");
  std::string page = Render(1001);
  EXPECT_NE(page.find("<a href=\"#a ''quoted'' name bold!\">"), std::string::npos);
  EXPECT_NE(page.find("<a name=\"aB''quoted''BnameBbold\"></a>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#a ''quoted'' name bold 1!\">"), std::string::npos);
}

TEST_F(BookPageTest, PlainFilesHtmlBooksAndHiddenBooks) {
  // No header line: no id, no daily icon, but a page.
  BookInfo* draft = nullptr;
  for (int i = 0; i < g_BookTable.Count(); ++i)
    if (g_BookTable[i].fileName == cp1255::W("טיוטה!.txt")) draft = &g_BookTable[i].info;
  ASSERT_NE(draft, nullptr);
  std::string page = RenderInfo(draft);
  EXPECT_NE(page.find(cp1255::W("שורה אחת")), std::string::npos);
  EXPECT_EQ(page.find("daily_settingB_"), std::string::npos);

  // An HTML book is shown as it is.
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    if (!g_BookTable[i].isHtmlBook) continue;
    std::string shown;
    // The path handed back is the book's own file and not a page made for display, so a caller
    // must not overwrite or delete it as a temporary.
    EXPECT_TRUE(RenderBook(shown, &g_BookTable[i].info, "a5"));
    EXPECT_EQ(shown, g_BookTable[i].path);
  }

  BookInfo* book = GlobalFindBookByUniqueId(1002);
  book->hiddenFromIndex = 1;
  EXPECT_TRUE(InOrder(Render(1002), {"SOURCE_FILE", cp1255::W("מוסתר"), "<!--BODY_START-->"}));
  g_SiteExportMode = true;
  EXPECT_EQ(Render(1002).find(cp1255::W("מוסתר")), std::string::npos);
  book->hiddenFromIndex = 0;
}

TEST_F(BookPageTest, ScrambledBooksAreShownDescrambled) {
  std::string line = "Secret text, 123!";
  std::string scrambled = line;
  ScrambleText(scrambled, false);
  WriteBytes(lib.Book("01_תנך/בראשית.txt"), "&UniqueId=1001&CosmeticsType=#orp=1#\r\n" + scrambled + "\r\n");
  // Loaded again after the rewrite, so that the record takes up orp=1 from the new header before
  // IsScrambled is asked.
  LoadLibrary();
  ASSERT_TRUE(GlobalFindBookByUniqueId(1001)->IsScrambled());
  std::string page = Render(1001);
  EXPECT_NE(page.find(line), std::string::npos);
  EXPECT_EQ(page.find(scrambled), std::string::npos);
}

TEST_F(BookPageTest, AFiftyMegabyteBookRenders) {
  std::string big = "&UniqueId=1001\r\n$ big\r\n";
  big.reserve(52u << 20);
  const std::string verse = cp1255::W("בראשית ברא אלהים את השמים ואת הארץ") + " <b>x</b>\r\n";
  int chapter = 0;
  // A verse line is 34 bytes of Hebrew and 11 of markup and line end, so a chapter is about 9,000
  // bytes and some 5,800 chapters reach the limit.
  while (big.size() < (50u << 20)) {
    big += "# " + std::to_string(++chapter) + "\r\n";
    for (int v = 0; v < 200; ++v) big += verse;
  }
  WriteBytes(lib.Book("01_תנך/בראשית.txt"), big);
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1001)));
  std::string page = ReadBytes(shown);
  EXPECT_GT(page.size(), big.size());
  EXPECT_EQ(CountOf(page, "\n<!--$#-->\n"), chapter);
  // Paragraph numbers start over under a heading, so the last reference is the last chapter with
  // 200, not a count over the whole book.
  EXPECT_TRUE(InOrder(page, {"<a href=\"#" + std::to_string(chapter) + " 200!\">", "\n<!--BODY_END-->\n"}));
}

}  // namespace

namespace {

// A file-size limit of the process: every write past it fails as on a full disk.
class FullDisk {
 public:
  // The signal is ignored before the limit drops: its default action ends the process, whereas an
  // ignored one lets the write return an error.
  explicit FullDisk(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    // The hard limit stays as it was, since an unprivileged process can raise its soft limit again
    // only up to that.
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

}  // namespace

// A page that cannot be written (a full disk) is told, once for a run of failures, and not
// shown blank.
TEST_F(BookPageTest, APageThatCannotBeWrittenIsToldOnce) {
  std::vector<std::string> told;
  // The call returns the handler it replaces, which the last statement puts back. The lambda holds
  // told by reference, so it is of use only while this test runs.
  const UserMessageHandler before = SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned) {
    told.emplace_back(text);
    return 1;
  });
  {
    FullDisk full(512);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Render(1001), "") << i;
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(cp1255::W("התכנית נכשלה בכתיבה לקובץ זמני!")), std::string::npos);
  // Written again: a later failure is told again.
  EXPECT_NE(Render(1001), "");
  {
    FullDisk full(512);
    EXPECT_EQ(Render(1001), "");
  }
  // One message for the run of three failures and one for the failure after the good page: a
  // successful write ends the run.
  EXPECT_EQ(told.size(), 2u);
  SetUserMessageHandler(before);
}
