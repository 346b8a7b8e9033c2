/*
 * Runs the notice as a wx window. Initialisation makes the shared fonts, attaches native ones and
 * loads checkState into the check box; each click and the confirmation copy it back. Painting goes
 * through a canvas to the core's drawing methods.
 */
#include "skin/dialogs/PopupDlg2Ui.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include <memory>

#include "foundation/draw/DrawUtilsUi.h"
#include "platform/WxText.h"

namespace {
// The shared fonts are made as Hebrew fonts of the program's own kind.
void GiveNativeFont(const SkinFont& font) {
  auto native = std::make_shared<wxFont>();
  // When creation fails, the record keeps the native value it had, and no half-made font is
  // attached.
  if (CreateHebrewFont(*native, font.face, font.bold, font.underline, font.italic, font.height, 0))
    font.native = std::static_pointer_cast<void>(native);
}
}  // namespace

PopupDlg2::PopupDlg2(wxWindow* parent) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  CreateFromLayout(parent, "IDD_POPUP_DLG2");
  check_ = dynamic_cast<wxCheckBox*>(FindWindow(kCheckBoxId));
  Bind(wxEVT_INIT_DIALOG, &PopupDlg2::OnInit, this);
  Bind(wxEVT_PAINT, &PopupDlg2::OnPaint, this);
  Bind(wxEVT_BUTTON, &PopupDlg2::OnConfirm, this, kButtonId);
  Bind(wxEVT_BUTTON, &PopupDlg2::OnConfirm, this, wxID_OK);
  Bind(wxEVT_CHECKBOX, &PopupDlg2::OnCheck, this, kCheckBoxId);
}

int PopupDlg2::DoModal() { return ShowModal(); }

void PopupDlg2::OnInit(wxInitDialogEvent&) {
  MakeSharedFonts();
  // This has to follow MakeSharedFonts, which replaces both records and with them any native font
  // attached earlier.
  GiveNativeFont(LargeFont());
  GiveNativeFont(SmallFont());
  if (check_) {
    check_->Show(showCheckBox);
    check_->SetValue(checkState != 0);
  }
  if (wxWindow* button = FindWindow(kButtonId)) button->SetLabel(plat::ToWx(ButtonText()));
}

void PopupDlg2::ReadCheckBox() {
  // Without the control, checkState keeps the caller's value.
  if (check_) checkState = check_->GetValue() ? 1 : 0;
}

void PopupDlg2::OnConfirm(wxCommandEvent&) {
  ReadCheckBox();
  EndDialogWith(kIdOk);
}

void PopupDlg2::OnCheck(wxCommandEvent&) { ReadCheckBox(); }

void PopupDlg2::OnPaint(wxPaintEvent&) {
  PaintFromCanvas(this, canvas_, [this](DibCanvas* dc, const XRect& client) {
    // White goes under everything, since EraseBackground stops at y = 500.
    dc->FillSolidRect(client, RGB(255, 255, 255));
    EraseBackground(dc, client);
    PaintLines(dc);
  });
}
