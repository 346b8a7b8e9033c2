/*
 * Keeps past searches as a ring of numbered sections in a configuration file, with one more
 * section for the current state. ReadSearchRing brings the stored capacity, size and first slot
 * into range, and the other functions reach entries through Slot, counting from 0 for the oldest.
 * New entries fill the ring and then replace the oldest, while lists for display run from newest
 * to oldest. No function here calls Save, so writing the file to disk is left to the caller.
 */
#include "search/SearchHistory.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "foundation/config/ConfigFile.h"

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kCurrentState = "CurrentState";
constexpr const char* kKeys[] = {"Text", "SelList", "KtivHaser", "WholeWord", "FindMode"};

std::string GetText(ConfigFile& file, std::string_view section, const char* key) {
  const char* value = file.GetString(section, key, "");
  // A null value becomes an empty text, because a std::string must not be built from null.
  return value ? value : "";
}

SearchHistoryEntry ReadEntry(ConfigFile& file, std::string_view section) {
  SearchHistoryEntry e;
  e.text = GetText(file, section, "Text");
  e.selection = GetText(file, section, "SelList");
  e.ktivHaser = file.GetInt(section, "KtivHaser", "0") != 0;
  e.wholeWord = file.GetInt(section, "WholeWord", "0") != 0;
  e.mode = file.GetInt(section, "FindMode", "0");
  return e;
}

void WriteEntry(ConfigFile& file, std::string_view section, const SearchHistoryEntry& e) {
  file.SetString(section, "Text", e.text);
  file.SetString(section, "SelList", e.selection);
  file.SetInt(section, "KtivHaser", e.ktivHaser ? 1 : 0);
  file.SetInt(section, "WholeWord", e.wholeWord ? 1 : 0);
  file.SetInt(section, "FindMode", e.mode);
}

// "Data" followed by one or more digits, the case of the letters ignored as the file does.
bool IsDataSectionName(std::string_view name) {
  // Needed for "Data" alone: all_of is true for an empty range, so without this test a name with
  // no digits would pass.
  if (name.size() < 5) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != "data"[i]) return false;
  return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

SearchRing ReadSearchRing(ConfigFile& file) {
  SearchRing r;
  r.capacity = std::max(0, file.GetInt(kGeneral, "MaxHistorySize", "0"));
  // Returning here also keeps the remainder below from dividing by zero.
  if (r.capacity == 0) return r;
  // The size is held to the capacity and to kMaxSearchHistoryWalk, so a damaged file cannot make
  // the callers loop for very long.
  r.size = std::clamp(file.GetInt(kGeneral, "Size", "0"), 0, std::min(r.capacity, kMaxSearchHistoryWalk));
  const int first = file.GetInt(kGeneral, "FirstIndex", "0") % r.capacity;
  // In C++ a remainder takes the sign of the dividend: a FirstIndex of -1 with capacity 10 gives
  // -1, which becomes slot 9.
  r.first = first < 0 ? first + r.capacity : first;
  return r;
}

std::string SearchHistorySection(int slot) { return "Data" + std::to_string(slot); }

std::string QuotesToApostrophes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"') out += "''";
    else out += c;
  }
  return out;
}

bool InitSearchHistory(ConfigFile& file, int historySize) {
  // An existing ring is left as it is and historySize is then ignored; ResizeSearchHistory is the
  // way to change the capacity. With a historySize of 0 or less the capacity stays 0 and no entry
  // can be added.
  if (file.GetInt(kGeneral, "MaxHistorySize", "0") == 0) {
    file.SetInt(kGeneral, "MaxHistorySize", std::max(0, historySize));
    file.SetInt(kGeneral, "Size", 0);
    file.SetInt(kGeneral, "FirstIndex", 0);
  }
  return true;
}

std::vector<std::string> SearchHistoryListTexts(ConfigFile& file) {
  const SearchRing r = ReadSearchRing(file);
  std::vector<std::string> list;
  list.reserve(static_cast<std::size_t>(r.size) + 1);
  for (int i = r.size - 1; i >= 0; --i) list.push_back(GetText(file, SearchHistorySection(r.Slot(i)), "Text"));
  // One empty text stands for an empty history, which IsEmptyHistoryList recognises. A ring whose
  // single entry has an empty text gives the same list.
  if (list.empty()) list.emplace_back();
  return list;
}

bool IsEmptyHistoryList(const std::vector<std::string>& list) { return list.size() == 1 && list[0].empty(); }

bool ReadSearchHistoryEntry(ConfigFile& file, int listIndex, int listCount, SearchHistoryEntry& out) {
  const SearchRing r = ReadSearchRing(file);
  if (r.size == 0 || r.capacity == 0 || listIndex < 0 || listIndex >= listCount) return false;
  // Turns a position in the newest-first list into an age in the ring: with 3 entries, position 0
  // becomes 2, the newest. If the ring now holds fewer entries than the caller's list, the index
  // can fall outside it; the call then fails and leaves out unchanged.
  const int i = listCount - 1 - listIndex;
  if (i >= r.size) return false;
  out = ReadEntry(file, SearchHistorySection(r.Slot(i)));
  return true;
}

bool AddSearchHistoryEntry(ConfigFile& file, int historySize, const SearchHistoryEntry& typed) {
  SearchHistoryEntry entry = typed;
  // Converted before the comparison below, because the stored texts are already in this form;
  // otherwise a repeated search containing a '"' would not be recognised as a repeat.
  entry.text = QuotesToApostrophes(typed.text);
  InitSearchHistory(file, historySize);
  SearchRing r = ReadSearchRing(file);
  if (r.capacity <= 0) return false;
  SearchHistoryEntry newest;
  // Only the newest entry is compared, so a search made again after a different one is added a
  // second time.
  if (ReadSearchHistoryEntry(file, 0, r.size, newest) && newest == entry) return false;
  int slot;
  if (r.size < r.capacity) {
    // A ring whose oldest entry is not in slot 0 (a file written elsewhere) grows after its
    // newest entry.
    slot = r.Slot(r.size);
    file.SetInt(kGeneral, "Size", r.size + 1);
  } else {
    // The ring is full: the oldest entry's slot is reused and the next one becomes the oldest.
    // With capacity 3 and first 2, slot 2 is overwritten and FirstIndex becomes 0.
    slot = r.first;
    file.SetInt(kGeneral, "FirstIndex", (r.first + 1) % r.capacity);
  }
  WriteEntry(file, SearchHistorySection(slot), entry);
  return true;
}

void WriteSearchState(ConfigFile& file, const SearchHistoryEntry& state) { WriteEntry(file, kCurrentState, state); }

SearchHistoryEntry ReadSearchState(ConfigFile& file) { return ReadEntry(file, kCurrentState); }

void ClearSearchHistory(ConfigFile& file) {
  file.SetInt(kGeneral, "Size", 0);
  file.SetInt(kGeneral, "FirstIndex", 0);
  // The names are copied first and the sections deleted afterwards, since deleting during the walk
  // would shift the indexes. The capacity and the current state are kept.
  std::vector<std::string> data;
  for (int i = 0; i < file.SectionCount(); ++i)
    if (const ConfigSection* s = file.SectionAt(i); s && IsDataSectionName(s->name)) data.push_back(s->name);
  for (const std::string& name : data) file.DeleteSection(name);
}

void CopySearchHistoryEntry(ConfigFile& from, std::string_view fromSection, ConfigFile& to,
                            std::string_view toSection) {
  // Values are copied as text without being interpreted; a key missing in the source is written as
  // an empty one.
  for (const char* key : kKeys) to.SetString(toSection, key, GetText(from, fromSection, key));
}

// Builds a new configuration and leaves the given one unchanged. The newest entries are kept and
// renumbered from 0: with 5 entries and a capacity of 3, ages 2 to 4 go to slots 0 to 2 and the
// two oldest are dropped. Sections other than the general one, the current state and the kept
// entries are not carried over.
ConfigFile ResizeSearchHistory(ConfigFile& file, int capacity) {
  capacity = std::max(0, capacity);
  const SearchRing r = ReadSearchRing(file);
  const int kept = std::min(r.size, capacity);
  ConfigFile out;
  out.SetInt(kGeneral, "MaxHistorySize", capacity);
  out.SetInt(kGeneral, "Size", kept);
  out.SetInt(kGeneral, "FirstIndex", 0);
  CopySearchHistoryEntry(file, kCurrentState, out, kCurrentState);
  for (int i = r.size - kept, d = 0; i < r.size; ++i, ++d)
    CopySearchHistoryEntry(file, SearchHistorySection(r.Slot(i)), out, SearchHistorySection(d));
  return out;
}
