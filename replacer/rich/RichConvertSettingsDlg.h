// "Rich Convert Settings": edits the conversion rules and the exported-tag flags of a settings
// record. The rules stand in a list (condition, action, the rule line); the selected rule is
// edited in two rows of combo boxes (Old: the condition, New: the action) and six edit boxes,
// and every edit is written into the selected row at once. OK stores the list into the record
// (StoreSettings); Cancel (Esc, the close box) leaves the record as it was.
#pragma once

#include <wx/dialog.h>

#include <array>
#include <string>

class wxCheckBox;
class wxComboBox;
class wxDC;
class wxTextCtrl;
class MyList;

namespace replacer {

class RichConvertSettings;
class RichTextModel;

class RichConvertSettingsDlg : public wxDialog {
 public:
  explicit RichConvertSettingsDlg(wxWindow* parent);
  int ShowModal() override;

  RichConvertSettings* settings = nullptr;
  RichTextModel* model = nullptr;

  // Builds the list and the combo lists from settings and model (ShowModal does it first).
  void InitContents();
  void OnNewRule();
  void OnDeleteRule();
  void OnUp();
  void OnDown();
  void SelectRule(int row);
  void ApplyEditors();
  void StoreSettings();
  void EnableEditors(bool enable);
  // The colour the swatch above the Old (or New) colour box shows, or -1 for the empty one.
  long SwatchColor(bool newBox) const;

  MyList* List() const { return list_; }
  // The combo box of a rule field (ConvertRule::Field), or null; the edit box of a number or
  // delimiter field, or null.
  wxComboBox* Combo(int field) const;
  wxTextCtrl* Edit(int field) const;
  wxCheckBox* Check(int id) const;

  static const char* HelpText();

 private:
  void LoadSettingsIntoList();
  void FillCombos();
  void LoadRowIntoEditors(int row);
  void StoreEditorsIntoRow(int row);
  void OnComboSelChange(wxComboBox* box);
  void PaintColorSwatches(wxDC& dc);

  MyList* list_ = nullptr;
  std::array<wxComboBox*, 30> combos_{};
  std::array<wxTextCtrl*, 30> edits_{};
  bool loading_ = false;
  bool initialised_ = false;
};

}  // namespace replacer
