/*
 * Reads and writes a binary image that keeps a year of daily times per location and column as a
 * compressed bit stream. For a lookup, GetTimeForDate turns the date into a day index, GetTime
 * fills a cache for one location and year, and DecodeColumn goes through the names, the column map
 * and the offset table to the stream. BuildZmanimTableImage runs the other way: header, maps and
 * names, then the streams, and the checksum last because it covers the rest. The two load
 * functions pass a table through Checked before handing it out.
 */
#include "calendar/ZmanimTableFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calendar/HebrewCalendar.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

ZmanimTableFile* g_ZmanimTable = nullptr;

// ---- Bit streams ---------------------------------------------------------------------------

unsigned ZmanimReadBits(const std::uint8_t* bytes, int* bitPos, int width) {
  // Lowest bit first: position 10 is bit 2 of byte 1. The buffer's length isn't known here, so the
  // caller makes sure beforehand that width more bits exist.
  unsigned value = 0;
  int pos = *bitPos;
  for (int i = 0; i < width; ++i, ++pos) {
    if ((bytes[pos >> 3] >> (pos & 7)) & 1) value |= 1u << i;
  }
  *bitPos = pos;
  return value;
}

// Sets one bits and leaves zero bits as they are, so the target has to be zero-filled beforehand.
// Returns the position after the last bit, for the next call.
int ZmanimWriteBits(std::uint8_t* bytes, int bitPos, unsigned value, int width) {
  for (int i = 0; i < width; ++i, ++bitPos) {
    if ((value >> i) & 1) bytes[bitPos >> 3] |= static_cast<std::uint8_t>(1u << (bitPos & 7));
  }
  return bitPos;
}

// The 26 header bits need 4 bytes, hence the smallest length. out must have room for
// kZmanimDaysPerColumn values. When 0 is returned it may already be partly filled, so callers go
// by the count.
int DecodeZmanimColumnInto(const std::uint8_t* bytes, int length, int* out) {
  if (!bytes || length < 4) return 0;
  const long long totalBits = static_cast<long long>(length) * 8;
  int pos = 0;
  const int count = static_cast<int>(ZmanimReadBits(bytes, &pos, 9));
  const int first = static_cast<int>(ZmanimReadBits(bytes, &pos, 17));
  if (count == 0 || count > kZmanimDaysPerColumn) {
    ShowUserMessage("ERROR: invalid data size!");
    return 0;
  }
  out[0] = first;
  int previous = first;
  // The stream doesn't record its starting mode: it is narrow and rising, and EncodeZmanimColumn
  // has to start the same way.
  bool wide = false, negative = false;
  int produced = 1;
  while (produced < count) {
    const int width = wide ? 8 : 2;
    if (pos + width > totalBits) return 0;  // the stream ran out before its last value
    const int code = static_cast<int>(ZmanimReadBits(bytes, &pos, width));
    // The highest code of either width is an escape, followed by two mode bits: bit 0 for falling,
    // bit 1 for wide. It yields no day. From the starting mode, the codes 3, 1, 1 mean escape,
    // narrow falling, one minute down, so 21600 is followed by 21540.
    if (code == (wide ? 255 : 3)) {
      if (pos + 2 > totalBits) return 0;
      const unsigned mode = ZmanimReadBits(bytes, &pos, 2);
      negative = (mode & 1) != 0;
      wide = (mode & 2) != 0;
      continue;
    }
    // Narrow codes 0 to 2 count minutes; wide codes 0 to 254 count seconds.
    const int step = wide ? code : code * 60;
    previous += negative ? -step : step;
    out[produced++] = previous;
  }
  return count;
}

std::vector<int> DecodeZmanimColumn(const std::uint8_t* bytes, int length, int* count) {
  std::vector<int> values(kZmanimDaysPerColumn);
  const int n = DecodeZmanimColumnInto(bytes, length, values.data());
  // Shrinks to what was decoded, so a stream that can't be read gives an empty vector.
  values.resize(n);
  if (count) *count = n;
  return values;
}

// An empty result with *length 0 means the values can't be stored: none given, one outside 0 to
// kZmanimMaxValue, or a step above kZmanimMaxStep. Padding is done in a copy, so the caller's
// array stays unchanged.
std::vector<std::uint8_t> EncodeZmanimColumn(const int* values, int count, int yearDays, int* length) {
  if (length) *length = 0;
  count = std::min(count, kZmanimDaysPerColumn);
  if (!values || count < 1) return {};
  std::vector<int> v(values, values + count);
  // The day after the last day of a 365-day year repeats it.
  if (count == kZmanimDaysPerColumn && yearDays == 365 && v[365] == 0) v[365] = v[364];
  for (int x : v)
    if (x < 0 || x > kZmanimMaxValue) return {};
  // Worst case: an escape before every value (8 + 2 + 8 bits).
  std::vector<std::uint8_t> bytes((26 + count * 18) / 8 + 2, 0);
  // For 366 values the buffer has (26 + 6588) / 8 + 2 = 828 bytes, zero-filled as ZmanimWriteBits
  // needs.
  int pos = ZmanimWriteBits(bytes.data(), 0, static_cast<unsigned>(count), 9);
  pos = ZmanimWriteBits(bytes.data(), pos, static_cast<unsigned>(v[0]), 17);
  bool wide = false, negative = false;
  for (int i = 1; i < count; ++i) {
    const int d = v[i] - v[i - 1];
    const int a = std::abs(d);
    if (a > kZmanimMaxStep) return {};
    // The narrow form covers steps of 0, 60 and 120 seconds. 180 would need code 3, which is the
    // escape, and 90 isn't a whole minute, so both go wide.
    const bool newWide = a > 120 || a % 60 != 0;
    // A step of 0 keeps the current sign, which saves an escape on days without change.
    const bool newNegative = d < 0 ? true : d > 0 ? false : negative;
    if (newWide != wide || newNegative != negative) {
      // The escape is written in the old width, because the decoder is still reading in that mode
      // when it arrives.
      pos = wide ? ZmanimWriteBits(bytes.data(), pos, 255, 8) : ZmanimWriteBits(bytes.data(), pos, 3, 2);
      pos = ZmanimWriteBits(bytes.data(), pos, (newNegative ? 1u : 0u) + (newWide ? 2u : 0u), 2);
      wide = newWide;
      negative = newNegative;
    }
    pos = wide ? ZmanimWriteBits(bytes.data(), pos, static_cast<unsigned>(a), 8)
               : ZmanimWriteBits(bytes.data(), pos, static_cast<unsigned>(a / 60), 2);
  }
  // Rounds up to whole bytes. A single value takes 26 bits and so 4 bytes, the least the decoder
  // accepts.
  const int n = (pos + 7) / 8;
  bytes.resize(n);
  // Only a stream that reads back to the input is written.
  int decoded[kZmanimDaysPerColumn];
  if (DecodeZmanimColumnInto(bytes.data(), n, decoded) != count) return {};
  for (int i = 0; i < count; ++i)
    if (decoded[i] != v[i]) return {};
  if (length) *length = n;
  return bytes;
}

// ---- Names -------------------------------------------------------------------------------------

namespace {

struct ColumnNames {
  int column;
  const char* key;
  const char* name;   // UTF-8
  const char* title;  // UTF-8
};

// Column 27 has names here but lies above kZmanimColumnCount, so the table neither stores it nor
// looks it up.
constexpr ColumnNames kColumnNames[] = {
    {1, "alot_hasachar", "עלות השחר", "ע' השחר"},
    {2, "talit_vetfilin", "טלית ותפילין", "טו''ת"},
    {3, "sunrise_mishor", "זריחה מישורית", "זריחה מ'"},
    {4, "sunrise_visible", "זריחה נראית", ""},
    {5, "sof_shema_magen", "סו''ז ק''ש מג''א", "סזקש''מ"},
    {6, "sof_shema_gra", "סו''ז ק''ש הגר''א", "סזקש''ג"},
    {7, "sof_zeman_tfila", "סו''ז ברכות ק''ש", "ס''ז תפ'"},
    {8, "chatsot", "חצות", "חצות"},
    {9, "mincha_gedola", "מנחה גדולה", "מנחה ג'"},
    {10, "mincha_ketana", "מנחה קטנה", "מנחה ק'"},
    {11, "pelag_hamincha", "פלג המנחה", "פלג המ'"},
    {12, "hadlakat_haner", "הדלקת הנר", "הד''נ"},
    {13, "skia_mishor", "שקיעה", "שקיעה"},
    {14, "tset_hacochavim", "צאת הכוכבים", "צה''כ"},
    {15, "siyum_taanit", "סיום הצום", "סי''צ"},
    {16, "motseei_shabat", "מוצאי שבת", "מצ''ש"},
    {17, "motseei_shabat2", "מוצ''ש ר''ת", "צהכר''ת"},
    {18, "sunrise_vis_150", "זריחה נראית + 2.5", "זר''נ+"},
    {27, "molad_halevana", "מולד הלבנה", "המולד"},
};

// Searched by number, since the numbers have a gap and can't serve as indices. Null for an unknown
// column, which both callers turn into an empty string.
const ColumnNames* FindColumn(int column) {
  for (const ColumnNames& c : kColumnNames)
    if (c.column == column) return &c;
  return nullptr;
}

}  // namespace

std::string ZmanimColumnName(int column, bool asKey) {
  const ColumnNames* c = FindColumn(column);
  if (!c) return {};
  // Keys are plain ASCII and need no conversion; the Hebrew names go from UTF-8 to Windows-1255.
  return asKey ? std::string(c->key) : cp1255::W(c->name);
}

std::string ZmanimShortName(int column) {
  const ColumnNames* c = FindColumn(column);
  if (!c) return {};
  // The title in the list is empty because it depends on the flags. The mask keeps the index
  // within the four texts.
  if (column == 4) {
    static constexpr const char* kVisible[4] = {"זריחה נ'", "זריחה נ+", "זר''נ", "זר''נ+"};
    return cp1255::W(kVisible[g_VisibleSunriseFlags & 3]);
  }
  return cp1255::W(c->title);
}

std::int32_t ZmanimChecksum(const std::uint8_t* bytes, std::size_t length) {
  // The sum of the bytes as unsigned values, less 256 for every byte of 0x80 and more (those
  // are negative as signed chars), taken eight bytes at a time: the bytes and their top bits
  // are added in lanes that are emptied before they can overflow.
  constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFull;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  std::uint64_t total = 0, negatives = 0;
  std::size_t i = 0;
  const std::size_t whole = length - length % 8;
  while (i < whole) {
    std::uint64_t lanes = 0, tops = 0;
    // 128 words is the limit: each adds at most 2 * 255 = 510 to a 16-bit lane, and 128 * 510 =
    // 65280 still fits, while 129 words could pass 65535. The byte lanes of tops reach 128 at
    // most.
    const std::size_t blockEnd = std::min(whole, i + 8 * 128);
    for (; i < blockEnd; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, bytes + i, 8);
      lanes += (w & kLow) + ((w >> 8) & kLow);
      // The shift brings the top bit of each byte down to a byte's lowest bit and the mask drops
      // the rest, so the lanes count bytes of 0x80 and more.
      tops += (w >> 7) & kOnes;
    }
    total += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
    // Two neighbouring counts can make 256, too much for a byte, so they are added in 16-bit
    // lanes.
    tops = (tops & kLow) + ((tops >> 8) & kLow);
    negatives += (tops & 0xFFFF) + ((tops >> 16) & 0xFFFF) + ((tops >> 32) & 0xFFFF) + (tops >> 48);
  }
  for (; i < length; ++i) {
    total += bytes[i];
    if (bytes[i] & 0x80) ++negatives;
  }
  // A byte of 0xFF counts 255 - 256 = -1. The unsigned subtraction may wrap, but its low 32 bits
  // are still those of the signed sum.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(total - 256 * negatives));
}

// ---- The table -----------------------------------------------------------------------------

int ZmanimTableFile::Int(int offset) const {
  // A read outside the image gives 0, which DecodeColumn takes as no stream when it asks for an
  // offset. The bytes are joined lowest first, so the result doesn't depend on the machine's byte
  // order.
  if (offset < 0 || static_cast<std::size_t>(offset) + 4 > Length()) return 0;
  const std::uint8_t* b = Bytes() + offset;
  const std::uint32_t v = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                          static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  return static_cast<std::int32_t>(v);
}

// Writes the lowest byte first, as Int reads. A position outside the image is silently ignored, so
// the image must have its size before fields are set.
void ZmanimTableFile::SetInt(int offset, std::int32_t value) {
  // A loaded file is read in place and never changed.
  if (mapping_.IsOpen() || offset < 0 || static_cast<std::size_t>(offset) + 4 > image_.size()) return;
  const auto v = static_cast<std::uint32_t>(value);
  std::uint8_t* b = image_.data() + offset;
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Takes the image as it is; the checks are left to Checked. The start of the offset table is
// copied out of the header because the offset lookups add to the member.
std::unique_ptr<ZmanimTableFile> ZmanimTableFile::FromImage(std::vector<std::uint8_t> image) {
  auto table = std::make_unique<ZmanimTableFile>();
  table->image_ = std::move(image);
  table->offsetTableStart_ = table->Int(kZmanimOffsetTableStartOffset);
  return table;
}

std::unique_ptr<ZmanimTableFile> ZmanimTableFile::FromMapping(plat::MappedFile mapping) {
  auto table = std::make_unique<ZmanimTableFile>();
  table->mapping_ = std::move(mapping);
  table->offsetTableStart_ = table->Int(kZmanimOffsetTableStartOffset);
  return table;
}

std::string ZmanimTableFile::LocationName(int index) const {
  if (index < 0 || index >= LocationCount() || index >= kZmanimMaxLocations) return {};
  const char* slot = reinterpret_cast<const char*>(Bytes() + kZmanimNamesOffset + index * kZmanimNameSlotSize);
  // strnlen stops at the slot's end, so a slot without a zero byte doesn't run into the next name.
  return std::string(slot, strnlen(slot, kZmanimNameSlotSize));
}

// -1 means not stored, both for a number outside the map and for an entry still at the fill value
// that BuildZmanimTableImage gives the maps.
int ZmanimTableFile::StoredIndexOf(int column) const {
  if (column < 0 || column >= kZmanimMapSize) return -1;
  return Int(kZmanimColumnMapOffset + column * 4);
}

int ZmanimTableFile::FindLocation(std::string_view name, bool allowPartial) const {
  if (name.empty()) return -1;
  // Exact matches are tried over the whole list first, so a name that is also part of an earlier,
  // longer one finds its own slot. After that the first slot containing the text wins.
  const int n = std::min(LocationCount(), kZmanimMaxLocations);
  for (int i = 0; i < n; ++i)
    if (LocationName(i) == name) return i;
  if (!allowPartial) return -1;
  // "יהוד" alone stands for the town that the table names together with "סביון".
  static const std::string kYehud = cp1255::W("יהוד");
  static const std::string kSavyon = cp1255::W("סביון");
  const bool yehud = name == kYehud;
  for (int i = 0; i < n; ++i) {
    const std::string slot = LocationName(i);
    if (slot.find(name) == std::string::npos) continue;
    // Without this test, an earlier slot that merely has these letters within another name would
    // be taken.
    if (yehud && slot.find(kSavyon) == std::string::npos) continue;
    return i;
  }
  return -1;
}

int ZmanimTableFile::ColumnOffset(int locationIndex, int year, int storedColumn) const {
  const int years = Int(kZmanimYearCountOffset);
  const int columns = StoredColumns();
  if (locationIndex < 0 || locationIndex >= LocationCount() || year < FirstYear() || year - FirstYear() >= years ||
      storedColumn < 0 || storedColumn >= columns)
    return 0;
  // The column varies fastest, then the year, then the location. With 51 years and 17 columns,
  // location 1, the third year and stored column 3 give (51 + 2) * 17 + 3 = 904, an entry 3616
  // bytes into the offset table.
  const long long index =
      (static_cast<long long>(locationIndex) * years + (year - FirstYear())) * columns + storedColumn;
  return Int(static_cast<int>(offsetTableStart_ + index * 4));
}

int ZmanimTableFile::DayCount(int year) const { return HebrewCalendar::GetGregorianYearLength(year); }

// Returns the number of days written to out, 0 on failure. Entries past that count aren't touched,
// so a caller that reads them has to fill out beforehand.
int ZmanimTableFile::DecodeColumn(std::string_view location, int year, bool anyYear, int column, int* out) {
  if (Int(0) != kZmanimMagic || !IsReady()) return 0;
  const int first = FirstYear(), last = LastYear();
  if (year < first || year > last) {
    if (!anyYear) return 0;
    // The nearest table year with the same place in the leap cycle.
    const int wanted = ((year % 4) + 4) % 4;
    int substitute = 0;
    if (year > last) {
      for (int y = last; y >= first; --y)
        if (y % 4 == wanted) {
          substitute = y;
          break;
        }
    } else {
      for (int y = first; y <= last; ++y)
        if (y % 4 == wanted) {
          substitute = y;
          break;
        }
    }
    // Happens when the table covers fewer than four years and none of them has the wanted
    // remainder.
    if (substitute == 0) return 0;
    year = substitute;
  }
  const int locationIndex = FindLocation(location, false);
  if (locationIndex < 0) return 0;
  if (column < 1 || column > kZmanimColumnCount) return 0;
  const int stored = StoredIndexOf(column);
  if (stored < 0) return 0;
  const int offset = ColumnOffset(locationIndex, year, stored);
  const int end = UsedLength();
  if (offset <= 0 || offset >= end || static_cast<std::size_t>(end) > Length()) return 0;
  // A stream is read only up to the end of the data area.
  int values[kZmanimDaysPerColumn];
  const int count = DecodeZmanimColumnInto(Bytes() + offset, end - offset, values);
  // Drops the repeated 366th value of a common year. After a substitution, year is the table's
  // year, so that year's length counts.
  const int n = std::min(count, DayCount(year));
  std::copy(values, values + std::max(n, 0), out);
  return std::max(n, 0);
}

int ZmanimTableFile::GetTime(std::string_view location, int year, int dayIndex, int column, bool anyYear) {
  if (column < 1 || column > kZmanimColumnCount || dayIndex < 0 || dayIndex >= kZmanimDaysPerColumn) return -1;
  // A name longer than a slot can hold matches nothing and does not displace the cached key.
  if (location.size() > static_cast<std::size_t>(kZmanimMaxNameLength)) return -1;
  // One fill decodes all columns of a location and year. A failed lookup is kept too: valid is set
  // before the search, and the values stay -1 for later calls with the same key.
  if (!cache_.valid || cache_.location != location || cache_.year != year || cache_.anyYear != anyYear) {
    cache_.valid = true;
    cache_.location.assign(location);
    cache_.year = year;
    cache_.anyYear = anyYear;
    // -1 has to be in place first, because DecodeColumn leaves days and columns without data
    // untouched.
    for (auto& col : cache_.values) col.fill(-1);
    cache_.locationIndex = FindLocation(location, false);
    if (cache_.locationIndex < 0) return -1;
    if (!anyYear && (year < FirstYear() || year > LastYear())) return -1;
    for (int c = 1; c <= kZmanimColumnCount; ++c) DecodeColumn(location, year, anyYear, c, cache_.values[c].data());
  }
  return cache_.values[column][dayIndex];
}

int ZmanimTableFile::GetTimeForDate(const std::string& location, int year, int month, int day, int column,
                                    bool anyYear) {
  static constexpr int kLeapStarts[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
  static constexpr int kPlainStarts[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) return -1;
  if (day < 1 || day > HebrewCalendar::GetGregorianMonthLength(year, month)) return -1;
  const bool leap = HebrewCalendar::IsGregorianLeapYear(year);
  // Zero-based: March 1 is 60 + 1 - 1 = 60 in a leap year and 59 in a common one. The streams hold
  // their values in the same order, from January 1.
  const int dayIndex = (leap ? kLeapStarts : kPlainStarts)[month - 1] + day - 1;
  return GetTime(location, year, dayIndex, column, anyYear);
}

// ---- Writer side -----------------------------------------------------------------------------

bool ZmanimTableFile::InitHeader(int firstYear, int lastYear, int locations, int storedColumns) {
  if (firstYear < kZmanimEarliestYear || lastYear > kZmanimLatestYear || firstYear > lastYear || locations < 1 ||
      locations > kZmanimMaxLocations || storedColumns < 1 || storedColumns > kZmanimMaxStoredColumns)
    return false;
  const int years = lastYear - firstYear + 1;
  const int tableSize = locations * years * storedColumns * 4;
  // The image is sized and zeroed before the fields are set, because SetInt ignores positions
  // outside it. Names and texts also rely on the zeros to end them.
  image_.assign(static_cast<std::size_t>(kZmanimHeaderSize) + tableSize, 0);
  // Values decoded from an earlier image would be wrong for the new one.
  cache_ = ZmanimDecodeCache();
  SetInt(0, kZmanimMagic);
  SetInt(kZmanimStoredColumnsOffset, storedColumns);
  SetInt(kZmanimFirstYearOffset, firstYear);
  SetInt(kZmanimLastYearOffset, lastYear);
  SetInt(kZmanimYearCountOffset, years);
  SetInt(kZmanimOffsetTableSizeOffset, tableSize);
  SetInt(kZmanimOffsetTableStartOffset, kZmanimHeaderSize);
  SetInt(kZmanimDataStartOffset, kZmanimHeaderSize + tableSize);
  SetInt(kZmanimDataSizeOffset, 0);
  SetInt(kZmanimLocationCountOffset, locations);
  // Set besides the header field, because ColumnOffset and SetColumnOffset work from the member.
  offsetTableStart_ = kZmanimHeaderSize;
  return true;
}

void ZmanimTableFile::SetColumnOffset(int locationIndex, int year, int storedColumn, int offset) {
  const int years = Int(kZmanimYearCountOffset);
  const int columns = StoredColumns();
  if (locationIndex < 0 || locationIndex >= LocationCount() || year < FirstYear() || year - FirstYear() >= years ||
      storedColumn < 0 || storedColumn >= columns)
    return;
  // Has to match the formula in ColumnOffset, or lookups land on another column's stream.
  const long long index =
      (static_cast<long long>(locationIndex) * years + (year - FirstYear())) * columns + storedColumn;
  SetInt(static_cast<int>(offsetTableStart_ + index * 4), offset);
}

namespace {

void CopyText(std::vector<std::uint8_t>& image, int offset, int size, const std::string& text) {
  // Cuts the text at size - 1 bytes, so the field's last byte keeps its zero from InitHeader.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(image.data() + offset, text.data(), n);
}

}  // namespace

bool BuildZmanimTableImage(const ZmanimTableLayout& layout, ZmanimColumnProvider& provider,
                           std::vector<std::uint8_t>* image, std::string* error) {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  const int locations = static_cast<int>(layout.names.size());
  const int columns = static_cast<int>(layout.columns.size());
  ZmanimTableFile table;
  if (!table.InitHeader(layout.firstYear, layout.lastYear, locations, columns))
    return fail("the years, the number of locations or the number of columns lie outside the format");
  // A reference to the vector itself stays good when the vector grows, so bytes can be appended
  // through img while fields are set through table.
  std::vector<std::uint8_t>& img = table.MutableImage();
  CopyText(img, kZmanimRightsOffset, kZmanimRightsSize, layout.rights);
  // Column maps.
  for (int i = 0; i < kZmanimMapSize; ++i) {
    table.SetInt(kZmanimColumnMapOffset + i * 4, -1);
    table.SetInt(kZmanimReverseMapOffset + i * 4, -1);
  }
  for (int k = 0; k < columns; ++k) {
    const int column = layout.columns[k];
    // The test against -1 finds repeats, and works because the maps were filled with -1 first.
    if (column < 1 || column > kZmanimColumnCount || table.StoredIndexOf(column) != -1)
      return fail("column " + std::to_string(column) + " cannot be stored (outside 1-18 or given twice)");
    table.SetInt(kZmanimColumnMapOffset + column * 4, k);
    table.SetInt(kZmanimReverseMapOffset + k * 4, column);
  }
  // Names, kept sorted by byte value.
  for (int i = 0; i < locations; ++i) {
    const std::string& name = layout.names[i];
    if (name.empty() || name.size() > static_cast<std::size_t>(kZmanimMaxNameLength))
      return fail("location " + std::to_string(i + 1) + ": a name must have 1 to 49 bytes");
    if (i > 0 && !(layout.names[i - 1] < name))  // std::string compares bytes as unsigned
      return fail("the location names are not sorted by byte value without repeats");
    std::memcpy(img.data() + kZmanimNamesOffset + i * kZmanimNameSlotSize, name.data(), name.size());
  }
  CopyText(img, kZmanimDescriptionOffset, kZmanimDescriptionSize, layout.description);
  CopyText(img, kZmanimNoticeOffset, kZmanimNoticeSize, layout.notice);
  // The day columns, back to back after the offset table.
  std::vector<int> values(kZmanimDaysPerColumn);
  for (int l = 0; l < locations; ++l) {
    for (int year = layout.firstYear; year <= layout.lastYear; ++year) {
      const int yearDays = HebrewCalendar::GetGregorianYearLength(year);
      for (int k = 0; k < columns; ++k) {
        // The zeros must be back before each call: EncodeZmanimColumn takes 0 in the 366th slot as
        // not filled, and a leap year's last value would otherwise carry over into the next common
        // year.
        std::fill(values.begin(), values.end(), 0);
        // A refusal ends the build, and the message is left to the provider.
        if (!provider.GetColumn(l, year, layout.columns[k], yearDays, values.data(), error)) return false;
        int length = 0;
        std::vector<std::uint8_t> bytes = EncodeZmanimColumn(values.data(), kZmanimDaysPerColumn, yearDays, &length);
        if (length == 0)
          return fail("column " + std::to_string(layout.columns[k]) + " of location " + std::to_string(l + 1) + " in " +
                      std::to_string(year) + " cannot be compressed");
        // Offsets count from the start of the image, not from the start of the data area.
        const std::size_t offset = img.size();
        if (offset + length > static_cast<std::size_t>(kZmanimCapacity))
          return fail("the table exceeds the capacity of the format");
        img.insert(img.end(), bytes.begin(), bytes.begin() + length);
        table.SetColumnOffset(l, year, k, static_cast<int>(offset));
        table.SetInt(kZmanimDataSizeOffset, table.Int(kZmanimDataSizeOffset) + length);
      }
    }
  }
  table.SetInt(4, kZmanimCapacity);
  img[kZmanimReadyOffset] = 1;
  table.SetInt(kZmanimRuntimeSlotsOffset, 0);
  table.SetInt(kZmanimRuntimeSlotsOffset + 4, 0);
  // The field must be 0 while the sum is taken, and the other fields must be final by then, since
  // the sum covers them.
  table.SetInt(kZmanimChecksumOffset, 0);
  const int used = table.UsedLength();
  table.SetInt(kZmanimChecksumOffset, ZmanimChecksum(img.data(), used));
  img.resize(used);
  *image = std::move(img);
  return true;
}

bool WriteZmanimTableFile(std::string_view path, const ZmanimTableLayout& layout, ZmanimColumnProvider& provider,
                          std::string* error) {
  std::vector<std::uint8_t> image;
  // The image is complete in memory before the disk is touched, so a refused table leaves an
  // existing file as it was.
  if (!BuildZmanimTableImage(layout, provider, &image, error)) return false;
  if (!plat::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()))) {
    if (error) *error = "cannot write " + std::string(path) + ": " + plat::LastWriteError();
    return false;
  }
  return true;
}

// ---- Loading ---------------------------------------------------------------------------------

namespace {

// The checks beyond magic, capacity constant and checksum: a file whose counts, maps or offsets
// lie outside the format is refused, so that no lookup can read outside the image.
bool LayoutIsSound(const ZmanimTableFile& t, std::size_t fileLength) {
  // Held in 64 bits, so that two large header values can't wrap round to the right file length.
  const long long dataStart = t.Int(kZmanimDataStartOffset);
  const long long dataSize = t.Int(kZmanimDataSizeOffset);
  if (dataStart < 0 || dataSize < 0 || static_cast<unsigned long long>(dataStart + dataSize) != fileLength)
    return false;
  const int locations = t.LocationCount();
  const int first = t.FirstYear(), last = t.LastYear();
  const int columns = t.StoredColumns();
  const int years = t.Int(kZmanimYearCountOffset);
  if (locations < 1 || locations > kZmanimMaxLocations) return false;
  if (first < kZmanimEarliestYear || last > kZmanimLatestYear || first > last || years != last - first + 1)
    return false;
  if (columns < 1 || columns > kZmanimMaxStoredColumns) return false;
  const long long tableSize = static_cast<long long>(locations) * years * columns * 4;
  if (t.Int(kZmanimOffsetTableStartOffset) != kZmanimHeaderSize || t.Int(kZmanimOffsetTableSizeOffset) != tableSize ||
      dataStart != kZmanimHeaderSize + tableSize)
    return false;
  // The two maps must be inverses: with column 13 at stored index 11, this map holds 11 at 13 and
  // the reverse map holds 13 at 11. This loop starts from the columns, the next from the stored
  // indices, where entries past the last column must be -1.
  for (int c = 0; c < kZmanimMapSize; ++c) {
    const int k = t.Int(kZmanimColumnMapOffset + c * 4);
    if (k == -1) continue;
    if (k < 0 || k >= columns || t.Int(kZmanimReverseMapOffset + k * 4) != c) return false;
  }
  for (int k = 0; k < kZmanimMapSize; ++k) {
    const int c = t.Int(kZmanimReverseMapOffset + k * 4);
    if (k >= columns) {
      if (c != -1) return false;
      continue;
    }
    if (c < 0 || c >= kZmanimMapSize || t.Int(kZmanimColumnMapOffset + c * 4) != k) return false;
  }
  const long long dataEnd = dataStart + dataSize;
  // Tests where a stream starts. Its end isn't recorded in the offset table, so DecodeColumn
  // bounds the reading by the end of the data.
  for (long long i = 0; i < tableSize / 4; ++i) {
    const long long offset = t.Int(static_cast<int>(kZmanimHeaderSize + i * 4));
    if (offset < dataStart || offset >= dataEnd) return false;
  }
  return true;
}

}  // namespace

namespace {

// The checks of a loaded table, in the order of the loading steps.
std::unique_ptr<ZmanimTableFile> Checked(std::unique_ptr<ZmanimTableFile> table) {
  const std::size_t length = table->Length();
  // The length comes first, because the pointer to the checksum field further down needs a full
  // header behind it.
  if (length < static_cast<std::size_t>(kZmanimHeaderSize) || length > static_cast<std::size_t>(kZmanimCapacity))
    return nullptr;
  if (table->Int(0) != kZmanimMagic || table->Int(4) != kZmanimCapacity) return nullptr;
  // The sum with the checksum field taken as 0: the field's own bytes are taken out again.
  const std::int32_t saved = table->Int(kZmanimChecksumOffset);
  const std::uint8_t* field = table->Bytes() + kZmanimChecksumOffset;
  // The checksum is a plain sum over bytes, so subtracting the field's four gives the same result
  // as summing with zeros there. Unsigned arithmetic keeps a wrap well defined.
  const std::uint32_t sum = static_cast<std::uint32_t>(ZmanimChecksum(table->Bytes(), length)) -
                            static_cast<std::uint32_t>(ZmanimChecksum(field, 4));
  if (static_cast<std::int32_t>(sum) != saved) return nullptr;
  if (!LayoutIsSound(*table, length)) return nullptr;
  return table;
}

}  // namespace

// Takes over the image. On a refusal the result is null and the image is released with the table.
std::unique_ptr<ZmanimTableFile> LoadZmanimTableImage(std::vector<std::uint8_t> image) {
  return Checked(ZmanimTableFile::FromImage(std::move(image)));
}

std::unique_ptr<ZmanimTableFile> LoadZmanimTableFile(std::string_view path) {
  // The file is read in place; a file larger than the format's capacity is refused unread.
  plat::MappedFile mapping;
  if (!mapping.Open(path, kZmanimCapacity)) return nullptr;
  // The mapping moves into the table, so the file stays mapped while the table lives and is let go
  // if a check fails.
  return Checked(ZmanimTableFile::FromMapping(std::move(mapping)));
}
