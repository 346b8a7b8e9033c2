/*
 * Checks the text, file, folder and path helpers, mostly with tables of cases run through one
 * loop. Tests on files work on real ones below a TempDir, which removes them when the test ends;
 * Tree adds links that lead out of the folder, to show that a deletion does not follow them. Some
 * tests change process-wide state, namely the time zone and the folder globals, and put the old
 * value back as their last step, since later tests run in the same process.
 */
#include "foundation/text/utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "foundation/browser/PageCommand.h"
#include "foundation/config/AppGlobals.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

using cp1255::W;

// Owns a fresh folder for one test. Declare it before whatever uses its path, as the destructor
// deletes the folder with all its content.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the unique name over the X characters, so this must be a writable array and
    // not a pointer to a literal. When it fails, path stays empty and the destructor does nothing.
    char tmpl[] = "/tmp/di7_utils_XXXXXX";
    if (char* d = ::mkdtemp(tmpl)) path = d;
  }
  ~TempDir() {
    // Write permission comes back first: a test may leave a read-only folder, and rm cannot remove
    // entries from one. The quotes keep the path a single shell word.
    if (!path.empty()) std::system(("chmod -R u+w '" + path + "' 2>/dev/null; rm -rf '" + path + "'").c_str());
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// A failing ASSERT leaves only this function; the calling test is marked as failed but runs on.
void Touch(const std::string& path, const std::string& text = "x") { ASSERT_TRUE(plat::WriteFileAtomic(path, text)); }

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : plat::ListFolder(folder)) out.push_back(e.name);
  return out;
}

// ---- Text ----------------------------------------------------------------------------------

TEST(UtilsText, FindLastCountAndCopyUntil) {
  EXPECT_EQ(FindLastChar("Books/Torah/Gen.txt", '\\'), nullptr);
  const char* path = "Books\\Torah\\Gen.txt";
  // The backslashes stand at 5 and 11, and the last one is wanted. The path above with forward
  // slashes has none, hence its null.
  EXPECT_EQ(FindLastChar(path, '\\'), path + 11);
  EXPECT_EQ(FindLastChar(static_cast<const char*>(nullptr), 'a'), nullptr);
  char buf[] = "a.b.c";
  *FindLastChar(buf, '.') = '\0';
  EXPECT_STREQ(buf, "a.b");
  EXPECT_EQ(CountChar("a,b,,c", ','), 3);
  EXPECT_EQ(CountChar("", ','), 0);

  std::string part;
  const char* next = CopyUntilChar("ab,cd", part, ',');
  EXPECT_EQ(part, "ab");
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "cd");
  // Null means that no separator followed, not that there was no text: the last part, "cd", is
  // still delivered. A loop must therefore use the part before it looks at the pointer.
  EXPECT_EQ(CopyUntilChar(next, part, ','), nullptr);
  EXPECT_EQ(part, "cd");
  EXPECT_EQ(CopyUntilChar(nullptr, part, ','), nullptr);
  // A null text still clears the part, so nothing of the earlier call stays in it.
  EXPECT_EQ(part, "");
}

TEST(UtilsText, TrimmingAndBlankLines) {
  struct Case {
    std::string in, out;
  } trims[] = {
      {"  abc \r\n", "abc"},
      {"\t x", "x"},
      {W("שלום") + "\r", W("שלום")},
      {" " + W("סוף"), W("סוף")},
      {"   ", ""},
      {"", ""},
      {"\x01"
       "a\x01",
       "\x01"
       "a"},
  };
  // The last case is not symmetric: the byte 1 is cut at the end but kept at the front. Its
  // literals are split because "\x01a" would be read as one longer hex escape.
  for (const Case& c : trims) EXPECT_EQ(TrimSpaces(c.in), c.out) << c.in;

  char buf[] = "ab \t  ";
  TrimRightSpaces(buf);
  // Only blanks are cut here, so the tab stops the trimming and the blank before it stays too.
  EXPECT_STREQ(buf, "ab \t");
  TrimRightSpaces(static_cast<char*>(nullptr));
  std::string s = "x  ";
  TrimRightSpaces(s);
  EXPECT_EQ(s, "x");

  struct Blank {
    const char* text;
    bool blank;
  } blanks[] = {
      {"   \r\nnext", true}, {"\t", false}, {"", true}, {"  x", false}, {"\n", true}, {"  \rx", true},
  };
  // Only the first line counts: blanks up to a CR, an LF or the end make it blank, whatever
  // follows. A tab is not taken as a blank.
  for (const Blank& b : blanks) EXPECT_EQ(IsBlankLine(b.text), b.blank) << "[" << b.text << "]";
}

TEST(UtilsText, SplitString) {
  struct Case {
    const char* text;
    const char* delims;
    int max;
    std::vector<std::string> parts;
  } cases[] = {
      {"a,b,", ",", 5, {"a", "b", ""}},
      {"a,b,", ",", 2, {"a", "b"}},
      {"a,,b", ",", 5, {"a", "", "b"}},
      {"a;b,c", ";,", 5, {"a", "b", "c"}},
      {"abc", ",", 5, {"abc"}},
      {"", ",", 3, {""}},
      {"a,b", ",", 0, {}},
  };
  for (const Case& c : cases) {
    // The old entry shows that the vector is replaced and not added to, even with a maximum of 0,
    // where it must end up empty.
    std::vector<std::string> parts = {"stale"};
    // Empty parts count, so "a,b," has three. At the maximum the rest of the text is dropped and
    // not put into the last part: with 2, "a,b," gives just "a" and "b".
    EXPECT_EQ(SplitString(c.text, c.delims, parts, c.max), static_cast<int>(c.parts.size())) << c.text;
    EXPECT_EQ(parts, c.parts) << c.text;
  }
}

TEST(UtilsText, ParseIntegers) {
  int v[8];
  ASSERT_EQ(ParseIntegers("x12-7,3", v, 8), 3);
  EXPECT_EQ(v[0], 12);
  // The minus is a separator like any other non-digit, so the result is 7 and not -7.
  EXPECT_EQ(v[1], 7);
  EXPECT_EQ(v[2], 3);
  EXPECT_EQ(ParseIntegers("1 2 3 4", v, 2), 2);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(ParseIntegers("none", v, 8), 0);
  ASSERT_EQ(ParseIntegers("99999999999;5", v, 8), 2);
  // A number too large for an int is held at INT_MAX, and all its digits are consumed, so the next
  // value is 5 and not a left-over piece of the first.
  EXPECT_EQ(v[0], INT_MAX);
  EXPECT_EQ(v[1], 5);
}

// One pass, left to right: a replacement is not searched again, occurrences do not overlap.
TEST(UtilsText, ReplaceAll) {
  struct Case {
    std::string text, from, to, out;
  } cases[] = {
      {"a      b", "  ", " ", "a   b"},
      {"aaaa", "aa", "a", "aa"},
      {"aaa", "aa", "b", "ba"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"x<br><br>y", "<br>", "", "xy"},
      {"abc", "", "x", "abc"},  // an empty from changes nothing
      {"", "a", "b", ""},
      {"none", "z", "y", "none"},
      {"$1 and $1", "$1", "$10", "$10 and $10"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.from);
    // This call must come first: it returns a changed copy, while ReplaceAll below changes c.text
    // itself, which is why the loop variable is not const.
    EXPECT_EQ(ReplaceAllText(c.text, c.from, c.to), c.out);
    ReplaceAll(c.text, c.from, c.to);
    EXPECT_EQ(c.text, c.out);
  }
  // The texts may be parts of the text they change.
  std::string self = "ab-ab";
  // Both views point into self: "ab" is replaced by "-", which turns "ab-ab" into "---". Writing
  // into the text before the views are done with would spoil what they show.
  ReplaceAll(self, std::string_view(self).substr(0, 2), std::string_view(self).substr(2, 1));
  EXPECT_EQ(self, "---");
}

TEST(UtilsText, ReplaceAllRepeatedly) {
  struct Case {
    std::string text, search, repl, out;
  } cases[] = {
      {"a      b  c", "  ", " ", "a b c"}, {"aaaa", "aa", "a", "a"},
      {"x<br><br>y", "<br>", "", "xy"},    {"ab", "a", "aa", "aab"},  // would never end: one pass only
      {"same", "", "x", "same"},
  };
  for (Case& c : cases) {
    // Passes go on until the search text is gone: "aaaa" becomes "aa", then "a". Six blanks shrink
    // to three, two and one. When the replacement holds the search text, as with "a" and "aa",
    // each pass would make new matches, so a single pass is made.
    ReplaceAllRepeatedly(c.text, c.search, c.repl);
    EXPECT_EQ(c.text, c.out) << c.search;
  }
}

TEST(UtilsText, StripNiqqud) {
  EXPECT_EQ(StripNiqqud(W("בְּרֵאשִׁית בָּרָא")), W("בראשית ברא"));
  // Besides the points, the plus sign and the backslash are removed as well.
  EXPECT_EQ(StripNiqqud("a+b\\c"), "abc");
  EXPECT_EQ(StripNiqqud(""), "");
}

TEST(UtilsText, FormatTimeStamp) {
  const char* old = std::getenv("TZ");
  // A copy is needed, since setenv may overwrite the text that getenv points to.
  std::string saved = old ? old : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  std::tm t{};
  t.tm_year = 2009 - 1900;
  t.tm_mon = 6;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  // With the zone set to UTC, the time made by timegm comes out with the same hour. tm_mon counts
  // from 0, so 6 is printed as 07. The hour is padded with a blank, the other fields with a zero.
  EXPECT_EQ(FormatTimeStamp(::timegm(&t)), "03/07/09\t 9:05:07");
  t.tm_year = 2000 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 59;
  EXPECT_EQ(FormatTimeStamp(::timegm(&t)), "31/12/00\t23:59:59");
  if (old) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
  DebugFormat("%s %d", "ignored", 1);
}

// Collects the tokens until NextToken answers false. NextToken moves cur forward itself, so the
// loop needs no step of its own.
std::vector<std::string> Tokens(const char* text, const char* seps, const char* ops, const char* pairs) {
  std::vector<std::string> out;
  std::string tok;
  const char* cur = text;
  while (NextToken(cur, tok, seps, ops, pairs)) out.push_back(tok);
  return out;
}

// Texts below, at and past the small buffer the formatting starts with come out whole.
TEST(UtilsText, StringPrintfOfAnyLength) {
  EXPECT_EQ(StringPrintf("%d:%02d %s", 7, 5, "x"), "7:05 x");
  EXPECT_EQ(StringPrintf("%s", ""), "");
  for (std::size_t size : {511u, 512u, 513u, 5000u}) {
    const std::string text(size, 'a');
    // The brackets round the text show that neither end is cut off.
    EXPECT_EQ(StringPrintf("[%s]", text.c_str()), "[" + text + "]") << size;
  }
}

TEST(UtilsText, NextToken) {
  using V = std::vector<std::string>;
  // An operator character ends the word before it and is a token itself; two in a row become one
  // token when both are pair characters.
  EXPECT_EQ(Tokens("a<=b", " ", "<=>", "<=>"), (V{"a", "<=", "b"}));
  // A closed phrase stays whole with its quotes, blanks included. Without the closing quote, as in
  // "\"open phrase", the quote is an ordinary character and the blank splits again.
  EXPECT_EQ(Tokens("say \"two words\" now", " ", "", ""), (V{"say", "\"two words\"", "now"}));
  EXPECT_EQ(Tokens("a<>b", " ", "<>=", "<="), (V{"a", "<", ">", "b"}));  // '>' is no pair character
  EXPECT_EQ(Tokens("x == y", " ", "=", "="), (V{"x", "==", "y"}));
  EXPECT_EQ(Tokens("\"open phrase", " ", "", ""), (V{"\"open", "phrase"}));
  // A quote stops the skipping of separators even when it is one of them.
  EXPECT_EQ(Tokens(",,\"q\",a", ",\"", "", ""), (V{"\"q\"", "a"}));
  EXPECT_EQ(Tokens(",,\"a", ",\"", "", ""), (V{"\"a"}));
  EXPECT_EQ(Tokens(W("שלום, עולם").c_str(), " ,", "", ""), (V{W("שלום"), W("עולם")}));
  EXPECT_EQ(Tokens("   ", " ", "", ""), V{});

  const char* text = "  word rest";
  const char* cur = text;
  const char* start = nullptr;
  std::string tok;
  ASSERT_TRUE(NextToken(cur, tok, " ", "", "", &start));
  // start is the token's first character, behind the two skipped blanks. cur stops right after
  // "word", at the separator, which the next call skips.
  EXPECT_EQ(start, text + 2);
  EXPECT_EQ(cur, text + 6);
  // The text has 11 characters, so this is its terminating zero. A call there finds nothing and
  // must not move cur past it.
  const char* end = text + 11;
  cur = end;
  EXPECT_FALSE(NextToken(cur, tok, " ", "", ""));
  EXPECT_EQ(cur, end);
}

TEST(UtilsText, CutNextTokenConsumesTheFront) {
  std::string text = ",,12,7", tok;
  // The separators are the last argument here, while NextToken takes them right after the token.
  ASSERT_TRUE(CutNextToken(text, tok, "", ","));
  EXPECT_EQ(tok, "12");
  // Separators before the token are cut along with it, but the one behind it stays until the next
  // call.
  EXPECT_EQ(text, ",7");
  ASSERT_TRUE(CutNextToken(text, tok, "", ","));
  EXPECT_EQ(tok, "7");
  EXPECT_EQ(text, "");
  tok = "kept";
  EXPECT_FALSE(CutNextToken(text, tok, "", ","));
  EXPECT_EQ(tok, "kept");

  text = "   ";
  // A call that finds no token leaves both strings as they were, even when the text consists of
  // separators alone.
  EXPECT_FALSE(CutNextToken(text, tok, "", " -"));
  EXPECT_EQ(text, "   ");
  EXPECT_EQ(tok, "kept");

  text = "\"a b\" c";
  ASSERT_TRUE(CutNextToken(text, tok, "", " "));
  EXPECT_EQ(tok, "\"a b\"");
  EXPECT_EQ(text, " c");

  text = "x\"y z";  // no closing quote: an ordinary character
  ASSERT_TRUE(CutNextToken(text, tok, "", " "));
  EXPECT_EQ(tok, "x\"y");
  EXPECT_EQ(text, " z");
  text = "\"y z";
  ASSERT_TRUE(CutNextToken(text, tok, "", " "));
  EXPECT_EQ(tok, "\"y");
  EXPECT_EQ(text, " z");
}

TEST(UtilsText, ScrambleTextRoundTrips) {
  // The fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  std::string longText;
  for (int i = 0; i < 6000; ++i) {
    char c = static_cast<char>(rng() % 256);
    // The marker byte would come back as a blank and break the comparison below, so it is left out
    // of the random text.
    longText += c == kScrambleMarker ? 'x' : c;
  }
  const std::string texts[] = {"",      "Hello, World 123", "a b  c", W("ספר בראשית - 50 פרקים"), "\t\r\n/\\\"=[]",
                               longText};
  for (const std::string& original : texts) {
    std::string s = original;
    ScrambleText(s, false);
    // Scrambled text holds no blank, and its length stays that of the original.
    EXPECT_EQ(s.find(' '), std::string::npos);
    EXPECT_EQ(s.size(), original.size());
    // Only texts with one of these characters must look different; the empty text, for one, cannot
    // change.
    if (original.find_first_of("abcdefHW123") != std::string::npos) {
      EXPECT_NE(s, original);
    }
    ScrambleText(s, true);
    EXPECT_EQ(s, original);
  }
  // The same letter scrambles differently by its place; a marker byte in the input comes back
  // as a blank.
  std::string same = "aaaa";
  ScrambleText(same, false);
  EXPECT_NE(same[0], same[1]);
  std::string marked = std::string("a") + kScrambleMarker;
  ScrambleText(marked, false);
  ScrambleText(marked, true);
  EXPECT_EQ(marked, "a ");
}

// ---- Files and folders ---------------------------------------------------------------------

TEST(UtilsFiles, TestsOnFiles) {
  TempDir d;
  Touch(d / "Book.TXT", "12345");
  ASSERT_TRUE(plat::MakeFolders(d / "Sub"));
  EXPECT_TRUE(FileExists(d / "Book.TXT"));
  EXPECT_TRUE(FileExists(d / "book.txt"));  // the case-insensitive fallback
  EXPECT_FALSE(FileExists(d / "Sub"));
  EXPECT_FALSE(FileExists(d / "none"));
  EXPECT_EQ(GetFileSize(d / "Book.TXT"), 5u);
  EXPECT_EQ(GetFileSize(d / "none"), 0u);
  EXPECT_EQ(GetFileSize(d / "Sub"), 0u);
  // The pattern finds Book.TXT, so case is ignored. Folders count as matches too: "S*" and "Sub"
  // can only meet the folder.
  EXPECT_TRUE(AnyFileMatches(d / "*.txt"));
  EXPECT_TRUE(AnyFileMatches(d / "S*"));
  EXPECT_TRUE(AnyFileMatches(d / "Sub"));
  EXPECT_FALSE(AnyFileMatches(d / "*.htm"));
  EXPECT_FALSE(AnyFileMatches(d / "missing/*.*"));

  struct Ext {
    const char* path;
    const char* ext;
  } exts[] = {
      {"a/B.TXT", "txt"}, {"x.tar.GZ", "gz"},        {"dir.d/file", ""},
      {"noext", ""},      {"C:\\Old\\X.Xdl", "xdl"}, {"end.", ""},
  };
  // Only a dot in the last path part begins an extension, so "dir.d/file" has none; of several
  // dots the last one counts.
  for (const Ext& e : exts) EXPECT_EQ(GetFileExtensionLower(e.path), e.ext) << e.path;

  ASSERT_TRUE(plat::MakeFolders(d / "Empty"));
  ASSERT_TRUE(plat::MakeFolders(d / "OnlySub/Inner"));
  // With true the folder itself must hold a file, and sub-folders do not count, as OnlySub shows.
  // With false it is enough that the folder exists, even when empty.
  EXPECT_TRUE(FolderHasFiles(d.path, true));
  EXPECT_FALSE(FolderHasFiles(d / "Empty", true));
  EXPECT_TRUE(FolderHasFiles(d / "Empty", false));
  EXPECT_FALSE(FolderHasFiles(d / "OnlySub", true));
  EXPECT_FALSE(FolderHasFiles(d / "missing", false));
}

// A tree with files, a Hebrew name, a read-only file and links out of the folder.
struct Tree {
  // EXPECT is used throughout because the ASSERT macros return from the function, which a
  // constructor does not allow.
  explicit Tree(const TempDir& d) : root(d / "root"), outside(d / "outside") {
    EXPECT_TRUE(plat::MakeFolders(root + "/a/b"));
    EXPECT_TRUE(plat::MakeFolders(outside + "/keep"));
    Touch(root + "/top.htm");
    Touch(root + "/a/" + W("קובץ.txt"));
    Touch(root + "/a/b/deep.txt");
    Touch(root + "/ro.txt");
    EXPECT_TRUE(plat::SetReadOnly(root + "/ro.txt", true));
    Touch(outside + "/keep/file.txt");
    Touch(outside + "/target.txt");
    // Following this link would delete files in outside; a deletion has to remove the link alone.
    EXPECT_EQ(::symlink(plat::ToSystemPath(outside).c_str(), plat::ToSystemPath(root + "/a/linkdir").c_str()), 0);
    EXPECT_EQ(
        ::symlink(plat::ToSystemPath(outside + "/target.txt").c_str(), plat::ToSystemPath(root + "/linkfile").c_str()),
        0);
    // This link leads back to root, so a walk that followed it would go round in circles.
    EXPECT_EQ(::symlink(plat::ToSystemPath(root).c_str(), plat::ToSystemPath(root + "/a/b/loop").c_str()), 0);
  }
  void ExpectOutsideUntouched() const {
    EXPECT_TRUE(plat::FileExists(outside + "/keep/file.txt"));
    EXPECT_TRUE(plat::FileExists(outside + "/target.txt"));
  }
  std::string root, outside;
};

TEST(UtilsFolders, DeleteFolderTreeStaysInside) {
  TempDir d;
  Tree t(d);
  // Files met: top.htm, ro.txt, linkfile, the Hebrew file, linkdir, deep.txt, loop.
  EXPECT_EQ(DeleteFolderTree(t.root, true), 7);
  EXPECT_TRUE(plat::FolderExists(t.root));
  EXPECT_TRUE(Names(t.root).empty());
  t.ExpectOutsideUntouched();
}

TEST(UtilsFolders, EmptyFolderWithAndWithoutSubFolders) {
  TempDir d;
  Tree t(d);
  // Files and links directly in root are deleted all the same; the answer is false because
  // something remains.
  EXPECT_FALSE(EmptyFolder(t.root, false));  // the sub-folder "a" is left
  EXPECT_EQ(Names(t.root), std::vector<std::string>{"a"});
  EXPECT_TRUE(plat::FileExists(t.root + "/a/b/deep.txt"));
  EXPECT_TRUE(EmptyFolder(t.root, true));
  EXPECT_TRUE(Names(t.root).empty());
  EXPECT_TRUE(plat::FolderExists(t.root));
  t.ExpectOutsideUntouched();
  EXPECT_TRUE(EmptyFolder(t.root + "/missing", true, 1));  // deeper calls answer true
}

TEST(UtilsFolders, ReadOnlySubFolderIsClearedOnlyWhenAllowed) {
  TempDir d;
  std::string root = d / "root";
  ASSERT_TRUE(plat::MakeFolders(root + "/locked"));
  Touch(root + "/locked/f.txt");
  // Mode 0555 takes away the write permission of the folder, and it is the folder's permission,
  // not the file's, that decides whether f.txt can be deleted.
  ASSERT_EQ(::chmod(plat::ToSystemPath(root + "/locked").c_str(), 0555), 0);
  if (::geteuid() != 0) {  // permissions do not hold back the superuser
    EXPECT_FALSE(EmptyFolderForce(root, false));
    EXPECT_TRUE(plat::FileExists(root + "/locked/f.txt"));
  }
  EXPECT_TRUE(EmptyFolderForce(root, true));
  EXPECT_TRUE(Names(root).empty());
  ASSERT_TRUE(plat::MakeFolders(root + "/locked2"));
  Touch(root + "/locked2/f.txt");
  ASSERT_EQ(::chmod(plat::ToSystemPath(root + "/locked2").c_str(), 0555), 0);
  EXPECT_TRUE(EmptyFolder(root, true));
  // The same for the tree deletion, whose files are all counted either way.
  ASSERT_TRUE(plat::MakeFolders(root + "/locked3"));
  Touch(root + "/locked3/f.txt");
  ASSERT_EQ(::chmod(plat::ToSystemPath(root + "/locked3").c_str(), 0500), 0);
  if (::geteuid() != 0) {
    // The count is of files met, not of files deleted: the answer is 1 although f.txt is still
    // there, so it cannot serve as proof of success.
    EXPECT_EQ(DeleteFolderTree(root, false), 1);
    EXPECT_TRUE(plat::FileExists(root + "/locked3/f.txt"));
  }
  EXPECT_EQ(DeleteFolderTree(root, true), 1);
  EXPECT_TRUE(Names(root).empty());
}

TEST(UtilsFolders, UnsafePathsAreRefused) {
  // A relative path, even one that exists, the root and an empty path delete nothing.
  char tmpl[] = "di7_relative_XXXXXX";
  // Without a leading slash the folder is made in the current directory, so the relative path
  // really exists and the refusal is due to its form. TempDir gives absolute paths, hence the
  // separate clean-up below.
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string rel = tmpl;
  Touch(rel + "/f.txt");
  EXPECT_FALSE(EmptyFolder(rel, true));
  EXPECT_FALSE(EmptyFolderForce(rel, true));
  EXPECT_EQ(DeleteFolderTree(rel, true), 0);
  EXPECT_TRUE(plat::FileExists(rel + "/f.txt"));
  std::system(("rm -rf '" + rel + "'").c_str());
  // A lone backslash is refused like the root.
  for (const char* p : {"", "/", "//", "\\"}) {
    EXPECT_FALSE(EmptyFolder(p, true)) << p;
    EXPECT_EQ(DeleteFolderTree(p, true), 0) << p;
  }
}

TEST(UtilsPaths, MakeTempHtmlPath) {
  std::string oldTemp = g_TempFolder;
  g_TempFolder = "/home/u/ZidizavUserData\\Temp";
  // Backslashes in the folder become slashes, and without a name the file is TempHtml0. Each call
  // also stores its result in g_LastTempHtmlPath, so a later call replaces the earlier path there.
  EXPECT_EQ(MakeTempHtmlPath(), "/home/u/ZidizavUserData/Temp/TempHtml0.htm");
  EXPECT_EQ(g_LastTempHtmlPath, "/home/u/ZidizavUserData/Temp/TempHtml0.htm");
  EXPECT_EQ(MakeTempHtmlPath("Search"), "/home/u/ZidizavUserData/Temp/Search.htm");
  EXPECT_EQ(g_LastTempHtmlPath, "/home/u/ZidizavUserData/Temp/Search.htm");
  EXPECT_EQ(GlobalMakeTempHtmlPath(), "/home/u/ZidizavUserData/Temp/TempHtml0.htm");
  g_TempFolder = oldTemp;
}

TEST(UtilsPaths, FixHtmlPicturePaths) {
  TempDir d;
  std::string oldProgram = g_ProgramFolder;
  g_ProgramFolder = d.path + "\\prog";
  std::string page = d / "page.htm";
  Touch(page,
        "<img src=\"../Pics/a.gif\"><img src=\"../pics/b.gif\"><img src=\"..\\Pics\\c.gif\">"
        "<img src=\"..\\pics\\d.gif\"><img src=\"Pics/e.gif\">");
  // The file is rewritten in place and the argument comes back unchanged. What follows '#' names a
  // place in the page and is left off when the file is opened.
  EXPECT_EQ(FixHtmlPicturePaths(page + "#EntryPoint"), page + "#EntryPoint");
  std::string text;
  ASSERT_TRUE(plat::ReadFile(page, text));
  // prog does not exist on disk, so the folder name falls back to "Pics", whichever case the page
  // used. "Pics/e.gif" lacks the leading "../" and stays.
  std::string pics = LocalFileUrl(d.path + "/prog/Pics/");
  EXPECT_EQ(text, "<img src=\"" + pics + "a.gif\"><img src=\"" + pics + "b.gif\"><img src=\"" + pics +
                      "c.gif\"><img src=\"" + pics + "d.gif\"><img src=\"Pics/e.gif\">");
  EXPECT_EQ(FixHtmlPicturePaths(d / "missing.htm#ExactFindPoint"), d / "missing.htm#ExactFindPoint");
  EXPECT_FALSE(plat::PathExists(d / "missing.htm"));
  // A pictures folder spelled otherwise on disk is written as it is there.
  ASSERT_TRUE(plat::MakeFolders(d / "prog2/pics"));
  g_ProgramFolder = d / "prog2";
  Touch(page, "<img src=\"../Pics/a.gif\">");
  FixHtmlPicturePaths(page);
  ASSERT_TRUE(plat::ReadFile(page, text));
  EXPECT_EQ(text, "<img src=\"" + LocalFileUrl(d.path + "/prog2/pics/") + "a.gif\">");
  EXPECT_EQ(ProgramPicsFolder(), d.path + "/prog2/pics/");
  g_ProgramFolder = oldProgram;
}

// A program folder whose path holds a '#' and a blank: the pages name its pictures by an
// escaped file URL, and a CSS url() gets quotes the attribute round it leaves free.
TEST(UtilsPaths, FixHtmlPicturePathsUnderAFolderWithHashAndBlank) {
  TempDir d;
  std::string oldProgram = g_ProgramFolder;
  g_ProgramFolder = d / "my #1 lib";
  const std::string pics = LocalFileUrl(ProgramPicsFolder());
  // A bare '#' in a URL would begin a fragment and cut the path short, so it is written as %23 and
  // the blank as %20.
  EXPECT_EQ(pics.find_first_of("# "), std::string::npos) << pics;
  EXPECT_NE(pics.find("my%20%231%20lib/Pics/"), std::string::npos) << pics;
  EXPECT_EQ(UrlToFilePath(pics + "a.gif"), d.path + "/my #1 lib/Pics/a.gif");
  const struct {
    const char* page;
    std::string fixed;
  } cases[] = {
      {"<img src=../pics/a.gif>", "<img src=" + pics + "a.gif>"},
      {"<img src='..\\pics\\a.gif'>", "<img src='" + pics + "a.gif'>"},
      {"<div style=\"background-image: url(../pics/buttons/b.bmp);\">",
       "<div style=\"background-image: url('" + pics + "buttons/b.bmp');\">"},
      {"<td style='color:red; background-image: url(../pics/grad.bmp); '>",
       "<td style='color:red; background-image: url(\"" + pics + "grad.bmp\"); '>"},
      {"<style>body{background:url( ../Pics/p.png)}</style>",
       "<style>body{background:url( \"" + pics + "p.png\")}</style>"},
      {"<div style=\"background:url('../pics/q.png')\">", "<div style=\"background:url('" + pics + "q.png')\">"},
      {"<p>.. and ../other/x.gif stay</p>", "<p>.. and ../other/x.gif stay</p>"},
  };
  const std::string page = d / "page.htm";
  for (const auto& c : cases) {
    Touch(page, c.page);
    // An unquoted url() gets the quotes that the attribute round it does not use: single ones
    // inside style=\"...\", double ones inside style='...' or a style element. Quotes already
    // there are kept, and so is a blank after the bracket.
    FixHtmlPicturePaths(page);
    std::string text;
    ASSERT_TRUE(plat::ReadFile(page, text));
    EXPECT_EQ(text, c.fixed) << c.page;
  }
  g_ProgramFolder = oldProgram;
}

}  // namespace
