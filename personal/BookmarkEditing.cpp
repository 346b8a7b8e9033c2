/*
 * Deletes, reorders and moves bookmarks by renaming the numbered sections that hold them. Each
 * edit works out the new numbers, finds where the sections stand through SectionPositions and
 * passes all renames to the file in one call. Moving copies the records through the exchange text,
 * saves the target and then deletes from the source. The source or edited file is changed only in
 * memory, so saving it is left to the caller.
 */
#include "personal/BookmarkEditing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <unordered_map>

#include "foundation/messages/UserMessage.h"
#include "personal/BookmarkExchange.h"
#include "personal/BookmarkFile.h"
#include "platform/Files.h"

namespace {

// Deleted sections first take this name, which SectionNumber does not accept as a bookmark, and
// then go in one DeleteSection call.
constexpr const char* kDeletedSection = "DeletedSection";

// The number of a name "Bookmark<n>" (case of the letters ignored); -1 for another name.
long long SectionNumber(const std::string& name) {
  constexpr std::string_view prefix = "bookmark";
  // At most ten digits are accepted, which always fit in a long long.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 10) return -1;
  for (std::size_t k = 0; k < prefix.size(); ++k)
    if ((name[k] | 0x20) != prefix[k]) return -1;
  long long n = 0;
  for (std::size_t k = prefix.size(); k < name.size(); ++k) {
    if (name[k] < '0' || name[k] > '9') return -1;
    n = n * 10 + (name[k] - '0');
  }
  return n;
}

// The array position of each bookmark 0 to count-1: the first section of its name, as the
// file's readers see it (-1 for a number without a section).
std::vector<int> SectionPositions(ConfigFile& file, int count) {
  std::vector<int> at(static_cast<std::size_t>(count), -1);
  for (int i = 0; i < file.SectionCount(); ++i) {
    const long long n = SectionNumber(file.SectionAt(i)->name);
    // The first section with a number wins, and later duplicates keep their place unused. Numbers
    // at or above count are ignored.
    if (n >= 0 && n < count && at[static_cast<std::size_t>(n)] < 0) at[static_cast<std::size_t>(n)] = i;
  }
  return at;
}

}  // namespace

std::vector<int> DeleteBookmarkSections(ConfigFile& file, const std::vector<int>& indices) {
  const int count = BookmarkCount(file);
  std::vector<int> map(static_cast<std::size_t>(count));
  std::vector<bool> gone(static_cast<std::size_t>(count), false);
  int deleted = 0;
  // Repeated and out-of-range indices are passed over, so deleted is the true number to take off
  // the size.
  for (int i : indices)
    if (i >= 0 && i < count && !gone[static_cast<std::size_t>(i)]) {
      gone[static_cast<std::size_t>(i)] = true;
      ++deleted;
    }
  if (deleted == 0) {
    std::iota(map.begin(), map.end(), 0);
    return map;
  }
  const std::vector<int> at = SectionPositions(file, count);
  std::vector<std::pair<int, std::string>> renames;
  int next = 0;
  // Builds the map from old to new numbers, with -1 for a deleted one. Deleting 1 out of four
  // gives 0, -1, 1, 2: section 2 becomes Bookmark1 and section 3 becomes Bookmark2.
  for (int i = 0; i < count; ++i) {
    const int pos = at[static_cast<std::size_t>(i)];
    if (gone[static_cast<std::size_t>(i)]) {
      map[static_cast<std::size_t>(i)] = -1;
      if (pos >= 0) renames.emplace_back(pos, kDeletedSection);
      continue;
    }
    map[static_cast<std::size_t>(i)] = next;
    if (pos >= 0 && next != i) renames.emplace_back(pos, BookmarkSectionName(next));
    ++next;
  }
  // The renames use positions found beforehand, so they must come before the deletion, which would
  // shift them.
  file.RenameSections(renames);
  file.DeleteSection(kDeletedSection);
  file.SetInt("General", "Size", count - deleted);
  return map;
}

std::string PresentationSortKey(const std::string& name) {
  // The first letter sets the group order: "tp=3;" names, then names without a time, then timed
  // ones, and last the names without "@@@@".
  if (name.find("@@@@") == std::string::npos) return "d ";
  if (name.find("tp=3;") != std::string::npos) return "a ";
  const std::size_t tm = name.find("tm=");
  if (tm == std::string::npos) return "b ";
  const double seconds = std::strtod(name.c_str() + tm + 3, nullptr);
  char key[32];
  // Tenths of a second are padded with zeros so that comparing text follows the time: "tm=12.5;"
  // gives 125 and the key "c 00000125d", which sorts before the key of 100 seconds.
  std::snprintf(key, sizeof key, "c %08dd", static_cast<int>(seconds * 10.0));
  return key;
}

std::vector<int> SortedBookmarkOrder(const std::vector<int>& indices, const std::vector<std::string>& keys) {
  std::vector<std::size_t> pos(indices.size());
  std::iota(pos.begin(), pos.end(), 0);
  // keys runs parallel to indices and must be at least as long. Equal keys keep their given order.
  std::stable_sort(pos.begin(), pos.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<int> order;
  order.reserve(indices.size());
  for (std::size_t p : pos) order.push_back(indices[p]);
  return order;
}

void ReorderBookmarks(ConfigFile& file, const std::vector<int>& order) {
  const int count = BookmarkCount(file);
  std::vector<int> full;
  std::vector<bool> named(static_cast<std::size_t>(count), false);
  for (int i : order)
    if (i >= 0 && i < count && !named[static_cast<std::size_t>(i)]) {
      named[static_cast<std::size_t>(i)] = true;
      full.push_back(i);
    }
  // Bookmarks missing from order follow in their old sequence, so none is lost: with four
  // bookmarks, the order 2, 0 becomes 2, 0, 1, 3.
  for (int i = 0; i < count; ++i)
    if (!named[static_cast<std::size_t>(i)]) full.push_back(i);
  const std::vector<int> at = SectionPositions(file, count);
  std::vector<std::pair<int, std::string>> renames;
  for (std::size_t slot = 0; slot < full.size(); ++slot) {
    const int pos = at[static_cast<std::size_t>(full[slot])];
    if (pos >= 0 && full[slot] != static_cast<int>(slot))
      renames.emplace_back(pos, BookmarkSectionName(static_cast<int>(slot)));
  }
  // Sections are renamed by their positions, so names may pass through each other.
  file.RenameSections(renames);
}

std::vector<int> MoveBookmarksToFile(ConfigFile& source, const std::vector<int>& indices, const std::string& targetPath,
                                     int* moved) {
  if (moved) *moved = 0;
  g_BookmarkTransferText = MakeBookmarkExchangeText(source, indices);
  ConfigFile target;
  // A target that exists but cannot be read is not written over.
  if (!target.Load(targetPath) && plat::PathExists(targetPath)) {
    ShowUserMessage("ERROR: fail to save bookmarks file " + targetPath + "!", FailureTitle(), kMsgOk | kMsgIconError);
    return {};
  }
  const std::vector<bool> added = PasteBookmarkRecordList(target, g_BookmarkTransferText);
  std::vector<int> written;
  // The flags follow the order of indices. With true, false, true only the first and third
  // bookmarks leave the source.
  for (std::size_t i = 0; i < added.size() && i < indices.size(); ++i)
    if (added[i]) written.push_back(indices[i]);
  // The target must be saved before anything is deleted, so a failed save leaves the source whole.
  // An empty result means nothing was moved; otherwise it is the map from DeleteBookmarkSections.
  if (written.empty() || !SaveBookmarkFile(target, targetPath)) return {};
  if (moved) *moved = static_cast<int>(written.size());
  return DeleteBookmarkSections(source, written);
}
