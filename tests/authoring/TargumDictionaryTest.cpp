// The translation dictionary builder: the image's byte layout and its files, reading the two
// books, stems, folding and new pairs, the listings, the page commands, backups, and the
// editor's work surviving a change of book and a failed write.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "AuthoringFixtures.h"
#include "authoring/TargumDictionary.h"
#include "foundation/text/utils.h"
#include "platform/Files.h"

namespace {

class RecordingPages : public TargumPageHost {
 public:
  struct Shown {
    std::string path, title;
    bool keepScroll;
  };
  void ShowPage(const std::string& path, const std::string& title, bool keepScroll) override {
    shown.push_back({path, title, keepScroll});
  }
  std::optional<std::string> EditNote(const std::string& prompt, const std::string& note) override {
    prompts.push_back(prompt);
    notesSeen.push_back(note);
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<Shown> shown;
  std::vector<std::string> prompts, notesSeen;
  std::deque<std::optional<std::string>> answers;
};

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}
void PutLe32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// A book in the form the builder reads: a title line, '~' chapter and '!' verse headings, verse
// text lines.
const char* const kGenesis =
    "intro line before the title\n"
    "$בראשית\n"
    "^ a remark\n"
    "~ פרק א\n"
    "! א\n"
    "בראשית ברא אלהים את השמים\n"
    "! ב\n"
    "והארץ היתה תהו\n"
    "~ פרק ב\n"
    "! א\n"
    "ויכלו השמים והארץ\n"
    "! ב\n"
    "ויכל אלהים ביום\n"
    "~ פרק ג\n"
    "! א\n"
    "והנחש היה ערום\n";
const char* const kOnkelos =
    "$תרגום\n"
    "~ פרק א\n"
    "! א\n"
    "בקדמין ברא יי ית שמיא\n"
    "! ב\n"
    "וארעא הות צדיא\n"
    "~ פרק ב\n"
    "! א\n"
    "ואשתכללו שמיא וארעא\n"
    "! ב\n"
    "ושיצי יי ביומא\n"
    "~ פרק ג\n"
    "! א\n"
    "וחויא הוה חכים\n";

class Targum : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    builder_ = std::make_unique<TargumDictionaryBuilder>(host_, pages_);
  }
  void WriteBooks(int n, const char* torah, const char* translation) {
    torah_[n] = plat::JoinPath(program_, "Books/torah" + std::to_string(n) + ".txt");
    translation_[n] = plat::JoinPath(program_, "Books/targum" + std::to_string(n) + ".txt");
    WriteBytes(torah_[n], H(torah));
    WriteBytes(translation_[n], H(translation));
  }
  // The menu command's open of book n.
  void Open(int n) {
    const std::string data = TargumDictionaryBuilder::DataFilePath(n);
    builder_->OpenTargumDictionary(torah_[n], translation_[n], data, !plat::FileExists(data), n);
  }
  TargumDictionaryImage& Image() { return *builder_->Image(); }
  void Command(const std::string& text) { builder_->TargumDictionaryCommand(text); }
  std::string Row(const char* command, int record, int row) {
    return std::string(command) + "_index=" + std::to_string(record) + "_word=" + std::to_string(row);
  }
  std::string Page() { return ReadBytes(TargumDictionaryBuilder::PagePath()); }
  std::string Word(int record, int row, bool translation) {
    const TargumWordPair p = Image().Pair(record, row);
    return std::string(translation ? Image().TranslationWord(p) : Image().SourceWord(p));
  }

  RecordingPages pages_;
  std::unique_ptr<TargumDictionaryBuilder> builder_;
  std::string torah_[5], translation_[5];
};

// ---- Layout and files -----------------------------------------------------------------------

TEST_F(Targum, ACreatedDataFileHasTheFixedLayout) {
  WriteBooks(0, kGenesis, kOnkelos);
  Open(0);
  ASSERT_NE(builder_->Image(), nullptr);
  const std::string path = TargumDictionaryBuilder::DataFilePath(0);
  EXPECT_EQ(plat::FileNameOf(path), "ToraDornikDic1.dat");
  const std::string file = ReadBytes(path);
  ASSERT_EQ(file.size(), 7760560u);
  EXPECT_EQ(Le32(file, 276), 7760560u);
  EXPECT_EQ(file[6960556], '\0');  // the pool starts with the empty string
  EXPECT_EQ(Le32(file, 7760556), static_cast<std::uint32_t>(Image().PoolUsed()));
  EXPECT_EQ(Le32(file, 6960548), 5u);                                     // five verse lines
  EXPECT_EQ(file[548 + 1160 * 2], 2);                                     // the third record: chapter 2
  EXPECT_EQ(file[548 + 1160 * 2 + 1], 1);                                 // verse 1
  EXPECT_EQ(static_cast<std::uint8_t>(file[548 + 1160 * 0 + 1157]), 5u);  // five Torah words
  EXPECT_EQ(static_cast<std::uint8_t>(file[548 + 1160 * 0 + 1158]), 5u);
  // The first pair's Torah word, through its pool offset.
  const std::uint32_t word = Le32(file, 548 + 4);
  EXPECT_EQ(std::string(file.c_str() + 6960556 + word), H("בראשית"));
  EXPECT_EQ(Image().DataPath(), path);
  EXPECT_EQ(Image().CurrentChapter(), 1);
  EXPECT_EQ(Image().CurrentVerse(), 1);
  // The verse page is shown in the active pane.
  ASSERT_EQ(pages_.shown.size(), 1u);
  EXPECT_EQ(pages_.shown[0].title, H("בניית מילון דורניק"));
  EXPECT_EQ(plat::FileNameOf(pages_.shown[0].path), "ShowToraTargumDictCur.html");
}

TEST_F(Targum, AFileBuiltByteByByteLoadsAndSavesUnchanged) {
  std::string bytes(7760560, '\0');
  PutLe32(bytes, 276, 7760560);
  PutLe32(bytes, 256, 3);      // CurrentChapter
  PutLe32(bytes, 260, 7);      // CurrentVerse
  PutLe32(bytes, 6960548, 1);  // one verse
  PutLe32(bytes, 6960552, 0);  // Genesis
  const std::size_t pool = 6960556;
  const std::string source = H("אור"), translation = H("נהורא"), note = H("הערה");
  std::size_t used = 1;
  auto add = [&](const std::string& s) {
    const std::size_t at = used;
    std::memcpy(&bytes[pool + at], s.data(), s.size());
    used += s.size() + 1;
    return static_cast<std::uint32_t>(at);
  };
  const std::uint32_t s = add(source), t = add(translation), n = add(note);
  PutLe32(bytes, 7760556, static_cast<std::uint32_t>(used));
  const std::size_t record = 548;
  bytes[record] = 3;
  bytes[record + 1] = 7;
  bytes[record + 1156] = 1;
  bytes[record + 1157] = 1;
  bytes[record + 1158] = 1;
  const std::size_t pair = record + 4;
  PutLe32(bytes, pair, s);
  PutLe32(bytes, pair + 4, t);
  PutLe32(bytes, pair + 8, n);
  bytes[pair + 16] = 1;  // confirmed
  bytes[pair + 17] = 1;  // marked
  const std::string path = TargumDictionaryBuilder::DataFilePath(0);
  WriteBytes(path, bytes);

  builder_->OpenTargumDictionary("", "", path, false, 0);
  ASSERT_NE(builder_->Image(), nullptr) << (host_.messages.empty() ? "" : host_.messages[0].text);
  const TargumVerseRecord v = Image().Verse(0);
  EXPECT_EQ(v.Chapter, 3);
  EXPECT_EQ(v.Verse, 7);
  const TargumWordPair p = Image().Pair(0, 0);
  EXPECT_EQ(Image().SourceWord(p), source);
  EXPECT_EQ(Image().TranslationWord(p), translation);
  EXPECT_EQ(Image().NoteText(p), note);
  EXPECT_EQ(p.State, 1);
  EXPECT_EQ(p.Mark, 1);
  EXPECT_EQ(Image().CurrentChapter(), 3);
  // Saved and loaded again: the same bytes (the path the program formed in its field).
  builder_->SaveTargumDictionary();
  std::string expected = bytes;
  std::memcpy(&expected[280], path.data(), path.size());
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(Targum, BadFilesAndBadBooksLeaveNothingOpenOrWritten) {
  const std::string path = TargumDictionaryBuilder::DataFilePath(0);
  WriteBytes(path, std::string(7760559, '\0'));
  builder_->OpenTargumDictionary("", "", path, false, 0);
  EXPECT_EQ(builder_->Image(), nullptr);
  ASSERT_EQ(host_.Texts().size(), 1u);
  EXPECT_EQ(host_.Texts()[0], "ERROR: invalid file size (7760559 instead of 7760560) on file " + path + "!");
  EXPECT_TRUE(pages_.shown.empty());
  EXPECT_FALSE(plat::FileExists(TargumDictionaryBuilder::PagePath()));

  host_.messages.clear();
  std::string wrong(7760560, '\0');
  PutLe32(wrong, 276, 1234);
  WriteBytes(path, wrong);
  builder_->OpenTargumDictionary("", "", path, false, 0);
  EXPECT_EQ(builder_->Image(), nullptr);
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: Invalid file size(2) on file " + path + "!"});

  // Counts that point outside the image: refused, nothing read beyond it.
  host_.messages.clear();
  std::string damaged(7760560, '\0');
  PutLe32(damaged, 276, 7760560);
  PutLe32(damaged, 6960548, 7000);
  WriteBytes(path, damaged);
  builder_->OpenTargumDictionary("", "", path, false, 0);
  EXPECT_EQ(builder_->Image(), nullptr);
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: damaged data in file " + path + "!"});

  // A tagged translation line without '>'.
  host_.messages.clear();
  plat::RemoveFile(path);
  WriteBooks(0, kGenesis, "$t\n~ פרק א\n! א\n<x broken line\n");
  Open(0);
  EXPECT_EQ(builder_->Image(), nullptr);
  EXPECT_EQ(host_.Texts(),
            (std::vector<std::string>{"FATAL ERROR: missing '>' sign!", "ERROR: fail to create dbase!"}));
  EXPECT_FALSE(plat::FileExists(path));
  EXPECT_TRUE(pages_.shown.empty());
}

TEST_F(Targum, CapacitiesAreChecked) {
  // A word that no longer fits the pool is refused and the pool stays whole.
  TargumDictionaryImage image;
  image.AddString("");
  image.SetPoolUsed(kTargumPoolSize - 3);
  EXPECT_EQ(image.AddString("abc"), -1);
  EXPECT_EQ(image.PoolUsed(), kTargumPoolSize - 3);
  EXPECT_EQ(image.AddString("ab"), kTargumPoolSize - 3);
  EXPECT_EQ(image.PoolUsed(), kTargumPoolSize);
  // A path that does not fit its field opens nothing.
  EXPECT_FALSE(image.SetDataPath(std::string(260, 'a')));
  EXPECT_TRUE(image.SetDataPath(std::string(259, 'a')));
  builder_->OpenTargumDictionary("", "", std::string(300, 'a') + "1.dat", false, 0);
  EXPECT_EQ(builder_->Image(), nullptr);
  ASSERT_EQ(host_.Texts().size(), 1u);
  // A book of more than 6,000 verse lines: no image, no file.
  host_.messages.clear();
  std::string big = "$t\n~ פרק א\n";
  for (int i = 0; i < 6001; ++i) big += "אב גד\n";
  WriteBooks(1, big.c_str(), kOnkelos);
  Open(1);
  EXPECT_EQ(builder_->Image(), nullptr);
  ASSERT_EQ(host_.Texts().size(), 2u);
  EXPECT_NE(host_.Texts()[0].find("6000"), std::string::npos);
  EXPECT_FALSE(plat::FileExists(TargumDictionaryBuilder::DataFilePath(1)));
}

// ---- Reading the books ----------------------------------------------------------------------

TEST_F(Targum, ReadingTheBooks) {
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += (i ? " w" : "w") + std::to_string(i);
  const std::string torah = std::string("$t\n~ פרק א\n! א\n") +
                            "אחד (שנים שלשה) ארבע (חמש) שש\n" +  // parentheses, over words and alone
                            "! ב\n<b>tag</b>שבע שמונה: תשע\n" +  // text after the last '>', up to ':'
                            "! ג\n" + fifty + "\n" + "! ד\nא ב ג ד\n";
  const std::string translation = "$t\n~ פרק א\n! א\nx1 x2 x3\n! ב\ny1 y2\n! ג\nz1\n! ד\nq1 q2\n";
  WriteBooks(0, torah.c_str(), translation.c_str());
  Open(0);
  ASSERT_NE(builder_->Image(), nullptr);
  EXPECT_EQ(Image().VerseCount(), 4);
  TargumVerseRecord v = Image().Verse(0);
  EXPECT_EQ(v.SourceCount, 3);
  EXPECT_EQ(Word(0, 0, false), H("אחד"));
  EXPECT_EQ(Word(0, 1, false), H("ארבע"));
  EXPECT_EQ(Word(0, 2, false), H("שש"));
  v = Image().Verse(1);
  EXPECT_EQ(v.SourceCount, 2);
  EXPECT_EQ(Word(1, 0, false), H("שבע"));
  EXPECT_EQ(Word(1, 1, false), H("שמונה"));
  EXPECT_EQ(Image().Verse(2).SourceCount, 48);
  EXPECT_EQ(Word(2, 47, false), "w47");
  // A translation with fewer words than the Torah line: empty cells in the last rows.
  v = Image().Verse(3);
  EXPECT_EQ(v.SourceCount, 4);
  EXPECT_EQ(v.TranslationCount, 2);
  EXPECT_EQ(v.Rows, 4);
  EXPECT_EQ(Word(3, 1, true), "q2");
  EXPECT_EQ(Word(3, 2, true), "");
  EXPECT_EQ(Word(3, 3, true), "");
}

// ---- Stems, keys and new pairs --------------------------------------------------------------

TEST_F(Targum, StemsKeysAndFolding) {
  TargumDictionaryImage image;
  image.AddString("");
  TargumWordPair p;
  p.SourceWord = image.AddString(H("בְּרֵאשִׁית"));
  p.TranslationWord = image.AddString(H("לא"));
  p.SourcePrefix = 1;
  p.TranslationPrefix = 2;  // two letters with a prefix of two: the whole word is the stem
  p.Recompute(image);
  EXPECT_EQ(image.SourceStem(p), H("רֵאשִׁית"));  // the marks after the prefix letter go with it
  EXPECT_EQ(image.TranslationStem(p), H("לא"));
  EXPECT_EQ(p.TranslationStemOffset, 0);
  // The key adds the letters of both stems as signed bytes (א is -32).
  EXPECT_EQ(LetterKey(H("א")), -32);
  EXPECT_EQ(p.Key, LetterKey(H("ראשית")) + LetterKey(H("לא")));
  // Folding: patah and qamats alike, dagesh and hiriq dropped.
  EXPECT_EQ(NormalizeVowels(H("בַּ")), NormalizeVowels(H("בָ")));
  EXPECT_EQ(NormalizeVowels(H("מִן")), H("מן"));
  EXPECT_EQ(NormalizeVowels(H("סֶ")), NormalizeVowels(H("סֵ")));
  EXPECT_NE(NormalizeVowels(H("בֹ")), NormalizeVowels(H("בָ")));
  EXPECT_EQ(NormalizeVowels(std::string(300, 'a')).size(), 255u);
}

// A small image of verses, each row given as "torah|translation|state".
TargumDictionaryImage ImageOf(const std::vector<std::vector<std::string>>& verses) {
  TargumDictionaryImage image;
  image.AddString("");
  for (std::size_t i = 0; i < verses.size(); ++i) {
    TargumVerseRecord v;
    v.Chapter = 1;
    v.Verse = static_cast<std::int8_t>(i + 1);
    for (std::size_t j = 0; j < verses[i].size(); ++j) {
      const std::string& row = verses[i][j];
      const std::size_t a = row.find('|'), b = row.rfind('|');
      TargumWordPair p;
      p.SourceWord = image.AddString(H(row.substr(0, a)));
      p.TranslationWord = image.AddString(H(row.substr(a + 1, b - a - 1)));
      p.State = static_cast<std::uint8_t>(row[b + 1] - '0');
      p.Recompute(image);
      image.SetPair(static_cast<int>(i), static_cast<int>(j), p);
    }
    v.Rows = v.SourceCount = v.TranslationCount = static_cast<std::uint8_t>(verses[i].size());
    image.SetVerse(static_cast<int>(i), v);
  }
  image.SetVerseCount(static_cast<std::int32_t>(verses.size()));
  return image;
}

// The rule as the editors know it, row by row, to hold the fast scan to.
bool NewByTheRule(const TargumDictionaryImage& image, const std::vector<TargumKnownPair>& known, int t, int u,
                  bool exact) {
  auto fold = [&](std::string_view s) { return exact ? std::string(s) : NormalizeVowels(s); };
  const TargumWordPair p = image.Pair(t, u);
  const std::string src = fold(image.SourceStem(p)), trn = fold(image.TranslationStem(p));
  for (const TargumKnownPair& k : known)
    if (NormalizeVowels(k.SourceStem) == src && NormalizeVowels(k.TranslationStem) == trn) return false;
  for (int i = 0; i <= t; ++i)
    for (int j = 0; j < (i == t ? u : image.Verse(i).Rows); ++j) {
      const TargumWordPair q = image.Pair(i, j);
      if (q.Key == p.Key && q.State != 0 && fold(image.SourceStem(q)) == src && fold(image.TranslationStem(q)) == trn)
        return false;
    }
  return true;
}

TEST_F(Targum, NewPairsFollowTheRule) {
  TargumDictionaryImage image = ImageOf({
      {"בַּיִת|בַּיתָא|1", "אור|נהורא|0", "מים|מיא|2"},
      {"בָּיִת|בָּיתָא|0", "מִים|מיא|0", "אור|נהורא|1", "אור|נהורא|0"},
      {"אֶרֶץ|אַרְעָא|0", "שמים|שמיא|0"},
  });
  TargumPairMatcher matcher;
  std::vector<TargumKnownPair> known = {{H("אֶרֶץ"), H("אַרְעָא"), 0}};
  matcher.SetKnownPairs(known);
  // A patah against a qamats and a dagesh: not new; with Ctrl (exact) new.
  EXPECT_FALSE(matcher.IsNewWordPair(image, 1, 0, false));
  EXPECT_TRUE(matcher.IsNewWordPair(image, 1, 0, true));
  // A hiriq is dropped: "מִים" matches the confirmed "מים" (state 2 counts as confirmed).
  EXPECT_FALSE(matcher.IsNewWordPair(image, 1, 1, false));
  // An open pair earlier does not count; a confirmed one earlier in the same verse does.
  EXPECT_TRUE(matcher.IsNewWordPair(image, 1, 2, false));
  EXPECT_FALSE(matcher.IsNewWordPair(image, 1, 3, false));
  // A pair of an earlier book.
  EXPECT_FALSE(matcher.IsNewWordPair(image, 2, 0, false));
  EXPECT_TRUE(matcher.IsNewWordPair(image, 2, 1, false));
  // The whole-verse scan gives the rule's answer for every row, exact or not.
  for (int t = 0; t < 3; ++t)
    for (bool exact : {false, true}) {
      const std::vector<bool> fresh = matcher.NewPairsOfVerse(image, t, exact);
      ASSERT_EQ(fresh.size(), image.Verse(t).Rows);
      for (int u = 0; u < image.Verse(t).Rows; ++u)
        EXPECT_EQ(fresh[static_cast<std::size_t>(u)], NewByTheRule(image, known, t, u, exact)) << t << "," << u;
    }
}

TEST_F(Targum, APairWithTheSameTextOnBothSidesIsShownAsNotNew) {
  TargumDictionaryImage image = ImageOf({{"יי|יי|0", "אור|נהורא|0"}});
  const std::string page = TargumDictionaryPage(image, {true, true});
  // The equals link of row 0 in the colour of a known pair, of row 1 in black.
  const std::string known = "toggle_active_index=0_word=0!' style='text-decoration:none; color:RGB(152,200,255);'";
  const std::string fresh = "toggle_active_index=0_word=1!' style='text-decoration:none; color:black;'";
  EXPECT_NE(page.find(known), std::string::npos);
  EXPECT_NE(page.find(fresh), std::string::npos);
}

// ---- Listings -------------------------------------------------------------------------------

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(Targum, Listings) {
  TargumDictionaryImage image = ImageOf({
      {"אור|נהורא|1", "חשך|חשוכא|2", "מים|מיא|0"},
      {"אור|נהורא|1", "ארץ|ארעא|1", "יבשה|ארעא|1", "אדמה|ארעא|1"},
  });
  // Notes: "=X", "A=B" and "!".
  TargumDictionaryImage noted = image;
  auto setNote = [&](int i, int j, const char* note) {
    TargumWordPair p = noted.Pair(i, j);
    p.Note = noted.AddString(H(note));
    noted.SetPair(i, j, p);
  };
  setNote(0, 0, "=נור");
  setNote(1, 1, "ארקא=קרקע");
  setNote(1, 2, "!");

  const std::string build = TargumDictionaryListing(image, 0, false);
  EXPECT_EQ(Count(build, "<b style='color:red;'>"), 1);  // the pair in state 2
  EXPECT_NE(build.find(H("<b style='color:red;'>חשוכא</b>")), std::string::npos);
  EXPECT_EQ(Count(build, "title="), 6);  // the open pair is left out
  EXPECT_NE(build.find("// total=6"), std::string::npos);
  EXPECT_EQ(build.find("#ot-32"), std::string::npos);
  EXPECT_NE(build.find(H("מילון דורניק בראשית")), std::string::npos);

  const std::string sorted = TargumDictionaryListing(image, 1, false);
  EXPECT_NE(sorted.find("<a href='#ot-32'>"), std::string::npos);
  EXPECT_NE(sorted.find("<a href='#ot-6'>"), std::string::npos);
  EXPECT_NE(sorted.find("<a name='ot-32'>"), std::string::npos);  // the anchor of א
  EXPECT_NE(sorted.find("// total=5"), std::string::npos);        // the pair at two places once
  // One translation word with three Torah words: one white and two yellow lines.
  EXPECT_EQ(Count(sorted, "<span style='background-color:RGB(255,255,152);'>"), 2);
  EXPECT_NE(sorted.find(H("<b style='color:red;'>")), std::string::npos);

  const std::string final = TargumDictionaryListing(image, 2, false);
  EXPECT_EQ(final.find(H("חשוכא")), std::string::npos);
  EXPECT_NE(final.find(H(" - סופי")), std::string::npos);

  const std::string withNotes = TargumDictionaryListing(noted, 0, false);
  EXPECT_NE(withNotes.find(H("{נהורא}</a> נור")), std::string::npos);  // "=X": X the Torah word
  EXPECT_NE(withNotes.find(H("<b>ארקא</b>")), std::string::npos);      // "A=B": A the translation
  EXPECT_NE(withNotes.find(H("{ארקא}</a> קרקע")), std::string::npos);  // and B the Torah word
  EXPECT_EQ(withNotes.find(H("יבשה")), std::string::npos);             // "!" hides the row
}

// ---- Commands -------------------------------------------------------------------------------

class TargumCommands : public Targum {
 protected:
  void SetUp() override {
    Targum::SetUp();
    WriteBooks(0, kGenesis, kOnkelos);
    Open(0);
    ASSERT_NE(builder_->Image(), nullptr);
    pages_.shown.clear();
  }
};

TEST_F(TargumCommands, Moves) {
  struct Case {
    int from;
    const char* command;
    bool ctrl;
    int to;
  } cases[] = {
      {2, "next_pasuk", true, 4},  // ten on, but never past the last record
      {4, "next_pasuk", false, 4}, {1, "prev_pasuk", true, 0}, {4, "prev_perek", false, 3},  // chapter 3 verse 1 -> the
                                                                                             // last verse of chapter 2
      {4, "next_perek", false, 4},  // the last chapter: the last record
      {0, "next_perek", false, 2}, {0, "next_perek", true, 4}, {3, "start", false, 0},      {1, "end", false, 4},
  };
  for (const Case& c : cases) {
    Image().SetCursor(c.from);
    host_.ctrl = c.ctrl;
    Command(c.command);
    EXPECT_EQ(Image().Cursor(), c.to) << c.command << " from " << c.from;
    EXPECT_EQ(Image().CurrentChapter(), Image().Verse(c.to).Chapter);
    EXPECT_EQ(Image().CurrentVerse(), Image().Verse(c.to).Verse);
  }
  host_.ctrl = false;
  // A negative cursor is first set back to the first record.
  Image().SetCursor(-3);
  Command("back");
  EXPECT_EQ(Image().Cursor(), 0);
  // Marks and notes.
  TargumWordPair p = Image().Pair(3, 1);
  p.Mark = 1;
  Image().SetPair(3, 1, p);
  Command("next_mark");
  EXPECT_EQ(Image().Cursor(), 3);
  Command("next_mark");
  EXPECT_EQ(Image().Cursor(), 3);  // none further: it stays
  Command("prev_text");
  EXPECT_EQ(Image().Cursor(), 3);
}

TEST_F(TargumCommands, TheProgressRunsFromZeroToAHundred) {
  Image().SetCursor(0);
  Command("back");
  EXPECT_NE(Page().find("(00%)"), std::string::npos);
  Command("end");
  EXPECT_NE(Page().find("(100%)"), std::string::npos);
  // A single record: a hundred, no division by zero.
  TargumDictionaryImage one = ImageOf({{"אור|נהורא|0"}});
  EXPECT_NE(TargumDictionaryPage(one, {true}).find("(100%)"), std::string::npos);
}

TEST_F(TargumCommands, InsertAndRemoveWords) {
  // A verse with 5 translation words: row 3 gets an empty translation word.
  TargumDictionaryImage& image = Image();
  for (int j = 3; j < 5; ++j) {
    TargumWordPair p = image.Pair(0, j);
    p.State = 1;
    p.Mark = 1;
    p.Note = image.AddString("n");
    image.SetPair(0, j, p);
  }
  const std::string w3 = Word(0, 3, true), w4 = Word(0, 4, true);
  Command(Row("down2_index", 0, 3));
  EXPECT_EQ(Word(0, 3, true), "");
  EXPECT_EQ(Word(0, 4, true), w3);
  EXPECT_EQ(Word(0, 5, true), w4);
  EXPECT_EQ(image.Verse(0).TranslationCount, 6);
  EXPECT_EQ(image.Verse(0).Rows, 6);
  for (int j = 3; j <= 5; ++j) {
    const TargumWordPair p = image.Pair(0, j);
    EXPECT_EQ(p.State, 0);
    EXPECT_EQ(p.Mark, 0);
    EXPECT_EQ(p.Note, 0);
  }
  // With 48 translation words nothing happens, and the page is not written again.
  TargumVerseRecord v = image.Verse(1);
  v.TranslationCount = 48;
  v.Rows = 48;
  image.SetVerse(1, v);
  const std::size_t shown = pages_.shown.size();
  image.SetModified(0);
  Command(Row("down2_index", 1, 0));
  EXPECT_EQ(pages_.shown.size(), shown);
  EXPECT_EQ(image.Modified(), 0);
  // Removing at a row whose Torah word is empty and whose translation is set moves only the
  // Torah words up.
  Command(Row("down1_index", 0, 1));  // an empty Torah word at row 1
  const std::string t2 = Word(0, 2, false), tr1 = Word(0, 1, true), tr2 = Word(0, 2, true);
  const int sourceCount = image.Verse(0).SourceCount;
  Command(Row("remove_index", 0, 1));
  EXPECT_EQ(Word(0, 1, false), t2);
  EXPECT_EQ(Word(0, 1, true), tr1);
  EXPECT_EQ(Word(0, 2, true), tr2);
  EXPECT_EQ(image.Verse(0).SourceCount, sourceCount - 1);
}

TEST_F(TargumCommands, PrefixesStatesAndNotes) {
  TargumDictionaryImage& image = Image();
  TargumWordPair p = image.Pair(0, 0);
  p.SourcePrefix = 2;
  p.TranslationPrefix = 0;
  image.SetPair(0, 0, p);
  host_.alt = true;
  Command(Row("inc_prefix", 0, 0));
  EXPECT_EQ(image.Pair(0, 0).SourcePrefix, 2);
  EXPECT_EQ(image.Pair(0, 0).TranslationPrefix, 0);
  host_.alt = false;
  host_.ctrl = true;
  Command(Row("inc_prefix", 0, 0));
  EXPECT_EQ(image.Pair(0, 0).SourcePrefix, 2);
  EXPECT_EQ(image.Pair(0, 0).TranslationPrefix, 1);
  EXPECT_EQ(image.Pair(0, 0).TranslationStemOffset, NthLetterOffset(Word(0, 0, true), 1));
  host_.ctrl = false;
  Command(Row("dec_prefix", 0, 0));
  EXPECT_EQ(image.Pair(0, 0).SourcePrefix, 1);
  EXPECT_EQ(image.Pair(0, 0).TranslationPrefix, 0);

  // toggle_active; with Ctrl; with Ctrl again.
  Command(Row("toggle_active", 0, 1));
  EXPECT_EQ(image.Pair(0, 1).State, 1);
  host_.ctrl = true;
  Command(Row("toggle_active", 0, 1));
  EXPECT_EQ(image.Pair(0, 1).Mark, 1);
  EXPECT_EQ(image.Pair(0, 1).State, 0);
  Command(Row("toggle_active", 0, 1));
  EXPECT_EQ(image.Pair(0, 1).Mark, 0);
  EXPECT_EQ(image.Pair(0, 1).State, 0);

  // goto_index with Ctrl or Caps Lock: 1 -> 2 -> 1, and the sorted listing again.
  Command(Row("toggle_active", 0, 2));  // with Ctrl: marked; once more without: confirmed
  host_.ctrl = false;
  Command(Row("toggle_active", 0, 2));
  Command(Row("toggle_active", 0, 2));
  EXPECT_EQ(image.Pair(0, 2).State, 1);
  host_.capsLock = true;
  pages_.shown.clear();
  image.SetCursor(3);
  Command("goto_index=0,word=2");
  EXPECT_EQ(image.Pair(0, 2).State, 2);
  ASSERT_EQ(pages_.shown.size(), 1u);
  EXPECT_TRUE(pages_.shown[0].keepScroll);  // a listing keeps its place
  EXPECT_NE(Page().find("#ot-32"), std::string::npos);
  EXPECT_EQ(image.Cursor(), 3);
  Command("goto_index=0,word=2");
  EXPECT_EQ(image.Pair(0, 2).State, 1);
  host_.capsLock = false;
  Command("goto_index=1,word=0");
  EXPECT_EQ(image.Cursor(), 1);

  // A note: the same text back leaves Modified and the page alone; a new one is stored.
  image.SetModified(0);
  pages_.shown.clear();
  pages_.answers = {std::string(), H("הערה")};
  Command(Row("menu_index", 0, 0));
  EXPECT_EQ(pages_.prompts.back(), H("הכנס טקסט נוסף"));
  EXPECT_EQ(image.Modified(), 0);
  EXPECT_TRUE(pages_.shown.empty());
  Command(Row("menu_index", 0, 0));
  EXPECT_EQ(image.NoteText(image.Pair(0, 0)), H("הערה"));
  EXPECT_EQ(image.Modified(), 1);
  EXPECT_EQ(pages_.shown.size(), 1u);
  // Cancelled: nothing.
  Command(Row("menu_index", 0, 0));
  EXPECT_EQ(image.NoteText(image.Pair(0, 0)), H("הערה"));
  // Rows outside the verse change nothing.
  image.SetModified(0);
  Command(Row("toggle_active", 0, 40));
  Command(Row("toggle_active", 99, 0));
  EXPECT_EQ(image.Modified(), 0);
}

// ---- Backups and saving ---------------------------------------------------------------------

TEST_F(TargumCommands, Backups) {
  TargumDictionaryImage& image = Image();
  const std::string backups = plat::JoinPath(userData_, "Backups");
  struct Case {
    int modified;
    int secondsSince;
    bool written;
  } cases[] = {{1, 60, true}, {1, 59, false}, {0, 600, false}};
  for (const Case& c : cases) {
    plat::RemoveFolder(backups);
    for (const std::string& name : FilesIn(backups)) plat::RemoveFile(plat::JoinPath(backups, name));
    image.SetModified(static_cast<std::uint8_t>(c.modified));
    image.SetLastBackupTime(static_cast<std::int32_t>(kNow - c.secondsSince));
    builder_->BackupTargumDictionary();
    const std::vector<std::string> files = FilesIn(backups);
    EXPECT_EQ(files.size(), c.written ? 1u : 0u) << c.modified << " " << c.secondsSince;
    if (c.written) {
      EXPECT_EQ(files[0], "ToraDornikDic1.dat.5f3a1b2c");
      EXPECT_EQ(image.Modified(), 0);
      EXPECT_EQ(image.LastBackupTime(), kNow);
      plat::RemoveFile(plat::JoinPath(backups, files[0]));
    }
  }
  // Just after "save" a backup is made at once.
  Command("save");
  EXPECT_EQ(image.LastBackupTime(), 0);
  clock_.Advance(1000);
  builder_->BackupTargumDictionary();
  EXPECT_EQ(FilesIn(backups), std::vector<std::string>{"ToraDornikDic1.dat.5f3a1b2d"});
}

TEST_F(TargumCommands, AFailedSaveLeavesThePreviousFile) {
  const std::string path = TargumDictionaryBuilder::DataFilePath(0);
  const std::string before = ReadBytes(path);
  Command(Row("toggle_active", 0, 0));
  {
    plat::FailingWrite fail;
    Command("save");
  }
  EXPECT_EQ(ReadBytes(path), before);
  ASSERT_FALSE(host_.Texts().empty());
  EXPECT_EQ(host_.Texts().back(), "ERROR: fail to write file(2) " + path + "!");
  // The image keeps the change; the next save writes it.
  builder_->SaveTargumDictionary();
  EXPECT_NE(ReadBytes(path), before);
}

TEST_F(TargumCommands, APageWrittenAgainLeavesAnEarlierCopyAlone) {
  const std::string page = TargumDictionaryBuilder::PagePath();
  const std::string copy = page + ".history";
  ASSERT_TRUE(plat::LinkOrCopyFile(page, copy));
  const std::string earlier = ReadBytes(copy);
  Command("next_pasuk");
  EXPECT_NE(ReadBytes(page), earlier);
  EXPECT_EQ(ReadBytes(copy), earlier);
}

// ---- The work survives a change of book -----------------------------------------------------

TEST_F(Targum, TheWorkSurvivesAChangeOfBook) {
  WriteBooks(0, kGenesis, kOnkelos);
  WriteBooks(1, kGenesis, kOnkelos);
  Open(0);
  Command(Row("toggle_active", 0, 0));  // a confirmed pair of Genesis, not saved
  Open(1);                              // Exodus: Genesis is written first, its pairs collected
  ASSERT_NE(builder_->Image(), nullptr);
  EXPECT_EQ(Image().BookIndex(), 1);
  ASSERT_EQ(builder_->KnownPairs().size(), 1u);
  EXPECT_EQ(builder_->KnownPairs()[0].SourceStem, H("בראשית"));
  Command(Row("toggle_active", 1, 1));  // a change in Exodus
  Open(1);                              // chosen again: the change is still there
  EXPECT_EQ(Image().Pair(1, 1).State, 1);
  Open(0);  // Genesis: Exodus's file holds the change
  TargumDictionaryImage exodus;
  ASSERT_TRUE(exodus.Assign(ReadBytes(TargumDictionaryBuilder::DataFilePath(1))));
  EXPECT_EQ(exodus.Pair(1, 1).State, 1);
  EXPECT_EQ(Image().Pair(0, 0).State, 1);  // and Genesis kept its confirmed pair
  EXPECT_TRUE(host_.Texts().empty());
}

TEST(StripHtmlTags, Cases) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a<b>c", "ac"},                     // a tag between two letters
      {"a>b", "ab"},                       // a lone '>'
      {"ab<cd", "ab"},                     // an unclosed '<' takes the rest
      {"plain\x01text", "plain\x01text"},  // neither: unchanged, byte 1 included
      {"x\x01<i>y", "xy"},                 // with a tag, byte 1 goes too
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripHtmlTags(c.in), c.out) << c.in;
}

}  // namespace
