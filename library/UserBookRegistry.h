// The registry of the user's own books: each book's unique name ("#" and its file name
// without the extension) with the UniqueId it was given, 20000 and up. Ids stay with their
// names across runs (bookmarks and comments key on them), so the registry is kept in a
// settings file of the user-data folder.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class UserBookRegistry {
 public:
  static constexpr int kFirstId = 20000;
  static constexpr int kLastId = 22000;

  // The unique name of a user book file: "#" and the file name without its extension. A name
  // that already begins with '#' (books installed with a presentation) is taken as it is.
  static std::string UniqueNameOf(std::string_view fileName);

  // Reads the registry file; a missing file gives an empty registry (true). Remembers the path
  // for saving.
  bool Load(std::string_view path);
  // Writes the registry file (through a temporary file). True without a path.
  bool Save();
  // While off, new ids are only kept in memory until Save (a scan saves once at its end).
  void SetAutoSave(bool on) { autoSave_ = on; }
  bool IsChanged() const { return changed_; }

  // The id registered for the unique name. An unknown name gets the next free id when assign
  // is set (0 and one message when all ids up to kLastId are taken), else 0. useCount, when
  // given, receives how often the name was registered with assign since ResetUseCounts (a
  // value above 1 means several files share the name).
  int GetOrAssignId(std::string_view uniqueName, int* useCount, bool assign);
  void ResetUseCounts();
  // The id of a unique name, 0 when there is none.
  int FindUserBookId(std::string_view uniqueName) { return GetOrAssignId(uniqueName, nullptr, false); }
  int GetUserBookCount() const { return static_cast<int>(entries_.size()); }
  bool GetUserBook(int index, std::string& name, int& id) const;
  void Clear();

 private:
  struct Entry {
    std::string name;
    int id = 0;
    int uses = 0;
  };
  int NextFreeId() const;

  std::vector<Entry> entries_;
  std::unordered_map<std::string, int> byName_;  // name -> index into entries_
  std::unordered_map<int, int> byId_;            // id -> index into entries_
  std::string path_;
  int nextId_ = kFirstId;
  bool autoSave_ = true;
  bool changed_ = false;
  bool fullReported_ = false;
};

// The program's registry (the one the library scan fills).
UserBookRegistry& GlobalUserBookRegistry();
int GetUserBookCount();
bool GetUserBook(int index, std::string& name, int& id);
int FindUserBookId(std::string_view uniqueName);
