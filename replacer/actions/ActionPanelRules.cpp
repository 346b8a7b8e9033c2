/*
 * Works out what the settings panel lists, labels and enables, from constant tables and without
 * touching a control. List items carry their code in their text, so ComboItemText and
 * CodeFromItemText must agree on the bracket format. FieldRulesFor combines a scope row, an
 * operation row and the condition kind into one PanelFieldRules value for the window to apply. The
 * operation list has its own display order, so its indexes have to be translated to codes and
 * back.
 */
#include "replacer/actions/ActionPanelRules.h"

#include "replacer/engine/ScriptAction.h"

namespace replacer {

// The labels and the wildcard help button (1045) are not in this list, so switching by it leaves
// them alone.
const int kPanelSwitchedControls[20] = {
    kIdScopeCombo,        kIdBeginEdit,       kIdEndEdit,
    kIdSizeMinEdit,       kIdSizeMaxEdit,     kIdExcludeBegin,
    kIdExcludeEnd,        kIdScopeInvert,     kIdConditionCombo,
    kIdConditionEdit,     kIdOperationCombo,  kIdOldEdit,
    kIdNewEdit,           kIdEnsureRepeat,    kIdOldWildcard,
    kIdConditionWildcard, kIdConditionInvert, kIdConditionEditorButton,
    kIdHelpButton,        kIdOldMenuButton,
};

// Reordering this table changes only the display, as scripts are tied to codes. A code left out
// has no item, and OperationListIndexOf gives -1 for it.
const int kOperationListCodes[kOperationListSize] = {
    kOpReplace,
    kOpReplaceBounds,
    kOpReplaceTableClear,
    kOpReplaceTableAdd,
    kOpReplaceTableExecute,
    kOpMergeCorrections,
    kOpWrap,
    kOpRemove,
    kOpCallScript,
    kOpRemoveNikud,
    kOpBalanceTags,
    kOpImproveDoc,
    kOpSplitMultilineTags,
    kOpSetWildcard,
    kOpReverseText,
    kOpPrefixesToTags,
    kOpAddTitlesToNotes,
    kOpMergeComments,
    kOpRemoveExtraEndScope,
    kOpMoveToStart,
    kOpCopyToEnd,
    kOpCheckNotes,
    kOpCompare,
    kOpAddNumerator,
    kOpCorrectBrackets,
    kOpMergeTwoLevelTitles,
    kOpBreak,
    kOpDebug,
};

namespace {

// Blanks between an item's name and its code.
constexpr const char* kItemGap = "     ";

// An empty label also means that its field is disabled, so there is no separate flag for the begin
// and end fields.
struct ScopeRule {
  const char* beginLabel;
  const char* endLabel;
  bool sizeRange;
  bool exclusions;
  bool invert;
};

// The row number is the scope kind. Kind 1 has a size range but no begin or end text; kind 4 has
// both texts but no size range or exclusions.
const ScopeRule kScopeRules[kScopeKindCount] = {
    {"", "", false, false, false},
    {"", "", true, false, true},
    {"Begin substring", "End substring", true, true, true},
    {"Begin line substring", "End  line substring", true, true, true},
    {"Begin word delimiter", "End word delimiter", false, false, true},
};

// The row number is the operation code, not the list index. Empty texts disable the matching
// field: row 3 leaves only OLD usable, for the script name.
const OperationFieldLabels kOperationLabels[kOperationCount] = {
    {"Old text", "New text"},
    {"Prefix", "Suffix"},
    {"", ""},
    {"Script name", ""},
    {"", ""},
    {"Begin tag", "End tag"},
    {"Representive Wildcard character (for some values use comma)",
     "Ranges: MinSz, MaxSz, Val, Val,... FromVal - ToVal ..."},
    {"", ""},
    {"New begin text", "New end text"},
    {"Prefix characters - Non nesting (e.g acde...)", "Prefix characters - Nesting"},
    {"", ""},
    {"Begin note delimiter  (e.g < )", "End note delimiter  (e.g > )"},
    {"Begin tag  (or tags seperated by '|')", "End tag  (or tags seperated by '|')"},
    {"CommentPrefix, CommentSuffix", "CommentPrefix2ndFile, CommentSuffix2ndFile"},
    {"Begin scope text", "End scope text"},
    {"Begin area text", "End area text"},
    {"BeginAreaTxt,  NewBeginTxt,  [NotesPrefix, Delim] ", "EndAreaTxt,  NewEndTxt,  [NotesSuffix]"},
    {"<LinkBegin>,       <LinkEnd>", "<NoteNumBeg>,     <NoteNumEnd>"},
    {"Debug mode and param 1", "Debug mode param 2 (see help)"},
    {"Relevant chars to compare", ""},
    {"BeginScopeText ('Scopes' section is not relevant on this mode)",
     "EndScopeText ('Scopes' section is not relevant on this mode)"},
    {"Begin tag", "End tag"},
    {"Numer added prefix (optional)", "Numer added suffix (optional)"},
    {"Open bracket single char:   ( or { or [ or <...", "Close bracket single char:   ] or } or ) or > ..."},
    {"High title level         @ or # or ^", "Low title level           @ or # or ^"},
    {"", ""},
    {"Old text", "New text"},
    {"", ""},
};

constexpr const char* kConditionTextLabel = "Text   (use '|' delimiter for some texts)";

}  // namespace

// The name "Unknown" with code 40 gives "Unknown     [40]", from which CodeFromItemText gets 40
// again.
std::string ComboItemText(std::string_view name, int code) {
  return std::string(name) + kItemGap + "[" + std::to_string(code) + "]";
}

int CodeFromItemText(std::string_view text) {
  // The first bracket is taken, so a display name with a "[" of its own would hide the code.
  std::size_t bracket = text.find('[');
  if (bracket == std::string_view::npos) return 0;
  return ParseDecimal(text.substr(bracket + 1));
}

std::vector<std::string> ScopeComboItems() {
  std::vector<std::string> items;
  for (int kind = 0; kind < kScopeKindCount; ++kind) items.push_back(ComboItemText(ScopeKindLabel(kind), kind));
  return items;
}

std::vector<std::string> OperationComboItems() {
  std::vector<std::string> items;
  for (int code : kOperationListCodes) items.push_back(ComboItemText(OperationLabel(code), code));
  return items;
}

std::vector<std::string> ConditionComboItems() {
  std::vector<std::string> items;
  for (int kind = 0; kind < kConditionKindCount; ++kind) items.push_back(ComboItemText(ConditionKindLabel(kind), kind));
  return items;
}

std::string UnknownComboItem(int code) { return ComboItemText("Unknown", code); }

// The 0 for a bad index is also a valid operation code, so a caller that must tell them apart has
// to check the index first.
int OperationCodeAtListIndex(int index) {
  return index >= 0 && index < kOperationListSize ? kOperationListCodes[index] : 0;
}

int OperationListIndexOf(int code) {
  for (int i = 0; i < kOperationListSize; ++i)
    if (kOperationListCodes[i] == code) return i;
  // Passing this -1 to OperationCodeAtListIndex would give 0 and lose the code, which is why an
  // unlisted code needs UnknownComboItem.
  return -1;
}

OperationFieldLabels OperationLabelsFor(int operation) {
  if (operation < 0 || operation >= kOperationCount) return {"", ""};
  return kOperationLabels[operation];
}

PanelFieldRules FieldRulesFor(int scopeKind, int operation, int conditionKind) {
  // Both values index tables below, so they are brought into range first. The condition kind
  // indexes nothing and is only compared.
  if (scopeKind < 0 || scopeKind >= kScopeKindCount) scopeKind = 0;
  if (operation < 0 || operation >= kOperationCount) operation = 0;
  PanelFieldRules r;
  const ScopeRule& scope = kScopeRules[scopeKind];
  r.beginLabel = scope.beginLabel;
  r.endLabel = scope.endLabel;
  // Scope kind 2 has the label "Begin substring" and so enables the field; kind 1 has an empty one
  // and disables it.
  r.beginEnabled = !r.beginLabel.empty();
  r.endEnabled = !r.endLabel.empty();
  r.sizeEnabled = r.sizeLabelShown = scope.sizeRange;
  r.excludeEnabled = scope.exclusions;
  r.scopeInvertEnabled = scope.invert;
  const OperationFieldLabels& labels = kOperationLabels[operation];
  r.oldLabel = labels.oldLabel;
  r.newLabel = labels.newLabel;
  r.oldEnabled = !r.oldLabel.empty();
  r.newEnabled = !r.newLabel.empty();
  r.repeatEnabled = operation == kOpReplace;
  // For kConditionAlways the label stays empty as well, so no caption is left beside a disabled
  // field.
  r.conditionTextEnabled = conditionKind != kConditionAlways;
  if (r.conditionTextEnabled) r.conditionLabel = kConditionTextLabel;
  return r;
}

std::string FieldTextFromTyped(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (char c : typed) {
    switch (c) {
      // A typed a, TAB, b becomes the four characters a, backslash, t, b, so the result can be
      // longer than the input and a length limit has to be checked on it.
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace replacer
