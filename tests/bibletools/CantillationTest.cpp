// The cantillation tools without a display: the six-symbol code, the editor's letter table,
// pages and clicks, the code tables, the rebuild of the cantillated books (checked byte for
// byte against the sample library's edition) and the restorer.
#include <gtest/gtest.h>

#include <algorithm>

#include "AuthoringFixtures.h"
#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "bibletools/cantillation/NikudRestorer.h"
#include "bibletools/cantillation/TaamimBooks.h"
#include "bibletools/cantillation/TaamimEditorPages.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "render/BookTextFilters.h"

namespace {

const std::string kSamples = std::string(DI7_SOURCE_DIR) + "/samples";

// Takes ints because a value such as 0xC0 does not fit a signed char and would be a narrowing
// error in a list of char.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Enters a book file in the program's table.
void EnterBook(int uniqueId, const std::string& path, const std::string& title) {
  BookRecord record;
  record.path = path;
  record.fileName = plat::FileNameOf(path);
  record.info.uniqueId = uniqueId;
  record.info.title = title;
  g_BookTable.Append(std::move(record));
  // The index is dropped after the append, so that a lookup by id cannot work from one made before
  // this book was entered.
  g_BookTable.InvalidateIndex();
}

// The sample library's books of one edition: number, path (Windows-1255), title.
struct SampleBook {
  int number;
  std::string section, fileName, path, title;
};
std::vector<SampleBook> SampleEdition(std::string_view utf8Folder) {
  std::vector<SampleBook> books;
  const std::string folder = plat::JoinPath(kSamples + "/Books", H(utf8Folder));
  for (const plat::FolderEntry& section : plat::ListFolder(folder)) {
    if (!section.isFolder) continue;
    for (const plat::FolderEntry& file : plat::ListFolder(plat::JoinPath(folder, section.name))) {
      // Two digits, '_', at least one title byte and ".txt" make 8 bytes; a shorter name cannot be
      // cut up below.
      if (file.isFolder || file.name.size() < 8) continue;
      SampleBook b;
      // stoi throws when the name does not start with a number, so the edition's section folders
      // must hold numbered books only.
      b.number = std::stoi(file.name.substr(0, 2));
      b.section = section.name;
      b.fileName = file.name;
      b.path = plat::JoinPath(plat::JoinPath(folder, section.name), file.name);
      // Cuts 3 bytes in front and the 4 of ".txt" behind: "01_abc.txt" has 10 bytes and leaves 10
      // - 7 = 3, "abc".
      b.title = file.name.substr(3, file.name.size() - 7);
      books.push_back(b);
    }
  }
  // Sorted across the sections, so that book n stands at index n - 1. The byte-for-byte test picks
  // its counterpart that way and needs the numbers to run without a gap.
  std::sort(books.begin(), books.end(), [](const SampleBook& a, const SampleBook& b) { return a.number < b.number; });
  return books;
}

// The sample library is generated, so tests that need it skip when either folder is absent.
bool HaveSamples() {
  return plat::FolderExists(kSamples + "/Books") && plat::FolderExists(kSamples + "/TaamimCodesDontDelete");
}

// ---- The code ---------------------------------------------------------------------------------

TEST(TaamimCodeTest, SymbolsOfNumbersAndCodePoints) {
  EXPECT_EQ(TaamCodeToSymbols(25), "+\\\\++\\");
  EXPECT_EQ(CodePointToTaamSymbols(0x05C4), "\\++\\\\\\");
  EXPECT_EQ(TaamCodeToSymbols(0), "");
  EXPECT_EQ(CodePointToTaamSymbols(0x0591), TaamCodeToSymbols(25));
  EXPECT_EQ(CodePointToTaamSymbols(0x05D0), "");  // a letter has no mark number
  // What the renderer reads back is the mark written.
  EXPECT_EQ(DecodeTaamimCodes("\xE0" + CodePointToTaamSymbols(0x05AF)), "\xE0&#1455;");
}

// ---- The editor's letter table, pages and clicks ---------------------------------------------

std::string RoundTrip(const std::string& line) {
  // The parser fills the global letter table and the serialiser writes that table out, so a call
  // replaces whatever the previous one left there.
  ParseTaamimLetters(line);
  return SerializeTaamimLetters();
}

// The table gives a line one normal form: a letter, its points, then at most six symbols. The
// cases show what is moved or dropped to reach that form, and that a line already in it comes back
// unchanged.
TEST(TaamimEditorTest, ParseAndSerialise) {
  const std::string sixOf25 = TaamCodeToSymbols(25);
  struct Case {
    const char* what;
    std::string line, after;
  } cases[] = {
      {"the run moves behind the points", Bytes({0xE1, '+', '\\', '\\', '+', '+', '\\', 0xC0}),
       Bytes({0xE1, 0xC0, '+', '\\', '\\', '+', '+', '\\'})},
      {"a seventh symbol is dropped", "\xE1" + sixOf25 + "+", "\xE1" + sixOf25},
      {"a run after a comma stays with it", "\xE0," + sixOf25 + " \xE1", "\xE0," + sixOf25 + " \xE1"},
      {"points before the first entry are dropped", "\xC0+\\\xE0", "\xE0"},
      {"an upper dot stays", "\xE0" + TaamCodeToSymbols(6), "\xE0" + TaamCodeToSymbols(6)},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.line), c.after) << c.what;

  // Runs through the 27 Hebrew letter bytes 0xE0 to 0xFA again and again. No byte is a point or a
  // symbol, so each is an entry of its own and the count must equal the length.
  std::string longLine;
  for (int i = 0; i < 5000; ++i) longLine += static_cast<char>(0xE0 + i % 27);
  EXPECT_EQ(RoundTrip(longLine), longLine) << "a long line keeps its tail";
  EXPECT_EQ(g_TaamimLetterCount, 5000);
}

TEST(TaamimEditorTest, TextPage) {
  g_TaamimFontSize = 40;
  g_TaamimSelected = -1;
  // Makes five entries: 0 is the alef with its point, 1 the blank, 2 the '<', 3 the comma and 4
  // the bet with the upper dot. Entries that cannot be selected still take a number, which is why
  // links 1 to 3 must be absent below.
  ParseTaamimLetters("\xE0\xC8 <,\xE1" + TaamCodeToSymbols(6));
  const std::string page = BuildTaamimTextPage();
  const std::string html =
      "<html dir='rtl' style='border-style:none; padding:4px; margin:0px; overflow:hidden; font-family:Ezra SIL SR; "
      "font-size:40px;'>";
  ASSERT_EQ(page.rfind(html, 0), 0u);
  const std::size_t meta = page.find("<meta", html.size());
  // The charset line has to follow the html tag directly, because the page's letters are single
  // Windows-1255 bytes.
  EXPECT_EQ(meta, html.size());
  EXPECT_NE(page.find("charset=windows-1255"), std::string::npos);
  EXPECT_NE(page.find("<body style='border-style:none; padding:4px; margin:0px;  font-family:Ezra SIL SR; "
                      "font-size:40px;'>"),
            std::string::npos);
  EXPECT_NE(page.find("<a href='#select_0!' style='text-decoration:none; color:black;'>\xE0\xC8</a>"),
            std::string::npos);
  // The blank, '<' and ',' are grey at half size and carry no link.
  EXPECT_NE(page.find("<span style='color:#aaaaaa; font-size:20px;'> </span>"), std::string::npos);
  EXPECT_NE(page.find("<span style='color:#aaaaaa; font-size:20px;'>&lt;</span>"), std::string::npos);
  EXPECT_EQ(page.find("#select_1!"), std::string::npos);
  EXPECT_EQ(page.find("#select_2!"), std::string::npos);
  EXPECT_EQ(page.find("#select_3!"), std::string::npos);
  // The upper dot is drawn as its own code point.
  EXPECT_NE(page.find("\xE1&#1476</a>"), std::string::npos);
}

// Follows one selection through both panes: a click in the text page (pane 1) selects a letter, a
// click in the mark table (pane 0) sets that letter's mark, and both pages are then built from the
// same globals. The order of the steps matters, since each one starts from the state the last one
// left.
TEST(TaamimEditorTest, MarkTableAndClicks) {
  g_TaamimSelected = -1;
  ParseTaamimLetters("\xE0\xE1\xE2\xE3\xE4");
  std::string table = BuildTaamimMarkTablePage();
  // The 31 marks 1425 to 1455 are offered; 1456, the first vowel point, is not.
  for (int v = 1425; v <= 1455; ++v)
    EXPECT_NE(table.find("#sel_taam_" + std::to_string(v) + "!"), std::string::npos) << v;
  EXPECT_EQ(table.find("#sel_taam_1456!"), std::string::npos);
  // The second row starts at 1441, after the sixteen marks 1425 to 1440. The remaining fifteen and
  // the 'x' cell, which removes a mark, fill that row to sixteen as well.
  EXPECT_NE(table.find("</tr><tr><td width='6%' style='background-color:#eeeeee; color:RGB(0,102,204);'><center>"
                       "<a href='#sel_taam_1441!'"),
            std::string::npos);
  EXPECT_NE(table.find("<td width='6%' style='background-color:RGB(255,50,50); color:white;'><center><a "
                       "href='#sel_taam_0!' style='text-decoration:none; color:RGB(255,255,255); "
                       "font-family:arial;'>x</a></center></td></tr></table>"),
            std::string::npos);
  EXPECT_NE(table.find("\xE0&#1425"), std::string::npos) << "alef when nothing is selected";

  // A mark click without a selection changes nothing.
  ApplyTaamimPaneCommand(0, "sel_taam_1430");
  EXPECT_EQ(SerializeTaamimLetters(), "\xE0\xE1\xE2\xE3\xE4");
  // An index past the last letter is refused and the selection stays at -1, so the mark commands
  // still have nothing to act on.
  EXPECT_FALSE(ApplyTaamimPaneCommand(1, "select_99999"));
  EXPECT_EQ(g_TaamimSelected, -1);

  ASSERT_TRUE(ApplyTaamimPaneCommand(1, "select_3"));
  ASSERT_TRUE(ApplyTaamimPaneCommand(0, "sel_taam_1430"));
  // The link carries the code point 1430, the table the mark number 1430 - 1400 = 30. Index 3 is
  // the fourth letter, since entries count from 0.
  EXPECT_EQ(g_TaamimLetters[3].code, 30);
  table = BuildTaamimMarkTablePage();
  // The chosen mark's cell changes colour, and the cells now show the mark on the selected letter
  // instead of the alef.
  EXPECT_NE(table.find("<td width='6%' style='background-color:RGB(255,200,65); color:RGB(255,14,159);'><center>"
                       "<a href='#sel_taam_1430!' style='text-decoration:none; color:RGB(0,102,204);'>\xE3&#1430"),
            std::string::npos);
  EXPECT_NE(BuildTaamimTextPage().find("<span style='background-color:RGB(190,238,255); '>\xE3&#1430</span>"),
            std::string::npos);
  EXPECT_EQ(SerializeTaamimLetters(), "\xE0\xE1\xE2\xE3" + TaamCodeToSymbols(30) + "\xE4");
  // The value 0 from the 'x' cell takes the mark off again; the letter stays.
  ApplyTaamimPaneCommand(0, "sel_taam_0");
  EXPECT_EQ(g_TaamimLetters[3].code, 0);
  EXPECT_FALSE(ApplyTaamimPaneCommand(0, "no digits"));
}

// ---- Code tables ------------------------------------------------------------------------------

std::vector<std::string> TableWords(const std::string& table) {
  std::vector<std::string> words;
  // An empty list is still a successful read. False is kept for a table whose codes cannot be
  // read, so the helper may expect true even where no word comes out.
  EXPECT_TRUE(ReadTaamimCodeTable(table, words));
  return words;
}

TEST(TaamimCodeTableTest, Words) {
  // The codes 003c and 0076 are "<v", and words count only after that opening. Letters and points
  // turn into their Windows-1255 bytes and a mark into its six symbols: 05d0, 05b7 and 0591 give
  // 0xE0, 0xC7 and the symbols of 25. The blank before the line end completes the word.
  EXPECT_EQ(TableWords("_003c_0076\n_05d0_05b7_0591 \n"),
            (std::vector<std::string>{"\xE0\xC7" + TaamCodeToSymbols(25)}));
  EXPECT_TRUE(TableWords("_05d0_05b7 _05d1 \n").empty()) << "nothing before the opening";
  // The opening pair must stand on one line.
  EXPECT_TRUE(TableWords("_003c\n_0076 _05d0 \n").empty());
  // The paseq stands between blanks like a word but becomes a '|' at the end of the word before
  // it, so four groups give three words.
  EXPECT_EQ(TableWords("_003c_0076\n_05d0 _05c0 _05d1 _05d2 \n"), (std::vector<std::string>{"\xE0|", "\xE1", "\xE2"}))
      << "a lone paseq joins the word before it and the next words are still stored";
  EXPECT_EQ(TableWords("_003c_0076\n_05d0_05c5 \n"),
            (std::vector<std::string>{"\xE0" + CodePointToTaamSymbols(0x05C5)}));
  EXPECT_EQ(TableWords("_003c_0076\n_05d0_05be _05d1_05c3 _05d2\n"), (std::vector<std::string>{"\xE0-", "\xE1:"}))
      << "a maqaf stays with its word; a word still gathered at the line end is dropped";
  std::vector<std::string> words;
  // "zz05" is no hexadecimal number, so the whole table is refused rather than the one word left
  // out.
  EXPECT_FALSE(ReadTaamimCodeTable("_003c_0076\n_zz05d0 \n", words));
}

// A word with letters but no points is put in parentheses, with a closing ':' or '-' kept outside
// them. A paseq gets a blank before it, and a meteg written ahead of its letter's vowel moves
// behind it. A lone ':' stays bare, while the empty word comes out as an empty pair.
TEST(TaamimWordTest, OutputForm) {
  const char meteg = static_cast<char>(0xCD), patah = static_cast<char>(0xC7);
  struct Case {
    std::string word, form;
  } cases[] = {
      {"\xE0\xE1:", "(\xE0\xE1):"},
      {"\xE0\xE1-", "(\xE0\xE1)-"},
      {std::string("\xE0") + patah + "|", std::string("\xE0") + patah + " |"},
      {std::string("\xE0") + meteg + patah + "\xE1", std::string("\xE0") + patah + meteg + "\xE1"},
      {":", ":"},
      {"", "()"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTaamimWord(c.word), c.form);
  // Points and symbols do not count in this comparison, so a pointed word and its marked form are
  // the same word.
  EXPECT_TRUE(SameHebrewLetters("\xE0\xC7\xE1", "\xE0\xE1+"));
  // Parentheses, ':' and '-' may stand beside the letters without counting; a vowel point does
  // count.
  EXPECT_FALSE(HasNonLetterChars("(\xE0:-)"));
  EXPECT_TRUE(HasNonLetterChars("\xE0\xC7"));
}

// ---- The rebuild ----------------------------------------------------------------------------

class TaamimBooksTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The tables lie in the test's own program folder, so a test can leave one out or spoil it
    // without touching the samples.
    tables_ = program_ + "/TaamimCodesDontDelete";
    plat::MakeFolders(tables_);
  }
  // The pointed Genesis as a small book, and its code table.
  std::string SmallBook(std::string_view utf8Verse = "בְּרֵאשִׁית בָּרָא אֱלֹהִים:") {
    // The number in front of the file name picks the table, "01_" going with 01.txt. The text has
    // the parts of a real book, title, chapter, verse and one line of words, so a test can see
    // which lines pass through and which are rebuilt.
    source_ = AddBook(760, "בראשית", "01_בראשית.txt",
                      "&UniqueId=760&CosmeticsType=#nik=1#\r\n$ בראשית\r\n\r\n\r\n~ בראשית פרק-א\r\n\r\n! {א}\r\n" +
                          std::string(utf8Verse) + "\r\n");
    return source_;
  }
  void Table(const std::string& text) { WriteBytes(tables_ + "/01.txt", text); }
  // Worked out from source_, so SmallBook has to run before the first call.
  std::string Output() const { return TaamimOutputPath(source_); }

  std::string tables_, source_;
};

// A table of "_%04x" codes of a UTF-8 text, blanks kept.
std::string CodesOf(std::string_view utf8) {
  // Starts with the "<v" line, without which the reader would pass over all that follows.
  std::string out = "_003c_0076\r\n";
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == ' ') {
      out += ' ';
      ++i;
      continue;
    }
    unsigned cp = c;
    int extra = 0;
    if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    // Each following byte adds six bits. Alef is 0xD7 0x90: the lead byte leaves 0x17, and 0x17 *
    // 64 + 0x10 = 0x05D0, written as "_05d0". Sequences of one to three bytes are covered, so a
    // value never needs more than four digits and the buffer of 8 is enough.
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + extra;
    char buf[8];
    std::snprintf(buf, sizeof buf, "_%04x", cp);
    out += buf;
  }
  // The blank before the line end closes the last word; a word still open at a line end would be
  // dropped.
  return out + " \r\n";
}

TEST_F(TaamimBooksTest, NewOutputStartsWithTheNewId) {
  SmallBook();
  Table(CodesOf("בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים׃"));
  ASSERT_TRUE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(760)));
  const std::string out = ReadBytes(Output());
  // The new id is the source's plus 923: 760 becomes 1683. The first line holds the id alone, so
  // the source's vowel setting is not carried over.
  EXPECT_EQ(out.rfind(H("&UniqueId=1683\r\n$ בראשית\r\n\r\n"), 0), 0u) << out;
  EXPECT_NE(out.find(H("\r\n\r\n~ בראשית פרק-א\r\n\r\n! {א}\r\n<TF>")), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 7), "</TF>\r\n");
  EXPECT_TRUE(host_.messages.empty());
}

// The book's second word ends in another letter than the table's. The words are paired one by one,
// so the rebuild must write the table's word in red and still match the third word with its own
// counterpart.
TEST_F(TaamimBooksTest, DisagreeingWordIsRedAndTheRestStaysInStep) {
  SmallBook("בְּרֵאשִׁית בָּרָה אֱלֹהִים:");
  Table(CodesOf("בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים׃"));
  ASSERT_TRUE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(760)));
  const std::string out = ReadBytes(Output());
  const std::string red = "<span style='color:red;'>";
  const std::size_t at = out.find(red);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(out.find(red, at + 1), std::string::npos) << "one red word only";
  const std::size_t end = out.find("</span>", at);
  ASSERT_NE(end, std::string::npos);
  // The piece cut out still holds the span's tag and the word's points and symbols; keeping the
  // Hebrew letters alone leaves just the word to compare.
  EXPECT_EQ(HebrewLettersOnly(out.substr(at, end - at)), H("ברא")) << "the table's word";
  EXPECT_EQ(HebrewLettersOnly(out.substr(end, out.find("</TF>", end) - end)), H("אלהים"));
}

TEST_F(TaamimBooksTest, UnpointedTableWordInParentheses) {
  SmallBook("בְּרֵאשִׁית ברא אֱלֹהִים:");
  // The middle word has no points in the table either, so there is nothing to set on it and it is
  // written in parentheses.
  Table(CodesOf("בְּרֵאשִׁ֖ית ברא אֱלֹהִ֑ים׃"));
  ASSERT_TRUE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(760)));
  EXPECT_NE(ReadBytes(Output()).find(H(" (ברא) ")), std::string::npos);
}

TEST_F(TaamimBooksTest, ExistingOutputKeepsItsHeaderAndIsBackedUp) {
  SmallBook();
  Table(CodesOf("בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים׃"));
  const std::string old = "&UniqueId=1683&CosmeticsType=#nik=2#\r\nold text\r\n";
  WriteBytes(Output(), old);
  ASSERT_TRUE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(760)));
  // The first line is kept as it was, with its own vowel setting, and all below it is built anew.
  // Settings made in the cantillated book survive a rebuild this way.
  EXPECT_EQ(ReadBytes(Output()).rfind("&UniqueId=1683&CosmeticsType=#nik=2#\r\n$ ", 0), 0u);
  const std::string backup = userData_ + "/Backups/" + BookRewrite::BackupName(plat::FileNameOf(Output()), kNow);
  EXPECT_EQ(ReadBytes(backup), old);
}

// A library that keeps its cantillated edition elsewhere has that book rebuilt in place: no
// second book with its id appears beside the pointed one.
TEST_F(TaamimBooksTest, TheLibrarysOwnCantillatedBookIsRebuiltWhereItStands) {
  SmallBook();
  Table(CodesOf("בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים׃"));
  const std::string own =
      AddBook(1683, "בראשית", "03_טעמים_בראשית.txt", "&UniqueId=1683&CosmeticsType=#nik=2#\r\n$ בראשית\r\nישן\r\n");
  // The test proves something only if the library's book lies elsewhere than the default output.
  ASSERT_NE(own, Output());
  ASSERT_TRUE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(760)));
  EXPECT_FALSE(plat::FileExists(Output()));
  const std::string rebuilt = ReadBytes(own);
  EXPECT_EQ(rebuilt.rfind("&UniqueId=1683&CosmeticsType=#nik=2#\r\n$ ", 0), 0u) << rebuilt;
  EXPECT_NE(rebuilt.find("<TF>"), std::string::npos);
  // An id the table knows leads to that book's own path; 1684 is not entered, so the path beside
  // the source is used.
  EXPECT_EQ(TaamimTargetPath(source_, 1683), own);
  EXPECT_EQ(TaamimTargetPath(source_, 1684), TaamimOutputPath(source_));
}

TEST_F(TaamimBooksTest, RefusalsAndBadInputLeaveThePreviousOutput) {
  SmallBook();
  const std::string old = "&UniqueId=1683\r\nold\r\n";
  WriteBytes(Output(), old);

  // The pointed books begin at 760, so 759 is just outside and must be refused before an output is
  // made.
  const std::string plain = AddBook(759, "דברי הימים ב", "39_x.txt", "&UniqueId=759\r\n");
  EXPECT_FALSE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(759)));
  EXPECT_FALSE(plat::FileExists(TaamimOutputPath(plain)));

  // The entry has no file on disk. The refusal names the path and not a read error, so the name is
  // checked before the book is read.
  EnterBook(761, "Books/noname.txt", "x");  // (the test's own folders hold '_')
  EXPECT_FALSE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(761)));

  EXPECT_FALSE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(760)));  // no table yet
  Table("_003c_0076\r\n_zz05d0 \r\n");
  EXPECT_FALSE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(760)));
  EXPECT_EQ(ReadBytes(Output()), old);

  Table(CodesOf("בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים׃"));
  // The output is first written to a sibling file and then put in place. Blocking the sibling
  // makes the write fail while the old output is still whole.
  plat::MakeFolders(Output() + ".new");  // the temporary sibling cannot be made, even by root
  EXPECT_FALSE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(760)));
  EXPECT_EQ(ReadBytes(Output()), old);

  // One message for each of the five refusals, in the order they were brought about; none is told
  // twice.
  EXPECT_EQ(host_.Texts(), (std::vector<std::string>{
                               H("בצוע פעולה זו ניתן רק על אחד מספרי התנך המנוקד!"),
                               "Invalid name!",
                               "ERROR: fail to read taamim file from TaamimCodesDontDelete!",
                               "FATAL ERROR: invalid format",
                               "ERROR: fail to write output file!",
                           }));
}

TEST_F(TaamimBooksTest, AllBooksWithCtrl) {
  SmallBook();
  Table(CodesOf("בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים׃"));
  const std::string second = AddBook(761, "שמות", "02_שמות.txt", "&UniqueId=761\r\n$ שמות\r\n\r\nשְׁמוֹת:\r\n");
  WriteBytes(tables_ + "/02.txt", CodesOf("שְׁמ֣וֹת׃"));
  std::vector<std::string> titles;
  TaamimTitleHook title;
  // Stands in for the window's title. The run reads it at the start, sets one title for each book
  // and puts the first one back at the end, so titles records the changes in order.
  std::string shown = "main";
  title.get = [&] { return shown; };
  title.set = [&](const std::string& t) {
    shown = t;
    titles.push_back(t);
  };

  // Ctrl at the start brings up the question about all the books. The same key is looked at again
  // when a book ends, and as it stays down here the run stops after the first one.
  host_.ctrl = true;
  host_.answers = {kIdYes};
  ASSERT_TRUE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(760), title));
  ASSERT_GE(host_.messages.size(), 2u);
  EXPECT_EQ(host_.messages[0].text, H("האם לבנות את כל הספרים ?"));
  EXPECT_EQ(host_.messages[0].caption, H("מה לעשות"));
  EXPECT_EQ(host_.messages[0].flags & kMsgYesNoCancel, kMsgYesNoCancel);
  EXPECT_EQ(host_.messages[1].text, "Breaked") << "Ctrl still held when the first book ended";
  EXPECT_EQ(titles, (std::vector<std::string>{H("creating book בראשית"), "main"}));
  EXPECT_FALSE(plat::FileExists(TaamimOutputPath(second)));
  // The global flag has to be cleared on the way out of a broken-off run too, or a later single
  // build would pass for part of one.
  EXPECT_FALSE(g_BuildingAllTaamimBooks);

  // Without Ctrl at a book's end the run goes through every book.
  int asked = 0;
  struct ReleasingHost : RecordingToolHost {
    int* asked;
    // Held at the first question only, as when the user lets go of the key after starting; later
    // calls answer no and the run goes on.
    bool CtrlHeld() override { return (*asked)++ == 0; }
  } releasing;
  releasing.asked = &asked;
  releasing.answers = {kIdYes};
  ASSERT_TRUE(BuildTaamimBooks(releasing, g_BookTable.FindByUniqueId(760), title));
  EXPECT_EQ(releasing.Texts(), (std::vector<std::string>{H("האם לבנות את כל הספרים ?")}));
  EXPECT_TRUE(plat::FileExists(TaamimOutputPath(second)));

  // No: the shown book alone.
  plat::RemoveFile(TaamimOutputPath(second));
  // The second book's output was removed just before, so if it exists afterwards this run must
  // have made it. Ctrl is still held, so the question is asked again and answered with no.
  host_.answers = {kIdNo};
  ASSERT_TRUE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(760), title));
  EXPECT_FALSE(plat::FileExists(TaamimOutputPath(second)));
}

// The all-books run with books that fail between books that do not: each failure is told at
// its book's turn, in the books' order, and the others are built.
TEST_F(TaamimBooksTest, AllBooksTellEachFailureInTurn) {
  SmallBook();
  Table(CodesOf("בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים׃"));
  // Of the four books the first and the last can be built. The second has no table and the third a
  // broken one, so a failure in the middle must not end the run.
  const std::string noTable = AddBook(761, "שמות", "02_שמות.txt", "&UniqueId=761\r\n$ שמות\r\n\r\nשְׁמוֹת:\r\n");
  const std::string badTable = AddBook(762, "ויקרא", "03_ויקרא.txt", "&UniqueId=762\r\n$ ויקרא\r\n\r\nוַיִּקְרָא:\r\n");
  WriteBytes(tables_ + "/03.txt", "_003c_0076\r\n_zz05d0 \r\n");
  const std::string last = AddBook(763, "במדבר", "04_במדבר.txt", "&UniqueId=763\r\n$ במדבר\r\n\r\nבְּמִדְבַּר:\r\n");
  WriteBytes(tables_ + "/04.txt", CodesOf("בְּמִדְבַּ֣ר׃"));
  struct ReleasingHost : RecordingToolHost {
    int asked = 0;
    bool CtrlHeld() override { return asked++ == 0; }
  } releasing;
  releasing.answers = {kIdYes};
  ASSERT_TRUE(BuildTaamimBooks(releasing, g_BookTable.FindByUniqueId(760)));
  // The run as a whole still returns true: failures are told as messages and do not turn the
  // result to false. Their order shows that the missing table was met before the broken one.
  EXPECT_EQ(releasing.Texts(), (std::vector<std::string>{
                                   H("האם לבנות את כל הספרים ?"),
                                   "ERROR: fail to read taamim file from TaamimCodesDontDelete!",
                                   "FATAL ERROR: invalid format",
                               }));
  EXPECT_TRUE(plat::FileExists(Output()));
  EXPECT_FALSE(plat::FileExists(TaamimOutputPath(noTable)));
  EXPECT_FALSE(plat::FileExists(TaamimOutputPath(badTable)));
  // The last book follows two failures and still gets its proper id, 763 + 923 = 1686, so the
  // failed books do not shift the numbering.
  EXPECT_EQ(ReadBytes(TaamimOutputPath(last)).rfind("&UniqueId=1686\r\n$ " + H("במדבר"), 0), 0u);
}

// The rebuild of every pointed sample book gives the generator's cantillated edition, but for
// the maqaf: the rebuild writes it as '-', the generator as the corpus holds it (0xCE).
TEST_F(TaamimBooksTest, SampleEditionByteForByte) {
  if (!HaveSamples()) GTEST_SKIP() << "samples/Books was not generated (scripts/make-sample-library)";
  const std::vector<SampleBook> pointed = SampleEdition("02_תנך מנוקד");
  const std::vector<SampleBook> cantillated = SampleEdition("03_תנך בטעמים");
  ASSERT_EQ(pointed.size(), 39u);
  ASSERT_EQ(cantillated.size(), 39u);
  g_BookTable.Clear();
  for (const SampleBook& b : pointed) {
    char table[16];
    std::snprintf(table, sizeof table, "/%02d.txt", b.number);
    ASSERT_TRUE(plat::CopyFile(kSamples + "/TaamimCodesDontDelete" + table, tables_ + table));
    const std::string folder = plat::JoinPath(program_ + "/Books", b.section);
    plat::MakeFolders(folder);
    const std::string source = plat::JoinPath(folder, b.fileName);
    ASSERT_TRUE(plat::CopyFile(b.path, source));
    // The finished book is laid down as the existing output, because the rebuild keeps its first
    // line. The text below it is built anew, so the whole file can be compared with the sample.
    ASSERT_TRUE(plat::CopyFile(cantillated[b.number - 1].path, TaamimOutputPath(source)));
    // Numbers 1 to 39 become the ids 760 to 798. All the books are entered before the first one is
    // built, so the table is complete throughout the second loop.
    EnterBook(759 + b.number, source, b.title);
  }
  for (const SampleBook& b : pointed) {
    ASSERT_TRUE(BuildTaamimBooks(host_, g_BookTable.FindByUniqueId(759 + b.number))) << b.number;
    const std::string built =
        ReadBytes(TaamimOutputPath(plat::JoinPath(plat::JoinPath(program_ + "/Books", b.section), b.fileName)));
    std::string expected = ReadBytes(cantillated[b.number - 1].path);
    std::replace(expected.begin(), expected.end(), static_cast<char>(0xCE), '-');
    // Comparing the sizes first, and then a plain bool, keeps a failure from printing two whole
    // books.
    ASSERT_EQ(built.size(), expected.size()) << b.number;
    EXPECT_TRUE(built == expected) << b.number;
  }
  EXPECT_TRUE(host_.messages.empty());
}

// ---- The restorer ---------------------------------------------------------------------------

class NikudRestorerTest : public ToolTest {
 protected:
  // The restorer is global and keeps what it has gathered from the books; without the reset, the
  // next test would find verses of books that are no longer in the table.
  void TearDown() override {
    g_NikudRestorer.Reset();
    ToolTest::TearDown();
  }
};

TEST_F(NikudRestorerTest, SampleVerses) {
  if (!HaveSamples()) GTEST_SKIP() << "samples/Books was not generated (scripts/make-sample-library)";
  g_BookTable.Clear();
  for (const SampleBook& b : SampleEdition("03_תנך בטעמים")) EnterBook(1682 + b.number, b.path, b.title);
  // The reset comes after the table is filled, so that the restorer gathers its verses from these
  // books and not from an earlier state.
  g_NikudRestorer.Reset();
  std::vector<std::string> genesis;
  ASSERT_TRUE(ReadBookTextLines(SampleEdition("03_תנך בטעמים")[0].path, genesis));
  std::string first;
  for (const std::string& l : genesis)
    if (l.rfind("<TF>", 0) == 0) {
      first = l;
      break;
    }
  ASSERT_FALSE(first.empty());
  // The restorer gives a verse without its closing colon, which comes from the input line instead.
  // The colon is therefore cut off here and the end tag put back.
  const std::string verse = first.substr(0, first.rfind(':')) + "</TF>";

  const std::string line = H("בראשית ברא אלהים את השמים ואת הארץ:");
  // A restored verse gets a blank in front, while a line that is not matched comes back byte for
  // byte. Missing vavs and yods do not hinder a match, but two words are too few and one word too
  // many spoils it. A number or a bracketed piece before the verse is kept.
  struct Case {
    const char* what;
    std::string input, result;
  } cases[] = {
      {"a whole verse", line, " " + verse + ":"},
      {"without vav and yod", H("בראשת ברא אלהם את השמם את הארץ:"), " " + verse + ":"},
      {"too short", H("בראשית ברא"), H("בראשית ברא")},
      {"a word more", H("בראשית ברא אלהים את השמים ואת הארץ הזאת:"), H("בראשית ברא אלהים את השמים ואת הארץ הזאת:")},
      {"a number before it", "12, " + line, " 12, " + verse + ":"},
      {"a bracketed colon splits nothing", H("(א:ב) ") + line, " " + H("(א:ב) ") + verse + ":"},
  };
  for (const Case& c : cases) EXPECT_EQ(g_NikudRestorer.RestoreLine(c.input), c.result) << c.what;

  // A bracketed insertion stays in place, unpointed, between the pointed words.
  const std::string inserted = g_NikudRestorer.RestoreLine(H("בראשית ברא (הקב''ה) אלהים את השמים ואת הארץ:"));
  const std::size_t at = inserted.find(H(" (הקב''ה) "));
  ASSERT_NE(at, std::string::npos) << inserted;
  EXPECT_EQ(inserted.rfind(" <TF>", 0), 0u);
  // Takes out the insertion with one of its two blanks. What is left must be the plain restored
  // verse, so the insertion changed nothing around it.
  const std::string words = inserted.substr(0, at) + inserted.substr(at + H(" (הקב''ה)").size());
  EXPECT_EQ(words, " " + verse + ":");
}

TEST_F(NikudRestorerTest, FragmentsAndTies) {
  std::string marked = H("x אאאבבב y");
  EXPECT_EQ(g_NikudRestorer.RestoreFragment(marked), "xy");
  // The string is passed by name so that this line can show the call leaves it unchanged.
  EXPECT_EQ(marked, H("x אאאבבב y"));

  // The same letters in two books: the lower id wins.
  const std::string a = AddBook(1690, "b", "b.txt", "<TF>וַיְדַבֵּר משֶׁה אֶל הָעָם הַזֶּה</TF>:\r\n");
  // The lower id is entered second, so winning by order of entry would give the other book. The
  // two spell the second word with different points, which tells the results apart.
  const std::string b = AddBook(1683, "a", "a.txt", "<TF>וַיְדַבֵּר מֹשֶׁה אֶל הָעָם הַזֶּה:</TF>\r\n");
  (void)a;
  (void)b;
  const std::string* found = g_NikudRestorer.FindPointedVerse(H("וידבר משה אל העם הזה"));
  ASSERT_NE(found, nullptr);
  // The stored verse has lost the colon that stood inside the tag in the book.
  EXPECT_EQ(*found, H("<TF>וַיְדַבֵּר מֹשֶׁה אֶל הָעָם הַזֶּה</TF>"));

  // A maqaf joins, a comma is followed by one blank, a dash stands between blanks.
  EXPECT_EQ(g_NikudRestorer.RestoreWords(H("וידבר משה, אל-העם הזה")), H("<TF>וַיְדַבֵּר מֹשֶׁה, אֶל - הָעָם הַזֶּה</TF>"));
  // The letters are the same as in the verse, but four words stand against its five, so the count
  // has to agree as well.
  EXPECT_EQ(g_NikudRestorer.RestoreWords(H("וידבר משה, אלהעם הזה")), "") << "a word fewer";
  // The first pair goes with one of its blanks. The '{' is closed by the next '}', and the '('
  // between them goes along with the rest, so the later ')' has no partner and stays.
  EXPECT_EQ(RemoveBracketedText(H("א (ב) ג{ד (ה}ו) ז")), H("א גו) ז"));
}

TEST_F(NikudRestorerTest, TestToolRestoresTheInputFile) {
  AddBook(1683, "a", "a.txt", "<TF>וַיְדַבֵּר מֹשֶׁה אֶל הָעָם הַזֶּה:</TF>\r\n");
  const std::string input = ScratchPath("NikudTaamimInput.txt");
  const std::string output = ScratchPath("NikudTaamimOutput.txt");
  ASSERT_TRUE(RunNikudRestorerTest(host_));
  // With no input file the first run creates an empty one and opens it along with the output,
  // ready to be filled in.
  EXPECT_TRUE(plat::FileExists(input));
  EXPECT_EQ(ReadBytes(input), "");
  ASSERT_EQ(host_.opened.size(), 2u);
  EXPECT_EQ(host_.opened[0], input);
  EXPECT_EQ(host_.opened[1], output);

  WriteBytes(input, H("וידבר משה אל העם הזה:\r\nשורה אחרת\r\n"));
  host_.opened.clear();
  ASSERT_TRUE(RunNikudRestorerTest(host_));
  // The lines are handled one at a time: the first is found and restored, the second matches no
  // verse and passes through unchanged, and both keep their line ends.
  EXPECT_EQ(ReadBytes(output), " " + H("<TF>וַיְדַבֵּר מֹשֶׁה אֶל הָעָם הַזֶּה</TF>:\r\nשורה אחרת\r\n"));

  plat::RemoveFile(output);
  plat::MakeFolders(output);  // a folder where the output goes
  // A folder under the output's name cannot be opened as a file, so the tool must return false and
  // say so.
  EXPECT_FALSE(RunNikudRestorerTest(host_));
  EXPECT_EQ(host_.Texts().back(), "ERROR: fail to create output file!");
}

}  // namespace
