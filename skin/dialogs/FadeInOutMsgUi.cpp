/*
 * Shows the fading picture message in a shaped wx dialog. The core's ticks call back into this
 * class to set transparency, place the window and show or hide it; a transparency change also
 * brings the shape up to date with the current picture and colour key. OnPaint copies the picture
 * as it is, since the shape cuts away the pixels of the key.
 */
#include "skin/dialogs/FadeInOutMsgUi.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/region.h>

#include "foundation/draw/DrawUtilsUi.h"
#include "skin/WxSkinServices.h"

FadeInOutMsg::FadeInOutMsg(wxWindow* parent, FadePictureCache* cache) : CoreDialog<FadeInOutMsgCore>(cache) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  CreateFromLayout(parent, "IDD_FADE_IN_OUT_MSG");
  // The colour key is the window's shape.
  SetWindowStyleFlag(GetWindowStyleFlag() | wxFRAME_SHAPED);
  Bind(wxEVT_INIT_DIALOG, &FadeInOutMsg::OnInit, this);
  Bind(wxEVT_PAINT, &FadeInOutMsg::OnPaint, this);
}

int FadeInOutMsg::DoModal() { return ShowModal(); }

void FadeInOutMsg::OnInit(wxInitDialogEvent&) {
  ResetEnd();
  InitFade();
}

void FadeInOutMsg::OnDialogTimer(unsigned id) {
  if (id == kTimerId) OnFadeTick();
}

void FadeInOutMsg::SetCenterWindow(wxWindow* window) {
  centerWindow_ = window;
  PlaceAgainIfReady();
}

bool FadeInOutMsg::FadeWindowExists() const { return GetHandle() != nullptr; }

void FadeInOutMsg::SetFadeTransparency(int percent) {
  ApplyShape();
  transparencyApplied_ = SetWindowTransparency(this, percent);
  // Painted at once, because Fade sleeps between its steps without returning to the event loop.
  if (IsShown()) Update();
}

void FadeInOutMsg::ApplyShape() {
  const DibCanvas* picture = Picture();
  if (!picture || !picture->IsActive()) return;
  // The shape is rebuilt only for another picture or key, so the steps of a fade share one region.
  if (picture == shapedPicture_ && ColorKey() == shapedKey_) return;
  shapedPicture_ = picture;
  shapedKey_ = ColorKey();
  wxRegion region;
  for (const XRect& r : ShapeOf(*picture, ColorKey()).Rects())
    region.Union(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // An empty region would remove the shape altogether; a picture all of the key's colour keeps
  // one pixel, which shows nothing at full transparency.
  if (region.IsEmpty()) region.Union(0, 0, 1, 1);
  SetShape(region);
}

void FadeInOutMsg::PlaceFadeWindow() {
  const int w = PictureWidth(), h = PictureHeight();
  if (w <= 0 || h <= 0) {
    // No picture to show: the window shrinks to nothing, out of sight.
    SetSize(-20000, -20000, 1, 1);
    return;
  }
  SetClientSize(w, h);
  wxWindow* centre = centerWindow_;
  if (!centre && wxTheApp) centre = wxTheApp->GetTopWindow();
  if (centre == this) centre = nullptr;
  wxRect area = centre ? centre->GetScreenRect() : wxRect(wxPoint(0, 0), wxGetDisplaySize());
  // Read after SetClientSize so that it is the new outer size. An area 1000 wide at x 100 puts a
  // window 400 wide at x 400.
  wxSize size = GetSize();
  Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
  ApplyShape();
}

void FadeInOutMsg::ShowFadeWindow(bool show) {
  if (show) {
    // EndDialogWith does nothing after a first end, so a window shown again needs the result
    // cleared.
    ResetEnd();
    if (!IsShown()) Show(true);
  } else if (!IsModal()) {
    Hide();
  }
}

void FadeInOutMsg::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const DibCanvas* picture = Picture();
  if (picture && picture->IsActive()) BlitCanvas(dc, *picture, XRect{0, 0, picture->Width(), picture->Height()}, 0, 0);
}
