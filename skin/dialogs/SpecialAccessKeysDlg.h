// The key menu of the accessibility mode. The keys are caught before any control sees them.
#pragma once

#include "skin/dialogs/CommonDialogUi.h"
#include "skin/dialogs/SpecialAccessKeysCore.h"

class wxTextCtrl;

class SpecialAccessKeysDlg : public CoreDialog<SpecialAccessKeysCore> {
 public:
  explicit SpecialAccessKeysDlg(wxWindow* parent);
  int DoModal();
  // The value handed back for a wx key code: F1 to F9 as 0x70 to 0x78, the 0 of the main
  // keyboard as 0x30 (the keypad's 0 is another key); 0 for every other key.
  static int SpecialKeyOf(int wxKeyCode);

 protected:
  void OnDialogTimer(unsigned id) override;
  void PutHelpText() override;
  void SelectText(int from, int to) override;

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnCloseButton(wxCommandEvent& event);
  wxTextCtrl* edit_ = nullptr;
};
