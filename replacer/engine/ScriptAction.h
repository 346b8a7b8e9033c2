// One action of a Replacer script and its persistent form, the script line of 19 TAB-separated
// fields. Texts are Windows-1255 bytes exactly as typed: escapes such as "\n" or "$A" stay
// undecoded here and are decoded only when a script is loaded for a run (ExecutionLevel).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace replacer {

// Scope kinds (field 2).
enum ScopeKind : int {
  kScopeEntireDocument = 0,
  kScopeLineByLine = 1,
  kScopeBetween = 2,
  kScopeLinesBetween = 3,
  kScopeWordByWord = 4,
};

// Condition kinds (field 14).
enum ConditionKind : int {
  kConditionAlways = 0,
  kConditionContains = 1,
  kConditionStartsWith = 2,
  kConditionEndsWith = 3,
};

// Operation codes (field 3).
enum OperationCode : int {
  kOpReplace = 0,
  kOpWrap = 1,
  kOpRemove = 2,
  kOpCallScript = 3,
  kOpRemoveNikud = 4,
  kOpImproveDoc = 5,
  kOpSetWildcard = 6,
  kOpReverseText = 7,
  kOpReplaceBounds = 8,
  kOpPrefixesToTags = 9,
  kOpBreak = 10,
  kOpAddTitlesToNotes = 11,
  kOpSplitMultilineTags = 12,
  kOpMergeComments = 13,
  kOpRemoveExtraEndScope = 14,
  kOpMoveToStart = 15,
  kOpCopyToEnd = 16,
  kOpCheckNotes = 17,
  kOpDebug = 18,
  kOpCompare = 19,
  kOpMergeCorrections = 20,
  kOpBalanceTags = 21,
  kOpAddNumerator = 22,
  kOpCorrectBrackets = 23,
  kOpMergeTwoLevelTitles = 24,
  kOpReplaceTableClear = 25,
  kOpReplaceTableAdd = 26,
  kOpReplaceTableExecute = 27,
};

constexpr int kOperationCount = 28;
constexpr int kScopeKindCount = 5;
constexpr int kConditionKindCount = 4;
// Fields of a script line.
constexpr int kScriptLineFields = 19;

struct ScriptAction {
  std::int32_t enabled = 1;
  std::int32_t scopeKind = 0;
  std::int32_t operation = 0;
  std::int32_t ensureRepeat = 0;
  std::int32_t scopeInvert = 0;
  std::int32_t excludeBegin = 0;
  std::int32_t excludeEnd = 0;
  std::string beginText;
  std::string endText;
  std::string newText;
  std::string oldText;
  std::string sizeMin;
  std::string sizeMax;
  std::int32_t conditionKind = 0;
  std::int32_t reservedFlag = 1;
  std::string conditionText;
  std::int32_t conditionInvert = 0;
  std::int32_t oldHasWildcard = 1;
  std::int32_t conditionHasWildcard = 1;
  // Computed when a script is loaded; never stored.
  std::int32_t beginIsWildcard = 1;
  std::int32_t endIsWildcard = 1;

  ScriptAction() = default;
  void SetDefaults();

  // The script line of the record (no line end).
  void FormatActionLine(std::string& line) const;
  std::string FormatActionLine() const;
  // Fills the record from a line; true when it held exactly 19 fields. Any other count
  // leaves the record at its defaults.
  bool ParseActionLine(std::string_view line);

  // Cuts text at every separator byte; the piece after the last separator is always stored
  // (an empty text gives one empty piece). Stops after maxCount pieces.
  static int SplitFields(std::string_view text, char separator, std::vector<std::string>& out, int maxCount);

  // The short name of the operation ("Replace", "Wrap-by", ...); empty for 28-31, and the
  // code's five low bits choose the entry.
  void GetOperationName(std::string& out) const;
  std::string GetOperationName() const;
  // The one-line description of the action in the list's "Details" column: the scope with its
  // texts, then the size range, exclusions, repeat flag and condition in one parenthesis.
  void GetDetailsText(std::string& out) const;
  std::string GetDetailsText() const;
  void GetOldText(std::string& out) const { out = oldText; }
  void GetNewText(std::string& out) const { out = newText; }
};

// The short name of an operation code (five low bits used).
const char* OperationShortName(int code);
// The labels of the settings panel; empty for a code out of range.
const char* OperationLabel(int code);
const char* ScopeKindLabel(int kind);
const char* ConditionKindLabel(int kind);

// Decimal conversion as the script line uses it: leading blanks and a sign, digits up to the
// first non-digit, nothing convertible gives 0. Out-of-range values saturate.
std::int32_t ParseDecimal(std::string_view text);

}  // namespace replacer
