// The HTML improver: turns a page written by a word processor (nested paragraphs and spans with
// long "mso-" styles) into short, regular HTML that carries the book markup the editor asks for.
//
//   1. LoadInput   reads the page once into a flat array of attributed characters, one record a
//                  kept character; every style value met is registered in a value table and a
//                  record holds only its id;
//   2. Improve     cleans the attributes in four passes, with the editor's script run at five
//                  execution points, and highlights one script group on request;
//   3. BuildMarks  turns the mark settings into begin and end texts bound to one attribute value,
//                  one flag or one script group;
//   4. WriteOutput writes the records as HTML: one span a run of equal attributes, its inline
//                  tags, and the marks' texts around the characters where a mark starts and ends.
//
// Everything here is plain C++ over Windows-1255 bytes; the dialog (HtmlImproverDlg) owns one
// HtmlImprover, keeps its settings in the controls and forwards its buttons here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ToolHost;

// Attribute kinds: every attribute of a record is addressed by its kind number.
enum ImproverAttr : int {
  kAttrFontFamily = 1,
  kAttrColor = 2,
  kAttrBackground = 3,
  kAttrFontSize = 4,
  kAttrBig = 5,
  kAttrSmall = 6,
  kAttrBold = 7,
  kAttrUnderline = 8,
  kAttrItalic = 9,
  kAttrSup = 10,
  kAttrCombination = 11,
  // Tag kinds only, never stored.
  kTagSpan = 13,
  kTagParagraph = 14,
  kTagBreak = 15,
  // A mark kind only: a script group.
  kMarkGroup = 16,
};
inline constexpr int kImproverKinds = 11;

// Style ids are 16 bits wide, so that a page with hundreds of distinct sizes or colours keeps
// every one of them apart (id 0 is "none"); a table that is full gives 0 for a new value.
using StyleId = std::uint16_t;
inline constexpr int kMaxStyleIds = 65535;

// One attributed character. Char 1 is a paragraph mark; a blank stands for one collapsed run of
// white space. Attr is indexed by kind 1 to 11 (index 0 unused): an id for kinds 1-4 and 11, a
// flag (0 or 1; the script may store other small numbers) for kinds 5-10.
struct ImproverRecord {
  std::uint8_t Char = 0;
  std::array<StyleId, kImproverKinds + 1> Attr{};
  std::uint32_t Groups = 0;  // bit g: the record belongs to script group g (0 to 31)
};
inline constexpr std::uint8_t kParagraphMark = 1;

// ---- Value tables ---------------------------------------------------------------------------

// For every kind 1 to 11: value text to id, and id to value text (index id - 1).
extern std::unordered_map<std::string, int> g_StyleValueIds[kImproverKinds + 1];
extern std::vector<std::string> g_StyleValueTexts[kImproverKinds + 1];

// The id of a value text in the table of its kind, registered when new. Not exact, a FontSize
// text without "pt" is looked up and registered with "pt" before every ";" ("font-size:12;" is
// "font-size:12pt;").
int RegisterStyleValue(const std::string& text, int kind, bool exact);
// The registered text, or "" when the id has none.
std::string GetStyleValueText(int id, int kind);
// Lower-cased ASCII letters, blanks (every byte up to 32 and from 128 up) dropped after ":" and
// else collapsed to one, ";" appended; at most 63,999 characters.
std::string NormalizeStyleText(std::string_view text);
// The kind of a tag from the characters after "<" or "</" (lower case only); 0 for others.
int ImproverTagKind(std::string_view name);
// The combination key of a record (one key for all).
std::string CombinationKey(const ImproverRecord& record);
// Empties the value tables of every kind.
void ClearStyleValues();

// ---- Record arrays --------------------------------------------------------------------------

// The result of parsing (never changed afterwards) and the working copy that the passes change
// and the writer reads. Both grow with the records made and survive between runs.
extern std::vector<ImproverRecord> g_ImproverParsed;
extern std::vector<ImproverRecord> g_ImproverRecords;
// Whether the arrays exist (a load has been made since the start or the last release).
extern bool g_ImproverArraysExist;
// The next load reads the input again.
extern bool g_ImproverReloadNeeded;
// Statistics taken with Shift: the script does not run.
extern bool g_ImproverIgnoreScript;
// The parsed records over the working ones, when both exist.
void RestoreImproverRecords();
// Frees both arrays (the next load is a reload).
void ReleaseImproverRecords();

// ---- Settings -------------------------------------------------------------------------------

// The improver's settings, named like their keys in "HtmlImproverConfig.cfg" (section "General").
struct HtmlImproverSettings {
  int m_auto_show_when_exec = 1;
  int m_load_everytime = 1;
  int m_show_range = 0;
  std::string m_show_from = "0";
  std::string m_show_until = "100";
  int m_zoom = 1;
  int m_tooltip = 1;
  std::string m_default_size = "12";
  int m_copy_color_to_start_paragraph = 1;
  std::string m_bold_begin, m_bold_end, m_big_begin, m_big_end, m_small_begin, m_small_end;
  std::string m_underline_begin, m_underline_end, m_italic_begin, m_italic_end, m_sup_begin, m_sup_end;
  int m_set_start_to_bold = 0;
  int m_set_start_to_italic = 0;
  int m_set_start_to_big = 0;
  int m_set_start_to_small = 0;
  int m_set_start_to_underline = 0;
  int m_set_start_to_sup = 0;
  int m_balance_every_paragraph = 1;
  std::string m_rejected_fonts;  // the settings file's default is "0"
  int m_copy_identical_attrib_around_inside_bold = 0;
  int m_enable_reject_fonts = 0;
  int m_copy_attrib_around_inside_sogars = 0;
  std::string m_marked_group;  // not kept in the file
  // The eight free mark rows: attribute text, begin text, end text.
  static constexpr int kFreeMarkRows = 8;
  std::array<std::string, kFreeMarkRows> markId, markBegin, markEnd;
};

// Reads the settings file into settings (missing keys take their defaults; a missing file gives
// every default). The blanks of the texts that are stored encoded come back.
void ReadImproverSettings(const std::string& path, HtmlImproverSettings& settings);
// The settings as the file's text: a new settings object filled in the fixed key order.
std::string ImproverSettingsText(const HtmlImproverSettings& settings);
// Writes the file (a temporary file renamed over it); false when it could not be written.
bool SaveImproverSettings(const std::string& path, const HtmlImproverSettings& settings);

// ---- Script ---------------------------------------------------------------------------------

struct GroupItem {
  int kind = 0;
  StyleId value = 0;
};
inline constexpr int kMaxGroupItems = 32;

// Reads the item lines of one block from lines[next] on, through its "#end" line (next is left
// after it). Returns the number of items (at most maximum; further lines are read and ignored).
int ReadGroupItems(const std::vector<std::string>& lines, std::size_t& next, GroupItem* items, int maximum, bool exact);

// ---- Marks ----------------------------------------------------------------------------------

struct ImproverMark {
  int kind = 0;   // 1 to 10, or 16 for a script group
  int value = 0;  // the id or flag value a record must hold; for a group the bit 1 << g
  std::string begin, end;
};
inline constexpr int kMaxImproverMarks = 32;
extern std::vector<ImproverMark> g_ImproverMarks;

// ---- The improver ---------------------------------------------------------------------------

class HtmlImprover {
 public:
  // What the improver asks of its window: messages and the Ctrl key (the host), the progress
  // text of a load ("%d %% done", shown in the title), and the script file's text, read again at
  // every execution point (false: no script).
  explicit HtmlImprover(ToolHost& host);
  std::function<void(const std::string&)> progress;
  std::function<bool(std::string&)> readScript;

  HtmlImproverSettings settings;

  // Applies one tag (from "<" up to, not including, ">") to the attribute stack.
  static constexpr int kStackSize = 256;
  static constexpr int kMaxOpenDepth = 250;
  void ParseTag(std::string_view tag, ImproverRecord* stack, int& depth);
  // Loads the page (or reuses the last load), then improves. False when the file could not be
  // read or the records could not be made.
  bool LoadInput(const std::string& path, bool reload);
  // The improvement passes with the script's execution points 0 to 4 and the marked group.
  void Improve();
  // Runs the script's lines of one execution point.
  void RunScript(int point);
  void RunScriptText(int point, std::string_view script);

  void BuildMarks();
  void ClearBoldUnderHeadingMarks();
  // Loads without a reload, builds the marks and writes the output page. False when the output
  // could not be written.
  bool WriteOutput(const std::string& inputPath, const std::string& outputPath, bool withParagraphNumbers);
  std::string OutputText(bool withParagraphNumbers);
  // Loads without a reload and writes the statistics page. False when it could not be written.
  bool WriteStatistics(const std::string& inputPath, const std::string& pagePath);
  std::string StatisticsText();
  // The script help page.
  static std::string ScriptSyntaxPage();

  // The rejected font substrings of the last reload.
  static constexpr int kMaxRejectedFonts = 64;
  const std::vector<std::string>& RejectedFonts() const { return m_rejectedFonts; }

 private:
  void Pass1CopyColor();
  void Pass2Brackets();
  void Pass3Blanks();
  void Pass4Bold();
  void MarkedGroup();

  ToolHost& m_host;
  std::vector<std::string> m_rejectedFonts;
  int m_combinationId = 0;
  bool m_nestingWarned = false;
  std::int64_t m_lastNestingWarning = 0;
};
