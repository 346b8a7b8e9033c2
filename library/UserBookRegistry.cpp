/*
 * Gives the user's books lasting ids and keeps the name and id pairs in a settings file. Load
 * fills the list and restores the next id; GetOrAssignId then finds a name or appends a new entry,
 * saving at once while auto-save is on. The two maps hold positions in entries_, which stay valid
 * because entries are only appended until Clear empties the list and the maps together. A scan
 * calls ResetUseCounts first, so that the use counts show names shared by several files.
 */
#include "library/UserBookRegistry.h"

#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookHeader.h"
#include "library/BookText.h"
#include "platform/CodePage.h"

namespace {

// Names are stored with their blanks written as the byte 0xFF (a byte no file name holds), so
// that blanks at the ends and " //" inside a name survive the settings file's rules.
constexpr char kStoredBlank = static_cast<char>(0xFF);

std::string ToStored(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == ' ') c = kStoredBlank;
  return out;
}

std::string FromStored(std::string_view stored) {
  std::string out(stored);
  for (char& c : out)
    if (c == kStoredBlank) c = ' ';
  return out;
}

}  // namespace

std::string UserBookRegistry::UniqueNameOf(std::string_view fileName) {
  std::string stem = WithoutExtension(fileName);
  if (!stem.empty() && stem[0] == '#') return stem;
  return "#" + stem;
}

void UserBookRegistry::Clear() {
  entries_.clear();
  byName_.clear();
  byId_.clear();
  nextId_ = kFirstId;
  changed_ = false;
  fullReported_ = false;
}

bool UserBookRegistry::Load(std::string_view path) {
  Clear();
  // Remembered before reading, so that Save can create the file when there is none yet.
  path_ = std::string(path);
  ConfigFile file;
  if (!file.Load(path)) return true;  // no registry yet
  if (const ConfigSection* sec = file.SectionAt(file.SectionIndex("Books"))) {
    for (const ConfigEntry& e : sec->entries) {
      if (e.key.empty()) continue;
      int id = ParseDecimal(e.key, 0);
      std::string name = FromStored(e.value);
      // A key that is no number becomes 0 through the default and is dropped here together with
      // ids out of range.
      if (id < kFirstId || id > kLastId || name.empty()) continue;
      // Both name and id must be new, otherwise two entries would share a map key.
      if (byName_.count(name) || byId_.count(id)) continue;  // the first entry wins
      byName_[name] = static_cast<int>(entries_.size());
      byId_[id] = static_cast<int>(entries_.size());
      // Uses start at 0: being listed in the file does not count as a registration.
      entries_.push_back({name, id, 0});
      if (id >= nextId_) nextId_ = id + 1;
    }
  }
  int stored = file.GetInt("General", "NextId", "0");
  // The stored number may be ahead of the highest listed id, which keeps ids given earlier from
  // being given again. The limit kLastId + 1 (22001) is valid and means that the range has been
  // used up once.
  if (stored > nextId_ && stored <= kLastId + 1) nextId_ = stored;
  return true;
}

bool UserBookRegistry::Save() {
  if (path_.empty()) return true;
  ConfigFile file;
  file.SetInt("General", "NextId", nextId_);
  for (const Entry& e : entries_) file.SetString("Books", std::to_string(e.id), ToStored(e.name));
  // On failure changed_ keeps its value, so IsChanged still reports unsaved entries.
  if (!file.Save(path_, false, false, false)) return false;
  changed_ = false;
  return true;
}

int UserBookRegistry::NextFreeId() const {
  if (nextId_ <= kLastId) return nextId_;
  // Every id was given once; take the lowest one that no entry holds.
  for (int id = kFirstId; id <= kLastId; ++id)
    if (!byId_.count(id)) return id;
  // 0 lies outside the id range and tells the caller that the registry is full.
  return 0;
}

int UserBookRegistry::GetOrAssignId(std::string_view uniqueName, int* useCount, bool assign) {
  std::string name(uniqueName);
  auto it = byName_.find(name);
  if (it != byName_.end()) {
    Entry& e = entries_[static_cast<std::size_t>(it->second)];
    // Plain look-ups leave the count alone, so FindUserBookId does not disturb the detection of
    // shared names.
    if (assign) ++e.uses;
    if (useCount) *useCount = e.uses;
    return e.id;
  }
  if (useCount) *useCount = 0;
  if (!assign || name.empty()) return 0;
  int id = NextFreeId();
  if (id == 0) {
    // A scan may bring many more books once the ids run out; the flag holds the message to one
    // until ResetUseCounts or Clear.
    if (!fullReported_) {
      fullReported_ = true;
      ShowUserMessage(cp1255::W("לא ניתן להוסיף ספר אישי נוסף: מספר הספרים האישיים מוגבל ל-2001 ספרים"), FailureTitle(),
                      kMsgOk | kMsgIconWarning);
    }
    return 0;
  }
  // The index is taken before push_back, when the size equals the position of the new entry.
  byName_[name] = static_cast<int>(entries_.size());
  byId_[id] = static_cast<int>(entries_.size());
  entries_.push_back({name, id, 1});
  // An id reused from a gap lies below nextId_ and leaves it unchanged.
  if (id >= nextId_) nextId_ = id + 1;
  if (useCount) *useCount = 1;
  changed_ = true;
  if (autoSave_) Save();
  return id;
}

void UserBookRegistry::ResetUseCounts() {
  for (Entry& e : entries_) e.uses = 0;
  fullReported_ = false;
}

bool UserBookRegistry::GetUserBook(int index, std::string& name, int& id) const {
  if (index < 0 || index >= GetUserBookCount()) return false;
  name = entries_[static_cast<std::size_t>(index)].name;
  id = entries_[static_cast<std::size_t>(index)].id;
  return true;
}

UserBookRegistry& GlobalUserBookRegistry() {
  static UserBookRegistry registry;
  return registry;
}

int GetUserBookCount() { return GlobalUserBookRegistry().GetUserBookCount(); }
bool GetUserBook(int index, std::string& name, int& id) {
  return GlobalUserBookRegistry().GetUserBook(index, name, id);
}
int FindUserBookId(std::string_view uniqueName) { return GlobalUserBookRegistry().FindUserBookId(uniqueName); }
