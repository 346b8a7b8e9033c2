/*
 * Loads and saves configuration text through the shared ::ConfigFile while keeping a '*' in a key
 * literal. On loading, MapKeys finds the key of each line and rewrites it with ProtectKey before
 * the shared parser sees the text; on saving, the same walk runs over the parser's output with
 * UnprotectKey. The getters and setters spell their key argument the same way, so a lookup meets
 * the spelling that was stored. Load also stamps the file's time and size, which lets a later Load
 * skip an unchanged file.
 */
#include "replacer/ReplacerConfigFile.h"

#include <cstdio>
#include <new>

#include "platform/Files.h"

namespace replacer {

namespace {

// The protected spelling: 0x01 0x02 for a 0x01 byte, 0x01 0x03 for '*'. It is reversible, so
// any key survives, also one that holds a 0x01 byte.
constexpr char kEscape = '\x01';
constexpr char kEscapedEscape = '\x02';
constexpr char kEscapedStar = '\x03';

inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

bool ContainsSpecial(std::string_view s, char a, char b) {
  return s.find(a) != std::string_view::npos || s.find(b) != std::string_view::npos;
}

// Where the key of a line ends, as the shared parser finds it: npos for a line that holds no key
// (a section line, a comment line, a line without '=').
std::size_t KeyEnd(std::string_view line, std::size_t* keyStart) {
  std::size_t start = 0;
  while (start < line.size() && IsBlankOrTab(line[start])) ++start;
  std::string_view rest = line.substr(start);
  // A ']' anywhere after a leading '[' makes a section line, so "[a]=b" has no key, while "[a=b"
  // goes on and gives the key "[a".
  if (!rest.empty() && rest[0] == '[' && rest.find(']', 1) != std::string_view::npos) return std::string_view::npos;
  // Only a "//" in the first column of a line without '=' counts here: "//x=1" does hold a key,
  // namely "//x".
  if (start == 0 && line.substr(0, 2) == "//" && line.find('=') == std::string_view::npos)
    return std::string_view::npos;
  std::size_t cut = line.size();
  // A "//" starts a comment only after a blank or tab. In "url//a=1 // b=2" the first one is
  // passed over and the cut falls at index 9. Starting at 1 keeps line[i - 1] inside the line.
  for (std::size_t i = line.find("//", 1); i != std::string_view::npos; i = line.find("//", i + 1)) {
    if (IsBlankOrTab(line[i - 1])) {
      cut = i;
      break;
    }
  }
  // Holds for an empty or blank line, and for an indented comment such as "  // a=1", where cut
  // and start are both 2.
  if (cut <= start) return std::string_view::npos;
  // Searching from start + 1 gives the key at least one character: "=x=1" has the key "=x", and
  // "=1" has none.
  std::size_t eq = line.substr(0, cut).find('=', start + 1);
  if (eq == std::string_view::npos) return std::string_view::npos;
  *keyStart = start;
  return eq;
}

// Applies f to the key of every line of text.
template <typename F>
std::string MapKeys(std::string_view text, F f) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (pos < n) {
    std::size_t end = pos;
    while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line = text.substr(pos, end - pos);
    std::size_t keyStart = 0;
    std::size_t keyEnd = KeyEnd(line, &keyStart);
    if (keyEnd == std::string_view::npos) {
      out += line;
    } else {
      out += line.substr(0, keyStart);
      out += f(line.substr(keyStart, keyEnd - keyStart));
      out += line.substr(keyEnd);
    }
    std::size_t next = end;
    // "\r\n" is one line ending, a lone '\r' or '\n' is one too. Endings are copied as found, and
    // a last line without one gets none.
    if (next < n && text[next] == '\r' && next + 1 < n && text[next + 1] == '\n') next += 2;
    else if (next < n) next += 1;
    out += text.substr(end, next - end);
    pos = next;
  }
  return out;
}

}  // namespace

// "a*b" becomes 'a' 0x01 0x03 'b'. A 0x01 must be escaped as well, or a key that already held 0x01
// 0x03 would come back with a '*'.
std::string ConfigFile::ProtectKey(std::string_view key) {
  if (!ContainsSpecial(key, '*', kEscape)) return std::string(key);
  std::string out;
  out.reserve(key.size() + 4);
  for (char c : key) {
    if (c == '*') {
      out += kEscape;
      out += kEscapedStar;
    } else if (c == kEscape) {
      out += kEscape;
      out += kEscapedEscape;
    } else {
      out += c;
    }
  }
  return out;
}

std::string ConfigFile::UnprotectKey(std::string_view key) {
  if (key.find(kEscape) == std::string_view::npos) return std::string(key);
  std::string out;
  out.reserve(key.size());
  for (std::size_t i = 0; i < key.size(); ++i) {
    // A 0x01 at the end of the key, or before any other byte, is no escape pair and is copied as
    // it stands.
    if (key[i] == kEscape && i + 1 < key.size() && (key[i + 1] == kEscapedStar || key[i + 1] == kEscapedEscape)) {
      out += key[i + 1] == kEscapedStar ? '*' : kEscape;
      ++i;
    } else {
      out += key[i];
    }
  }
  return out;
}

void ConfigFile::LoadFromText(std::string_view text, bool keepContent) {
  content_.LoadFromText(MapKeys(text, [](std::string_view k) { return ProtectKey(k); }), keepContent);
}

std::string ConfigFile::SaveToText(bool blankLines, bool comments, bool sorted) const {
  return MapKeys(content_.SaveToText(blankLines, comments, sorted), [](std::string_view k) { return UnprotectKey(k); });
}

bool ConfigFile::Load(std::string_view path, bool skipIfUnchanged, bool keepContent) {
  if (path.empty()) return false;
  try {
    std::string given(path);
    // The time and size are taken before the read. If the file changes in between, the stamp is
    // older than the data and the next Load reads again.
    plat::FileInfo info = plat::Stat(given);
    if (skipIfUnchanged) {
      bool same = info.exists && stampKnown_ && plat::NormalizeSeparators(given) == plat::NormalizeSeparators(path_) &&
                  info.modifiedNs == stampTimeNs_ && info.size == stampSize_;
      // Values set in memory since the last load stay as they are on this path.
      if (same) return true;
    }
    std::string data;
    if (!plat::ReadFile(given, data)) {
      if (!keepContent) {
        content_.Clear();
        path_.clear();
      }
      return false;
    }
    LoadFromText(data, keepContent);
    if (info.exists) {
      stampKnown_ = true;
      stampTimeNs_ = info.modifiedNs;
      stampSize_ = info.size;
    }
    // path_ changes only after a successful read, so GetPath does not name a file that could not
    // be read.
    path_ = std::move(given);
    return true;
  } catch (const std::bad_alloc&) {
    if (!keepContent) Clear();
    return false;
  }
}

bool ConfigFile::Save(std::string_view path, bool blankLines, bool comments, bool sorted) {
  if (path.empty()) return false;
  try {
    std::string given(path);
    // path_ follows the target only once the write has succeeded. The stamp is left alone and
    // still describes the last loaded file.
    if (!plat::WriteFileAtomic(given, SaveToText(blankLines, comments, sorted))) return false;
    path_ = std::move(given);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

const char* ConfigFile::GetString(std::string_view section, std::string_view key, const char* defaultText,
                                  const char* comment) {
  return content_.GetString(section, ProtectKey(key), defaultText, comment);
}

std::int32_t ConfigFile::GetInt(std::string_view section, std::string_view key, const char* defaultText,
                                const char* comment) {
  return content_.GetInt(section, ProtectKey(key), defaultText, comment);
}

// Only the key is respelled; section, value and comment pass through unchanged.
bool ConfigFile::SetString(std::string_view section, std::string_view key, const char* value, const char* comment) {
  return content_.SetString(section, ProtectKey(key), value, comment);
}

bool ConfigFile::SetString(std::string_view section, std::string_view key, const std::string& value,
                           const char* comment) {
  return content_.SetString(section, ProtectKey(key), value, comment);
}

bool ConfigFile::SetInt(std::string_view section, std::string_view key, std::int32_t value, const char* comment) {
  return content_.SetInt(section, ProtectKey(key), value, comment);
}

std::int32_t ConfigFile::GetIntWithDefault(std::string_view section, std::string_view key, int defaultValue) {
  // The longest int, "-2147483648", takes 11 characters and the terminator, so 16 bytes are
  // enough.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", defaultValue);
  return GetInt(section, key, buf, nullptr);
}

bool ConfigFile::GetBool(std::string_view section, std::string_view key, const char* defaultText, const char* comment) {
  return GetInt(section, key, defaultText, comment) != 0;
}

bool ConfigFile::GetBoolWithDefault(std::string_view section, std::string_view key, int defaultValue) {
  return GetIntWithDefault(section, key, defaultValue) != 0;
}

bool ConfigFile::SetRect(std::string_view section, std::string_view key, const ConfigRect& rect, const char* comment) {
  // Four ints of up to 11 characters, three commas and the terminator make 48 bytes at most.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
  return SetString(section, key, buf, comment);
}

void ConfigFile::Clear() {
  content_.Clear();
  path_.clear();
  // Without a stamp the next Load reads the file even when skipIfUnchanged is set.
  stampKnown_ = false;
}

}  // namespace replacer
