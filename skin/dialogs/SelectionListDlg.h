// The one-column pick list as a skinned dialog: a record of a file (mode 0), the caller's list
// to reorder (mode 1) or to pick one entry from (mode 2).
#pragma once

#include "skin/XDialog.h"
#include "skin/dialogs/SelectionLists.h"

class MyList;
class wxButton;

class SelectionListDlg : public XDialog, public SelectionListCore {
 public:
  explicit SelectionListDlg(wxWindow* parent);
  ~SelectionListDlg() override;
  // wxID_OK or wxID_CANCEL.
  int DoModal();

  MyList* List() const { return list_; }
  // The handlers, also for tests.
  void OnOK();
  void OnCancel();
  void OnMoveUp();
  void OnMoveDown();
  void OnListDoubleClick();

 private:
  void OnInit(wxInitDialogEvent& event);
  void FillList();
  void Finish(int code);
  MyList* list_ = nullptr;
  wxButton* up_ = nullptr;
  wxButton* down_ = nullptr;
};
