// The two check reports: Bible references against the verses they quote (the check, ibid.,
// the report with its annotated and linked copies), and the legal-code edition check.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AuthoringFixtures.h"
#include "authoring/ToolFiles.h"
#include "bibletools/CrossReference.h"
#include "bibletools/EditionCheck.h"
#include "foundation/config/AppGlobals.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "render/LinkEscape.h"

namespace {

// One chapter of three verses. The first two share the opening "ויאמר אלהים יהי" and the third
// opens with "וירא אלהים", so a quotation can fit two verses or one. The expected results in the
// tests below depend on this, so a changed verse changes them.
const char* const kGenesisFixture =
    "&UniqueId=721\r\n$ בראשית\r\n~ בראשית פרק-א\r\n! {א}\r\nויאמר אלהים יהי אור\r\n! {ב}\r\nויאמר אלהים יהי רקיע\r\n"
    "! {ג}\r\nוירא אלהים את האור\r\n";

class CrossReferenceTest : public ToolTest {
 protected:
  // The loaded Bible books live in globals that outlive a test. They are reset on both sides, so
  // no test sees books loaded by another.
  void SetUp() override {
    ToolTest::SetUp();
    ResetRefCheckLibrary();
  }
  void TearDown() override {
    ResetRefCheckLibrary();
    ToolTest::TearDown();
  }
  // CheckVerseReference takes the reference by non-const reference and may rewrite it, so a local
  // copy is passed and its final form dropped. H turns the UTF-8 literals into the one-byte Hebrew
  // text the tools work on.
  std::string Check(const char* reference, const char* quotation, bool details = false) {
    std::string r = H(reference);
    int index = -1;
    return CheckVerseReference(r, H(quotation), &index, details);
  }
};

TEST_F(CrossReferenceTest, TheCheckOverAOneChapterBook) {
  AddBook(721, "בראשית", "genesis.txt", kGenesisFixture);
  LoadRefCheckLibrary(host_);  // the other 38 books are missing: no crash, no message
  EXPECT_TRUE(host_.messages.empty());
  // The count covers the whole range of 39 Bible ids, not the books that were found: here one book
  // is loaded and the count is still 39.
  EXPECT_EQ(g_RefCheckBookCount, 39);
  // A quotation that fits one verse gives "*", and one that fits several gives their numerals
  // joined by '/'. A reference that leads to no chapter gives "?", while an empty result means the
  // chapter was found but the quotation was not matched in it.
  const struct {
    const char* reference;
    const char* quotation;
    const char* result;
  } cases[] = {
      {"בראשית א", "וירא אלהים", "*"},
      {"בראשית א", "ויאמר אלהים יהי", "א/ב"},
      {"בראשית א", "אור", ""},    // one word of at most four letters never matches
      {"בראשית ק", "וירא", "?"},  // a chapter above the count
      {"שמות א", "וירא", "?"},    // no such book loaded
      {"בראשית", "וירא", "?"},    // no blank
      {"בראשית", "", "?"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Check(c.reference, c.quotation), H(c.result)) << c.reference << " / " << c.quotation;
  // With details on, each matching verse is written as book, chapter-verse and the number of words
  // matched. The three words of the quotation open verses א and ב, so both end in ":3".
  EXPECT_EQ(Check("בראשית א", "ויאמר אלהים יהי", true), H("בראשית א-א:3\t|  בראשית א-ב:3\t|  "));
}

TEST_F(CrossReferenceTest, NamesAndIbid) {
  // No library is loaded here, yet the reference is still rewritten in place to the full book
  // name: a variant spelling of Psalms is changed, and the short form "מא" becomes "מלכים א". The
  // returned result does not matter for this.
  std::string r = H("תהלים ג");
  int index = 0;
  CheckVerseReference(r, "", &index, false);
  EXPECT_EQ(r, H("תהילים ג"));
  r = H("מא ה");
  CheckVerseReference(r, "", &index, false);
  EXPECT_EQ(r, H("מלכים א ה"));

  // ResolveIbidReference remembers the last reference between calls, and an empty argument clears
  // it. Clearing first keeps this test independent of what ran before, and the calls below must
  // stay in this order.
  ResolveIbidReference("");
  EXPECT_EQ(ResolveIbidReference(H("בראשית ג")), H("בראשית ג"));
  // The outer blanks are dropped and the chapter after "שם" replaces the stored one. The resolved
  // form is stored in turn, which is why the bare "שם" that follows gives chapter ה and not ג.
  EXPECT_EQ(ResolveIbidReference(H(" שם ה ")), H("בראשית ה"));
  EXPECT_EQ(ResolveIbidReference(H("שם")), H("בראשית ה"));
  ResolveIbidReference(H("מלכים א ג"));
  // Two words after "שם" replace the last two of the stored reference, so "מלכים א ג" turns into
  // the second book of Kings, chapter ד.
  EXPECT_EQ(ResolveIbidReference(H("שם ב ד")), H("מלכים ב ד"));
  // The start of a report forgets the last reference.
  ResolveIbidReference("");
  EXPECT_EQ(ResolveIbidReference(H("שם")), "");
}

TEST_F(CrossReferenceTest, OverflowingNumbersAreToldAndNotStored) {
  const std::string path = temp_.Sub("big.txt");
  // Chapter רב is 202 and verse רא is 201. Each is refused with its own message, in file order,
  // and the reading goes on to the end and still succeeds.
  std::string text = "$ x\r\n~ x פרק-רב\r\n! {א}\r\nמילים של פסוק\r\n~ x פרק-ב\r\n! {רא}\r\nעוד מילים\r\n";
  WriteBytes(path, H(text));
  RefCheckBook book;
  ASSERT_TRUE(ReadRefCheckBook(host_, path, book));
  EXPECT_EQ(host_.Texts(), (std::vector<std::string>{"Perek overflow!!", "Pasuk overflow!!"}));
  // Chapter ב is itself in range, but its one verse was refused, so it does not raise the count
  // either.
  EXPECT_EQ(book.chapterCount, 0);
  EXPECT_FALSE(ReadRefCheckBook(host_, temp_.Sub("missing.txt"), book));
  EXPECT_EQ(host_.Texts().back(), "ERROR: fail to open book " + temp_.Sub("missing.txt"));
}

TEST_F(CrossReferenceTest, TheReportAndItsCopies) {
  AddBook(721, "בראשית", "genesis.txt", kGenesisFixture);
  // Each reference stands in braces and its quotation is the line after it. The five cover two
  // suspects in different chapters, a quotation that fits one verse, one too short to match, and a
  // last reference with no line after it.
  const std::string commentary =
      AddBook(5000, "פירוש", "perush.txt",
              "$ פירוש\r\n~ פרק א\r\nראה {בראשית א-}\r\nויאמר אלהים יהי\r\nראה {בראשית א-}\r\nוירא אלהים\r\n"
              "ראה {בראשית א-}\r\nאור\r\n~ פרק ב\r\nשוב {בראשית א-}\r\nויאמר אלהים יהי\r\nואחרון {בראשית א-}\r\n");
  ASSERT_TRUE(RunCrossReferenceReport(host_, commentary, H("פירוש")));
  EXPECT_TRUE(host_.messages.empty());
  const std::string report = ReadBytes(ScratchPath(H("Di7Report_פירוש.txt")));
  // A suspect is listed under the heading of its chapter in the commentary, not that of the Bible.
  // The reference with the "*" result is not listed, and a blank line parts suspects from
  // different chapters.
  EXPECT_EQ(report, H("תורה אור חשודים לבדיקה - פירוש\r\n\r\n\r\n פרק א\t א/ב\r\n\r\n פרק ב\t א/ב\r\n"
                      "\r\n\r\nFound: 2  NotFound: 1\r\n"));
  const std::string annotated = ReadBytes(commentary + ".3.txt");
  EXPECT_EQ(annotated,
            H("$ פירוש\r\n~ פרק א\r\nראה {בראשית א-א/ב ??}\r\nויאמר אלהים יהי\r\nראה {בראשית א-}\r\nוירא אלהים\r\n"
              "ראה {בראשית א-}\r\nאור\r\n~ פרק ב\r\nשוב {בראשית א-א/ב ??}\r\nויאמר אלהים יהי\r\n"
              "ואחרון {בראשית א-}\r\n"));
  // The commentary itself is not changed.
  EXPECT_NE(ReadBytes(commentary).find(H("ראה {בראשית א-}\r\nויאמר")), std::string::npos);
}

TEST_F(CrossReferenceTest, TwoSuspectsOfOneChapterHaveNoLineBetween) {
  AddBook(721, "בראשית", "genesis.txt", kGenesisFixture);
  // The references have no dash here, and they are checked and reported all the same. The dash
  // matters for the annotated copy, not for the report.
  const std::string book = AddBook(5000, "פירוש", "p.txt",
                                   "$ פ\r\n~ פרק א\r\n{בראשית א}\r\nויאמר אלהים יהי\r\n{בראשית א}\r\nויאמר אלהים\r\n");
  ASSERT_TRUE(RunCrossReferenceReport(host_, book, H("פ")));
  EXPECT_NE(
      ReadBytes(ScratchPath(H("Di7Report_פ.txt"))).find(H("\r\n\r\n פרק א\t א/ב\r\n פרק א\t א/ב\r\n\r\n\r\nFound")),
      std::string::npos);
}

TEST_F(CrossReferenceTest, TheLinksCopy) {
  AddBook(721, "בראשית", "genesis.txt", kGenesisFixture);
  // 130 filler characters put the closing brace 131 places after the opening one, past the limit
  // for a reference.
  const std::string far = "{" + std::string(130, 'x') + "}";
  const std::string book = AddBook(5000, "פירוש", "p.txt", "$ פ\r\nא {בראשית ק} ב\r\nג {שמות ק} ד\r\n" + far + "\r\n");
  ASSERT_TRUE(RunCrossReferenceReport(host_, book, H("פ")));
  const std::string links = ReadBytes(book + ".2.txt");
  // Chapter ק is beyond the one chapter loaded, yet the link is made, so it rests on the book name
  // and not on the chapter being there. The link holds id 760, which is 39 above the 721 of the
  // loaded book, and the reference is set on a line of its own.
  const std::string genesis =
      "\r\n<!--exc" + LinkEscapeTranscode(H("9|bm:0000760-#בראשית פרק-ק||"), false) + "-->" + H("{בראשית ק }") + "\r\n";
  EXPECT_NE(links.find(genesis), std::string::npos) << links;
  // No Bible book of that name: bold and small text with no link.
  const std::string exodus = "\r\n<!--exc" + LinkEscapeTranscode("9|||", false) + "-->" + H("{שמות ק }") + "\r\n";
  EXPECT_NE(links.find(exodus), std::string::npos);
  EXPECT_NE(links.find(far), std::string::npos);  // a '}' 128 or more away: no reference
}

TEST_F(CrossReferenceTest, ATitleCannotNameAnotherFolder) {
  // Both '/' and ':' become '_', so the title stays one file name inside the scratch folder.
  EXPECT_EQ(CrossReferenceReportName(H("ספר/א:ב")), H("Di7Report_ספר_א_ב.txt"));
  AddBook(721, "בראשית", "genesis.txt", kGenesisFixture);
  const std::string book = AddBook(5000, "ספר/א:ב", "s.txt", "$ ס\r\n");
  ASSERT_TRUE(RunCrossReferenceReport(host_, book, H("ספר/א:ב")));
  EXPECT_TRUE(plat::FileExists(ScratchPath(H("Di7Report_ספר_א_ב.txt"))));
  // Exactly one file shows that the report was not split into a subfolder, and that the two copies
  // of the commentary are not written here.
  EXPECT_EQ(FilesIn(ScratchFolder()).size(), 1u);
}

// The plain Bible edition of the sample library (UniqueId 721 to 759) entered in the book table.
void AddSampleBibleBooks() {
  const std::string root = plat::JoinPath(DI7_SOURCE_DIR, H("samples/Books/01_תנך"));
  for (const plat::FolderEntry& part : plat::ListFolder(root)) {
    if (!part.isFolder) continue;
    const std::string folder = plat::JoinPath(root, part.name);
    for (const plat::FolderEntry& file : plat::ListFolder(folder)) {
      const std::string path = plat::JoinPath(folder, file.name);
      const std::string text = ReadBytes(path);
      // The title is looked for after a line break. That is enough because a file is accepted
      // below only if its first line is the id line, so the title cannot be on the first line.
      const std::size_t titleAt = text.find("\n$ ");
      if (text.rfind("&UniqueId=", 0) != 0 || titleAt == std::string::npos) continue;
      BookRecord record;
      record.path = path;
      record.fileName = file.name;
      // Ten is the length of "&UniqueId=", and atoi stops at the line end after the digits.
      record.info.uniqueId = std::atoi(text.c_str() + 10);
      // The search stops at either CR or LF, so no CR is left at the end of the title. The title
      // starts three characters after the match, past the line break, the '$' and the blank.
      const std::size_t end = text.find_first_of("\r\n", titleAt + 3);
      record.info.title = text.substr(titleAt + 3, end - titleAt - 3);
      g_BookTable.Append(std::move(record));
    }
  }
  // The records were appended straight to the table, so the index is marked stale once, after the
  // last of them.
  g_BookTable.InvalidateIndex();
}

TEST_F(CrossReferenceTest, TheSampleLibrarysPlainEdition) {
  AddSampleBibleBooks();
  LoadRefCheckLibrary(host_);
  EXPECT_TRUE(host_.messages.empty());
  // Slot i belongs to id 721 + i, so an empty name points to the id that failed to load.
  for (int i = 0; i < 39; ++i) EXPECT_FALSE(g_RefCheckBooks[static_cast<std::size_t>(i)].name.empty()) << 721 + i;
  EXPECT_EQ(Check("בראשית א", "בראשית ברא"), "*");
  // The longest prefix first, then by verse: verse 28 holds only "ויאמר".
  EXPECT_EQ(Check("בראשית א", "ויאמר אלהים"), H("ג/ו/ט/יא/יד/כ/כד/כו/כט/כח"));
}

TEST(CrossReferenceLinks, BookmarkLinksAndAnchors) {
  EXPECT_EQ(MakeVerseBookmarkLink(760, "x"), "");
  EXPECT_EQ(MakeVerseBookmarkLink(760, H("בראשית ק ")), H("bm:0000760-#בראשית פרק-ק"));
  EXPECT_EQ(MakeVerseBookmarkLink(761, H("שמות א-ב/ג")), H("bm:0000761-#שמות פרק-א-{ב/ג}"));
  EXPECT_EQ(MakeVerseBookmarkLink(760, H("שמות ")), "???");
  EXPECT_EQ(MakeVerseBookmarkLink(760, H("א/ב")), "???");
  // A link escape written with a verse list comes back as its chapter form.
  std::string head = "<!--exc" + LinkEscapeTranscode(MakeVerseBookmarkLink(760, H("בראשית א-ב/ג")), false) + "-->";
  TrimLinkEscapeAnchor(head);
  // The seven characters of "<!--exc" and the three of "-->" are cut off, ten in all, before the
  // escape is decoded. Passing true decodes and false encodes.
  EXPECT_EQ(LinkEscapeTranscode(head.substr(7, head.size() - 10), true), H("bm:0000760-#בראשית פרק-א||"));
  // Text with no escape inside it loses its closing "-->" and nothing more.
  std::string shortText = "ab-->";
  TrimLinkEscapeAnchor(shortText);
  EXPECT_EQ(shortText, "ab");
  // Everything from the dash to the closing brace is replaced, so old words there are lost.
  // Without a dash there is no place for the verses and the line stays as it is.
  std::string line = H("ראה {בראשית א-זה ונוסף}");
  AnnotateReferenceLine(line, H("א/ב"));
  EXPECT_EQ(line, H("ראה {בראשית א-א/ב ??}"));
  std::string noDash = H("ראה {בראשית א}");
  AnnotateReferenceLine(noDash, H("א/ב"));
  EXPECT_EQ(noDash, H("ראה {בראשית א}"));
}

// ---- The edition check ----------------------------------------------------------------------

TEST(EditionMarks, PlacingOneMark) {
  // The old paragraph ties mark L1 to the anchor in braces. Status 2 is an exact match, 1 a match
  // in the shorter spelling (here without the vav), and 0 a mark left out, shown by " (-)" at the
  // end of the paragraph. In the last row the anchor is found twice, the second time inside a
  // longer word, so the place is unclear and the mark is not set.
  const struct {
    const char* anchor;
    const char* paragraph;
    const char* result;
    int status;
    const char* message;
  } cases[] = {
      {"שלום", "ג שלום ד", "ג {{L1}} {שלום} ד", 2, ""},
      {"שלום", "ג שלם ד", "ג {{L1}} {שלם} ד", 1,
       "<span style=\"color:RGB(229,114,0);\"><b>נמצא בכתיב חסר:</b> L1</span><BR>"},
      {"ולא", "ג לא ד", "ג לא ד (-)", 0, "<span style=\"color:red;\"><b>לא נמצא:</b> L1</span><BR>"},
      {"שלום", "שלום ושלום", "שלום ושלום (-)", 0,
       "<span style=\"color:RGB(100,0,100);\"><b>נמצא יותר מפעם אחת:</b> L1</span><BR>"},
  };
  for (const auto& c : cases) {
    // No row expects 9, so a status that was not written fails the test.
    int status = 9;
    std::string messages;
    const std::string old = H(std::string("א {{L1}} ב {") + c.anchor + "}");
    EXPECT_EQ(TransferParagraphMarks(old, H(c.paragraph), &status, &messages, false), H(c.result)) << c.paragraph;
    EXPECT_EQ(status, c.status) << c.paragraph;
    EXPECT_EQ(messages, H(c.message)) << c.paragraph;
  }
  int status = 9;
  // An old paragraph without marks leaves the new one unchanged, with no " (-)", and reports -1 to
  // tell it apart from a mark that failed. The message pointer may be null here.
  EXPECT_EQ(TransferParagraphMarks(H("בלי סימנים"), H("ג ד"), &status, nullptr, false), H("ג ד"));
  EXPECT_EQ(status, -1);
  // Vowel points and digits are passed over; the match covers them.
  std::size_t length = 0;
  // The offset 2 counts the first letter and the blank. The length is that of the text found,
  // points and digit included, and so is longer than the four letters searched for.
  EXPECT_EQ(FindEditionText(H("א שָׁלוֹם1 ב"), H("שלום"), &length, false), 2u);
  EXPECT_EQ(length, H("שָׁלוֹם1").size());
}

// The check is given the new edition, id 1995, and finds the old one, id 1552, through the global
// book table. Both must therefore be added before a run that is meant to succeed.
class EditionCheckTest : public ToolTest {
 protected:
  // Three sections: one whose mark can be placed in the default new book, one without marks, and
  // one whose anchor "ולא" is missing there because the new text has "לא".
  std::string oldBook() {
    return AddBook(1552, "ישן", "old.txt",
                   "$ ישן\r\n~ פרק א\r\n! סעיף א\r\nא {{L1}} ב {שלום}\r\n! סעיף ב\r\nבלי סימנים\r\n! סעיף ג\r\n"
                   "ג {{L2}} {ולא}\r\n");
  }
  std::string newBook(const char* text =
                          "$ חדש\r\n~ פרק א\r\n! סעיף א\r\nג שלום ד\r\n! סעיף ב\r\nבלי סימנים\r\n"
                          "! סעיף ג\r\nג לא <ד>\r\n") {
    return AddBook(1995, "חדש", "new.txt", text);
  }
  std::string Page() { return ReadBytes(plat::JoinPath(tempFolder_, "TempSelbor.html")); }
};

TEST_F(EditionCheckTest, ThePageOfTheNewEditionWithItsMarks) {
  const std::string o = oldBook(), n = newBook();
  // Both files are read before the run and compared after it, since the marks may appear on the
  // page but not in the books.
  const std::string before = ReadBytes(n) + ReadBytes(o);
  ASSERT_TRUE(CheckNewEditionCompatibility(host_, GlobalFindBookByUniqueId(1995)));
  const std::string page = Page();
  EXPECT_EQ(page.rfind("<html dir='rtl'><meta", 0), 0u);
  EXPECT_NE(page.find(H("ג {{L1}} {שלום} ד<br>\n")), std::string::npos);
  EXPECT_NE(page.find(H("ג לא &lt;ד&gt; (-)<br>\n")), std::string::npos);
  // The details: the unplaced mark's block, not the placed one's (no Ctrl), not the unmarked.
  EXPECT_NE(page.find("background-color:RGB(255,200,196);"), std::string::npos);
  EXPECT_EQ(page.find("background-color:RGB(231,255,248);"), std::string::npos);
  EXPECT_NE(page.find(H("<b>לא נמצא:</b> L2")), std::string::npos);
  EXPECT_NE(page.find(H("{<b>ולא</b>}")), std::string::npos);
  // Nine is the length of the expected ending, so this checks that the counts are the last thing
  // on the page.
  EXPECT_EQ(page.substr(page.size() - 9), "<br>2 / 1");
  EXPECT_EQ(host_.opened, std::vector<std::string>{plat::JoinPath(tempFolder_, "TempSelbor.html")});
  EXPECT_EQ(ReadBytes(n) + ReadBytes(o), before);
  // With Ctrl the placed paragraph has its block too.
  host_.ctrl = true;
  ASSERT_TRUE(CheckNewEditionCompatibility(host_, GlobalFindBookByUniqueId(1995)));
  EXPECT_NE(Page().find("background-color:RGB(231,255,248);"), std::string::npos);
}

TEST_F(EditionCheckTest, RefusalsAndBadInput) {
  oldBook();
  EXPECT_FALSE(CheckNewEditionCompatibility(host_, GlobalFindBookByUniqueId(1552)));
  EXPECT_EQ(host_.Texts().back(), "This operation relevant only on new selbor books!");
  EXPECT_FALSE(CheckNewEditionCompatibility(host_, nullptr));

  // The table is emptied so that the old book added above cannot be found.
  g_BookTable.Clear();
  newBook();
  EXPECT_FALSE(CheckNewEditionCompatibility(host_, GlobalFindBookByUniqueId(1995)));
  EXPECT_EQ(host_.Texts().back(), "Old selbor book not found!");

  // Two paragraphs against three: the size line and the first differing heading.
  g_BookTable.Clear();
  // Sections ב and ג differ at the second place, so that pair is the one named. The third section
  // of the new book has no partner and shows up in the size line.
  const std::string o = AddBook(1552, "ישן", "old.txt", "$ ישן\r\n~ פרק א\r\n! סעיף א\r\nא\r\n! סעיף ב\r\nב\r\n");
  newBook("$ חדש\r\n~ פרק א\r\n! סעיף א\r\nא\r\n! סעיף ג\r\nב\r\n! סעיף ד\r\nג\r\n");
  ASSERT_TRUE(CheckNewEditionCompatibility(host_, GlobalFindBookByUniqueId(1995)));
  EXPECT_NE(Page().find("<span style='color:red;'>size 2 is not match with 3</span><br><br>"), std::string::npos);
  EXPECT_NE(Page().find(H("<br>old: פרק א - סעיף ב<br>new: פרק א - סעיף ג<br><hr>")), std::string::npos);
  EXPECT_EQ(Page().find(H("<br>\nא<br>")), std::string::npos);  // the new book's text is not shown

  // An unreadable old book: told, and the run goes on without its paragraphs.
  host_.messages.clear();
  // The record stays in the table while its file is gone, so the book is found but cannot be read.
  plat::RemoveFile(o);
  ASSERT_TRUE(CheckNewEditionCompatibility(host_, GlobalFindBookByUniqueId(1995)));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"Fail to read file!"});

  // A temporary folder where the page cannot be made.
  host_.messages.clear();
  // The old book is written again so that the run gets past reading it and fails at the page. The
  // page from the earlier runs is removed first to leave the folder empty, and a file then takes
  // the folder's name.
  WriteBytes(o, H("$ ישן\r\n"));
  plat::RemoveFile(plat::JoinPath(tempFolder_, "TempSelbor.html"));
  ASSERT_TRUE(plat::RemoveFolder(tempFolder_));
  WriteBytes(tempFolder_, "a file in the folder's place");
  EXPECT_FALSE(CheckNewEditionCompatibility(host_, GlobalFindBookByUniqueId(1995)));
  EXPECT_EQ(host_.Texts().back(), "ERROR: fail to create temp file!");
}

}  // namespace
