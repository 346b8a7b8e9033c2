/*
 * Keeps the current bookmark file and its paths as globals and gives the rest of the program its
 * readers. Sections are found by number, and BookmarkCount sets how many are walked, since the
 * stored Size may exceed what the file holds. Location keys are built by MakeLocationKey and taken
 * apart by KeyBookId and SplitKeyTexts. Saving reports its own failure to the user, so callers
 * need only act on the result.
 */
#include "personal/BookmarkFile.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/browser/PageMarks.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

ConfigFile g_Bookmarks;
std::string g_BookmarksPath;
std::string g_BookmarksFileTitle = cp1255::W("סימניות כלליות");
std::string g_GeneralBookmarksPath;
std::string g_BookmarksRecyclePath;
bool g_SetFavoritPropertiesWhenAdded = false;
std::string g_SavedSelectionMark;

const std::string& GeneralBookmarksTitle() {
  // Built at the first call, so it can be used even while other globals are still being
  // initialised. The markers below work the same way.
  static const std::string title = cp1255::W("סימניות כלליות");
  return title;
}

std::string BookmarkSectionName(int index) { return "Bookmark" + std::to_string(index); }

std::string MakeLocationKey(int uniqueId, std::string_view place) {
  char id[32];
  // An id of 42 gives "0000042-". A longer id simply widens the field, and KeyBookId still reads
  // it because it stops at the '-'.
  std::snprintf(id, sizeof id, "%07d-", uniqueId);
  return id + std::string(place);
}

int KeyBookId(std::string_view key) {
  std::size_t i = 0;
  while (i < key.size() && (key[i] == ' ' || key[i] == '\t')) ++i;
  bool negative = false;
  if (i < key.size() && (key[i] == '-' || key[i] == '+')) negative = key[i++] == '-';
  long long v = 0;
  for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i)
    if (v < 100000000000LL) v = v * 10 + (key[i] - '0');
  if (v > 2147483647LL) v = 2147483647LL;
  return static_cast<int>(negative ? -v : v);
}

void SplitKeyTexts(std::string_view key, std::string& unique, std::string& exact) {
  // The key must not be a view into either result, as both are cleared before it is read.
  unique.clear();
  exact.clear();
  // The id and the anchor in front stand where the mark has its prefix.
  LocationMark mark;
  if (SplitMark(key, mark)) {
    unique = std::move(mark.unique);
    exact = std::move(mark.selection);
  } else if (std::size_t amp = key.find('&'); amp != std::string_view::npos) {
    // Only for a key SplitMark does not accept: all behind the first '&' is taken as it stands,
    // and the unique text stays empty.
    exact.assign(key.substr(amp + 1));
  }
}

const std::string& DownloadMarker() {
  static const std::string m = cp1255::W("  {להורדה}");
  return m;
}
const std::string& LocalCopyMarker() {
  static const std::string m = cp1255::W("  {מקומי}");
  return m;
}
const std::string& FailedMarker() {
  static const std::string m = cp1255::W("  {ה.נכשלה}");
  return m;
}

int GetRemoteBookState(std::string_view book) {
  // The tests are case-sensitive and look anywhere in the value, not just at its start.
  if (book.find("http:") == std::string_view::npos && book.find("https:") == std::string_view::npos &&
      book.find("www.") == std::string_view::npos)
    return 0;
  // With several markers in one value, the first one tested here decides.
  if (book.find(DownloadMarker()) != std::string_view::npos) return 2;
  if (book.find(LocalCopyMarker()) != std::string_view::npos) return 3;
  if (book.find(FailedMarker()) != std::string_view::npos) return 4;
  return 1;
}

namespace {

// The number of a section named "Bookmark%d" (any case of the letters); -1 for another name.
long long BookmarkSectionNumber(const std::string& name) {
  constexpr std::string_view prefix = "Bookmark";
  // Ten digits at most, which may exceed an int but fit the long long returned.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 10) return -1;
  for (std::size_t k = 0; k < prefix.size(); ++k)
    if ((name[k] | 0x20) != (prefix[k] | 0x20)) return -1;
  long long n = 0;
  for (std::size_t k = prefix.size(); k < name.size(); ++k) {
    if (name[k] < '0' || name[k] > '9') return -1;
    n = n * 10 + (name[k] - '0');
  }
  return n;
}

int EntryInt(ConfigSection& section, std::string_view key) {
  const ConfigEntry* e = section.FindKey(key);
  return e ? std::atoi(e->value.c_str()) : 0;
}

}  // namespace

// Walks every section, so call it once before a loop. With Size 1000 and "Bookmark4" the highest
// section the result is 5; with Size 3 and ten sections it is 3. Gaps in the numbering are counted
// as bookmarks.
int BookmarkCount(ConfigFile& file) {
  const int size = file.GetInt("General", "Size", "0");
  if (size <= 0) return 0;
  // The highest bookmark section the file holds bounds every walk.
  long long highest = -1;
  for (int i = 0; i < file.SectionCount(); ++i) {
    const long long n = BookmarkSectionNumber(file.SectionAt(i)->name);
    // Sections at or beyond Size are left out, as they are no longer part of the list.
    if (n < size && n > highest) highest = n;
  }
  return highest + 1 < size ? static_cast<int>(highest + 1) : size;
}

std::string BookmarkValue(ConfigFile& file, int index, std::string_view key) {
  const char* v = file.GetString(BookmarkSectionName(index), key, "");
  return v ? std::string(v) : std::string();
}

int FindRememberBookmark(ConfigFile& file, int uniqueId) {
  // The sections are walked as they stand in the file (their order is free), keeping the
  // lowest number that matches.
  const int size = BookmarkCount(file);
  long long best = -1;
  for (int i = 0; i < file.SectionCount(); ++i) {
    ConfigSection* s = file.SectionAt(i);
    const long long n = BookmarkSectionNumber(s->name);
    if (n < 0 || n >= size || (best >= 0 && n >= best)) continue;
    // The first section of a name is the one the file's readers see.
    if (file.SectionIndex(s->name) != i) continue;
    // A missing or non-numeric value reads as 0, so an id of 0 also matches bookmarks without a
    // BookUniqueId.
    if (EntryInt(*s, "RememberMyLocation") != 0 && EntryInt(*s, "BookUniqueId") == uniqueId) best = n;
  }
  return static_cast<int>(best);
}

int GetBookmarkBookId(ConfigFile& file, int index, bool& remember) {
  // Set before the range check, so the caller gets a defined value for a bad index too.
  remember = false;
  if (index < 0 || index >= BookmarkCount(file)) return 0;
  const std::string section = BookmarkSectionName(index);
  remember = file.GetInt(section, "RememberMyLocation", "0") != 0;
  // The id comes from the location key, whereas FindRememberBookmark goes by BookUniqueId.
  return KeyBookId(BookmarkValue(file, index, "bookmark"));
}

std::string ReadWholeFile(std::string_view path) {
  std::string text;
  // An unreadable file and an empty one look the same to the caller.
  if (path.empty() || !plat::ReadFile(path, text)) return {};
  return text;
}

bool SaveBookmarkFile(ConfigFile& file, std::string_view path) {
  if (file.Save(path, true, true, false)) return true;
  ShowUserMessage("ERROR: fail to save bookmarks file " + std::string(path) + "!", FailureTitle(),
                  kMsgOk | kMsgIconError);
  return false;
}

// The file in memory and its path must be switched together, or one file's bookmarks would be
// written over another's.
bool SaveBookmarks() { return SaveBookmarkFile(g_Bookmarks, g_BookmarksPath); }
