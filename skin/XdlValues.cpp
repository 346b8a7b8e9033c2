/*
 * Turns the text of skin values into integers, reals, rectangles and colours, and draws the
 * nine-part bitmap frame and the outline. Parsing is lenient: it takes the leading number, ignores
 * what follows and falls back to a default instead of reporting an error. Integers, lists and
 * colours rest on ReadInteger, which moves a shared position forward so that lists can continue
 * after a comma. Colours may come from the fixed table and be mixed toward a base. Drawing works
 * out the corner sizes once from percentages and derives the corners, bands and middle from them.
 */
#include "skin/XdlValues.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "skin/DibCanvas.h"

namespace {

// The classic desktop colour scheme, by system colour index.
constexpr std::array<COLORREF, 31> kSysColors = {
    RGB(212, 208, 200),  //  0 scroll bar
    RGB(58, 110, 165),   //  1 desktop
    RGB(10, 36, 106),    //  2 active caption
    RGB(128, 128, 128),  //  3 inactive caption
    RGB(212, 208, 200),  //  4 menu
    RGB(255, 255, 255),  //  5 window
    RGB(0, 0, 0),        //  6 window frame
    RGB(0, 0, 0),        //  7 menu text
    RGB(0, 0, 0),        //  8 window text
    RGB(255, 255, 255),  //  9 caption text
    RGB(212, 208, 200),  // 10 active border
    RGB(212, 208, 200),  // 11 inactive border
    RGB(128, 128, 128),  // 12 application workspace
    RGB(10, 36, 106),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(212, 208, 200),  // 15 button face
    RGB(128, 128, 128),  // 16 button shadow
    RGB(128, 128, 128),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(212, 208, 200),  // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(64, 64, 64),     // 21 3-D dark shadow
    RGB(212, 208, 200),  // 22 3-D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(181, 181, 181),  // 25 (unused)
    RGB(0, 0, 128),      // 26 hot-tracked item
    RGB(166, 202, 240),  // 27 gradient of the active caption
    RGB(192, 192, 192),  // 28 gradient of the inactive caption
    RGB(10, 36, 106),    // 29 menu highlight
    RGB(212, 208, 200),  // 30 menu bar
};

// The cast is needed because isspace is undefined for negative char values, which bytes above 127
// can be.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads an optionally signed decimal integer at text[pos]; leading blanks skipped.
bool ReadInteger(std::string_view text, std::size_t& pos, long long& out) {
  // Works on a copy of the position: on failure neither pos nor out is changed.
  std::size_t i = pos;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  std::size_t digits = i;
  long long v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Stops accumulating once v reaches 2^40, so v cannot overflow, yet goes on consuming digits
    // so that pos ends after the whole number. Such a v is already beyond 32 bits, and the
    // callers' limits give the right end value.
    if (v < (1LL << 40)) v = v * 10 + (text[i] - '0');
    ++i;
  }
  // A sign without digits is not a number.
  if (i == digits) return false;
  out = neg ? -v : v;
  pos = i;
  return true;
}

std::int32_t Clamp32(long long v) { return static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

COLORREF SkinSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(kSysColors.size())) return 0;
  return kSysColors[static_cast<std::size_t>(index)];
}

COLORREF MixColors(COLORREF a, COLORREF b, int percent) {
  int p = std::clamp(percent, 0, 100);
  // percent is the share of b: channels 200 and 100 at 25 give (200 * 75 + 100 * 25) / 100 = 175.
  // The division drops the fraction.
  auto ch = [p](int x, int y) { return (x * (100 - p) + y * p) / 100; };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

std::int32_t XdlInt(std::string_view text) {
  std::size_t pos = 0;
  long long v = 0;
  if (!ReadInteger(text, pos, v)) return 0;
  return Clamp32(v);
}

std::uint32_t XdlUnsigned(std::string_view text) {
  std::size_t pos = 0;
  long long v = 0;
  if (!ReadInteger(text, pos, v)) return 0;
  if (v > 0xFFFFFFFFLL) return 0xFFFFFFFFu;
  // Negative numbers down to -2^31 keep their two's complement bits through the cast, so -2
  // becomes 4294967294; lower ones are held at the bits of -2^31.
  if (v < -0x80000000LL) return 0x80000000u;
  return static_cast<std::uint32_t>(v);
}

double XdlReal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  double v = 0;
  // Set by a digit on either side of the point, so ".5" and "5." are numbers while "." alone gives
  // 0.
  bool any = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i++] - '0');
    any = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      v += (text[i++] - '0') * scale;
      scale /= 10;
      any = true;
    }
  }
  if (!any) return 0;
  // The exponent counts only if digits follow directly: "2e3" is 2000, while "2e" and "2e 3" stay
  // 2. The blank test is needed because ReadInteger would skip blanks.
  if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t pos = i + 1;
    long long e = 0;
    if (ReadInteger(text, pos, e) && pos > i + 1 && !IsBlank(text[i + 1]))
      v *= std::pow(10.0, static_cast<double>(std::clamp<long long>(e, -400, 400)));
  }
  // A value too large for a double, such as "1e400", is held at a finite limit before the sign is
  // applied.
  if (!std::isfinite(v)) v = 1e300;
  return neg ? -v : v;
}

std::int32_t XdlDouble(std::string_view text) {
  double v = std::trunc(XdlReal(text));
  // Limited while still a double, since converting an out-of-range double to an integer is
  // undefined. Both limits are exact in a double.
  return static_cast<std::int32_t>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

int XdlNumbers(std::string_view text, int* out, int max) {
  std::size_t pos = 0;
  int n = 0;
  while (n < max) {
    if (n > 0) {
      // The comma must follow the number at once, while blanks after it are skipped by
      // ReadInteger: "1, 2" gives two numbers, "1 ,2" just one.
      if (pos >= text.size() || text[pos] != ',') break;
      ++pos;
    }
    long long v;
    // Entries of out beyond the returned count are left as the caller set them.
    if (!ReadInteger(text, pos, v)) break;
    out[n++] = Clamp32(v);
  }
  return n;
}

XRect XdlRect(std::string_view text) {
  int v[4] = {0, 0, 0, 0};
  // Fewer than four numbers discard those already read; text after the fourth is ignored.
  if (XdlNumbers(text, v, 4) != 4) return XRect{};
  return XRect{v[0], v[1], v[2], v[3]};
}

COLORREF XdlColor(std::string_view text, COLORREF base) {
  if (text.empty()) return base;
  // Tested before the channels are read, so "-1,5,5" also means no colour. Text starting with "s"
  // reads as 0 here and passes on.
  if (XdlInt(text) == -1) return kNoColor;
  COLORREF colour;
  int percent = 0;
  if (text[0] == 's' || text[0] == 'S') {
    // Reading stops at the comma, so "s15,30" takes index 15 here and the percentage 30 below.
    colour = SkinSysColor(XdlInt(text.substr(1)));
    if (base == kNoColor) return colour;
    std::size_t comma = text.find(',');
    if (comma != std::string_view::npos) percent = XdlInt(text.substr(comma + 1));
  } else {
    int v[4] = {0, 0, 0, 0};
    int n = XdlNumbers(text, v, 4);
    if (n < 3) return RGB(0, 0, 0);
    // Channels wrap instead of being limited: 300 becomes 44.
    colour = RGB(v[0] & 0xFF, v[1] & 0xFF, v[2] & 0xFF);
    if (n == 4) percent = v[3];
  }
  percent = std::clamp(percent, 0, 100);
  // The percentage is the share of the base: 0 keeps the colour, 100 gives the base.
  if (percent != 0 && base != kNoColor) return MixColors(colour, base, percent);
  return colour;
}

void DrawNineSliceView(DibCanvas* target, const BitmapView& view, int width, int height, int x, int y,
                       const float* bounds, int middle, bool highQuality) {
  // Nothing is drawn without a target or an active bitmap.
  if (!target || !view.bitmap || !view.bitmap->IsActive()) return;
  const DibCanvas& bmp = *view.bitmap;
  static const float kDefaultBounds[8] = {0, 0, 0, 0, 10, 10, 10, 10};
  const float* b = bounds ? bounds : kDefaultBounds;
  // Percentages become fractions of the view: e for the outer limits of the frame, i for the inner
  // ones, both measured inward from the side they name.
  const float eL = b[0] / 100, eT = b[1] / 100, eR = b[2] / 100, eB = b[3] / 100;
  const float iL = b[4] / 100, iT = b[5] / 100, iR = b[6] / 100, iB = b[7] / 100;
  const float bw = static_cast<float>(view.width), bh = static_cast<float>(view.height);
  const int vx = view.x, vy = view.y;
  // Each expression is converted once as a whole, toward zero, held within 32 bits.
  auto tr = [](float v) {
    // Infinite or NaN bounds count as 0, and the limit of 1e9 keeps the conversion within the
    // range of int.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp<float>(std::trunc(v), -1e9f, 1e9f));
  };

  target->SetStretchBltMode(kColorOnColor);
  // W and H are offsets of the last column and row, not sizes; hence the + 1 in the band sizes
  // below.
  int W = width - 1, H = height - 1;
  // Must be decided on the requested size, before W and H may be raised below.
  const bool shrink = W < view.width && H < view.height;
  // Offsets from a corner's first to its last column. A view 50 wide with the default bounds gives
  // cl = 5, and the left corners copy columns 0 to 5, six pixels.
  const int cl = tr(iL * bw - eL * bw), cr = tr(iR * bw - eR * bw);
  const int rt = tr(iT * bh - eT * bh), rb = tr(iB * bh - eB * bh);
  // Keeps room between the corners. With cl and cr both 5, a width of 10 gives W = 9, which is
  // raised to 16, so the drawing can reach beyond the requested size.
  if (H < rt + rb + 6) H = rt + rb + 6;
  if (W < cl + cr + 6) W = cl + cr + 6;

  // Corners, copied one to one; source rectangles inclusive, in view coordinates.
  auto corner = [&](int sl, int st, int sr, int sb, int dx, int dy) {
    // A corner without extent in either direction is skipped; its inclusive bounds would still
    // copy one pixel.
    if (sl == sr && st == sb) return;
    target->BitBlt(dx, dy, sr - sl + 1, sb - st + 1, bmp, vx + sl, vy + st);
  };
  corner(tr(eL * bw), tr(eT * bh), tr(iL * bw), tr(iT * bh), x, y);
  corner(tr(bw - iR * bw), tr(eT * bh), tr(bw - eR * bw - 1), tr(iT * bh), x + W - cr, y);
  corner(tr(eL * bw), tr(bh - iB * bh), tr(iL * bw), tr(bh - eB * bh - 1), x, y + H - rb);
  corner(tr(bw - iR * bw), tr(bh - iB * bh), tr(bw - eR * bw), tr(bh - eB * bh - 1), x + W - cr, y + H - rb);

  // Edge bands, stretched along their length; source positions relative to the bitmap.
  if (cl != 0)
    target->StretchBlt(x, y + rt, cl + 1, H - rb - rt + 1, bmp, vx + tr(eL * bw), vy + tr(iT * bh),
                       tr(iL * bw - eL * bw + 1), tr(bh - iB * bh - iT * bh));
  // Bands begin on the corner's innermost column or row, hence the + 1 across their thickness. A
  // side of zero thickness has no band.
  if (cr != 0)
    target->StretchBlt(x + W - cr, y + rt, cr + 1, H - rb - rt + 1, bmp, vx + tr(bw - iR * bw), vy + tr(iT * bh),
                       tr(iR * bw - eR * bw + 1), tr(bh - iB * bh - iT * bh));
  if (rt != 0)
    target->StretchBlt(x + cl, y, W - cr - cl + 1, rt + 1, bmp, vx + tr(iL * bw), vy + tr(eT * bh),
                       tr(bw - iR * bw - iL * bw), tr(iT * bh - eT * bh + 1));
  if (rb != 0)
    target->StretchBlt(x + cl, y + H - rb, W - cr - cl + 1, rb + 1, bmp, vx + tr(iL * bw), vy + tr(bh - iB * bh),
                       tr(bw - iR * bw - iL * bw), tr(iB * bh - eB * bh + 1));

  // The middle.
  if (middle == kMiddleNone) return;
  if (middle == kMiddleStretch) {
    // Averaging applies to the middle alone; corners and bands were drawn with plain sampling.
    target->SetStretchBltMode(shrink && highQuality ? kHalftone : kColorOnColor);
    target->StretchBlt(x + cl, y + rt, W - cr - cl + 1, H - rb - rt + 1, bmp, vx + tr(iL * bw), vy + tr(iT * bh),
                       tr(bw - iR * bw - iL * bw), tr(bh - iB * bh - iT * bh));
    // Puts the mode back, so each way out after the first check leaves the target in the same
    // mode.
    target->SetStretchBltMode(kColorOnColor);
    return;
  }
  // A value that is none of the three markers is itself the fill colour.
  COLORREF fill =
      middle == kMiddleCentrePixel ? bmp.GetPixel(view.width / 2, view.height / 2) : static_cast<COLORREF>(middle);
  target->FillSolidRect(XRect{x + cl, y + rt, x + W - cr, y + H - rb}, fill);
}

void DrawOutline(DibCanvas* dc, const XRect* rect) {
  if (!dc || !rect) return;
  // The first corner is repeated as the fifth point to close the outline. For the rectangle
  // 2,3,10,8 the path runs (1,2), (10,2), (10,8), (1,8) and back to (1,2).
  const XPoint p[5] = {{rect->left - 1, rect->top - 1},
                       {rect->right, rect->top - 1},
                       {rect->right, rect->bottom},
                       {rect->left - 1, rect->bottom},
                       {rect->left - 1, rect->top - 1}};
  dc->Polyline(p, 5);
}
