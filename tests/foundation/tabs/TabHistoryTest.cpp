/*
 * Exercises a tab's visit history: recording visits, stepping back and forward, dropping entries
 * by the file name of a page copy, and building the menu of entries. Tests set the global ring
 * size before they construct a TabHistory, then check it with Last() and Current(), which are
 * positions counted from 0 at the oldest entry and are -1 when there is none. Back, Forward and
 * ChooseFromMenu hand the entry they land on to the fixture's loc, title and src.
 */
#include "foundation/tabs/TabHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "platform/CodePage.h"

namespace {

// Runs a test with the ring size and copy count it sets, restoring the defaults afterwards.
class TabHistoryTest : public ::testing::Test {
 protected:
  // The limits are globals shared by the whole test process, so a value left behind would change
  // the outcome of later tests.
  void SetUp() override {
    savedSteps = g_MaxHistorySteps;
    savedFiles = g_MaxHistoryFiles;
  }
  // GoogleTest calls this even when a failed ASSERT ends the test body early, so the globals are
  // put back then too.
  void TearDown() override {
    g_MaxHistorySteps = savedSteps;
    g_MaxHistoryFiles = savedFiles;
  }
  // AddVisit takes the context by pointer, so tests keep the result in a named variable.
  static TabVisitContext Page(const std::string& title = "T", BookInfo* book = nullptr) {
    TabVisitContext c;
    c.title = title;
    c.source.book = book;
    return c;
  }
  // Lists the entries oldest first. An empty history has Last() == -1, so the loop does not run
  // and the list is empty.
  static std::vector<std::string> Locations(const TabHistory& h) {
    std::vector<std::string> out;
    for (int e = 0; e <= h.Last(); ++e) out.push_back(h.Location(e));
    return out;
  }
  int savedSteps = 0;
  int savedFiles = 0;
  std::string loc, title;
  PageSource src;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(TabHistoryTest, FullRingDropsTheOldestAndANewVisitDropsTheForwardEntries) {
  g_MaxHistorySteps = 3;
  TabHistory h;
  TabVisitContext page = Page();
  // Three entries fit, so D pushes out A and the rest move down: B becomes position 0 and D
  // position 2.
  for (const char* l : {"A", "B", "C", "D"}) EXPECT_TRUE(h.AddVisit(l, &page)) << l;
  EXPECT_EQ(Locations(h), (Strings{"B", "C", "D"}));
  EXPECT_EQ(h.Current(), 2);
  ASSERT_TRUE(h.Back(loc, title, src));
  ASSERT_TRUE(h.Back(loc, title, src));
  EXPECT_EQ(loc, "B");
  EXPECT_FALSE(h.Back(loc, title, src));
  // Current is B at position 0, so C and D, which lie ahead of it, go and E takes position 1.
  EXPECT_TRUE(h.AddVisit("E", &page));
  EXPECT_EQ(Locations(h), (Strings{"B", "E"}));
  EXPECT_EQ(h.Current(), 1);
  EXPECT_FALSE(h.Forward(loc, title, src));
}

TEST_F(TabHistoryTest, RingSizeIsForcedIntoOneToFiveHundred) {
  TabVisitContext page = Page();
  struct Case {
    int setting;
    int ring;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {100, 100}, {500, 500}, {501, 500}, {100000, 500}};
  for (const Case& c : cases) {
    g_MaxHistorySteps = c.setting;
    TabHistory h;
    EXPECT_EQ(h.RingSize(), c.ring) << c.setting;
    // 600 visits overfill even the largest ring. With 500 entries the oldest left is L100 (600 -
    // 500); with one entry only L599 remains.
    for (int i = 0; i < 600; ++i) h.AddVisit("L" + std::to_string(i), &page);
    EXPECT_EQ(h.Last(), c.ring - 1) << c.setting;
    EXPECT_EQ(h.Location(h.Last()), "L599") << c.setting;
    EXPECT_EQ(h.Location(0), "L" + std::to_string(600 - c.ring)) << c.setting;
  }
}

TEST_F(TabHistoryTest, SettingsAreReadWithTheirDefaultsAndLimits) {
  struct Case {
    const char* text;
    int steps;
    int files;
  } cases[] = {
      {"", 100, 32},
      {"[General]\r\nMaxHistorySteps=900\r\nMaxHistoryFiles=0\r\n", 500, 1},
      {"[General]\r\nMaxHistorySteps=0\r\nMaxHistoryFiles=5\r\n", 1, 5},
      {"[General]\r\nMaxHistorySteps=40\r\n", 40, 32},
  };
  // The globals carry over from case to case, so a missing key must write its default: the last
  // case expects 32 files although the one before it set 5.
  for (const Case& c : cases) {
    ConfigFile config;
    config.LoadFromText(c.text);
    LoadTabHistorySettings(config);
    EXPECT_EQ(g_MaxHistorySteps, c.steps) << c.text;
    EXPECT_EQ(g_MaxHistoryFiles, c.files) << c.text;
  }
}

TEST_F(TabHistoryTest, VisitsThatAreNotRecorded) {
  g_MaxHistorySteps = 10;
  TabVisitContext plain = Page("Book");
  TabVisitContext attached = Page("Book");
  attached.attachedWindow = true;
  TabVisitContext daily = Page(cp1255::W("מידע יומי"));
  TabVisitContext study = Page(cp1255::W("הלימוד היומי"));
  struct Case {
    const char* why;
    std::string location;
    const TabVisitContext* page;
  } cases[] = {
      {"no page", "A", nullptr},
      {"attached window", "A", &attached},
      {"daily information tab", "A", &daily},
      {"daily study tab", "A", &study},
      {"three points", "/tmp/a...b.htm", &plain},
      {"quiz", "/tmp/" + cp1255::W("חידון") + ".htm", &plain},
      {"new tab", cp1255::W("חדש*"), &plain},
  };
  for (const Case& c : cases) {
    // A new history for each case, so a refusal cannot come from the location already being the
    // current one.
    TabHistory h;
    EXPECT_FALSE(h.AddVisit(c.location, c.page)) << c.why;
    EXPECT_EQ(h.Last(), -1) << c.why;
  }
}

TEST_F(TabHistoryTest, TheCurrentLocationAgainAndTheNextForwardEntry) {
  g_MaxHistorySteps = 10;
  TabHistory h;
  TabVisitContext page = Page();
  EXPECT_TRUE(h.AddVisit("A", &page));
  // False here means that no entry was added.
  EXPECT_FALSE(h.AddVisit("A", &page));
  EXPECT_TRUE(h.AddVisit("B", &page));
  EXPECT_EQ(h.Last(), 1);
  ASSERT_TRUE(h.Back(loc, title, src));
  EXPECT_EQ(loc, "A");
  // Visiting B again follows the forward entry instead of making a new one.
  EXPECT_FALSE(h.AddVisit("B", &page));
  // The refused visit still moved the position, from A at 0 to B at 1.
  EXPECT_EQ(h.Current(), 1);
  EXPECT_EQ(h.Last(), 1);
  // The comparison is exact.
  EXPECT_TRUE(h.AddVisit("b", &page));
  EXPECT_EQ(Locations(h), (Strings{"A", "B", "b"}));
}

TEST_F(TabHistoryTest, EntriesKeepTheTitleAndBookOfTheirVisit) {
  g_MaxHistorySteps = 10;
  TabHistory h;
  // Made-up addresses that are only compared; reading through them would crash.
  auto* book1 = reinterpret_cast<BookInfo*>(0x1000);
  auto* owner1 = reinterpret_cast<BookRecord*>(0x2000);
  TabVisitContext first = Page("First", book1);
  first.source.owner = owner1;
  TabVisitContext second = Page("Second");
  h.AddVisit("A", &first);
  h.AddVisit("B", &second);
  ASSERT_TRUE(h.Back(loc, title, src));
  EXPECT_EQ(loc, "A");
  EXPECT_EQ(title, "First");
  EXPECT_EQ(src.book, book1);
  EXPECT_EQ(src.owner, owner1);
  ASSERT_TRUE(h.Forward(loc, title, src));
  EXPECT_EQ(title, "Second");
  // The null book of the second visit replaces the book1 that Back left in src.
  EXPECT_EQ(src.book, nullptr);
  EXPECT_FALSE(h.Forward(loc, title, src));
}

TEST_F(TabHistoryTest, RemoveCopyDropsEverythingUpToTheNewestVisitOfTheCopy) {
  g_MaxHistorySteps = 10;
  TabHistory h;
  TabVisitContext page = Page();
  for (const char* l : {"/t/his_temp_7_0.htm", "/t/his_temp_7_1.htm#x", "/t/his_temp_7_0.htm#a", "/t/his_temp_7_2.htm",
                        "/t/his_temp_17_0.htm"})
    h.AddVisit(l, &page);
  EXPECT_FALSE(h.RemoveCopy("his_temp_7_9.htm"));
  EXPECT_EQ(h.Last(), 4);
  // The anchor is ignored in the match, so the newest visit of this copy is the one with #a at
  // position 2. Positions 0 to 2 go, including the copy 7_1 between them, and current moves from 4
  // to 1.
  EXPECT_TRUE(h.RemoveCopy("his_temp_7_0.htm"));
  EXPECT_EQ(Locations(h), (Strings{"/t/his_temp_7_2.htm", "/t/his_temp_17_0.htm"}));
  EXPECT_EQ(h.Current(), 1);
  // With the current entry among those dropped, nothing is current; the next visit starts over.
  ASSERT_TRUE(h.Back(loc, title, src));
  // Current is position 0 and the match is at position 1, so both entries go.
  EXPECT_TRUE(h.RemoveCopy("his_temp_17_0.htm"));
  EXPECT_EQ(h.Last(), -1);
  EXPECT_EQ(h.Current(), -1);
  EXPECT_FALSE(h.Back(loc, title, src));
  EXPECT_TRUE(h.AddVisit("N", &page));
  EXPECT_EQ(Locations(h), (Strings{"N"}));
}

TEST_F(TabHistoryTest, MenuMergesRunsOfOneTitle) {
  g_MaxHistorySteps = 10;
  TabHistory h;
  TabVisitContext a = Page("A"), b = Page("B");
  h.AddVisit("1", &a);
  h.AddVisit("2", &a);
  h.AddVisit("3", &b);
  int current = -1;
  std::vector<HistoryMenuItem> items = h.MenuItems(current);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(HistoryMenuText(items[0]), "A  (2)");
  EXPECT_EQ(items[0].kind, HistoryMenuItem::kBack);
  EXPECT_EQ(items[0].steps, 1);  // the nearest of the two
  EXPECT_EQ(HistoryMenuText(items[1]), "B");
  // This is an index into the menu items; in the history B stands at position 2.
  EXPECT_EQ(current, 1);
  // Choosing the first item goes back one step.
  EXPECT_TRUE(h.ChooseFromMenu([](const auto&, int) { return 0; }, loc, title, src));
  EXPECT_EQ(loc, "2");
  EXPECT_EQ(title, "A");
  EXPECT_EQ(h.Current(), 1);
  // Now the current item merges with the run before it; the forward item is B.
  items = h.MenuItems(current);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(HistoryMenuText(items[0]), "A  (2)");
  EXPECT_EQ(current, 0);
  EXPECT_EQ(items[1].kind, HistoryMenuItem::kForward);
  // The current item, or no choice, moves nowhere.
  EXPECT_FALSE(h.ChooseFromMenu([](const auto&, int c) { return c; }, loc, title, src));
  EXPECT_FALSE(h.ChooseFromMenu([](const auto&, int) { return -1; }, loc, title, src));
  EXPECT_EQ(h.Current(), 1);
  // Item 1 is the forward item B, one step ahead of the current entry.
  EXPECT_TRUE(h.ChooseFromMenu([](const auto&, int) { return 1; }, loc, title, src));
  EXPECT_EQ(loc, "3");
}

TEST_F(TabHistoryTest, MenuOfAnEmptyHistoryAndItsLimits) {
  // Large enough to hold all 101 visits, so only the menu's own limit shortens the list.
  g_MaxHistorySteps = 500;
  TabHistory empty;
  int current = -1;
  std::vector<HistoryMenuItem> items = empty.MenuItems(current);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].title, cp1255::W("הדף הנוכחי"));
  EXPECT_EQ(items[0].kind, HistoryMenuItem::kCurrent);

  TabHistory h;
  for (int i = 0; i < 101; ++i) {
    // Each visit has its own title, so no items merge.
    TabVisitContext page = Page("T" + std::to_string(i));
    h.AddVisit(std::to_string(i), &page);
  }
  // From position 100 back to 50, which leaves 50 entries on either side.
  for (int i = 0; i < 50; ++i) h.Back(loc, title, src);
  items = h.MenuItems(current);
  // 30 items back, the current one and 30 forward: T20 to T80, with T50 at index 30.
  ASSERT_EQ(items.size(), 61u);
  EXPECT_EQ(current, 30);
  EXPECT_EQ(items[0].title, "T20");
  EXPECT_EQ(items[0].steps, 30);
  EXPECT_EQ(items[30].title, "T50");
  EXPECT_EQ(items[60].title, "T80");
  // Item 0 lies 30 steps back, so the position goes from 50 to 20 in one choice.
  EXPECT_TRUE(h.ChooseFromMenu([](const auto&, int) { return 0; }, loc, title, src));
  EXPECT_EQ(loc, "20");
  EXPECT_EQ(h.Current(), 20);
}
