/*
 * Reads and writes the fixed dictionary image byte by byte, keeps its string pool, and holds the
 * word functions that find stems, sum letters and fold vowels. A pair stores pool offsets, not
 * text. Its words are fetched through String, and its stems are those words cut at offsets that
 * Recompute derives from the prefix counts. Everything lives in the one buffer bytes_, so a pair
 * returned by Pair is a copy that changes nothing until SetPair writes it back. Assign checks the
 * size alone; IsConsistent is the separate check of the counts and offsets.
 */
#include "authoring/TargumDictionaryImage.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/CodePage.h"

using namespace targum_layout;

// ---- The image ------------------------------------------------------------------------------

TargumDictionaryImage::TargumDictionaryImage() : bytes_(kTargumImageSize, 0) {}

bool TargumDictionaryImage::Assign(std::string_view bytes) {
  if (bytes.size() != kTargumImageSize) return false;
  std::memcpy(bytes_.data(), bytes.data(), kTargumImageSize);
  return true;
}

void TargumDictionaryImage::Clear() { std::fill(bytes_.begin(), bytes_.end(), 0); }

// Joins the bytes by shifts, so the result depends on neither the machine's byte order nor
// alignment: 10 27 00 00 (hex) reads as 10,000.
std::int32_t TargumDictionaryImage::Int(std::size_t at) const {
  const std::uint32_t v = static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
                          static_cast<std::uint32_t>(bytes_[at + 2]) << 16 |
                          static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
  return static_cast<std::int32_t>(v);
}

void TargumDictionaryImage::SetInt(std::size_t at, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  bytes_[at] = static_cast<std::uint8_t>(v);
  bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  bytes_[at + 2] = static_cast<std::uint8_t>(v >> 16);
  bytes_[at + 3] = static_cast<std::uint8_t>(v >> 24);
}

std::string TargumDictionaryImage::DataPath() const {
  const char* field = reinterpret_cast<const char*>(bytes_.data() + kDataPath);
  // The length is bounded by the field, so a path stored without a NUL ends at 260 bytes instead
  // of running into LastBackupTime.
  return std::string(field, strnlen(field, kTargumDataPathSize));
}

bool TargumDictionaryImage::SetDataPath(std::string_view path) {
  if (path.size() >= kTargumDataPathSize || path.find('\0') != std::string_view::npos) return false;
  // The whole field is zeroed first, which ends the new path and leaves no tail of a longer old
  // one in the data file. The longest path accepted is 259 bytes.
  std::fill_n(bytes_.begin() + kDataPath, kTargumDataPathSize, 0);
  std::copy(path.begin(), path.end(), bytes_.begin() + kDataPath);
  return true;
}

// The record number is not checked here or in the pair accessors: it must be 0 to 5,999, and a row
// 0 to 47.
TargumVerseRecord TargumDictionaryImage::Verse(int record) const {
  const std::size_t at = RecordAt(record);
  TargumVerseRecord v;
  v.Chapter = static_cast<std::int8_t>(bytes_[at + kRecordChapter]);
  v.Verse = static_cast<std::int8_t>(bytes_[at + kRecordVerse]);
  v.Rows = bytes_[at + kRecordRows];
  v.SourceCount = bytes_[at + kRecordSourceCount];
  v.TranslationCount = bytes_[at + kRecordTranslationCount];
  return v;
}

void TargumDictionaryImage::SetVerse(int record, const TargumVerseRecord& v) {
  const std::size_t at = RecordAt(record);
  bytes_[at + kRecordChapter] = static_cast<std::uint8_t>(v.Chapter);
  bytes_[at + kRecordVerse] = static_cast<std::uint8_t>(v.Verse);
  bytes_[at + kRecordRows] = v.Rows;
  bytes_[at + kRecordSourceCount] = v.SourceCount;
  bytes_[at + kRecordTranslationCount] = v.TranslationCount;
}

TargumWordPair TargumDictionaryImage::Pair(int record, int row) const {
  const std::size_t at = PairAt(record, row);
  TargumWordPair p;
  p.SourceWord = Int(at);
  p.TranslationWord = Int(at + 4);
  p.Note = Int(at + 8);
  p.Key = Int(at + 12);
  p.State = bytes_[at + 16];
  p.Mark = bytes_[at + 17];
  p.Spare = bytes_[at + 18];
  p.SourcePrefix = bytes_[at + 20];
  p.TranslationPrefix = bytes_[at + 21];
  p.SourceStemOffset = bytes_[at + 22];
  p.TranslationStemOffset = bytes_[at + 23];
  return p;
}

// Byte 19 of the pair belongs to no field and keeps its value. Key and the stem offsets are stored
// as given, so Recompute must run first when words or prefix counts have changed.
void TargumDictionaryImage::SetPair(int record, int row, const TargumWordPair& p) {
  const std::size_t at = PairAt(record, row);
  SetInt(at, p.SourceWord);
  SetInt(at + 4, p.TranslationWord);
  SetInt(at + 8, p.Note);
  SetInt(at + 12, p.Key);
  bytes_[at + 16] = p.State;
  bytes_[at + 17] = p.Mark;
  bytes_[at + 18] = p.Spare;
  bytes_[at + 20] = p.SourcePrefix;
  bytes_[at + 21] = p.TranslationPrefix;
  bytes_[at + 22] = p.SourceStemOffset;
  bytes_[at + 23] = p.TranslationStemOffset;
}

std::string_view TargumDictionaryImage::String(std::int32_t offset) const {
  if (offset <= 0 || offset >= kTargumPoolSize) return {};
  const char* start = reinterpret_cast<const char*>(bytes_.data() + kPool + static_cast<std::size_t>(offset));
  return std::string_view(start, strnlen(start, static_cast<std::size_t>(kTargumPoolSize - offset)));
}

// Strings are appended and space is not reclaimed. With PoolUsed at 0, as after Clear, the first
// string gets offset 0, which String reads as empty; adding the empty string first takes up that
// offset.
std::int32_t TargumDictionaryImage::AddString(std::string_view text) {
  const std::int32_t used = PoolUsed();
  if (used < 0 || used > kTargumPoolSize || text.find('\0') != std::string_view::npos) return -1;
  // The extra byte is the NUL. With 799,990 bytes used, 10 are left: a text of 9 bytes fits, one
  // of 10 does not.
  if (static_cast<std::int64_t>(text.size()) + 1 > kTargumPoolSize - used) return -1;
  std::uint8_t* to = bytes_.data() + kPool + static_cast<std::size_t>(used);
  std::memcpy(to, text.data(), text.size());
  to[text.size()] = 0;
  SetPoolUsed(used + static_cast<std::int32_t>(text.size()) + 1);
  return used;
}

namespace {
std::string_view From(std::string_view word, std::size_t offset) {
  // An offset equal to the length gives an empty stem; only a larger one falls back to the whole
  // word.
  return offset <= word.size() ? word.substr(offset) : word;
}
}  // namespace

std::string_view TargumDictionaryImage::SourceStem(const TargumWordPair& p) const {
  return From(SourceWord(p), p.SourceStemOffset);
}

std::string_view TargumDictionaryImage::TranslationStem(const TargumWordPair& p) const {
  return From(TranslationWord(p), p.TranslationStemOffset);
}

bool TargumDictionaryImage::IsConsistent() const {
  const std::int32_t verses = VerseCount(), used = PoolUsed(), book = BookIndex();
  if (verses < 0 || verses > kTargumMaxVerses) return false;
  if (used < 0 || used > kTargumPoolSize) return false;
  if (book < 0 || book > 4) return false;
  // Checks all 6,000 records, not just those below VerseCount. Stem offsets need no test, because
  // From copes with any value.
  for (int i = 0; i < kTargumMaxVerses; ++i) {
    const TargumVerseRecord v = Verse(i);
    if (v.Rows > kTargumRowsPerVerse || v.SourceCount > kTargumRowsPerVerse || v.TranslationCount > kTargumRowsPerVerse)
      return false;
    for (int j = 0; j < kTargumRowsPerVerse; ++j) {
      const TargumWordPair p = Pair(i, j);
      for (std::int32_t offset : {p.SourceWord, p.TranslationWord, p.Note})
        if (offset < 0 || offset >= kTargumPoolSize) return false;
      if (p.SourcePrefix > 2 || p.TranslationPrefix > 2) return false;
    }
  }
  return true;
}

// ---- Words, stems, folding ------------------------------------------------------------------

int NthLetterOffset(std::string_view word, int n) {
  // Marks after a prefix letter stay with the prefix. For bytes E5 C0 E1 and n = 1, E5 is counted,
  // C0 is skipped, and E1 is found with one letter counted, so the result is 2. A word with n
  // letters or fewer gives 0, so its stem is the whole word.
  if (n <= 0) return 0;
  int letters = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (!IsTargumLetter(static_cast<unsigned char>(word[i]))) continue;
    if (letters == n) return static_cast<int>(i);
    ++letters;
  }
  return 0;
}

// The result is true for every input. The word must not be a view of head, which is overwritten
// before the tail is taken.
bool SplitAtLetters(std::string_view word, int n, std::string& head, std::string& tail) {
  const auto at = static_cast<std::size_t>(NthLetterOffset(word, n));
  head.assign(word.substr(0, at));
  tail.assign(word.substr(at));
  return true;
}

// The order of letters and their vowels do not affect the sum: E0 E1 and E1 E0 both give -32 - 31
// = -63. Equal keys therefore do not prove equal stems, but different keys prove that the letters
// differ.
std::int32_t LetterKey(std::string_view text) {
  std::int32_t sum = 0;
  for (char c : text)
    if (IsTargumLetter(static_cast<unsigned char>(c))) sum += static_cast<signed char>(c);
  return sum;
}

void TargumWordPair::Recompute(const TargumDictionaryImage& image) {
  SourceStemOffset = static_cast<std::uint8_t>(NthLetterOffset(image.SourceWord(*this), SourcePrefix));
  TranslationStemOffset = static_cast<std::uint8_t>(NthLetterOffset(image.TranslationWord(*this), TranslationPrefix));
  // Comes last because both stems are cut at the offsets just set.
  Key = LetterKey(image.SourceStem(*this)) + LetterKey(image.TranslationStem(*this));
}

namespace {

// 0 drops the byte; anything else is what the byte becomes.
const std::array<unsigned char, 256>& FoldTable() {
  static const std::array<unsigned char, 256> table = [] {
    // Entries start at 0, so each byte not listed below is dropped.
    std::array<unsigned char, 256> t{};
    for (int b = 0x01; b <= 0x80; ++b) t[b] = static_cast<unsigned char>(b);
    for (int b = 0xE0; b <= 0xFA; ++b) t[b] = static_cast<unsigned char>(b);
    for (int b : {0xC1, 0xC5, 0xC6}) t[b] = 0xC5;
    for (int b : {0xC2, 0xC3, 0xC7, 0xC8}) t[b] = 0xC8;
    for (int b : {0xC9, 0xCA, 0xCB}) t[b] = static_cast<unsigned char>(b);
    return t;
  }();
  return table;
}

}  // namespace

// Folds byte by byte and stops at a NUL or when the output is full. The limit counts bytes kept,
// not bytes read, so dropped marks use no room; a capacity of 0 or 1 gives an empty text. Example:
// E0 C6 E1 BC becomes E0 C5 E1, as C6 folds to C5 and BC is dropped.
std::string NormalizeVowels(std::string_view text, std::size_t capacity) {
  const auto& table = FoldTable();
  std::string out;
  const std::size_t limit = capacity > 0 ? capacity - 1 : 0;
  for (char c : text) {
    if (c == '\0' || out.size() >= limit) break;
    const unsigned char to = table[static_cast<unsigned char>(c)];
    if (to != 0) out += static_cast<char>(to);
  }
  return out;
}

std::string TargumBookName(int bookIndex) {
  static const char* const names[5] = {"בראשית", "שמות", "ויקרא", "במדבר", "דברים"};
  if (bookIndex < 0 || bookIndex > 4) return {};
  return cp1255::W(names[bookIndex]);
}
