/*
 * Turns a styled HTML page into one record per character, improves the records and writes a
 * simpler page from them. LoadInput parses the page with a stack of open styles, keeps the parsed
 * records apart, and runs Improve on a working copy; Improve alternates fixed passes with the
 * user's script. Styles are stored as ids into global value tables, so two records have the same
 * style when their ids are equal, and the ids hold only until the tables are cleared. Marks are
 * therefore built after loading, then bold is cleared under heading marks, and OutputText comes
 * last.
 */
#include "authoring/HtmlImprover.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

// Indexed directly by kind, with slot 0 spare. This map and g_StyleValueTexts are inverses: id n
// is the text at index n - 1, and id 0 means no value.
std::unordered_map<std::string, int> g_StyleValueIds[kImproverKinds + 1];
std::vector<std::string> g_StyleValueTexts[kImproverKinds + 1];
// The records as read from the page. The passes change only g_ImproverRecords, so the improvement
// can be run again from here without reading the page a second time.
std::vector<ImproverRecord> g_ImproverParsed;
std::vector<ImproverRecord> g_ImproverRecords;
bool g_ImproverArraysExist = false;
// While set, the next LoadInput reads the page afresh whatever its reload argument says, and then
// resets the flag.
bool g_ImproverReloadNeeded = false;
bool g_ImproverIgnoreScript = false;
std::vector<ImproverMark> g_ImproverMarks;

namespace {

constexpr std::size_t kMaxStyleText = 63999;
constexpr std::size_t kMaxScriptLine = 63999;

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes from 128 up count as blanks in style text, so Hebrew letters and the no-break space of
// Windows-1255 do not become part of a stored value.
bool IsStyleBlank(unsigned char c) { return c <= 32 || c >= 128; }
bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The first run of digits in a text as a number; -1 when there is none. Runs too long for an
// int read as INT_MAX.
long long FirstNumber(std::string_view text, std::size_t* after = nullptr, std::size_t from = 0) {
  // With after and from a caller can read successive numbers: in "range 12 30" the first call
  // gives 12 and the position behind it, and a second call from there gives 30.
  std::size_t i = from;
  while (i < text.size() && !IsDigit(text[i])) ++i;
  if (i >= text.size()) return -1;
  long long n = 0;
  while (i < text.size() && IsDigit(text[i])) {
    // Growth stops once n reaches INT_MAX, so the product stays far inside a long long however
    // long the digit run is. The cap itself is applied at the return.
    if (n < INT_MAX) n = n * 10 + (text[i] - '0');
    ++i;
  }
  if (after) *after = i;
  return std::min<long long>(n, INT_MAX);
}

// The leading decimal number of a text (after blanks and a sign), 0 without one.
long long LeadingNumber(std::string_view text) {
  // strtoll needs a terminated string, which a string_view does not promise, hence the copy.
  std::string s(text);
  return std::strtoll(s.c_str(), nullptr, 10);
}

// The kinds the output's runs and pass 3 compare.
constexpr int kStyleKinds[] = {kAttrFontFamily, kAttrColor, kAttrBackground, kAttrFontSize};

}  // namespace

// ---- Value tables ---------------------------------------------------------------------------

int RegisterStyleValue(const std::string& text, int kind, bool exact) {
  // Gives a text its id within a kind. The same text gives the same id until the tables are
  // cleared, and a bad kind or a full table gives 0, which reads as no value.
  if (kind < 1 || kind > kImproverKinds) return 0;
  auto& ids = g_StyleValueIds[kind];
  if (auto it = ids.find(text); it != ids.end()) return it->second;
  // An inexact size may lack its unit: "font-size:12;" is registered as "font-size:12pt;", the
  // form a page's own sizes usually have, so that the ids can match. The recursive call is exact
  // and cannot repeat this step.
  if (!exact && kind == kAttrFontSize && !Holds(text, "pt")) {
    std::string withPt = text;
    ReplaceAll(withPt, ";", "pt;");
    return RegisterStyleValue(withPt, kind, true);
  }
  auto& texts = g_StyleValueTexts[kind];
  if (texts.size() >= static_cast<std::size_t>(kMaxStyleIds)) return 0;
  texts.push_back(text);
  // Taken after the push, so the first text of a kind gets id 1. LoadInput depends on this for the
  // rejected font.
  const int id = static_cast<int>(texts.size());
  ids.emplace(text, id);
  return id;
}

std::string GetStyleValueText(int id, int kind) {
  if (kind < 1 || kind > kImproverKinds || id < 1) return {};
  const auto& texts = g_StyleValueTexts[kind];
  return static_cast<std::size_t>(id) <= texts.size() ? texts[id - 1] : std::string();
}

// Records and marks that hold ids become meaningless once this has run, so the caller must rebuild
// them. Slot 0 is cleared along with the real kinds.
void ClearStyleValues() {
  for (int k = 0; k <= kImproverKinds; ++k) {
    g_StyleValueIds[k].clear();
    g_StyleValueTexts[k].clear();
  }
}

// Brings style text to one form so that equal styles get equal ids: letters become lower case, a
// run of blanks becomes one space, blanks after ':' and at the end vanish, and the text ends in
// ';'. "Font-Size:  12PT " becomes "font-size:12pt;".
std::string NormalizeStyleText(std::string_view text) {
  std::string out;
  out.reserve(std::min(text.size() + 1, kMaxStyleText));
  bool blank = false;
  for (unsigned char c : text) {
    if (IsStyleBlank(c)) {
      blank = true;
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    // The blank is written only when a further character follows, which is how trailing blanks
    // disappear.
    if (blank && !(out.size() && out.back() == ':')) out += ' ';
    blank = false;
    out += static_cast<char>(c);
    if (out.size() >= kMaxStyleText) break;
  }
  // One step can add a space and a character together, which may pass the limit by one.
  if (out.size() > kMaxStyleText) out.resize(kMaxStyleText);
  if (!out.empty() && out.back() != ';') {
    // At the limit the last character gives way to the ';', so the length rule and the closing ';'
    // both hold.
    if (out.size() >= kMaxStyleText) out.back() = ';';
    else out += ';';
  }
  return out;
}

// Takes the text just behind "<" or "</" and returns a tag kind, an attribute kind or 0.
// One-letter tags need a non-letter after them, so "b" and "b class" are bold while "body" is not.
// Names are compared in lower case only.
int ImproverTagKind(std::string_view name) {
  // Reading past the end gives 0, which is not a letter, so a bare "p" or "b" still passes the
  // test on its second character.
  auto at = [&](std::size_t i) -> unsigned char { return i < name.size() ? name[i] : 0; };
  auto starts = [&](std::string_view p) { return name.substr(0, p.size()) == p; };
  if (starts("br")) return kTagBreak;
  if (at(0) == 'p' && !IsLetter(at(1))) return kTagParagraph;
  if (starts("spa")) return kTagSpan;
  if (at(0) == 'b' && !IsLetter(at(1))) return kAttrBold;
  if (at(0) == 'i' && !IsLetter(at(1))) return kAttrItalic;
  if (at(0) == 'u' && !IsLetter(at(1))) return kAttrUnderline;
  if (starts("big")) return kAttrBig;
  if (starts("sma")) return kAttrSmall;
  if (starts("sup")) return kAttrSup;
  return 0;
}

// The result does not depend on the record. ParseTag relies on that by registering the key once
// per load, so a key that varied would need that caching removed.
std::string CombinationKey(const ImproverRecord&) { return "not-generated"; }

// ---- Record arrays --------------------------------------------------------------------------

void RestoreImproverRecords() {
  if (!g_ImproverArraysExist) return;
  g_ImproverRecords = g_ImproverParsed;
}

void ReleaseImproverRecords() {
  // Swapping with a temporary vector gives the memory back, whereas clear would keep the capacity.
  // The flag reset below makes the next LoadInput read the page.
  std::vector<ImproverRecord>().swap(g_ImproverRecords);
  std::vector<ImproverRecord>().swap(g_ImproverParsed);
  g_ImproverArraysExist = false;
}

// ---- Settings -------------------------------------------------------------------------------

namespace {

constexpr const char* kSection = "General";

// Ties a key in the settings file to a member through a pointer to member. Reading and writing
// walk the same tables, so a setting added to a table is handled in both directions.
struct IntKey {
  const char* key;
  int HtmlImproverSettings::* member;
  const char* def;
};
struct TextKey {
  const char* key;
  std::string HtmlImproverSettings::* member;
  const char* def;
  bool blanksEncoded;
};

// The keys in the order the file holds them.
const IntKey kIntKeys[] = {
    {"m_auto_show_when_exec", &HtmlImproverSettings::m_auto_show_when_exec, "1"},
    {"m_load_everytime", &HtmlImproverSettings::m_load_everytime, "1"},
    {"m_show_range", &HtmlImproverSettings::m_show_range, "0"},
    {"m_zoom", &HtmlImproverSettings::m_zoom, "1"},
    {"m_tooltip", &HtmlImproverSettings::m_tooltip, "1"},
    {"m_copy_color_to_start_paragraph", &HtmlImproverSettings::m_copy_color_to_start_paragraph, "1"},
    {"m_set_start_to_big", &HtmlImproverSettings::m_set_start_to_big, "0"},
    {"m_set_start_to_bold", &HtmlImproverSettings::m_set_start_to_bold, "0"},
    {"m_set_start_to_italic", &HtmlImproverSettings::m_set_start_to_italic, "0"},
    {"m_set_start_to_small", &HtmlImproverSettings::m_set_start_to_small, "0"},
    {"m_set_start_to_sup", &HtmlImproverSettings::m_set_start_to_sup, "0"},
    {"m_set_start_to_underline", &HtmlImproverSettings::m_set_start_to_underline, "0"},
    {"m_balance_every_paragraph", &HtmlImproverSettings::m_balance_every_paragraph, "1"},
    {"m_copy_identical_attrib_around_inside_bold", &HtmlImproverSettings::m_copy_identical_attrib_around_inside_bold,
     "0"},
    {"m_copy_attrib_around_inside_sogars", &HtmlImproverSettings::m_copy_attrib_around_inside_sogars, "0"},
    {"m_enable_reject_fonts", &HtmlImproverSettings::m_enable_reject_fonts, "0"},
};
// blanksEncoded decides whether a text passes through the blank encoding on its way to and from
// the file. Reading and writing must use the same choice, or the text would change with each save.
const TextKey kTextKeys[] = {
    {"m_show_from", &HtmlImproverSettings::m_show_from, "0", true},
    {"m_show_until", &HtmlImproverSettings::m_show_until, "100", true},
    {"m_default_size", &HtmlImproverSettings::m_default_size, "12", true},
    {"m_big_begin", &HtmlImproverSettings::m_big_begin, "", true},
    {"m_big_end", &HtmlImproverSettings::m_big_end, "", true},
    {"m_bold_begin", &HtmlImproverSettings::m_bold_begin, "", true},
    {"m_bold_end", &HtmlImproverSettings::m_bold_end, "", true},
    {"m_small_begin", &HtmlImproverSettings::m_small_begin, "", true},
    {"m_small_end", &HtmlImproverSettings::m_small_end, "", true},
    {"m_sup_begin", &HtmlImproverSettings::m_sup_begin, "", true},
    {"m_sup_end", &HtmlImproverSettings::m_sup_end, "", true},
    {"m_underline_begin", &HtmlImproverSettings::m_underline_begin, "", true},
    {"m_underline_end", &HtmlImproverSettings::m_underline_end, "", true},
    {"m_italic_begin", &HtmlImproverSettings::m_italic_begin, "", true},
    {"m_italic_end", &HtmlImproverSettings::m_italic_end, "", true},
    {"m_rejected_fonts", &HtmlImproverSettings::m_rejected_fonts, "0", false},
};

// RowKey("MarkId", 3) gives "MarkId3", so the free mark rows are numbered from 0 in the file.
std::string RowKey(const char* name, int i) { return name + std::to_string(i); }

}  // namespace

void ReadImproverSettings(const std::string& path, HtmlImproverSettings& s) {
  ConfigFile config;
  config.Load(path);
  for (const IntKey& k : kIntKeys) s.*k.member = config.GetInt(kSection, k.key, k.def);
  for (const TextKey& k : kTextKeys) {
    const char* v = config.GetString(kSection, k.key, k.def);
    s.*k.member = k.blanksEncoded ? DecodeConfigBlanks(v ? v : "") : std::string(v ? v : "");
  }
  for (int i = 0; i < HtmlImproverSettings::kFreeMarkRows; ++i) {
    const char* id = config.GetString(kSection, RowKey("MarkId", i), "");
    const char* begin = config.GetString(kSection, RowKey("MarkBegin", i), "");
    const char* end = config.GetString(kSection, RowKey("MarkEnd", i), "");
    // The id is stored plainly, while the begin and end texts are decoded here and encoded again
    // in ImproverSettingsText.
    s.markId[i] = id ? id : "";
    s.markBegin[i] = DecodeConfigBlanks(begin ? begin : "");
    s.markEnd[i] = DecodeConfigBlanks(end ? end : "");
  }
}

std::string ImproverSettingsText(const HtmlImproverSettings& s) {
  // Starts from an empty configuration, so the text holds just the table keys and the free mark
  // rows. Other keys of a file read earlier are not carried over.
  ConfigFile config;
  for (const IntKey& k : kIntKeys) config.SetInt(kSection, k.key, s.*k.member);
  for (const TextKey& k : kTextKeys)
    config.SetString(kSection, k.key, k.blanksEncoded ? EncodeConfigBlanks(s.*k.member) : s.*k.member);
  for (int i = 0; i < HtmlImproverSettings::kFreeMarkRows; ++i) {
    config.SetString(kSection, RowKey("MarkId", i), s.markId[i]);
    config.SetString(kSection, RowKey("MarkBegin", i), EncodeConfigBlanks(s.markBegin[i]));
    config.SetString(kSection, RowKey("MarkEnd", i), EncodeConfigBlanks(s.markEnd[i]));
  }
  return config.SaveToText(true, true, false);
}

bool SaveImproverSettings(const std::string& path, const HtmlImproverSettings& s) {
  return plat::WriteFileAtomic(path, ImproverSettingsText(s));
}

// ---- Script ---------------------------------------------------------------------------------

namespace {

// A script line: cut at its first carriage return or line feed, at most 63,999 characters.
std::string ScriptLine(std::string_view line) {
  // Cutting at the carriage return lets scripts with either kind of line end give the same lines.
  std::size_t cut = line.find_first_of("\r\n");
  if (cut != std::string_view::npos) line = line.substr(0, cut);
  if (line.size() > kMaxScriptLine) line = line.substr(0, kMaxScriptLine);
  return std::string(line);
}

std::vector<std::string> SplitScriptLines(std::string_view text) {
  // Empty lines are kept and a final line feed adds no extra one: "a\n\nb\n" gives "a", "" and
  // "b".
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    lines.push_back(ScriptLine(text.substr(start, nl - start)));
    start = nl + 1;
  }
  return lines;
}

}  // namespace

int ReadGroupItems(const std::vector<std::string>& lines, std::size_t& next, GroupItem* items, int maximum,
                   bool exact) {
  // Reads the lines of a group block from next up to "#end" or the end of the script, and leaves
  // next behind what it used, so the caller does not meet these lines again. Lines it does not
  // recognise are passed over.
  int count = 0;
  while (next < lines.size()) {
    const std::string line = ScriptLine(lines[next++]);
    std::string text = line;
    ReplaceAll(text, ": ", ":");
    text = NormalizeStyleText(TrimSpaces(text));
    ReplaceAll(text, ";;", ";");
    // Tested before the limit, so a list longer than maximum is still consumed through its "#end"
    // and only its surplus items are lost.
    if (Holds(line, "#end")) break;
    if (count >= maximum || line.empty() || !IsLetter(line[0])) continue;
    const long long number = FirstNumber(line);
    GroupItem item;
    // "background-color:" has to be tried before "color:", which it contains. The kind is found in
    // the raw line, but the registered value is the normalised text, as it is for the page's own
    // styles.
    if (Holds(line, "font-size:")) item.kind = kAttrFontSize;
    else if (Holds(line, "background-color:")) item.kind = kAttrBackground;
    else if (Holds(line, "color:")) item.kind = kAttrColor;
    else if (Holds(line, "font-family:")) item.kind = kAttrFontFamily;
    if (item.kind) {
      // With exact false a size without "pt" gains it, which suits comparing with the page; with
      // exact true it is registered as written.
      item.value = static_cast<StyleId>(RegisterStyleValue(text, item.kind, exact));
    } else if (number >= 0) {
      if (Holds(line, "bold")) item.kind = kAttrBold;
      else if (Holds(line, "italic")) item.kind = kAttrItalic;
      else if (Holds(line, "big")) item.kind = kAttrBig;
      else if (Holds(line, "small")) item.kind = kAttrSmall;
      else if (Holds(line, "sup")) item.kind = kAttrSup;
      else if (Holds(line, "underline")) item.kind = kAttrUnderline;
      // A flag takes the line's first number, so "bold=1" asks for bold and "bold=0" for its
      // absence. The cap keeps a huge number from wrapping when it is narrowed to StyleId.
      item.value = static_cast<StyleId>(std::min<long long>(number, 0xFFFF));
    }
    if (item.kind) items[count++] = item;
  }
  return count;
}

// ---- The improver ---------------------------------------------------------------------------

HtmlImprover::HtmlImprover(ToolHost& host) : m_host(host) {}

// Applies one tag, given without its '>', to the stack of styles. stack[depth] is the style in
// force for the text that follows; spans and paragraphs open a level, while flags such as bold
// change the current level in place.
void HtmlImprover::ParseTag(std::string_view tag, ImproverRecord* stack, int& depth) {
  if (tag.size() >= 2 && tag[1] == '/') {
    const int kind = ImproverTagKind(tag.substr(2));
    // Relies on the flag kinds forming one unbroken range from kAttrBig to kAttrSup; the opening
    // branch and HasMark make the same assumption.
    if (kind >= kAttrBig && kind <= kAttrSup) {
      stack[depth].Attr[kind] = 0;
    } else if (kind == kTagSpan || kind == kTagParagraph) {
      if (depth > 0) --depth;
      // With balancing on, the end of a paragraph drops every level still open, so a span left
      // unclosed does not colour the next paragraph.
      if (kind == kTagParagraph && settings.m_balance_every_paragraph) depth = 0;
    }
    return;
  }
  const int kind = ImproverTagKind(tag.substr(std::min<std::size_t>(1, tag.size())));
  // Depth can reach kMaxOpenDepth + 1 and no further, so kStackSize must be at least kMaxOpenDepth
  // + 2. Beyond that, opening tags are ignored.
  if (depth > kMaxOpenDepth) {
    // A deeply nested file would otherwise bring a storm of boxes.
    const std::int64_t now = static_cast<std::int64_t>(plat::WallTime());
    // The first message appears at once, and later ones only when more than three seconds have
    // passed since the last.
    if (!m_nestingWarned || now - m_lastNestingWarning > 3) {
      m_nestingWarned = true;
      m_lastNestingWarning = now;
      m_host.Tell("Span or Paragraph nesting too deep !");
    }
    return;
  }
  if (kind >= kAttrBig && kind <= kAttrSup) {
    stack[depth].Attr[kind] = 1;
    return;
  }
  if (kind != kTagSpan && kind != kTagParagraph) return;
  // The new level starts as a copy of its parent, so styles are inherited. Closing the level
  // restores what held before it, including flags changed inside.
  stack[depth + 1] = stack[depth];
  ++depth;
  ImproverRecord& entry = stack[depth];

  const std::size_t single = tag.find("style='"), dbl = tag.find("style=\"");
  // find gives npos, the largest value, for a form that is absent, so the minimum is the earlier
  // form present, or npos when the tag has neither.
  const std::size_t at = std::min(single, dbl);
  if (at == std::string_view::npos) return;
  // Both opening forms, with the single and with the double quote, are seven characters long.
  std::size_t i = at + 7;
  const std::size_t n = tag.size();
  while (i < n) {
    while (i < n && IsStyleBlank(tag[i])) ++i;
    if (i >= n) break;
    // Stray signs between declarations are stepped over one at a time until a letter begins a
    // property name.
    if (!IsLetter(tag[i])) {
      ++i;
      continue;
    }
    const std::size_t nameEnd = tag.find_first_of(":;>", i);
    if (nameEnd == std::string_view::npos || tag[nameEnd] != ':') break;
    const std::size_t valueEnd = tag.find_first_of(";'>", nameEnd + 1);
    if (valueEnd == std::string_view::npos) break;
    const std::string_view name = tag.substr(i, nameEnd - i);
    const std::string_view value = tag.substr(nameEnd + 1, valueEnd - nameEnd - 1);
    // "mso-ansi-font-size" and the other "mso-" sizes are the word processor's own: the size
    // a browser shows, and the one kept, is "font-size".
    int attr = 0;
    if (name == "font-family") attr = kAttrFontFamily;
    else if (name == "color") attr = kAttrColor;
    else if (name == "background") attr = kAttrBackground;
    else if (name == "font-size") attr = kAttrFontSize;
    else if (name == "background-color") attr = kAttrBackground;
    if (attr) {
      // The property name is part of the stored text, so "background:red;" and
      // "background-color:red;" share a kind but have different ids.
      std::string text = NormalizeStyleText(std::string(name) + ":" + std::string(value));
      bool rejected = false;
      if (attr == kAttrFontFamily) {
        // The word processor's own Hebrew face is kept out of the browser's way.
        if (Holds(text, "monotype hadassah") && !Holds(text, "mso-"))
          ReplaceAll(text, "font-family", "mso-font-family");
        for (const std::string& r : m_rejectedFonts)
          if (Holds(text, r)) rejected = true;
      }
      // OutputText puts the value inside a double-quoted style attribute, where a double quote
      // would end it early.
      std::replace(text.begin(), text.end(), '"', '\'');
      // Font id 1 marks rejected text. It is reserved because LoadInput registers "rejected" as
      // the first font whenever rejection is on.
      entry.Attr[attr] = static_cast<StyleId>(rejected ? 1 : RegisterStyleValue(text, attr, true));
    }
    // The key is the same for every record: it is registered once a load.
    if (!m_combinationId || g_StyleValueTexts[kAttrCombination].empty())
      m_combinationId = RegisterStyleValue(CombinationKey(entry), kAttrCombination, true);
    entry.Attr[kAttrCombination] = static_cast<StyleId>(m_combinationId);
    i = valueEnd + 1;
  }
}

// Brings g_ImproverRecords up to date, either by reading the page or by improving the saved
// records again. The path is not compared with the one read before, so a different page needs
// reload or g_ImproverReloadNeeded.
bool HtmlImprover::LoadInput(const std::string& path, bool reload) {
  if (!g_ImproverArraysExist || g_ImproverReloadNeeded) {
    g_ImproverReloadNeeded = false;
    reload = true;
  }
  // With m_load_everytime off and nothing forcing a reload, the improved records of the last run
  // are used as they stand and the script is not run again.
  if (g_ImproverArraysExist && !settings.m_load_everytime && !reload) return true;
  if (!reload) {
    RestoreImproverRecords();
    Improve();
    return true;
  }

  // Taken before reading, to compare with the number of bytes that arrive; fewer bytes mean a
  // failed read.
  const std::uint64_t size = GetFileSize(path);
  std::vector<ImproverRecord>& records = g_ImproverParsed;
  try {
    records.clear();
    g_ImproverRecords.clear();
    g_ImproverArraysExist = true;
  } catch (const std::bad_alloc&) {
    m_host.Tell("ERROR: fail to allocate memory!");
    return false;
  }
  // The records were emptied above, so no old id survives among them when numbering starts again.
  // The cached combination id must be reset together with the tables.
  ClearStyleValues();
  m_combinationId = 0;
  m_rejectedFonts.clear();
  if (settings.m_enable_reject_fonts) {
    // Has to be the first font registered after the clear, since ParseTag and the reading loop use
    // the literal id 1 for it.
    RegisterStyleValue("rejected", kAttrFontFamily, true);
    const char* cursor = settings.m_rejected_fonts.c_str();
    std::string token;
    while (m_rejectedFonts.size() < static_cast<std::size_t>(kMaxRejectedFonts) &&
           NextToken(cursor, token, ",;/", "", "")) {
      std::string part = TrimSpaces(token);
      // Names are matched as parts of the font text, so one or two characters would hit too much.
      // The default list "0" gives no rejected font by this rule.
      if (part.size() > 2) m_rejectedFonts.push_back(part);
    }
  }

  // The page is read into a string of its own.
  std::string text;
  if (!plat::ReadFile(path, text)) return false;
  if (text.size() < size) {
    m_host.Tell("ERROR: fail to read file!");
    return false;
  }

  ImproverRecord stack[kStackSize];
  int depth = 0;
  // Text without a colour of its own gets black as a real id instead of 0, because level 0 is what
  // the first span or paragraph copies.
  stack[0].Attr[kAttrColor] = static_cast<StyleId>(RegisterStyleValue("color:#000000;", kAttrColor, true));

  std::size_t pos = 0;
  // Reading begins behind the body tag, which keeps titles and style sheets out of the text.
  // Without a lower-case "<body" it begins at the start of the page.
  const std::size_t body = text.find("<body");
  if (body != std::string::npos) {
    const std::size_t gt = text.find('>', body);
    if (gt != std::string::npos) pos = gt + 1;
  }
  const std::size_t total = text.size();
  // Blanks are only remembered here and one is written before the next visible character. Runs of
  // blanks thus shrink to one, and a blank just before a paragraph disappears.
  bool pendingBlank = false;
  std::size_t visited = 0;
  try {
    for (; pos < total; ++pos) {
      unsigned char c = static_cast<unsigned char>(text[pos]);
      // In Windows-1255 0x96 is the en dash and 0xA0 the no-break space; both become their plain
      // counterparts.
      if (c == 0x96) c = '-';
      else if (c == 0xA0) c = ' ';
      // A tag counts as one step, since the position jumps over it. Holding Ctrl stops the
      // reading, but the records gathered so far are still improved.
      if (++visited % 1000 == 0) {
        char title[64];
        std::snprintf(title, sizeof title, "%d %% done", static_cast<int>(pos * 100 / (total ? total : 1)));
        if (progress) progress(title);
        if (m_host.CtrlHeld()) {
          m_host.Tell("BREAKED");
          break;
        }
      }
      if (c == '&' && text.compare(pos, 6, "&nbsp;") == 0) {
        // The loop's own increment steps over the sixth character of "&nbsp;".
        pos += 5;
        c = ' ';
      }
      if (c <= 32) {
        // A blank right behind a paragraph mark is dropped, so paragraphs do not begin with one.
        if (records.empty() || records.back().Char != kParagraphMark) pendingBlank = true;
        continue;
      }
      if (c == '<') {
        const std::size_t gt = text.find('>', pos);
        // A '<' without a closing '>' ends the reading, and the rest of the page is left out.
        if (gt == std::string::npos) break;
        const std::string_view tag(text.data() + pos, gt - pos);
        ParseTag(tag, stack, depth);
        if (tag.substr(0, 2) == "<p" || tag.substr(0, 3) == "<br") {
          pendingBlank = false;
          StyleId background = 0;
          if (!records.empty() && records.back().Char == ' ') {
            background = records.back().Attr[kAttrBackground];
            records.pop_back();
          } else if (!records.empty() && records.back().Char == kParagraphMark) {
            // Paragraph and break tags in a row leave a single mark: "<p><br>" counts as one
            // paragraph start. Paragraph numbers in the script and in the output range rest on
            // this count.
            records.pop_back();
          }
          ImproverRecord mark;
          mark.Char = kParagraphMark;
          mark.Attr[kAttrBackground] = background;
          records.push_back(mark);
        }
        pos = gt;
        continue;
      }
      // The test on the list is needed because, with rejection off, id 1 is simply the first font
      // of the page.
      if (!m_rejectedFonts.empty() && stack[depth].Attr[kAttrFontFamily] == 1) continue;
      if (pendingBlank) {
        if (!records.empty() && records.back().Char == ' ') records.pop_back();
        ImproverRecord blank;
        blank.Char = ' ';
        // The blank takes only its background from the current style. Its other attributes stay
        // unset until Pass3Blanks compares its neighbours.
        blank.Attr[kAttrBackground] = stack[depth].Attr[kAttrBackground];
        records.push_back(blank);
        pendingBlank = false;
      }
      records.push_back(stack[depth]);
      // Stores the translated byte, so dashes and blanks replaced above keep their plain form.
      records.back().Char = c;
      records.back().Groups = 0;
    }
  } catch (const std::bad_alloc&) {
    records.clear();
    m_host.Tell("ERROR: fail to allocate memory!");
    return false;
  }
  RestoreImproverRecords();
  Improve();
  return true;
}

namespace {

bool IsBold(const ImproverRecord& r) { return r.Attr[kAttrBold] != 0; }

// The Color id of the first character of the paragraph's third word (0 included); -1 when the
// paragraph has fewer than three words. mark: the paragraph mark that begins it.
int ThirdWordColor(const std::vector<ImproverRecord>& r, std::size_t mark) {
  // Callers must pass at least two records, or this subtraction would wrap or leave nothing to
  // look at. The last record is left out, as it is in the passes.
  const std::size_t last = r.size() - 1;
  int blanks = 0;
  for (std::size_t i = mark + 1; i < last; ++i) {
    if (r[i].Char == kParagraphMark) return -1;
    if (r[i].Char == ' ') {
      // Words are counted by the blanks between them: in "1) In the" the second blank stands
      // before "the", whose first letter gives the colour.
      if (++blanks == 2) {
        const std::size_t first = i + 1;
        if (first >= last || r[first].Char == kParagraphMark || r[first].Char == ' ') return -1;
        return r[first].Attr[kAttrColor];
      }
    }
  }
  return -1;
}

// Whether the paragraph's first word is a numbering such as "1)" or "א.".
bool FirstWordIsNumbering(const std::vector<ImproverRecord>& r, std::size_t mark) {
  if (mark + 1 < r.size() && r[mark + 1].Char == ' ') return false;
  for (std::size_t i = mark + 1; i < r.size(); ++i) {
    // A paragraph made of a single word counts as numbering too, whatever that word ends in.
    if (r[i].Char == kParagraphMark) return true;
    if (r[i].Char == ' ') {
      const unsigned char before = r[i - 1].Char;
      // Only the last character before the first blank matters, so "1) text" qualifies and so does
      // any first word that ends in a full stop.
      return i > mark + 1 && (before == ')' || before == '.');
    }
  }
  return false;
}

bool IsHeadingStart(unsigned char c, std::string_view set) {
  return c && set.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

// The script runs at five points, before and between the passes, and each line acts only at the
// point it names. Every run of the script clears the groups first, so the groups seen by
// MarkedGroup and by the group marks are those built at point 4.
void HtmlImprover::Improve() {
  RunScript(0);
  Pass1CopyColor();
  RunScript(1);
  Pass2Brackets();
  RunScript(2);
  Pass3Blanks();
  RunScript(3);
  Pass4Bold();
  RunScript(4);
  MarkedGroup();
}

void HtmlImprover::Pass1CopyColor() {
  if (!settings.m_copy_color_to_start_paragraph) return;
  auto& r = g_ImproverRecords;
  if (r.size() < 2) return;
  const HtmlImproverSettings& s = settings;
  // Looking for a numbering is needed only when at least one of the start flags is on.
  const bool anySetStart = s.m_set_start_to_big || s.m_set_start_to_bold || s.m_set_start_to_italic ||
                           s.m_set_start_to_small || s.m_set_start_to_sup || s.m_set_start_to_underline;
  bool inParagraph = false, heading = false, numbering = false;
  int chars = 0, blanks = 0, color = -1;
  for (std::size_t i = 0; i + 1 < r.size(); ++i) {
    ImproverRecord& rec = r[i];
    if (rec.Char == kParagraphMark) {
      inParagraph = true;
      chars = blanks = 0;
      heading = false;
      // Looked up at the paragraph mark, before any record of the paragraph is changed. -1 leaves
      // the colours alone, while 0 is copied like any other id.
      color = ThirdWordColor(r, i);
      numbering = anySetStart && FirstWordIsNumbering(r, i);
      continue;
    }
    if (!inParagraph) continue;
    if (chars == 0 && IsHeadingStart(rec.Char, "~@#$!")) heading = true;
    // Titles lose bold over the whole paragraph. This comes before the start flags below, so a
    // numbered first word can still be made bold.
    if (heading) rec.Attr[kAttrBold] = 0;
    // Covers the first two words and the blanks after them, because a blank is counted only after
    // it has been coloured.
    if (blanks < 2 && color >= 0) rec.Attr[kAttrColor] = static_cast<StyleId>(color);
    if (blanks == 0 && numbering && rec.Char != ' ') {
      if (s.m_set_start_to_big) rec.Attr[kAttrBig] = 1;
      if (s.m_set_start_to_bold) rec.Attr[kAttrBold] = 1;
      if (s.m_set_start_to_italic) rec.Attr[kAttrItalic] = 1;
      if (s.m_set_start_to_small) rec.Attr[kAttrSmall] = 1;
      if (s.m_set_start_to_underline) rec.Attr[kAttrUnderline] = 1;
      // Sup is set like the other five: its row's box asks for it.
      if (s.m_set_start_to_sup) rec.Attr[kAttrSup] = 1;
    }
    if (rec.Char == ' ') ++blanks;
    ++chars;
  }
}

void HtmlImprover::Pass2Brackets() {
  // Gives a bracketed passage, brackets included, the font, colour, background and size of the
  // text before it. Flags such as bold inside the brackets are left as they are.
  if (!settings.m_copy_attrib_around_inside_sogars) return;
  auto& r = g_ImproverRecords;
  int nesting = 0;
  long open = -1;
  for (std::size_t i = 0; i + 1 < r.size(); ++i) {
    const unsigned char c = r[i].Char;
    if (c == '(' || c == '[') {
      // Only the outermost bracket is remembered, so in "(a [b] c)" the copy happens once, at the
      // last bracket. Round and square brackets count alike.
      if (nesting == 0) open = static_cast<long>(i);
      ++nesting;
    } else if ((c == ')' || c == ']') && i >= 4 && nesting > 0) {
      if (--nesting == 0 && open >= 0) {
        // Walks back to the nearest Hebrew letter, 0xE0 to 0xFA in Windows-1255, so that blanks
        // and signs before the bracket do not supply the style. Without such a letter it ends at
        // record 0.
        long src = open;
        while (src > 0 && !(r[src].Char >= 0xE0 && r[src].Char <= 0xFA)) --src;
        // Copied by value because the source can itself lie in the range being written when the
        // search ends at record 0.
        const ImproverRecord from = r[src];
        for (long j = static_cast<long>(i); j >= open; --j)
          for (int k : kStyleKinds) r[j].Attr[k] = from.Attr[k];
        open = -1;
      }
    }
  }
}

void HtmlImprover::Pass3Blanks() {
  auto& r = g_ImproverRecords;
  static constexpr int kinds[] = {kAttrFontFamily, kAttrColor, kAttrBackground, kAttrFontSize, kAttrBold,
                                  kAttrBig,        kAttrSmall, kAttrUnderline,  kAttrItalic,   kAttrSup};
  // Both neighbours are read, so the first and the last record are left out.
  for (std::size_t i = 1; i + 1 < r.size(); ++i) {
    ImproverRecord& rec = r[i];
    // With balancing on, paragraph marks are not filled from their neighbours, which lets marks
    // close and open again around them.
    if (!(rec.Char == ' ' || (rec.Char == kParagraphMark && !settings.m_balance_every_paragraph))) continue;
    const ImproverRecord& before = r[i - 1];
    const ImproverRecord& after = r[i + 1];
    // An attribute is taken over only where both sides agree. A blank between two bold words
    // becomes bold, so OutputText need not break the run there; where the sides differ, the blank
    // keeps what it had.
    for (int k : kinds)
      if (before.Attr[k] == after.Attr[k]) rec.Attr[k] = before.Attr[k];
    // Only the groups shared by both sides remain, so a blank at the edge of a group stays outside
    // it.
    rec.Groups = before.Groups & after.Groups;
  }
}

void HtmlImprover::Pass4Bold() {
  if (!settings.m_copy_identical_attrib_around_inside_bold) return;
  auto& r = g_ImproverRecords;
  long start = -1;
  for (std::size_t i = 0; i + 1 < r.size(); ++i) {
    // Remembers the last record before a bold run begins.
    if (!IsBold(r[i]) && IsBold(r[i + 1])) start = static_cast<long>(i);
    // True when the record before i is the first one after a bold run. With 'a', ' ', bold 'B', '
    // ', 'c', the start is record 1 and the test holds at 'c', record 4, so the blanks around the
    // word do not hide the comparison with the text beyond.
    if (i >= 2 && !IsBold(r[i - 1]) && IsBold(r[i - 2]) && start >= 0) {
      const ImproverRecord& cur = r[i];
      const ImproverRecord& first = r[start];
      for (int k : kStyleKinds) {
        if (first.Attr[k] != cur.Attr[k]) continue;
        // Fills the bold run and the record behind it, here records 2 and 3, for the kinds on
        // which both outer sides agree. Bold itself is not among those kinds and stays.
        for (std::size_t j = static_cast<std::size_t>(start) + 1; j < i; ++j) r[j].Attr[k] = cur.Attr[k];
      }
    }
  }
}

void HtmlImprover::MarkedGroup() {
  if (settings.m_marked_group.empty()) return;
  // The setting may hold words around the number. Without digits it means group 0, and above 31
  // there is no bit for it, so nothing is marked.
  long long g = FirstNumber(settings.m_marked_group);
  if (g < 0) g = 0;
  if (g > 31) return;
  const StyleId bg =
      static_cast<StyleId>(RegisterStyleValue("background-color:RGB(255,100,0);", kAttrBackground, true));
  const StyleId fg = static_cast<StyleId>(RegisterStyleValue("color:RGB(255,255,255);", kAttrColor, true));
  const std::uint32_t bit = 1u << g;
  for (ImproverRecord& rec : g_ImproverRecords) {
    if (rec.Groups & bit) {
      rec.Attr[kAttrBackground] = bg;
      rec.Attr[kAttrColor] = fg;
    } else {
      // Other records lose their background so that the chosen group stands out alone.
      rec.Attr[kAttrBackground] = 0;
    }
  }
}

void HtmlImprover::RunScript(int point) {
  if (g_ImproverIgnoreScript) return;
  std::string script;
  // The script is fetched anew at each of the five points; with no reader, or when reading fails,
  // the records and their groups stay untouched.
  if (!readScript || !readScript(script)) return;
  RunScriptText(point, script);
}

// Walks through the whole script on each call and carries out the lines meant for point. Groups
// live for one call only, so a group must be built and used at the same execution point.
void HtmlImprover::RunScriptText(int point, std::string_view script) {
  if (g_ImproverIgnoreScript) return;
  point = std::clamp(point, 0, 4);
  auto& r = g_ImproverRecords;
  for (ImproverRecord& rec : r) rec.Groups = 0;
  // An empty list would make the subtraction below wrap around.
  if (r.empty()) return;
  const std::size_t lastRecord = r.size() - 1;
  std::size_t first = 0, last = lastRecord;
  // Lines before the first "#execution_point" belong to point 4, after all passes.
  long long linePoint = 4;
  const std::vector<std::string> lines = SplitScriptLines(script);
  std::size_t next = 0;
  while (next < lines.size()) {
    const std::string& line = lines[next++];
    if (line.empty() || line[0] == '/') continue;
    if (Holds(line, "#execution_point")) {
      const long long n = FirstNumber(line);
      if (n >= 0) {
        linePoint = n;
        continue;
      }
    }
    // Handled before the point is compared, so a range line takes effect at every point, even
    // under an "#execution_point" of another number.
    if (Holds(line, "#set_para_range")) {
      std::size_t after = 0;
      const long long a = FirstNumber(line, &after);
      const long long b0 = a >= 0 ? FirstNumber(line, nullptr, after) : -1;
      if (b0 < 0) continue;
      // A second number below the first means up to the end of the text.
      const long long b = b0 < a ? 999999 : b0;
      // Paragraph n is the text after the (n + 1)-th paragraph mark.
      first = lastRecord;
      long long marks = 0;
      for (std::size_t i = 0; i < lastRecord; ++i)
        if (r[i].Char == kParagraphMark && ++marks == a + 1) {
          first = i + 1;
          break;
        }
      // The range ends at the mark that begins paragraph b + 1. For "0 0" it runs from behind the
      // first mark to the second mark; with too few marks it ends just before the last record.
      last = lastRecord > 0 ? lastRecord - 1 : 0;
      marks = 0;
      for (std::size_t i = 0; i < lastRecord; ++i)
        if (r[i].Char == kParagraphMark && ++marks == b + 2) {
          last = i;
          break;
        }
      continue;
    }
    // The item lines of a block meant for another point pass through here one by one and match no
    // command.
    if (linePoint != point) continue;
    if (Holds(line, "#remove_bold_from_titles")) {
      bool title = false;
      for (std::size_t i = first; i <= last && i < r.size(); ++i) {
        // The first record of the range counts as a paragraph start even without a mark before it.
        // The set of title signs here has '^' where Pass1CopyColor has '$'.
        const bool paragraphStart = i == first || r[i - 1].Char == kParagraphMark;
        if (r[i].Char == kParagraphMark) title = false;
        else if (paragraphStart) title = IsHeadingStart(r[i].Char, "~@#^!");
        if (title) r[i].Attr[kAttrBold] = 0;
      }
      continue;
    }
    const bool add = Holds(line, "#add_comb_to_group");
    const bool remove = !add && Holds(line, "#remove_comb_from_group");
    if (add || remove) {
      const long long g = FirstNumber(line);
      if (g >= 0 && g <= 31) {
        GroupItem items[kMaxGroupItems];
        // Inexact, so a script line "font-size:12" finds text whose size is stored as
        // "font-size:12pt;".
        const int count = ReadGroupItems(lines, next, items, kMaxGroupItems, false);
        // An empty list would match every record in the range, so such a block does nothing.
        if (count == 0) continue;
        const std::uint32_t bit = 1u << g;
        for (std::size_t i = first; i <= last && i < r.size(); ++i) {
          bool match = true;
          // All items must hold together. Several blocks for the same group widen it, because each
          // one adds its own matches to the bit.
          for (int k = 0; k < count && match; ++k) match = r[i].Attr[items[k].kind] == items[k].value;
          if (!match) continue;
          if (add) r[i].Groups |= bit;
          else r[i].Groups &= ~bit;
        }
        // Keeps paragraph marks out of all groups, so a group mark ends before a paragraph break
        // and starts again after it.
        if (settings.m_balance_every_paragraph)
          for (std::size_t i = first; i <= last && i < r.size(); ++i)
            if (r[i].Char == kParagraphMark) r[i].Groups = 0;
        continue;
      }
    }
    if (Holds(line, "#set_group")) {
      const long long g = FirstNumber(line);
      if (g >= 0 && g <= 31) {
        GroupItem items[kMaxGroupItems];
        // Exact, so the values go to the output as the script gives them. Membership is not worked
        // out again after the change: a record stays in the group even if it no longer fits the
        // items that put it there.
        const int count = ReadGroupItems(lines, next, items, kMaxGroupItems, true);
        const std::uint32_t bit = 1u << g;
        for (std::size_t i = first; i <= last && i < r.size(); ++i)
          if (r[i].Groups & bit)
            for (int k = 0; k < count; ++k) r[i].Attr[items[k].kind] = items[k].value;
      }
    }
  }
}

// ---- Marks and output -----------------------------------------------------------------------

namespace {

void ExpandEscapes(std::string& text, bool tabs) {
  // Turns the two typed characters backslash and n into a real line feed, since a setting is
  // entered as a single line.
  ReplaceAll(text, "\\n", "\n");
  if (tabs) ReplaceAll(text, "\\t", "\t");
}

inline bool HasMark(const ImproverRecord* r, const ImproverMark& m) {
  // A missing neighbour has no mark, which makes a mark open at the first record and close at the
  // last one.
  if (!r) return false;
  // For a group, value is a bit mask, not an id. The cast makes bit 31 work, although it is
  // negative as an int.
  if (m.kind == kMarkGroup) return (r->Groups & static_cast<std::uint32_t>(m.value)) != 0;
  if (m.kind >= kAttrBig && m.kind <= kAttrSup) return r->Attr[m.kind] == 1;
  if (m.kind >= 1 && m.kind <= kImproverKinds) return r->Attr[m.kind] == m.value;
  return false;
}

std::string Format(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// With zoom, the number of a size text followed somewhere by "pt" is multiplied by 1.5 and
// written back as "%1.1fpt;" from the number's position.
std::string ZoomSize(const std::string& size) {
  // "font-size:12pt;" becomes "font-size:18.0pt;". A text without a number, or with no "pt" after
  // it such as "16px", comes back unchanged.
  std::size_t at = 0;
  while (at < size.size() && !IsDigit(size[at]) && size[at] != '.') ++at;
  if (at >= size.size()) return size;
  char* end = nullptr;
  const double v = std::strtod(size.c_str() + at, &end);
  if (!end || end == size.c_str() + at) return size;
  if (size.find("pt", static_cast<std::size_t>(end - size.c_str())) == std::string::npos) return size;
  return size.substr(0, at) + Format("%1.1fpt;", v * 1.5);
}

void Append(std::string& out, const char* format, const std::string& a, const std::string& b = {}) {
  // The output's fixed texts hold at most two "%s".
  std::string f(format);
  std::size_t p = f.find("%s");
  if (p == std::string::npos) {
    out += f;
    return;
  }
  out.append(f, 0, p);
  out += a;
  // The second "%s" is sought in the format and not in the output, so a "%s" inside an inserted
  // text is left as it is. Going through strings also means that long styles meet no buffer limit.
  std::size_t q = f.find("%s", p + 2);
  if (q == std::string::npos) {
    out.append(f, p + 2, std::string::npos);
    return;
  }
  out.append(f, p + 2, q - p - 2);
  out += b;
  out.append(f, q + 2, std::string::npos);
}

}  // namespace

// Turns the settings into the list of marks. The values are looked up in the style tables, so this
// must follow LoadInput, which may clear them.
void HtmlImprover::BuildMarks() {
  g_ImproverMarks.clear();
  const HtmlImproverSettings& s = settings;
  const struct {
    const std::string& begin;
    const std::string& end;
    int kind;
  } fixed[] = {
      {s.m_bold_begin, s.m_bold_end, kAttrBold},       {s.m_big_begin, s.m_big_end, kAttrBig},
      {s.m_small_begin, s.m_small_end, kAttrSmall},    {s.m_underline_begin, s.m_underline_end, kAttrUnderline},
      {s.m_italic_begin, s.m_italic_end, kAttrItalic}, {s.m_sup_begin, s.m_sup_end, kAttrSup}};
  // One of the two texts is enough to make a mark. The value 1 stands for the flag being set.
  for (const auto& f : fixed)
    if (!f.begin.empty() || !f.end.empty()) g_ImproverMarks.push_back({f.kind, 1, f.begin, f.end});

  // The order matters: "color:" is also found inside "background-color:", and the first prefix
  // that gives a value wins.
  static constexpr struct {
    const char* prefix;
    int kind;
  } prefixes[] = {{"background-color:", kAttrBackground}, {"background:", kAttrBackground},  {"color:", kAttrColor},
                  {"font-size:", kAttrFontSize},          {"font-family:", kAttrFontFamily}, {"group:", kMarkGroup}};
  for (int row = 0; row < HtmlImproverSettings::kFreeMarkRows; ++row) {
    if (s.markId[row].empty()) continue;
    std::string attr = s.markId[row];
    if (!Holds(attr, ";")) attr += ';';
    std::string begin = s.markBegin[row], end = s.markEnd[row];
    ExpandEscapes(begin, false);
    ExpandEscapes(end, false);
    // A bare number is read by its shape: "12.5" becomes "font-size:12.5;", which is then
    // registered with "pt", while "3" becomes "group:3;".
    if (IsDigit(attr[0])) attr = (Holds(attr, ".") ? "font-size:" : "group:") + attr;
    bool made = false;
    for (const auto& p : prefixes) {
      const std::size_t at = attr.find(p.prefix);
      if (at == std::string::npos) continue;
      std::size_t restAt = at + std::strlen(p.prefix);
      while (restAt < attr.size() && (attr[restAt] == ':' || attr[restAt] == ' ')) ++restAt;
      const std::string rest = attr.substr(restAt);
      if (rest.empty()) continue;
      // Rebuilt without anything before the prefix and without blanks after the colon. Case is not
      // changed, so the typed value has to match the stored text, as the statistics page shows it.
      std::string valueText = std::string(p.prefix) + rest;
      if (!Holds(valueText, ";")) valueText += ';';
      int value = 0;
      if (p.kind == kMarkGroup) {
        long long n = FirstNumber(attr);
        if (n < 0) n = 0;
        // The remainder keeps the shift in range, so 33 means group 1. The result has one bit set
        // and so cannot be mistaken for the 0 that means no value.
        value = static_cast<int>(1u << (n % 32));
      } else {
        value = RegisterStyleValue(valueText, p.kind, false);
      }
      if (value == 0) continue;
      // When the list is full the row is dropped without a message, since made is set either way.
      if (g_ImproverMarks.size() < static_cast<std::size_t>(kMaxImproverMarks))
        g_ImproverMarks.push_back({p.kind, value, begin, end});
      made = true;
      break;
    }
    if (!made) m_host.Tell("Unrecognized mark: " + s.markId[row]);
  }
  // The second round covers the fixed marks, not expanded so far, and adds the tab escape for the
  // free rows.
  for (ImproverMark& m : g_ImproverMarks) {
    ExpandEscapes(m.begin, true);
    ExpandEscapes(m.end, true);
  }
}

void HtmlImprover::ClearBoldUnderHeadingMarks() {
  // A mark whose begin text holds a heading sign makes its text a title, and titles are shown
  // without bold. It needs the finished marks and has to run before OutputText reads the records.
  for (const ImproverMark& m : g_ImproverMarks) {
    if (m.begin.find_first_of("~!@#$^") == std::string::npos) continue;
    for (ImproverRecord& r : g_ImproverRecords)
      if (HasMark(&r, m)) r.Attr[kAttrBold] = 0;
  }
}

std::string HtmlImprover::OutputText(bool withParagraphNumbers) {
  const HtmlImproverSettings& s = settings;
  // Text that is not a number gives 0, which leaves characters without a size of their own
  // unsized.
  const double defaultSize = std::atof(s.m_default_size.c_str());
  std::string out = "<html dir=rtl><body>";
  out.reserve(g_ImproverRecords.size() * 3);
  long long from = 0, until = INT_MAX;
  if (s.m_show_range) {
    from = LeadingNumber(s.m_show_from);
    const std::string u = TrimSpaces(s.m_show_until);
    // "+5" counts from the start of the range: from 10 it means until 15. Both ends are included.
    until = !u.empty() && u[0] == '+' ? from + LeadingNumber(u.substr(1)) : LeadingNumber(u);
  }
  const auto& r = g_ImproverRecords;
  long long paragraph = 0;
  // Text before the first paragraph mark is written whatever the range says, because inRange
  // changes only at a mark.
  bool inRange = true, firstRun = true;
  ImproverRecord lastRun;
  static constexpr int runKinds[] = {kAttrColor,  kAttrFontFamily, kAttrBold,     kAttrBig,       kAttrSmall,
                                     kAttrItalic, kAttrUnderline,  kAttrFontSize, kAttrBackground};
  const std::string stars(41, '*');
  const std::size_t marks = g_ImproverMarks.size();
  for (std::size_t i = 0; i < r.size(); ++i) {
    const ImproverRecord& rec = r[i];
    if (rec.Char == kParagraphMark) {
      inRange = paragraph >= from && paragraph <= until;
      if (inRange) {
        if (withParagraphNumbers) {
          char label[160];
          std::snprintf(label, sizeof label,
                        "\n<br><span style=\"background-color:yellow; color:black;\"> P=%lld </span><br>\n", paragraph);
          out += label;
        } else {
          out += "\n\n<br></br>";
        }
      }
      // Paragraphs outside the range are counted as well, so the printed numbers are those of the
      // whole page.
      ++paragraph;
      continue;
    }
    if (!inRange) continue;
    bool changed = false;
    // A new span starts only when one of these ids differs from the last written run, so
    // neighbouring characters of equal style share a span, even across a paragraph break.
    for (int k : runKinds) changed = changed || rec.Attr[k] != lastRun.Attr[k];
    if (changed) {
      if (!firstRun) out += "</span>";
      if (lastRun.Attr[kAttrBold]) out += "</b>";
      if (lastRun.Attr[kAttrBig]) out += "</big>";
      if (lastRun.Attr[kAttrSmall]) out += "</small>";
      if (lastRun.Attr[kAttrItalic]) out += "</i>";
      if (lastRun.Attr[kAttrUnderline]) out += "</u>";
      std::string size = GetStyleValueText(rec.Attr[kAttrFontSize], kAttrFontSize);
      if (size.empty() && defaultSize != 0) size = Format("font-size:%1.1fpt;", defaultSize);
      const std::string color = GetStyleValueText(rec.Attr[kAttrColor], kAttrColor);
      const std::string background = GetStyleValueText(rec.Attr[kAttrBackground], kAttrBackground);
      const std::string family = GetStyleValueText(rec.Attr[kAttrFontFamily], kAttrFontFamily);
      const std::string style = color + background + (s.m_zoom ? ZoomSize(size) : size) + family;
      if (!s.m_tooltip) {
        Append(out, "<span style=\"%s\">", style);
      } else {
        std::string title = stars + "<BR>" + color + background + family + size +
                            "Complex: " + GetStyleValueText(rec.Attr[kAttrCombination], kAttrCombination) + "<BR>";
        // The order counts: line feeds inside the values are made visible first, so that the later
        // ones come only from "<BR>" and ';'. Double quotes are removed because the title stands
        // in a double-quoted attribute. The size shown here is the one before zooming.
        ReplaceAll(title, "\n", "NNNNN");
        ReplaceAll(title, "<BR>", "\n");
        ReplaceAll(title, ":", ": ");
        title.erase(std::remove(title.begin(), title.end(), '"'), title.end());
        ReplaceAll(title, ";", "\n");
        const bool flags = rec.Attr[kAttrBold] || rec.Attr[kAttrUnderline] || rec.Attr[kAttrItalic] ||
                           rec.Attr[kAttrSmall] || rec.Attr[kAttrBig];
        if (flags) {
          title += '\n';
          if (rec.Attr[kAttrBold]) title += "BOLD  ";
          if (rec.Attr[kAttrUnderline]) title += "UNDERLINE  ";
          if (rec.Attr[kAttrItalic]) title += "ITALIC  ";
          if (rec.Attr[kAttrSmall]) title += "SMALL  ";
          if (rec.Attr[kAttrBig]) title += "BIG  ";
          title += '\n';
        }
        title += stars;
        Append(out, "<span style=\"%s\" title=\"%s\">", style, title);
      }
      if (rec.Attr[kAttrUnderline]) out += "<u>";
      if (rec.Attr[kAttrItalic]) out += "<i>";
      if (rec.Attr[kAttrSmall]) out += "<small>";
      if (rec.Attr[kAttrBig]) out += "<big>";
      if (rec.Attr[kAttrBold]) out += "<b>";
      lastRun = rec;
      firstRun = false;
    }
    // Without marks the neighbours need not be looked at.
    if (marks == 0) {
      out += static_cast<char>(rec.Char);
      continue;
    }
    // Paragraph marks count as neighbours too. Where one lacks the mark, the end text is written
    // before the break and the begin text again after it.
    const ImproverRecord* before = i > 0 ? &r[i - 1] : nullptr;
    const ImproverRecord* after = i + 1 < r.size() ? &r[i + 1] : nullptr;
    // Begin texts go in reverse order and end texts in forward order, so marks nest: with marks 0
    // and 1 on one character the output is begin 1, begin 0, the character, end 0, end 1.
    for (std::size_t m = marks; m-- > 0;)
      if (HasMark(&rec, g_ImproverMarks[m]) && !HasMark(before, g_ImproverMarks[m])) out += g_ImproverMarks[m].begin;
    out += static_cast<char>(rec.Char);
    for (std::size_t m = 0; m < marks; ++m)
      if (HasMark(&rec, g_ImproverMarks[m]) && !HasMark(after, g_ImproverMarks[m])) out += g_ImproverMarks[m].end;
  }
  out += "</body></html>";
  return out;
}

bool HtmlImprover::WriteOutput(const std::string& inputPath, const std::string& outputPath, bool withParagraphNumbers) {
  g_ImproverMarks.clear();
  LoadInput(inputPath, false);
  // Must come after loading, since a reload renumbers the style ids, and before the bold is
  // cleared, which goes by the marks.
  BuildMarks();
  ClearBoldUnderHeadingMarks();
  return plat::WriteFileAtomic(outputPath, OutputText(withParagraphNumbers));
}

// ---- Statistics and help --------------------------------------------------------------------

std::string HtmlImprover::StatisticsText() {
  using cp1255::W;
  std::string out = W("<big><big><center>סטטיסטיקה</center></big></big>");
  out += g_ImproverIgnoreScript
             ? "<center><small style='color:red;'>This statistics ignoring the script (run with shift)</small></center>"
             : "<center><small>Run with SHIFT to create statistics ignoring the script</small></center>";
  out += "<br><br><table><tbody>";
  const std::string familyRow =
      W("<tr><td>%d. %s</td><td><span style=\"%s\"> טקסט לנסיון <b>וזה טקסט מודגש</b></span></td></tr>");
  const std::string colorRow =
      W("<tr><td>%d. %s</td><td><span style=\"%s\">טקסט לנסיון <b>וזה טקסט מודגש</b></span></td></tr>");
  auto rows = [&](int kind, const std::string& row) {
    // At most the first 199 values are listed, because id 0 has no text. The number shown is the
    // id within its kind.
    for (int id = 0; id < 200; ++id) {
      const std::string text = GetStyleValueText(id, kind);
      if (text.empty()) continue;
      std::string line = row;
      const std::size_t d = line.find("%d");
      // The number goes in first, because Append knows only "%s". The text then fills both places,
      // once to be read and once as the style of the sample.
      line.replace(d, 2, std::to_string(id));
      Append(out, line.c_str(), text, text);
    }
  };
  rows(kAttrFontFamily, familyRow);
  out += "</tbody></table><br>";
  for (int id = 0; id < 200; ++id) {
    const std::string text = GetStyleValueText(id, kAttrFontSize);
    if (!text.empty()) out += std::to_string(id) + ". " + text + "<br>";
  }
  out += "<br><table><tbody>";
  rows(kAttrColor, colorRow);
  out += "</tbody></table><br><table><tbody>";
  rows(kAttrBackground, colorRow);
  out += "</tbody></table><br><table><tbody>";
  for (int id = 0; id < 200; ++id) {
    const std::string text = GetStyleValueText(id, kAttrCombination);
    if (text.empty()) continue;
    char num[16];
    std::snprintf(num, sizeof num, "%03d", id);
    out += std::string("<tr><td>") + num + ". &nbsp;&nbsp;  " + text + "</td><td></td></tr>";
  }
  out += "</tbody></table>";
  return out;
}

bool HtmlImprover::WriteStatistics(const std::string& inputPath, const std::string& pagePath) {
  // Loading also runs the script unless it is ignored, so values that the script registered are
  // listed beside those of the page.
  LoadInput(inputPath, false);
  return plat::WriteFileAtomic(pagePath, StatisticsText());
}

std::string HtmlImprover::ScriptSyntaxPage() {
  // The commands named here must agree with the strings that RunScriptText searches for, and the
  // points 0 to 4 with the calls in Improve.
  static const char* const kHelp =
      "// Total available groups 0..31<br>"
      "// every element inside the group should be located on a seperate line (blanks removed from the end)<br>"
      "// the elemt should be copied exactlly from the statistics report<br>"
      "// the simple attributes should be defined like this: <br>"
      "//      bold=1 or bold=0 or bold:1 or bold:0 or  italic ... big ... small ... underline ... sup<br>"
      "<br>"
      "<div style='background-color:RGB(222,222,222); padding:8;'><b>#add_comb_to_group 1</b><br>"
      "font-size:32pt;<br>"
      "font-family:arial;<br>"
      "bold=1;<br>"
      "italic=0;<br>"
      "...<br>"
      "#end<br>"
      "</div><br>"
      "<div style='background-color:RGB(222,222,222);  padding:8;'><b>#remove_comb_from_group 1</b><br>"
      "italic=1;<br>"
      "...<br>"
      "#end</div><br>"
      "<div style='background-color:RGB(222,222,222);  "
      "padding:8;'><b>#execution_point=</b>4\t\t&nbsp;&nbsp;&nbsp;&nbsp;// 0: before all basic replacements  1:after "
      "copy color to start para  2:after sogars copy  3: after blanks corrections  4:after bold corrections  (after "
      "all)<br>"
      "</div><br>"
      "<div style='background-color:RGB(222,222,222);  padding:8;'><b>#set_para_range</b>\t0 9999 "
      "&nbsp;&nbsp;&nbsp;&nbsp;// the next operations use this paragraphs range only<br>"
      "</div><br>"
      "<div style='background-color:RGB(222,222,222);  padding:8;'><b>#set_group</b> 2\t&nbsp;&nbsp; // set values to "
      "a group<br>"
      "background-color:RGB(255,255,190);<br>"
      "...<br>"
      "#end</div><br>"
      "";
  return std::string("<center><big><big style='font-size:32px;'>Html improver script</big></big></center><hr><br>") +
         kHelp;
}
