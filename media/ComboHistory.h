// A short list of recently used texts, newest first, each with a number (the player keeps the
// last position of each recent source in it, in tenths of a second), kept as a small file:
// one line per entry, front first, "%06d,%s\r\n".
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ComboHistory {
 public:
  static constexpr int kCapacity = 20;

  struct Entry {
    std::string text;
    int number = 0;
  };

  // The list from the file; false (the list empty) when it cannot be read. Lines that do not
  // begin with a digit or hold no ',' are skipped; at most 20 entries are taken.
  bool Load(std::string_view path);
  // Writes the list (through a temporary file); false when it cannot be written.
  bool Save(std::string_view path) const;
  // Moves the text to the front with its number, or puts it there with number 0; the newest
  // entry again changes nothing; the oldest falls off a full list. Comparison is exact.
  void Add(std::string_view text);
  void Clear() { entries_.clear(); }
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // Null outside 0 to count - 1.
  Entry* GetItem(int i);
  const Entry* GetItem(int i) const;
  // The file's text of the list.
  std::string ToText() const;

 private:
  std::vector<Entry> entries_;
};
