// Daily learning's files, builder, portions and schedule steps, on hand-made pages and files.
#include <gtest/gtest.h>

#include <unistd.h>
#include <map>
#include <string>

#include "calendar/DailyLearningFiles.h"
#include "calendar/DailyLearningPage.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookInfo.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/support/TestFiles.h"

namespace {

using cp1255::W;

// ReadFile's result is dropped here, so a test that depends on the file being there has to see
// that from the text it gets back.
std::string Read(const std::string& path) {
  std::string s;
  plat::ReadFile(path, s);
  return s;
}

// A rendered page as the renderer writes it: the body markers and a heading marker with its
// link before each heading.
std::string Page(const std::vector<std::pair<std::string, std::string>>& sections, const std::string& params = "",
                 char mark = '!') {
  // The parameters go before the BODY_START marker, and the headings follow it. A heading that
  // begins with "~" is written with a "~" mark in its marker and without the tilde in its text,
  // which is how the tests ask for a level-two section.
  std::string page = "<html><body>" + params + "\n<!--BODY_START-->\n<a name=\"EntryPoint\"></a>";
  int n = 0;
  for (const auto& [heading, body] : sections) {
    page += "\n<!--$";
    page += (heading.size() > 1 && heading[0] == '~') ? '~' : mark;
    const std::string shown = (heading.size() > 1 && heading[0] == '~') ? heading.substr(1) : heading;
    page += "-->\n<a name=\"h" + std::to_string(n) + "\"></a>\t<h5 dir=RTL><a href=\"#ref" + std::to_string(n) +
            "!\">\xA0" + shown + "</a></h5>\n" + body + "\n";
    // The counter runs over level-two sections too, so the keys follow the place in the list: in
    // {"A", "~Sub", "B"} the last one is ref2, whether or not "~Sub" starts a portion.
    ++n;
  }
  page += "</div>\n<!--BODY_END-->\n</body></html>";
  return page;
}

// Gives each test its own temporary folder, one known book with id 7, a fixed date and a list that
// catches messages. The base page and the daily file have paths for that book, so a test writes
// the first, builds, and reads the second.
class DailyLearning : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/di7-daily-XXXXXX";
    // mkdtemp replaces the six X characters in place, so the template has to be a writable array
    // and not a string literal.
    folder_ = mkdtemp(tmpl);
    base_ = DailyBasePagePath(folder_, 7);
    daily_ = DailyFilePath(folder_, 7);
    book_.title = W("ספר");
    book_.uniqueId = 7;
    books_[7] = &book_;
    // The count comes first because books_[id] alone would insert a null entry for an unknown id.
    // An id other than 7 gives nullptr, which is how the tests play a book that is not in the
    // library.
    lookup_ = [this](int id) -> BookInfo* { return books_.count(id) ? books_[id] : nullptr; };
    old_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return kIdOk;
    });
    // The function reads today_ when it is called, not when it is set, so a test may change the
    // member later and the date follows.
    SetDailyTodayForTests([this] { return today_; });
  }
  void TearDown() override {
    // Both hooks captured this, so they have to be taken back before the fixture is destroyed;
    // otherwise a later message or date query would reach a dead object.
    SetUserMessageHandler(old_);
    SetDailyTodayForTests(nullptr);
    testfs::RemoveTree(folder_);
  }
  DailyBuildSettings Settings(int unit = 0, int zoom = 100) {
    DailyBuildSettings s;
    s.unit = unit;
    s.bookTitle = book_.title;
    s.uniqueId = 7;
    s.linkColorText = "RGB(0,0,255)";
    s.extraZoomNikud = zoom;
    return s;
  }
  std::string Build(const std::string& page, int unit = 0, int zoom = 100) {
    plat::WriteFileAtomic(base_, page);
    // This is an EXPECT because an ASSERT returns without a value and does not compile in a
    // function that returns a string. After a failed build the test goes on with whatever the
    // daily file holds.
    EXPECT_EQ(BuildDailyFileCore(base_, daily_, Settings(unit, zoom)), DailyBuildResult::kDone);
    return Read(daily_);
  }
  // The heading lines of a daily file, "<heading>^^<key>".
  static std::vector<std::string> Headings(const std::string& file) {
    std::vector<std::string> out;
    // The search wants a line break before the "#", so the "#DAILY_FILE" line at the very start of
    // the file is not taken for a heading. The +2 then steps over the break and the "#".
    for (std::size_t p = file.find("\n#"); p != std::string::npos; p = file.find("\n#", p + 1)) {
      const std::size_t end = file.find_first_of("\r\n", p + 1);
      out.push_back(file.substr(p + 2, end - p - 2));
    }
    return out;
  }
  std::string Portion(std::string& prev, std::string& next) {
    return GetTodaysPortion(book_, config_, folder_, prev, next);
  }

  std::string folder_, base_, daily_;
  BookInfo book_;
  std::map<int, BookInfo*> books_;
  DailyBookLookup lookup_;
  ConfigFile config_;
  std::vector<std::string> messages_;
  UserMessageHandler old_;
  // The day comes first in this number: 150126 / 10000 = 15. Taking 10000 away therefore gives the
  // day before, 140126.
  int today_ = 150126;
};

const std::string kLong = "text text text text";  // more than 10 letters

TEST(DailyLists, NumbersAreReadAcrossAnySeparators) {
  int ids[4] = {};
  // The minus sign is a separator like the comma and the letter, so "-5" gives 5. The return value
  // is the count of numbers found, 3, and not the size of the array.
  ASSERT_EQ(ParseIntegers("12,,x34 -5,", ids, 4), 3);
  EXPECT_EQ(ids[0], 12);
  EXPECT_EQ(ids[1], 34);
  EXPECT_EQ(ids[2], 5);
}

TEST(DailyLists, EnablingAndDisablingBooks) {
  ConfigFile cfg;
  // The stored list ends in a comma, and a new id goes behind it with its own comma. The return
  // value says whether the list changed, so enabling 7 twice gives true and then false.
  cfg.SetString("General", "EnabledBooks", "12,345,");
  EXPECT_TRUE(UpdateEnabledBooks(cfg, 7, true));
  EXPECT_STREQ(cfg.GetString("General", "EnabledBooks"), "12,345,7,");
  EXPECT_FALSE(UpdateEnabledBooks(cfg, 7, true));
  EXPECT_STREQ(cfg.GetString("General", "EnabledBooks"), "12,345,7,");
  EXPECT_TRUE(UpdateEnabledBooks(cfg, 345, false));
  EXPECT_STREQ(cfg.GetString("General", "EnabledBooks"), "12,7,");
  EXPECT_FALSE(UpdateEnabledBooks(cfg, 345, false));
  EXPECT_TRUE(IsDailyLearningBook(cfg, 12));
  EXPECT_FALSE(IsDailyLearningBook(cfg, 345));
}

TEST(DailyLists, RemovedBooksKeepOneEntryEachAndAtMost101) {
  ConfigFile cfg;
  UpdateRemovedBooks(cfg, true, 5);
  UpdateRemovedBooks(cfg, true, 6);
  // The newest id stands first: after 5 and 6 the list is 6,5, and adding 5 again moves it to the
  // front instead of writing it twice.
  UpdateRemovedBooks(cfg, true, 5);
  EXPECT_STREQ(cfg.GetString("General", "RemovedBooks"), "5,6,");
  UpdateRemovedBooks(cfg, false, 5);
  EXPECT_STREQ(cfg.GetString("General", "RemovedBooks"), "6,");
  // 200 more ids on top of the 6 make 201, well over the limit. The front must still be 299, so
  // the cut takes the older end of the list.
  for (int id = 100; id < 300; ++id) UpdateRemovedBooks(cfg, true, id);
  std::vector<int> ids = ReadDailyIdList(cfg, "RemovedBooks");
  EXPECT_EQ(ids.size(), 101u);
  EXPECT_EQ(ids.front(), 299);
}

TEST(DailyText, HelpersOnTheirEdges) {
  std::string heading(600, 'a');
  // The limit includes the dots: 509 letters and "..." make 512.
  TruncateWithEllipsis(heading, 512);
  EXPECT_EQ(heading.size(), 512u);
  EXPECT_EQ(heading.substr(509), "...");
  // Tags and blanks are not counted but digits are: ab, 12 and two Hebrew letters make 6.
  EXPECT_EQ(CountTextLetters("<b>ab</b> 12 " + W("אב")), 6);
  // An embedded object counts as a long text although it has no letters, so a section that holds
  // just a picture is not treated as too short for a portion.
  EXPECT_EQ(CountTextLetters("<OBJECT>"), 999);
  char text[] = "x<!--$~-->y<!--$!-->z";
  char mark = 0;
  // The flag is global, so it is put back right after the call, before the ASSERT that could leave
  // the test early and hand the setting on to later tests.
  g_DailySkipLevel2Markers = true;
  char* p = FindNextHeadingMarker(text, &mark, true);
  g_DailySkipLevel2Markers = false;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(mark, '!');
  // The result points behind the marker, not at it. With the flag set the "~" marker before y is
  // passed over, so the search ends at z.
  EXPECT_EQ(*p, 'z');
  char link[] = "<a href=\"#r1!\">T</a> rest";
  std::string target;
  // The text buffer is changed in place: the link becomes an underline while the text after it
  // stays. The target comes back without the "!" that closes it in the page.
  EXPECT_EQ(TakeFirstLink(link, target, true), "T");
  EXPECT_EQ(target, "#r1");
  EXPECT_EQ(std::string(link).substr(0, 3), "<u>");
  EXPECT_NE(std::string(link).find("T</u> rest"), std::string::npos);
  char broken[] = "<a href=\"#r1\">T</a>";
  target = "kept";
  // Without the closing "!" the href is not taken as a link of the page: the result is empty and
  // the target keeps its old value, so a caller can preset it.
  EXPECT_EQ(TakeFirstLink(broken, target, true), "");
  EXPECT_EQ(target, "kept");
}

TEST_F(DailyLearning, TheHeaderAndTheHeadingLines) {
  const std::string file = Build(Page({{W("בראשית א"), kLong}, {W("בראשית ב"), kLong}}));
  // rfind with position 0 can match at the start alone, so this asks whether the file begins with
  // the header.
  EXPECT_EQ(file.rfind("#DAILY_FILE,unit=0,quan=1,ver=1,dsver=1,bookname=" + W("ספר") + ",uniqueid=7\r\n\r\n", 0), 0u);
  // The part after "^^" is the target of the heading's link without "#" and "!", so "#ref0!" in
  // the page becomes the key ref0.
  EXPECT_EQ(Headings(file), (std::vector<std::string>{W("בראשית א") + "^^ref0", W("בראשית ב") + "^^ref1"}));
  EXPECT_NE(file.find("\r\n\r\n#" + W("בראשית א") + "^^ref0\r\n\r\n"), std::string::npos);
  // Every line ends in CR LF; the heading's link is underlined text in the link colour.
  for (std::size_t p = file.find('\n'); p != std::string::npos; p = file.find('\n', p + 1))
    ASSERT_EQ(file[p - 1], '\r');
  EXPECT_NE(file.find("<u style='color:RGB(0,0,255);'>"), std::string::npos);
  EXPECT_EQ(file.find("<a href=\"#ref0!\">"), std::string::npos);
}

TEST_F(DailyLearning, ShortSectionsJoinTheNextPortionExceptTheFirst) {
  // What counts is the letters gathered since the last heading line. "ab" and "cd" are too few for
  // B and C to start a portion; C's 16 letters let D start one; the single x is too few for E,
  // whose 16 letters then let F start.
  const std::string file =
      Build(Page({{"A", "ab"}, {"B", "cd"}, {"C", kLong}, {"D", "x"}, {"E", kLong}, {"F", kLong}}));
  // The first heading always; B joins A's portion (under 10 letters), C starts a new one only
  // after 10 letters, D short again, E after C's long text, F after E's.
  EXPECT_EQ(Headings(file), (std::vector<std::string>{"A^^ref0", "D^^ref3", "F^^ref5"}));
}

TEST_F(DailyLearning, LevelTwoHeadingsStartNoPortionWithDai) {
  const std::string withDai =
      Build(Page({{"A", kLong}, {"~Sub", kLong}, {"B", kLong}}, "<!--DAILY_LEARNING_PARAMS=dai=1;-->"));
  // With dai=1 the text of "Sub" stays in the file as part of A's portion and just gets no heading
  // line. Without it the same page gives three portions.
  EXPECT_EQ(Headings(withDai), (std::vector<std::string>{"A^^ref0", "B^^ref2"}));
  EXPECT_NE(withDai.find("Sub"), std::string::npos);
  const std::string without = Build(Page({{"A", kLong}, {"~Sub", kLong}, {"B", kLong}}));
  EXPECT_EQ(Headings(without).size(), 3u);
}

TEST_F(DailyLearning, TheSizePercentWrapsTheBodies) {
  const auto count = [](const std::string& s, const std::string& w) {
    int n = 0;
    for (std::size_t p = s.find(w); p != std::string::npos; p = s.find(w, p + 1)) ++n;
    return n;
  };
  const std::string sections = "<!--DAILY_LEARNING_PARAMS=dzo=150;-->";
  // The percent in the page goes before the one in the settings: 150 is used although 100 is
  // passed. A page without dzo takes the setting, and 100 writes no span at all.
  std::string file = Build(Page({{"A", kLong}, {"B", kLong}}, sections), 0, 100);
  EXPECT_EQ(count(file, "<span style='font-size:150%';>"), 2);
  // As many closing spans as opening ones, so the size of one section does not run on into the
  // next.
  EXPECT_EQ(count(file, "</span>"), 2);
  file = Build(Page({{"A", kLong}, {"B", kLong}}), 0, 125);
  EXPECT_EQ(count(file, "<span style='font-size:125%';>"), 2);
  file = Build(Page({{"A", kLong}, {"B", kLong}}), 0, 100);
  EXPECT_EQ(file.find("font-size"), std::string::npos);
}

TEST_F(DailyLearning, LongHeadingsAreCut) {
  // The cut is made on the heading before the key is added, so the key stays whole and can still
  // be used as a link.
  const std::string file = Build(Page({{std::string(600, 'a'), kLong}}));
  const std::vector<std::string> h = Headings(file);
  ASSERT_EQ(h.size(), 1u);
  // 509 characters with the leading 0xA0, which the heading line leaves out, then "...".
  EXPECT_EQ(h[0], std::string(508, 'a') + "...^^ref0");
}

TEST_F(DailyLearning, UnitOneWritesParagraphHeadingsOnly) {
  const std::string body = W("שורה ראשונה<BR>שורה שניה<BR><BR>שורה שלישית<BR> ");
  const std::string file = Build(Page({{"A", body}}), 1);
  const std::string p = W(" - פיסקה ");
  // The last break has no Hebrew letter after it: its heading is dropped again; the break
  // after an empty paragraph makes none.
  EXPECT_EQ(Headings(file), (std::vector<std::string>{"A" + p + "1^^ref0", "A" + p + "2^^ref0"}));
  // A heading line followed at once by another would be a portion with no text.
  EXPECT_EQ(file.find("^^ref0\r\n\r\n#"), std::string::npos);
  // Breaks before the first letter are dropped.
  const std::string split = SplitIntoParagraphs(W("<BR>אב<BR>גד<BR>  "), "H", "k");
  EXPECT_NE(split.find(p + "1^^k\n\n<P>"), std::string::npos);
  EXPECT_EQ(split.find(p + "2^^"), std::string::npos);
}

TEST_F(DailyLearning, LongSectionsComeOutWhole) {
  // Under the size that is left unsplit, but far longer once every break has its heading.
  std::string body;
  while (body.size() < 260000) body += W("אב<BR>");
  // The long heading makes the growth large: the body has some 43,000 breaks, and 200 letters at
  // each of them come to millions of bytes, far past any size guessed from the input.
  const std::string heading(200, 'h');
  const std::string split = SplitIntoParagraphs(body, heading, "key");
  EXPECT_GT(split.size(), 400000u);
  int letters = 0;
  for (char c : split)
    if (c == W("א")[0]) ++letters;
  // Each repeat is 6 bytes, two one-byte letters and "<BR>", and holds one א. The heading words
  // contain none, so the count matches exactly when no part of the body is lost or doubled.
  EXPECT_EQ(letters, static_cast<int>(body.size() / 6));
  // A whole section past 400,000 bytes in the daily file.
  std::string big;
  while (big.size() < 450000) big += "word ";
  const std::string file = Build(Page({{"A", big + "END"}}));
  // "END" stands behind 450,000 bytes, so finding the text together with it shows that the tail
  // was not cut.
  EXPECT_NE(file.find(big + "END"), std::string::npos);
}

// The whole daily file, byte for byte, for pages that pass through every step of the builder:
// line ends of both kinds, underlines, rules, runs of breaks, paragraphs, an embedded object,
// short and level-two sections, the page's parameters and both units; and a page whose file
// is several megabytes, so that it is written in many pieces. Each file is known by its size
// and its FNV-1a digest.
TEST_F(DailyLearning, TheBuiltFilesByteForByte) {
  const auto digest = [](const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    // The character has to be unsigned: a Hebrew byte is above 127 and would be sign-extended as a
    // plain signed char, which changes the upper bits of the digest and makes it depend on the
    // platform.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
  };
  const std::string mixed = W("שורה ראשונה") + "\nline two\r\nthree <u>under</u> <hr>rule<HR> " +
                            "<BR><BR><BR>x<br><br><br>y<BR><hr><BR><BR>z<P>" + W("פסקה אחת") + "<BR>" + W("שניה") +
                            "<p>end\n";
  const std::vector<std::pair<std::string, std::string>> sections = {
      {W("בראשית-א"), mixed},
      {"{B}", "ab"},
      {"~Sub", kLong + "<BR><BR><BR>"},
      {W("פרק-ג"), "<object data=x></object>" + kLong},
      {"  D  ", kLong + "<BR>" + W("שורה") + "<BR> "},
  };
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 6000; ++i)
    many.push_back({W("פרק ") + std::to_string(i), i % 7 == 3 ? "a" : mixed + mixed + mixed});
  // An intended change to the builder's output, or to what Page writes, alters the size and digest
  // of the cases it touches, and these numbers have to be taken anew. The size is kept beside the
  // digest because it shows at once whether bytes were added or lost.
  const struct {
    const std::vector<std::pair<std::string, std::string>>* sections;
    const char* params;
    int unit, zoom;
    std::size_t size;
    std::uint64_t digest;
  } cases[] = {
      {&sections, "", 0, 100, 923, 13715691873650807349ull},
      {&sections, "<!--DAILY_LEARNING_PARAMS=dai=1;dzo=150;-->", 0, 125, 1048, 18377503561683885711ull},
      {&sections, "<!--DAILY_LEARNING_PARAMS=ddc=1;-->", 0, 100, 966, 12957688855739690935ull},
      {&sections, "", 1, 100, 868, 12479087356500007913ull},
      {&sections, "<!--DAILY_LEARNING_PARAMS=ddc=1;dzo=80;-->", 1, 100, 1092, 9141228955134544129ull},
      {&many, "", 0, 125, 3007786, 9531832980950413225ull},
      {&many, "", 1, 100, 3605291, 7281033574652093374ull},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = Build(Page(*c.sections, c.params), c.unit, c.zoom);
    EXPECT_EQ(file.size(), c.size) << "case " << n;
    EXPECT_EQ(digest(file), c.digest) << "case " << n;
    ++n;
  }
}

TEST_F(DailyLearning, BuilderErrorsLeaveNoDailyFile) {
  const struct {
    const char* page;
    DailyBuildResult result;
    int number;
  } cases[] = {
      {nullptr, DailyBuildResult::kNoBasePage, 0},
      {"short", DailyBuildResult::kBasePageShort, 1},
      {"<html>no body marker here</html>", DailyBuildResult::kNoBodyStart, 3},
      {"<html><!--BODY_START-->", DailyBuildResult::kNoLineAfterBody, 4},
  };
  for (const auto& c : cases) {
    // The base page of the previous case is removed first, so that the case with a null page
    // really has none.
    plat::RemoveFile(base_);
    if (c.page) plat::WriteFileAtomic(base_, c.page);
    // An old daily file is put in place so that its absence afterwards proves it was removed, and
    // was not simply never written.
    plat::WriteFileAtomic(daily_, "old daily file");
    messages_.clear();
    EXPECT_FALSE(BuildDailyFile(base_, daily_, Settings()));
    EXPECT_FALSE(plat::FileExists(daily_)) << c.number;
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], W("אירעה שגיאה ") + std::to_string(c.number) + W(" כללית ביצירת קובץ לימוד יומי!"));
  }
  // A daily file that cannot be written: the previous one stays.
  plat::WriteFileAtomic(base_, Page({{"A", kLong}}));
  plat::WriteFileAtomic(daily_, "old daily file");
  messages_.clear();
  {
    // The inner block limits the life of this object to the one build, so that it is gone before
    // the old file is read back.
    plat::FailingWrite fail;
    EXPECT_FALSE(BuildDailyFile(base_, daily_, Settings()));
  }
  EXPECT_EQ(Read(daily_), "old daily file");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], W("אירעה שגיאה בכתיבת קובץ לימוד יומי!"));
}

TEST_F(DailyLearning, PortionsAndTheirPlaces) {
  Build(Page({{"H1", kLong + " one"}, {"H2", kLong + " two"}, {"H3", kLong + " three"}}));
  std::string prev, next;
  // The start text stands for the beginning of the book, so a quantity of 2 takes H1 and H2 and
  // leaves H3 as the next place.
  config_.SetString("book_7", "StartDay", DailyStartText());
  config_.SetInt("book_7", "Quantity", 2);
  std::string portion = Portion(prev, next);
  EXPECT_NE(portion.find(" one"), std::string::npos);
  EXPECT_NE(portion.find(" two"), std::string::npos);
  EXPECT_EQ(portion.find(" three"), std::string::npos);
  // The link is made of the book's id filled up to seven digits and the key of the heading.
  EXPECT_NE(portion.find("<a href=\"#bm:0000007-^ref0!\""), std::string::npos);
  EXPECT_EQ(next, "H3");
  EXPECT_EQ(prev, "");

  config_.SetString("book_7", "StartDay", "H2");
  config_.SetInt("book_7", "Quantity", 1);
  Portion(prev, next);
  EXPECT_EQ(prev, "H1");
  EXPECT_EQ(next, "H3");
  config_.SetInt("book_7", "Quantity", 2);
  Portion(prev, next);
  // The previous place lies a whole quantity back. From H2 a step of 1 reaches H1, but a step of 2
  // would go before the first heading, so there is none.
  EXPECT_EQ(prev, "");

  config_.SetString("book_7", "StartDay", "H3");
  config_.SetInt("book_7", "Quantity", 1);
  portion = Portion(prev, next);
  EXPECT_NE(portion.find(W("- - סוף הספר - -")), std::string::npos);
  // An empty next place means that the book ends with this portion; the schedule steps rely on
  // that to tell when a book is finished.
  EXPECT_EQ(next, "");
  EXPECT_EQ(prev, "H2");

  config_.SetString("book_7", "StartDay", "H9");
  portion = Portion(prev, next);
  EXPECT_EQ(portion, "<center><small><small><span style='color:rgb(170,130,130);'>" + W("המיקום: ") + "H9" +
                         W(" לא נמצא בספר, יתכן שהדבר נובע משינויי גירסה, אנא הגדר מיקום מחדש") +
                         "</span></small></small></center>");
  plat::RemoveFile(daily_);
  EXPECT_EQ(Portion(prev, next), W("! קובץ הספר היומי לא נמצא !"));
  // NUL bytes and no "^^" anywhere: read without harm.
  plat::WriteFileAtomic(daily_, std::string("#DAILY\n\n#a\0b\nc\0\n#d\n", 19));
  config_.SetString("book_7", "StartDay", "");
  Portion(prev, next);
  SUCCEED();
}

TEST_F(DailyLearning, PreparingPortionsBalancesTags) {
  std::string html = "<span>a<span>b</span>c";
  // The names are passed without ">", so that tags with attributes match too. Two spans are opened
  // and one is closed, so one closing tag is added at the end.
  BalanceTagPairs(html, "<span", "</span");
  EXPECT_EQ(html, "<span>a<span>b</span>c</span>");
  html = "x</small>y";
  BalanceTagPairs(html, "<small", "</small");
  // A closing tag with nothing to close gives way to blanks, so the words on both sides of it do
  // not run together.
  EXPECT_EQ(html, "x  y");
  std::string text = PrepareDailyPortionHtml("<B>a</B><BR><BR>b<!--BODY_END-->rest <a href=\"#NOTE1:k!\">n</a>", "");
  EXPECT_EQ(text.find("rest"), std::string::npos);
  EXPECT_NE(text.find("<b>a</b>"), std::string::npos);
  // The note link is tried again alone because in the text above it stands behind the end marker
  // and is cut off with the rest.
  text = PrepareDailyPortionHtml("<a href=\"#NOTE1:k!\">n</a>", "");
  EXPECT_NE(text.find("xxx=\""), std::string::npos);
  EXPECT_EQ(text.find("#NOTE"), std::string::npos);
  std::string lower = "<DIV class=A></DIV>";
  LowercaseTagNames(lower);
  // The attribute value keeps its capital, since class names and link targets may depend on case.
  EXPECT_EQ(lower, "<div class=A></div>");
}

TEST_F(DailyLearning, ThePageOfTheEnabledBooks) {
  const std::string page = plat::JoinPath(folder_, "page.htm");
  DailyPageLook look;
  ASSERT_TRUE(WriteDailyLearningPage(page, config_, folder_, look, lookup_));
  std::string text = Read(page);
  EXPECT_NE(text.find("daily_orgnize"), std::string::npos);
  EXPECT_EQ(text.find("daily_setting_"), std::string::npos);
  // The date of drawing is stored even when no book is enabled.
  EXPECT_EQ(config_.GetInt("General", "LastDrawTime", "0"), today_);

  Build(Page({{"H1", kLong}, {"H 2 % !#", kLong}, {"H3", kLong}}));
  // 99999 is unknown to the lookup and must not stop the page from being written for book 7 after
  // it.
  config_.SetString("General", "EnabledBooks", "99999,7,");
  ASSERT_TRUE(WriteDailyLearningPage(page, config_, folder_, look, lookup_));
  text = Read(page);
  EXPECT_NE(text.find("#daily_setting_00007!"), std::string::npos);
  // In a link the percent sign of a place is written as %25, so that it is not read as the start
  // of a code; blanks, "!" and "#" stay as they are. The id is filled up to five digits here.
  EXPECT_NE(text.find("#daily_fore_00007_H 2 %25 !#!"), std::string::npos);
  // The settings hold the plain place, not the coded one. Neither a start nor a quantity was set,
  // so the page began at H1 with one portion.
  EXPECT_STREQ(config_.GetString("book_7", "next"), "H 2 % !#");
  std::string place;
  // The command is the link without its "#" in front and its final "!", so the "!" and "#" inside
  // the place have to survive. Decoding gives back exactly what the settings hold.
  ASSERT_TRUE(DailyCommandPlace("daily_fore_00007_H 2 %25 !#", place));
  EXPECT_EQ(place, "H 2 % !#");
}

TEST_F(DailyLearning, ScheduleSteps) {
  config_.SetString("General", "EnabledBooks", "7,");
  // Bad commands change nothing.
  const std::string before = config_.SaveToText();
  // An unknown book, a broken percent code, a place far too long and an empty place. The last is
  // what a step back from the first portion would send.
  for (std::string bad : {std::string("daily_fore_99999_x"), std::string("daily_fore_00007_a%zz"),
                          "daily_fore_00007_" + std::string(2000, 'x'), std::string("daily_back_00007_")})
    EXPECT_FALSE(MoveDailyBook(config_, bad, lookup_)) << bad.substr(0, 30);
  EXPECT_FALSE(ChangeDailyQuantity(config_, 0, 1, lookup_));
  // A missing quantity counts as 1, so this step would lead to 0 and is refused. The same start
  // value explains the 26 after 25 steps up.
  EXPECT_FALSE(ChangeDailyQuantity(config_, 7, -1, lookup_));
  EXPECT_EQ(config_.SaveToText(), before);

  EXPECT_TRUE(MoveDailyBook(config_, "daily_fore_00007_" + W("פרק ב"), lookup_));
  EXPECT_EQ(config_.GetString("book_7", "StartDay"), W("פרק ב"));
  for (int i = 0; i < 25; ++i) EXPECT_TRUE(ChangeDailyQuantity(config_, 7, 1, lookup_));
  EXPECT_EQ(config_.GetInt("book_7", "Quantity"), 26);

  // At the end of the book: OnFinish 1 starts again, 0 stays.
  config_.SetString("book_7", "next", "");
  config_.SetString("book_7", "StartDay", "H3");
  config_.SetInt("book_7", "OnFinish", 0);
  MoveAllDailyBooks(config_, false, lookup_);
  EXPECT_STREQ(config_.GetString("book_7", "StartDay"), "H3");
  config_.SetInt("book_7", "OnFinish", 1);
  MoveAllDailyBooks(config_, false, lookup_);
  EXPECT_EQ(config_.GetString("book_7", "StartDay"), DailyStartText());
  config_.SetString("book_7", "prev", "");
  MoveAllDailyBooks(config_, true, lookup_);
  // A step back with no previous place clears the start instead of leaving it.
  EXPECT_STREQ(config_.GetString("book_7", "StartDay"), "");

  config_.SetString("General", "EnabledBooks", "5,7,");
  RestoreDailyBook(config_, 7);
  // Restoring puts a book at the end of the list. 7 is there already, so nothing changes; 5 moves
  // behind it.
  EXPECT_STREQ(config_.GetString("General", "EnabledBooks"), "5,7,");
  RestoreDailyBook(config_, 5);
  EXPECT_STREQ(config_.GetString("General", "EnabledBooks"), "7,5,");
}

TEST_F(DailyLearning, TheDaysAdvance) {
  // With no drawing stored yet there is no day to count from, so a first start does not advance
  // the books.
  EXPECT_FALSE(DailyAdvanceDue(config_, true, today_));
  config_.SetInt("General", "LastDrawTime", today_ - 10000);
  EXPECT_TRUE(DailyAdvanceDue(config_, true, today_));
  EXPECT_FALSE(DailyAdvanceDue(config_, false, today_));
  config_.SetInt("General", "LastDrawTime", today_);
  EXPECT_FALSE(DailyAdvanceDue(config_, true, today_));
  // Back to the real clock, so the checks below can give just a range: the day, which is the
  // leading part of the number, lies between 1 and 31.
  SetDailyTodayForTests(nullptr);
  const int now = TodayAsNumber();
  EXPECT_GE(now / 10000, 1);
  EXPECT_LE(now / 10000, 31);
}

}  // namespace
