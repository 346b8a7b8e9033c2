/*
 * Splits the first line of a book file into key and value pairs and answers lookups on them.
 * PairKeyLength alone decides where a pair starts, so IsHeaderLine and Parse agree on it.
 * ReadBookUniqueId goes the whole way: it reads the line, tests it, parses it and takes the number
 * through GetInt, which relies on Find and ParseDecimal.
 */
#include "library/BookHeader.h"

#include <climits>
#include <cstdio>

#include "platform/AsciiCase.h"
#include "platform/Files.h"

namespace {

bool IsKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of the key of a pair that starts at line[at] ('&'), or 0 when no pair starts there.
std::size_t PairKeyLength(std::string_view line, std::size_t at) {
  if (at >= line.size() || line[at] != '&') return 0;
  std::size_t k = at + 1;
  while (k < line.size() && IsKeyChar(line[k])) ++k;
  // An empty key, or one not followed directly by '=', is no pair: "&nbsp;" stops at ';' and gives
  // 0, "&nik=1" gives 3.
  if (k == at + 1 || k >= line.size() || line[k] != '=') return 0;
  return k - at - 1;
}

std::string_view WithoutLineEnd(std::string_view line) {
  std::size_t end = line.find_first_of("\r\n");
  return end == std::string_view::npos ? line : line.substr(0, end);
}

}  // namespace

int ParseDecimal(std::string_view text, int defaultValue) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is consumed here, so a lone "-" finds no digit next and gives the default.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return defaultValue;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding the value at 2^31 keeps long digit strings from overflowing, yet lets -2147483648
    // come out exactly; the positive side is clamped below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool BookHeader::IsHeaderLine(std::string_view line) {
  line = WithoutLineEnd(line);
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || line[i] != '&') return false;
  // The first '&' need not start a pair: "&nbsp;&nik=1" still counts, through its second one.
  for (std::size_t at = line.find('&', i); at != std::string_view::npos; at = line.find('&', at + 1))
    if (PairKeyLength(line, at) > 0) return true;
  return false;
}

BookHeader BookHeader::Parse(std::string_view line) {
  BookHeader header;
  line = WithoutLineEnd(line);
  std::size_t at = line.find('&');
  while (at != std::string_view::npos && PairKeyLength(line, at) == 0) at = line.find('&', at + 1);
  while (at != std::string_view::npos) {
    std::size_t keyLen = PairKeyLength(line, at);
    std::size_t valueStart = at + 1 + keyLen + 1;
    // The search passes over each '&' that starts no pair. In "&a=x&nbsp;y&b=2" the one at 4 is
    // passed over, so the value of a is "x&nbsp;y" and the next pair is b.
    std::size_t next = line.find('&', valueStart);
    while (next != std::string_view::npos && PairKeyLength(line, next) == 0) next = line.find('&', next + 1);
    std::size_t valueEnd = next == std::string_view::npos ? line.size() : next;
    header.pairs_.push_back(
        {std::string(line.substr(at + 1, keyLen)), std::string(line.substr(valueStart, valueEnd - valueStart))});
    at = next;
  }
  return header;
}

// The pointer leads into pairs_, so it must not outlive the header.
const BookHeader::Pair* BookHeader::Find(std::string_view key) const {
  for (const Pair& p : pairs_)
    if (plat::EqualNoCase(p.key, key)) return &p;
  return nullptr;
}

bool BookHeader::Has(std::string_view key) const { return Find(key) != nullptr; }

std::string BookHeader::Get(std::string_view key) const {
  const Pair* p = Find(key);
  return p ? p->value : std::string();
}

int BookHeader::GetInt(std::string_view key, int defaultValue) const {
  const Pair* p = Find(key);
  return p ? ParseDecimal(p->value, defaultValue) : defaultValue;
}

int ReadBookUniqueId(std::string_view path) {
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return 0;
  // The header line is the first line; it may be long (display options), so read up to its
  // end within a generous limit.
  constexpr std::size_t kMaxHeaderLine = 1 << 20;
  std::string line;
  char buf[4096];
  bool ended = false;
  while (!ended && line.size() < kMaxHeaderLine) {
    std::size_t n = std::fread(buf, 1, sizeof buf, f);
    // End of file and a read error both end the loop; what was read so far is still examined, and
    // an empty line gives 0 below.
    if (n == 0) break;
    std::string_view chunk(buf, n);
    std::size_t eol = chunk.find_first_of("\r\n");
    if (eol != std::string_view::npos) {
      chunk = chunk.substr(0, eol);
      ended = true;
    }
    line.append(chunk);
  }
  std::fclose(f);
  // Parse ignores text before the first pair, so without this test an ordinary line such as "see
  // &UniqueId=5" would yield an id.
  if (!BookHeader::IsHeaderLine(line)) return 0;
  int id = BookHeader::Parse(line).GetInt("UniqueId", 0);
  return id;
}
