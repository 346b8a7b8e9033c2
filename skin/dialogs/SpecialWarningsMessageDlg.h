// The warning with a show-again choice, and the function that runs it.
#pragma once

#include <string>

#include "skin/dialogs/CommonDialogUi.h"
#include "skin/dialogs/SpecialWarningsMessageCore.h"

class wxCheckBox;
class wxTextCtrl;

class SpecialWarningsMessageDlg : public CoreDialog<SpecialWarningsMessageCore> {
 public:
  explicit SpecialWarningsMessageDlg(wxWindow* parent);
  int DoModal();

 protected:
  void OnDialogTimer(unsigned id) override;
  void SetCaption(const std::string& caption) override;
  void ShowCheckBox(bool show) override;
  void PutFieldsToControls() override;
  void ReadFieldsFromControls() override;

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnClose(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);
  wxTextCtrl* edit_ = nullptr;
  wxCheckBox* check_ = nullptr;
};

// Runs the warning (title and text Windows-1255; an empty title keeps "הודעה חשובה"). mode is
// the check box's initial state, or 3 to hide it; autoCloseSeconds above 0 closes it by itself.
// Returns the check box's state as the user left it (1 show again, 0 not; 0 without check box).
int ShowSpecialWarningMessage(const std::string& title, const std::string& text, int mode, double autoCloseSeconds);
