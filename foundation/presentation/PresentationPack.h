// The packed presentation file: a presentation's event file, pictures and attachments in one
// file, each with a byte sum that extraction checks.
//
// Layout (all integers 32-bit little-endian): a 4,140-byte header (a banner, a listing of the
// files for the human reader, the magic number 123220000 at offset 4128, the file count and the
// total length), then for each file a record of 33 + name length bytes (record length, byte sum,
// 0, data length, 12 zero bytes, the magic number, the zero-terminated name) followed by the
// file's bytes.
//
// A pack comes from outside: extraction takes only plain file names, checks every record
// against the bytes that remain, unpacks into a temporary folder and moves the files into the
// target folder only when every one of them is whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PresentationPack {
 public:
  static constexpr int kMaxEntries = 1000;
  static constexpr std::size_t kMaxNameLength = 127;
  static constexpr std::uint32_t kMagic = 123220000;
  static constexpr std::size_t kHeaderSize = 4140;
  static constexpr std::size_t kRecordFixedSize = 33;
  static constexpr std::size_t kMaxRecordSize = 160;

  struct Entry {
    std::string sourcePath;
    std::string nameInPack;
    std::int32_t size = 0;  // bytes, taken when the entry was added
    std::int32_t reserved = 0;
    std::int32_t allowMissing = 0;
  };

  // False when the list is full, when the path has no folder part ('\' or '/'), when a file
  // that does not exist is added without allowMissing, or when the name in the pack is not a
  // plain file name of at most 127 bytes. The name is nameInPack when given, else the path's
  // file name.
  bool AddFile(std::string_view path, bool allowMissing, std::string_view nameInPack = {});
  // Adds every file that stands directly in the folder under its own name; true.
  bool AddFolder(std::string_view folder, bool allowMissing);
  // Writes the pack (through a temporary file that replaces the target only when whole).
  // Each file's size is taken again now, so that the records always match the data.
  bool Write(std::string_view path);

  // Unpacks into folder (made first, one level, with makeFolder). True only when every file
  // was whole; otherwise nothing is left in the folder. *problem, when given, tells why.
  static bool Extract(std::string_view packPath, std::string_view folder, bool makeFolder,
                      std::string* problem = nullptr);
  static bool ExtractTimed(std::string_view packPath, std::string_view folder, bool makeFolder,
                           std::string* problem = nullptr);

  // Whether a name read from a pack may become a file in the target folder: not empty, at most
  // 127 bytes, no '/', '\', ':', no NUL and no "..".
  static bool IsPlainMemberName(std::string_view name);

  int Count() const { return static_cast<int>(entries_.size()); }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};
