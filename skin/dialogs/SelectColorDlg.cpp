/*
 * Shows the colour picker and feeds the mouse to the picking core. Each custom draw puts a
 * generated picture into the skin's picture object and then copies the finished face into
 * surface_. The mouse handlers pass that copy to the core, so a pick reads what was drawn last.
 * OK, Cancel and closing the window all end through Finish.
 */
#include "skin/dialogs/SelectColorDlg.h"

#include <wx/button.h>

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/WxText.h"

namespace {
constexpr int kWidth = 400;
constexpr int kHeight = 330;
}  // namespace

// XDialog is the first base and so already constructed when the core receives a reference to it.
SelectColorDlg::SelectColorDlg(wxWindow* parent)
    : XDialog(kDialogId, parent), ColorPickerCore(static_cast<XDialogCore&>(*this)) {
  Create(plat::ToWx(cp1255::W("בחר צבע")), wxDefaultPosition, wxSize(kWidth, kHeight),
         wxDEFAULT_DIALOG_STYLE | wxFRAME_SHAPED);
  const wxSize client = GetClientSize();
  new wxButton(this, wxID_OK, "OK", wxPoint(client.x - 100, client.y - 42), wxSize(90, 30));
  new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(client.x - 196, client.y - 42), wxSize(90, 30));
  new wxButton(this, kDotsButtonId, "...", wxPoint(10, client.y - 42), wxSize(40, 30));
  Bind(wxEVT_INIT_DIALOG, &SelectColorDlg::OnInit, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  // "..." does nothing.
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, kDotsButtonId);
  Bind(wxEVT_LEFT_DOWN, &SelectColorDlg::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &SelectColorDlg::OnLeftUp, this);
  Bind(wxEVT_MOTION, &SelectColorDlg::OnMotion, this);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
}

SelectColorDlg::~SelectColorDlg() {
  if (HasCapture()) ReleaseMouse();
}

int SelectColorDlg::DoModal() { return ShowModal(); }

void SelectColorDlg::OnInit(wxInitDialogEvent&) {
  InitXDialog("SelectColorDlg", "Dialog", "Galery.xdl", true, false, kDialogId, "");
  ColorPickerCore::Init();
  Refresh(false);
}

void SelectColorDlg::OnCustomDraw(DibCanvas* dc) {
  if (!dc) return;
  // The colour picture is generated here, into the inside of "picture1".
  if (XDialogObject* o = FindObject(kPictureName, false, true); o && o->IsPlaced()) {
    // Left 10 and right 110 give a width of 99, drawn at x = 11 to 109, so the columns at left and
    // right stay untouched.
    const int w = o->rect.right - o->rect.left - 1, h = o->rect.bottom - o->rect.top - 1;
    if (w > 0 && h > 0) {
      // The picture is kept between paints and generated again only when its size changes.
      if (!picture_.IsActive() || picture_.Width() != w || picture_.Height() != h) PaintHueBrightness(&picture_, w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int sx = o->rect.left + 1 + x, sy = o->rect.top + 1 + y;
          // The bounds are tested first, so IsVisible and PixelAt get no point outside the canvas.
          if (sx >= 0 && sy >= 0 && sx < dc->Width() && sy < dc->Height() && dc->IsVisible(sx, sy))
            *dc->PixelAt(sx, sy) = *picture_.PixelAt(x, y);
        }
    }
  }
  // Kept for picking: the colour under the cursor is the pixel the dialog last showed there.
  if (!surface_.IsActive() || surface_.Width() != dc->Width() || surface_.Height() != dc->Height())
    surface_.Create(dc->Width(), dc->Height(), RGB(0, 0, 0));
  // Rows are copied one by one at four bytes a pixel, after the sizes have been matched above.
  for (int y = 0; y < dc->Height(); ++y)
    std::memcpy(surface_.PixelAt(0, y), dc->PixelAt(0, y), static_cast<std::size_t>(dc->Width()) * 4);
}

void SelectColorDlg::InvalidateObject(XDialogObject* object) { InvalidateObjectRect(object); }

void SelectColorDlg::OnLeftDown(wxMouseEvent& event) {
  // Capture keeps motion and the button's release coming to the dialog when the cursor leaves it
  // during a drag.
  if (!HasCapture()) CaptureMouse();
  ColorPickerCore::OnLButtonDown(XPoint{event.GetX(), event.GetY()}, surface_);
  event.Skip();
}

void SelectColorDlg::OnLeftUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  event.Skip();
}

void SelectColorDlg::OnMotion(wxMouseEvent& event) {
  ColorPickerCore::OnMouseMove(event.LeftIsDown(), XPoint{event.GetX(), event.GetY()}, surface_);
  event.Skip();
}

void SelectColorDlg::Finish(int code) {
  // The capture is given up before the window goes away. EndModal is valid only in a modal loop,
  // so a modeless dialog is hidden instead and keeps its result as the return code.
  if (HasCapture()) ReleaseMouse();
  SetReturnCode(code);
  if (IsModal()) EndModal(code);
  else Hide();
}

void SelectColorDlg::OnOK() {
  // Accept runs before the loop ends, so the choice is settled when DoModal returns.
  Accept();
  Finish(wxID_OK);
}

void SelectColorDlg::OnCancel() { Finish(wxID_CANCEL); }
