// The verses of the pointed Bible for the editors' tools. A caller names a verse by the pointed
// book's id (760 to 798), its chapter and its verse; the cache reads the cantillated book of
// that id + 923 (1683 to 1721) the first time one of its verses is asked for and keeps it until
// the program ends. Chapters and verses are counted from the book's headings: every line that
// begins with '~' opens a chapter, every line that begins with '!' a verse, and text lines
// between a chapter heading and its first verse heading are verse 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ToolHost;

class VerseCacheBook {
 public:
  // Fills an empty slot from the library book with that unique id; false when the book is not
  // in the library or its file cannot be opened (the slot stays empty). A text line of 1 to 14
  // bytes shows "STRANGE LINE LEN!!!" (whatever keys are held) and is not stored.
  bool Load(ToolHost& host, int uniqueId);
  // The first stored line with the key chapter * 256 + verse; none: "" after the missing-verse
  // message (not while Ctrl is held).
  std::string FindVerse(ToolHost& host, int chapter, int verse) const;

  std::int32_t BookId = 0;  // the loaded book's unique id; 0 while the slot is empty
  std::vector<std::int32_t> Keys;
  std::vector<std::string> Texts;  // as the file has them, without their line ends
  std::int32_t Count = 0;

 private:
  // The first entry of each key, so that a look-up need not scan the whole book.
  std::unordered_map<std::int32_t, std::int32_t> firstOfKey_;
};

class VerseCache {
 public:
  static constexpr int kFirstBookId = 760;
  static constexpr int kLastBookId = 798;
  static constexpr int kCantillatedOffset = 923;

  // The verse's text or "". An id outside 760-798 shows "INVALID BOOK ID: %d" (not while Ctrl is
  // held). A book that failed to load is tried again at the next request.
  std::string GetVerse(ToolHost& host, int bookId, int chapter, int verse);
  // Empties every slot (the books are read again on their next request).
  void Clear();

 private:
  std::array<VerseCacheBook, 40> slots_;
};

extern VerseCache g_VerseCache;
