/*
 * Shows the line editor's model in a modal window and passes its commands on. A find, a move to
 * another line or a change of the protect box copies the controls into the model, calls it, and
 * copies its values back; typing in the line goes one way only, from the box to the model. Saving
 * relies on that, since it does not read the controls again. The window ends with wxID_OK after a
 * successful save and close, and with wxID_CANCEL on Escape, the close box or the cancel command.
 */
#include "replacer/batch/EditLine2Ui.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "platform/WxText.h"
#include "replacer/batch/FastLoadSaveDlg.h"

namespace replacer {

EditLine2::EditLine2(wxWindow* owner, std::string path)
    : wxDialog(owner, 151, "LineEditor", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  // The layout is wider than some screens in this system's font: it shrinks to fit them.
  const int fullWidth = ConvertDialogToPixels(wxSize(641, 1)).x;
  const int screenWidth = wxGetDisplaySize().x;
  // Only widths shrink. With a layout of 1500 pixels on a screen of 1366 the scale is 1346 / 1500,
  // about 0.897, and an x of 900 becomes 807. A display width of 100 or less is not used, which
  // also keeps the scale above zero.
  const double scale = screenWidth > 100 && fullWidth > screenWidth - 20 ? double(screenWidth - 20) / fullWidth : 1.0;
  auto du = [this, scale](int x, int y) {
    wxPoint p = ConvertDialogToPixels(wxPoint(x, y));
    return wxPoint(int(p.x * scale), p.y);
  };
  auto dus = [this, scale](int w, int h) {
    wxSize z = ConvertDialogToPixels(wxSize(w, h));
    return wxSize(int(z.x * scale), z.y);
  };
  new wxButton(this, kIdEditRun, "Run", du(7, 7), dus(21, 17), wxBU_EXACTFIT);
  new wxButton(this, wxID_OK, "Save && Close", du(31, 7), dus(47, 17));
  auto* save = new wxButton(this, kIdEditSave, "SAVE", du(82, 7), dus(26, 17), wxBU_EXACTFIT);
  save->SetDefault();
  new wxButton(this, kIdEditFind, "Find", du(112, 7), dus(24, 17), wxBU_EXACTFIT);
  find_ = new wxTextCtrl(this, kIdEditFindText, wxString(), du(141, 7), dus(383, 17));
  new wxButton(this, kIdEditGoLine, "Line", du(528, 7), dus(24, 17), wxBU_EXACTFIT);
  number_ = new wxTextCtrl(this, kIdEditLineNumber, "1", du(554, 7), dus(33, 17));
  // The boxes below end at 9 + 624 = 633 units. A narrow spin moves right to end there; a wide one
  // starts at 596, clear of the number box, which ends at 554 + 33 = 587.
  auto* spin = new wxSpinButton(this, kIdEditSpin, du(596, 7), wxDefaultSize, wxSP_HORIZONTAL | wxSP_ARROW_KEYS);
  // The spin's own size here; it ends where the boxes below end.
  spin->SetSize(std::max(du(596, 7).x, du(633, 7).x - spin->GetBestSize().x), du(596, 7).y, spin->GetBestSize().x,
                dus(37, 17).y);
  // The value serves only to tell the direction: it goes back to 0 after each step, so neither
  // arrow reaches the end of the range.
  spin->SetRange(-1000000, 1000000);
  spin->SetValue(0);
  original_ =
      new wxTextCtrl(this, kIdEditOriginal, wxString(), du(9, 35), dus(624, 117), wxTE_MULTILINE | wxTE_READONLY);
  protect_ = new wxCheckBox(this, kIdEditProtect, "Protext first token", du(11, 157), dus(85, 12));
  protect_->SetValue(true);
  token_ = new wxTextCtrl(this, kIdEditToken, wxString(), du(104, 159), dus(529, 12), wxTE_READONLY | wxBORDER_NONE);
  text_ = new wxTextCtrl(this, kIdEditText, wxString(), du(9, 174), dus(624, 135), wxTE_MULTILINE);
  // The hidden commands of the previous and next line and of cancel.
  for (int id : {kIdEditPrevious, kIdEditNext, kIdEditCancel})
    (new wxButton(this, id, "", wxPoint(0, 0), wxSize(1, 1)))->Hide();
  SetClientSize(dus(641, 316));

  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    switch (e.GetId()) {
      case kIdEditRun: OnRun(); break;
      case wxID_OK: OnSaveAndClose(); break;
      case kIdEditSave: OnSave(); break;
      case kIdEditFind: OnFind(); break;
      case kIdEditGoLine: OnGoToLine(); break;
      case kIdEditPrevious: OnPreviousLine(); break;
      case kIdEditNext: OnNextLine(); break;
      case kIdEditCancel: EndModal(wxID_CANCEL); break;
      default: e.Skip(); break;
    }
  });
  // The arrow to the right counts up, which goes to the line before.
  spin->Bind(wxEVT_SPIN_UP, [this, spin](wxSpinEvent&) {
    OnSpin(1);
    spin->SetValue(0);
  });
  spin->Bind(wxEVT_SPIN_DOWN, [this, spin](wxSpinEvent&) {
    OnSpin(-1);
    spin->SetValue(0);
  });
  // Escape and the close box leave without saving.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) EndModal(wxID_CANCEL);
    else e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
  protect_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnProtectChanged(); });
  text_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnLineTextChanged(); });

  // Start needs the path, and the values and the caption are taken from the model only once it has
  // run.
  model_.path = std::move(path);
  model_.Start();
  ShowValues();
  SetTitle(plat::ToWx(model_.Caption()));
  CentreOnParent();
}

// The original line and the token are not read back: their boxes are read-only and filled from the
// model alone.
void EditLine2::ReadValues() {
  model_.lineNumber = plat::FromWx(number_->GetValue());
  model_.findText = plat::FromWx(find_->GetValue());
  model_.protect = protect_->GetValue();
  model_.editText = plat::FromWx(text_->GetValue());
}

// ChangeValue sends no wxEVT_TEXT, where SetValue on a text box would: filling the line box would
// then call OnLineTextChanged and count as typing.
void EditLine2::ShowValues() {
  number_->ChangeValue(plat::ToWx(model_.lineNumber));
  find_->ChangeValue(plat::ToWx(model_.findText));
  protect_->SetValue(model_.protect);
  original_->ChangeValue(plat::ToWx(model_.originalText));
  token_->ChangeValue(plat::ToWx(model_.token));
  text_->ChangeValue(plat::ToWx(model_.editText));
}

void EditLine2::OnFind() {
  ReadValues();
  model_.OnFind();
  ShowValues();
}

void EditLine2::OnGoToLine() {
  ReadValues();
  model_.OnGoToLine();
  ShowValues();
}

void EditLine2::OnNextLine() {
  ReadValues();
  model_.OnNextLine();
  ShowValues();
}

void EditLine2::OnPreviousLine() {
  ReadValues();
  model_.OnPreviousLine();
  ShowValues();
}

void EditLine2::OnSpin(int delta) {
  ReadValues();
  model_.OnSpin(delta);
  ShowValues();
}

void EditLine2::OnProtectChanged() {
  ReadValues();
  model_.OnProtectChanged();
  ShowValues();
}

// Nothing is shown back here: rewriting the text at each keystroke would disturb the caret.
void EditLine2::OnLineTextChanged() {
  ReadValues();
  model_.OnLineTextChanged();
}

bool EditLine2::OnSave() {
  text_->SetFocus();
  return model_.OnSave();
}

void EditLine2::OnSaveAndClose() {
  // A save that failed keeps the editor open, so that the edits are not lost with it.
  if (OnSave()) EndModal(wxID_OK);
}

void EditLine2::OnRun() {
  OnSave();
  FastConvert();
}

}  // namespace replacer
