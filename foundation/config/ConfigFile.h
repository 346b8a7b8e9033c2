// ConfigFile: one INI-like text file held in memory, with typed access by section and key.
//
// Every settings file, list and bookmark file, plug-in definition and skin file of the program
// is read and written through it. The format, line by line:
//   - lines before the first section line belong to a nameless first section and are kept as
//     comment lines only; that section is never written back;
//   - "[name]trailer" starts (or continues) the section "name"; the trailer is kept as it was;
//   - "key=value", or key="value" (the quotes are remembered and written back);
//   - key=""value"": the protected form, in which the value is everything between the doubled
//     quotes, '"', "//" and blanks at its ends included. Save writes it for a value that the
//     other forms cannot hold back (one with a '"', or with a blank or tab before "//"); such
//     an entry's comment is not written;
//   - "//" with a blank or a tab directly before it starts a comment that stays with its entry;
//     a line that holds only a comment is a comment line of its section;
//   - a '*' in a key is replaced by a running number per key pattern within a section;
//   - a key repeated within a section keeps its first occurrence.
// Section and key names are matched without regard to the case of A-Z. Files may end their
// lines with CR LF, LF or a lone CR; saved files use CR LF and are written through a temporary
// file renamed over the original, so that a failed save leaves the old file as it was.
//
// An object is used by one thread at a time. Texts returned by the getters point into the object
// and stay valid until that entry or the object changes (adding entries does not move others).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/draw/Color.h"

// The name hash of sections and keys: the 32-bit sum of the bytes of the name taken as signed
// 8-bit values, each lower-cased first (A-Z only). Names that differ only in the case of Latin
// letters have the same hash. It is never stored in a file.
std::int32_t ConfigHash(std::string_view name);

// One line inside a section.
struct ConfigEntry {
  bool quoted = false;  // the value stood between double quotes; written back so
  std::string key;      // empty for a comment line and for a blank line
  std::string value;
  std::string comment;       // without its "//" and the blanks and tabs after it
  std::int32_t keyHash = 0;  // ConfigHash(key)
};

// One section. Change keys and names through ConfigFile only: the object keeps an index of them.
struct ConfigSection {
  std::string name;                 // empty only for the nameless first section
  std::string trailer;              // whatever followed ']' on the section line, unchanged
  std::int32_t nameHash = 0;        // ConfigHash(name); not valid for the nameless first section
  bool excluded = false;            // not written by ConfigFile::Save
  std::deque<ConfigEntry> entries;  // in file order

  // The first entry with that key (case of A-Z ignored), or null.
  ConfigEntry* FindKey(std::string_view key);

 private:
  friend class ConfigFile;
  ConfigEntry& Append(ConfigEntry entry);
  // Index of the keys of entries[0 .. indexed_), kept only for long sections.
  std::unordered_multimap<std::uint64_t, std::uint32_t> index_;
  std::size_t indexed_ = 0;
};

class ConfigFile {
 public:
  // Empty content: the nameless first section only.
  ConfigFile();
  // Frees everything; never saves.
  ~ConfigFile();
  ConfigFile(const ConfigFile&) = default;
  ConfigFile& operator=(const ConfigFile&) = default;
  ConfigFile(ConfigFile&&) = default;
  ConfigFile& operator=(ConfigFile&&) = default;

  // Reads a file. Without keepContent the object is emptied first (also when the file then
  // cannot be read, which gives false and an empty path). With keepContent the file is merged:
  // existing sections keep their entries in front (a key that already exists is not taken
  // again), new keys go to the end of their section, new sections to the end of the file; a
  // failed merge leaves content and path as they were. In safe mode a path that contains the
  // user-data folder's name "ZidizavUserData" reads as a missing file. On success the path
  // becomes the given path.
  bool Load(std::string_view path, bool keepContent = false);
  // The same, and with skipIfUnchanged: when the path is the one loaded last (case of A-Z
  // ignored) and the file's modification time and size are the ones remembered, true at once
  // without reading; otherwise the file's new time and size are remembered and it is read.
  bool Load(std::string_view path, bool skipIfUnchanged, bool keepContent);
  // Writes every named section that is not excluded, in array order or sorted by name (case
  // ignored). blankLines puts an empty line before each section line (none after a comment
  // line); comments writes section trailers, entry comments and comment lines. In safe mode a
  // path inside the user-data folder is not written and the result is true. On success the
  // path becomes the given path.
  bool Save(std::string_view path, bool blankLines = true, bool comments = true, bool sorted = false);

  // The same reading and writing over text in memory (the bytes of a file).
  void LoadFromText(std::string_view text, bool keepContent = false);
  std::string SaveToText(bool blankLines = true, bool comments = true, bool sorted = false) const;

  // The stored value; for a missing entry the default text (nothing is added to the file); null
  // when the entry is missing and there is no default. A comment given for an entry that has
  // none is attached to it and written by the next save with comments.
  const char* GetString(std::string_view section, std::string_view key, const char* defaultText = nullptr,
                        const char* comment = nullptr);
  // The value as a number: "0x"/"0X" and hexadecimal digits; the default text's number when the
  // stored value is empty; else the leading decimal number ("1.ON" is 1, "50%" is 50, no digits
  // is 0). 0 when GetString gives null.
  std::int32_t GetInt(std::string_view section, std::string_view key, const char* defaultText = nullptr,
                      const char* comment = nullptr);
  // The value as a colour "r,g,b" (each taken modulo 256, red in the lowest byte); -1 (no colour)
  // when the value's number is -1; 0 when there is no value or fewer than three numbers.
  COLORREF GetColor(std::string_view section, std::string_view key, const char* defaultText = nullptr,
                    const char* comment = nullptr);
  // Finds or creates the entry (and its section, at the end of the file) and sets its value and,
  // when given, its comment. An existing entry keeps its quoted flag; a new one is unquoted and
  // goes to the end of its section. False only for a null value.
  bool SetString(std::string_view section, std::string_view key, const char* value, const char* comment = nullptr);
  bool SetString(std::string_view section, std::string_view key, const std::string& value,
                 const char* comment = nullptr);
  bool SetInt(std::string_view section, std::string_view key, std::int32_t value, const char* comment = nullptr);

  // The common lookup of the getters and setters. A found entry is returned. For a missing entry
  // with a default text the scratch entry is filled (key, default as value, unquoted, no
  // comment) and returned, or with create a copy of it is appended to the section (creating the
  // section when missing) and the copy returned. Without a default a missing entry gives null.
  // The scratch entry changes with the next lookup.
  ConfigEntry* FindEntry(std::string_view section, std::string_view key, const char* defaultText = nullptr,
                         bool create = false);

  // Removes every section of that name with its entries.
  void DeleteSection(std::string_view name);
  // The named sections, index 0 being the first named one (the nameless first section is not
  // counted). Null for an index out of range.
  ConfigSection* SectionAt(int index);
  const ConfigSection* SectionAt(int index) const;
  int SectionCount() const;
  // The index of the named section, -1 when missing.
  int SectionIndex(std::string_view name);
  // Gives the section at that index a new name; nothing when the index is out of range.
  void RenameSection(int index, std::string_view newName);
  // Many renames at once (index, new name), each as RenameSection does, with the lookup rebuilt
  // once afterwards rather than after every rename.
  void RenameSections(const std::vector<std::pair<int, std::string>>& renames);
  // Marks every section as not to be saved (a gallery loaded under a file that is merged over it).
  void ExcludeAllSections();
  // The nameless first section (the lines before the first section line).
  const ConfigSection& FirstSection() const { return sections_.front(); }

  // True ("changed") for an empty path, a path other than the object's (case of A-Z ignored)
  // or a missing file; otherwise true when the file's modification time or size differs from the
  // one remembered. With remember, a changed answer for the object's own file remembers the
  // file's time and size.
  bool IsChangedOnDisk(std::string_view path, bool remember);
  // The file's modification time (nanoseconds since 1970); 1 for an empty path, 0 for a missing file.
  static std::int64_t GetFileWriteTime(std::string_view path);

  const std::string& GetPath() const { return path_; }
  // Removes all sections and entries, leaves the nameless first section, empties the path.
  void Clear();

  // The longest run of numbered-key patterns that one section line starts (further patterns keep
  // their '*').
  static constexpr std::size_t kMaxKeyPatterns = 4096;

 private:
  struct ParseState;
  void ParseLine(std::string_view line, ParseState& st);
  void AddKeyEntry(ConfigSection& sec, std::string_view key, ConfigEntry entry, ParseState& st);
  int FindSection(std::string_view name);  // index into sections_, -1 when missing
  int AddSection(std::string_view name, std::string_view trailer);
  void ResetSectionLookup();
  bool ReadFileInto(std::string_view path, bool keepContent);

  std::deque<ConfigSection> sections_;
  std::string path_;
  // The change mark remembered by IsChangedOnDisk and Load with skipIfUnchanged.
  bool stampKnown_ = false;
  std::int64_t stampTimeNs_ = 0;
  std::uint64_t stampSize_ = 0;
  // Lookup cache: the section name asked for last and the index found for it.
  std::string cachedName_;
  int cachedIndex_ = -1;
  // Index of section names over sections_[1 .. sectionsIndexed_), kept for many sections.
  std::unordered_multimap<std::uint64_t, std::uint32_t> sectionIndex_;
  std::size_t sectionsIndexed_ = 1;
  ConfigEntry scratch_;
};
