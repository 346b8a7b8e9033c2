/*
 * Works out what the favourites tree shows and does, from the sections of a bookmark file and
 * without touching a window. One numbering ties the icons together: BookmarkIconFiles lists the
 * files so that group x 10 + state x 2 is an unchecked icon and the next number its checked one,
 * and GetBookmarkAppearance computes that number. A name containing "@@@@" is a title followed by
 * presentation event data, which overrides the ordinary icon and text. The other functions mark,
 * swap or select bookmarks by walking them in file order.
 */
#include "personal/FavoritesModel.h"

#include <cstdlib>
#include <unordered_set>

#include "foundation/browser/MediaFileKind.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookTable.h"
#include "media/PresentationEvent.h"
#include "personal/BookmarkFile.h"
#include "personal/ContentsElements.h"

std::vector<std::string> BookmarkIconFiles() {
  std::vector<std::string> files;
  files.reserve(kBookmarkIconCount);
  auto add = [&](int group, int state) {
    for (char check : {'u', 'c'})
      files.push_back("pics/BOOKMARKS/stb" + std::to_string(group) + "-" + check + "-s" + std::to_string(state) +
                      ".ico");
  };
  // Seven groups of five states with two pictures each fill positions 0 to 69; group 4, state 3,
  // checked is 4 x 10 + 3 x 2 + 1 = 47.
  for (int group = 0; group <= 6; ++group)
    for (int state = 0; state <= 4; ++state) add(group, state);
  // Group 7 has one picture pair of its own, at 70 and 71. Group 4's pictures fill 72 to 79, so
  // the same formula works for states 1 to 4 of group 7.
  add(7, 0);
  for (int state = 1; state <= 4; ++state) add(4, state);
  return files;
}

int GetPresentationEventType(const std::string& name, std::string* outText, std::string* outTail) {
  const std::size_t marker = name.find("@@@@");
  // Without the marker neither output is written. With it both are, even if the event does not
  // parse and 0 is returned.
  if (marker == std::string::npos) return 0;
  PresentationEventInfo event;
  const bool parsed = ParsePresentationEvent(std::string_view(name).substr(marker), event);
  const std::string title = name.substr(0, marker);
  if (outText) *outText = parsed ? title + "  x  " + event.timeText : title;
  if (outTail) {
    // The four marker characters are skipped first, then any further '@' or blanks: "Lesson@@@@
    // @x" gives the tail "x".
    std::size_t i = marker + 4;
    while (i < name.size() && (name[i] == '@' || name[i] == ' ')) ++i;
    *outTail = name.substr(i);
  }
  return parsed ? event.type : 0;
}

namespace {

// The number after the first occurrence of key ("tp=" and the like); fallback without one.
int NumberAfter(const std::string& text, const char* key, int fallback) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return fallback;
  // The fallback serves only a missing key. A key with no number after it gives 0, as atoi does.
  return std::atoi(text.c_str() + at + std::char_traits<char>::length(key));
}

}  // namespace

BookmarkAppearance GetBookmarkAppearance(ConfigFile& file, const std::string& section) {
  BookmarkAppearance a;
  const std::string name = file.GetString(section, "name", "");
  const bool remember = file.GetInt(section, "RememberMyLocation", "0") != 0;
  const std::string key = file.GetString(section, "bookmark", "");
  const std::string book = file.GetString(section, "book", "");
  const int id = KeyBookId(key);

  a.text = name;
  a.state = GetRemoteBookState(book);
  bool package = false;
  // The book id in the key decides first, so an audio or video bookmark keeps its media icon even
  // when RememberMyLocation is set.
  if (id == kAudioBookmarkId) {
    GetMediaFileKind(book.c_str(), &package);
    a.group = package ? kAudioPackageBookmark : kAudioBookmark;
  } else if (id == kVideoBookmarkId) {
    GetMediaFileKind(book.c_str(), &package);
    a.group = package ? kVideoPackageBookmark : kVideoBookmark;
  } else {
    a.group = remember ? kRememberBookmark : kPlainBookmark;
  }

  std::string shown;
  if (GetPresentationEventType(name, &shown, nullptr) != 0) {
    a.text = shown;
    a.group = kPresentationEvent;
    // Types count from 1 and states from 0. A missing "tp=" gives state 0, and so does a type
    // outside 1 to 5.
    a.state = NumberAfter(name, "tp=", 1) - 1;
    const int panel = NumberAfter(name, "pa=", 0);
    if (a.state > 4 || a.state < 0) a.state = 0;
    // Tested before the panel rules, since those reuse state 3 as the picture of a type 2 event in
    // panel 1. "tp=2" with "pa=1" goes from state 1 to 3 and gets image 46.
    if (a.state == 3) {
      a.group = kPresentationSubEvent;
      a.state = NumberAfter(name, "sub=", 0);
      // A sub-event number outside the icons gives the first one, as a type outside them does.
      if (a.state > 4 || a.state < 0) a.state = 0;
    } else if (a.state == 0 && panel == 1) {
      a.state = 4;
    } else if (a.state == 1 && panel == 1) {
      a.state = 3;
    }
  }
  // Always even, which is the unchecked picture; the tree sets the lowest bit for a check.
  a.image = a.group * 10 + a.state * 2;
  return a;
}

std::vector<bool> MatchBookmarksByKind(const std::vector<FavoritesItemInfo>& items, int kind) {
  std::vector<bool> set(items.size(), false);
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int id = KeyBookId(items[i].key);
    const bool media = id == kAudioBookmarkId || id == kVideoBookmarkId;
    switch (kind) {
      case 2: set[i] = media; break;
      case 3: set[i] = id == kAudioBookmarkId; break;
      case 4: set[i] = id == kVideoBookmarkId; break;
      case 5:
      case 6: {
        // Kind 5 compares key and name together, kind 6 the key alone. Keys A, B, A under kind 6
        // give false, false, true.
        const std::string value = kind == 5 ? items[i].key + "**" + items[i].name : items[i].key;
        if (seen.count(value)) set[i] = true;
        else if (seen.size() < kMaxKindValues) seen.insert(value);
        break;
      }
      case 7: set[i] = !media; break;
      default: break;
    }
  }
  return set;
}

void SwapBookmarkSections(ConfigFile& file, int a, int b) {
  // Both positions are looked up before any renaming, because the names they are found by change
  // below. If only one section exists, it simply takes the other number.
  const int ia = file.SectionIndex(BookmarkSectionName(a));
  const int ib = file.SectionIndex(BookmarkSectionName(b));
  if (ia >= 0) file.RenameSection(ia, "BookmarkSwapTemporary");
  if (ib >= 0) file.RenameSection(ib, BookmarkSectionName(a));
  if (ia >= 0) file.RenameSection(ia, BookmarkSectionName(b));
}

std::vector<StartupBookmark> ChooseStartupBookmarks(ConfigFile& file) {
  std::vector<StartupBookmark> out;
  const int size = BookmarkCount(file);
  for (int i = 0; i < size; ++i) {
    const std::string section = BookmarkSectionName(i);
    const int mode = file.GetInt(section, "LoadingMode", "0");
    // Three remember-my-place bookmarks with modes 2, 0 and 1 give {0, pane 1} and {2, pane 0}.
    if (mode != 0 && file.GetInt(section, "RememberMyLocation", "0") != 0) out.push_back({i, mode == 2 ? 1 : 0});
  }
  return out;
}

bool DailyLearningWanted(bool dailyAutoLoad, ConfigFile& config) {
  if (!dailyAutoLoad) return false;
  // Room for one number is enough: the question is only whether there is at least one.
  int ids[1];
  return ParseIntegers(config.GetString("General", "EnabledBooks", ""), ids, 1) > 0;
}

std::vector<PresentationBook> CollectPresentationBooks(ConfigFile& file) {
  std::vector<PresentationBook> books;
  const int size = BookmarkCount(file);
  for (int i = 0; i < size && static_cast<int>(books.size()) < kMaxPresentationBooks; ++i) {
    const std::string section = BookmarkSectionName(i);
    const std::string name = file.GetString(section, "name", "");
    const std::size_t marker = name.find("@@@@");
    if (marker == std::string::npos) continue;
    PresentationEventInfo event;
    if (!ParsePresentationEvent(std::string_view(name).substr(marker), event)) continue;
    if (event.type != 1 && event.type != 2 && event.type != 4) continue;
    int id = file.GetInt(section, "BookUniqueId", "0");
    // Has to precede the test for 0 below, which would otherwise drop these events.
    if (event.type == 2 && id == 0) id = 50;
    if (id == 0) continue;
    BookInfo* book = GlobalFindBookByUniqueId(id);
    if (!book) continue;
    bool listed = false;
    for (PresentationBook& b : books)
      if (b.id == id) {
        // A book listed already gets no second entry, only an earlier time if this event has one:
        // times 30 and then 12 leave 12. The list keeps the order in which books first appear.
        if (event.time < b.firstTime) b.firstTime = event.time;
        listed = true;
        break;
      }
    if (!listed) books.push_back({GetBookDisplayTitle(book, true), id, event.time});
  }
  return books;
}
