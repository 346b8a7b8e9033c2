/*
 * Connects the progress core to a wx window: initialisation starts the polling, timer events drive
 * the ticks and painting goes through a canvas. The buttons and the window's close event all lead
 * to OnStop, so none of them ends the dialog directly.
 */
#include "skin/dialogs/ProgressBarDlg.h"

#include <wx/button.h>
#include <wx/gauge.h>

#include "platform/WxText.h"

ProgressBarDlg::ProgressBarDlg(wxWindow* parent) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  CreateFromLayout(parent, "IDD_PROGRESS_BAR");
  progress_ = dynamic_cast<wxGauge*>(FindWindow(kBarId));
  Bind(wxEVT_INIT_DIALOG, &ProgressBarDlg::OnInit, this);
  Bind(wxEVT_PAINT, &ProgressBarDlg::OnPaint, this);
  Bind(wxEVT_BUTTON, &ProgressBarDlg::OnStopButton, this, wxID_CANCEL);
  // Both standard ids are handled without Skip, so wxDialog's own handlers do not end the modal
  // loop while the search still runs.
  Bind(wxEVT_BUTTON, &ProgressBarDlg::OnStopButton, this, wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, &ProgressBarDlg::OnCloseWindow, this);
}

int ProgressBarDlg::DoModal() { return ShowModal(); }

XRect ProgressBarDlg::BarRect() const {
  if (!progress_) return XRect{20, 14, 320, 36};
  wxRect r = progress_->GetRect();
  return XRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

void ProgressBarDlg::OnInit(wxInitDialogEvent&) {
  if (progress_) {
    progress_->SetRange(100);
    // The gauge's value stays at 50; the painted bar takes its length from g_SearchProgress.
    progress_->SetValue(50);
  }
  InitProgress();
}

void ProgressBarDlg::OnDialogTimer(unsigned id) {
  if (id == kTimerId) OnProgressTick();
}

void ProgressBarDlg::OnPaint(wxPaintEvent&) {
  PaintFromCanvas(this, canvas_, [this](DibCanvas* dc, const XRect& client) { PaintProgress(dc, client, BarRect()); });
}

void ProgressBarDlg::OnStopButton(wxCommandEvent&) { OnStop(); }

void ProgressBarDlg::OnCloseWindow(wxCloseEvent& event) {
  // Closing the window asks the search to stop, like the button; the dialog closes when the
  // search has finished.
  if (event.CanVeto()) event.Veto();
  OnStop();
}
