/*
 * Converts the rule settings between their fixed byte record and memory, and single rules between
 * a TAB-separated line and thirty texts. Load passes the bytes of a file to Deserialize, and Save
 * writes what Serialize returns. The record stores rules as plain lines; ConvertRule splits, joins
 * and describes such a line without touching the record. The free functions near the end turn
 * field texts into values a rule can be matched with: size flags, a colour number and a nesting
 * level per byte of text.
 */
#include "replacer/rich/RichConvertSettings.h"

#include <cstdlib>
#include <cstring>

#include "platform/Files.h"

namespace replacer {

RichConvertSettings g_RichConvertSettings;

namespace {

// Low byte first, whatever the byte order of the machine: 0x55B20E33 is written as 33 0E B2 55.
void PutU32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
std::uint32_t GetU32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
  return v;
}

// The offsets follow from the sizes: 28 + 11 flags = 39, and 39 + 256 * 256 = 65,575. One byte is
// left before the count at 65,576, whose four bytes end the record at 65,580.
constexpr std::size_t kExportedAt = 28;
constexpr std::size_t kRulesAt = 39;
constexpr std::size_t kCountAt = 65576;

}  // namespace

void RichConvertSettings::Reset() {
  magic = kMagic;
  recordSize = kRecordSize;
  roundBracketSizeFlag = squareBracketSizeFlag = 0;
  maxRoundBracketSize = maxSquareBracketSize = roundBracketSize = squareBracketSize = 0;
  exported.fill(1);
  for (auto& r : rules) r.fill(0);
  ruleCount = 0;
}

std::string RichConvertSettings::Serialize() const {
  std::string out(kRecordSize, '\0');
  PutU32(out, 0, magic);
  PutU32(out, 4, recordSize);
  out[8] = static_cast<char>(roundBracketSizeFlag);
  out[9] = static_cast<char>(squareBracketSizeFlag);
  PutU32(out, 12, static_cast<std::uint32_t>(maxRoundBracketSize));
  PutU32(out, 16, static_cast<std::uint32_t>(maxSquareBracketSize));
  PutU32(out, 20, static_cast<std::uint32_t>(roundBracketSize));
  PutU32(out, 24, static_cast<std::uint32_t>(squareBracketSize));
  for (int i = 0; i < kAttributeCount; ++i)
    out[kExportedAt + static_cast<std::size_t>(i)] = static_cast<char>(exported[static_cast<std::size_t>(i)]);
  for (int i = 0; i < kRuleSlots; ++i)
    std::memcpy(&out[kRulesAt + static_cast<std::size_t>(i) * kRuleLineSize], rules[static_cast<std::size_t>(i)].data(),
                kRuleLineSize);
  PutU32(out, kCountAt, static_cast<std::uint32_t>(ruleCount));
  return out;
}

bool RichConvertSettings::Deserialize(std::string_view in) {
  // Resetting first means a refused input leaves the defaults, not a mix of old and new. The size
  // test comes before the two reads it protects; bytes beyond the record are ignored.
  Reset();
  if (in.size() < static_cast<std::size_t>(kRecordSize) || GetU32(in, 4) != static_cast<std::uint32_t>(kRecordSize) ||
      GetU32(in, 0) != kMagic)
    return false;
  roundBracketSizeFlag = static_cast<std::uint8_t>(in[8]);
  squareBracketSizeFlag = static_cast<std::uint8_t>(in[9]);
  maxRoundBracketSize = static_cast<std::int32_t>(GetU32(in, 12));
  maxSquareBracketSize = static_cast<std::int32_t>(GetU32(in, 16));
  roundBracketSize = static_cast<std::int32_t>(GetU32(in, 20));
  squareBracketSize = static_cast<std::int32_t>(GetU32(in, 24));
  for (int i = 0; i < kAttributeCount; ++i)
    exported[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(in[kExportedAt + static_cast<std::size_t>(i)]);
  for (int i = 0; i < kRuleSlots; ++i) {
    std::memcpy(rules[static_cast<std::size_t>(i)].data(), &in[kRulesAt + static_cast<std::size_t>(i) * kRuleLineSize],
                kRuleLineSize);
    rules[static_cast<std::size_t>(i)][kRuleLineSize - 1] = 0;  // every slot ends in a NUL
  }
  // The record has 256 slots: a larger count reads them all, a negative one none.
  const std::int32_t count = static_cast<std::int32_t>(GetU32(in, kCountAt));
  ruleCount = count < 0 ? 0 : (count > kRuleSlots ? kRuleSlots : count);
  return true;
}

void RichConvertSettings::Load(std::string_view path) {
  Reset();
  std::string bytes;
  if (!plat::ReadFile(path, bytes)) return;
  // The result can be dropped: a refused record has already been reset.
  Deserialize(bytes);
}

bool RichConvertSettings::Save(std::string_view path) const { return plat::WriteFileAtomic(path, Serialize()); }

std::string RichConvertSettings::Rule(int i) const {
  if (i < 0 || i >= kRuleSlots) return {};
  const auto& slot = rules[static_cast<std::size_t>(i)];
  // Bounded by 255, so a slot without a NUL in its first 255 characters still gives a text that
  // ends inside it.
  return std::string(slot.data(), strnlen(slot.data(), kRuleLineSize - 1));
}

// Leaves ruleCount alone, so a line put at or past the count is stored but not counted; AddRule
// does both steps.
bool RichConvertSettings::SetRule(int i, std::string_view line) {
  if (i < 0 || i >= kRuleSlots) return false;
  auto& slot = rules[static_cast<std::size_t>(i)];
  slot.fill(0);
  const std::size_t n = std::min<std::size_t>(line.size(), kRuleLineSize - 1);
  if (n > 0) std::memcpy(slot.data(), line.data(), n);  // an empty view may hold no pointer
  return true;
}

bool RichConvertSettings::AddRule(std::string_view line) {
  if (ruleCount >= kRuleSlots) return false;
  SetRule(ruleCount, line);
  ++ruleCount;
  return true;
}

// ---- One rule ----------------------------------------------------------------------------

void ConvertRule::Clear() {
  for (auto& f : fields_) f.clear();
}

// Counts the parts even past the thirtieth, so a line with too many TABs is refused, not cut.
// Thirty fields mean exactly 29 TABs; an empty line makes one part and fails.
bool ConvertRule::ParseLine(std::string_view line) {
  Clear();
  int parts = 0;
  std::size_t start = 0;
  while (parts < 100) {
    const std::size_t tab = line.find('\t', start);
    const std::string_view part =
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (parts < kFieldCount) fields_[static_cast<std::size_t>(parts)] = std::string(part);
    ++parts;
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (parts != kFieldCount || FormatLine().size() > static_cast<std::size_t>(kMaxLineLength)) {
    Clear();
    return false;
  }
  return true;
}

std::string ConvertRule::FormatLine() const {
  std::string line;
  for (int i = 0; i < kFieldCount; ++i) {
    if (i) line += '\t';
    line += fields_[static_cast<std::size_t>(i)];
  }
  return line;
}

namespace {

// Removes the padding and the number of the mode texts: pad blanks followed by "{1}" .. "{10}".
void RemoveModeNumbers(std::string& text, int pad) {
  for (int k = 1; k <= 10; ++k) {
    const std::string needle = std::string(static_cast<std::size_t>(pad), ' ') + "{" + std::to_string(k) + "}";
    // The closing brace is part of the needle, so "{1}" does not match inside "{10}". When the
    // text has more blanks than pad, the last pad of them go and the rest stay.
    for (std::size_t at; (at = text.find(needle)) != std::string::npos;) text.erase(at, needle.size());
  }
}

void AppendValue(std::string& out, const std::string& value, bool quoted) {
  if (value.empty()) return;
  if (quoted) out += "'" + value + "'";
  else out += value;
  out += "   ";
}

}  // namespace

std::string ConvertRule::DescribeCondition() const {
  const ConvertRule& r = *this;
  std::string out;
  const int fields[] = {kOldMode,      kOldSize,  kOldFont,  kOldColor, kOldBold,  kOldItalic,
                        kOldUnderline, kOldMark0, kOldMark1, kOldMark2, kOldMark3, kOldMark4};
  for (int f : fields) AppendValue(out, r[f], f == kOldFont);
  if (!r[kMinBlockWidth].empty() || !r[kMaxBlockWidth].empty())
    out += "(Width:" + r[kMinBlockWidth] + "..." + r[kMaxBlockWidth] + ")   ";
  if (!r[kScopeBegin].empty()) {
    std::string scope = r[kScopeBegin];
    if (!r[kScopeEnd].empty()) scope += "..." + r[kScopeEnd];
    for (char& c : scope)
      if (c == ' ') c = '\x95';  // a bullet: the blanks of a delimiter stay visible
    out += "(Scope: " + scope + " )   ";
  }
  if (!r[kMinNestLevel].empty() || !r[kMaxNestLevel].empty())
    out += "(Nest:" + r[kMinNestLevel] + "..." + r[kMaxNestLevel] + ")   ";
  else if (out.empty()) out = "<undefined>";
  RemoveModeNumbers(out, 19);
  return out;
}

std::string ConvertRule::DescribeAction() const {
  const ConvertRule& r = *this;
  std::string out;
  const int fields[] = {kNewMode,      kNewSize,  kNewFont,  kNewColor, kNewBold,  kNewItalic,
                        kNewUnderline, kNewMark0, kNewMark1, kNewMark2, kNewMark3, kNewMark4};
  for (int f : fields) AppendValue(out, r[f], f == kNewFont);
  // With REMOVE the mode alone is shown, and values in the other New fields are left out of the
  // text.
  if (r[kNewMode].find("REMOVE") != std::string::npos) out = r[kNewMode];
  else if (out.empty()) out = "<undefined>";
  RemoveModeNumbers(out, 17);
  return out;
}

// ---- Helpers of the interpreter -------------------------------------------------------------

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number (digits with an optional point) in tenths, truncated; *used gets the
// characters read. A tiny allowance keeps 12.3 at 123 rather than 122.99.
int ReadTenths(std::string_view text, std::size_t at, std::size_t* used) {
  std::size_t i = at;
  std::string digits;
  while (i < text.size() && (IsDigit(text[i]) || text[i] == '.')) digits += text[i++];
  if (used) *used = i - at;
  const double v = std::strtod(digits.c_str(), nullptr) * 10.0 + 1e-7;
  return v >= 1e9 ? 1000000000 : static_cast<int>(v);
}
}  // namespace

// Walks the text number by number. For "10-12", 100 is flagged and kept as rangeStart because a
// "-" follows; reading 120 then flags 100 to 120. "10 12" flags just 100 and 120, and a falling
// range such as "12-10" flags its two ends.
void ParseSizeSet(std::string_view text, bool flags[kSizeFlagCount]) {
  for (int i = 0; i < kSizeFlagCount; ++i) flags[i] = false;
  int rangeStart = 0;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && !IsDigit(text[i])) ++i;
    if (i >= text.size()) return;
    std::size_t used = 0;
    const int v = ReadTenths(text, i, &used);
    if (v == 0 || v >= kSizeFlagCount) {
      ++i;
      continue;
    }
    flags[v] = true;
    if (rangeStart > 0 && rangeStart < v)
      for (int s = rangeStart; s <= v; ++s) flags[s] = true;
    rangeStart = 0;
    i += used;
    while (i < text.size() && !IsDigit(text[i]) && text[i] != '-') ++i;
    if (i < text.size() && text[i] == '-') rangeStart = v;
  }
}

// "#FF8000" gives 255 + 128 * 256 + 0 = 33023. An empty text or one such as "<*Color>" fails the
// scan and gives -1, which cannot be mistaken for black, 0.
long ParseRuleColor(std::string_view text) {
  unsigned r = 0, g = 0, b = 0;
  const std::string s(text);
  if (std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) != 3) return -1;
  return static_cast<long>(r + g * 256 + b * 65536);
}

namespace {
std::string UnescapeDelimiter(std::string_view d) {
  std::string out;
  for (std::size_t i = 0; i < d.size(); ++i) {
    // A backslash before another character, or at the end, is kept as it stands.
    if (d[i] == '\\' && i + 1 < d.size() && (d[i + 1] == 'n' || d[i + 1] == 'r' || d[i + 1] == 't')) {
      out += d[i + 1] == 'n' ? '\n' : (d[i + 1] == 'r' ? '\r' : '\t');
      ++i;
    } else {
      out += d[i];
    }
  }
  return out;
}
bool StartsAt(const unsigned char* text, int length, int pos, const std::string& d) {
  // The bounds test must come before memcmp, which would otherwise read past the text.
  if (d.empty() || pos + static_cast<int>(d.size()) > length) return false;
  return std::memcmp(text + pos, d.data(), d.size()) == 0;
}
}  // namespace

// The bytes of a delimiter carry the level inside it: begin raises the level before it is written,
// end lowers it afterwards. With "(" and ")", the text "(a(b))" gives 1 1 2 2 2 1.
bool BuildNestLevels(const unsigned char* text, signed char* levels, int length, std::string_view beginText,
                     std::string_view endText) {
  if (endText.empty()) endText = beginText;
  if (beginText.empty()) return false;
  const std::string begin = UnescapeDelimiter(beginText), end = UnescapeDelimiter(endText);
  for (int i = 0; i < length; ++i) levels[i] = 0;
  int level = 0;
  const bool same = begin == end;
  const bool newline = end == "\n";
  for (int p = 0; p < length;) {
    // With equal delimiters a match at level 1 falls through to the end branch, so the level
    // toggles: with a double quote as delimiter, a"b"c gives 0 1 1 1 0.
    if (StartsAt(text, length, p, begin) && !(same && level != 0)) {
      // The limits of 100 here and -100 below keep the level within a signed char.
      if (level < 100) ++level;
      for (std::size_t k = 0; k < begin.size(); ++k) levels[p++] = static_cast<signed char>(level);
    } else if (StartsAt(text, length, p, end)) {
      for (std::size_t k = 0; k < end.size(); ++k) levels[p++] = static_cast<signed char>(level);
      if (level > -100) --level;
      // A line end outside a scope does not go below zero, so a line without a begin delimiter
      // does not offset the levels of the following ones.
      if (newline && level < 0) level = 0;
    } else {
      levels[p++] = static_cast<signed char>(level);
    }
  }
  return true;
}

// "Level 2-5" becomes "2", "-3.7" becomes "-3" and a lone "-" becomes "0"; a text with neither a
// digit nor "-" becomes empty.
std::string NormalizeNumberField(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && !IsDigit(text[i]) && text[i] != '-') ++i;
  if (i >= text.size()) return {};
  const std::string rest(text.substr(i));
  return std::to_string(std::atoi(rest.c_str()));
}

int CompareInts(int a, int b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace replacer
