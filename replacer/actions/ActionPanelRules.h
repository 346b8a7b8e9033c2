// The rules of the action settings panel without its window: the items of its three drop-down
// lists and the codes they carry, which fields are labelled and enabled for a scope kind, an
// operation and a condition kind, and how a typed text becomes a field of a script line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace replacer {

// Ids of the panel's controls.
enum ActionPanelId : int {
  kIdScopeCombo = 1013,
  kIdOperationCombo = 1014,
  kIdConditionCombo = 1015,
  kIdBeginEdit = 1016,
  kIdEndEdit = 1017,
  kIdScopeInvert = 1018,
  kIdOldEdit = 1019,
  kIdNewEdit = 1020,
  kIdEnsureRepeat = 1021,
  kIdBeginLabel = 1023,
  kIdOldLabel = 1024,
  kIdNewLabel = 1025,
  kIdEndLabel = 1026,
  kIdConditionEdit = 1027,
  kIdConditionLabel = 1028,
  kIdSizeMinEdit = 1029,
  kIdSizeMaxEdit = 1030,
  kIdConditionInvert = 1031,
  kIdExcludeBegin = 1032,
  kIdExcludeEnd = 1034,
  kIdScopesAnchor = 1037,
  kIdConditionsAnchor = 1038,
  kIdOperationAnchor = 1039,
  kIdOldWildcard = 1042,
  kIdConditionWildcard = 1043,
  kIdWildcardHelpButton = 1045,
  kIdHelpButton = 1046,
  kIdOldMenuButton = 1047,
  kIdConditionEditorButton = 1048,
  kIdSizeLabel = 1049,
};

// The controls that follow the panel's enabled flag, in the order they are switched.
extern const int kPanelSwitchedControls[20];

// The operation list's order: the code of each item (the index is not the code).
constexpr int kOperationListSize = 28;
extern const int kOperationListCodes[kOperationListSize];

// The text of a list item: the display name, a run of blanks and the code in brackets.
std::string ComboItemText(std::string_view name, int code);
// The code of an item's text: the number after its first "["; 0 without one.
int CodeFromItemText(std::string_view text);
// The items of the three lists, in list order.
std::vector<std::string> ScopeComboItems();
std::vector<std::string> OperationComboItems();
std::vector<std::string> ConditionComboItems();
// The item that stands for a code no item carries (a script from a newer version): shown while
// that action is, so that its code is stored back unchanged.
std::string UnknownComboItem(int code);

// The code of operation item index; 0 outside the list.
int OperationCodeAtListIndex(int index);
// The index of the first operation item with the code; -1 when no item carries it.
int OperationListIndexOf(int code);

// What the panel shows for a scope kind, an operation code and a condition kind.
struct PanelFieldRules {
  std::string beginLabel, endLabel;   // 1023, 1026
  std::string oldLabel, newLabel;     // 1024, 1025
  std::string conditionLabel;         // 1028
  bool beginEnabled = false;          // 1016
  bool endEnabled = false;            // 1017
  bool sizeEnabled = false;           // 1029, 1030
  bool sizeLabelShown = false;        // 1049
  bool excludeEnabled = false;        // 1032, 1034
  bool scopeInvertEnabled = false;    // 1018
  bool oldEnabled = false;            // 1019
  bool newEnabled = false;            // 1020
  bool repeatEnabled = false;         // 1021
  bool conditionTextEnabled = false;  // 1027 and its "..." button 1048
};
// Scopes outside 0-4 and operations outside 0-27 are ruled as 0; any condition kind but 0
// enables the condition text.
PanelFieldRules FieldRulesFor(int scopeKind, int operation, int conditionKind);

// The OLD and NEW labels of an operation code (empty texts outside 0-27).
struct OperationFieldLabels {
  const char* oldLabel;
  const char* newLabel;
};
OperationFieldLabels OperationLabelsFor(int operation);

// A text typed into a one-line field as a field of a script line: a TAB would start a new field
// and a line break a new line, so TAB, CR and LF are written as the escapes "\t", "\r" and "\n",
// which a run decodes back into the bytes.
std::string FieldTextFromTyped(std::string_view typed);

}  // namespace replacer
