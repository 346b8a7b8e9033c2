// The line editor: a modal window over a text file, one line at a time, the line as read above
// the line as edited, with find, go to line, next and previous line, save, save and close, and
// "Run", which saves and runs the saved flow. Cancel leaves without saving.
#pragma once

#include <wx/dialog.h>

#include "replacer/batch/LineEditor.h"

class wxCheckBox;
class wxTextCtrl;

namespace replacer {

enum EditLineId : int {
  kIdEditRun = 1310,
  kIdEditSave = 1305,
  kIdEditFind = 1291,
  kIdEditFindText = 1296,
  kIdEditGoLine = 1292,
  kIdEditLineNumber = 1295,
  kIdEditSpin = 1010,
  kIdEditOriginal = 1018,
  kIdEditProtect = 1299,
  kIdEditToken = 1300,
  kIdEditText = 1017,
  kIdEditPrevious = 1293,
  kIdEditNext = 1294,
  kIdEditCancel = 1298
};

class EditLine2 : public wxDialog {
 public:
  // path: the file; the editor loads it at once.
  EditLine2(wxWindow* owner, std::string path);

  void OnFind();
  void OnGoToLine();
  void OnNextLine();
  void OnPreviousLine();
  void OnSpin(int delta);
  void OnProtectChanged();
  void OnLineTextChanged();
  bool OnSave();
  void OnSaveAndClose();
  void OnRun();

  LineEditor& Model() { return model_; }
  wxTextCtrl* Original() const { return original_; }
  wxTextCtrl* Text() const { return text_; }
  wxTextCtrl* Token() const { return token_; }
  wxTextCtrl* LineNumber() const { return number_; }
  wxTextCtrl* FindText() const { return find_; }
  wxCheckBox* Protect() const { return protect_; }

 private:
  // The values from the controls, and the controls from the values (no change event).
  void ReadValues();
  void ShowValues();

  LineEditor model_;
  wxTextCtrl* find_ = nullptr;
  wxTextCtrl* number_ = nullptr;
  wxTextCtrl* original_ = nullptr;
  wxCheckBox* protect_ = nullptr;
  wxTextCtrl* token_ = nullptr;
  wxTextCtrl* text_ = nullptr;
};

}  // namespace replacer
