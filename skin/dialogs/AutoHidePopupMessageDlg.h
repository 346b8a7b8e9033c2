// The passing notice's window, and the program's way of showing passing notices.
#pragma once

#include <functional>

#include "skin/dialogs/AutoHidePopupMessageCore.h"
#include "skin/dialogs/CommonDialogUi.h"

class AutoHidePopupMessageDlg : public CoreDialog<AutoHidePopupMessageCore> {
 public:
  explicit AutoHidePopupMessageDlg(wxWindow* parent);
  // Runs the dialog; the caller sets text first.
  int DoModal();

 protected:
  void OnDialogTimer(unsigned id) override;

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnCharHook(wxKeyEvent& event);
  DibCanvas canvas_;
};

// The main window's two editing modes, which decide how a passing notice is shown.
struct NoticeModes {
  std::function<bool()> editingModeA;
  std::function<bool()> editingModeB;
};
// Makes ShowAutoHideMessage show the popup when Ctrl is not held and one of the editing modes is
// on, and a message box with an OK button otherwise.
void InstallAutoHideMessageService(NoticeModes modes);
