/*
 * The constructor settles the size and fills the surface, and the destructor shows it. A size of
 * zero or less leaves the canvas uncreated, and the destructor then copies nothing.
 */
#include "skin/XD_EasyDC.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "skin/WxSkinServices.h"
#include "skin/XdlValues.h"

XD_EasyDC::XD_EasyDC(wxWindow* window, bool copyWindow, int width, int height) : window_(window) {
  wxSize client = window ? window->GetClientSize() : wxSize(0, 0);
  width_ = width != 0 ? width : client.x;
  height_ = height != 0 ? height : client.y;
  if (width_ <= 0 || height_ <= 0) return;
  // The extra row and column are never shown: a 200 by 100 area gets a 201 by 101 canvas.
  canvas_.Create(width_ + 1, height_ + 1, SkinSysColor(kColorBtnFace));
  if (copyWindow && window && canvas_.IsActive()) {
    wxClientDC dc(window);
    wxBitmap bitmap(width_, height_, 24);
    wxMemoryDC mem(bitmap);
    mem.Blit(0, 0, width_, height_, &dc, 0, 0);
    mem.SelectObject(wxNullBitmap);
    BitmapToCanvas(bitmap, canvas_, 0, 0);
  }
}

XD_EasyDC::~XD_EasyDC() {
  if (noCopyBack_ || !window_ || !canvas_.IsActive()) return;
  wxClientDC dc(window_);
  BlitCanvas(dc, canvas_, XRect{0, 0, width_, height_}, 0, 0);
}
