// The favourites tree's rules without the tree: the icon of a bookmark (group, state, check
// bit), the text it shows, the icon files in the order of the image list, the check marks by
// kind, moving a bookmark up or down, and which bookmarks open at start-up.
#pragma once

#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"

// Groups of the icons.
enum BookmarkGroup : int {
  kPlainBookmark = 0,
  kRememberBookmark = 1,
  kAudioBookmark = 2,
  kVideoBookmark = 3,
  kPresentationEvent = 4,
  kAudioPackageBookmark = 5,
  kVideoPackageBookmark = 6,
  kPresentationSubEvent = 7,  // an event of "tp=" 4
};
inline constexpr int kBookmarkIconCount = 80;
inline constexpr int kBookmarkIconWidth = 39;
inline constexpr int kBookmarkIconHeight = 16;
// The check box of an icon: this many pixels at the edge where the items begin.
inline constexpr int kBookmarkCheckArea = 18;

// The icon files relative to the program folder, in the order of the image list:
// "pics/BOOKMARKS/stb<group>-<u|c>-s<state>.ico" for groups 0-6 and states 0-4 (unchecked, then
// checked), then group 7 state 0, then group 4's icons of states 1-4 again.
std::vector<std::string> BookmarkIconFiles();

// 0 when the name holds no "@@@@"; otherwise the event's "tp=" type (0 without one). outText
// gets "%s  x  %s" of the title and the event's time text (the title alone when the event does
// not parse); outTail the text after "@@@@" without the '@' and blanks that follow it.
int GetPresentationEventType(const std::string& name, std::string* outText, std::string* outTail);

struct BookmarkAppearance {
  int group = 0;
  int state = 0;
  int image = 0;     // group x 10 + state x 2, unchecked
  std::string text;  // what the tree shows
};
// The appearance of the named section of the file.
BookmarkAppearance GetBookmarkAppearance(ConfigFile& file, const std::string& section);

// What one tree item says about its bookmark, for the check marks by kind.
struct FavoritesItemInfo {
  std::string key;
  std::string name;
};
// Kinds 2 to 7 of the favourites menu: which items of the list (in tree order) the kind sets.
// Kinds 5 and 6 leave the first occurrence of a value alone; at most 4,096 values are kept.
std::vector<bool> MatchBookmarksByKind(const std::vector<FavoritesItemInfo>& items, int kind);
inline constexpr std::size_t kMaxKindValues = 4096;

// Swaps the names of the sections of bookmarks a and b (through a temporary name, since the
// file finds sections by name).
void SwapBookmarkSections(ConfigFile& file, int a, int b);

// The bookmarks that open at start-up, in file order: remember-my-place bookmarks whose
// LoadingMode is not 0; pane 1 (the second) for LoadingMode 2, else pane 0.
struct StartupBookmark {
  int index = 0;
  int pane = 0;
};
std::vector<StartupBookmark> ChooseStartupBookmarks(ConfigFile& file);

// Whether the daily-learning page opens after them: DailyAutoLoad on and EnabledBooks of the
// daily-learning settings naming at least one book.
bool DailyLearningWanted(bool dailyAutoLoad, ConfigFile& dailyLearningConfig);

// The books that the presentation events of a file point at (types 1, 2 and 4; type 2 without
// an id counts for book 50), each with its title, id and earliest event time; at most 254.
struct PresentationBook {
  std::string title;
  int id = 0;
  double firstTime = 0.0;
};
inline constexpr int kMaxPresentationBooks = 254;
std::vector<PresentationBook> CollectPresentationBooks(ConfigFile& file);
