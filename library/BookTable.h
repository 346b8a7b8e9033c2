// The book table: every book of the library and the user's own books, in table order
// (the order of the library scan, the user's books last). Records never move while they are
// in the table, so BookInfo pointers stay valid until the table is cleared or cut back.
#pragma once

#include <climits>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/BookRecord.h"

// The capacity of the book table.
inline constexpr int kMaxBooks = 22001;
// Up to this many books a look-up by id scans the table; above it, it uses the id index.
inline constexpr int kIdIndexThreshold = 100;

class BookTable {
 public:
  // A table with its own count; the program's table mirrors its count into g_BookCount.
  explicit BookTable(int* countMirror = nullptr);
  BookTable(const BookTable&) = delete;
  BookTable& operator=(const BookTable&) = delete;

  int Count() const { return static_cast<int>(records_.size()); }
  BookRecord& operator[](int index) { return records_[static_cast<std::size_t>(index)]; }
  const BookRecord& operator[](int index) const { return records_[static_cast<std::size_t>(index)]; }
  // The record at an index, or null beyond the table.
  BookRecord* At(int index);

  // Appends a record and gives it its place (owner, table index). A full table refuses it:
  // the first refusal since the table last had room shows the table-full message; the result
  // is then null.
  BookRecord* Append(BookRecord record);
  bool IsFull() const { return Count() >= kMaxBooks; }
  // Drops the records from index count on (the user's books before a reload).
  void Truncate(int count);
  void Clear() { Truncate(0); }

  // The book with the id: null for ids below 1 and unknown ids. With duplicate ids the first
  // record in table order wins. The largest int marks the id index for rebuilding and gives
  // null. Safe to call from worker threads while the table is not being changed.
  BookInfo* FindByUniqueId(int uniqueId);
  // Marks the id index for rebuilding (after ids were changed in place).
  void InvalidateIndex();

  // The ids that more than one record carries, with the table indices of the records.
  std::vector<std::vector<int>> DuplicateIds() const;

 private:
  void RebuildIndexLocked();

  std::vector<BookRecord> records_;  // capacity kMaxBooks, reserved once: never reallocates
  int* countMirror_;
  bool fullReported_ = false;
  mutable std::shared_mutex indexMutex_;
  std::unordered_map<std::int32_t, std::int32_t> index_;
  bool indexValid_ = false;
};

// The program's book table and its count (records 0 to g_BookCount - 1).
extern BookTable g_BookTable;
extern int g_BookCount;

// The book with the id in the program's table (see BookTable::FindByUniqueId).
BookInfo* GlobalFindBookByUniqueId(int uniqueId);
// The book that a tree item's data names: null when the data is not a book, lies beyond the
// table, or names a block the record does not hold.
BookInfo* GetBookFromItemData(std::int32_t itemData);
// The book a record stands for when its path holds "_$_" and a UniqueId; else the book itself.
BookInfo* ResolveLinkedBook(BookInfo* book);
// The program's help book: the first book whose path lies in a "_HORADOT" folder; null when
// there is none. Set when the table is built.
extern BookInfo* g_HelpBook;

// The path of a preprocessed copy of the book for readers that need one, else empty. No book
// of this library needs one.
std::string PreprocessBook(const BookInfo* book, std::string_view sourcePath);

// The store of pre-read book texts. It is never filled, so every book is read from its file.
class FastSearchFile {
 public:
  static int GetTextSize(int uniqueId);
  static bool ReadText(int uniqueId, std::string& destination);
};
