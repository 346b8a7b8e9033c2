/*
 * Keeps one action in three forms: the script line, the stored values (texts_, flags_ and the
 * three list indexes) and what the controls show. A line comes in through SetActionLine, which
 * parses it, stores it and fills the controls; it goes out through GetActionLine, which first
 * reads the controls back. A user's edit runs through OnFieldChanged, which updates the stored
 * values and then tells the host. After StoreAction the controls must be filled before anything
 * reads them, and the labels are worked out last, because they depend on the selections on screen.
 */
#include "replacer/actions/ActionSettingDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "foundation/messages/UserMessage.h"
#include "platform/WxText.h"
#include "replacer/PopupChoice.h"
#include "replacer/PopupChoiceUi.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/actions/ActionDialogsUi.h"
#include "replacer/actions/ActionEditing.h"
#include "replacer/actions/ActionHelp.h"
#include "replacer/actions/ActionPanelRules.h"
#include "replacer/actions/ActionsContextHelp.h"
#include "replacer/actions/ReplacesListDlg.h"
#include "replacer/actions/ZoomEditDlg.h"

namespace replacer {

namespace {

// The most script names the call's menu offers.
constexpr int kMaxScriptNames = 512;

const wxColour kBandColour(112, 140, 177);
const wxColour kBandShadowColour(65, 84, 110);
const wxColour kControlTextColour(96, 121, 148);
constexpr int kBandHeight = 20;

// The caption bands, each painted at the top edge of its hidden anchor label.
struct CaptionBand {
  int anchorId;
  const char* caption;
};
const CaptionBand kCaptionBands[] = {
    {kIdScopesAnchor, "Scopes"},
    {kIdConditionsAnchor, "Conditions"},
    {kIdOperationAnchor, "Operation"},
};

// Controls in the panel's colours (the edits are black on white).
const int kColouredControls[] = {
    kIdOldLabel,        kIdNewLabel,     kIdBeginLabel,    kIdEndLabel,           kIdConditionLabel,
    kIdSizeLabel,       kIdEnsureRepeat, kIdScopeInvert,   kIdExcludeBegin,       kIdExcludeEnd,
    kIdConditionInvert, kIdHelpButton,   kIdOldMenuButton, kIdWildcardHelpButton, kIdConditionEditorButton,
};
const int kEditControls[] = {kIdOldEdit,       kIdNewEdit,     kIdBeginEdit,  kIdEndEdit,
                             kIdConditionEdit, kIdSizeMinEdit, kIdSizeMaxEdit};

}  // namespace

// The entries of texts_ and flags_ stand in the order of TextIndex and FlagIndex, and StoreAction
// and GetActionLine list the action's members in that same order. A new field has to go into all
// of these at the same place, or values end up in the wrong controls. The initial flag values last
// only until StoreAction below overwrites them.
ActionSettingDlg::ActionSettingDlg(wxWindow* parent, ActionPanelHost* host)
    : host_(host),
      texts_{{kIdBeginEdit, {}, {}},     {kIdEndEdit, {}, {}},     {kIdOldEdit, {}, {}},    {kIdNewEdit, {}, {}},
             {kIdConditionEdit, {}, {}}, {kIdSizeMinEdit, {}, {}}, {kIdSizeMaxEdit, {}, {}}},
      flags_{{kIdEnsureRepeat, 0},    {kIdScopeInvert, 0}, {kIdExcludeBegin, 0},     {kIdExcludeEnd, 0},
             {kIdConditionInvert, 0}, {kIdOldWildcard, 1}, {kIdConditionWildcard, 1}} {
  // Create alone makes a panel without child controls, so lookups by id can give null afterwards;
  // hence the null tests throughout.
  if (!LoadActionPanelLayout(this, parent, "IDD_ACTION_SETTINGS")) Create(parent);
  SetBackgroundColour(*wxWHITE);
  scopeCombo_ = dynamic_cast<wxChoice*>(FindWindow(kIdScopeCombo));
  operationCombo_ = dynamic_cast<wxChoice*>(FindWindow(kIdOperationCombo));
  conditionCombo_ = dynamic_cast<wxChoice*>(FindWindow(kIdConditionCombo));
  // The count is taken once the fixed items are in and marks where ResetUnknownItems cuts the list
  // back: with 8 fixed items, anything from index 8 on is temporary. A missing list leaves the
  // count at 0.
  auto fill = [](wxChoice* choice, const std::vector<std::string>& items, unsigned& count) {
    if (!choice) return;
    for (const std::string& item : items) choice->Append(plat::ToWx(item));
    count = choice->GetCount();
  };
  fill(scopeCombo_, ScopeComboItems(), fixedScopeItems_);
  fill(operationCombo_, OperationComboItems(), fixedOperationItems_);
  fill(conditionCombo_, ConditionComboItems(), fixedConditionItems_);

  for (int id : kColouredControls)
    if (wxWindow* w = FindWindow(id)) w->SetForegroundColour(kControlTextColour);
  for (int id : kEditControls)
    if (wxWindow* w = FindWindow(id)) {
      w->SetForegroundColour(*wxBLACK);
      w->SetBackgroundColour(*wxWHITE);
    }

  // Command events travel from a control up to its parent, so the panel can bind them by id, even
  // for a control the layout did not supply.
  for (const TextField& field : texts_)
    Bind(
        wxEVT_TEXT,
        [this](wxCommandEvent&) {
          if (!filling_) OnFieldChanged();
        },
        field.id);
  for (const FlagField& flag : flags_)
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent&) {
          if (!filling_) OnFieldChanged();
        },
        flag.id);
  // The lists have a handler of their own because a new scope, operation or condition also changes
  // which fields apply and what their labels say.
  for (int id : {kIdScopeCombo, kIdOperationCombo, kIdConditionCombo})
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
          if (!filling_) OnSelectionChanged();
        },
        id);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelpButton(); }, kIdHelpButton);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowWildcardHelp(); }, kIdWildcardHelpButton);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOldTextMenu(); }, kIdOldMenuButton);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditConditionText(); }, kIdConditionEditorButton);
  Bind(wxEVT_PAINT, &ActionSettingDlg::OnPaint, this);

  // The controls show the default action, labelled for it.
  StoreAction(ScriptAction());
  WriteControls();
  UpdateFieldLabels(false);
  // A later panel finds the pointer set and shares the window. Once the owning panel is gone the
  // pointer is null, and the help button does nothing until another panel is constructed.
  if (!g_ContextHelp) {
    g_ContextHelp = new ActionsContextHelp(this);
    g_ContextHelp->Hide();
  }
}

// The help window is one of the panel's children: it goes with the panel (and clears
// g_ContextHelp as it goes).
ActionSettingDlg::~ActionSettingDlg() = default;

// ---- Stored values -------------------------------------------------------------------------

void ActionSettingDlg::StoreAction(const ScriptAction& a) {
  // Leftover items go first, which limits each list to one unknown item. SelectCode may append an
  // item and return its index, so cutting the lists back after it would leave that index pointing
  // past the end.
  ResetUnknownItems();
  scopeIndex_ = SelectCode(scopeCombo_, a.scopeKind, true);
  operationIndex_ = SelectCode(operationCombo_, a.operation, true);
  conditionIndex_ = SelectCode(conditionCombo_, a.conditionKind, true);
  const std::string* texts[kTextCount] = {&a.beginText,     &a.endText, &a.oldText, &a.newText,
                                          &a.conditionText, &a.sizeMin, &a.sizeMax};
  for (int i = 0; i < kTextCount; ++i) {
    texts_[i].bytes = *texts[i];
    // With shown emptied, a ReadControls at this point would take the previous text in the control
    // for a user's edit and overwrite the new bytes. WriteControls has to run before that; it sets
    // shown again.
    texts_[i].shown.clear();
  }
  const int values[kFlagCount] = {a.ensureRepeat,    a.scopeInvert,    a.excludeBegin,        a.excludeEnd,
                                  a.conditionInvert, a.oldHasWildcard, a.conditionHasWildcard};
  for (int i = 0; i < kFlagCount; ++i) flags_[i].value = values[i];
}

// Texts and flags are copied only where a control differs from what is stored, so repeated calls
// change nothing more. Selections are simply taken over; with no item selected the index becomes
// -1, which CodeAt turns into code 0.
void ActionSettingDlg::ReadControls() {
  if (scopeCombo_) scopeIndex_ = scopeCombo_->GetSelection();
  if (operationCombo_) operationIndex_ = operationCombo_->GetSelection();
  if (conditionCombo_) conditionIndex_ = conditionCombo_->GetSelection();
  for (TextField& field : texts_) {
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(field.id));
    if (!edit) continue;
    wxString value = edit->GetValue();
    // The comparison is with the text the control showed, not with the bytes. Bytes that would not
    // survive the trip through the control therefore stay intact until the user edits the field.
    if (value == field.shown) continue;
    field.bytes = FieldTextFromTyped(plat::FromWx(value));
    field.shown = value;
  }
  for (FlagField& flag : flags_) {
    auto* box = dynamic_cast<wxCheckBox*>(FindWindow(flag.id));
    // Only the checked state is compared, so a stored 2 with a checked box stays 2. Clearing the
    // box stores 0, and checking it again stores 1.
    if (box && box->GetValue() != (flag.value != 0)) flag.value = box->GetValue() ? 1 : 0;
  }
}

void ActionSettingDlg::WriteControls() {
  // The earlier state is put back at the end instead of false, so a fill inside another fill does
  // not switch the change handlers on too early.
  const bool outer = filling_;
  filling_ = true;
  if (scopeCombo_) scopeCombo_->SetSelection(scopeIndex_);
  if (operationCombo_) operationCombo_->SetSelection(operationIndex_);
  if (conditionCombo_) conditionCombo_->SetSelection(conditionIndex_);
  for (TextField& field : texts_) {
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(field.id));
    if (!edit) continue;
    // ChangeValue sets the text without sending wxEVT_TEXT, which SetValue would send.
    edit->ChangeValue(plat::ToWx(field.bytes));
    // What the control holds now stands for the stored bytes.
    field.shown = edit->GetValue();
  }
  for (const FlagField& flag : flags_)
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(flag.id))) box->SetValue(flag.value != 0);
  filling_ = outer;
}

void ActionSettingDlg::ResetUnknownItems() {
  const bool outer = filling_;
  filling_ = true;
  // Items are deleted from the end, so the fixed ones keep their indexes: a list of 9 with 8 fixed
  // items loses index 8 only. If the deleted item was the selected one the list needs a new
  // selection, which WriteControls sets later.
  auto reset = [](wxChoice* choice, unsigned fixed) {
    if (!choice) return;
    while (choice->GetCount() > fixed) choice->Delete(choice->GetCount() - 1);
  };
  reset(scopeCombo_, fixedScopeItems_);
  reset(operationCombo_, fixedOperationItems_);
  reset(conditionCombo_, fixedConditionItems_);
  filling_ = outer;
}

// Returns the index of the first item with the code and leaves the selection itself alone;
// WriteControls applies it. Without a match and without addUnknown the result is 0, the same as
// for a match on the first item.
int ActionSettingDlg::SelectCode(wxChoice* choice, int code, bool addUnknown) {
  if (!choice) return 0;
  for (unsigned i = 0; i < choice->GetCount(); ++i)
    if (CodeAt(choice, static_cast<int>(i)) == code) return static_cast<int>(i);
  if (!addUnknown) return 0;
  // Append returns the index of the new item: after 8 fixed items (0 to 7) it is 8. CodeAt later
  // reads the code back out of this text, so UnknownComboItem and CodeFromItemText must agree on
  // its format.
  return choice->Append(plat::ToWx(UnknownComboItem(code)));
}

// An index of -1, which GetSelection gives when nothing is selected, yields 0, as does one past
// the end.
int ActionSettingDlg::CodeAt(const wxChoice* choice, int index) const {
  if (!choice || index < 0 || index >= static_cast<int>(choice->GetCount())) return 0;
  return CodeFromItemText(plat::FromWx(choice->GetString(static_cast<unsigned>(index))));
}

// Reads the selection on screen, whereas CodeAt with a stored index gives the choice last taken
// over. The two can differ between a user's choice and the next ReadControls.
int ActionSettingDlg::CodeShown(const wxChoice* choice) const {
  return choice ? CodeFromItemText(plat::FromWx(choice->GetStringSelection())) : 0;
}

// ---- The action line -----------------------------------------------------------------------

void ActionSettingDlg::GetActionLine(std::string& line) {
  // Edits that no handler has stored yet get into the line this way, whatever the caller did
  // before.
  ReadControls();
  // Members without a control on this panel keep the values of a fresh ScriptAction, not those of
  // the line last shown.
  ScriptAction a;
  a.scopeKind = CodeAt(scopeCombo_, scopeIndex_);
  a.operation = OperationFromComboIndex(operationIndex_);
  a.conditionKind = CodeAt(conditionCombo_, conditionIndex_);
  std::string* texts[kTextCount] = {&a.beginText,     &a.endText, &a.oldText, &a.newText,
                                    &a.conditionText, &a.sizeMin, &a.sizeMax};
  for (int i = 0; i < kTextCount; ++i) *texts[i] = texts_[i].bytes;
  std::int32_t* values[kFlagCount] = {&a.ensureRepeat,    &a.scopeInvert,    &a.excludeBegin,        &a.excludeEnd,
                                      &a.conditionInvert, &a.oldHasWildcard, &a.conditionHasWildcard};
  for (int i = 0; i < kFlagCount; ++i) *values[i] = flags_[i].value;
  a.FormatActionLine(line);
}

std::string ActionSettingDlg::GetActionLine() {
  std::string line;
  GetActionLine(line);
  return line;
}

bool ActionSettingDlg::SetActionLine(std::string_view line) {
  ScriptAction a;
  const bool parsed = a.ParseActionLine(line);
  // A failed parse does not end the method: the action is stored and shown all the same, so the
  // previous line's values do not linger in the panel for GetActionLine to return.
  StoreAction(a);
  WriteControls();
  // Has to follow WriteControls, since the rules are looked up from the selections on screen.
  UpdateFieldLabels(false);
  ShowOperationHelp();
  return parsed;
}

// ---- Enabling and labels -------------------------------------------------------------------

void ActionSettingDlg::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  // Set before the call, because UpdateFieldLabels and SetFieldEnabled both read the flag.
  enabled_ = enabled;
  UpdateFieldLabels(true);
}

void ActionSettingDlg::SetFieldEnabled(int id, bool enabled) {
  // A disabled panel keeps its fields disabled whatever the rules say.
  if (!enabled_) return;
  if (wxWindow* w = FindWindow(id); w && w->IsEnabled() != enabled) w->Enable(enabled);
}

void ActionSettingDlg::SetLabelText(int id, const std::string& text) {
  // GetLabelText and SetLabelText treat an ampersand as plain text, where SetLabel would take it
  // for a shortcut mark.
  if (auto* label = dynamic_cast<wxStaticText*>(FindWindow(id))) {
    wxString wanted = plat::ToWx(text);
    if (label->GetLabelText() != wanted) label->SetLabelText(wanted);
  }
}

// With applyEnabled the switched controls first take the panel's flag, and the rules then turn off
// those that do not apply. Without it, a disabled panel still gets new label texts while
// SetFieldEnabled leaves its fields alone; the rules skipped that way are applied when
// SetEnabled(true) comes back here.
void ActionSettingDlg::UpdateFieldLabels(bool applyEnabled) {
  if (applyEnabled) {
    for (int id : kPanelSwitchedControls)
      if (wxWindow* w = FindWindow(id); w && w->IsEnabled() != enabled_) w->Enable(enabled_);
    if (!enabled_) return;
  }
  const PanelFieldRules r = FieldRulesFor(ScopeFromCombo(), OperationFromCombo(), ConditionFromCombo());
  SetLabelText(kIdBeginLabel, r.beginLabel);
  SetLabelText(kIdEndLabel, r.endLabel);
  SetFieldEnabled(kIdBeginEdit, r.beginEnabled);
  SetFieldEnabled(kIdEndEdit, r.endEnabled);
  SetFieldEnabled(kIdSizeMinEdit, r.sizeEnabled);
  SetFieldEnabled(kIdSizeMaxEdit, r.sizeEnabled);
  // This label is shown or hidden, not enabled or disabled, so it follows the rules even when the
  // call comes with false on a disabled panel.
  if (wxWindow* w = FindWindow(kIdSizeLabel)) w->Show(r.sizeLabelShown);
  SetFieldEnabled(kIdExcludeBegin, r.excludeEnabled);
  SetFieldEnabled(kIdExcludeEnd, r.excludeEnabled);
  SetFieldEnabled(kIdScopeInvert, r.scopeInvertEnabled);

  SetLabelText(kIdOldLabel, r.oldLabel);
  SetLabelText(kIdNewLabel, r.newLabel);
  SetFieldEnabled(kIdOldEdit, r.oldEnabled);
  SetFieldEnabled(kIdNewEdit, r.newEnabled);
  SetFieldEnabled(kIdEnsureRepeat, r.repeatEnabled);

  SetLabelText(kIdConditionLabel, r.conditionLabel);
  SetFieldEnabled(kIdConditionEdit, r.conditionTextEnabled);
  // The button edits the same text as the field, so it shares the field's rule.
  SetFieldEnabled(kIdConditionEditorButton, r.conditionTextEnabled);
}

// ---- The drop-down lists -------------------------------------------------------------------

int ActionSettingDlg::ScopeFromCombo() const { return CodeShown(scopeCombo_); }
int ActionSettingDlg::OperationFromCombo() const { return CodeShown(operationCombo_); }
int ActionSettingDlg::ConditionFromCombo() const { return CodeShown(conditionCombo_); }

int ActionSettingDlg::OperationFromComboIndex(int index) const { return CodeAt(operationCombo_, index); }

// A result of 0 can mean either a match on the first item or no match; a caller that must know has
// to check the item's code.
int ActionSettingDlg::ComboIndexFromOperation(int code) const {
  if (!operationCombo_) return 0;
  for (unsigned i = 0; i < operationCombo_->GetCount(); ++i)
    if (CodeAt(operationCombo_, static_cast<int>(i)) == code) return static_cast<int>(i);
  return 0;
}

// ---- Changes -------------------------------------------------------------------------------

void ActionSettingDlg::OnFieldChanged() {
  if (!host_ || !host_->MainHasCurrentRow()) {
    // The stored values still describe the panel as it was before the edit, so filling the
    // controls from them takes the edit back.
    WriteControls();
    return;
  }
  ReadControls();
  host_->MainActionChanged();
  ShowOperationHelp();
}

void ActionSettingDlg::OnSelectionChanged() {
  OnFieldChanged();
  ReadControls();
  // Without a current row OnFieldChanged has already restored the old selection, so the labels are
  // then worked out for the restored item and not for the one the user picked.
  UpdateFieldLabels(false);
}

// ---- Help and editors ----------------------------------------------------------------------

void ActionSettingDlg::ShowOperationHelp() {
  ReadControls();
  if (!g_ContextHelp || !g_ContextHelp->IsShown()) return;
  g_ContextHelp->SetHelpText(OperationHelpText(OperationFromCombo()));
}

void ActionSettingDlg::OnHelpButton() {
  if (!g_ContextHelp) return;
  g_ContextHelp->CentreOnParent();
  g_ContextHelp->Show();
  g_ContextHelp->Raise();
  // Comes after Show, because ShowOperationHelp leaves a hidden window's text alone.
  ShowOperationHelp();
}

void ActionSettingDlg::ShowWildcardHelp() { ShowUserMessage(WildcardHelpText(), {}, kMsgOk); }

// Climbs from the panel to the frame or dialog around it, so that menus and modal editors belong
// to the whole window.
wxWindow* ActionSettingDlg::MenuOwner() { return wxGetTopLevelParent(this); }

// Each case changes texts_ first, then fills the controls, then reports the change. WriteControls
// also renews shown, so the ReadControls that follows in GetActionLine finds no difference and
// keeps the chosen bytes exactly.
void ActionSettingDlg::OnOldTextMenu() {
  ReadControls();
  switch (OperationFromCombo()) {
    case kOpReplaceTableAdd:
      if (EditReplacePairs(texts_[kOld].bytes, texts_[kNew].bytes)) {
        WriteControls();
        OnFieldChanged();
      }
      break;
    case kOpCallScript: {
      std::vector<std::string> names;
      int count = PickScriptName(names, kMaxScriptNames);
      int chosen = PickFromPopupMenu(names, count, 0, {}, kPopupItemMaxLength, MenuOwner());
      // A negative result means nothing was picked; the OLD text stays and the host is not told.
      if (chosen < 0) break;
      texts_[kOld].bytes = names[static_cast<std::size_t>(chosen)];
      WriteControls();
      if (host_) host_->MainActionChanged();
      break;
    }
    case kOpWrap: {
      std::vector<std::string> names;
      // The names are listed in the order of kWrapPresets, so the chosen index serves both: 2
      // picks the third name and kWrapPresets[2], whose prefix goes to OLD and suffix to NEW.
      for (const WrapPreset& preset : kWrapPresets) names.emplace_back(preset.name);
      int chosen = PickFromPopupMenu(names, kWrapPresetCount, 0, {}, kPopupItemMaxLength, MenuOwner());
      if (chosen < 0) break;
      texts_[kOld].bytes = kWrapPresets[chosen].prefix;
      texts_[kNew].bytes = kWrapPresets[chosen].suffix;
      WriteControls();
      if (host_) host_->MainActionChanged();
      break;
    }
    default: break;
  }
}

int ActionSettingDlg::PickScriptName(std::vector<std::string>& names, int maximum) {
  const std::string folders[] = {g_ScriptsFolder, g_ProgramScriptsFolder};
  // Replaces whatever names held before, so the count returned is that of this search alone.
  names = CollectScriptNames(folders, maximum);
  return static_cast<int>(names.size());
}

// Both texts go through ListTextForEditor on the way in and ListTextFromEditor on the way out.
// They are assigned only after OK, so a cancelled dialog cannot change one side of the pairs
// without the other.
bool ActionSettingDlg::EditReplacePairs(std::string& oldText, std::string& newText) {
  ReadControls();
  ReplacesListDlg dialog(MenuOwner());
  dialog.SetTexts(ListTextForEditor(oldText), ListTextForEditor(newText));
  if (dialog.ShowModal() != wxID_OK) return false;
  oldText = ListTextFromEditor(dialog.GetOldText());
  newText = ListTextFromEditor(dialog.GetNewText());
  return true;
}

void ActionSettingDlg::EditConditionText() {
  // Lets the editor open with what the field holds now, including typing not stored yet.
  ReadControls();
  ZoomEditDlg dialog(MenuOwner());
  dialog.SetText(ListTextForEditor(texts_[kCondition].bytes));
  if (dialog.ShowModal() != wxID_OK) return;
  texts_[kCondition].bytes = ListTextFromEditor(dialog.GetText());
  WriteControls();
  OnFieldChanged();
}

// ---- Painting ------------------------------------------------------------------------------

void ActionSettingDlg::OnPaint(wxPaintEvent&) {
  // A paint handler has to create a wxPaintDC even when it draws nothing; on Windows the area
  // otherwise stays invalid and paint events keep coming.
  wxPaintDC dc(this);
  const int width = GetClientSize().x;
  dc.SetBackgroundMode(wxTRANSPARENT);
  dc.SetFont(GetFont());
  for (const CaptionBand& band : kCaptionBands) {
    wxWindow* anchor = FindWindow(band.anchorId);
    if (!anchor) continue;
    // The band follows its anchor when the layout moves it. With the anchor at y 40 the band fills
    // 40 to 59, the shadow text starts at 43 and the white text at 42.
    const int top = anchor->GetPosition().y;
    dc.SetPen(wxPen(kBandColour));
    dc.SetBrush(wxBrush(kBandColour));
    dc.DrawRectangle(0, top, width, kBandHeight);
    // The dark copy is drawn first, one pixel right and down, so that the white caption lies over
    // it.
    dc.SetTextForeground(kBandShadowColour);
    dc.DrawText(band.caption, 16, top + 3);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(band.caption, 15, top + 2);
  }
}

}  // namespace replacer
