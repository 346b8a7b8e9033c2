/*
 * Gives the skin's core its text and pictures through wx and moves pixels between canvases and
 * bitmaps. Text is measured, placed by the canvas's alignment, cut to the clip box, drawn on a
 * bitmap copy of the pixels below it and written back. Canvas pixels are 32-bit values with red in
 * bits 16 to 23, green in 8 to 15 and blue in 0 to 7, and the copying loops and the decoder rely
 * on that same packing.
 */
#include "skin/WxSkinServices.h"

#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/WxText.h"

namespace {

// The wx font of a skin font, made on first use. A positive height is the height of the whole
// character cell, so the pixel size is corrected until ascent and descent add up to it.
const wxFont& NativeFont(const SkinFont* font) {
  // Made once and kept to the end: a font must not outlive wx's own shutdown.
  static const wxFont* fallback = new wxFont(wxFontInfo(wxSize(0, 13)));
  if (!font) return *fallback;
  // The cached font is returned without comparing fields, so a record whose face or height changes
  // later must also have native reset.
  if (font->native) return *static_cast<const wxFont*>(font->native.get());
  // Height 0 falls back to 13 pixels. A negative height loses its sign here and skips the cell
  // correction below.
  int wanted = font->height == 0 ? 13 : std::abs(font->height);
  auto make = [&](int px) {
    wxFontInfo info(wxSize(font->width, std::max(px, 1)));
    if (!font->face.empty()) info.FaceName(plat::ToWx(font->face));
    info.Bold(font->bold).Italic(font->italic).Underlined(font->underline);
    return wxFont(info);
  };
  wxFont f = make(wanted);
  if (font->height > 0) {
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    dc.SetFont(f);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent("Xg", &w, &h);
    if (h > 0 && h != wanted) {
      // One proportional step, not measured again: a wanted cell of 20 that measures 25 gives 20 *
      // 20 / 25 = 16 pixels.
      int px = static_cast<int>(std::lround(static_cast<double>(wanted) * wanted / h));
      f = make(px);
    }
  }
  auto holder = std::make_shared<wxFont>(f);
  // The shared pointer to void still remembers how to delete a wxFont, so the record can free it
  // without knowing its type.
  font->native = std::static_pointer_cast<void>(holder);
  return *holder;
}

class WxTextPainter final : public TextPainter {
 public:
  bool DrawText(DibCanvas& canvas, int x, int y, std::string_view text) override {
    if (!canvas.IsActive() || text.empty()) return false;
    const wxFont& font = NativeFont(canvas.Font());
    wxString ws = plat::ToWx(text);
    wxBitmap probe(1, 1);
    wxMemoryDC measure(probe);
    measure.SetFont(font);
    wxCoord w = 0, h = 0, descent = 0, leading = 0;
    measure.GetTextExtent(ws, &w, &h, &descent, &leading);
    measure.SelectObject(wxNullBitmap);
    if (w <= 0 || h <= 0) return false;
    unsigned align = canvas.TextAlign();
    int x0 = x, y0 = y;
    // The masked value is compared as a whole because kTaCenter (6) contains the bit of kTaRight
    // (2). With x 100 and a width of 41, centring starts at 100 - 20 = 80.
    switch (align & kTaHorizontalMask) {
      case kTaRight: x0 = x - w; break;
      case kTaCenter: x0 = x - w / 2; break;
      default: break;
    }
    switch (align & kTaVerticalMask) {
      case kTaBottom: y0 = y - h; break;
      // The height includes the descent, so a box of 16 with descent 4 starts 12 pixels above the
      // baseline.
      case kTaBaseline: y0 = y - (h - descent); break;
      default: break;
    }
    XRect box = IntersectRects(XRect{x0, y0, x0 + w, y0 + h}, canvas.GetClipBox());
    if (RectIsEmpty(box)) return true;
    // Draw onto a copy of the pixels under the text, so that the glyphs' edges blend with them.
    wxBitmap bmp = CanvasToBitmap(canvas, box);
    {
      // The inner block ends the memory context before BitmapToCanvas reads the bitmap; raw pixel
      // access needs a bitmap that is no longer selected.
      wxMemoryDC dc(bmp);
      dc.SetFont(font);
      dc.SetTextForeground(ToWxColour(canvas.TextColor()));
      if (canvas.GetBkMode() == kOpaque) {
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.SetTextBackground(ToWxColour(canvas.BkColor()));
      } else {
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
      }
      // The bitmap starts at the box's corner. If the clip cuts 5 pixels off the left, the text is
      // drawn at -5 and its visible part lands in place.
      dc.DrawText(ws, x0 - box.left, y0 - box.top);
    }
    BitmapToCanvas(bmp, canvas, box.left, box.top);
    return true;
  }

  XSize MeasureText(const SkinFont* font, std::string_view text) override {
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    dc.SetFont(NativeFont(font));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(plat::ToWx(text), &w, &h);
    return XSize{w, h};
  }
};

bool DecodeWithWx(std::string_view bytes, DibCanvas& out) {
  // Silences wx's log messages in this scope, so a picture that cannot be read shows only as a
  // false result.
  wxLogNull quiet;
  wxMemoryInputStream in(bytes.data(), bytes.size());
  wxImage image;
  if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk()) return false;
  const int w = image.GetWidth(), h = image.GetHeight();
  if (!out.Begin(nullptr, false, w, h)) return false;
  const unsigned char* rgb = image.GetData();
  const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = out.PixelAt(0, y);
    for (int x = 0; x < w; ++x) {
      // The index is computed in size_t because three bytes per pixel can pass the range of int:
      // 30000 by 30000 pixels need 2.7 billion bytes.
      std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      unsigned r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
      // A pixel of the mask colour is fully transparent and becomes white, whatever its alpha.
      if (image.HasMask() && r == image.GetMaskRed() && g == image.GetMaskGreen() && b == image.GetMaskBlue()) {
        r = g = b = 255;
      } else if (alpha) {
        unsigned a = alpha[i];
        // Blends over white: alpha 255 keeps the colour, alpha 0 gives 255, and black at alpha 128
        // gives 255 * 127 / 255 = 127.
        r = (r * a + 255 * (255 - a)) / 255;
        g = (g * a + 255 * (255 - a)) / 255;
        b = (b * a + 255 * (255 - a)) / 255;
      }
      row[x] = (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

}  // namespace

void InstallWxSkinServices() {
  static WxTextPainter painter;
  if (GetTextPainter() != &painter) SetTextPainter(&painter);
  // A decoder that is already installed stays, while the painter above replaces a different one.
  if (!GetPictureDecoder()) SetPictureDecoder(&DecodeWithWx);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
}

wxBitmap CanvasToBitmap(const DibCanvas& canvas, const XRect& area) {
  XRect a = IntersectRects(area, XRect{0, 0, canvas.Width(), canvas.Height()});
  // An empty area still yields a bitmap of 1 by 1, returned without its pixel being set.
  int w = std::max(a.right - a.left, 1), h = std::max(a.bottom - a.top, 1);
  wxBitmap bmp(w, h, 24);
  wxNativePixelData data(bmp);
  if (!data || RectIsEmpty(a)) return bmp;
  wxNativePixelData::Iterator p(data);
  for (int y = 0; y < h; ++y) {
    wxNativePixelData::Iterator row = p;
    const std::uint32_t* src = canvas.PixelAt(a.left, a.top + y);
    for (int x = 0; x < w; ++x, ++p) {
      std::uint32_t v = src[x];
      p.Red() = static_cast<unsigned char>((v >> 16) & 0xFF);
      p.Green() = static_cast<unsigned char>((v >> 8) & 0xFF);
      p.Blue() = static_cast<unsigned char>(v & 0xFF);
    }
    // Goes back to the row's start before stepping down, since rows in a native bitmap may be
    // padded or stored bottom-up.
    p = row;
    p.OffsetY(data, 1);
  }
  return bmp;
}

void BitmapToCanvas(const wxBitmap& bitmap, DibCanvas& canvas, int x, int y) {
  wxBitmap copy = bitmap;
  wxNativePixelData data(copy);
  if (!data) return;
  const int w = copy.GetWidth(), h = copy.GetHeight();
  wxNativePixelData::Iterator p(data);
  for (int r = 0; r < h; ++r) {
    wxNativePixelData::Iterator row = p;
    for (int c = 0; c < w; ++c, ++p) {
      // The loop still advances c and p on continue, so a skipped pixel does not shift the rest of
      // the row.
      if (!canvas.IsVisible(x + c, y + r)) continue;
      *canvas.PixelAt(x + c, y + r) =
          (static_cast<std::uint32_t>(p.Red()) << 16) | (static_cast<std::uint32_t>(p.Green()) << 8) | p.Blue();
    }
    p = row;
    p.OffsetY(data, 1);
  }
}

void BlitCanvas(wxDC& dc, const DibCanvas& canvas, const XRect& area, int x, int y) {
  // After this cut, x and y are the place of the remaining area's corner, not of the area asked
  // for.
  XRect a = IntersectRects(area, XRect{0, 0, canvas.Width(), canvas.Height()});
  if (RectIsEmpty(a)) return;
  dc.DrawBitmap(CanvasToBitmap(canvas, a), x, y, false);
}
