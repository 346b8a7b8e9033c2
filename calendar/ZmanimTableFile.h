// The binary zmanim table: the daily times of up to 1,000 named locations for up to 51
// Gregorian years, each day column of a location and year stored as a compressed bit stream
// of day-to-day differences.
//
// File layout (32-bit little-endian integers, Windows-1255 texts NUL-terminated in fixed fields):
//   0       magic 11,234,567
//   4       capacity constant 40,053,020 (header plus the largest offset table and data)
//   8       notice text (1,024)          1,032  rights text (256)     1,288  description (256)
//   1,544   location names, 1,000 slots of 50 bytes, sorted by byte value
//   51,544  location count              51,548 ready flag (1 byte, then 3 reserved)
//   51,552  first year                  51,556 last year               51,560 checksum
//   52,588  column map (50 ints: column number -> stored index or -1)
//   52,788  reverse column map (50 ints: stored index -> column number or -1)
//   52,988  stored columns C            52,992 year count Y            52,996 offset-table start
//   53,000  offset-table size           53,004 data start              53,008 data size
//   53,012  two run-time slots (kept as the file holds them: they are covered by the checksum)
//   53,020  offset table: L x Y x C file offsets, locations slowest, then years, then columns
//   then the data area, the compressed columns back to back.
// The checksum is the wrapping sum of every byte as a signed char with the checksum field 0.
//
// A compressed column: count (9 bits), first value (17 bits), then count - 1 delta codes. In
// minute mode a code is 2 bits (0-2 minutes; 3 escapes), in second mode 8 bits (0-254 s; 255
// escapes); an escape is followed by a 2-bit mode word (bit 0 negative, bit 1 second mode).
// Bits are stored least significant first, fields least significant bit first.
//
// Everything here runs on the user-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/ZmanimSource.h"
#include "platform/Files.h"

// ---- Format constants ----------------------------------------------------------------------

constexpr std::int32_t kZmanimMagic = 11234567;
constexpr std::int32_t kZmanimCapacity = 40053020;
constexpr int kZmanimHeaderSize = 53020;
constexpr int kZmanimNoticeOffset = 8;
constexpr int kZmanimNoticeSize = 1024;
constexpr int kZmanimRightsOffset = 1032;
constexpr int kZmanimRightsSize = 256;
constexpr int kZmanimDescriptionOffset = 1288;
constexpr int kZmanimDescriptionSize = 256;
constexpr int kZmanimNamesOffset = 1544;
constexpr int kZmanimNameSlotSize = 50;
constexpr int kZmanimMaxNameLength = kZmanimNameSlotSize - 1;
constexpr int kZmanimMaxLocations = 1000;
constexpr int kZmanimLocationCountOffset = 51544;
constexpr int kZmanimReadyOffset = 51548;
constexpr int kZmanimFirstYearOffset = 51552;
constexpr int kZmanimLastYearOffset = 51556;
constexpr int kZmanimChecksumOffset = 51560;
constexpr int kZmanimColumnMapOffset = 52588;
constexpr int kZmanimReverseMapOffset = 52788;
constexpr int kZmanimMapSize = 50;
constexpr int kZmanimStoredColumnsOffset = 52988;
constexpr int kZmanimYearCountOffset = 52992;
constexpr int kZmanimOffsetTableStartOffset = 52996;
constexpr int kZmanimOffsetTableSizeOffset = 53000;
constexpr int kZmanimDataStartOffset = 53004;
constexpr int kZmanimDataSizeOffset = 53008;
constexpr int kZmanimRuntimeSlotsOffset = 53012;
constexpr int kZmanimEarliestYear = 2000;
constexpr int kZmanimLatestYear = 2050;
constexpr int kZmanimMaxStoredColumns = 50;
// Columns 1-18 can be stored; 27 (the new moon) is only named.
constexpr int kZmanimColumnCount = 18;
constexpr int kZmanimDaysPerColumn = 366;
constexpr int kZmanimMaxValue = 131071;  // 17 bits
constexpr int kZmanimMaxStep = 250;      // seconds from one day to the next

// ---- Bit streams ---------------------------------------------------------------------------

// Reads width bits (at most 31) at *bitPos and moves it on; bit k of the stream is bit k % 8
// of byte k / 8. The caller makes sure that the bits lie inside the buffer.
unsigned ZmanimReadBits(const std::uint8_t* bytes, int* bitPos, int width);
// Writes the low width bits of value at bitPos into a zeroed buffer; returns the new position.
int ZmanimWriteBits(std::uint8_t* bytes, int bitPos, unsigned value, int width);

// Decodes one compressed column of at most length bytes. count receives the number of values,
// 0 when the stream is shorter than 4 bytes, runs out before its last value, or carries a count
// of 0 or above 366 (which also shows "ERROR: invalid data size!"). No values then.
std::vector<int> DecodeZmanimColumn(const std::uint8_t* bytes, int length, int* count);
// The same into a buffer of 366 values; returns the count.
int DecodeZmanimColumnInto(const std::uint8_t* bytes, int length, int* out);

// Compresses the values of one day column: count values (clamped to 366) of a year of
// yearDays days. In a 365-day year a 366th value of 0 is taken as a repeat of the 365th.
// Empty (length 0) when a value lies outside 0-131,071, a step exceeds 250 s, or the stream
// does not decode back to the input.
std::vector<std::uint8_t> EncodeZmanimColumn(const int* values, int count, int yearDays, int* length);

// ---- Names of the time columns ---------------------------------------------------------------

// The Hebrew name (Windows-1255) or, with asKey, the ASCII key of a column; "" for others.
std::string ZmanimColumnName(int column, bool asKey);
// The short title of a column; column 4's depends on the visible-sunrise flags in force
// (g_VisibleSunriseFlags). "" for others.
std::string ZmanimShortName(int column);

// The 32-bit wrapping sum of the bytes taken as signed chars.
std::int32_t ZmanimChecksum(const std::uint8_t* bytes, std::size_t length);

// ---- The table ---------------------------------------------------------------------------------

// The decoded days of one (location, year, anyYear): columns 1-18 of 366 days (-1 for none).
struct ZmanimDecodeCache {
  bool valid = false;  // a fresh cache matches no request
  std::string location;
  int year = 0;
  bool anyYear = false;
  int locationIndex = -1;
  std::array<std::array<int, kZmanimDaysPerColumn>, kZmanimColumnCount + 1> values{};
};

class ZmanimTableFile : public ZmanimSource {
 public:
  ZmanimTableFile() = default;

  // ---- Reader ----
  // The image as read; used by LoadZmanimTableFile after its checks.
  static std::unique_ptr<ZmanimTableFile> FromImage(std::vector<std::uint8_t> image);
  // The same over a file mapped into memory.
  static std::unique_ptr<ZmanimTableFile> FromMapping(plat::MappedFile mapping);

  int LocationCount() const { return Int(kZmanimLocationCountOffset); }
  int FirstYear() const { return Int(kZmanimFirstYearOffset); }
  int LastYear() const { return Int(kZmanimLastYearOffset); }
  int StoredColumns() const { return Int(kZmanimStoredColumnsOffset); }
  bool IsReady() const { return Length() > kZmanimReadyOffset && Bytes()[kZmanimReadyOffset] != 0; }
  // The name of a location index ("" outside the table).
  std::string LocationName(int index) const;
  // The stored index of a column number, -1 when it is not stored.
  int StoredIndexOf(int column) const;

  // Exact name first; with allowPartial then the first name that contains it ("יהוד" only in
  // a name that also contains "סביון"). -1 when none.
  int FindLocation(std::string_view name, bool allowPartial) const;
  // The offset-table entry of (location index, year, stored column); 0 outside the table.
  int ColumnOffset(int locationIndex, int year, int storedColumn) const;
  // The days of one column of one year (a substitute year with anyYear); the count copied.
  int DecodeColumn(std::string_view location, int year, bool anyYear, int column, int* out);
  // Seconds after midnight (standard time) or -1; served from the one-key decode cache.
  int GetTime(std::string_view location, int year, int dayIndex, int column, bool anyYear);
  int GetTimeForDate(const std::string& location, int year, int month, int day, int column, bool anyYear) override;

  // ---- Writer ----
  // Starts an image for the years, locations and stored columns; false outside the format's
  // bounds (2000 <= first <= last <= 2050, 1-1,000 locations, 1-50 columns).
  bool InitHeader(int firstYear, int lastYear, int locations, int storedColumns);
  void SetColumnOffset(int locationIndex, int year, int storedColumn, int offset);
  int UsedLength() const { return Int(kZmanimDataStartOffset) + Int(kZmanimDataSizeOffset); }

  // The key and values decoded last.
  const ZmanimDecodeCache& DecodeCache() const { return cache_; }

  // The bytes of the table: the file as loaded, or the image being written.
  const std::uint8_t* Bytes() const { return mapping_.IsOpen() ? mapping_.Data() : image_.data(); }
  std::size_t Length() const { return mapping_.IsOpen() ? mapping_.Size() : image_.size(); }
  // The writer's image.
  std::vector<std::uint8_t>& MutableImage() { return image_; }

  int Int(int offset) const;
  // Writer side only: a loaded table is never changed.
  void SetInt(int offset, std::int32_t value);

 private:
  int DayCount(int year) const;

  std::vector<std::uint8_t> image_;
  plat::MappedFile mapping_;  // a loaded file, read in place
  int offsetTableStart_ = 0;  // the offset table (the file's first run-time slot points here)
  ZmanimDecodeCache cache_;
};

// Reads and checks a table file; null when it cannot be read or fails a check: magic,
// capacity constant, checksum, length = data start + data size, header counts within the
// format's bounds, column maps that agree, and offsets inside the data area.
std::unique_ptr<ZmanimTableFile> LoadZmanimTableFile(std::string_view path);
// The same checks over the bytes of a file already read.
std::unique_ptr<ZmanimTableFile> LoadZmanimTableImage(std::vector<std::uint8_t> image);

// The loaded table, null until the first successful load; kept for the rest of the run.
extern ZmanimTableFile* g_ZmanimTable;

// ---- Writing a table ---------------------------------------------------------------------------

// What a table file holds apart from its day columns.
struct ZmanimTableLayout {
  int firstYear = kZmanimEarliestYear;
  int lastYear = kZmanimLatestYear;
  std::vector<int> columns;        // the stored column numbers, in stored order
  std::vector<std::string> names;  // Windows-1255, sorted by byte value, at most 49 bytes
  std::string notice;              // offset 8
  std::string rights;              // offset 1,032
  std::string description;         // offset 1,288
};

// Gives the days of one column of one location and year: fills values[0 .. yearDays) (the
// buffer holds 366, zeroed). False with a message in *error stops the writing.
class ZmanimColumnProvider {
 public:
  virtual ~ZmanimColumnProvider() = default;
  virtual bool GetColumn(int locationIndex, int year, int column, int yearDays, int* values, std::string* error) = 0;
};

// Builds the whole image in memory. False, with a message, when the layout is out of bounds,
// the names are not sorted or too long, the provider refuses, a column cannot be compressed
// or the image would exceed the capacity.
bool BuildZmanimTableImage(const ZmanimTableLayout& layout, ZmanimColumnProvider& provider,
                           std::vector<std::uint8_t>* image, std::string* error);
// Builds the image and writes it through a temporary file renamed over the path, so that a
// failure at any step leaves the previous file as it was.
bool WriteZmanimTableFile(std::string_view path, const ZmanimTableLayout& layout, ZmanimColumnProvider& provider,
                          std::string* error);
