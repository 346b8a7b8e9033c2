/*
 * Turns bookmark sections into text records that survive mailing, and back. Writing joins a
 * section's values into a raw record, encodes it and puts the raw length in front. Reading finds
 * the braces, decodes, compares the length and splits the fields, and only then touches the
 * section. The encoding never writes '{', '}' or '$', so these can frame a record. Pasting appends
 * valid records at the end of the file and raises Size with them. Nothing is saved here; the
 * caller has to store the file.
 */
#include "personal/BookmarkExchange.h"

#include <cstdio>

#include "personal/BookmarkFile.h"

std::string g_BookmarkTransferText;

namespace {

constexpr char kFieldSeparator = 0x01;
// SplitRecord skips runs of separators, so an empty value would vanish and shift the fields behind
// it; this byte holds its place.
constexpr char kEmptyValue = 0x02;
constexpr int kRecordVersion = 1;
constexpr std::size_t kMaxRecordFields = 64;

constexpr std::string_view kHeader = "*************** Bookmarks from Zidizav:**************\r\n";

// The character a byte is written as, 0 for a byte written as "#XX".
char EncodedChar(unsigned char b) {
  // The 27 Hebrew letters of Windows-1255 are 0xE0 to 0xFA, one more than there are capitals: 0xE0
  // - 0x9F is 'A', 0xF9 - 0x9F is 'Z', and 0xFA takes the lower-case 'a'. A change to any pair
  // here needs the same change in DecodedByte.
  if (b == 0xFA) return 'a';
  if (b == 0x01) return ';';
  if (b == 0x02) return '*';
  if (b >= 0xE0 && b <= 0xF9) return static_cast<char>(b - 0x9F);
  if (b >= '0' && b <= '9') return static_cast<char>(b);
  switch (b) {
    case ' ': return 'b';
    case '-': return 'm';
    case '\'': return 'g';
    case '#': return 'd';
    case '&': return 'e';
    case '.': return 'o';
    default: return 0;
  }
}

// The byte a written character stands for; -1 for a character that is skipped.
int DecodedByte(char c) {
  if (c == 'a') return 0xFA;
  if (c == ';') return 0x01;
  if (c == '*') return 0x02;
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c) + 0x9F;
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c);
  switch (c) {
    case 'b': return ' ';
    case 'm': return '-';
    case 'g': return '\'';
    case 'd': return '#';
    case 'e': return '&';
    case 'o': return '.';
    default: return -1;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Encode(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t lineStart = 0;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (char c = EncodedChar(b)) {
      out += c;
    } else {
      out += '#';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
    // Tested after a whole byte is written, so a break never splits "#XX", whose digits Decode
    // needs right behind the '#'. The start is taken before the CR LF, which therefore counts
    // towards the next line: the first line ends at 61 characters or more, later ones at 59 or
    // more.
    if (out.size() - lineStart > kExchangeLineChars) {
      lineStart = out.size();
      out += "\r\n";
    }
  }
  return out;
}

std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '#') {
      const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
      const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      // The empty result stands for failure, and ReadBookmarkRecord refuses it.
      if (hi < 0 || lo < 0) return {};
      out += static_cast<char>(hi * 16 + lo);
      // Passes the two hexadecimal digits, which would otherwise be decoded again as characters of
      // their own.
      i += 2;
      continue;
    }
    const int b = DecodedByte(c);
    if (b >= 0) out += static_cast<char>(b);
  }
  return out;
}

// The fields of a decoded record: false unless it is version 1 with exactly ten fields.
bool SplitRecord(std::string_view raw, std::vector<std::string>& fields) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= raw.size() && parts.size() <= kMaxRecordFields) {
    while (i < raw.size() && raw[i] == kFieldSeparator) ++i;
    if (i >= raw.size()) break;
    std::size_t end = raw.find(kFieldSeparator, i);
    if (end == std::string_view::npos) end = raw.size();
    parts.emplace_back(raw.substr(i, end - i));
    i = end;
  }
  if (parts.empty() || parts[0] != std::to_string(kRecordVersion)) return false;
  // A value that holds the separator byte between other characters yields an extra field, so the
  // count no longer fits and the record is refused.
  if (parts.size() - 1 != BookmarkRecordKeys().size()) return false;
  fields.assign(parts.begin() + 1, parts.end());
  for (std::string& f : fields) std::erase(f, kEmptyValue);
  return true;
}

}  // namespace

const std::vector<std::string>& BookmarkRecordKeys() {
  // The record carries no key names, so position alone ties a value to its key. Reordering this
  // list misplaces the values of texts already exchanged, and changing its length makes them
  // unreadable.
  static const std::vector<std::string> keys = {
      "name",      "book",       "keta",       "bookmark", "BookUniqueId", "ItsALink", "RememberMyLocation",
      "ExactText", "UniqueText", "LoadingMode"};
  return keys;
}

std::string EncodeBookmarkText(std::string_view text, bool decode) {
  // The limit is on the input of either direction, so in decoding it counts the "#XX" forms and
  // line breaks too.
  if (text.size() > kMaxExchangeTextChars) return {};
  return decode ? Decode(text) : Encode(text);
}

std::string MakeBookmarkRecord(ConfigFile& file, const std::string& section) {
  std::string raw = std::to_string(kRecordVersion);
  for (const std::string& key : BookmarkRecordKeys()) {
    const char* v = file.GetString(section, key, "");
    raw += kFieldSeparator;
    if (v && *v) raw += v;
    else raw += kEmptyValue;
  }
  // The length counts raw bytes, so line breaks added on the way do not disturb it. Ten empty
  // values make "1" and ten pairs of 0x01 and 0x02, 21 bytes, written as
  // {$21;1;*;*;*;*;*;*;*;*;*;*$}.
  return "{$" + std::to_string(raw.size()) + ";" + EncodeBookmarkText(raw, false) + "$}";
}

bool ReadBookmarkRecord(std::string_view text, ConfigFile& file, const std::string& section) {
  const std::size_t open = text.find('{');
  if (open == std::string_view::npos) return false;
  const std::size_t close = text.find('}', open);
  if (close == std::string_view::npos || close < open + 3) return false;
  if (text[open + 1] != '$' || text[open + 2] < '0' || text[open + 2] > '9' || text[close - 1] != '$') return false;
  // The first ';' ends the length; later ones are encoded separators.
  const std::size_t semi = text.find(';', open);
  if (semi == std::string_view::npos || semi >= close - 1) return false;
  const std::string_view lengthText = text.substr(open + 2, semi - open - 2);
  std::size_t expected = 0;
  for (char c : lengthText) {
    // Tested before multiplying: at most 256000 goes on, so the number cannot overflow however
    // many digits follow.
    if (c < '0' || c > '9' || expected > kMaxExchangeTextChars * 4) return false;
    expected = expected * 10 + static_cast<std::size_t>(c - '0');
  }
  const std::string raw = EncodeBookmarkText(text.substr(semi + 1, close - 1 - semi - 1), true);
  if (raw.empty() || raw.size() != expected) return false;
  std::vector<std::string> fields;
  if (!SplitRecord(raw, fields)) return false;
  // Nothing can be refused from here on. Deleting first keeps keys outside the ten from surviving
  // in the section.
  file.DeleteSection(section);
  const std::vector<std::string>& keys = BookmarkRecordKeys();
  // With "0" here, a bookmark that was read in is never the one FindRememberBookmark returns for
  // its book.
  for (std::size_t k = 0; k < keys.size(); ++k)
    file.SetString(section, keys[k], keys[k] == "RememberMyLocation" ? std::string("0") : fields[k]);
  return true;
}

bool ExchangeBookmarkRecord(ConfigFile& file, const char* section, std::string* text, bool read) {
  // Null arguments give false in both directions.
  if (!section || !text) return false;
  if (read) return ReadBookmarkRecord(*text, file, section);
  *text = MakeBookmarkRecord(file, section);
  return true;
}

std::string MakeBookmarkExchangeText(ConfigFile& file, const std::vector<int>& indices) {
  std::string text(kHeader);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i) text += "\r\n";
    text += MakeBookmarkRecord(file, BookmarkSectionName(indices[i]));
  }
  char total[128];
  std::snprintf(total, sizeof total, "\r\n************** Total %d bookmarks included ****************\r\n",
                static_cast<int>(indices.size()));
  return text + total;
}

std::vector<bool> PasteBookmarkRecordList(ConfigFile& file, std::string_view text) {
  std::vector<bool> added;
  int size = BookmarkCount(file);
  // Resumes just behind the "{$", not behind the record's end, so that a record cut short does not
  // hide the next one and each "{$" gets its entry in the result.
  for (std::size_t at = text.find("{$"); at != std::string_view::npos; at = text.find("{$", at + 2)) {
    const bool ok = ReadBookmarkRecord(text.substr(at), file, BookmarkSectionName(size));
    // Size grows only after a success, so a refused record leaves no gap and the next one takes
    // its number.
    if (ok) file.SetInt("General", "Size", ++size);
    added.push_back(ok);
  }
  return added;
}

int PasteBookmarkRecords(ConfigFile& file, std::string_view text) {
  int n = 0;
  for (bool ok : PasteBookmarkRecordList(file, text)) n += ok ? 1 : 0;
  return n;
}
