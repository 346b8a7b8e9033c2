/*
 * Checks how a ConfigFile parses, looks up, changes, merges and writes sectioned key=value text.
 * Many tests fill an object from a string through FromText and then look at single entries or
 * compare the output of SaveToText byte for byte; those that touch the disk work in a TempDir that
 * goes away with the test. The object holds Windows-1255 text, so Hebrew literals pass through
 * cp1255::W first. Safe mode and the armed write failure reach beyond a single object, so the
 * tests that switch them on also end them before they go on to normal disk access.
 */
#include "foundation/config/ConfigFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "foundation/config/AppGlobals.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Owns a fresh folder for the length of one test. If mkdtemp() fails, path stays empty, and the
// destructor checks for that before it builds a delete command.
class TempDir {
 public:
  TempDir() {
    // mkdtemp() replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/di7_config_XXXXXX";
    char* d = ::mkdtemp(tmpl);
    if (d) path = d;
  }
  ~TempDir() {
    // Write permission is restored first, since rm cannot remove entries from a folder that denies
    // writing. The single quotes keep the path one word for the shell.
    if (!path.empty()) std::system(("chmod -R u+w '" + path + "' 2>/dev/null; rm -rf '" + path + "'").c_str());
  }
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// The result of the read is ignored; callers compare the returned text with the bytes they expect.
std::string ReadAll(const std::string& path) {
  std::string s;
  plat::ReadFile(path, s);
  return s;
}

ConfigFile FromText(const std::string& text) {
  ConfigFile c;
  c.LoadFromText(text);
  return c;
}

// The only entry of section S of a one-line section.
struct LineCase {
  const char* line;
  const char* key;
  const char* value;
  const char* comment;
  // Tells whether the value stood between a pair of quotes. The object remembers this so that a
  // save can put the quotes back.
  bool quoted;
};

TEST(ConfigFileGrammar, OneLineInANamedSection) {
  const LineCase cases[] = {
      {"Key = Value", "Key ", "Value", "", false},
      {"A=1 // note", "A", "1", "note", false},
      {"A=1\t//\t note", "A", "1", "note", false},
      {"U=a//b", "U", "a//b", "", false},
      {"U=http://x.org/a //c", "U", "http://x.org/a", "c", false},
      {"Q=\"two words\" // c", "Q", "two words", "c", true},
      {"Q=\"  padded  \"tail", "Q", "  padded  ", "", true},
      {"O=\"open", "O", "\"open", "", false},
      // Quotes do not protect a comment mark.
      {"P=\"a //b\"", "P", "\"a", "b\"", false},
      {"// a=b", "", "", "a=b", false},  // a commented-out setting stays a comment
      {"//x=1 // y", "", "", "x=1 // y", false},
      {"T=x \t\x01", "T", "x", "", false},
      {"K=\t  v", "K", "v", "", false},
      {"E=", "E", "", "", false},
      {"  Indented=1", "Indented", "1", "", false},
      {"X==y", "X", "=y", "", false},
      {"\t// note", "", "", "note", false},
      {"// note", "", "", "note", false},  // a comment line as a save writes it
      {"//", "", "", "", false},
      {"stray line", "", "", "", false},
      {"stray // c", "", "", "c", false},
      {"=x", "", "", "", false},  // no '=' after the first character
      {"", "", "", "", false},
      {"[unclosed", "", "", "", false},
  };
  for (const LineCase& c : cases) {
    ConfigFile cfg = FromText(std::string("[S]\r\n") + c.line + "\r\n");
    // Index 0 is [S]: the nameless section for lines above the first section line is not counted.
    ConfigSection* s = cfg.SectionAt(0);
    ASSERT_NE(s, nullptr) << c.line;
    // Even a line without a key, such as "stray line" or an empty one, takes up one entry, which
    // keeps comment and blank lines in their places for a save.
    ASSERT_EQ(s->entries.size(), 1u) << c.line;
    const ConfigEntry& e = s->entries[0];
    EXPECT_EQ(e.key, c.key) << c.line;
    EXPECT_EQ(e.value, c.value) << c.line;
    EXPECT_EQ(e.comment, c.comment) << c.line;
    EXPECT_EQ(e.quoted, c.quoted) << c.line;
    // The hash is stored beside the key and has to match the key as stored, with its indent
    // already removed.
    EXPECT_EQ(e.keyHash, ConfigHash(e.key)) << c.line;
  }
}

// Hebrew letters in Windows-1255 are bytes from 0xE0 up, which are negative in a signed char. A
// trim that removed everything not greater than a blank would eat them, so here just the blank
// after the value may go.
TEST(ConfigFileGrammar, HebrewValuesKeepTheirLastLetters) {
  std::string value = cp1255::W("שלום עולם");
  ConfigFile cfg = FromText("[S]\nH=" + value + " \n");
  EXPECT_EQ(std::string(cfg.GetString("S", "H")), value);
  // On const char* this compares addresses: both spellings must lead to the same stored text, not
  // merely to equal copies.
  EXPECT_EQ(cfg.GetString("s", "h"), cfg.GetString("S", "H"));
}

// CR LF, LF and a lone CR each end a line, and one text may mix them. The last line counts without
// a line end, and a line end at the very end adds no empty entry.
TEST(ConfigFileGrammar, LineEndsOfEveryKindAndALastLineWithoutOne) {
  for (const char* text : {"[S]\r\na=1\r\nb=2", "[S]\na=1\nb=2", "[S]\ra=1\rb=2", "[S]\r\na=1\nb=2\r\n"}) {
    ConfigFile cfg = FromText(text);
    ASSERT_EQ(cfg.SectionCount(), 1) << text;
    EXPECT_STREQ(cfg.GetString("S", "a"), "1") << text;
    EXPECT_STREQ(cfg.GetString("S", "b"), "2") << text;
    EXPECT_EQ(cfg.SectionAt(0)->entries.size(), 2u) << text;  // CR LF is one line end
  }
}

// Reaching the end of the file has to finish a pending line, whether that is a section line or a
// key.
TEST(ConfigFileGrammar, OnlyLineWithoutLineEndIsLoadedFromDisk) {
  TempDir dir;
  ASSERT_TRUE(plat::WriteFileAtomic(dir.File("one.txt"), "[General]"));
  ConfigFile cfg;
  ASSERT_TRUE(cfg.Load(dir.File("one.txt")));
  EXPECT_EQ(cfg.SectionIndex("general"), 0);
  ASSERT_TRUE(plat::WriteFileAtomic(dir.File("two.txt"), "[General]\r\nKey=last"));
  ASSERT_TRUE(cfg.Load(dir.File("two.txt")));
  EXPECT_STREQ(cfg.GetString("General", "Key"), "last");
}

// A '*' in a key becomes the number of times that pattern has already occurred since the last
// section line, so three "Son*" lines give Son0, Son1 and Son2. A pattern with two stars gets the
// same number in both places: "P*_*" gives P0_0, then P1_1.
TEST(ConfigFileGrammar, NumberedKeysRestartAtEverySectionLine) {
  ConfigFile cfg = FromText(
      "[A]\nSon*=x\nSon*=y\nSon*=z\nson*=lower\nP*_*=both\nP*_*=again\n"
      "[B]\nSon*=b0\n"
      "[A]\nSon*=dup\nSon*=new\n");
  EXPECT_STREQ(cfg.GetString("A", "Son0"), "x");
  EXPECT_STREQ(cfg.GetString("A", "Son1"), "y");
  EXPECT_STREQ(cfg.GetString("A", "Son2"), "z");
  // The pattern table compares exactly: "son*" counts on its own, and its son0 repeats Son0.
  EXPECT_STREQ(cfg.GetString("A", "son0"), "x");
  EXPECT_STREQ(cfg.GetString("A", "P0_0"), "both");
  EXPECT_STREQ(cfg.GetString("A", "P1_1"), "again");
  EXPECT_STREQ(cfg.GetString("B", "Son0"), "b0");
  // Back in A the numbering starts again at 0: Son0 exists, so "dup" is dropped; Son1 too.
  EXPECT_STREQ(cfg.GetString("A", "Son0"), "x");
  EXPECT_STREQ(cfg.GetString("A", "Son1"), "y");
  // Had the count gone on from the first [A] block, "dup" would have been stored as Son3 and found
  // here.
  EXPECT_EQ(cfg.GetString("A", "Son3"), nullptr);
}

// The loop fills the table with different patterns, each used once and so numbered 0. "last*"
// finds no room and is stored with its star as an ordinary character, so its value is not lost.
TEST(ConfigFileGrammar, FullPatternTableKeepsTheStar) {
  std::string text = "[A]\n";
  for (std::size_t i = 0; i < ConfigFile::kMaxKeyPatterns; ++i) text += "k" + std::to_string(i) + "*=v\n";
  text += "last*=v\n";
  ConfigFile cfg = FromText(text);
  EXPECT_STREQ(cfg.GetString("A", "k4095_0"), nullptr);
  // The number replaces the star with nothing in between: "k4095*" becomes "k40950", not
  // "k4095_0".
  EXPECT_STREQ(cfg.GetString("A", "k40950"), "v");
  EXPECT_STREQ(cfg.GetString("A", "last*"), "v");
}

// Keys compare without regard to case, so "name=second" repeats "Name" and is the one line of the
// four under [S] that leaves no entry.
TEST(ConfigFileGrammar, FirstOccurrenceOfAKeyWins) {
  ConfigFile cfg = FromText("[S]\nName=first\nname=second\n// kept\n\n");
  ASSERT_EQ(cfg.SectionAt(0)->entries.size(), 3u);  // comment and blank lines are always kept
  EXPECT_STREQ(cfg.GetString("S", "NAME"), "first");
}

// Five section lines give three sections, because a name that already exists, in either case,
// opens no new one. Text after the bracket is kept as the trailer with its leading blank, and
// blanks inside the brackets belong to the name.
TEST(ConfigFileGrammar, SectionLines) {
  ConfigFile cfg = FromText("before // x\n[A] extra\na=1\n[a]\nb=2\n[B]\n[A]\nc=3\n[  Spaced ]\n");
  ASSERT_EQ(cfg.SectionCount(), 3);
  ConfigSection* a = cfg.SectionAt(0);
  EXPECT_EQ(a->name, "A");
  EXPECT_EQ(a->trailer, " extra");
  // "[a]" right after "[A]" is a blank line of A; "[A]" after "[B]" continues A.
  ASSERT_EQ(a->entries.size(), 4u);
  EXPECT_EQ(a->entries[1].key, "");
  EXPECT_STREQ(cfg.GetString("A", "b"), "2");
  EXPECT_EQ(a->entries[3].key, "c");
  EXPECT_EQ(cfg.SectionAt(2)->name, "  Spaced ");
  // The lines before the first section line are comment lines of the nameless first section,
  // which no lookup finds.
  ASSERT_EQ(cfg.FirstSection().entries.size(), 1u);
  EXPECT_EQ(cfg.FirstSection().entries[0].comment, "before // x");
  EXPECT_EQ(cfg.GetString("", "before"), nullptr);
}

// With no section to belong to, a line such as "key=value" is kept whole as a comment, '='
// included. A line that is already a comment loses its mark and the blanks around it.
TEST(ConfigFileGrammar, LinesBeforeTheFirstSectionHoldNoKeys) {
  ConfigFile cfg = FromText("// header\n  //  indented\nkey=value\n\n[S]\n");
  const auto& first = cfg.FirstSection().entries;
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0].comment, "header");
  EXPECT_EQ(first[1].comment, "indented");
  EXPECT_EQ(first[2].key, "");
  EXPECT_EQ(first[2].comment, "key=value");
  // The four lines are not written. The line end at the front is the blank line that this layout
  // puts before the first section, not the one from the source.
  EXPECT_EQ(cfg.SaveToText(), "\r\n[S]\r\n");
}

// ---- Saving --------------------------------------------------------------------------------

const char* kLayoutSource =
    "[B] trailer\r\n"
    "x=1\t\t// one\r\n"
    "\t// comment line\r\n"
    "\r\n"
    "[A]\r\n"
    "q=\"quoted\"\r\n"
    "\r\n"
    "[C]\r\n"
    "y=2\r\n";

// [B] stands before [A] in the source so that sorting shows. Leaving comments out removes the
// section trailer along with the remarks. With comments but no blank lines, an empty source line
// comes out as "// ", so its entry still has a line in the file. A comment line that was indented
// is written from the first column.
TEST(ConfigFileSave, ExactLayouts) {
  ConfigFile cfg = FromText(kLayoutSource);
  struct Case {
    // Passed to SaveToText in this order. One object serves all the cases, so a layout must not
    // depend on the saves before it.
    bool blank, comments, sorted;
    const char* text;
  } cases[] = {
      {true, true, false,
       "\r\n[B] trailer\r\nx=1\t\t// one\r\n// comment line\r\n[A]\r\nq=\"quoted\"\r\n\r\n[C]\r\ny=2\r\n"},
      {true, false, false, "\r\n[B]\r\nx=1\r\n\r\n[A]\r\nq=\"quoted\"\r\n\r\n[C]\r\ny=2\r\n"},
      {false, true, false,
       "[B] trailer\r\nx=1\t\t// one\r\n// comment line\r\n// \r\n[A]\r\nq=\"quoted\"\r\n// \r\n[C]\r\ny=2\r\n"},
      {false, false, false, "[B]\r\nx=1\r\n[A]\r\nq=\"quoted\"\r\n[C]\r\ny=2\r\n"},
      {true, true, true,
       "\r\n[A]\r\nq=\"quoted\"\r\n\r\n[B] trailer\r\nx=1\t\t// one\r\n// comment line\r\n[C]\r\ny=2\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cfg.SaveToText(c.blank, c.comments, c.sorted), c.text) << c.blank << c.comments << c.sorted;
}

TEST(ConfigFileSave, SavedFileReadsBackWithItsComments) {
  TempDir dir;
  ConfigFile cfg = FromText(kLayoutSource);
  ASSERT_TRUE(cfg.Save(dir.File("s.txt")));
  // A successful save makes its target the object's path.
  EXPECT_EQ(cfg.GetPath(), dir.File("s.txt"));
  ConfigFile back;
  ASSERT_TRUE(back.Load(dir.File("s.txt")));
  // Writing what was just read gives the same bytes, so repeated saves do not make a file grow or
  // drift.
  EXPECT_EQ(back.SaveToText(), ReadAll(dir.File("s.txt")));
  EXPECT_EQ(back.SectionAt(0)->entries[1].comment, "comment line");
}

// Written plainly, some of these would come back changed: the reader trims outer blanks and takes
// a pair of quotes as marks, not text. The save has to pick a form for each value that the reader
// turns back into exactly that value.
TEST(ConfigFileSave, ValuesSurviveASaveAndALoad) {
  const char* values[] = {" leading", "trailing ", "  both  ", "\tTab", "say \"hi\"",
                          "\"open",   "",          "a//b",     "end\"", "0x1F"};
  ConfigFile cfg;
  int i = 0;
  for (const char* v : values) ASSERT_TRUE(cfg.SetString("S", "k" + std::to_string(i++), v));
  ConfigFile back = FromText(cfg.SaveToText());
  i = 0;
  for (const char* v : values) EXPECT_STREQ(back.GetString("S", "k" + std::to_string(i++)), v) << "[" << v << "]";
  // A quoted value stays quoted, and is written unquoted only when it holds a quote itself.
  ConfigFile q = FromText("[S]\nk=\"v\"\n");
  q.SetString("S", "k", "with \" quote");
  EXPECT_STREQ(FromText(q.SaveToText()).GetString("S", "k"), "with \" quote");
}

// Keys that the reader takes from a plain line keep their values through a save and a load,
// also when the value needs the protected form.
TEST(ConfigFileSave, KeysWithQuotesAndSlashesKeepValuesThatNeedProtection) {
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"חז\"ל", "חכמינו ז\"ל"}, {"a\"b", "say \"hi\""}, {"\"", "\""},
      {"http://x", "a \"b\""},  {"u//v", "c //d"},      {"q\"", " edge \" "},
  };
  ConfigFile cfg;
  for (const auto& c : cases) ASSERT_TRUE(cfg.SetString("S", cp1255::W(c.key), cp1255::W(c.value)));
  const std::string text = cfg.SaveToText();
  ConfigFile back = FromText(text);
  for (const auto& c : cases) {
    const char* v = back.GetString("S", cp1255::W(c.key));
    ASSERT_NE(v, nullptr) << c.key << "\n" << text;
    EXPECT_EQ(std::string(v), cp1255::W(c.value)) << c.key << "\n" << text;
  }
  // A second round through the reader and the writer changes nothing, so the protection of a value
  // is not applied on top of itself.
  EXPECT_EQ(FromText(text).SaveToText(), text);
}

// Each CR and each LF is replaced by a blank, which is why the CR LF pairs come back as two blanks
// and the single LF in the comment as one. Otherwise the value would open a section [Injected] in
// the saved file.
TEST(ConfigFileSave, LineBreaksInsideAValueStartNoLinesOfTheirOwn) {
  ConfigFile cfg;
  cfg.SetString("S", "k", "a\r\n[Injected]\r\nx=1");
  cfg.SetString("S", "after", "2", "note\nmore");
  ConfigFile back = FromText(cfg.SaveToText());
  EXPECT_EQ(back.SectionCount(), 1);
  EXPECT_STREQ(back.GetString("S", "k"), "a  [Injected]  x=1");
  EXPECT_STREQ(back.GetString("S", "after"), "2");
  EXPECT_EQ(back.SectionAt(0)->entries[1].comment, "note more");
}

// A section with an empty name can be filled and read in memory, but having no name to write, it
// is left out of the save. An excluded section is left out through its flag.
TEST(ConfigFileSave, NamelessEmptyNamedAndExcludedSectionsAreNotWritten) {
  ConfigFile cfg = FromText("[Keep]\na=1\n[Skip]\nb=2\n");
  cfg.SetString("", "k", "in memory");
  EXPECT_STREQ(cfg.GetString("", "k"), "in memory");
  cfg.SectionAt(1)->excluded = true;
  EXPECT_EQ(cfg.SaveToText(false, false), "[Keep]\r\na=1\r\n");
}

// The path and the file on disk change together, and only when a save succeeds.
TEST(ConfigFileSave, FailedSaveLeavesTheFileAndThePath) {
  TempDir dir;
  ConfigFile cfg = FromText("[S]\na=1\n");
  ASSERT_TRUE(cfg.Save(dir.File("a.txt")));
  // The folder "missing" does not exist, and a save does not create it.
  EXPECT_FALSE(cfg.Save(dir.File("missing/a.txt")));
  EXPECT_FALSE(cfg.Save(""));
  EXPECT_EQ(cfg.GetPath(), dir.File("a.txt"));
  EXPECT_EQ(ReadAll(dir.File("a.txt")), "\r\n[S]\r\na=1\r\n");
  // A write that fails at any of its steps leaves the saved file as it was, keeps the path
  // and leaves no temporary file behind; the second write of a run can be the failing one.
  cfg.SetString("S", "a", "2");
  for (plat::WriteStep step : {plat::WriteStep::kTempFile, plat::WriteStep::kFlush, plat::WriteStep::kRename}) {
    // Arms a failure at the given step of the next write. The guard lives for one pass of the
    // loop, so each step is tried on its own.
    plat::FailingWrite fail(1, step);
    EXPECT_FALSE(cfg.Save(dir.File("a.txt"))) << static_cast<int>(step);
    EXPECT_NE(plat::LastWriteError().find("a.txt"), std::string::npos) << plat::LastWriteError();
  }
  {
    // With 2 the first save goes through and moves the path to b.txt; the second one fails and
    // must not move it back.
    plat::FailingWrite fail(2, plat::WriteStep::kRename);
    EXPECT_TRUE(cfg.Save(dir.File("b.txt")));
    EXPECT_FALSE(cfg.Save(dir.File("a.txt")));
  }
  EXPECT_EQ(cfg.GetPath(), dir.File("b.txt"));
  // Memory has held a=2 since the change above, yet the file still has a=1, since none of the
  // failed writes reached it.
  EXPECT_EQ(ReadAll(dir.File("a.txt")), "\r\n[S]\r\na=1\r\n");
  EXPECT_EQ(ReadAll(dir.File("b.txt")), "\r\n[S]\r\na=2\r\n");
  // The two files are a.txt and b.txt; a leftover temporary file would make it three.
  EXPECT_EQ(plat::ListFolder(dir.path).size(), 2u);
  EXPECT_TRUE(cfg.Save(dir.File("a.txt")));  // disarmed again
}

TEST(ConfigFileSave, HebrewFileNameRoundTrips) {
  TempDir dir;
  std::string path = dir.path + "/" + cp1255::W("הגדרות.txt");
  ConfigFile cfg;
  cfg.SetString(cp1255::W("כללי"), "Key", cp1255::W("ערך"));
  ASSERT_TRUE(cfg.Save(path));
  // On disk the name is UTF-8; listed back it is the same Windows-1255 name.
  struct stat st;
  // The literal goes to the system call as UTF-8 bytes, past the plat functions, so it tests the
  // real name on disk and not just that two conversions cancel out.
  EXPECT_EQ(::stat((dir.path + "/הגדרות.txt").c_str(), &st), 0);
  auto listed = plat::ListFolder(dir.path);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, cp1255::W("הגדרות.txt"));
  std::string raw;
  ASSERT_TRUE(plat::ReadFile(dir.path + "/" + cp1255::W("הגדרות.txt"), raw));
  EXPECT_NE(raw.find(cp1255::W("[כללי]")), std::string::npos);  // the file holds Windows-1255
  ConfigFile back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(std::string(back.GetString(cp1255::W("כללי"), "key")), cp1255::W("ערך"));
}

// ---- Typed access --------------------------------------------------------------------------

TEST(ConfigFileAccess, GetInt) {
  // "HEX=0XfF" repeats the key "hex" in another case and is dropped, so both lookups give 0x1F =
  // 31 and not 255.
  ConfigFile cfg = FromText(
      "[S]\nhex=0x1F\nHEX=0XfF\nempty=\nlabel=1.ON\npct=50%\nnone=abc\nneg=-12\nplus= +5\nbare=0x\n"
      "big=99999999999\nallbits=0xFFFFFFFF\n");
  struct Case {
    const char* key;
    // The default is text and is parsed like a value, so "0x10" gives 16. It is used when the key
    // is missing or its value is empty, but not when the value is no number: "abc" gives 0 in
    // spite of the default "3".
    const char* def;
    std::int32_t want;
  } cases[] = {
      {"hex", nullptr, 31},     {"HEX", nullptr, 31},    {"empty", "7", 7},
      {"empty", nullptr, 0},    {"empty", "", 0},        {"label", nullptr, 1},
      {"pct", "3", 50},         {"none", "3", 0},        {"neg", nullptr, -12},
      {"plus", nullptr, 5},     {"bare", nullptr, 0},    {"missing", nullptr, 0},
      {"missing", "42", 42},    {"missing", "0x10", 16}, {"big", nullptr, INT32_MAX},
      {"allbits", nullptr, -1},
  };
  // Reading stops at the first character that does not fit, so "50%" gives 50 and "1.ON" gives 1.
  // A decimal that is too large ends at INT32_MAX, whereas 0xFFFFFFFF keeps its bits and becomes
  // -1.
  for (const Case& c : cases)
    EXPECT_EQ(cfg.GetInt("S", c.key, c.def), c.want) << c.key << " " << (c.def ? c.def : "null");
  EXPECT_EQ(cfg.GetInt("Missing", "hex", "5"), 5);
}

// Red is the lowest byte, so "0,128,255" gives 0xFF8000. Each part is cut to eight bits:
// "256,1,-1" becomes 0, 1, 255 and so 0xFF0100. Fewer than three parts give 0, except that a lone
// "-1" means no colour. Unlike GetInt, an empty value does not fall back to the default.
TEST(ConfigFileAccess, GetColor) {
  ConfigFile cfg =
      FromText("[S]\nnone=-1\nred=255,0,0\nshort=255,0\nmix=0,128,255\nwrap=256,1,-1\nspaced= 1, 2, 3\nempty=\n");
  struct Case {
    const char* key;
    const char* def;
    COLORREF want;
  } cases[] = {
      {"none", nullptr, 0xFFFFFFFFu}, {"red", nullptr, 255u},       {"short", nullptr, 0u},
      {"mix", nullptr, 0xFF8000u},    {"wrap", nullptr, 0xFF0100u}, {"spaced", nullptr, RGB(1, 2, 3)},
      {"empty", "1,2,3", 0u},         {"missing", nullptr, 0u},     {"missing", "10,20,30", RGB(10, 20, 30)},
      {"missing", "-1", kNoColor},
  };
  for (const Case& c : cases) EXPECT_EQ(cfg.GetColor("S", c.key, c.def), c.want) << c.key;
}

TEST(ConfigFileAccess, GetStringDefaultsAndComments) {
  ConfigFile cfg = FromText("[S]\nk=v // old\nplain=p\n");
  EXPECT_STREQ(cfg.GetString("S", "missing", "dflt"), "dflt");
  EXPECT_EQ(cfg.GetString("S", "missing"), nullptr);
  EXPECT_EQ(cfg.GetString("Nowhere", "k"), nullptr);
  // A lookup that carries a comment is not purely a read: it can change what the next save writes.
  EXPECT_STREQ(cfg.GetString("s", "K", nullptr, "new"), "v");
  EXPECT_STREQ(cfg.GetString("S", "plain", nullptr, "attached"), "p");
  // A default adds nothing; a comment is attached only where there was none.
  EXPECT_EQ(cfg.SaveToText(), "\r\n[S]\r\nk=v\t\t// old\r\nplain=p\t\t// attached\r\n");
}

TEST(ConfigFileAccess, SetStringAndSetInt) {
  ConfigFile cfg = FromText("[S]\nq=\"quoted\"\n[T]\n");
  // The entry keeps its quoted state when its value changes, so the save below writes the new text
  // in quotes.
  EXPECT_TRUE(cfg.SetString("s", "Q", "changed"));
  EXPECT_TRUE(cfg.SetString("S", "new", "n", "why"));
  EXPECT_TRUE(cfg.SetInt("New Section", "num", -15));
  // A null value is refused before anything is stored; no "x" shows up in the saved text.
  EXPECT_FALSE(cfg.SetString("S", "x", static_cast<const char*>(nullptr)));
  std::string s = "from std::string";
  EXPECT_TRUE(cfg.SetString("T", "s", s));
  EXPECT_EQ(cfg.SaveToText(false, true),
            "[S]\r\nq=\"changed\"\r\nnew=n\t\t// why\r\n[T]\r\ns=from std::string\r\n[New Section]\r\nnum=-15\r\n");
  // A value taken from the object itself can be stored back.
  EXPECT_TRUE(cfg.SetString("T", "copy", cfg.GetString("S", "Q")));
  EXPECT_STREQ(cfg.GetString("T", "copy"), "changed");
}

// With a default but no wish to create, a missing key yields a scratch entry outside the sections,
// so a caller can read it without a null check and the count stays 0. Without a default the result
// is null. With create set, the entry really joins the section and later lookups return that same
// one.
TEST(ConfigFileAccess, FindEntryScratchAndCreate) {
  ConfigFile cfg;
  ConfigEntry* scratch = cfg.FindEntry("S", "k", "d", false);
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(scratch->value, "d");
  EXPECT_EQ(cfg.SectionCount(), 0);
  EXPECT_EQ(cfg.FindEntry("S", "k"), nullptr);
  ConfigEntry* made = cfg.FindEntry("S", "k", "d", true);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, scratch);
  EXPECT_EQ(cfg.FindEntry("s", "K"), made);
  EXPECT_EQ(cfg.SaveToText(false), "[S]\r\nk=d\r\n");
}

// "short" is brief enough for common std::string implementations to hold inside the string object
// itself. The pointer then survives only if the entry is not moved, however many entries and
// sections come after it.
TEST(ConfigFileAccess, ReturnedTextsStayValidWhileEntriesAreAdded) {
  ConfigFile cfg;
  cfg.SetString("S", "first", "short");
  const char* p = cfg.GetString("S", "first");
  for (int i = 0; i < 1000; ++i) cfg.SetInt("S", "k" + std::to_string(i), i);
  for (int i = 0; i < 100; ++i) cfg.SetInt("T" + std::to_string(i), "k", i);
  EXPECT_STREQ(p, "short");
}

TEST(ConfigFileAccess, LongSectionsAndManySectionsFindEveryKey) {
  // Keys whose byte sums collide ("ab"/"ba"), case variants and repeats, in sections below and
  // above the size where the object starts indexing.
  for (int n : {5, 400}) {
    std::string text;
    for (int s = 0; s < n; ++s) {
      text += "[Sec" + std::to_string(s) + "]\n";
      // The values are s * 1000 + k with k below 400, so no two sections share a number and a hit
      // in the wrong section shows.
      for (int k = 0; k < n; ++k) text += "Key" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + "\n";
      text += "ab=1\nba=2\nAB=3\n";
    }
    ConfigFile cfg = FromText(text);
    ASSERT_EQ(cfg.SectionCount(), n);
    for (int s = 0; s < n; s += 7) {
      std::string sec = "SEC" + std::to_string(s);
      for (int k = 0; k < n; k += 3) EXPECT_EQ(cfg.GetInt(sec, "key" + std::to_string(k)), s * 1000 + k);
      // "AB=3" repeats "ab" and is dropped, so the first value answers. "ba" has the same byte sum
      // but must stay a key of its own.
      EXPECT_STREQ(cfg.GetString(sec, "Ab"), "1");
      EXPECT_STREQ(cfg.GetString(sec, "BA"), "2");
      EXPECT_EQ(cfg.GetString(sec, "Key" + std::to_string(n)), nullptr);
    }
    // Added after the lookups above, so an index that already exists has to take in the new key.
    cfg.SetString("Sec1", "added", "x");
    EXPECT_STREQ(cfg.GetString("sec1", "ADDED"), "x");
    EXPECT_EQ(cfg.SectionIndex("sec" + std::to_string(n - 1)), n - 1);
  }
}

// ---- Sections and merging ------------------------------------------------------------------

TEST(ConfigFileSections, IndexRenameDeleteAndExclude) {
  ConfigFile cfg = FromText("[A]\na=1\n[B]\nb=2\n[C]\nc=3\n");
  EXPECT_EQ(cfg.SectionIndex("b"), 1);
  EXPECT_EQ(cfg.SectionIndex("none"), -1);
  EXPECT_EQ(cfg.SectionAt(-1), nullptr);
  EXPECT_EQ(cfg.SectionAt(3), nullptr);
  EXPECT_STREQ(cfg.GetString("B", "b"), "2");  // caches B
  // The lookup before this left B remembered, so renaming has to drop that memory or the old name
  // would still be found.
  cfg.RenameSection(1, "Renamed");
  cfg.RenameSection(9, "ignored");
  EXPECT_EQ(cfg.GetString("B", "b"), nullptr);
  EXPECT_STREQ(cfg.GetString("renamed", "b"), "2");
  cfg.RenameSection(2, "a");  // two sections of one name: lookups find the first
  EXPECT_STREQ(cfg.GetString("A", "a"), "1");
  // The sections are now A, Renamed and a. Deletion ignores case and does not stop at the first
  // match, so just the middle one remains.
  cfg.DeleteSection("A");  // removes both
  EXPECT_EQ(cfg.SectionCount(), 1);
  EXPECT_EQ(cfg.SectionAt(0)->name, "Renamed");
  cfg.ExcludeAllSections();
  EXPECT_EQ(cfg.SaveToText(), "");
}

TEST(ConfigFileSections, MergeOverAGallery) {
  TempDir dir;
  ASSERT_TRUE(plat::WriteFileAtomic(dir.File("Galery.xdl"), "[Button]\nColor=1\nShape=round\n[General]\nA=g\n"));
  ASSERT_TRUE(plat::WriteFileAtomic(dir.File("Dlg.xdl"),
                                    "head\n[General]\nA=dialog\nB=2\n[Button]\nColor=9\nOwn=x\n[Dialog]\nName=d\n"));
  ConfigFile skin;
  ASSERT_TRUE(skin.Load(dir.File("Galery.xdl")));
  // Marks the sections present at this moment. [Dialog] arrives with the merge afterwards and is
  // not marked, which is why it alone is saved; the entries B and Own, added to marked sections,
  // are not.
  skin.ExcludeAllSections();
  ASSERT_TRUE(skin.Load(dir.File("Dlg.xdl"), true));
  EXPECT_EQ(skin.GetPath(), dir.File("Dlg.xdl"));
  EXPECT_STREQ(skin.GetString("General", "A"), "g");  // loaded first wins
  EXPECT_STREQ(skin.GetString("General", "B"), "2");
  EXPECT_STREQ(skin.GetString("Button", "Color"), "1");
  EXPECT_STREQ(skin.GetString("Button", "Own"), "x");
  EXPECT_EQ(skin.SectionAt(2)->name, "Dialog");
  // Only the dialog's own section is written back.
  EXPECT_EQ(skin.SaveToText(false, false), "[Dialog]\r\nName=d\r\n");
  // A merge that fails keeps content and path; a plain load that fails empties both.
  EXPECT_FALSE(skin.Load(dir.File("none.xdl"), true));
  EXPECT_STREQ(skin.GetString("Dialog", "Name"), "d");
  EXPECT_EQ(skin.GetPath(), dir.File("Dlg.xdl"));
  EXPECT_FALSE(skin.Load(dir.File("none.xdl")));
  EXPECT_EQ(skin.SectionCount(), 0);
  EXPECT_EQ(skin.GetPath(), "");
  EXPECT_FALSE(skin.Load(""));
}

// ---- Safe mode and change detection --------------------------------------------------------

TEST(ConfigFileDisk, SafeModeLeavesTheUserDataFolderAlone) {
  TempDir dir;
  std::string folder = dir.File("ZidizavUserData");
  ASSERT_TRUE(plat::MakeFolders(folder));
  ASSERT_TRUE(plat::WriteFileAtomic(folder + "/UserConfig.txt", "[General]\nA=1\n"));
  g_SafeMode = true;
  ConfigFile cfg;
  // Gives the object content beforehand, so the section count of 0 after the refused load means
  // something.
  cfg.SetString("General", "A", "2");
  EXPECT_FALSE(cfg.Load(folder + "/UserConfig.txt"));
  EXPECT_EQ(cfg.SectionCount(), 0);
  cfg.SetString("General", "A", "2");
  EXPECT_TRUE(cfg.Save(folder + "/UserConfig.txt"));
  EXPECT_TRUE(cfg.Save(folder + "/New.txt"));
  EXPECT_TRUE(cfg.Save(dir.File("outside.txt")));
  // The flag is global, so it has to be cleared before the normal load at the end and before other
  // tests run.
  g_SafeMode = false;
  EXPECT_EQ(ReadAll(folder + "/UserConfig.txt"), "[General]\nA=1\n");
  EXPECT_FALSE(plat::FileExists(folder + "/New.txt"));
  EXPECT_TRUE(plat::FileExists(dir.File("outside.txt")));
  EXPECT_TRUE(cfg.Load(folder + "/UserConfig.txt"));
}

TEST(ConfigFileDisk, ChangeMarkIsTimeAndSize) {
  TempDir dir;
  std::string path = dir.File("x.xdl");
  ASSERT_TRUE(plat::WriteFileAtomic(path, "[S]\na=1\n"));
  // A fixed time makes the test independent of the clock, so size and time can be varied one at a
  // time.
  ASSERT_TRUE(plat::SetModifiedTime(path, 1000000000LL));
  ConfigFile cfg;
  ASSERT_TRUE(cfg.Load(path));
  EXPECT_TRUE(cfg.IsChangedOnDisk("", true));
  EXPECT_TRUE(cfg.IsChangedOnDisk(dir.File("other.xdl"), true));
  // The two calls before this also asked to remember, but an empty path and a file that does not
  // exist left no mark.
  EXPECT_TRUE(cfg.IsChangedOnDisk(path, true));  // nothing remembered yet
  EXPECT_FALSE(cfg.IsChangedOnDisk(path, true));
  EXPECT_FALSE(cfg.IsChangedOnDisk(dir.File("X.XDL"), false));  // the case of the path does not count
  // Same time, other size.
  ASSERT_TRUE(plat::WriteFileAtomic(path, "[S]\na=22\n"));
  ASSERT_TRUE(plat::SetModifiedTime(path, 1000000000LL));
  // With false the call compares without storing, so the same change is reported once more by the
  // next call, which stores it.
  EXPECT_TRUE(cfg.IsChangedOnDisk(path, false));
  EXPECT_TRUE(cfg.IsChangedOnDisk(path, true));
  EXPECT_FALSE(cfg.IsChangedOnDisk(path, true));
  // Same size, other time.
  ASSERT_TRUE(plat::SetModifiedTime(path, 2000000000LL));
  EXPECT_TRUE(cfg.IsChangedOnDisk(path, true));
  EXPECT_FALSE(cfg.IsChangedOnDisk(path, false));
  ASSERT_TRUE(plat::RemoveFile(path));
  // A file that has gone counts as changed, though there is no new time or size to compare.
  EXPECT_TRUE(cfg.IsChangedOnDisk(path, false));

  // 1 stands for an empty path and 0 for a file that is not there; otherwise the result is the
  // modification time in seconds.
  EXPECT_EQ(ConfigFile::GetFileWriteTime(""), 1);
  EXPECT_EQ(ConfigFile::GetFileWriteTime(path), 0);
  ASSERT_TRUE(plat::WriteFileAtomic(path, "x"));
  ASSERT_TRUE(plat::SetModifiedTime(path, 3000000000LL));
  EXPECT_EQ(ConfigFile::GetFileWriteTime(path), 3000000000LL);
}

TEST(ConfigFileDisk, LoadSkipsAnUnchangedFileWhenAsked) {
  TempDir dir;
  std::string path = dir.File("c.txt");
  ASSERT_TRUE(plat::WriteFileAtomic(path, "[S]\na=1\n"));
  ConfigFile cfg;
  // The first load has nothing remembered to compare with, so it reads the file and stores its
  // mark for the later calls.
  ASSERT_TRUE(cfg.Load(path, true, false));
  cfg.SetString("S", "a", "in memory");
  EXPECT_TRUE(cfg.Load(path, true, false));  // unchanged: not read again
  EXPECT_STREQ(cfg.GetString("S", "a"), "in memory");
  // With false the mark is not consulted. The file is read again and replaces the change made in
  // memory.
  EXPECT_TRUE(cfg.Load(path, false, false));
  EXPECT_STREQ(cfg.GetString("S", "a"), "1");
  // The new text is longer, so the change is noticed even if both writes fall on the same time.
  ASSERT_TRUE(plat::WriteFileAtomic(path, "[S]\na=changed\n"));
  EXPECT_TRUE(cfg.Load(path, true, false));
  EXPECT_STREQ(cfg.GetString("S", "a"), "changed");
}

}  // namespace

// Values a file must hold back exactly: quotes anywhere, a blank before "//", blanks at both
// ends together with quotes. The names come from what users type and from book titles.
TEST(ConfigFileSave, ValuesWithQuotesAndCommentMarksReadBackExactly) {
  // Quotes alone would not protect "a // b", because the reader looks for the comment mark first
  // and would cut the value there. Such values need a form of their own, which the reader must
  // undo completely.
  const std::string values[] = {"a // b",      cp1255::W("\"שמות\" פרק ג"),
                                "  x \"y\"  ", "\"",
                                "\"\"",        "x\t// y",
                                " // ",        "a\" // b\"",
                                "\"quoted\"",  "ends // "};
  ConfigFile cfg;
  int i = 0;
  for (const std::string& v : values) ASSERT_TRUE(cfg.SetString("S", "k" + std::to_string(i++), v));
  TempDir dir;
  ASSERT_TRUE(cfg.Save(dir.File("v.txt")));
  ConfigFile back;
  ASSERT_TRUE(back.Load(dir.File("v.txt")));
  // None of the values is empty, so the default "" turns a lost key into a failed comparison
  // instead of a null pointer.
  i = 0;
  for (const std::string& v : values)
    EXPECT_EQ(back.GetString("S", "k" + std::to_string(i++), ""), v) << "[" << v << "]";
  // Saved again, the file is the same bytes.
  EXPECT_EQ(back.SaveToText(), cfg.SaveToText());
}

// Lines that files already hold read as they always did.
TEST(ConfigFileGrammar, ExistingLinesReadAsBefore) {
  // Whatever form the save uses for difficult values, these lines must keep their meaning. The
  // comment is split off before quotes are looked at: "a // b" in quotes gives the value "a with
  // its opening quote, and b" as the comment.
  const LineCase cases[] = {
      {"k=\"v\"\t\t// note \"x\"", "k", "v", "note \"x\"", true},
      {"k=\"a\" b", "k", "a", "", true},
      {"k=a // c", "k", "a", "c", false},
      {"k=\"\"", "k", "", "", true},
      {"k=\"\" // c \"x\"", "k", "", "c \"x\"", true},
      {"k=a//b", "k", "a//b", "", false},
      {"k=\"a // b\"", "k", "\"a", "b\"", false},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    ConfigFile cfg = FromText(std::string("[S]\n") + c.line + "\n");
    ConfigEntry* e = cfg.FindEntry("S", c.key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, c.value);
    EXPECT_EQ(e->comment, c.comment);
    EXPECT_EQ(e->quoted, c.quoted);
  }
}
