/*
 * Connects the key menu's logic to a wxWidgets dialog built from a layout. Key presses go through
 * OnCharHook, which translates the wx code and offers it to the core before handling Enter and
 * Escape. Timer ticks go back to the core, which calls PutHelpText and SelectText to work on the
 * text control.
 */
#include "skin/dialogs/SpecialAccessKeysDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include "platform/WxText.h"

SpecialAccessKeysDlg::SpecialAccessKeysDlg(wxWindow* parent) {
  CreateFromLayout(parent, "IDD_SPECIAL_ACCESS_KEYS");
  edit_ = dynamic_cast<wxTextCtrl*>(FindWindow(kTextId));
  Bind(wxEVT_INIT_DIALOG, &SpecialAccessKeysDlg::OnInit, this);
  Bind(wxEVT_CHAR_HOOK, &SpecialAccessKeysDlg::OnCharHook, this);
  Bind(wxEVT_BUTTON, &SpecialAccessKeysDlg::OnCloseButton, this, kCloseButtonId);
  // Lets wxDialog treat the title bar's close as a click on this button, so it also ends with
  // kIdCancel.
  SetEscapeId(kCloseButtonId);
}

int SpecialAccessKeysDlg::DoModal() { return ShowModal(); }

int SpecialAccessKeysDlg::SpecialKeyOf(int wxKeyCode) {
  // The function keys are consecutive in both numberings, so the offset carries over: F5 gives
  // 0x70 + 4 = 0x74.
  if (wxKeyCode >= WXK_F1 && wxKeyCode <= WXK_F9) return kVkF1 + (wxKeyCode - WXK_F1);
  if (wxKeyCode == '0') return kVkDigit0;
  return 0;
}

void SpecialAccessKeysDlg::OnInit(wxInitDialogEvent&) {
  InitKeys();
  if (wxWindow* button = FindWindow(kCloseButtonId)) button->SetLabel(plat::ToWx(CloseText()));
}

void SpecialAccessKeysDlg::OnDialogTimer(unsigned id) {
  if (id == kTimerId) OnKeysTick();
}

void SpecialAccessKeysDlg::PutHelpText() {
  // The control keeps '\n' line breaks, so the heading line and its break are 51 characters.
  if (edit_) edit_->ChangeValue(ToWxLines(helpText));
}

void SpecialAccessKeysDlg::SelectText(int from, int to) {
  if (!edit_) return;
  edit_->SetFocus();
  edit_->SetSelection(from, to);
}

void SpecialAccessKeysDlg::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (OnSpecialKey(SpecialKeyOf(key))) return;
  switch (key) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: EndDialogWith(kIdOk); return;
    case WXK_ESCAPE: EndDialogWith(kIdCancel); return;
    // Skipping passes other keys on, so that Tab and the arrows still work in the dialog.
    default: event.Skip();
  }
}

void SpecialAccessKeysDlg::OnCloseButton(wxCommandEvent&) { EndDialogWith(kIdCancel); }
