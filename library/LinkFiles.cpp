/*
 * Turns a shortcut file into the path or address it points to. GlobalResolveLinkFile picks the
 * reader by file extension: shell links go through GetShellLinkTarget, which loads the bytes, to
 * ParseShellLinkTarget, which walks the binary parts in file order with a running offset and then
 * tries several places for the target. Internet shortcuts are scanned line by line for an address.
 * Binary reads go through Bytes, whose readers report a failure or give empty text when the data
 * ends too early.
 */
#include "library/LinkFiles.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/BookText.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (LowerAscii(s[s.size() - suffix.size() + i]) != LowerAscii(suffix[i])) return false;
  return true;
}

// With equal lengths, the suffix comparison covers the whole text.
bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && EndsWithNoCase(a, b); }

// Bounds-checked little-endian reads over the file's bytes.
struct Bytes {
  std::string_view data;
  bool U16(std::size_t at, std::uint32_t& v) const {
    // Written as a subtraction after the first test, so that a huge offset taken from the file
    // cannot wrap around as at + 2 could.
    if (at > data.size() || data.size() - at < 2) return false;
    v = static_cast<std::uint8_t>(data[at]) |
        (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[at + 1])) << 8);
    return true;
  }
  bool U32(std::size_t at, std::uint32_t& v) const {
    std::uint32_t lo, hi;
    if (!U16(at, lo) || !U16(at + 2, hi)) return false;
    v = lo | (hi << 16);
    return true;
  }
  // A NUL-terminated byte string (the system code page, Windows-1255 for these libraries).
  std::string Ansi(std::size_t at) const {
    if (at >= data.size()) return {};
    std::size_t end = data.find('\0', at);
    // Text that runs to the end of the data without its NUL counts as damaged and gives an empty
    // string, not a partial one.
    if (end == std::string_view::npos) return {};
    return std::string(data.substr(at, end - at));
  }
  // A NUL-terminated UTF-16 string, converted to Windows-1255.
  std::string Wide(std::size_t at) const {
    // The loop ends at the NUL or when U16 runs out of data; the second case drops what was
    // collected.
    std::u32string w;
    for (std::uint32_t c; U16(at, c); at += 2) {
      if (c == 0) return cp1255::FromUtf32(w);
      w.push_back(static_cast<char32_t>(c));
    }
    return {};
  }
  // A counted string of the string-data part; advances at.
  bool Counted(std::size_t& at, bool unicode, std::string& out) const {
    std::uint32_t count;
    if (!U16(at, count)) return false;
    at += 2;
    // The count is in characters, so UTF-16 text takes twice as many bytes: a count of 5 covers 10
    // bytes.
    std::size_t bytes = unicode ? count * 2u : count;
    if (at > data.size() || data.size() - at < bytes) return false;
    if (unicode) {
      std::u32string w;
      for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t c = 0;
        // The result needs no test, since the whole range was checked above.
        U16(at + 2 * i, c);
        w.push_back(static_cast<char32_t>(c));
      }
      out = cp1255::FromUtf32(w);
    } else {
      out.assign(data.substr(at, bytes));
    }
    // Moved only on success, just past the text, where the next counted string begins.
    at += bytes;
    return true;
  }
};

constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::uint32_t kHasIdList = 0x1, kHasLinkInfo = 0x2, kHasName = 0x4, kHasRelativePath = 0x8, kIsUnicode = 0x80;

// A path with its "." and ".." components taken out ("a/b/../c" gives "a/c").
std::string CollapseDots(std::string_view path) {
  std::vector<std::string> parts;
  bool absolute = !path.empty() && path[0] == '/';
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string comp(path.substr(pos, end - pos));
    pos = end + 1;
    if (comp.empty() || comp == ".") continue;
    // A ".." removes the component before it. With nothing to remove, a relative path keeps it
    // ("../../a" stays as it is) and an absolute one drops it ("/../a" gives "/a").
    if (comp == ".." && !parts.empty() && parts.back() != "..") parts.pop_back();
    else if (comp != ".." || !absolute) parts.push_back(comp);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

// The folder that holds the last folder named "books" of a path, or empty.
std::string AboveLastBooksFolder(std::string_view path) {
  std::string norm = plat::NormalizeSeparators(path);
  std::string tail = PathFromBooksFolder(norm);
  if (tail.empty()) return {};
  // The tail is the end of the normalized path, so cutting its length off leaves the part above
  // it. A path with nothing before the tail gives ".", the current folder.
  std::string head = norm.substr(0, norm.size() - tail.size());
  while (!head.empty() && head.back() == '/') head.pop_back();
  return head.empty() ? std::string(".") : head;
}

}  // namespace

std::string ParseShellLinkTarget(std::string_view data, std::string_view lnkPath) {
  Bytes b{data};
  std::uint32_t headerSize, flags;
  // The header has the fixed size 0x4C, which is also stored in its first four bytes; the size
  // test makes the memcmp below stay inside the data.
  if (!b.U32(0, headerSize) || headerSize != 0x4C || data.size() < 0x4C) return {};
  if (std::memcmp(data.data() + 4, kLinkClsid, sizeof kLinkClsid) != 0) return {};
  if (!b.U32(0x14, flags)) return {};
  std::size_t at = 0x4C;
  if (flags & kHasIdList) {
    std::uint32_t idListSize;
    if (!b.U16(at, idListSize)) return {};
    // The stored size does not count its own two bytes. A size of 0x14 moves the offset from 0x4C
    // to 0x62.
    at += 2 + idListSize;
  }
  std::string basePath;
  if (flags & kHasLinkInfo) {
    std::uint32_t infoSize, infoHeaderSize, infoFlags, baseOffset, suffixOffset;
    if (!b.U32(at, infoSize) || !b.U32(at + 4, infoHeaderSize) || !b.U32(at + 8, infoFlags) ||
        !b.U32(at + 16, baseOffset) || !b.U32(at + 24, suffixOffset))
      return {};
    // Checked before the block is cut out, so the view below holds the complete block.
    if (infoSize < infoHeaderSize || at + infoSize > data.size()) return {};
    // The offsets stored in this block count from its own start, so they are read through a view
    // that begins there.
    Bytes info{data.substr(at, infoSize)};
    // Bit 0 tells that the block holds a local base path; without it basePath stays empty and the
    // relative path has to serve.
    if (infoFlags & 0x1) {
      std::uint32_t baseUnicode = 0, suffixUnicode = 0;
      // Only a header of at least 0x24 bytes has the two offsets of the UTF-16 texts. They are
      // preferred when present; otherwise the byte strings are joined, base first and suffix after
      // it.
      if (infoHeaderSize >= 0x24 && info.U32(28, baseUnicode) && info.U32(32, suffixUnicode) && baseUnicode)
        basePath = info.Wide(baseUnicode) + (suffixUnicode ? info.Wide(suffixUnicode) : std::string());
      else basePath = info.Ansi(baseOffset) + info.Ansi(suffixOffset);
    }
    at += infoSize;
  }
  std::string relativePath;
  bool unicode = (flags & kIsUnicode) != 0;
  std::string ignored;
  // The name is not used, but it lies before the relative path and must be stepped over. If it
  // cannot be read, the place of the relative path is unknown, so the base path is returned
  // without further look-ups.
  if ((flags & kHasName) && !b.Counted(at, unicode, ignored)) return plat::NormalizeSeparators(basePath);
  // A failed read leaves relativePath empty, which the steps below treat as no relative path.
  if (flags & kHasRelativePath) b.Counted(at, unicode, relativePath);
  if (basePath.empty() && relativePath.empty()) return {};

  // The target as written, when it exists here.
  std::string target = plat::NormalizeSeparators(basePath);
  if (!target.empty() && plat::FileExists(target)) return target;
  // Beside the link, by its relative path.
  if (!relativePath.empty() && !lnkPath.empty()) {
    std::string rel = CollapseDots(
        plat::JoinPath(plat::FolderOf(plat::NormalizeSeparators(lnkPath)), plat::NormalizeSeparators(relativePath)));
    if (plat::FileExists(rel)) return plat::ResolveCase(rel);
  }
  // A path of another installation: the same place below this library's books folder.
  std::string tail = PathFromBooksFolder(target);
  std::string root = AboveLastBooksFolder(lnkPath);
  // Both parts are needed: the target must have a books folder to cut at, and the link itself must
  // lie in one. A target "D:/old/books/a.txt" and a link below "/lib/books" lead to "a.txt" in the
  // books folder of "/lib".
  if (!tail.empty() && !root.empty()) {
    std::string moved = plat::JoinPath(root, tail);
    if (plat::FileExists(moved)) return plat::ResolveCase(moved);
  }
  // Found nowhere, the target is still returned as written, so a non-empty result does not prove
  // that the file exists.
  if (!target.empty()) return target;
  // Reached only without a base path; the relative path is then the one clue left, and it is
  // returned although no file was found there.
  return CollapseDots(
      plat::JoinPath(plat::FolderOf(plat::NormalizeSeparators(lnkPath)), plat::NormalizeSeparators(relativePath)));
}

std::string GetShellLinkTarget(std::string_view lnkPath) {
  std::string data;
  // Shell links are small; a large file is no shell link.
  plat::FileInfo info = plat::Stat(lnkPath);
  if (!info.exists || info.isFolder || info.size > (1u << 20)) return {};
  if (!plat::ReadFile(lnkPath, data)) return {};
  return ParseShellLinkTarget(data, lnkPath);
}

int GetInternetShortcutUrl(std::string_view urlPath, std::optional<std::string>& address) {
  address.reset();
  std::string data;
  plat::FileInfo info = plat::Stat(urlPath);
  if (!info.exists || info.isFolder || info.size > (1u << 20)) return kShortcutUnreadable;
  if (!plat::ReadFile(urlPath, data)) return kShortcutUnreadable;
  bool inShortcutSection = true;  // lines before any section count
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + pos, end - pos);
    // Steps over one line-end character. A CR LF pair therefore yields an extra empty line, which
    // the length test below skips.
    pos = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty() && line.front() == '[') {
      std::size_t close = line.find(']');
      // A header without ']' or with another name switches matching off until the next header.
      inShortcutSection = close != std::string_view::npos && EqualNoCase(line.substr(1, close - 1), "InternetShortcut");
      continue;
    }
    if (!inShortcutSection || line.size() < 4 || !EqualNoCase(line.substr(0, 4), "URL=")) continue;
    std::string_view value = line.substr(4);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // An empty "URL=" does not end the search; a later line may still give the address.
    if (value.empty()) continue;
    address = std::string(value);
    return kShortcutOk;
  }
  return kShortcutNoAddress;
}

bool GlobalResolveLinkFile(std::string_view path, std::string& target, std::string& shownName) {
  // Cleared first, so that a false result leaves both outputs empty.
  target.clear();
  shownName.clear();
  std::string name = plat::FileNameOf(path);
  if (EndsWithNoCase(name, ".lnk")) {
    std::string t = GetShellLinkTarget(path);
    if (t.empty()) return false;
    target = std::move(t);
  } else if (EndsWithNoCase(name, ".url")) {
    std::optional<std::string> address;
    if (GetInternetShortcutUrl(path, address) != kShortcutOk || !address) return false;
    target = std::move(*address);
  } else {
    return false;
  }
  shownName = WithoutExtension(name);
  return true;
}
