/*
 * Builds the font picker in code: a read-only field above an open preview list, with OK and
 * Cancel. Initialisation fills the list, selects the current face and copies its name to the
 * field, as each later selection does. Timer ticks pass button, cursor and client rectangle to the
 * core, which cancels on a press outside.
 */
#include "skin/dialogs/SelectFontDlg.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/WxText.h"
#include "skin/dialogs/FontPreviewComboUi.h"

SelectFontDlg::SelectFontDlg(wxWindow* parent) {
  wxDialog::Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  SetLayoutDirection(wxLayout_RightToLeft);
  SetClientSize(ConvertDialogToPixels(wxSize(216, 281)));
  // The simple combo: its field over its list, which is always open.
  const wxPoint at = ConvertDialogToPixels(wxPoint(7, 7));
  const wxSize whole = ConvertDialogToPixels(wxSize(202, 232));
  field_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, at, wxSize(whole.x, 26), wxTE_READONLY);
  // The dialog runs right to left, so the field and the list are each set back to left to right.
  field_->SetLayoutDirection(wxLayout_LeftToRight);
  // The list starts 28 pixels below the field's top, 2 below its 26-pixel height, and is 28
  // shorter, so both together fill the combo's area.
  combo_ = new CFontPreviewList(this, kComboId, wxPoint(at.x, at.y + 28), wxSize(whole.x, whole.y - 28));
  combo_->SetLayoutDirection(wxLayout_LeftToRight);
  const wxSize button = ConvertDialogToPixels(wxSize(50, 14));
  new wxButton(this, wxID_OK, "OK", ConvertDialogToPixels(wxPoint(7, 260)), button);
  new wxButton(this, wxID_CANCEL, "Cancel", ConvertDialogToPixels(wxPoint(159, 260)), button);
  // A replacement must be callable, because a tick that polls the cursor calls both functions
  // without a test and an empty std::function throws.
  leftButtonDown = [] { return wxGetMouseState().LeftIsDown(); };
  cursorPosition = [] {
    const wxPoint p = wxGetMousePosition();
    return XPoint{p.x, p.y};
  };
  Bind(wxEVT_INIT_DIALOG, &SelectFontDlg::OnInit, this);
  Bind(wxEVT_PAINT, &SelectFontDlg::OnPaint, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelectedName(); }, kComboId);
  Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); }, kComboId);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
  // Where the global cursor cannot be read (Wayland), a press outside the picker is seen as the
  // picker losing its activation to the window pressed.
  pollCursor_ = wxGetDisplayInfo().type != wxDisplayWayland;
  if (!pollCursor_)
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
      // The two tests keep a deactivation caused by the dialog's own closing from cancelling after
      // a result is set.
      if (!e.GetActive() && IsShown() && EndedWith() == 0) Cancel();
      e.Skip();
    });
}

int SelectFontDlg::DoModal() { return ShowModal(); }

void SelectFontDlg::OnInit(wxInitDialogEvent&) {
  // Adding stops at the first name the list refuses; the remaining names are not tried.
  for (std::size_t i = 0; i < preferredNames.size(); ++i)
    if (!combo_->AddPreferredName(preferredNames[i])) break;
  combo_->SetPreviewHeight(24, true);
  combo_->sample = SampleText();
  combo_->SetPreviewStyle(2, false);
  // The names are added first, since the index found here refers to the list as it then stands. A
  // negative selection skips the scrolling.
  combo_->SetSelection(FindInitialItem(combo_->Items(), currentFace));
  if (combo_->GetSelection() >= 0) combo_->ScrollToRow(static_cast<std::size_t>(combo_->GetSelection()));
  ShowSelectedName();
  SetTitle(plat::ToWx(Caption()));
  SelectFontCore::Init();
  // FindWindow's result is used without a test because the constructor made both buttons.
  FindWindow(wxID_OK)->SetLabel(plat::ToWx(OkText()));
  FindWindow(wxID_CANCEL)->SetLabel(plat::ToWx(CancelText()));
  combo_->SetFocus();
}

void SelectFontDlg::ShowSelectedName() { field_->ChangeValue(plat::ToWx(combo_->GetText())); }

void SelectFontDlg::OnOK() { Confirm(combo_->GetText(), combo_->SelectedData()); }

XRect SelectFontDlg::ClientOnScreen() const {
  const wxPoint origin = ClientToScreen(wxPoint(0, 0));
  const wxSize size = GetClientSize();
  // An origin of (100, 50) and a size of 400 by 300 give (100, 50, 500, 350).
  return XRect{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}

void SelectFontDlg::OnDialogTimer(unsigned id) {
  if (id != kTimerId) return;
  // Without polling the button is reported as up, so a tick sees no press; the activation handler
  // covers that case.
  if (pollCursor_) OnTick(leftButtonDown(), cursorPosition(), ClientOnScreen());
  else OnTick(false, XPoint{}, ClientOnScreen());  // only the closing application
}

void SelectFontDlg::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  // Without a pen the rectangle has no outline, and the fill colour reaches its edges.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(GetRValue(kFillColor), GetGValue(kFillColor), GetBValue(kFillColor))));
  dc.DrawRectangle(0, 0, 500, 1000);
}
