// The sample library that scripts/make-sample-library writes into samples/Books (./test makes
// it before the tests run): 117 books in three editions and a word commentary, read back the
// way the Bible tools read them. Skipped when the library or the corpus is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "LibraryFixtures.h"
#include "library/BookLibrary.h"
#include "library/BookLineReader.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

const std::string kSamples = std::string(DI7_SOURCE_DIR) + "/samples";

std::string CorpusFolder() { return std::string(DI7_SOURCE_DIR) + "/samples/corpus/tanakh"; }

// UTF-8 to UTF-32 (the code page would lose the accents).
std::u32string Utf32(std::string_view t) {
  std::u32string out;
  for (std::size_t i = 0; i < t.size();) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + k < t.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
    out += cp;
    i += n;
  }
  return out;
}

// The verse's text in the corpus, empty when missing.
std::u32string CorpusVerse(const std::string& book, int chapter, int verse) {
  std::ifstream in(CorpusFolder() + "/" + book + ".txt");
  std::string line, ref = std::to_string(chapter) + ":" + std::to_string(verse) + "\t";
  while (std::getline(in, line))
    if (line.compare(0, ref.size(), ref) == 0) return Utf32(std::string_view(line).substr(ref.size()));
  return {};
}

// The verses of a book as the verse cache of the Bible tools counts them: from the first
// chapter heading ("~ "), '~' raises the chapter and resets the verse, '!' raises the verse,
// every other non-empty line is the text of (chapter, verse); the first text line counts.
using Verses = std::map<std::pair<int, int>, std::string>;

std::string At(const Verses& v, int chapter, int verse) {
  auto it = v.find({chapter, verse});
  return it == v.end() ? std::string() : it->second;
}

Verses CountedVerses(const std::string& path) {
  Verses verses;
  BookLineReader reader;
  if (!reader.Open(path)) return verses;
  bool started = false;
  int chapter = 0, verse = 0;
  std::string line;
  while (reader.ReadLine(line, 15999)) {
    if (line.size() >= 2 && line[0] == '~' && line[1] == ' ') started = true;
    if (!started) continue;
    if (line[0] == '~') {
      ++chapter;
      verse = 0;
    } else if (line[0] == '!') {
      ++verse;
    } else if (line[0] != '@' && line[0] != '^' && !line.empty()) {
      verses.emplace(std::make_pair(chapter, verse), line);
    }
  }
  return verses;
}

// The corpus verse in the pointed edition's form: no cantillation, meteg, paseq or the upper
// and lower dots; words joined by maqaf stand apart; sof pasuq as ':'.
std::string PointedForm(const std::u32string& verse) {
  std::u32string out;
  for (char32_t c : verse) {
    if ((c >= 0x591 && c <= 0x5AF) || c == 0x5BD || c == 0x5C4 || c == 0x5C5 || c == 0x5C6) continue;
    if (c == 0x5BE) c = U' ';
    if (c == 0x5C3) c = U':';
    out += c;
  }
  // A paseq stands between blanks.
  std::u32string joined;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == 0x5C0) {
      if (!joined.empty() && joined.back() == U' ' && i + 1 < out.size() && out[i + 1] == U' ') ++i;
      continue;
    }
    joined += out[i];
  }
  return cp1255::FromUtf32(joined);
}

// A cantillated verse line back in Unicode, its marks sorted within each letter's group (the
// rebuild moves meteg to the end of the group): "<TF>" and "</TF>" dropped, six-symbol runs
// decoded, 0xCE the maqaf, ':' sof pasuq, " |" the paseq.
std::vector<std::u32string> DecodedGroups(const std::string& line) {
  std::string t = line;
  for (const char* mark : {"<TF>", "</TF>"})
    for (std::size_t p; (p = t.find(mark)) != std::string::npos;) t.erase(p, std::string(mark).size());
  std::u32string u;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '+' || t[i] == '\\') {
      int code = 0;
      for (int b = 0; b < 6; ++b)
        if (t[i + b] == '+') code |= 1 << b;
      u += static_cast<char32_t>(code >= 25 ? code + 1400 : code + 1470);
      i += 5;
    } else if (t[i] == static_cast<char>(0xCE)) {
      u += U'\u05be';
    } else if (t[i] == ':') {
      u += U'\u05c3';
    } else if (t[i] == '|') {
      u += U'\u05c0';
    } else {
      u += cp1255::ToCodePoint(static_cast<unsigned char>(t[i]));
    }
  }
  while (!u.empty() && u.back() == U' ') u.pop_back();
  std::vector<std::u32string> groups;
  for (char32_t c : u) {
    bool mark = (c >= 0x591 && c <= 0x5C7 && c != 0x5BE && c != 0x5C0 && c != 0x5C3 && c != 0x5C6);
    if (!mark || groups.empty()) groups.emplace_back();
    groups.back() += c;
  }
  for (std::u32string& g : groups) std::sort(g.begin() + 1, g.end());
  return groups;
}

std::vector<std::u32string> CorpusGroups(std::u32string verse) {
  std::u32string u;
  for (char32_t c : verse)
    if (c != 0x5C6) u += c;  // nun hafukha: no code for it
  std::string bytes;
  std::vector<std::u32string> groups;
  for (char32_t c : u) {
    bool mark = (c >= 0x591 && c <= 0x5C7 && c != 0x5BE && c != 0x5C0 && c != 0x5C3 && c != 0x5C6);
    if (!mark || groups.empty()) groups.emplace_back();
    groups.back() += c;
  }
  for (std::u32string& g : groups) std::sort(g.begin() + 1, g.end());
  return groups;
}

class SampleLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::FolderExists(kSamples + "/Books"))
        << "samples/Books was not generated (scripts/make-sample-library)";
    ASSERT_TRUE(BookLibrary::Instance().Load({kSamples, tmp.Sub("user"), ""}, &report));
  }
  TempFolder tmp;
  MessageCatcher messages;
  LibraryScanReport report;
};

TEST_F(SampleLibraryTest, ThreeEditionsWithTheirIdsAndTitles) {
  EXPECT_EQ(report.libraryBooks, 126);
  EXPECT_TRUE(report.skipped.empty());
  EXPECT_TRUE(report.duplicateIds.empty());
  std::vector<int> ids;
  for (int i = 0; i < g_BookCount; ++i) ids.push_back(g_BookTable[i].info.uniqueId);
  std::vector<int> expect;
  for (int n = 1; n <= 39; ++n) expect.push_back(720 + n);
  for (int n = 1; n <= 39; ++n) expect.push_back(759 + n);
  for (int n = 1; n <= 39; ++n) expect.push_back(1682 + n);
  expect.push_back(1901);  // the word commentary, in the fourth folder
  // The study tools (the daily learning, the day information, the diary, the statistics and
  // the quiz), then the special pages.
  for (int special : {3, 4, 7, 6, 1950, 5, 50}) expect.push_back(special);
  expect.push_back(1990);  // the help book
  EXPECT_EQ(ids, expect);  // table order follows the folders' number prefixes
  // The help book is the one of the _HORADOT folder, with the anchors the windows open it at.
  ASSERT_EQ(g_HelpBook, GlobalFindBookByUniqueId(1990));
  const std::string help = ReadBytes(g_HelpBook->owner->path);
  for (const char* anchor : {"a5", "horadot", "MediaPlayer"})
    EXPECT_NE(help.find(std::string("<a name=\"") + anchor + "\">"), std::string::npos) << anchor;
  for (int n = 1; n <= 39; ++n) {
    BookInfo* plain = GlobalFindBookByUniqueId(720 + n);
    BookInfo* pointed = GlobalFindBookByUniqueId(759 + n);
    BookInfo* cantillated = GlobalFindBookByUniqueId(1682 + n);
    ASSERT_TRUE(plain && pointed && cantillated) << n;
    EXPECT_EQ(pointed->title, plain->title);
    EXPECT_EQ(cantillated->title, plain->title);
    EXPECT_EQ(plain->vowelMode, 0);
    EXPECT_EQ(pointed->vowelMode, 1);
    EXPECT_EQ(cantillated->vowelMode, 2);
    EXPECT_TRUE(plain->owner->isTextBook && plain->owner->isPlainFile);
    // The cantillated edition's file name may have its last '_' doubled by the rebuild; the
    // folder is the edition's own.
    EXPECT_NE(plain->owner->path, pointed->owner->path);
  }
  EXPECT_EQ(GlobalFindBookByUniqueId(721)->title, H("בראשית"));
  EXPECT_EQ(GlobalFindBookByUniqueId(725)->title, H("דברים"));
  EXPECT_EQ(GlobalFindBookByUniqueId(727)->title, H("שופטים"));
  EXPECT_EQ(GlobalFindBookByUniqueId(730)->title, H("מלכים א"));
  EXPECT_EQ(GlobalFindBookByUniqueId(733)->title, H("ירמיה"));
  EXPECT_EQ(GlobalFindBookByUniqueId(747)->title, H("תהילים"));
  EXPECT_EQ(GlobalFindBookByUniqueId(757)->title, H("נחמיה"));
  EXPECT_EQ(GlobalFindBookByUniqueId(759)->title, H("דברי הימים ב"));
  EXPECT_EQ(GlobalFindBookByUniqueId(1721)->title, H("דברי הימים ב"));
  EXPECT_EQ(g_BookTable[0].pathFromBooks, "Books/" + H("01_תנך/01_תורה/01_בראשית.txt"));
}

TEST_F(SampleLibraryTest, VersesReadAsTheBibleToolsCountThem) {
  ASSERT_TRUE(plat::FolderExists(CorpusFolder())) << "the corpus is not in samples/corpus/tanakh";
  auto pointed = CountedVerses(GlobalFindBookByUniqueId(760)->owner->path);
  EXPECT_EQ(At(pointed, 1, 0), "");
  EXPECT_EQ(At(pointed, 1, 1), PointedForm(CorpusVerse("Gen", 1, 1)));
  EXPECT_EQ(At(pointed, 1, 2), PointedForm(CorpusVerse("Gen", 1, 2)));  // with maqaf
  EXPECT_EQ(At(pointed, 1, 5), PointedForm(CorpusVerse("Gen", 1, 5)));  // with paseq
  EXPECT_EQ(At(pointed, 50, 26), PointedForm(CorpusVerse("Gen", 50, 26)));
  EXPECT_EQ(pointed.size(), 1533u);
  auto plain = CountedVerses(GlobalFindBookByUniqueId(721)->owner->path);
  EXPECT_EQ(At(plain, 1, 1), H("בראשית ברא אלהים את השמים ואת הארץ:"));
  EXPECT_EQ(plain.size(), 1533u);
  auto psalms = CountedVerses(GlobalFindBookByUniqueId(786)->owner->path);
  EXPECT_EQ(At(psalms, 119, 176), PointedForm(CorpusVerse("Ps", 119, 176)));
  // The cantillated edition carries every mark of the corpus, one verse a line.
  auto cantillated = CountedVerses(GlobalFindBookByUniqueId(1683)->owner->path);
  EXPECT_EQ(cantillated.size(), 1533u);
  for (auto [c, v] : {std::pair{1, 1}, {1, 2}, {1, 5}, {2, 4}, {50, 26}}) {
    const std::string line = At(cantillated, c, v);
    EXPECT_EQ(line.substr(0, 4), "<TF>") << c << ":" << v;
    EXPECT_EQ(line.substr(line.size() - 6), ":</TF>") << c << ":" << v;
    EXPECT_EQ(DecodedGroups(line), CorpusGroups(CorpusVerse("Gen", c, v))) << c << ":" << v;
  }
}

}  // namespace
