// The player's status text and its split, the timer's rules, the seek buttons, the media menu
// and the pane's room.
#include <gtest/gtest.h>

#include "media/PlayerPaneLayout.h"
#include "media/PlayerRules.h"
#include "platform/CodePage.h"

namespace {

using cp1255::W;

// The second argument is the player's state. State 0 gives the waiting text whatever time and path
// come with it, and a negative time gives dots in place of the clock.
TEST(PlayerStatus, TextAndSplit) {
  // The fraction is cut, not rounded: 75.9 seconds show as 0:01:15.
  EXPECT_EQ(BuildPlayerStatusText(75.9, 3, "/l/b.wav"), "0:01:15  /l/b.wav");
  EXPECT_EQ(BuildPlayerStatusText(3661, 2, "x"), "1:01:01  x");
  EXPECT_EQ(BuildPlayerStatusText(12, 0, "/l/b.wav"), W("ממתין לקובץ"));
  EXPECT_EQ(BuildPlayerStatusText(-3, 1, "/l/b.wav"), "......    /l/b.wav  ");

  // The split undoes the text built above: the clock goes to time, the full path to the tooltip
  // and its last part to name. Both kinds of slash end a folder, whatever the platform.
  StatusSplit s = SplitStatusText("0:01:15  /l/b.wav");
  EXPECT_EQ(s.time, "0:01:15");
  EXPECT_EQ(s.name, "b.wav");
  EXPECT_EQ(s.tooltip, "/l/b.wav");
  s = SplitStatusText("0:01:15  C:\\a\\b.mp3");
  EXPECT_EQ(s.name, "b.mp3");
  s = SplitStatusText(W("ממתין לקובץ"));
  EXPECT_EQ(s.time, "");
  EXPECT_EQ(s.name, W("ממתין לקובץ"));
  // Not beginning with a digit: the whole text is the name's.
  s = SplitStatusText("......    /l/b.wav  ");
  EXPECT_EQ(s.time, "");
  EXPECT_EQ(s.tooltip, "......    /l/b.wav  ");
}

// Tick takes the state, the position and whether saving is on. A save needs a position other than
// the last saved one and ten seconds since that save.
TEST(PlayerTimer, WritesOnStateChangesAndSavesThePositionEveryTenSeconds) {
  double now = 100.0;
  // The lambda holds now by reference, so changing the variable moves the rules' clock and the
  // test never waits.
  PlayerTimerRules rules([&] { return now; });
  // State 0 and position 0 match what the rules start with, so this first tick asks for nothing.
  PlayerTimerRules::Actions a = rules.Tick(0, 0, true);
  EXPECT_FALSE(a.writeRecentList);
  EXPECT_FALSE(a.savePosition);  // the position did not change
  a = rules.Tick(3, 0.5, true);
  EXPECT_TRUE(a.writeRecentList);
  EXPECT_TRUE(a.savePosition);  // 100 seconds since the clock's zero
  // The clock is at 109, nine seconds after the save at 100, so the new position has to wait.
  now += 9;
  a = rules.Tick(3, 10.4, true);
  EXPECT_FALSE(a.writeRecentList);
  EXPECT_FALSE(a.savePosition);
  // At 110 exactly ten seconds have passed, which is enough.
  now += 1;
  a = rules.Tick(3, 10.5, true);
  EXPECT_TRUE(a.savePosition);
  now += 20;
  EXPECT_FALSE(rules.Tick(3, 10.5, true).savePosition);  // the same position
  EXPECT_FALSE(rules.Tick(3, 40, false).savePosition);   // saving off
  // The state goes from 3 to 2, so the list is written. Position 40 still differs from the saved
  // 10.5, as the tick with saving off did not store it, and 20 seconds have passed since 110.
  a = rules.Tick(2, 40, true);
  EXPECT_TRUE(a.writeRecentList);
  EXPECT_TRUE(a.savePosition);
  // A clock that went back counts by its distance.
  now -= 30;
  // The clock now reads 100, 30 seconds before the last save at 130. Without taking the distance,
  // saving would stop until the clock caught up.
  EXPECT_TRUE(rules.Tick(2, 41, true).savePosition);
}

// Ctrl makes a step ten times as long: 1503 goes from 3 to 4, or to 13 with Ctrl, and 1504 from 10
// to 70 or 610. Steps back stop at 0. The function is given no length, so the end of the media is
// no limit here. For 1028 the answer is -1, which is no position.
TEST(PlayerSeek, StepsAndLimits) {
  struct Case {
    int id;
    double position;
    bool ctrl;
    double target;
  };
  const Case cases[] = {
      {1021, 0.5, false, 0.0}, {1021, 30, true, 20},  {1021, 5, true, 0},   {1503, 3, false, 4},
      {1503, 3, true, 13},     {1022, 90, false, 30}, {1022, 90, true, 0},  {1504, 10, false, 70},
      {1504, 10, true, 610},   {1024, 99, false, 0},  {1028, 5, false, -1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SeekButtonTarget(c.id, c.position, c.ctrl), c.target) << c.id;
}

TEST(MediaMenu, RecentEntriesOldestFirstWithTheCurrentGreyedAndMarked) {
  ComboHistory recent;
  EXPECT_EQ(BuildMediaMenu(recent, "", false).back().command, 5);  // no separator without entries
  recent.Add("http://h/x.mp3");
  // Index 0 is the entry just added. Its number is the position in tenths of a second: 120 shows
  // as 0:00:12 and 755 as 0:01:15.
  recent.GetItem(0)->number = 120;
  recent.Add("lesson.wav");  // no separator, no address: left out
  recent.Add("/l/a.wav");
  recent.Add("/l/b.wav");
  recent.GetItem(0)->number = 755;
  const std::vector<MediaMenuItem> items = BuildMediaMenu(recent, "/l/b.wav", false);
  std::vector<int> commands;
  for (const MediaMenuItem& i : items) commands.push_back(i.command);
  // After the fixed entries and the separator, 0, a recent entry has command 1000 plus its index
  // in the history. The newest is 1000, and 1002 is missing because lesson.wav was left out; the
  // others keep their numbers, so a command still finds its entry.
  EXPECT_EQ(commands, (std::vector<int>{4, 1, 3, 6, 5, 0, 1003, 1001, 1000}));
  EXPECT_EQ(items[6].text, "0:00:12  x.mp3  " + W("(נגינה הכי ישנה) "));
  EXPECT_EQ(items[7].text, "0:00:00  a.wav  ");
  EXPECT_EQ(items[8].text, "0:01:15  b.wav  " + W("(מנוגן כרגע) "));
  EXPECT_TRUE(items[8].greyed);
  EXPECT_TRUE(items[8].radio);
  EXPECT_FALSE(items[7].greyed || items[7].radio);
  // The download is greyed for a local source, enabled for an address.
  EXPECT_TRUE(items[2].greyed);
  EXPECT_FALSE(BuildMediaMenu(recent, "http://h/x.mp3", false)[2].greyed);
  EXPECT_FALSE(BuildMediaMenu(recent, "www.h/x.mp3", false)[2].greyed);
  // The site entry only in developer or co-editor mode.
  EXPECT_EQ(BuildMediaMenu(recent, "", true)[2].command, 2);
  EXPECT_EQ(ProposedDownloadName("http://h/d/x.mp3"), "x.mp3");
  EXPECT_EQ(ProposedDownloadName("C:\\a\\b.mp3"), "b.mp3");
  // Without a slash or backslash there is no name to propose.
  EXPECT_EQ(ProposedDownloadName("x.mp3"), "");
}

// In mode 0 the first argument chooses between 112 and 286; mode 1 gives 112 and mode 2 gives 286
// against it. With the third and fourth arguments set the room is 286 + 64 = 350, with the fourth
// alone 112 + 32 = 144. A false last argument gives 0 even where 286 would apply.
TEST(PlayerPane, RoomByLayoutModeAndEditor) {
  EXPECT_EQ(PlayerPaneRoom(false, 0, false, false, true), 112);
  EXPECT_EQ(PlayerPaneRoom(true, 0, false, false, true), 286);
  EXPECT_EQ(PlayerPaneRoom(true, 1, false, false, true), 112);
  EXPECT_EQ(PlayerPaneRoom(false, 2, false, false, true), 286);
  EXPECT_EQ(PlayerPaneRoom(false, 2, true, true, true), 350);
  EXPECT_EQ(PlayerPaneRoom(false, 0, false, true, true), 144);
  EXPECT_EQ(PlayerPaneRoom(true, 0, true, false, false), 0);
}

TEST(PlayerPane, LocationsReadOnceAndWrittenFromTheFirstValues) {
  PlayerPaneLocations saved;
  EXPECT_FALSE(ReadPlayerPaneLocations("1,2,3,4", "0,10*,0*,0*", "1*,16*,1*,0*", saved));  // base2's third needs '*'
  // The second text has three values where four are needed.
  EXPECT_FALSE(ReadPlayerPaneLocations("0,0,0*,0", "0,10*,0*", "1*,16*,1*,0*", saved));
  ASSERT_TRUE(ReadPlayerPaneLocations("5,6,7*,8", "1,20*,3*,4*", "9*,30*,11*,12*", saved));
  // A room of 286 gives base2 8 + 286 = 294, the background 286 - 6 = 280 and the player 286 - 4 =
  // 282. The player's first value goes down by one and its last two go up by one.
  PlayerPaneTexts t = WritePlayerPaneLocations(saved, 286);
  EXPECT_EQ(t.base2, "5,6,7*,294*");
  EXPECT_EQ(t.background, "1,280*,3*,4*");
  EXPECT_EQ(t.player, "8*,282*,12*,13*");
  // Worked out from the saved values again and not from the last result, so base2 returns to 8 and
  // repeated layouts do not add up.
  t = WritePlayerPaneLocations(saved, 0);
  EXPECT_EQ(t.base2, "5,6,7*,8*");
  EXPECT_EQ(t.background, "1,-6*,3*,4*");
}

}  // namespace
