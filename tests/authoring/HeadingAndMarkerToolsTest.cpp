// The title prefix merger, scope removal and note counters: their rewrites of a text and the
// tools over book files.
#include <gtest/gtest.h>

#include "AuthoringFixtures.h"
#include "authoring/NoteCounters.h"
#include "authoring/ScopeRemoval.h"
#include "authoring/TitleMerge.h"
#include "library/BookTable.h"
#include "platform/Files.h"

namespace {

using Lines = std::vector<std::string>;

// A heading takes the texts of the levels above it as a prefix, in the order '^', '#', '@', '~',
// and the texts stored for those levels are already merged. With one level "~ Z" takes "X - Y"
// from the '@' line; with two it takes "X" and then "X - Y", giving "X - X - Y - Z". A level with
// no heading adds nothing, and a new '#' forgets the '@' before it, so Z under W becomes "W - Z".
TEST(MergeTitleLines, LevelsAndDelimiters) {
  const Lines xyz = {"# X", "@ Y", "~ Z"};
  const struct {
    int levels;
    const char* delimiter;
    Lines lines, result;
  } cases[] = {
      {1, "-", xyz, {"# X", "@ X - Y", "~ X - Y - Z"}},
      {2, "-", xyz, {"# X", "@ X - Y", "~ X - X - Y - Z"}},
      {2, "-", {"# X", "~ Z"}, {"# X", "~ X - Z"}},
      {2, "-", {"# X", "@ Y", "# W", "~ Z"}, {"# X", "@ X - Y", "# W", "~ W - Z"}},
      {1, "-", {"$ title", "! {a}", "text", ""}, {"$ title", "! {a}", "text", ""}},
      {50, "-", xyz, {"# X", "@ X - Y", "~ X - X - Y - Z"}},  // as with 3: nothing lies above '^'
      {3, "-", xyz, {"# X", "@ X - Y", "~ X - X - Y - Z"}},
      {1, "", {"# X", "@ Y"}, {"# X", "@ X  Y"}},  // an empty delimiter is never found
      {-4, "-", {"# A - X", "@ B - Y"}, {"# X", "@ Y"}},
      {1, " - ", {"# X", "@ Y"}, {"# X", "@ X - Y"}},     // the joiner is built of the trimmed delimiter
      {1, "-", {"#", "@x", "@ Y"}, {"# ", "@ ", "@ Y"}},  // too short for an own text
      {1, "::", {"^ A::B", "# C"}, {"^ B", "# B :: C"}},  // after the whole last delimiter
  };
  // A heading's own text is what follows the last delimiter, so an existing prefix is cut before a
  // new one is put on. With levels of 0 or less the cutting is the whole work: "# A - X" becomes
  // "# X".
  for (const auto& c : cases)
    EXPECT_EQ(MergeTitleLines(c.lines, c.levels, c.delimiter), c.result) << c.levels << " " << c.delimiter;
  // The remove pass (levels 0) undoes a merge.
  EXPECT_EQ(MergeTitleLines(MergeTitleLines(xyz, 1, "-"), 0, "-"), xyz);
  // One remove pass undoes a merge of either depth, because it cuts at the last delimiter: "X - X
  // - Y - Z" goes straight back to "Z".
  EXPECT_EQ(MergeTitleLines(MergeTitleLines(xyz, 2, "-"), 0, "-"), xyz);
  EXPECT_EQ(ParseTitleMergeLevels("2"), 2);
  // Text that is no number gives 0, which is the remove pass.
  EXPECT_EQ(ParseTitleMergeLevels("x"), 0);
}

class HeadingTools : public ToolTest {
 protected:
  std::string Read(const std::string& path) {
    std::string s;
    plat::ReadFile(path, s);
    return s;
  }
  // Books are numbered from 0 in the order of the AddBook calls.
  BookRecord& Book(int i) { return g_BookTable[i]; }
};

TEST_F(HeadingTools, TitleMergerOverTheBook) {
  const std::string path = AddBook(1, "b", "b.txt", "$ b\r\n# X\r\n@ Y\r\ntext\r\n");
  // The last argument true means propose: the result goes to a file that is opened, and the book
  // stays. The flag runs the other way in RemoveScopeContentsOfBook, where true replaces the book.
  EXPECT_FALSE(MergeBookTitles(host_, Book(0), 1, "-", true));
  EXPECT_EQ(Read(path), "$ b\r\n# X\r\n@ Y\r\ntext\r\n");
  ASSERT_EQ(host_.opened.size(), 1u);
  EXPECT_EQ(Read(host_.opened[0]), "$ b\r\n# X\r\n@ X - Y\r\ntext\r\n");
  EXPECT_TRUE(MergeBookTitles(host_, Book(0), 1, "-", false));
  EXPECT_EQ(Read(path), "$ b\r\n# X\r\n@ X - Y\r\ntext\r\n");
  EXPECT_EQ(FilesIn(userData_ + "/Backups"), Lines{"b_5f3a1b2c.txt"});
  // The record stays in the table after its file is gone, so the tool gets as far as reading and
  // reports the path.
  plat::RemoveFile(path);
  EXPECT_FALSE(MergeBookTitles(host_, Book(0), 1, "-", false));
  EXPECT_EQ(host_.Texts(), Lines{"ERROR: fail to read " + path + "!"});
}

// RemoveScopes empties the stretch between a begin text and the next end text, and with
// withMarkers takes the two texts out as well. A pair further apart than largest is left as it
// was.
TEST(RemoveScopes, PairsAndDistances) {
  ScopeRemovalOptions o;
  o.begin = "<!--#autolink";
  o.end = "-->";
  o.largest = 512;
  // Long enough to put the end text beyond the limit of 512 used below.
  const std::string pad(600, 'p');
  const struct {
    bool withMarkers;
    long long largest;
    std::string text, result;
  } cases[] = {
      {false, 512, "h\r\n$ t\r\n<!--#autolink|h=0,e=1,u=0|--> {q}", "h\r\n$ t\r\n<!--#autolink--> {q}"},
      {true, 512, "h\r\n$ t\r\n<!--#autolink|h=0,e=1,u=0|--> {q}", "h\r\n$ t\r\n {q}"},
      // Too far apart: kept, and the search goes on after that end text.
      {false, 512, "\n$ <!--#autolink" + pad + "--> <!--#autolink x-->",
       "\n$ <!--#autolink" + pad + "--> <!--#autolink-->"},
      {false, 2147483547LL, "\n$ <!--#autolink" + pad + "-->", "\n$ <!--#autolink-->"},
      // The header before the title line is not searched.
      {false, 512, "<!--#autolink a-->\r\n$ t <!--#autolink b-->", "<!--#autolink a-->\r\n$ t <!--#autolink-->"},
      // Nested begin texts: the nearest end closes the pair; the inner begin goes with it.
      {true, 512, "<!--#autolink a <!--#autolink b--> c-->", " c-->"},
      {false, 512,
       "a\x01"
       "b",
       "ab"},  // a 0x01 of the book goes too
  };
  for (const auto& c : cases) {
    o.withMarkers = c.withMarkers;
    o.largest = c.largest;
    EXPECT_EQ(RemoveScopes(c.text, o), c.result) << c.text.substr(0, 40);
  }
  // A blank field means practically no limit: 2147483547 is 100 less than the largest signed
  // 32-bit number.
  EXPECT_EQ(ParseLargestDistance("  "), 2147483547LL);
  EXPECT_EQ(ParseLargestDistance("512"), 512);
  ScopeRemovalOptions bad = o;
  bad.smallest = 10;
  bad.largest = 5;
  EXPECT_EQ(CheckScopeRemovalOptions(bad), "Invalid distance range");
  // Starting again from o leaves one thing wrong at a time. The last case above left o with valid
  // distances, which the final check relies on.
  bad = o;
  bad.begin = "  ";
  EXPECT_EQ(CheckScopeRemovalOptions(bad), "Empty begin or end not avaliable!");
  EXPECT_EQ(CheckScopeRemovalOptions(o), "");
}

TEST_F(HeadingTools, ScopeRemovalOverTheBook) {
  const std::string path = AddBook(1, "b", "b.txt", "$ b\r\n[[[[x]]]] y\r\n");
  ScopeRemovalOptions o;
  o.begin = "[[[[";
  o.end = "]]]]";
  EXPECT_FALSE(RemoveScopeContentsOfBook(host_, Book(0), o, false));
  EXPECT_EQ(Read(path), "$ b\r\n[[[[x]]]] y\r\n");
  ASSERT_EQ(host_.opened.size(), 1u);
  EXPECT_EQ(host_.opened[0], tempFolder_ + "/RemoveScopyContents.tmp.txt");
  // The markers stay because withMarkers is not set here; just the x between them goes.
  EXPECT_TRUE(RemoveScopeContentsOfBook(host_, Book(0), o, true));
  EXPECT_EQ(Read(path), "$ b\r\n[[[[]]]] y\r\n");
  EXPECT_EQ(FilesIn(userData_ + "/Backups").size(), 1u);
}

// Counting starts after the title line, so a "$ t" line is put in front of the texts and taken off
// the result again.
Lines Numbered(const Lines& texts, const NoteCounterOptions& o) {
  std::vector<BookLine> lines{{"$ t", "\r\n"}};
  for (const std::string& t : texts) lines.push_back({t, "\r\n"});
  bool found = false;
  Lines out;
  for (const BookLine& l : AddNoteCounters(lines, o, &found)) out.push_back(l.text);
  out.erase(out.begin());
  return out;
}

TEST(AddNoteCounters, FormsAndResets) {
  NoteCounterOptions alef;
  NoteCounterOptions numeric;
  numeric.form = 0;
  EXPECT_EQ(Numbered({"a{{{}}}b{{{old}}}"}, alef), Lines{H("a{{{א}}}b{{{ב}}}")});
  // A marker with "==" sets the counter and keeps its "==": 5 is written as the Hebrew numeral he,
  // and the next marker gets 6, vav.
  EXPECT_EQ(Numbered({"{{{==5}}}{{{}}}"}, alef), Lines{H("{{{==ה}}}{{{ו}}}")});
  EXPECT_EQ(Numbered({"{{{==5}}}{{{}}}"}, numeric), Lines{"{{{==5}}}{{{6}}}"});
  // The start value may also be a Hebrew numeral. Tet is 9, so in the numeric form the markers
  // read 9 and 10.
  EXPECT_EQ(Numbered({H("{{{==ט}}}{{{}}}")}, numeric), Lines{H("{{{==9}}}{{{10}}}")});
  // A suffix 10 bytes or more after the prefix: not a marker, and not counted.
  EXPECT_EQ(Numbered({"{{{}}} {{{abcdefg}}} {{{abcdef}}}"}, numeric), Lines{"{{{1}}} {{{abcdefg}}} {{{2}}}"});
  // The line with RRR is numbered from 1 again, including the marker that stands before the RRR.
  EXPECT_EQ(Numbered({"{{{}}}{{{}}}", "{{{}}} RRR {{{}}}"}, numeric), (Lines{"{{{1}}}{{{2}}}", "{{{1}}} RRR {{{2}}}"}));
  Lines many(16, "{{{}}}");
  std::string line;
  for (const std::string& m : many) line += m;
  const Lines sixteen = Numbered({line}, alef);
  // Fifteen and sixteen take the customary Hebrew spelling, 9 + 6 and 9 + 7, instead of 10 + 5 and
  // 10 + 6.
  EXPECT_NE(sixteen[0].find(H("{{{יד}}}{{{טו}}}{{{טז}}}")), std::string::npos);
  // Lines before the title line stay.
  std::vector<BookLine> withHeader{{"{{{}}}", "\r\n"}, {"$ t", "\r\n"}, {"{{{}}}", ""}};
  bool found = false;
  const auto out = AddNoteCounters(withHeader, numeric, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(out[0].text, "{{{}}}");
  EXPECT_EQ(out[2].text, "{{{1}}}");
  // The last line had no line end and must not gain one.
  EXPECT_EQ(out[2].end, "");
}

TEST_F(HeadingTools, NoteCountersOverTheBook) {
  const std::string path = AddBook(1, "b", "b.txt", "$ b\r\n{{{}}}\n");
  NoteCounterOptions o;
  o.form = 0;
  EXPECT_TRUE(AddCountersToBook(host_, Book(0), o, true));
  EXPECT_EQ(Read(path), "$ b\r\n{{{1}}}\n");  // the line ends as they were
  EXPECT_EQ(FilesIn(userData_ + "/Backups").size(), 1u);
  // A book without a title line is refused with a message and keeps its bytes. It is the second
  // book added, hence index 1.
  const std::string untitled = AddBook(2, "c", "c.txt", "{{{}}}\r\n");
  EXPECT_FALSE(AddCountersToBook(host_, Book(1), o, true));
  EXPECT_EQ(Read(untitled), "{{{}}}\r\n");
  EXPECT_EQ(host_.Texts(), Lines{"ERROR:  $ sign not found at start of the book!"});
}

}  // namespace
