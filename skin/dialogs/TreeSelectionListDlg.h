// The tree selection dialog: a plain right-to-left tree of up to 256 items, picked with the
// keyboard, with check marks when the caller gives flags.
#pragma once

#include <wx/treectrl.h>

#include <array>

#include "skin/dialogs/CommonDialogUi.h"
#include "skin/dialogs/TreeSelection.h"

class wxTextCtrl;

class TreeSelectionListDlg : public CoreDialog<TreeSelectionCore> {
 public:
  explicit TreeSelectionListDlg(wxWindow* parent);
  int DoModal();

  wxTreeCtrl* Tree() const { return tree_; }
  wxTextCtrl* StatusField() const { return status_; }
  // The index of the tree's selected item, -1 for none.
  int SelectedIndex() const;
  void OnOK() { Confirm(SelectedIndex()); }

 protected:
  void OnDialogTimer(unsigned id) override;
  void SetTreeItemText(int index, const std::string& text) override;
  void SetStatusField(const std::string& text) override;
  void FocusStatus() override;
  void FocusTree() override;

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnCharHook(wxKeyEvent& event);
  wxTreeCtrl* tree_ = nullptr;
  wxTextCtrl* status_ = nullptr;
  std::array<wxTreeItemId, kMaxItems> items_;
};
