// What the library scan read from each book file of the Books folder, kept in the user-data
// folder so that the next start need not open 20,000 files again. The scan still lists every
// folder; it takes a file's entry from the cache only when the file's path, size, write time
// and status change time are the same as when it was read, and the file was last written or
// changed well before the scan that read it (a write in the same clock tick as that scan could
// leave the times unchanged). Every other file is read again, and the cache is rewritten whenever
// what it would hold differs from what it holds. A damaged, truncated or foreign file, or one
// of another format version, is ignored as if there were none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/BookRecord.h"

// One file as the scan found it.
struct CachedBookFile {
  std::string relativePath;  // from the Books folder on, '/' between the parts
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  // Not empty: the scan skips the file for this reason (an empty file, not a text file).
  std::string skipReason;
  // What the file's bytes and name give (title, header values, flags); the path fields are
  // not kept and are filled from the folder walk.
  BookRecord record;
};

// A cache file as read: checked whole when it is parsed, its entries decoded one by one when
// the scan takes them.
// The checksum (64-bit FNV-1a) that a cache file's last eight bytes hold over the bytes before
// them.
std::uint64_t BookTableCacheChecksum(std::string_view bytes);

class BookTableCache {
 public:
  // The cache's file in the user-data folder.
  static constexpr const char* kFileName = "BookTableCache.dat";
  // The first bytes of the file and its format version. The version changes whenever the
  // format, or what the scan reads from a book file, changes.
  static constexpr std::string_view kMagic{"DI7BOOKTABLECACHE\r\n\x1a", 20};
  static constexpr std::uint32_t kVersion = 1;
  // A file written less than this long before the scan that read it is read again.
  static constexpr std::int64_t kRacyWindowNs = 2'000'000'000;
  // Longest text an entry may hold; a longer one marks the file as damaged.
  static constexpr std::uint32_t kMaxTextBytes = 1u << 20;

  BookTableCache() = default;
  BookTableCache(const BookTableCache&) = delete;
  BookTableCache& operator=(const BookTableCache&) = delete;

  // Reads the cache file. False, with the cache left empty, when it is missing, cannot be
  // read, or is damaged, foreign or of another version.
  bool Load(std::string_view path);
  // Takes the bytes of a cache file; fileTimeNs is the file's write time (entries are trusted
  // only when their files were written a while before both it and the scan that made it).
  bool Parse(std::string data, std::int64_t fileTimeNs);
  void Clear();

  int Count() const { return static_cast<int>(entries_.size()); }
  // The wall-clock second at which the scan that wrote the cache began.
  std::int64_t ScanStartSeconds() const { return scanStartSeconds_; }
  // The entry of the path when the file's size and times are those it was read with and it was
  // not written too close to that scan; else -1.
  int FindCurrent(std::string_view relativePath, std::uint64_t size, std::int64_t modifiedNs,
                  std::int64_t changedNs) const;
  // Decodes an entry (index from 0 to Count() - 1).
  CachedBookFile Entry(int index) const;
  // Decodes what an entry gives a record (its skip reason, or the record's content and flags);
  // the record's path fields are left as they are.
  void DecodeInto(int index, BookRecord& record, std::string& skipReason) const;
  // The bytes of an entry as stored.
  std::string_view RawEntry(int index) const;

 private:
  struct Slot {
    std::string_view path;  // into data_
    std::uint64_t size;
    std::int64_t modifiedNs;
    std::int64_t changedNs;
    std::uint32_t begin;  // the entry's bytes in data_
    std::uint32_t end;
  };
  std::string data_;
  std::vector<Slot> entries_;
  std::unordered_map<std::string_view, std::uint32_t> byPath_;  // the first entry of a path
  std::int64_t scanStartSeconds_ = 0;
  std::int64_t fileTimeNs_ = 0;
};

// Writes a cache file: new entries and entries taken over from an old cache as they were.
class BookTableCacheWriter {
 public:
  explicit BookTableCacheWriter(std::int64_t scanStartSeconds) : scanStartSeconds_(scanStartSeconds) {}
  void Add(const CachedBookFile& file);
  void AddEntryOf(const BookTableCache& cache, int index);
  int Count() const { return count_; }
  // The bytes of the file.
  std::string Bytes() const;
  // Writes the file atomically.
  bool Save(std::string_view path) const;

 private:
  std::int64_t scanStartSeconds_;
  std::string entries_;
  int count_ = 0;
};
