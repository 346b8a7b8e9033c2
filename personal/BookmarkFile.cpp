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
std::string g_DownloadsFolder;
bool g_SetFavoritPropertiesWhenAdded = false;
std::string g_SavedSelectionMark;

const std::string& GeneralBookmarksTitle() {
  static const std::string title = cp1255::W("סימניות כלליות");
  return title;
}

std::string BookmarkSectionName(int index) { return "Bookmark" + std::to_string(index); }

std::string MakeLocationKey(int uniqueId, std::string_view place) {
  char id[32];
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
  unique.clear();
  exact.clear();
  // The id and the anchor in front stand where the mark has its prefix.
  LocationMark mark;
  if (SplitMark(key, mark)) {
    unique = std::move(mark.unique);
    exact = std::move(mark.selection);
  } else if (std::size_t amp = key.find('&'); amp != std::string_view::npos) {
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
  if (book.find("http:") == std::string_view::npos && book.find("https:") == std::string_view::npos &&
      book.find("www.") == std::string_view::npos)
    return 0;
  if (book.find(DownloadMarker()) != std::string_view::npos) return 2;
  if (book.find(LocalCopyMarker()) != std::string_view::npos) return 3;
  if (book.find(FailedMarker()) != std::string_view::npos) return 4;
  return 1;
}

int BookmarkCount(ConfigFile& file) {
  const int size = file.GetInt("General", "Size", "0");
  if (size <= 0) return 0;
  // The highest bookmark section the file holds bounds every walk.
  int highest = -1;
  constexpr std::string_view prefix = "Bookmark";
  for (int i = 0; i < file.SectionCount(); ++i) {
    const ConfigSection* s = file.SectionAt(i);
    if (!s || s->name.size() <= prefix.size() || s->name.size() > prefix.size() + 10) continue;
    bool digits = true;
    for (std::size_t k = 0; k < prefix.size(); ++k)
      if ((s->name[k] | 0x20) != (prefix[k] | 0x20)) digits = false;
    long long n = 0;
    for (std::size_t k = prefix.size(); digits && k < s->name.size(); ++k) {
      if (s->name[k] < '0' || s->name[k] > '9') digits = false;
      else n = n * 10 + (s->name[k] - '0');
    }
    if (digits && n < size && n > highest) highest = static_cast<int>(n);
  }
  return highest + 1 < size ? highest + 1 : size;
}

std::string BookmarkValue(ConfigFile& file, int index, std::string_view key) {
  const char* v = file.GetString(BookmarkSectionName(index), key, "");
  return v ? std::string(v) : std::string();
}

int FindRememberBookmark(ConfigFile& file, int uniqueId) {
  const int size = BookmarkCount(file);
  for (int i = 0; i < size; ++i) {
    const std::string section = BookmarkSectionName(i);
    if (file.GetInt(section, "RememberMyLocation", "0") != 0 && file.GetInt(section, "BookUniqueId", "0") == uniqueId)
      return i;
  }
  return -1;
}

int GetBookmarkBookId(ConfigFile& file, int index, bool& remember) {
  remember = false;
  if (index < 0 || index >= BookmarkCount(file)) return 0;
  const std::string section = BookmarkSectionName(index);
  remember = file.GetInt(section, "RememberMyLocation", "0") != 0;
  return KeyBookId(BookmarkValue(file, index, "bookmark"));
}

std::string ReadWholeFile(std::string_view path) {
  std::string text;
  if (path.empty() || !plat::ReadFile(path, text)) return {};
  return text;
}

bool SaveBookmarkFile(ConfigFile& file, std::string_view path) {
  if (file.Save(path, true, true, false)) return true;
  ShowUserMessage("ERROR: fail to save bookmarks file " + std::string(path) + "!", FailureTitle(),
                  kMsgOk | kMsgIconError);
  return false;
}

bool SaveBookmarks() { return SaveBookmarkFile(g_Bookmarks, g_BookmarksPath); }
