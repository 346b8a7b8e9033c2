// The main window's services that need no window: a file read into the shared buffer and a
// text found in it, the error text, the user's text files, the title text, the Bible-book
// numbering of bookmark links, the named book lists and the glossary editor's following.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/MainServices.h"
#include "app/MainTitle.h"
#include "app/PageCommandDispatcher.h"
#include "app/PollHub.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/SharedTextBuffer.h"
#include "library/BookTable.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// ---- LoadFileAndFind ---------------------------------------------------------------------------

class LoadFileAndFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 0 byte early in the file: the search must not stop at it.
    content_ = std::string("head\0", 5) + "-" + H("בראשית ברא") + "-tail";
    path_ = plat::JoinPath(temp_.Path(), "book.txt");
    WriteBytes(path_, content_);
    WriteBytes(plat::JoinPath(temp_.Path(), "empty.txt"), "");
  }
  // The offset of the result in the shared buffer, -1 for null.
  static long long Offset(const char* found) {
    if (!found) return -1;
    return found - GlobalGetTextBuffer(0);
  }
  TempFolder temp_;
  std::string content_;
  std::string path_;
};

TEST_F(LoadFileAndFindTest, TableOfLimitsAndTexts) {
  const long long hebrew = static_cast<long long>(content_.find(H("ברא ")));
  const long long size = static_cast<long long>(content_.size());
  struct Case {
    std::string text;
    long long maxBytes;
    long long expected;  // offset, -1 for null
  } cases[] = {
      {"", 1000, 0},  // an empty text: the start
      {"head", 1000, 0},
      {H("ברא "), 1000, hebrew},  // after the 0 byte
      {"-tail", 1000, size - 5},
      {"-tail", size, size - 5},        // the limit exactly at the end
      {"-tail", size - 1, -1},          // the text runs past the limit
      {H("ברא "), hebrew + 4, hebrew},  // ends right at the limit
      {H("ברא "), hebrew + 3, -1},
      {"", 0, 0},  // nothing read, an empty text still at the start
      {"h", 0, -1},
      {"missing", 1000, -1},
      {"head", -1, -1},        // a negative limit reads nothing
      {"head", LLONG_MAX, 0},  // a generous limit reads only what the file holds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Offset(LoadFileAndFind(path_, c.text, c.maxBytes, 0)), c.expected)
        << "text '" << c.text << "' max " << c.maxBytes;
    EXPECT_EQ(Offset(GlobalLoadFileAndFind(path_, c.text, c.maxBytes)), c.expected) << c.text;
  }
}

TEST_F(LoadFileAndFindTest, TheBytesReadEndWithAZeroAndTheRoomIsThere) {
  ASSERT_NE(LoadFileAndFind(path_, "", 7, 0), nullptr);
  const char* buffer = GlobalGetTextBuffer(0);
  EXPECT_EQ(std::string(buffer, 7), content_.substr(0, 7));
  EXPECT_EQ(buffer[7], 0);

  const long long extra = 2500000;  // more than the buffer's first size
  char* found = LoadFileAndFind(path_, "-tail", 1000, extra);
  ASSERT_NE(found, nullptr);
  EXPECT_GE(SharedTextBufferSize(), content_.size() + extra + 1);
  // The room after the text is usable.
  std::memset(GlobalGetTextBuffer(0) + content_.size() + 1, 'x', static_cast<std::size_t>(extra));
  EXPECT_EQ(std::string(found), "-tail");
}

TEST_F(LoadFileAndFindTest, UnreadableFilesGiveNull) {
  for (const std::string& path : {plat::JoinPath(temp_.Path(), "none.txt"), temp_.Path(), std::string()}) {
    EXPECT_EQ(LoadFileAndFind(path, "", 100, 0), nullptr) << path;
    EXPECT_EQ(GlobalLoadFileAndFind(path, "", 100), nullptr) << path;
  }
  EXPECT_EQ(LoadFileAndFind(path_, "", 100, -1), nullptr);
  // An empty file can be read: an empty text is at its start, any other is not there.
  const std::string empty = plat::JoinPath(temp_.Path(), "empty.txt");
  EXPECT_EQ(Offset(GlobalLoadFileAndFind(empty, "", 100)), 0);
  EXPECT_EQ(GlobalLoadFileAndFind(empty, "a", 100), nullptr);
}

TEST_F(LoadFileAndFindTest, NoMemoryGivesNullAndTheMessage) {
  MessageCatcher messages;
  SetSharedTextBufferLimitForTests(2100000);
  char* found = LoadFileAndFind(path_, "", 100, 3000000);
  SetSharedTextBufferLimitForTests(0);
  EXPECT_EQ(found, nullptr);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_NE(messages.Messages()[0].find("fail to allocate memory"), std::string::npos);
  // The next request has the buffer again.
  EXPECT_EQ(Offset(LoadFileAndFind(path_, "head", 100, 0)), 0);
}

// ---- ShowErrorDlg --------------------------------------------------------------------------------

TEST(ErrorText, FormattedCutAndShownAsAnError) {
  std::string text, title;
  unsigned flags = 0;
  UserMessageHandler previous = SetUserMessageHandler([&](std::string_view t, std::string_view ti, unsigned f) {
    text = std::string(t);
    title = std::string(ti);
    flags = f;
    return static_cast<int>(kIdOk);
  });
  const std::string word = H("שלום");
  ShowErrorDlg("%s != %s", word.c_str(), "x");
  EXPECT_EQ(text, word + " != x");
  EXPECT_EQ(title, FailureTitle());
  EXPECT_EQ(flags & kMsgIconError, kMsgIconError);

  // Outside text is an argument: its '%' are shown as they are.
  ShowErrorDlg("%s", "100%s %n %d");
  EXPECT_EQ(text, "100%s %n %d");

  // At most 8,160 bytes.
  const std::string longText(10000, 'a');
  ShowErrorDlg("[%s]", longText.c_str());
  EXPECT_EQ(text.size(), kMaxErrorTextBytes);
  EXPECT_EQ(text, "[" + std::string(kMaxErrorTextBytes - 1, 'a'));
  EXPECT_EQ(FormatErrorText("%s", std::string(kMaxErrorTextBytes, 'b').c_str()).size(), kMaxErrorTextBytes);
  EXPECT_EQ(FormatErrorText("%d-%d", 1, 2), "1-2");
  SetUserMessageHandler(previous);
}

// ---- The user's text files -----------------------------------------------------------------------

TEST(UserTextFile, MadeWhenMissingAndLeftAsItIs) {
  TempFolder temp;
  const std::string saved = g_UserDataFolder;
  g_UserDataFolder = temp.Path();
  std::string path;
  ASSERT_TRUE(OpenUserTextFile(path, true));
  EXPECT_EQ(path, plat::JoinPath(temp.Path(), "input.txt"));
  EXPECT_TRUE(plat::FileExists(path));
  EXPECT_EQ(ReadBytes(path), "");

  WriteBytes(plat::JoinPath(temp.Path(), "input2.txt"), "kept\r\n");
  ASSERT_TRUE(OpenUserTextFile(path, true, "input2.txt"));
  EXPECT_EQ(ReadBytes(path), "kept\r\n");

  const std::string hebrew = H("קלט.txt");
  ASSERT_TRUE(OpenUserTextFile(path, true, hebrew.c_str()));
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(temp.Path(), hebrew)));

  g_UserDataFolder = plat::JoinPath(temp.Path(), "no-such-folder");
  EXPECT_FALSE(OpenUserTextFile(path, true));
  g_UserDataFolder = saved;
}

// ---- Small helpers -------------------------------------------------------------------------------

TEST(SmallHelpers, TrimTrailingBlanksAndTheQueryMarker) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc  ", "abc"}, {"  abc", "  abc"}, {"a b ", "a b"},         {"a\t ", "a\t"},
      {"", ""},         {"   ", ""},        {H("שלום "), H("שלום")},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimTrailingBlanks(c.in), c.out) << "'" << c.in << "'";
  EXPECT_EQ(CtrlQueryMarker(true), "<?>");
  EXPECT_EQ(CtrlQueryMarker(false), "");
}

TEST(SmallHelpers, MainFontNameAndIdenticalFiles) {
  const std::string saved = g_PageFontFamily;
  g_PageFontFamily = "Frank Ruehl";
  EXPECT_EQ(GlobalGetMainFontName(), "Frank Ruehl");
  g_PageFontFamily = saved;

  TempFolder temp;
  const std::string a = plat::JoinPath(temp.Path(), "a"), b = plat::JoinPath(temp.Path(), "b");
  WriteBytes(a, "same");
  WriteBytes(b, "same");
  EXPECT_TRUE(GlobalFilesAreIdentical(a, b));
  WriteBytes(b, "samE");
  EXPECT_FALSE(GlobalFilesAreIdentical(a, b));
  EXPECT_FALSE(GlobalFilesAreIdentical(a, plat::JoinPath(temp.Path(), "none")));
}

// ---- The glossary editor following the tree -------------------------------------------------------

TEST(GlossaryFollow, FromTheFirstSelectionWhileVisibleOn) {
  GlossaryFollow follow;
  // visible at each selection -> loads
  const std::pair<bool, bool> steps[] = {
      {false, false},                // never seen: nothing
      {false, false}, {true, true},  // visible now
      {false, true},                 // hidden again, but it was visible at an earlier selection
      {false, true},
  };
  for (const auto& [visible, loads] : steps) EXPECT_EQ(follow.OnBookSelected(visible), loads);
  EXPECT_EQ(GlossaryFilePath("/u", H("בראשית.txt")), "/u/" + H("בראשית.txt") + ".dic.txt");
}

// ---- The title -------------------------------------------------------------------------------------

TEST(MainTitleText, TableOfParts) {
  const std::string date = H("יום ב', ט\"ו ניסן, ה'תשפ\"ד");
  const std::string near = H("שקיעה מתקרב  (עוד 5 דקות בערך)");
  const std::string far = H("שקיעה  עוד 90 דקות בערך");
  const std::string stats = H("לימוד נוכחי: 0:00:05 שנ' ");
  struct Case {
    std::string alarm, status, suffix;
    std::int64_t tick;
    std::string title;
  } cases[] = {
      {"", "", "", 0, date},
      {"", "ok", "", 0, date + "  -  ok"},
      {"", "", stats, 0, date + "  -  " + stats},
      {"", "ok", stats, 0, date + "  -  ok " + stats},
      {far, "ok", stats, 0, far + "  -  " + date + "  -  ok " + stats},
      {far, "", "", 450, far + "  -  " + date + "  -   "},  // the alarm's form as it is
      {far, "", "", 599, far + "  -  " + date + "  -   "},  // a far alarm does not blink
      {near, "ok", "", 0, near + "  -  " + date + "  -  ok "},
      {near, "ok", "", 299, near + "  -  " + date + "  -  ok "},
      {near, "ok", "", 300, date + "  -  ok"},  // blinks off for the second half of 600 ms
      {near, "ok", "", 599, date + "  -  ok"},
      {near, "ok", "", 600, near + "  -  " + date + "  -  ok "},
      {near, "ok", "", 1234567 * 600 + 301, date + "  -  ok"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildMainWindowTitle({c.alarm, date, c.status, c.suffix}, c.tick), c.title)
        << "alarm '" << c.alarm << "' status '" << c.status << "' tick " << c.tick;
}

TEST(MainTitleText, SetOnlyWhenChangedAndTheStatusKept) {
  MainTitle title;
  std::string text;
  EXPECT_TRUE(title.Update(nullptr, "", "D", "", 0, text));
  EXPECT_EQ(text, "D");
  EXPECT_FALSE(title.Update(nullptr, "", "D", "", 10, text));  // unchanged: not set again
  EXPECT_TRUE(title.Update("checking", "", "D", "", 20, text));
  EXPECT_EQ(text, "D  -  checking");
  EXPECT_FALSE(title.Update(nullptr, "", "D", "", 30, text));  // null keeps the last status
  EXPECT_TRUE(title.Update(nullptr, "", "E", "", 40, text));   // a new day
  EXPECT_EQ(text, "E  -  checking");
  EXPECT_TRUE(title.Update("", "", "E", "", 50, text));  // an empty status clears it
  EXPECT_EQ(text, "E");
  // A blinking alarm changes the title twice a period, and only then.
  const std::string near = H("מתקרב");
  int changes = 0;
  for (std::int64_t t = 0; t < 1200; t += 10) changes += title.Update(nullptr, near, "E", "", t, text);
  EXPECT_EQ(changes, 4);
}

std::time_t LocalTimeOf(int year, int month, int day, int hour) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

TEST(MainTitleText, TodayFromTheProgramClockWithTheOmer) {
  plat::FakeClock clock;
  plat::SetClock(&clock);
  // 15 Nisan 5784 (23 April 2024): no omer by day, the first count in the evening.
  clock.wall = LocalTimeOf(2024, 4, 23, 10);
  const std::string morning = TitleDateText();
  clock.wall = LocalTimeOf(2024, 4, 23, 17);
  const std::string evening = TitleDateText();
  // 16 Nisan: the first day of the count.
  clock.wall = LocalTimeOf(2024, 4, 24, 10);
  const std::string next = TitleDateText();
  // A day far from the omer.
  clock.wall = LocalTimeOf(2024, 10, 1, 12);
  const std::string autumn = TitleDateText();
  plat::SetClock(nullptr);

  EXPECT_NE(morning.find(H("ניסן")), std::string::npos) << cp1255::ToUtf8(morning);
  EXPECT_EQ(morning.find(H("לעומר")), std::string::npos) << cp1255::ToUtf8(morning);
  EXPECT_NE(evening.find(H("בלילה סופרים")), std::string::npos) << cp1255::ToUtf8(evening);
  EXPECT_NE(next.find(H("לעומר")), std::string::npos) << cp1255::ToUtf8(next);
  EXPECT_NE(next, morning);
  EXPECT_EQ(autumn.find(H("לעומר")), std::string::npos) << cp1255::ToUtf8(autumn);
}

TEST(MainTitleText, TheHandlerGetsTheStatus) {
  std::vector<std::string> seen;
  UpdateMainWindowTitle("nobody listens");  // no handler: nothing happens
  MainTitleHandler previous =
      SetMainWindowTitleHandler([&](const char* status) { seen.push_back(status ? status : "<null>"); });
  UpdateMainWindowTitle("checking");
  UpdateMainWindowTitle(nullptr);
  SetMainWindowTitleHandler(previous);
  EXPECT_EQ(seen, (std::vector<std::string>{"checking", "<null>"}));
}

TEST(MainTitleText, DutiesFilledInAfterTheHubWasMade) {
  PollHub hub(PollDuties{});
  int titles = 0;
  bool alarm = false;
  hub.Duties().updateTitle = [&] { ++titles; };
  hub.Duties().alarmActive = [&] { return alarm; };
  for (int i = 0; i < 200; ++i) hub.Tick(false, true, i * 10);
  EXPECT_EQ(titles, 2);
  alarm = true;
  for (int i = 0; i < 5; ++i) hub.Tick(false, true, 2000 + i * 10);
  EXPECT_EQ(titles, 7);
}

// ---- Bookmark links to Bible books under another numbering ------------------------------------------

TEST(BookmarkKeys, MappedToTheInstalledEdition) {
  const auto installed = [](int id) { return id == 1424 || id == 766 || id == 1001; };
  const std::string place = H("-#פרק א");
  struct Case {
    std::string key, expected;
  } cases[] = {
      {"0000760" + place, "0001424" + place},  // pointed -> third numbering
      {"0000721" + place, "0001424" + place},  // unpointed -> third numbering
      {"0001431" + place, "0000766" + place},  // third numbering -> pointed
      {"0001424" + place, "0001424" + place},  // installed: as it is
      {"0001001" + place, "0001001" + place},
      {"0000722" + place, "0000722" + place},  // the mapped book is not installed either
      {"0009999" + place, "0009999" + place},  // no Bible book
      {"0000000" + place, "0000000" + place},
      {"760" + place, "760" + place},  // not a seven-digit id
      {"00007x0" + place, "00007x0" + place},
      {"0000760&sel", "0000760&sel"},  // no '-' after the id
      {"0000760", "0000760"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapBookmarkKeyToInstalledBook(c.key, installed), c.expected) << cp1255::ToUtf8(c.key);
}

TEST(BookmarkKeys, TheDispatcherOpensTheInstalledEdition) {
  g_BookTable.Clear();
  BookRecord record;
  record.info.uniqueId = 1424;
  g_BookTable.Append(record);
  RecordingPageCommandTargets targets;
  PageCommandDispatcher dispatcher(targets);
  dispatcher.Dispatch("bm:0000760-#a", 0, false);
  dispatcher.Dispatch("bm:0001424-#a", 1, false);
  dispatcher.Dispatch("bm:0000800-#a", 1, false);
  g_BookTable.Clear();
  EXPECT_EQ(targets.calls,
            (std::vector<std::string>{"GoToBookmark(0001424-#a,0,false)", "GoToBookmark(0001424-#a,1,false)",
                                      "GoToBookmark(0000800-#a,1,false)"}));
}

TEST(LinkEditPane, TheDispatcherRemembersIt) {
  RecordingPageCommandTargets targets;
  PageCommandDispatcher dispatcher(targets);
  EXPECT_EQ(dispatcher.LastLinkEditPane(), -1);
  dispatcher.Dispatch("LnkEdit3", 1, false);
  EXPECT_EQ(dispatcher.LastLinkEditPane(), 1);
  dispatcher.Dispatch("bm:x", 0, false);  // other commands leave it
  EXPECT_EQ(dispatcher.LastLinkEditPane(), 1);
  dispatcher.Dispatch("LnkEdit12", 0, false);
  EXPECT_EQ(dispatcher.LastLinkEditPane(), 0);
}

// ---- Named book lists of Config.txt ----------------------------------------------------------------

TEST(NamedBooksListOfConfig, FromTheProgramSettings) {
  ConfigFile saved = g_ProgramConfig;
  g_ProgramConfig.LoadFromText(
      H("[BooksList]\r\nSize=2\r\nListName0=משנה\r\nBooksList0=1002,\r\n"
        "ListName1=תנ''ך\r\nBooksList1=H02\r\n"));
  auto mishna = FindNamedBooksList(H("משנה"));
  auto tanakh = FindNamedBooksList(H("תנ\"ך"));
  auto none = FindNamedBooksList(H("גמרא"));
  g_ProgramConfig = saved;
  ASSERT_TRUE(mishna && tanakh);
  EXPECT_EQ(*mishna, std::vector<int>{1002});
  EXPECT_EQ(*tanakh, std::vector<int>{5});
  EXPECT_FALSE(none);
}

}  // namespace
