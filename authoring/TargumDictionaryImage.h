// The translation dictionary of one Torah book: every word of the book paired, verse by verse,
// with the word of its Aramaic translation, kept in one fixed image of 7,760,560 bytes that is
// also the book's data file. The image is read and written through its little-endian layout
// field by field (never as a dump of a structure), so that data files of every installation
// load alike. Text is Windows-1255.
//
// Layout (offsets in bytes, 32-bit little-endian signed integers unless told):
//   256 CurrentChapter, 260 CurrentVerse, 264 Cursor, 276 ImageSize, 280 DataPath (260 bytes,
//   NUL-terminated), 540 LastBackupTime, 544 Modified (1 byte), 548 the verse records (6,000 of
//   1,160 bytes), 6,960,548 VerseCount, 6,960,552 BookIndex, 6,960,556 the word pool (800,000
//   bytes of NUL-terminated strings; offset 0 is the empty string), 7,760,556 PoolUsed.
// A verse record: 0 Chapter, 1 Verse (signed bytes), 4 the 48 word pairs of 24 bytes, 1156
// Rows, 1157 SourceCount, 1158 TranslationCount. A word pair: 0 SourceWord, 4 TranslationWord,
// 8 Note, 12 Key, 16 State, 17 Mark, 18 Spare, 20 SourcePrefix, 21 TranslationPrefix,
// 22 SourceStemOffset, 23 TranslationStemOffset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kTargumImageSize = 7760560;
inline constexpr int kTargumMaxVerses = 6000;
inline constexpr int kTargumRowsPerVerse = 48;
inline constexpr std::int32_t kTargumPoolSize = 800000;
inline constexpr int kTargumMaxKnownPairs = 32000;
inline constexpr int kTargumMaxListingLines = 32000;
inline constexpr std::size_t kTargumDataPathSize = 260;

namespace targum_layout {
inline constexpr std::size_t kCurrentChapter = 256;
inline constexpr std::size_t kCurrentVerse = 260;
inline constexpr std::size_t kCursor = 264;
inline constexpr std::size_t kImageSize = 276;
inline constexpr std::size_t kDataPath = 280;
inline constexpr std::size_t kLastBackupTime = 540;
inline constexpr std::size_t kModified = 544;
inline constexpr std::size_t kVerses = 548;
inline constexpr std::size_t kVerseRecordSize = 1160;
inline constexpr std::size_t kPairSize = 24;
inline constexpr std::size_t kVerseCount = 6960548;
inline constexpr std::size_t kBookIndex = 6960552;
inline constexpr std::size_t kPool = 6960556;
inline constexpr std::size_t kPoolUsed = 7760556;
// Within a verse record.
inline constexpr std::size_t kRecordChapter = 0;
inline constexpr std::size_t kRecordVerse = 1;
inline constexpr std::size_t kRecordPairs = 4;
inline constexpr std::size_t kRecordRows = 1156;
inline constexpr std::size_t kRecordSourceCount = 1157;
inline constexpr std::size_t kRecordTranslationCount = 1158;
}  // namespace targum_layout

class TargumDictionaryImage;

// One row of a verse: a word of the book and the word of the translation beside it.
struct TargumWordPair {
  std::int32_t SourceWord = 0;       // pool offset of the Torah word; 0 = empty
  std::int32_t TranslationWord = 0;  // pool offset of the translation word; 0 = empty
  std::int32_t Note = 0;             // pool offset of the editor's note; 0 = none
  std::int32_t Key = 0;              // the letters of both stems added as signed bytes
  std::uint8_t State = 0;            // 0 open, 1 confirmed, 2 confirmed but left out of the final listing
  std::uint8_t Mark = 0;             // 1 = marked for attention
  std::uint8_t Spare = 0;
  std::uint8_t SourcePrefix = 0;  // prefix letters of the Torah word (0 to 2)
  std::uint8_t TranslationPrefix = 0;
  std::uint8_t SourceStemOffset = 0;  // where the Torah word's stem begins (from SourcePrefix)
  std::uint8_t TranslationStemOffset = 0;

  // The stem offsets from the prefix counts and the key from the stems; called whenever the
  // pair's words or prefix counts change.
  void Recompute(const TargumDictionaryImage& image);
  // The row's move bits cleared, as when words move between rows.
  void ClearMoveState() {
    Mark = 0;
    State = 0;
    Spare = 0;
    Note = 0;
  }
};

// The header of a verse record (its pairs are read one by one through the image).
struct TargumVerseRecord {
  std::int8_t Chapter = 0;
  std::int8_t Verse = 0;
  std::uint8_t Rows = 0;  // rows in use: the larger of the two word counts
  std::uint8_t SourceCount = 0;
  std::uint8_t TranslationCount = 0;
};

class TargumDictionaryImage {
 public:
  TargumDictionaryImage();  // all bytes zero

  std::uint8_t* Bytes() { return bytes_.data(); }
  const std::uint8_t* Bytes() const { return bytes_.data(); }
  static constexpr std::size_t Size() { return kTargumImageSize; }
  // Takes a whole file's bytes; false (the image unchanged) unless it has the image's size.
  bool Assign(std::string_view bytes);
  std::string_view View() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

  std::int32_t CurrentChapter() const { return Int(targum_layout::kCurrentChapter); }
  void SetCurrentChapter(std::int32_t v) { SetInt(targum_layout::kCurrentChapter, v); }
  std::int32_t CurrentVerse() const { return Int(targum_layout::kCurrentVerse); }
  void SetCurrentVerse(std::int32_t v) { SetInt(targum_layout::kCurrentVerse, v); }
  std::int32_t Cursor() const { return Int(targum_layout::kCursor); }
  void SetCursor(std::int32_t v) { SetInt(targum_layout::kCursor, v); }
  std::int32_t ImageSize() const { return Int(targum_layout::kImageSize); }
  void SetImageSize(std::int32_t v) { SetInt(targum_layout::kImageSize, v); }
  std::int32_t LastBackupTime() const { return Int(targum_layout::kLastBackupTime); }
  void SetLastBackupTime(std::int32_t v) { SetInt(targum_layout::kLastBackupTime, v); }
  std::uint8_t Modified() const { return bytes_[targum_layout::kModified]; }
  void SetModified(std::uint8_t v) { bytes_[targum_layout::kModified] = v; }
  std::int32_t VerseCount() const { return Int(targum_layout::kVerseCount); }
  void SetVerseCount(std::int32_t v) { SetInt(targum_layout::kVerseCount, v); }
  std::int32_t BookIndex() const { return Int(targum_layout::kBookIndex); }
  void SetBookIndex(std::int32_t v) { SetInt(targum_layout::kBookIndex, v); }
  std::int32_t PoolUsed() const { return Int(targum_layout::kPoolUsed); }
  void SetPoolUsed(std::int32_t v) { SetInt(targum_layout::kPoolUsed, v); }

  // The data path (up to its NUL within the field).
  std::string DataPath() const;
  // False, the field unchanged, when the path does not fit with its NUL.
  bool SetDataPath(std::string_view path);

  TargumVerseRecord Verse(int record) const;
  void SetVerse(int record, const TargumVerseRecord& verse);  // the header fields only
  TargumWordPair Pair(int record, int row) const;
  void SetPair(int record, int row, const TargumWordPair& pair);
  // The two fields a scan over every row reads, without decoding the whole pair.
  std::uint8_t PairState(int record, int row) const { return bytes_[PairAt(record, row) + 16]; }
  std::int32_t PairKey(int record, int row) const { return Int(PairAt(record, row) + 12); }

  // The string at a pool offset, up to its NUL; never reads outside the pool: an offset
  // outside it reads as empty, and a string without a NUL ends at the pool's end.
  std::string_view String(std::int32_t offset) const;
  // Appends a string with its NUL and returns its offset; -1, the pool unchanged, when it does
  // not fit (or holds a NUL).
  std::int32_t AddString(std::string_view text);
  std::int32_t PoolFree() const { return kTargumPoolSize - PoolUsed(); }

  // The words of a pair (empty when the offset is 0) and their stems (from the stem offset;
  // the whole word when the offset lies beyond it).
  std::string_view SourceWord(const TargumWordPair& p) const { return String(p.SourceWord); }
  std::string_view TranslationWord(const TargumWordPair& p) const { return String(p.TranslationWord); }
  std::string_view NoteText(const TargumWordPair& p) const { return String(p.Note); }
  std::string_view SourceStem(const TargumWordPair& p) const;
  std::string_view TranslationStem(const TargumWordPair& p) const;

  // Whether the counts and pool offsets all lie inside the image, as a loaded file must:
  // VerseCount, BookIndex, PoolUsed, and each record's counts and offsets.
  bool IsConsistent() const;

  // Clears every byte.
  void Clear();

 private:
  std::int32_t Int(std::size_t at) const;
  void SetInt(std::size_t at, std::int32_t v);
  static std::size_t RecordAt(int record) {
    return targum_layout::kVerses + static_cast<std::size_t>(record) * targum_layout::kVerseRecordSize;
  }
  static std::size_t PairAt(int record, int row) {
    return RecordAt(record) + targum_layout::kRecordPairs + static_cast<std::size_t>(row) * targum_layout::kPairSize;
  }

  std::vector<std::uint8_t> bytes_;
};

// ---- Words, stems, folding ------------------------------------------------------------------

inline bool IsTargumLetter(unsigned char c) { return c >= 0xE0 && c <= 0xFA; }
// The byte offset of the first letter after the first n letters; 0 when n is 0 or the word has
// no such letter.
int NthLetterOffset(std::string_view word, int n);
// Splits the word at NthLetterOffset: the head (the prefix) and the tail (the stem, the whole
// word when the offset is 0).
bool SplitAtLetters(std::string_view word, int n, std::string& head, std::string& tail);
// The sum of the letters of the text, each letter byte as a signed 8-bit value (א is -32).
std::int32_t LetterKey(std::string_view text);
// The text with its vowels folded: hataf segol, tsere and segol become tsere; hataf patah,
// hataf qamats, patah and qamats become qamats; holam and the shuruq and qubuts stay; sheva,
// hiriq, dagesh, meteg and every other mark or byte above 0x80 that is not a letter go. At most
// capacity - 1 bytes are kept, as in the fixed buffers of the listings (256, or 1,024).
std::string NormalizeVowels(std::string_view text, std::size_t capacity = 256);

// A confirmed pair of an earlier book, as the matching of a later book knows it.
struct TargumKnownPair {
  std::string SourceStem;
  std::string TranslationStem;
  std::int32_t Key = 0;
};

// The book names by BookIndex ("בראשית" ... "דברים"), Windows-1255; empty outside 0 to 4.
std::string TargumBookName(int bookIndex);
