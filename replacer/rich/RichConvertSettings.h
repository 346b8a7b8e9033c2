// The conversion rules of rich text: the settings record kept in "ConvertParams.dat", the text
// form of one rule, and the helpers the rule interpreter (RichTextModel::ApplyConvertSettings)
// reads rules with.
//
// The record is stored byte for byte (65,580 bytes, little-endian):
//   0 magic 0x55B20E33 | 4 record size | 8, 9 bracket size flags | 10 reserved (2)
//   12, 16 maximum bracket sizes | 20, 24 bracket sizes (tenths of a point)
//   28 exported-tag flags (11, by attribute index) | 39 rule lines (256 slots of 256 bytes)
//   65,575 reserved | 65,576 rule count
// The bracket options are kept only; nothing reads them.
//
// A rule line holds 30 fields separated by TABs (ConvertRule::Field gives their order).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace replacer {

class RichConvertSettings {
 public:
  static constexpr std::uint32_t kMagic = 0x55B20E33u;
  static constexpr int kRecordSize = 65580;
  static constexpr int kRuleSlots = 256;
  static constexpr int kRuleLineSize = 256;  // a line and its NUL
  static constexpr int kAttributeCount = 11;

  RichConvertSettings() { Reset(); }

  // No rules, every attribute exported.
  void Reset();
  // Reads the record; a file that cannot be read whole, or with another size or magic, leaves
  // the record reset. A rule count above the 256 slots reads 256.
  void Load(std::string_view path);
  // Writes the record through a temporary file; false when it could not be written (the old
  // file is then kept).
  bool Save(std::string_view path) const;

  // The 65,580 bytes of the record, and the record from them (false, reset, when they are not
  // a record).
  std::string Serialize() const;
  bool Deserialize(std::string_view bytes);

  int RuleCount() const { return ruleCount; }
  std::string Rule(int i) const;
  // Stores a line in slot i (cut to 255 characters); false outside the slots.
  bool SetRule(int i, std::string_view line);
  void ClearRules() { ruleCount = 0; }
  // Appends a line; false when the 256 slots are taken.
  bool AddRule(std::string_view line);

  std::uint32_t magic = kMagic;
  std::uint32_t recordSize = kRecordSize;
  std::uint8_t roundBracketSizeFlag = 0;
  std::uint8_t squareBracketSizeFlag = 0;
  std::int32_t maxRoundBracketSize = 0;
  std::int32_t maxSquareBracketSize = 0;
  std::int32_t roundBracketSize = 0;
  std::int32_t squareBracketSize = 0;
  // By attribute index: colour, size, font, bold, italic, underline, Mark-4 .. Mark-0.
  std::array<std::uint8_t, kAttributeCount> exported{};
  std::array<std::array<char, kRuleLineSize>, kRuleSlots> rules{};
  std::int32_t ruleCount = 0;
};

// The program's one record.
extern RichConvertSettings g_RichConvertSettings;

// One rule: the 30 fields of its line, as texts; an empty field sets no condition or change.
class ConvertRule {
 public:
  enum Field {
    kOldMode,
    kNewMode,
    kOldSize,
    kNewSize,
    kOldFont,
    kNewFont,
    kOldColor,
    kNewColor,
    kOldBold,
    kNewBold,
    kOldItalic,
    kNewItalic,
    kOldUnderline,
    kNewUnderline,
    kOldMark0,
    kNewMark0,
    kOldMark1,
    kNewMark1,
    kOldMark2,
    kNewMark2,
    kOldMark3,
    kNewMark3,
    kOldMark4,
    kNewMark4,
    kMinBlockWidth,
    kMaxBlockWidth,
    kScopeBegin,
    kScopeEnd,
    kMinNestLevel,
    kMaxNestLevel,
    kFieldCount
  };
  static constexpr int kMaxLineLength = 255;

  // Fills the fields from a line; a line without exactly 30 fields, or longer than 255
  // characters, empties the rule and gives false.
  bool ParseLine(std::string_view line);
  // The fields joined by TABs.
  std::string FormatLine() const;
  void Clear();
  // The texts of the rules list: the condition (Old side) and the action (New side).
  std::string DescribeCondition() const;
  std::string DescribeAction() const;

  std::string& operator[](int f) { return fields_[static_cast<std::size_t>(f)]; }
  const std::string& operator[](int f) const { return fields_[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::string, kFieldCount> fields_;
};

// The mode texts the dialog offers; the number behind "{" is what counts.
inline constexpr const char* kModeWhen = "WHEN                   {1}";
inline constexpr const char* kModeWhenNot = "WHEN NOT                   {2}";
inline constexpr const char* kModeSet = "SET                   {1}";
inline constexpr const char* kModeRemove = "REMOVE                   {2}";

constexpr int kSizeFlagCount = 2560;
// Sizes in tenths of a point selected by a text of sizes and ranges ("10-12", "10 12").
void ParseSizeSet(std::string_view text, bool flags[kSizeFlagCount]);
// "#RRGGBB" as a colour (red in the low byte), or -1.
long ParseRuleColor(std::string_view text);
// The nesting level of every position of text under the delimiters begin and end ("\n",
// "\r", "\t" written as backslash sequences); false when begin is empty.
bool BuildNestLevels(const unsigned char* text, signed char* levels, int length, std::string_view begin,
                     std::string_view end);
// A number typed into a rule's number field as the rule keeps it: the whole number from the
// first digit or "-" on, or empty.
std::string NormalizeNumberField(std::string_view text);
// Ascending comparison of two integers: 1 when a > b, -1 when a < b, 0 when equal (sorting
// with it: std::sort(v.begin(), v.end(), [](int a, int b) { return CompareInts(a, b) < 0; })).
int CompareInts(int a, int b);

}  // namespace replacer
