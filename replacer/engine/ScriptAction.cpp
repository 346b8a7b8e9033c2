/*
 * Converts a script action to and from one line of tab-separated fields, and describes it in words
 * for display. FormatActionLine and ParseActionLine share a fixed order of 19 fields, so a change
 * to one needs the same change in the other. Parsing splits the line first and fills the action
 * only if the field count is exact; otherwise the action falls back to its defaults. Numbers are
 * read leniently and not checked against the known kinds, so the label functions handle
 * out-of-range codes themselves.
 */
#include "replacer/engine/ScriptAction.h"

#include <cstdio>
#include <limits>

#include "replacer/engine/TextHelpers.h"

namespace replacer {

namespace {

// 32 entries: the 28 codes and four empty names, chosen by the code's five low bits.
const char* const kShortNames[32] = {
    "Replace",
    "Wrap-by",
    "Remove",
    "Call-Script",
    "Remove-Nikud",
    "Improve-DOC",
    "Set Wildcard",
    "Reverse-Text",
    "Replace-Bounds",
    "CnvrtPrfxToTags",
    "Break",
    "Add Zidizav titles to notes",
    "Split M.L tags",
    "Merge comments",
    "RmvExtraEndScope",
    "MoveToStart",
    "CopyToEnd",
    "ChkNotes",
    "Debug",
    "Compare",
    "MergeCorrections",
    "BalanceTags",
    "Add-Numer",
    "CorrectBrackets",
    "Mrg2LevTitles",
    "RepTabClear",
    "RepTabAdd",
    "RepTabExec",
    "",
    "",
    "",
    "",
};

const char* const kLabels[kOperationCount] = {
    "Replace",
    "Wrap entire scope by PREFIX and SUFFIX",
    "Remove entire scope",
    "Call another script",
    "Remove nikud",
    "Improve DOC tags for Zidizav",
    "Set WILDCARD table entry",
    "Reverse text",
    "Replace only BEGIN END bounds  (without text inside)",
    "Convert char prefixes to tags a?a?a? => <a>?\?\?</a>",
    "Break",
    "Add Zidizav titles from the 2'nd text input to notes.",
    "Split multiline tag to a single line tags",
    "Merge comments from 2'nd text file",
    "Remove extra end scope",
    "Move areas begin...end  to start of scope",
    "Copy areas begin...end to end of scope  (for notes)",
    "Check notes correlation on scope",
    "Debug  (coded on Debug)",
    "Compare",
    "Merge corrections from 2'nd file (on scope)",
    "Balance TAGS",
    "Add numerator",
    "Correct reversed brackets by toggle",
    "Merge high level Zidizav titles into low level",
    "ReplaceTable CLEAR",
    "ReplaceTable ADD",
    "ReplaceTable EXECUTE",
};

const char* const kScopeLabels[kScopeKindCount] = {
    "Entire document",       "Line by Line  (depends condition)",
    "Between BEGIN and END", "Between line contains BEGIN and line contains END",
    "Word by Word",
};

const char* const kConditionLabels[kConditionKindCount] = {
    "Allways",
    "If contains",
    "If starts with",
    "If ends with",
};

bool IsBlankForNumber(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Reads leading blanks, an optional sign and then digits up to the first other character. "12abc"
// gives 12, and text without digits gives 0. Values outside 32 bits are clamped, not wrapped.
std::int32_t ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlankForNumber(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops before the 64-bit value can overflow on long input. The limit is one above the maximum
    // so that "-2147483648" is read exactly, while "99999999999" stops early and is clamped to
    // 2147483647.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

void ScriptAction::SetDefaults() { *this = ScriptAction(); }

// Replaces whatever line held. Texts are written without escaping, so they must contain no tab: an
// extra one shifts the fields and makes ParseActionLine reject the line.
void ScriptAction::FormatActionLine(std::string& line) const {
  auto num = [&line](std::int32_t v) {
    line += std::to_string(v);
    line += '\t';
  };
  auto txt = [&line](const std::string& s) {
    line += s;
    line += '\t';
  };
  line.clear();
  num(enabled);
  num(scopeKind);
  num(operation);
  num(ensureRepeat);
  num(scopeInvert);
  num(excludeBegin);
  num(excludeEnd);
  txt(beginText);
  txt(endText);
  txt(newText);
  txt(oldText);
  txt(sizeMin);
  txt(sizeMax);
  num(conditionKind);
  num(reservedFlag);
  txt(conditionText);
  num(conditionInvert);
  num(oldHasWildcard);
  // The last field has no tab behind it; a trailing tab would count as a twentieth, empty field.
  line += std::to_string(conditionHasWildcard);
}

std::string ScriptAction::FormatActionLine() const {
  std::string line;
  FormatActionLine(line);
  return line;
}

// Returns the number of fields found, and only that many entries of out are valid: existing
// strings are reused and later ones keep their old content. An empty text gives one empty field,
// and "a\t" gives two. At maxCount the remainder is dropped, so "a\tb\tc" with 2 yields "a" and
// "b".
int ScriptAction::SplitFields(std::string_view text, char separator, std::vector<std::string>& out, int maxCount) {
  int count = 0;
  std::size_t start = 0;
  while (count < maxCount) {
    std::size_t sep = text.find(separator, start);
    if (static_cast<int>(out.size()) <= count) out.emplace_back();
    if (sep == std::string_view::npos) {
      out[count++].assign(text.substr(start));
      break;
    }
    out[count++].assign(text.substr(start, sep - start));
    start = sep + 1;
  }
  return count;
}

bool ScriptAction::ParseActionLine(std::string_view line) {
  // At most 100 fields are split; entries beyond the fields found read as empty.
  std::vector<std::string> f(kScriptLineFields);
  int found = SplitFields(line, '\t', f, 100);
  // Too many fields are refused just like too few, and the action is reset so that no values from
  // an earlier parse remain.
  if (found != kScriptLineFields) {
    SetDefaults();
    return false;
  }
  enabled = ParseDecimal(f[0]);
  scopeKind = ParseDecimal(f[1]);
  operation = ParseDecimal(f[2]);
  ensureRepeat = ParseDecimal(f[3]);
  scopeInvert = ParseDecimal(f[4]);
  excludeBegin = ParseDecimal(f[5]);
  excludeEnd = ParseDecimal(f[6]);
  beginText = f[7];
  endText = f[8];
  newText = f[9];
  oldText = f[10];
  sizeMin = f[11];
  sizeMax = f[12];
  conditionKind = ParseDecimal(f[13]);
  reservedFlag = ParseDecimal(f[14]);
  conditionText = f[15];
  conditionInvert = ParseDecimal(f[16]);
  oldHasWildcard = ParseDecimal(f[17]);
  conditionHasWildcard = ParseDecimal(f[18]);
  // The line has no fields for these two flags, so a parsed action treats both bounds as wildcard
  // patterns.
  beginIsWildcard = 1;
  endIsWildcard = 1;
  return true;
}

// Keeping the five low bits makes any code a valid index, negative ones included: -1 maps to entry
// 31, which is empty, and 33 maps to entry 1, "Wrap-by".
const char* OperationShortName(int code) { return kShortNames[static_cast<unsigned>(code) & 31u]; }

void ScriptAction::GetOperationName(std::string& out) const { out = OperationShortName(operation); }

std::string ScriptAction::GetOperationName() const { return OperationShortName(operation); }

// Unlike OperationShortName, this does not wrap: a code out of range gives an empty string, not a
// null pointer.
const char* OperationLabel(int code) { return code >= 0 && code < kOperationCount ? kLabels[code] : ""; }

const char* ScopeKindLabel(int kind) { return kind >= 0 && kind < kScopeKindCount ? kScopeLabels[kind] : ""; }

const char* ConditionKindLabel(int kind) {
  return kind >= 0 && kind < kConditionKindCount ? kConditionLabels[kind] : "";
}

namespace {

// A condition text of this length or longer is not shown in the details.
constexpr std::size_t kDetailsConditionLimit = 200;

std::string OrEmptyMark(const std::string& text) { return text.empty() ? "<EMPTY>" : text; }

}  // namespace

// Builds the scope description and the parenthesised extras separately, then joins them. An
// unknown scope kind leaves the first part empty.
void ScriptAction::GetDetailsText(std::string& out) const {
  const std::string begin = OrEmptyMark(beginText), end = OrEmptyMark(endText);
  std::string scope;
  switch (scopeKind) {
    case kScopeEntireDocument: scope = "Entire document"; break;
    case kScopeLineByLine: scope = "Inside Lines"; break;
    case kScopeBetween: scope = "Between texts '" + begin + "'...'" + end + "'"; break;
    case kScopeLinesBetween: scope = "Between lines contains '" + begin + "'...'" + end + "'"; break;
    case kScopeWordByWord: scope = "Inside lines " + begin + "-" + end; break;
    default: break;
  }
  scope = ReplaceAllText(scope, "'", "\"");
  // Inversion rewrites the finished wording, so "Inside Lines" becomes "Outside Lines". "Entire
  // document" contains neither word and reads the same when inverted.
  if (scopeInvert) {
    scope = ReplaceAllText(scope, "Inside", "Outside");
    scope = ReplaceAllText(scope, "Between", "Not between");
  }

  std::string extras;
  if (!sizeMin.empty() && !sizeMax.empty()) extras += " (size " + sizeMin + "..." + sizeMax + ")";
  else if (!sizeMin.empty()) extras += " (from size " + sizeMin + ")";
  else if (!sizeMax.empty()) extras += " (until size " + sizeMax + ")";
  if (excludeBegin && excludeEnd) extras += " (Exclude begin and end)";
  else if (excludeBegin) extras += " (Exclude begin)";
  else if (excludeEnd) extras += " (Exclude end)";
  if (ensureRepeat) extras += " (Ensure)";
  if (conditionKind != kConditionAlways) {
    static const char* const kNames[kConditionKindCount] = {"Allways", "If contains", "If starts with", "if ends with"};
    static const char* const kInverted[kConditionKindCount] = {"Never", "If not contains", "If not starts with",
                                                               "If not ends with"};
    // Stays empty for an unknown condition kind, so the tables are not read out of bounds.
    const char* name = "";
    if (conditionKind >= 0 && conditionKind < kConditionKindCount)
      name = conditionInvert ? kInverted[conditionKind] : kNames[conditionKind];
    if (conditionText.size() < kDetailsConditionLimit) {
      // A copy, because the display changes below must not reach the stored condition.
      std::string shown = conditionText;
      MakeBlanksVisible(shown);
      // Spaces out the alternatives, so "a|b" is shown as "a | b".
      shown = ReplaceAllText(shown, "|", " | ");
      extras += std::string(" (") + name + " \"" + shown + "\")";
    } else {
      extras += std::string(" (When ") + name + " \"<very big text>\")";
    }
  }
  // Merges neighbouring groups into one pair of parentheses: " (Exclude begin) (Ensure)" becomes "
  // (Exclude begin, Ensure)".
  extras = ReplaceAllText(extras, ") (", ", ");
  out = scope + "   " + extras;
}

std::string ScriptAction::GetDetailsText() const {
  std::string out;
  GetDetailsText(out);
  return out;
}

}  // namespace replacer
