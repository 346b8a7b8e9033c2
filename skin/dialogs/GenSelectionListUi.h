// The list of check boxes as a skinned dialog: the user checks names, with "ALL", "NONE", an
// optional "Save and exit" and an optional "Copy to all"; it opens at the mouse cursor.
#pragma once

#include <string>
#include <vector>

#include "skin/XDialog.h"
#include "skin/dialogs/SelectionLists.h"

class MyList;

class GenSelectionList : public XDialog, public GenSelectionListCore {
 public:
  explicit GenSelectionList(wxWindow* parent);
  ~GenSelectionList() override;
  // wxID_OK (also after "Save and exit": see saveAndExit) or wxID_CANCEL.
  int DoModal();

  MyList* List() const { return list_; }
  // The handlers, also for tests.
  void OnOK();
  void OnCancel();
  void OnAll();
  void OnNone();
  void OnSaveAndExit();
  void OnCopyToAll();
  // Where the cursor puts the dialog (the cursor and the desktop height as read now).
  void PlaceAtMouse();

 private:
  void OnInit(wxInitDialogEvent& event);
  void ReadChecks();
  void Finish(int code);
  MyList* list_ = nullptr;
};

// The commentaries' check list of the renderer: the list of check boxes with the names, their
// flags changed only on OK. Returns 0 when cancelled, 1 when confirmed. At most 255 entries.
int RunGenSelectionListDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& names,
                              std::vector<bool>& checked, bool optionFlag = false, int optionValue = 0);
