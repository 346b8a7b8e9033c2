// The translation merge without its window: the maps and their files, the source and
// translation readers and writers, the editing operations, the rows and their colours, the
// search and the keys, the combined book, the question-mark transfer, the entry editor's work
// file and the opening for the Zohar books.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AuthoringFixtures.h"
#include "authoring/BookRewrite.h"
#include "bibletools/TargumMerge.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/Files.h"

namespace {

// Every test drives one TargumMerge through host_, which supplies the held keys and the message
// answers and records what was shown. The maps, the marked range, the pending save time and the
// search categories are globals that outlive a merge, so SetUp puts them back before each test.
class TargumMergeTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // A gap or mark left by an earlier test would pair other paragraphs with other entries, so
    // both maps start with each position holding its own number.
    g_SourceIndexMap = IndexMap();
    g_TranslationIndexMap = IndexMap();
    g_MergeRangeBegin = g_MergeRangeEnd = -999;
    g_MergePendingSaveTime = 0;
    g_MergeSearchCategories.clear();
    work_ = temp_.Sub("work");
    plat::MakeFolders(work_);
  }
  // A merge over a source and a translation (UTF-8 texts, written as Windows-1255).
  void Open(std::string_view source, std::string_view translation) {
    // Files are written as H() bytes, so anything read back from them has to be compared with
    // H(...) or with plain ASCII, not with a UTF-8 literal.
    WriteBytes(Path("source.txt"), H(source));
    // The old text is a known value: the Create tests look for it in the backup after a success
    // and in the destination after a failure.
    WriteBytes(Path("dest.txt"), H("old destination\r\n"));
    WriteBytes(Path("t.txt"), H(translation));
    merge_.Load(Path("source.txt"), Path("dest.txt"), Path("t.txt"), Path("t_associate1.cfg"), Path("t_associate2.cfg"),
                work_);
  }
  std::string Path(const char* name) const { return plat::JoinPath(work_, name); }
  std::string Translation() const { return ReadBytes(Path("t.txt")); }

  std::string work_;
  TargumMerge merge_{host_};
};

// ---- Maps --------------------------------------------------------------------------------------

TEST(IndexMapTest, ShiftInsertsAndRemovesGapsOnly) {
  // A fresh map is the identity over 0 to 31999. Shift(10, 1) opens a gap, read as -1, at position
  // 10 and pushes the rest down, so 11 holds 10, 31999 holds 31998, and the old last index drops
  // off.
  IndexMap map;
  map.Shift(10, 1);
  EXPECT_EQ(map.Get(10), -1);
  EXPECT_EQ(map.Get(11), 10);
  EXPECT_EQ(map.Get(31999), 31998);
  // Closing the gap pulls the later positions back, but index 31999 was lost in the first shift,
  // so the last position becomes a gap.
  map.Shift(10, -1);
  for (int p : {0, 10, 11, 31998}) EXPECT_EQ(map.Get(p), p);
  EXPECT_EQ(map.Get(31999), -1);
  map.Shift(10, -1);  // position 10 holds an index: nothing moves
  EXPECT_EQ(map.Get(10), 10);
  // Positions 5, 6 and 7 become gaps and index 5 moves to 8. The removal of five stops there,
  // because a negative shift takes away gaps and not indexes.
  map.Shift(5, 3);
  map.Shift(5, -5);  // only the three gaps go
  EXPECT_EQ(map.Get(5), 5);
  IndexMap edge;
  // At the very end the two shifts leave 31999 in place, unlike the pair at position 10, which
  // cost the last index.
  edge.Shift(31999, 1);
  edge.Shift(31999, -1);
  EXPECT_EQ(edge.Get(31999), 31999);
  // Positions outside 0 to 31999 answer -1, the same value as a gap, so a caller can't tell the
  // two apart by the result.
  EXPECT_EQ(edge.Get(-1), -1);
  EXPECT_EQ(edge.Get(32000), -1);
}

// A mark belongs to the content and not to the row: two gaps opened at 10 carry the mark from 20
// to 22. A second toggle clears it.
TEST(IndexMapTest, MarksMoveWithTheirPositions) {
  IndexMap map;
  map.ToggleMark(20);
  map.Shift(10, 2);
  EXPECT_FALSE(map.IsMarked(20));
  EXPECT_TRUE(map.IsMarked(22));
  map.ToggleMark(22);
  EXPECT_FALSE(map.IsMarked(22));
}

TEST_F(TargumMergeTest, MapFileLayoutAndReservedWords) {
  IndexMap map;
  // After this shift position 0 is a gap and position 1 holds paragraph 0, which gives the first
  // eight bytes of the file two distinct values to check.
  map.Shift(0, 1);
  map.ToggleMark(0);
  const std::string path = Path("map.cfg");
  ASSERT_TRUE(map.WriteTo(path));
  std::string bytes = ReadBytes(path);
  // The size is 32000 indexes of 4 bytes (128000), a 4-byte word, 32000 marks of one byte, and a
  // last 4-byte word: 128000 + 4 + 32000 + 4 = 160008. The marks therefore begin at 128004.
  ASSERT_EQ(bytes.size(), 160008u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xff\xff\xff\xff", 4));  // index 0: a gap
  EXPECT_EQ(bytes.substr(4, 4), std::string("\0\0\0\0", 4));          // index 1: paragraph 0
  EXPECT_EQ(bytes[128004], 1);                                        // mark 0
  // Both extra words get recognisable values, to prove that they survive a read and a write.
  bytes.replace(128000, 4, "\x01\x02\x03\x04");
  bytes.replace(160004, 4, "\x05\x06\x07\x08");
  WriteBytes(path, bytes);
  IndexMap read;
  ASSERT_TRUE(read.ReadFrom(path));
  EXPECT_EQ(read.Get(1), 0);
  // Reset touches the indexes and marks but not the two extra words, so a map file keeps them even
  // after its map is cleared.
  read.Reset();
  ASSERT_TRUE(read.WriteTo(path));
  const std::string again = ReadBytes(path);
  EXPECT_EQ(again.substr(128000, 4), "\x01\x02\x03\x04");
  EXPECT_EQ(again.substr(160004, 4), "\x05\x06\x07\x08");
}

// ---- Text functions ------------------------------------------------------------------------------

TEST(MergeTextTest, Functions) {
  EXPECT_EQ(TrimAndCollapseBlanks("  a   b  c "), "a b c");
  EXPECT_EQ(TrimAndCollapseBlanks("   "), "");
  EXPECT_EQ(CountHebrewLetters(H("אב cd ג").c_str()), 3);
  // Each blank counts, not each run of blanks: one between a and b and two before c.
  EXPECT_EQ(CountBlanks("a b  c"), 3);
  // Besides the vowel points, the plus sign, backslash, ampersand, hash sign and digits go, which
  // leaves the three letters.
  EXPECT_EQ(StripMarks(H("בְּ+\\&#12רא")), H("ברא"));
  const std::string pointed = H("בְּ");
  // The same pointed letter stands outside and inside the brackets. Only the inner one loses its
  // points, along with the digit 3.
  EXPECT_EQ(StripMarksInBrackets(pointed + "(" + pointed + "3)"), pointed + "(" + H("ב") + ")");
}

// ---- Source and translation ------------------------------------------------------------------

TEST_F(TargumMergeTest, SourceParagraphs) {
  // The empty line separates the two paragraphs. In display, lines are joined with @@@, and the
  // heading, the tags and the angle brackets are dropped; raw keeps all of them, with LF line
  // ends. The separating empty line is stored at the start of the next paragraph's raw text.
  Open("אב\r\nגד\r\n\r\n~ ה\r\nוז <b>ח</b> <<<<ט>>>>\r\n", "");
  ASSERT_EQ(merge_.ParagraphCount(), 2);
  EXPECT_EQ(merge_.display[0], H("אב@@@גד"));
  EXPECT_EQ(merge_.raw[0], H("אב\nגד\n"));
  EXPECT_EQ(merge_.display[1], H("וז ח ט"));
  EXPECT_EQ(merge_.raw[1], H("\n~ ה\nוז <b>ח</b> <<<<ט>>>>\n"));
}

// Reading and saving are not exact inverses. A br tag splits a line into two entries for good, a
// line without Hebrew letters vanishes, and round brackets stay doubled braces in the file, while
// square brackets are doubled in memory and single again when written.
TEST_F(TargumMergeTest, TranslationReadAndSavedBack) {
  struct Case {
    const char* line;
    std::vector<const char*> held;
    const char* written;
  } cases[] = {
      {"אב<br>גד", {"אב", "גד"}, "אב\r\n\r\nגד\r\n\r\n"}, {"abc 123", {}, ""},
      {"(אב) ג", {"{{אב}} ג"}, "{{אב}} ג\r\n\r\n"},       {"[אב] ג", {"[[אב]] ג"}, "[אב] ג\r\n\r\n"},
      {"אב<QM> ג", {"אב? ג"}, "אב? ג\r\n\r\n"},
  };
  for (const Case& c : cases) {
    WriteBytes(Path("t.txt"), H(c.line));
    // Load is not used here, so the path that SavePlain writes to has to be set by hand.
    merge_.translationPath = Path("t.txt");
    ASSERT_TRUE(merge_.LoadTranslation(Path("t.txt"), -3, -3));
    std::vector<std::string> held;
    for (const char* h : c.held) held.push_back(H(h));
    // Each case expects just its own entries, so LoadTranslation must replace those of the case
    // before and not add to them.
    EXPECT_EQ(merge_.entries, held) << c.line;
    EXPECT_EQ(merge_.SavePlain(), 1);
    EXPECT_EQ(Translation(), H(c.written)) << c.line;
  }
}

TEST_F(TargumMergeTest, JoinSplitAndUpdate) {
  Open("א\r\n\r\nב\r\n", "אב\r\n\r\nגד\r\n\r\nהו\r\n");
  // Join merges the entry at top with the one after it and leaves two underscores as the seam;
  // Split cuts at that seam, so the pair restores the three entries.
  merge_.Join();
  ASSERT_EQ(merge_.EntryCount(), 2);
  EXPECT_EQ(merge_.entries[0], H("אב__גד"));
  merge_.Split();
  EXPECT_EQ(merge_.entries, (std::vector<std::string>{H("אב"), H("גד"), H("הו")}));
  // The file has been saved too. It gains a final empty line, since the writer puts one after
  // every entry.
  EXPECT_EQ(Translation(), H("אב\r\n\r\nגד\r\n\r\nהו\r\n\r\n"));
  // Update takes off one leading number with its colon, so 0003 remains as text. Words before a
  // colon are not such a prefix, as the next update shows.
  merge_.Update(H("0005: 0003: טקסט"));
  EXPECT_EQ(merge_.entries[0], H("0003: טקסט"));
  merge_.Update(H("טקסט: אחר"));
  EXPECT_EQ(merge_.entries[0], H("טקסט: אחר"));
}

// SavePlain answers 0 on failure and 1 on success. The old file must stay whole, and the changed
// entry must stay in memory so that the save can be tried again.
TEST_F(TargumMergeTest, FailedSaveKeepsFileAndEntries) {
  Open("א\r\n", "אב\r\n");
  const std::string before = Translation();
  merge_.entries[0] = H("חדש");
  plat::FailReplacingWrite(1);
  EXPECT_EQ(merge_.SavePlain(), 0);
  EXPECT_EQ(host_.Texts().back(), "ERROR: fail to write output file!");
  EXPECT_EQ(Translation(), before);
  EXPECT_EQ(merge_.entries[0], H("חדש"));
}

TEST_F(TargumMergeTest, TooBigSource) {
  std::string source;
  // One paragraph more than the 20000 that are kept: the surplus one is dropped with a message and
  // the loading goes on.
  for (int i = 0; i < 20001; ++i) source += "א\r\n\r\n";
  Open(source, "");
  EXPECT_EQ(merge_.ParagraphCount(), 20000);
  EXPECT_EQ(host_.Texts().front(), "ERROR: org file is too big!");
}

TEST_F(TargumMergeTest, MoveAndPutAside) {
  Open("א\r\n\r\nב\r\n\r\nג\r\n", "אא\r\n\r\nבב\r\n\r\nגג\r\n");
  // The range is inclusive at both ends, so equal ends mean one entry.
  g_MergeRangeBegin = g_MergeRangeEnd = 2;
  merge_.top = 0;
  merge_.Move();  // entry 2 before entry 0
  EXPECT_EQ(merge_.entries, (std::vector<std::string>{H("גג"), H("אא"), H("בב")}));
  // Top moves from 0 to 1 and so stays on the entry that was there before the insertion; the start
  // of the range moves from 2 to 3.
  EXPECT_EQ(merge_.top, 1);
  EXPECT_EQ(g_MergeRangeBegin, 3);
  g_MergeRangeBegin = 1;
  g_MergeRangeEnd = 2;
  // Entries 1 and 2 leave the list and go to a file of their own, in the translation's own format.
  // The file name ends with the two ends of the range in four digits.
  merge_.PutAside();
  EXPECT_EQ(merge_.entries, (std::vector<std::string>{H("גג")}));
  const std::vector<std::string> parts = FilesIn(merge_.putAsideFolder);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], "part_5f3a1b2c_0001_0002.txt");
  EXPECT_EQ(ReadBytes(plat::JoinPath(merge_.putAsideFolder, parts[0])), H("אא\r\n\r\nבב\r\n\r\n"));
}

// Yes alone is not enough to wipe the maps; Ctrl must be held as well. Position 3 is a gap before
// the reset and holds 3 after it.
TEST_F(TargumMergeTest, ResetOnlyWithCtrlAtYes) {
  Open("א\r\n", "ב\r\n");
  g_TranslationIndexMap.Shift(3, 2);
  g_SourceIndexMap.Shift(4, 1);
  host_.answers = {kIdYes};
  merge_.Reset();  // Yes without Ctrl
  EXPECT_EQ(g_TranslationIndexMap.Get(3), -1);
  EXPECT_EQ(host_.messages.back().caption, "RESET ALL ???");
  host_.ctrl = true;
  host_.answers = {kIdYes};
  merge_.Reset();
  EXPECT_EQ(g_TranslationIndexMap.Get(3), 3);
  EXPECT_EQ(g_SourceIndexMap.Get(4), 4);
  IndexMap saved;
  // Both maps are written to .bak files before they are cleared. The gaps at 3 and 4 show that the
  // backups hold the old state: associate2 is the translation map, associate1 the source map.
  ASSERT_TRUE(saved.ReadFrom(Path("t_associate2.cfg.5f3a1b2c.bak")));
  EXPECT_EQ(saved.Get(3), -1);
  ASSERT_TRUE(saved.ReadFrom(Path("t_associate1.cfg.5f3a1b2c.bak")));
  EXPECT_EQ(saved.Get(4), -1);
}

TEST_F(TargumMergeTest, InsertFileWithCountPrefix) {
  Open("א\r\n\r\nב\r\n", "אא\r\n\r\nבב\r\n");
  WriteBytes(Path("part.txt"), H("חלק ראשון\r\n\r\nחלק\r\n"));
  // The runner replaces the file dialog and answers with a fixed path. It captures this test's
  // objects by reference, so the old runner must be put back before the test ends.
  FileDialogRunner old = SetFileDialogRunner([&](const FileDialogRequest& request) -> std::optional<std::string> {
    EXPECT_EQ(request.title, "Select imported file");
    return Path("part.txt");
  });
  merge_.showCount = true;
  merge_.top = 1;
  merge_.InsertFile();
  SetFileDialogRunner(old);
  // The file's two entries go in before the entry at top, which moves from 1 to 3, and each
  // carries the prefix 9999.
  EXPECT_EQ(merge_.entries, (std::vector<std::string>{H("אא"), H("9999: חלק ראשון"), H("9999: חלק"), H("בב")}));
  EXPECT_EQ(g_MergeRangeBegin, 1);
  EXPECT_EQ(g_MergeRangeEnd, 1);  // one inserted line holds a blank
}

// A swap changes the entries at once and top follows the moved entry, but the file is written only
// by a later timer call. The timer is given the current slider position, so the call brings no
// change of position with it.
TEST_F(TargumMergeTest, SwapIsSavedByTheTimerLater) {
  Open("א\r\n\r\nב\r\n\r\nג\r\n", "אא\r\n\r\nבב\r\n\r\nגג\r\n");
  merge_.top = 1;
  merge_.SwapTranslationEntries(1);
  EXPECT_EQ(merge_.entries[1], H("גג"));
  EXPECT_EQ(merge_.top, 2);
  const std::string before = Translation();
  merge_.OnTimer(merge_.sliderPosition);
  EXPECT_EQ(Translation(), before);  // not yet
  // The clock is moved by hand; two seconds are enough for the pending save to fall due.
  // Afterwards the pending time is 0 again, so nothing is left to save.
  clock_.wall += 2;
  merge_.OnTimer(merge_.sliderPosition);
  EXPECT_EQ(Translation(), H("אא\r\n\r\nגג\r\n\r\nבב\r\n\r\n"));
  EXPECT_EQ(g_MergePendingSaveTime, 0);
}

// ---- Create ------------------------------------------------------------------------------------

TEST_F(TargumMergeTest, CreateWritesTheCombinedBookAfterABackup) {
  Open("~ כותרת\r\nאב\r\n\r\nגד\r\n\r\nהו\r\n", "ראשון__שני  שלישי\r\n\r\nהשלמה מההשמטות {{x}} המשך\r\n");
  g_TranslationIndexMap.Shift(2, 1);  // position 2: the third paragraph beside a gap
  int refreshed = 0;
  merge_.refreshPage = [&] { ++refreshed; };
  ASSERT_TRUE(merge_.Create());
  EXPECT_EQ(ReadBytes(Path("dest.txt")),
            H("~ כותרת\r\nאב\r\n\r\n\r\n{ ראשון שני שלישי }\r\n\r\nגד\r\n\r\n\r\n{ המשך }\r\n\r\nהו\r\n"));
  EXPECT_EQ(refreshed, 1);
  const std::vector<std::string> backups = FilesIn(BookRewrite::BackupFolder());
  // One backup with the old text shows that it was taken before the destination was replaced.
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(ReadBytes(plat::JoinPath(BookRewrite::BackupFolder(), backups[0])), "old destination\r\n");
}

// The refused write makes Create return false with a message, and the old destination keeps its
// bytes.
TEST_F(TargumMergeTest, CreateThatCannotWriteLeavesTheDestination) {
  Open("אב\r\n", "גד\r\n");
  plat::FailReplacingWrite(1);
  EXPECT_FALSE(merge_.Create());
  EXPECT_EQ(host_.Texts().back(), "ERROR: fail to write output file!");
  EXPECT_EQ(ReadBytes(Path("dest.txt")), "old destination\r\n");
}

// ---- Rows --------------------------------------------------------------------------------------

std::string Words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + H("מילה");
  return s;
}

// With ten words on the shorter side, three more give the pale colour, four more the full one, and
// a single extra word none. Red stands for a longer source and magenta for a longer translation. A
// source beside a gap is full red, a translation beside a gap has no colour.
TEST_F(TargumMergeTest, RowTextsAndMarkerColours) {
  struct Case {
    int source, translation;  // word counts, 0: a gap
    std::int32_t square;
  } cases[] = {
      {13, 10, MergeRgb(255, 160, 160)},
      {14, 10, MergeRgb(255, 0, 0)},
      {10, 13, MergeRgb(255, 160, 255)},
      {10, 14, MergeRgb(255, 0, 255)},
      {10, 11, kNoColour},
      {2, 0, MergeRgb(255, 0, 0)},
      {0, 5, kNoColour},
  };
  for (const Case& c : cases) {
    // The shifts of the previous case would otherwise add up in the global maps.
    g_SourceIndexMap = IndexMap();
    g_TranslationIndexMap = IndexMap();
    merge_.display = {c.source ? Words(c.source) : std::string()};
    merge_.entries = {c.translation ? Words(c.translation) : std::string()};
    if (!c.source) g_SourceIndexMap.Shift(0, 1);
    if (!c.translation) g_TranslationIndexMap.Shift(0, 1);
    merge_.top = 0;
    merge_.showCount = true;
    // Rows begin three positions above top, so row 3 is the one at top.
    const MergeRow row = merge_.Rows()[3];
    EXPECT_EQ(row.marker, c.square) << c.source << "/" << c.translation;
    if (!c.source) {
      // Beside a source gap the translation is shown without a number before it, although
      // showCount is on.
      EXPECT_EQ(row.translation, Words(5));
    }
  }
  g_SourceIndexMap = IndexMap();
  g_TranslationIndexMap = IndexMap();
  merge_.display = {Words(1), H("אב גד")};
  merge_.entries = {Words(1), H("הו")};
  merge_.showIndexes = true;
  merge_.top = 0;
  g_TranslationIndexMap.ToggleMark(0);
  const auto rows = merge_.Rows();
  // With both options on, the index comes first and the word count second: index 1, two words in
  // the source and one in the translation.
  EXPECT_EQ(rows[4].source, H("0001: 0002: אב גד"));
  EXPECT_EQ(rows[4].translation, H("0001: 0001: הו"));
  // Both sides have one word, so the counts give no colour and the blue comes from the mark alone.
  EXPECT_EQ(rows[3].marker, MergeRgb(0, 0, 255));
  EXPECT_EQ(rows[0].source, "");  // position -3
  merge_.top = 5;
  // The caption takes its total from the number of paragraphs, hence the enlarged list. The offset
  // is padded to three digits.
  merge_.display.resize(120);
  EXPECT_EQ(merge_.Caption(), "Offset: 005 / 120");
}

// ---- Find and keys -----------------------------------------------------------------------------

TEST_F(TargumMergeTest, Find) {
  Open("א\r\n\r\nאב גד\r\n\r\nא ב ג ד ה ו ז\r\n\r\nגַד\r\n", "");
  merge_.searchSource = true;
  // A bare number searches by length: paragraph 1 with two words is passed over and paragraph 2
  // with seven is found.
  merge_.searchText = "5";
  ASSERT_TRUE(merge_.Find());
  EXPECT_EQ(merge_.top, 2);
  merge_.top = 0;
  // The semicolon separates alternatives, and one match is enough. The search begins beyond top,
  // so repeating it goes on from paragraph 1 to paragraph 3.
  merge_.searchText = H("זז;גד");
  merge_.Find();
  EXPECT_EQ(merge_.top, 1);
  merge_.Find();
  EXPECT_EQ(merge_.top, 3);  // the pointed word matches in its plain form
  merge_.backwardSearch = true;
  merge_.Find();
  EXPECT_EQ(merge_.top, 1);
  // With neither side chosen there is nothing to search: Find fails with a message and leaves top
  // alone.
  merge_.searchSource = false;
  EXPECT_FALSE(merge_.Find());
  EXPECT_EQ(host_.Texts().back(), "ERROR: No search category defined!");
  EXPECT_EQ(merge_.top, 1);
}

TEST_F(TargumMergeTest, Keys) {
  Open("א\r\n", "ב\r\n");
  merge_.top = 10;
  // Down opens a gap in the translation map at top and writes the map file at once. With shift the
  // same keys work on the source map, and Up closes the gap again.
  merge_.Key(MergeKey::kDown, true, false);
  EXPECT_EQ(g_TranslationIndexMap.Get(10), -1);
  EXPECT_EQ(ReadBytes(Path("t_associate2.cfg")).size(), 160008u);
  host_.shift = true;
  merge_.Key(MergeKey::kDown, true, true);
  EXPECT_EQ(g_SourceIndexMap.Get(10), -1);
  merge_.Key(MergeKey::kUp, true, true);
  EXPECT_EQ(g_SourceIndexMap.Get(10), 10);
  host_.shift = false;
  merge_.Key(MergeKey::kPageDown, false, false);
  // A page is 5 positions, or 50 with the second argument set: 10 to 15, then 15 to 65.
  EXPECT_EQ(merge_.top, 15);
  merge_.Key(MergeKey::kPageDown, true, false);
  EXPECT_EQ(merge_.top, 65);
  merge_.Key(MergeKey::kHome, true, false);
  EXPECT_EQ(merge_.top, 0);
  merge_.Key(MergeKey::kEnd, true, false);
  // End goes to the last position of the map, not to the last paragraph; here there is only one.
  EXPECT_EQ(merge_.top, 31999);
  EXPECT_TRUE(merge_.Key(MergeKey::kEscape, false, false).eaten);
  EXPECT_FALSE(merge_.Key(MergeKey::kE, false, false).eaten);
  // Key doesn't open the editor or search itself. It hands the wish back in its result for the
  // caller to carry out, and a plain E is left for other use.
  EXPECT_TRUE(merge_.Key(MergeKey::kE, true, false).editEntry);
  const MergeKeyResult f3 = merge_.Key(MergeKey::kF3, false, true);
  EXPECT_TRUE(f3.find && f3.findBackward && !f3.eaten);
}

// ---- MergeQM -----------------------------------------------------------------------------------

// "w0 w1 ... w<n-1>" with the words of a fixed list.
std::string WordText(int n, int from = 0) {
  std::string s;
  // The first letter runs fastest and the second counts the rounds of 26, so word 40 is wob (14 is
  // o, 1 is b). The words are distinct up to 676, which makes a neighbourhood unique.
  for (int i = from; i < from + n; ++i)
    s += (i > from ? " " : "") + ("w" + std::string(1, 'a' + i % 26)) + std::string(1, 'a' + i / 26);
  return s;
}
std::string WordAt(int i) { return "w" + std::string(1, 'a' + i % 26) + std::string(1, 'a' + i / 26); }

TEST(MergeQmTest, Transfer) {
  const std::string translation = WordText(100);
  std::string copy = translation;
  // The blank at the end makes the search match a whole word and lets the replacement set the
  // question mark directly after it.
  const std::string w40 = WordAt(40) + " ";
  copy.replace(copy.find(w40), w40.size(), WordAt(40) + "? ");
  std::string out = TransferQuestionMarks(copy, translation);
  // In the result the question mark takes the place of the blank, so the two words meet at it.
  EXPECT_NE(out.find(WordAt(40) + "?" + WordAt(41)), std::string::npos);
  EXPECT_EQ(out.find("NOT-FOUND"), std::string::npos);

  // The neighbourhood occurs twice: reported, the output unchanged.
  const std::string twice = WordText(100) + " " + WordText(100);
  std::string copyTwice = twice;
  copyTwice.replace(copyTwice.find(w40), w40.size(), WordAt(40) + "? ");
  out = TransferQuestionMarks(copyTwice, twice);
  // The text comes first and the reports follow it, so the start of the output must equal the
  // input.
  EXPECT_EQ(out.substr(0, twice.size()), twice);
  const std::size_t dup = out.find("DUPLICATED: ");
  ASSERT_NE(dup, std::string::npos);
  // The label is 12 characters long; the rest of its line is the neighbourhood that was looked
  // for, with 21 blanks in it.
  const std::string context = out.substr(dup + 12, out.find("\r\n", dup) - dup - 12);
  EXPECT_EQ(CountBlanks(context.c_str()), 21);

  // A question mark among the first 32 words is neither moved nor reported.
  std::string early = translation;
  const std::string w10 = WordAt(10) + " ";
  early.replace(early.find(w10), w10.size(), WordAt(10) + "? ");
  // Three line ends follow the text even when there is nothing to report.
  EXPECT_EQ(TransferQuestionMarks(early, translation), translation + "\r\n\r\n\r\n");
  EXPECT_EQ(TransferQuestionMarks(translation, translation), translation + "\r\n\r\n\r\n");
}

TEST_F(TargumMergeTest, MergeQmWritesTheWholeTranslation) {
  std::string big;
  // About four million bytes without a question mark: each byte must come through, with only the
  // closing line ends added. The names of the .qm copy and the .mrg result are formed from the
  // translation's path.
  for (int i = 0; big.size() < 4000000; ++i) big += "longerwordnumber" + std::to_string(i % 7) + "x \r\n";
  WriteBytes(Path("t.txt"), big);
  WriteBytes(Path("t.qm.txt"), big);
  merge_.translationPath = Path("t.txt");
  ASSERT_TRUE(merge_.MergeQm());
  EXPECT_EQ(ReadBytes(Path("t.mrg.txt")), big + "\r\n\r\n\r\n");
  EXPECT_EQ(host_.opened, std::vector<std::string>{Path("t.mrg.txt")});
}

// ---- Editing one entry ---------------------------------------------------------------------------

TEST_F(TargumMergeTest, EditFileAndItsReadBack) {
  Open("אב\r\n", "גד\r\n");
  const std::string content = merge_.EditFileContent();
  const std::string head =
      "Don't add any CR of LF on this file, dont remove this line, dont change ==, add __ to allow feature split";
  // Each line of the work file ends in two CRs and an LF, which is why six bytes follow the
  // heading before the source text begins.
  EXPECT_EQ(content.substr(0, head.size() + 6), head + "\r\r\n\r\r\n");
  EXPECT_EQ(content.substr(head.size() + 6), H("אב\r\r\n\r\r\n===\r\r\nגד\r\r\n\r\r\n"));

  // Without a row of equals signs the fifth line is taken as the text. Exactly three signs
  // introduce the new text, while a fourth sign makes the file refused.
  struct Case {
    const char* file;
    std::optional<std::string> text;
  } cases[] = {
      {"a\r\nb\r\nc\r\nd\r\nfifth\r\nf\r\n", "fifth"},
      {"head text===new", "new"},
      {"head text====new", std::nullopt},
      {"head text\r\nb\r\n===new\r\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TargumMerge::ParseEditedFile(c.file), c.text) << c.file;

  std::string edited = "x===" + H("חדש");
  // This stands in for the editor and overwrites the work file. It refers to edited itself, so
  // changing that string later changes what the next edit brings back.
  merge_.runEditor = [&](const std::string& path) { WriteBytes(path, edited); };
  // Without Ctrl the edit ends normally but the entry keeps its old text; with Ctrl the new text
  // is taken and saved.
  host_.ctrl = false;
  EXPECT_TRUE(merge_.EditEntry());
  EXPECT_EQ(merge_.entries[0], H("גד"));
  host_.ctrl = true;
  EXPECT_TRUE(merge_.EditEntry());
  EXPECT_EQ(merge_.entries[0], H("חדש"));
  EXPECT_EQ(Translation(), H("חדש\r\n\r\n"));
  edited = "x====y";
  EXPECT_FALSE(merge_.EditEntry());
  EXPECT_EQ(host_.Texts().back(), "ERROR: Edit canceled because the CRLF changed!");
  EXPECT_EQ(merge_.entries[0], H("חדש"));
}

// ---- Zohar -----------------------------------------------------------------------------------------

TEST_F(TargumMergeTest, ZoharOpening) {
  BookInfo* none = nullptr;
  EXPECT_FALSE(FindZoharTargum(host_, none));
  AddBook(1775, "זוהר", "1775.txt", "אב\r\n");
  BookInfo* dest = GlobalFindBookByUniqueId(1775);
  ASSERT_NE(dest, nullptr);
  EXPECT_FALSE(FindZoharTargum(host_, dest));
  EXPECT_EQ(host_.Texts().back(), "The selected book is not (hard coded) available for ading targum!");
  AddBook(1154, "מקור", "1154.txt", "גד\r\n\r\nהו\r\n");
  // The book is looked up again after the library has grown, so no pointer is carried over the
  // change.
  dest = GlobalFindBookByUniqueId(1775);
  EXPECT_FALSE(FindZoharTargum(host_, dest));
  EXPECT_EQ(host_.Texts().back(), "ERROR: Missing targum file " + program_ + "/TargumZohar/1775.txt!");
  plat::MakeFolders(program_ + "/TargumZohar");
  WriteBytes(program_ + "/TargumZohar/1775.txt", H("תרגום\r\n"));
  std::optional<MergeFiles> files = FindZoharTargum(host_, dest);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->source, GlobalFindBookByUniqueId(1154)->owner->path);
  EXPECT_EQ(files->sourceMap, program_ + "/TargumZohar/1775_associate1.cfg");
  auto load = [&](const MergeFiles& f) {
    merge_.Load(f.source, f.destination, f.translation, f.sourceMap, f.translationMap, f.workFolder);
  };
  load(*files);
  EXPECT_EQ(merge_.ParagraphCount(), 2);
  EXPECT_TRUE(plat::FolderExists(program_ + "/TargumZohar/PutoAside"));
  merge_.top = 7;
  // This opens a gap at position 7 in the translation map. It serves as the trace by which the
  // last check sees whether the map was replaced.
  merge_.ShiftMap(1);
  // With the source gone, a real second load could not give two paragraphs again, so the unchanged
  // count proves that the first state was kept.
  plat::RemoveFile(files->source);
  load(*files);  // the same destination: nothing read again
  EXPECT_EQ(merge_.top, 7);
  EXPECT_EQ(merge_.ParagraphCount(), 2);
  // Another destination without map files starts from the identity.
  AddBook(1776, "זוהר ב", "1776.txt", "א\r\n");
  AddBook(1148, "מקור ב", "1148.txt", "ב\r\n");
  WriteBytes(program_ + "/TargumZohar/1776.txt", H("ג\r\n"));
  files = FindZoharTargum(host_, GlobalFindBookByUniqueId(1776));
  ASSERT_TRUE(files);
  load(*files);
  EXPECT_EQ(merge_.top, 0);
  EXPECT_EQ(g_TranslationIndexMap.Get(7), 7);
}

}  // namespace
