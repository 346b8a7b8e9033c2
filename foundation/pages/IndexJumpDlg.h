// The contents jump dialog: shows the table of contents of the page in the active pane as a
// tree and returns the numbered anchor the user picks, so that the main window can jump there.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/pages/IndexJump.h"

class IndexJumpDlg : public wxDialog {
 public:
  explicit IndexJumpDlg(wxWindow* parent);

  // Input: the text of the page (Windows-1255), set before ShowModal; the caller keeps it.
  std::string_view pageText;
  // Result after OK: the anchor with its '#', e.g. "#HtmpReportNum0012_L3".
  std::string chosenAnchor;

  // Fills the tree and runs the dialog; a page without a contents tree gives wxID_CANCEL at
  // once, without showing anything.
  int ShowModal() override;
  // Fills the tree from pageText; false when the page has no usable contents links.
  bool FillTree();
  // The OK action: takes the selected item's anchor and ends the dialog; nothing without a
  // selection.
  void Accept();

  wxTreeCtrl* Tree() const { return tree_; }
  wxButton* OkButton() const { return ok_; }

 private:
  void OnOk(wxCommandEvent&) { Accept(); }
  void OnActivated(wxTreeEvent&) { Accept(); }
  void OnCharHook(wxKeyEvent& event);

  wxTreeCtrl* tree_ = nullptr;
  wxButton* ok_ = nullptr;
};
