// The search progress dialog's window.
#pragma once

#include "skin/dialogs/CommonDialogUi.h"
#include "skin/dialogs/ProgressBarCore.h"

class wxGauge;

class ProgressBarDlg : public CoreDialog<ProgressBarCore> {
 public:
  explicit ProgressBarDlg(wxWindow* parent);
  int DoModal();
  // Where the bar is painted: the progress control's rectangle (right and bottom exclusive).
  XRect BarRect() const;

 protected:
  void OnDialogTimer(unsigned id) override;

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnStopButton(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);
  wxGauge* progress_ = nullptr;
  DibCanvas canvas_;
};
