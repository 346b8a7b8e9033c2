#include "foundation/config/ConfigFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>
#include <numeric>

#include "foundation/config/AppGlobals.h"
#include "platform/AsciiCase.h"
#include "platform/Files.h"

namespace {

// Sections with more entries than this (and files with more sections) get a hash index, so that
// loading and querying stay linear however the file is laid out.
constexpr std::size_t kIndexThreshold = 16;

// The user-data folder's name: in safe mode nothing inside it is read or written.
constexpr std::string_view kUserDataFolderName = "ZidizavUserData";

inline unsigned char LowerAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

bool LessNoCase(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = LowerAscii(static_cast<unsigned char>(a[i]));
    unsigned char y = LowerAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// A strong hash of the lower-cased name for the indexes (the sum hash collides too often).
std::uint64_t IndexHash(std::string_view name) {
  std::uint64_t h = 1469598103934665603ULL;
  for (char c : name) {
    h ^= LowerAscii(static_cast<unsigned char>(c));
    h *= 1099511628211ULL;
  }
  return h;
}

inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlankOrTab(s[i])) ++i;
  return s.substr(i);
}

bool InSafeModeArea(std::string_view path) {
  return g_SafeMode && path.find(kUserDataFolderName) != std::string_view::npos;
}

// Reads a number the way atoi does (leading white space, a sign, digits as far as they go),
// saturating instead of overflowing.
std::int32_t ParseDecimal(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool neg = false;
  if (*s == '+' || *s == '-') neg = (*s++ == '-');
  std::int64_t v = 0;
  while (*s >= '0' && *s <= '9') {
    v = v * 10 + (*s++ - '0');
    if (v > static_cast<std::int64_t>(INT32_MAX) + 1) v = static_cast<std::int64_t>(INT32_MAX) + 1;
  }
  if (neg) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<std::int32_t>(v);
}

// Hexadecimal digits as far as they go, kept to 32 bits.
std::int32_t ParseHex(const char* s) {
  std::uint32_t v = 0;
  for (;; ++s) {
    int d;
    if (*s >= '0' && *s <= '9') d = *s - '0';
    else if (*s >= 'a' && *s <= 'f') d = *s - 'a' + 10;
    else if (*s >= 'A' && *s <= 'F') d = *s - 'A' + 10;
    else break;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(v);
}

// Up to three decimal numbers separated by ',' (white space before each allowed), as
// sscanf("%d,%d,%d") reads them. Returns how many were read.
int ParseThree(const char* s, int out[3]) {
  int n = 0;
  while (n < 3) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    const char* p = s;
    if (*p == '+' || *p == '-') ++p;
    if (!(*p >= '0' && *p <= '9')) break;
    out[n++] = ParseDecimal(s);
    s = p;
    while (*s >= '0' && *s <= '9') ++s;
    if (n < 3) {
      if (*s != ',') break;
      ++s;
    }
  }
  return n;
}

// Text that goes on one line of the file: a CR or LF inside it would break the file's structure
// (and could start lines of its own), so each becomes a blank.
void AppendOneLine(std::string& out, std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  for (char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
}

// Whether a value needs the protected form key=""value"" to read back as it is: a '"' in it
// (a quoted value ends at the first inner quote, an unquoted one beginning with '"' is read as
// quoted) or a blank or tab before "//" (read as the start of a comment).
bool NeedsProtectedForm(std::string_view v) {
  if (v.find('"') != std::string_view::npos) return true;
  for (std::size_t i = v.find("//"); i != std::string_view::npos; i = v.find("//", i + 1))
    if (i > 0 && IsBlankOrTab(v[i - 1])) return true;
  return false;
}

}  // namespace

std::int32_t ConfigHash(std::string_view name) {
  std::uint32_t sum = 0;
  for (char c : name) {
    unsigned char u = LowerAscii(static_cast<unsigned char>(c));
    sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(u)));
  }
  return static_cast<std::int32_t>(sum);
}

// ---- ConfigSection -------------------------------------------------------------------------

ConfigEntry* ConfigSection::FindKey(std::string_view key) {
  if (entries.size() <= kIndexThreshold) {
    std::int32_t h = ConfigHash(key);
    for (ConfigEntry& e : entries)
      if (e.keyHash == h && !e.key.empty() && plat::EqualNoCase(e.key, key)) return &e;
    return nullptr;
  }
  // Bring the index up to date with entries added since (only ever appended).
  if (indexed_ > entries.size()) {
    index_.clear();
    indexed_ = 0;
  }
  for (; indexed_ < entries.size(); ++indexed_) {
    const ConfigEntry& e = entries[indexed_];
    if (!e.key.empty()) index_.emplace(IndexHash(e.key), static_cast<std::uint32_t>(indexed_));
  }
  auto range = index_.equal_range(IndexHash(key));
  std::size_t best = SIZE_MAX;
  for (auto it = range.first; it != range.second; ++it) {
    std::size_t i = it->second;
    if (i < best && i < entries.size() && plat::EqualNoCase(entries[i].key, key)) best = i;
  }
  return best == SIZE_MAX ? nullptr : &entries[best];
}

ConfigEntry& ConfigSection::Append(ConfigEntry entry) {
  entries.push_back(std::move(entry));
  return entries.back();
}

// ---- ConfigFile ----------------------------------------------------------------------------

ConfigFile::ConfigFile() { sections_.emplace_back(); }

ConfigFile::~ConfigFile() = default;

void ConfigFile::ResetSectionLookup() {
  cachedName_.clear();
  cachedIndex_ = -1;
  sectionIndex_.clear();
  sectionsIndexed_ = 1;
}

void ConfigFile::Clear() {
  sections_.clear();
  sections_.emplace_back();
  path_.clear();
  ResetSectionLookup();
}

int ConfigFile::FindSection(std::string_view name) {
  if (cachedIndex_ >= 0 && name == cachedName_ && static_cast<std::size_t>(cachedIndex_) < sections_.size())
    return cachedIndex_;
  int found = -1;
  if (sections_.size() <= kIndexThreshold) {
    std::int32_t h = ConfigHash(name);
    for (std::size_t i = 1; i < sections_.size(); ++i)
      if (sections_[i].nameHash == h && plat::EqualNoCase(sections_[i].name, name)) {
        found = static_cast<int>(i);
        break;
      }
  } else {
    if (sectionsIndexed_ > sections_.size()) {
      sectionIndex_.clear();
      sectionsIndexed_ = 1;
    }
    for (; sectionsIndexed_ < sections_.size(); ++sectionsIndexed_)
      sectionIndex_.emplace(IndexHash(sections_[sectionsIndexed_].name), static_cast<std::uint32_t>(sectionsIndexed_));
    auto range = sectionIndex_.equal_range(IndexHash(name));
    std::size_t best = SIZE_MAX;
    for (auto it = range.first; it != range.second; ++it) {
      std::size_t i = it->second;
      if (i < best && i < sections_.size() && plat::EqualNoCase(sections_[i].name, name)) best = i;
    }
    if (best != SIZE_MAX) found = static_cast<int>(best);
  }
  cachedName_.assign(name);
  cachedIndex_ = found;
  return found;
}

int ConfigFile::AddSection(std::string_view name, std::string_view trailer) {
  ConfigSection s;
  s.name.assign(name);
  s.trailer.assign(trailer);
  s.nameHash = ConfigHash(name);
  sections_.push_back(std::move(s));
  int index = static_cast<int>(sections_.size() - 1);
  // A name looked up before and not found is found now.
  if (cachedIndex_ < 0 && plat::EqualNoCase(cachedName_, name)) {
    cachedName_.assign(name);
    cachedIndex_ = index;
  }
  return index;
}

// ---- Reading -------------------------------------------------------------------------------

struct ConfigFile::ParseState {
  std::size_t current = 0;  // index into sections_
  bool haveSectionLine = false;
  std::string lastSectionName;                    // name of the previous section line
  std::unordered_map<std::string, int> patterns;  // numbered-key patterns of this section line
};

void ConfigFile::ParseLine(std::string_view line, ParseState& st) {
  std::string_view rest = SkipBlanks(line);
  const std::size_t start = line.size() - rest.size();

  // A section line: '[' at the start and a ']' later on the line.
  if (!rest.empty() && rest[0] == '[') {
    std::size_t close = rest.find(']', 1);
    if (close != std::string_view::npos) {
      std::string_view name = rest.substr(1, close - 1);
      st.patterns.clear();
      // Repeating the previous section line's name does not start a section: the line is read
      // as an ordinary line of the current section.
      if (!(st.haveSectionLine && plat::EqualNoCase(name, st.lastSectionName))) {
        st.haveSectionLine = true;
        st.lastSectionName.assign(name);
        int found = FindSection(name);
        st.current = static_cast<std::size_t>(found >= 0 ? found : AddSection(name, rest.substr(close + 1)));
        return;
      }
    }
  }

  ConfigSection& sec = sections_[st.current];
  ConfigEntry entry;

  // Lines before the first section line are kept as comment lines.
  if (st.current == 0) {
    std::string_view c = rest;
    if (c.substr(0, 2) == "//") c.remove_prefix(2);
    entry.comment.assign(SkipBlanks(c));
    sec.Append(std::move(entry));
    return;
  }

  // A "//" in the first column makes the whole line a comment line: that is how a save writes
  // comment lines, and reading them otherwise would lose them (or turn them into keys) at the
  // next save.
  if (start == 0 && line.substr(0, 2) == "//") {
    entry.comment.assign(SkipBlanks(line.substr(2)));
    sec.Append(std::move(entry));
    return;
  }

  // A value written in the protected form key=""value"" is the whole rest of the line between
  // the doubled quotes: it may hold quotes, " //" and blanks at its ends (see SaveToText).
  if (std::size_t eq = line.find('=', start + 1); eq != std::string_view::npos) {
    std::string_view value = SkipBlanks(line.substr(eq + 1));
    while (!value.empty() && static_cast<unsigned char>(value.back()) <= 32) value.remove_suffix(1);
    // The key is any key a plain line gives (quotes and "//" in it included); only a key part
    // that a plain reading would cut as a comment (a blank or tab before "//") is not one.
    bool commentInKey = false;
    for (std::size_t i = line.find("//", 1); i != std::string_view::npos && i < eq; i = line.find("//", i + 1))
      if (IsBlankOrTab(line[i - 1])) commentInKey = true;
    if (value.size() >= 5 && value.substr(0, 2) == "\"\"" && value.substr(value.size() - 2) == "\"\"" &&
        !commentInKey) {
      entry.value.assign(value.substr(2, value.size() - 4));
      entry.quoted = true;
      AddKeyEntry(sec, line.substr(start, eq - start), std::move(entry), st);
      return;
    }
  }

  // The comment: the first "//" with a blank or a tab directly before it.
  std::size_t cut = line.size();
  for (std::size_t i = line.find("//", 1); i != std::string_view::npos; i = line.find("//", i + 1)) {
    if (IsBlankOrTab(line[i - 1])) {
      cut = i;
      entry.comment.assign(SkipBlanks(line.substr(i + 2)));
      break;
    }
  }
  if (cut <= start) {  // only blanks and tabs before the comment
    sec.Append(std::move(entry));
    return;
  }
  std::string_view text = line.substr(start, cut - start);
  std::size_t eq = text.find('=', 1);
  if (eq == std::string_view::npos) {  // a blank line or a line without a key: its comment stays
    sec.Append(std::move(entry));
    return;
  }

  std::string_view key = text.substr(0, eq);
  std::string_view value = SkipBlanks(text.substr(eq + 1));
  std::size_t closeQuote;
  if (!value.empty() && value[0] == '"' && (closeQuote = value.find('"', 1)) != std::string_view::npos) {
    entry.value.assign(value.substr(1, closeQuote - 1));
    entry.quoted = true;
  } else {
    while (!value.empty() && static_cast<unsigned char>(value.back()) <= 32) value.remove_suffix(1);
    entry.value.assign(value);
  }

  AddKeyEntry(sec, key, std::move(entry), st);
}

void ConfigFile::AddKeyEntry(ConfigSection& sec, std::string_view key, ConfigEntry entry, ParseState& st) {
  // Numbered keys: every '*' becomes the running number of this key pattern.
  if (key.find('*') != std::string_view::npos) {
    std::string pattern(key);
    auto it = st.patterns.find(pattern);
    if (it == st.patterns.end() && st.patterns.size() < kMaxKeyPatterns) it = st.patterns.emplace(pattern, 0).first;
    if (it != st.patterns.end()) {
      std::string number = std::to_string(it->second++);
      std::string numbered;
      for (char c : pattern) {
        if (c == '*') numbered += number;
        else numbered += c;
      }
      entry.key = std::move(numbered);
    } else {
      entry.key = std::move(pattern);
    }
  } else {
    entry.key.assign(key);
  }

  // The first occurrence of a key wins.
  if (sec.FindKey(entry.key)) return;
  entry.keyHash = ConfigHash(entry.key);
  sec.Append(std::move(entry));
}

void ConfigFile::LoadFromText(std::string_view text, bool keepContent) {
  if (!keepContent) Clear();
  ParseState st;
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (pos < n) {
    std::size_t end = pos;
    while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
    ParseLine(text.substr(pos, end - pos), st);
    if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') pos = end + 2;
    else pos = end + 1;
  }
}

bool ConfigFile::ReadFileInto(std::string_view path, bool keepContent) {
  std::string data;
  // In safe mode a file inside the user-data folder reads as a missing file.
  if (InSafeModeArea(path) || !plat::ReadFile(path, data)) {
    if (!keepContent) Clear();
    return false;
  }
  LoadFromText(data, keepContent);
  return true;
}

bool ConfigFile::Load(std::string_view path, bool keepContent) {
  if (path.empty()) return false;
  try {
    std::string given(path);  // the path may point into this object
    if (!ReadFileInto(given, keepContent)) return false;
    path_ = std::move(given);
    return true;
  } catch (const std::bad_alloc&) {
    if (!keepContent) Clear();
    return false;
  }
}

bool ConfigFile::Load(std::string_view path, bool skipIfUnchanged, bool keepContent) {
  if (path.empty()) return false;
  if (skipIfUnchanged) {
    plat::FileInfo info = plat::Stat(path);
    bool same = info.exists && stampKnown_ &&
                plat::EqualNoCase(plat::NormalizeSeparators(path), plat::NormalizeSeparators(path_)) &&
                info.modifiedNs == stampTimeNs_ && info.size == stampSize_;
    if (same) return true;
    if (info.exists) {
      stampKnown_ = true;
      stampTimeNs_ = info.modifiedNs;
      stampSize_ = info.size;
    }
  }
  return Load(path, keepContent);
}

// ---- Writing -------------------------------------------------------------------------------

std::string ConfigFile::SaveToText(bool blankLines, bool comments, bool sorted) const {
  std::vector<std::size_t> order;
  order.reserve(sections_.size());
  for (std::size_t i = 1; i < sections_.size(); ++i)
    if (!sections_[i].excluded && !sections_[i].name.empty()) order.push_back(i);
  if (sorted)
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return LessNoCase(sections_[a].name, sections_[b].name); });

  std::string out;
  bool lastWasComment = false;
  for (std::size_t si : order) {
    const ConfigSection& sec = sections_[si];
    if (blankLines && !lastWasComment) out += "\r\n";
    out += '[';
    AppendOneLine(out, sec.name);
    out += ']';
    if (comments) AppendOneLine(out, sec.trailer);
    out += "\r\n";
    lastWasComment = false;
    for (const ConfigEntry& e : sec.entries) {
      if (!e.key.empty()) {
        AppendOneLine(out, e.key);
        out += '=';
        // A value with leading or trailing blanks would lose them unquoted, so it is quoted; a
        // value that holds a '"' cannot be quoted (the first inner quote would end it).
        const std::string& v = e.value;
        if (NeedsProtectedForm(v)) {
          out += "\"\"";
          AppendOneLine(out, v);
          out += "\"\"\r\n";
          lastWasComment = false;
          continue;
        }
        bool edgeBlanks = !v.empty() && (IsBlankOrTab(v.front()) || static_cast<unsigned char>(v.back()) <= 32 ||
                                         v.front() == '\r' || v.front() == '\n');
        bool quote = (e.quoted || edgeBlanks) && v.find('"') == std::string::npos;
        if (quote) out += '"';
        AppendOneLine(out, v);
        if (quote) out += '"';
        if (comments && !e.comment.empty()) {
          out += "\t\t// ";
          AppendOneLine(out, e.comment);
        }
        out += "\r\n";
        lastWasComment = false;
      } else if (comments) {
        if (!e.comment.empty()) {
          out += "// ";
          AppendOneLine(out, e.comment);
          out += "\r\n";
          lastWasComment = true;
        } else if (!blankLines) {
          out += "// \r\n";
          lastWasComment = true;
        }
      }
    }
  }
  return out;
}

bool ConfigFile::Save(std::string_view path, bool blankLines, bool comments, bool sorted) {
  if (path.empty()) return false;
  if (InSafeModeArea(path)) return true;
  try {
    std::string given(path);
    std::string text = SaveToText(blankLines, comments, sorted);
    if (!plat::WriteFileAtomic(given, text)) return false;
    path_ = std::move(given);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---- Lookup and access ---------------------------------------------------------------------

ConfigEntry* ConfigFile::FindEntry(std::string_view section, std::string_view key, const char* defaultText,
                                   bool create) {
  int si = FindSection(section);
  if (si >= 0)
    if (ConfigEntry* e = sections_[static_cast<std::size_t>(si)].FindKey(key)) return e;
  if (!defaultText) return nullptr;
  scratch_.key.assign(key);
  scratch_.value.assign(defaultText);
  scratch_.quoted = false;
  scratch_.comment.clear();
  scratch_.keyHash = ConfigHash(key);
  if (!create) return &scratch_;
  if (si < 0) si = AddSection(section, "");
  return &sections_[static_cast<std::size_t>(si)].Append(scratch_);
}

const char* ConfigFile::GetString(std::string_view section, std::string_view key, const char* defaultText,
                                  const char* comment) {
  ConfigEntry* e = FindEntry(section, key, defaultText, false);
  if (!e) return nullptr;
  if (comment && e->comment.empty()) e->comment = comment;
  return e->value.c_str();
}

std::int32_t ConfigFile::GetInt(std::string_view section, std::string_view key, const char* defaultText,
                                const char* comment) {
  const char* s = GetString(section, key, defaultText, comment);
  if (!s) return 0;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return ParseHex(s + 2);
  if (!*s && defaultText && *defaultText) return ParseDecimal(defaultText);
  return ParseDecimal(s);
}

COLORREF ConfigFile::GetColor(std::string_view section, std::string_view key, const char* defaultText,
                              const char* comment) {
  const char* s = GetString(section, key, defaultText, comment);
  if (!s || !*s) return 0;
  if (ParseDecimal(s) == -1) return kNoColor;
  int rgb[3];
  if (ParseThree(s, rgb) < 3) return 0;
  return RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF);
}

bool ConfigFile::SetString(std::string_view section, std::string_view key, const char* value, const char* comment) {
  if (!value) return false;
  try {
    std::string v(value);  // the value may point into this object
    std::string c(comment ? comment : "");
    ConfigEntry* e = FindEntry(section, key, "", true);
    e->value = std::move(v);
    if (comment) e->comment = std::move(c);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ConfigFile::SetString(std::string_view section, std::string_view key, const std::string& value,
                           const char* comment) {
  return SetString(section, key, value.c_str(), comment);
}

bool ConfigFile::SetInt(std::string_view section, std::string_view key, std::int32_t value, const char* comment) {
  return SetString(section, key, std::to_string(value).c_str(), comment);
}

// ---- Sections ------------------------------------------------------------------------------

void ConfigFile::DeleteSection(std::string_view name) {
  // One pass that keeps the other sections in order (the nameless first one always stays).
  auto kept = std::remove_if(sections_.begin() + 1, sections_.end(),
                             [&](const ConfigSection& s) { return plat::EqualNoCase(s.name, name); });
  if (kept == sections_.end()) return;
  sections_.erase(kept, sections_.end());
  ResetSectionLookup();
}

ConfigSection* ConfigFile::SectionAt(int index) {
  if (index < 0 || static_cast<std::size_t>(index) + 1 >= sections_.size()) return nullptr;
  return &sections_[static_cast<std::size_t>(index) + 1];
}

const ConfigSection* ConfigFile::SectionAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) + 1 >= sections_.size()) return nullptr;
  return &sections_[static_cast<std::size_t>(index) + 1];
}

int ConfigFile::SectionCount() const { return static_cast<int>(sections_.size()) - 1; }

int ConfigFile::SectionIndex(std::string_view name) {
  int i = FindSection(name);
  return i < 0 ? -1 : i - 1;
}

void ConfigFile::RenameSection(int index, std::string_view newName) {
  ConfigSection* s = SectionAt(index);
  if (!s) return;
  s->name.assign(newName);
  s->nameHash = ConfigHash(s->name);
  ResetSectionLookup();
}

void ConfigFile::RenameSections(const std::vector<std::pair<int, std::string>>& renames) {
  bool any = false;
  for (const auto& [index, newName] : renames) {
    ConfigSection* s = SectionAt(index);
    if (!s) continue;
    s->name = newName;
    s->nameHash = ConfigHash(s->name);
    any = true;
  }
  if (any) ResetSectionLookup();
}

void ConfigFile::ExcludeAllSections() {
  for (ConfigSection& s : sections_) s.excluded = true;
}

// ---- Change detection ----------------------------------------------------------------------

bool ConfigFile::IsChangedOnDisk(std::string_view path, bool remember) {
  if (path.empty()) return true;
  if (!plat::EqualNoCase(plat::NormalizeSeparators(path), plat::NormalizeSeparators(path_))) return true;
  plat::FileInfo info = plat::Stat(path);
  if (!info.exists) return true;
  bool changed = !stampKnown_ || info.modifiedNs != stampTimeNs_ || info.size != stampSize_;
  if (changed && remember) {
    stampKnown_ = true;
    stampTimeNs_ = info.modifiedNs;
    stampSize_ = info.size;
  }
  return changed;
}

std::int64_t ConfigFile::GetFileWriteTime(std::string_view path) {
  if (path.empty()) return 1;
  plat::FileInfo info = plat::Stat(path);
  if (!info.exists) return 0;
  return info.modifiedNs;
}
