// The action settings panel: edits the one action of the script that is selected in the main
// window's list, as three sections (the operation with its OLD and NEW texts, the scope, the
// condition). It converts between its controls and the action's script line; the main window
// hands it the selected row's line and takes the line back after every change the user makes.
//
// The panel keeps one stored value per control. Filling the controls from the stored values is
// never a change of the user's: the change handlers do nothing meanwhile, so a half-filled panel
// never reaches the row. A text field gives back exactly the bytes it was given unless the user
// changed it; a typed TAB or line break is stored as "\t", "\r" or "\n". A code that no list
// item carries (a script from a newer version) is shown as an item "Unknown [n]" while its
// action is shown, and stored back unchanged.
#pragma once

#include <wx/panel.h>

#include <string>
#include <string_view>
#include <vector>

#include "replacer/engine/ScriptAction.h"

class wxChoice;
class wxPaintEvent;

namespace replacer {

// What the panel needs of the main window.
class ActionPanelHost {
 public:
  virtual ~ActionPanelHost() = default;
  // Whether a row of the action list is the current one.
  virtual bool MainHasCurrentRow() = 0;
  // The panel's action changed: the main window writes GetActionLine into the current row.
  virtual void MainActionChanged() = 0;
};

class ActionSettingDlg : public wxPanel {
 public:
  // host may be null (no row is ever current). The panel makes the program's help window
  // (g_ContextHelp) when there is none yet.
  ActionSettingDlg(wxWindow* parent, ActionPanelHost* host);
  ~ActionSettingDlg() override;

  // ---- The action line ------------------------------------------------------------------
  // Reads the controls and returns the line they describe; the enabled field and field 15
  // are 1 (the main window keeps the row's own enabled state).
  void GetActionLine(std::string& line);
  std::string GetActionLine();
  // Shows a line; false when it is not an action line (the default action is shown then).
  bool SetActionLine(std::string_view line);

  // ---- Enabling and labels --------------------------------------------------------------
  // A change of the flag switches the panel's fields (UpdateFieldLabels with true).
  void SetEnabled(bool enabled);
  bool IsPanelEnabled() const { return enabled_; }
  // The labels and the enabled fields for the scope, operation and condition shown. With
  // applyEnabled the fields first follow the panel's enabled flag; a disabled panel keeps every
  // switched field disabled.
  void UpdateFieldLabels(bool applyEnabled);

  // ---- The drop-down lists --------------------------------------------------------------
  // The code of the item shown in each list (from the item's text).
  int ScopeFromCombo() const;
  int OperationFromCombo() const;
  int ConditionFromCombo() const;
  // The code of operation item index; 0 outside the list.
  int OperationFromComboIndex(int index) const;
  // The index of the first operation item with the code; 0 when there is none.
  int ComboIndexFromOperation(int code) const;

  // ---- Changes --------------------------------------------------------------------------
  // A field changed by the user: without a current row the change is undone; otherwise the
  // stored values are read, the main window is told and the help refreshed.
  void OnFieldChanged();
  // A list's selection changed by the user: OnFieldChanged, then the labels.
  void OnSelectionChanged();

  // ---- Help and editors -----------------------------------------------------------------
  // Refreshes the help window for the chosen operation, when it is shown.
  void ShowOperationHelp();
  // "?": centres the help window over the panel and shows it.
  void OnHelpButton();
  // "W.C ? ": the wildcard help box.
  void ShowWildcardHelp();
  // "..." beside OLD: the replace-pair editor (ReplaceTable ADD), the script picker (Call
  // another script) or the wrap presets (Wrap entire scope); nothing for other operations.
  void OnOldTextMenu();
  // The scripts a call can name (the user's Scripts folder, then the program's); the count.
  int PickScriptName(std::vector<std::string>& names, int maximum);
  // The replace-pair editor over two texts; true (and the texts changed) on OK.
  bool EditReplacePairs(std::string& oldText, std::string& newText);
  // "..." beside the condition text: the zoom editor, one alternative a line.
  void EditConditionText();

 private:
  // A text field's stored bytes and the text its control showed for them.
  struct TextField {
    int id;
    std::string bytes;
    wxString shown;
  };
  // A check box's stored value (any number: unchanged unless the box is clicked).
  struct FlagField {
    int id;
    int value;
  };
  enum TextIndex { kBegin, kEnd, kOld, kNew, kCondition, kSizeMin, kSizeMax, kTextCount };
  enum FlagIndex {
    kRepeat,
    kScopeInvert,
    kExcludeBegin,
    kExcludeEnd,
    kConditionInvert,
    kOldWildcard,
    kConditionWildcard,
    kFlagCount
  };

  // Controls to stored values, and back (the change handlers do nothing meanwhile).
  void ReadControls();
  void WriteControls();
  void StoreAction(const ScriptAction& action);
  // Each list holds its fixed items and, while such an action is shown, one "Unknown" item.
  void ResetUnknownItems();
  int SelectCode(wxChoice* choice, int code, bool addUnknown);
  int CodeAt(const wxChoice* choice, int index) const;
  int CodeShown(const wxChoice* choice) const;
  void SetFieldEnabled(int id, bool enabled);
  void SetLabelText(int id, const std::string& text);
  void OnPaint(wxPaintEvent& event);
  wxWindow* MenuOwner();

  ActionPanelHost* host_;
  bool enabled_ = true;
  // Set while the controls are filled from the stored values.
  bool filling_ = false;
  wxChoice* scopeCombo_ = nullptr;
  wxChoice* operationCombo_ = nullptr;
  wxChoice* conditionCombo_ = nullptr;
  unsigned fixedScopeItems_ = 0, fixedOperationItems_ = 0, fixedConditionItems_ = 0;
  int scopeIndex_ = 0, operationIndex_ = 0, conditionIndex_ = 0;
  TextField texts_[kTextCount];
  FlagField flags_[kFlagCount];
};

}  // namespace replacer
