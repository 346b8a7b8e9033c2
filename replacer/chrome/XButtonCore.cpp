/*
 * Turns button state into pixels through nine bitmaps: faces 0 to 3 are the backgrounds for
 * normal, hot, pressed (or hot and checked) and checked, 4 to 7 the matching icons, and 8 the
 * paint buffer. Set-up methods draw into the first eight, mostly after calling Initialise, which
 * creates them once at the size the host reports. Input handlers change the hover, inside, down
 * and checked flags and ask the host to repaint; Render then picks a face with CurrentFace and
 * composes the buffer. Clicks and tooltips leave through the host, and most paths also tolerate
 * having none.
 */
#include "replacer/chrome/XButtonCore.h"

#include <algorithm>
#include <map>

#include "foundation/draw/DrawUtils.h"
#include "platform/Clock.h"
#include "replacer/chrome/ChromeDraw.h"

namespace replacer {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0;

// One table shared by all buttons, built on first use so that registration does not depend on the
// order in which static objects are initialised.
std::map<int, std::string>& IconTable() {
  static std::map<int, std::string> table;
  return table;
}

// Callers pass p as the percentage of b in the mix: an opacity of 90 over a background passes 10.
COLORREF Blend(COLORREF a, COLORREF b, int p) { return BlendColors(a, b, p); }

// Draws the registered icon picture of id into a 32 x 32 icon face.
void DrawIcon(SkinBitmap& face, int iconId) {
  // An unknown id or an unreadable picture leaves the face as it was.
  auto it = IconTable().find(iconId);
  if (it == IconTable().end()) return;
  std::unique_ptr<DibCanvas> picture = LoadPictureFromFile(it->second);
  if (!picture) return;
  DibCanvas scaled;
  scaled.Create(XButtonCore::kIconSize, XButtonCore::kIconSize, XButtonCore::kIconKey);
  scaled.StretchBlt(0, 0, XButtonCore::kIconSize, XButtonCore::kIconSize, *picture, 0, 0, picture->Width(),
                    picture->Height());
  DrawBitmapTransparent(face.GetDC(), &scaled, 0, 0, XButtonCore::kIconKey);
}

}  // namespace

// Registering an id again replaces its path, but icons already drawn keep their pixels until
// SetIcon or SetIcons runs again.
void XButtonCore::RegisterIcon(int iconId, std::string_view picturePath) {
  IconTable()[iconId] = std::string(picturePath);
}

// ---- Set-up ----

void XButtonCore::EnsureInitialised(int styleKind) {
  if (!initialised_) Initialise(styleKind);
}

// Works once only: the size and style of the first call stay, and a later resize of the window is
// not followed. Without a host the size is 0 x 0.
void XButtonCore::Initialise(int styleKind) {
  if (initialised_) return;
  if (host_) host_->StartTimer(100);
  XSize size = host_ ? host_->ButtonClientSize() : XSize{};
  width_ = size.cx;
  height_ = size.cy;
  for (int i = 0; i < 4; ++i) faces_[static_cast<std::size_t>(i)].Create(width_, height_, false);
  for (int i = 4; i < 8; ++i) {
    // The colour must be set before Create, which fills the new bitmap with it.
    faces_[static_cast<std::size_t>(i)].SetTransparentColour(kIconKey);
    faces_[static_cast<std::size_t>(i)].Create(kIconSize, kIconSize, true);
  }
  // Keeps the default transparency colour, which equals kBufferKey, so whatever Render leaves in
  // that colour is skipped when the buffer is shown.
  faces_[8].Create(width_, height_, true);
  // Must be set before BuildFaces, which calls Initialise again; otherwise the two would call each
  // other without end.
  initialised_ = true;
  styleKind_ = styleKind;
  if (!flat_) BuildFaces(0xE5CCC3, 0xFFFFFF, 0xFF8000, styleKind, 3);
  if (!autoRepeat_ && host_) host_->StopTimer();
}

void XButtonCore::SetCheckBox() {
  checkable_ = true;
  radio_ = false;
}

void XButtonCore::SetAutoRepeat(int period, int delay, bool enable) {
  // Both values are stored before Initialise, which stops the timer again when autoRepeat_ is
  // false. The timer is then restarted with the caller's period.
  repeatDelay_ = delay;
  autoRepeat_ = enable;
  Initialise(0);
  if (!host_) return;
  if (enable) host_->StartTimer(period);
  else host_->StopTimer();
}

void XButtonCore::BuildFaces(COLORREF a, COLORREF b, COLORREF c, int kind, int corner) {
  const COLORREF btnFace = ChromeSysColor(kSysBtnFace);
  // kNoColor asks for a default: the system button face as it is for kind 1, darkened with 30
  // percent black for the others.
  if (a == kNoColor) a = kind == 1 ? btnFace : Blend(btnFace, kBlack, 30);
  if (b == kNoColor) b = kWhite;
  styleKind_ = kind;
  Initialise(kind);
  COLORREF g = c == kNoColor ? 0x00FFFF : c;
  COLORREF c3 = Blend(a, kBlack, 50);
  if (kind == 1) {
    PaintFace(kind, 0, corner, b, Blend(a, kBlack, 35), c3, false);
    PaintFace(kind, 1, corner, Blend(b, g, 10), Blend(a, g, 5), c3, false);
    PaintFace(kind, 2, corner, Blend(b, g, 20), Blend(a, g, 5), c3, true);
    PaintFace(kind, 3, corner, b, a, c3, true);
  } else {
    PaintFace(kind, 0, corner, b, a, c3, false);
    PaintFace(kind, 1, corner, Blend(b, g, 10), Blend(a, g, 5), c3, false);
    // On a checkable button face 2 stands for hot and checked rather than held down, so its first
    // colour takes 70 percent of b instead of 30.
    PaintFace(kind, 2, corner, Blend(Blend(a, g, 5), b, checkable_ ? 70 : 30), Blend(b, g, 10), c3, true);
    PaintFace(kind, 3, corner, Blend(a, b, 70), b, c3, true);
  }
}

// Kinds 0 and 2 look the same and ignore colour3 and pressed. Any other kind except 1 leaves the
// face untouched.
void XButtonCore::PaintFace(int kind, int face, int corner, COLORREF colour1, COLORREF colour2, COLORREF colour3,
                            bool pressed) {
  if (kind == 0 || kind == 2) PaintRoundedFace(face, corner, colour1, colour2);
  else if (kind == 1) PaintTabFace(face, corner, colour1, colour2, colour3, pressed);
}

void XButtonCore::PaintRoundedFace(int face, int corner, COLORREF colour1, COLORREF colour2) {
  SkinBitmap& f = faces_[static_cast<std::size_t>(face)];
  DibCanvas* dc = f.GetDC();
  const int W = f.GetWidth(), H = f.GetHeight(), c = corner;
  XRect r{0, 0, W, H + 10};
  FillGradientRect(dc, &r, colour1, colour2, 1, 64);
  XPen old = dc->SelectPen(XPen{kPenSolid, 1, 0xC1916E});
  // A closed eight-sided outline, its first point repeated as the ninth. It runs just inside the
  // triangles that CutCorners removes afterwards: with a corner of 3 the top row loses x = 0 to 2
  // and the outline starts at x = 3.
  const XPoint pts[] = {{c, 0},         {W - c - 1, 0}, {W - 1, c}, {W - 1, H - 1 - c}, {W - c - 1, H - 1}, {c, H - 1},
                        {0, H - 1 - c}, {0, c},         {c, 0}};
  dc->Polyline(pts, 9);
  dc->SelectPen(old);
  // These faces are opaque bitmaps, so the key colour painted here is copied into the paint
  // buffer, and only there does it become see-through.
  f.CutCorners(corner);
}

void XButtonCore::PaintTabFace(int face, int corner, COLORREF colour1, COLORREF colour2, COLORREF colour3,
                               bool pressed) {
  SkinBitmap& f = faces_[static_cast<std::size_t>(face)];
  DibCanvas* dc = f.GetDC();
  const int w = f.GetWidth() - 1, h = f.GetHeight() - 1, c = corner;
  dc->FillSolidRect(0, 0, 1000, 1000, kBufferKey);
  // A filler has no body, only the line along the bottom. The flag is read while painting, so
  // SetFiller must be called before the faces are built.
  if (!filler_) {
    XRect r{0, 0, w, h + 1};
    FillGradientRect(dc, &r, colour1, colour2, 1, 64);
  }
  XPen outline{kPenSolid, 1, colour3}, innerPen{kPenSolid, 1, kWhite}, base{kPenSolid, 1, pressed ? colour2 : colour1},
      mark{kPenSolid, 1, 0x00B4FF};
  XPen old = dc->SelectPen(outline);
  dc->MoveTo(0, h);
  dc->LineTo(0, h);
  if (!filler_) {
    dc->LineTo(0, c);
    dc->LineTo(c, 0);
    dc->LineTo(w - c, 0);
    dc->LineTo(w, c);
    dc->LineTo(w, h);
  }
  dc->LineTo(w + 1, h);
  if (!filler_) {
    dc->SelectPen(innerPen);
    dc->MoveTo(1, h);
    dc->LineTo(1, c);
  }
  if (!pressed) {
    dc->SelectPen(outline);
    dc->MoveTo(0, h);
    dc->LineTo(w + 12, h);
    dc->SelectPen(base);
    dc->MoveTo(0, h + 1);
    dc->LineTo(w + 12, h + 1);
  } else if (!filler_) {
    // Three rows under the top edge of a pressed tab, each starting one pixel further left and
    // ending one further right, to follow the slanted corners.
    dc->SelectPen(mark);
    dc->MoveTo(3, 1);
    dc->LineTo(w - 2, 1);
    dc->MoveTo(2, 2);
    dc->LineTo(w - 1, 2);
    dc->MoveTo(1, 3);
    dc->LineTo(w, 3);
  }
  dc->SelectPen(old);
  // The height of 1000 puts the lower two cuts far below an ordinary face, so only the top corners
  // are cut and the bottom stays square to meet the line.
  f.CutCorners(corner, w + 1, 1000, 0, 0);
}

void XButtonCore::LoadBitmaps(std::string_view picture, XButtonStyle* style) {
  if (!style) return;
  SkinBitmap source;
  std::string caption;
  XSize size = picture.empty() ? XSize{} : GetBitmapFileSize(picture);
  if (!picture.empty() && size.cx > 0 && size.cy > 0) {
    source.Create(size.cx, size.cy, false);
    source.LoadImageFile(picture, 0, nullptr, false, 0);
  } else {
    XSize own = host_ ? host_->ButtonClientSize() : XSize{width_, height_};
    // A picture that cannot be read leaves a see-through source: the faces get their
    // backgrounds only.
    source.Create(own.cx, own.cy, !picture.empty());
    // Without a picture the caption is drawn into the faces themselves, and the host's text is
    // cleared so that Render does not draw it a second time. The zero opacities are written to the
    // caller's style and stay there, so a style reused for another button carries them along.
    if (picture.empty()) {
      caption = host_ ? host_->ButtonText() : std::string();
      if (host_) host_->SetButtonText("");
      style->opacity[1] = 0;
      style->opacity[2] = 0;
    }
  }
  Initialise(0);
  const bool drawCaption = picture.empty();
  ComposeFace(source, 0, 0, *style, drawCaption ? caption : "", 0xB39686);
  ComposeFace(source, 1, 1, *style, drawCaption ? caption : "", kWhite);
  ComposeFace(source, 2, 2, *style, drawCaption ? caption : "", kWhite);
  // The checked face shares style index 2 with the pressed one, since a style has only three
  // entries.
  ComposeFace(source, 3, 2, *style, drawCaption ? caption : "", kWhite);
}

// Composes at the size of the source and scales the result to the button at the end. An empty
// source leaves the face unchanged.
void XButtonCore::ComposeFace(SkinBitmap& source, int face, int i, const XButtonStyle& style, std::string_view caption,
                              COLORREF captionColour) {
  const std::size_t k = static_cast<std::size_t>(i);
  const int w = source.GetWidth(), h = source.GetHeight();
  if (w <= 0 || h <= 0) return;
  SkinBitmap back;
  back.Create(w, h, false);
  if (!style.background[k].empty()) {
    back.LoadImageFile(style.background[k], 0, nullptr, false, 0);
  } else {
    XRect r{0, 0, w, h};
    FillGradientRect(back.GetDC(), &r, style.topColour[k], style.bottomColour[k], 1, 16);
  }
  // Maps a grey level to a shade between the tint colour (0) and white (255); level 128 gives 128
  // * 100 / 255 = 50 percent white. With the default black tint at 100 the normal face becomes a
  // grey version of the picture, while the hot one keeps its colours.
  std::array<COLORREF, 256> ramp{};
  if (style.tint[k] != 0)
    for (int n = 0; n < 256; ++n) ramp[static_cast<std::size_t>(n)] = Blend(style.tintColour[k], kWhite, n * 100 / 255);
  if (style.opacity[k] != 0) {
    const bool sourceKeyed = source.IsTransparent();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        COLORREF p = source.GetDC()->GetPixel(x, y);
        // Key-coloured pixels let the background through. The next test does the same for a source
        // left see-through because its picture could not be read.
        if (p == (style.keyColour & 0xFFFFFF)) continue;
        if (sourceKeyed && p == (source.TransparentColour() & 0xFFFFFF)) continue;
        COLORREF q = back.GetDC()->GetPixel(x, y);
        if (style.tint[k] != 0) {
          int grey = (GetRValue(p) + GetGValue(p) + GetBValue(p)) / 3;
          COLORREF t = ramp[static_cast<std::size_t>(grey)];
          // A tint of 100 or more replaces the pixel; a smaller one mixes that percentage of the
          // ramp colour into it.
          p = style.tint[k] >= 100 ? t : Blend(p, t, style.tint[k]);
        }
        if (style.opacity[k] < 100) p = Blend(p, q, 100 - style.opacity[k]);
        back.GetDC()->SetPixel(x, y, p);
      }
  }
  SkinBitmap& target = faces_[static_cast<std::size_t>(face)];
  DibCanvas* dc = target.GetDC();
  int old = dc->SetStretchBltMode(kHalftone);
  dc->StretchBlt(0, 0, width_, height_, *back.GetDC(), 0, 0, w, h);
  dc->SetStretchBltMode(old);
  // Drawn after the scaling so that the letters are not stretched. The previous font is selected
  // back at the end because this one is a local object.
  if (!caption.empty()) {
    SkinFont font{"Sans", 14, 0, false, false, false, {}};
    const SkinFont* oldFont = dc->SelectFont(&font);
    unsigned oldAlign = dc->SetTextAlign(kTaCenter);
    int oldMode = dc->SetBkMode(kTransparent);
    COLORREF oldText = dc->SetTextColor(captionColour);
    dc->TextOut(width_ / 2, 2, caption);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SetTextAlign(oldAlign);
    dc->SelectFont(oldFont);
  }
}

// The calls to the other members pass false, so they go no deeper than one level. No command is
// sent from here; OnLButtonDown does that for a user's press.
void XButtonCore::SetCheck(bool checked) {
  checked_ = checked;
  if (radio_ && checked)
    for (XButtonCore* b : group_)
      if (b && b != this) b->SetCheck(false);
  Repaint();
}

// Takes at most fifteen members. The list is copied to the others as given, so it should contain
// this button too, or checking another one will not clear it. The pointers are not owned: each
// member must outlive its use in the group.
void XButtonCore::SetRadioGroup(XButtonCore* const* members, int count) {
  Initialise(0);
  count = std::clamp(count, 0, 15);
  for (int i = 0; i < 15; ++i) group_[static_cast<std::size_t>(i)] = i < count ? members[i] : nullptr;
  checkable_ = radio_ = true;
  for (int i = 0; i < 15; ++i) {
    XButtonCore* b = group_[static_cast<std::size_t>(i)];
    if (!b || b == this) continue;
    b->Initialise(0);
    b->group_ = group_;
    b->checkable_ = b->radio_ = true;
  }
}

void XButtonCore::ShowCheckIndicator(bool show) {
  showIndicator_ = show;
  Repaint();
}

// An empty or unreadable path keeps what the face already shows, such as the default drawn by
// Initialise.
void XButtonCore::SetBitmaps(std::string_view normal, std::string_view hot, std::string_view pressed,
                             std::string_view checked) {
  Initialise(0);
  std::string_view paths[4] = {normal, hot, pressed, checked};
  for (int i = 0; i < 4; ++i) faces_[static_cast<std::size_t>(i)].LoadImageFile(paths[i], 0, nullptr, false, 0);
}

void XButtonCore::SetFlatBitmaps(std::string_view normal, std::string_view hot, std::string_view checked,
                                 std::string_view pressed, COLORREF faceColour, COLORREF textColour) {
  // Set before Initialise so that the default faces are not built.
  flat_ = true;
  Initialise(0);
  flatFaceColour_ = faceColour;
  flatDisabledColour_ = Blend(faceColour, kBlack, 40);
  flatTextColour_ = textColour;
  captionFont_ = SkinFont{"Sans", 14, 0, false, false, false, {}};
  // Puts pressed before checked, the order of the faces, although the parameters come the other
  // way round.
  std::string_view paths[4] = {normal, hot, pressed, checked};
  for (int i = 0; i < 4; ++i) {
    SkinBitmap& f = faces_[static_cast<std::size_t>(i)];
    // The plain colour also wipes the former picture; fit mode 3 then covers only a square at the
    // left end and leaves the rest for the caption.
    f.GetDC()->FillSolidRect(0, 0, 500, 32, faceColour);
    f.LoadImageFile(paths[i], 0, nullptr, false, 3);
  }
  SetCheckBox();
}

void XButtonCore::SetIcon(int iconId, bool shadow, COLORREF shadowColour) {
  Initialise(0);
  DrawIcon(faces_[5], iconId);
  // The copies are taken before any recolouring, so each face starts from the plain icon and the
  // grey wash affects the normal one alone.
  for (int i : {4, 6, 7}) faces_[5].Draw(faces_[static_cast<std::size_t>(i)].GetDC(), 0, 0);
  faces_[4].RecolourIcon(true, shadow, shadowColour);
  if (shadow)
    for (int i : {7, 6, 5}) faces_[static_cast<std::size_t>(i)].RecolourIcon(false, true, shadowColour);
  hasIcon_ = iconId != 0;
  // The newly drawn pixels have to be cropped to the current icon width again; this also repaints.
  SetIconWidth(iconWidth_);
}

void XButtonCore::SetIcons(int normal, int hot, int pressed, int checked) {
  Initialise(0);
  // A normal icon given alone serves for all four states.
  if (hot == 0 && pressed == 0 && checked == 0) hot = pressed = checked = normal;
  int ids[4] = {normal, hot, pressed, checked};
  for (int i = 0; i < 4; ++i) DrawIcon(faces_[static_cast<std::size_t>(4 + i)], ids[i]);
  hasIcon_ = normal != 0 || hot != 0;
  SetIconWidth(iconWidth_);
}

// Erases the columns from width on: 20 clears columns 20 to 31. Widening later does not bring them
// back; the icon has to be set again.
void XButtonCore::SetIconWidth(int width) {
  iconWidth_ = width;
  for (int i = 4; i < 8; ++i)
    faces_[static_cast<std::size_t>(i)].GetDC()->FillSolidRect(width, 0, kIconSize, kIconSize, kIconKey);
  Repaint();
}

// Copies only the four state backgrounds, unscaled, so the buttons should be of equal size. Icons,
// flags and fonts stay as they are.
void XButtonCore::CopyFaces(const XButtonCore* other, bool repaint) {
  if (!other) return;
  for (int i = 0; i < 4; ++i)
    other->faces_[static_cast<std::size_t>(i)].Draw(faces_[static_cast<std::size_t>(i)].GetDC(), 0, 0);
  if (repaint) Repaint();
}

SkinFont XButtonCore::MakeFont(std::string_view face, bool bold, bool underline, bool italic, int height, int width) {
  return SkinFont{std::string(face), height, width, bold, underline, italic, {}};
}

// Does not repaint; the font shows at the next Render. Flat buttons draw their caption with
// captionFont_ regardless.
void XButtonCore::SetFont(std::string_view face, bool bold, bool underline, bool italic, int height, int width) {
  customFont_ = MakeFont(face, bold, underline, italic, height, width);
  currentFont_ = &customFont_;
}

// ---- Painting ----

int XButtonCore::CurrentFace(int* iconFace, bool* pressedLook) const {
  // Being hot takes both flags, so a button held down while the pointer is dragged off it goes
  // back to its normal look.
  const bool hot = hover_ && inside_;
  int f = 0, icon = 4;
  bool look = false;
  if (!checkable_) {
    if (hot && down_) f = 2, icon = 6, look = true;
    else if (hot) f = 1, icon = 5;
  } else if (hot && checked_) {
    f = 2, icon = 6, look = true;
  } else if (checked_) {
    f = 3, icon = 7, look = true;
  } else if (hot) {
    f = 1, icon = 5;
  }
  if (iconFace) *iconFace = icon;
  if (pressedLook) *pressedLook = look;
  return f;
}

void XButtonCore::Render() {
  if (!initialised_) return;
  DibCanvas* dc = faces_[8].GetDC();
  const bool focused = host_ && host_->ButtonHasFocus();
  const bool hot = hover_ && inside_;
  int iconFace = 4;
  bool look = false;
  int face = CurrentFace(&iconFace, &look);
  dc->FillSolidRect(0, 0, width_, height_, kBufferKey);
  faces_[static_cast<std::size_t>(face)].Draw(dc, 0, 0);
  std::string caption = host_ ? host_->ButtonText() : std::string();
  if (caption.size() > 255) caption.resize(255);
  int oldMode = dc->SetBkMode(kTransparent);
  const SkinFont* oldFont = dc->SelectFont(currentFont_);
  const int R = width_ - 1, Bt = height_ - 1;
  const int cw = R + 1, ch = Bt + 1;
  int textHeight = caption.empty() ? 0 : dc->GetTextExtent(caption).cy;
  // Centres the text: an 80 x 24 button with text 16 high gives tx = 39 and ty = 12 - 8 - 1 = 3.
  // The coloured copy is drawn one pixel further right and down.
  int ty = ch / 2 - textHeight / 2 - 1, tx = cw / 2 - 1;
  if (focused) {
    XPen old = dc->SelectPen(XPen{kPenDot, 1, kBlack});
    const XPoint pts[] = {{3, 3}, {R - 4, 3}, {R - 4, Bt - 3}, {3, Bt - 3}, {3, 3}};
    dc->Polyline(pts, 5);
    dc->SelectPen(old);
  }
  int x = 0;
  // The pressed look moves the content one pixel right and down.
  if (look && !flat_) ++x, ++tx, ++ty;
  if (showIndicator_ && checkable_) {
    dc->FillSolidRect(x + 6, faces_[3].GetHeight() / 2 - 4, 7, 7, checked_ ? 0xC1AC00 : 0xD6D6C4);
    x += 14;
    tx += 8;
  } else if (hasIcon_) {
    x += 5;
  }
  unsigned align = kTaCenter;
  if (hasIcon_) {
    // With no caption the icon is centred; otherwise it sits at the left and the text follows it
    // after iconWidth_ pixels.
    int ix = caption.empty() ? width_ / 2 - 16 : x + 1;
    faces_[static_cast<std::size_t>(iconFace)].Draw(dc, ix, height_ / 2 + (look ? 1 : 0) - 16);
    tx = ix + iconWidth_;
    align = kTaLeft;
  }
  COLORREF textColour = textColour_;
  if (flat_) {
    align = kTaLeft;
    tx = 17;
    dc->SelectFont(&captionFont_);
    textColour = flatTextColour_;
  }
  unsigned oldAlign = dc->SetTextAlign(align);
  COLORREF oldText = dc->TextColor();
  const bool enabled = !host_ || host_->ButtonEnabled();
  if (!caption.empty()) {
    if (enabled) {
      // A white copy lies one pixel up and left of the coloured text. For a disabled button the
      // white one lies down and right instead, which makes the grey text look engraved.
      if (!flat_) {
        dc->SetTextColor(kWhite);
        dc->TextOut(tx, ty, caption);
      }
      dc->SetTextColor(textColour);
      dc->TextOut(flat_ ? tx : tx + 1, flat_ ? ty : ty + 1, caption);
    } else if (!flat_) {
      dc->SetTextColor(kWhite);
      dc->TextOut(tx + 1, ty + 1, caption);
      dc->SetTextColor(disabledTextColour_);
      dc->TextOut(tx, ty, caption);
    } else {
      dc->SetTextColor(flatDisabledColour_);
      dc->TextOut(tx, ty, caption);
    }
  }
  dc->SetTextColor(oldText);
  dc->SetTextAlign(oldAlign);
  dc->SelectFont(oldFont);
  dc->SetBkMode(oldMode);
  // Runs at every Render, so ShowTooltipText has to filter out the repeats.
  UpdateTooltip(hot ? std::string_view(tooltipText_) : std::string_view());
}

void XButtonCore::Paint(DibCanvas* dc) {
  if (!initialised_ || !dc) return;
  Render();
  faces_[8].Draw(dc, 0, 0);
}

// ---- Input ----

void XButtonCore::OnMouseEnter() {
  // OnMouseMove calls this for every move, so the early return saves a repaint each time.
  if (hover_) return;
  hover_ = true;
  Repaint();
}

void XButtonCore::OnMouseLeave() {
  if (!hover_) return;
  hover_ = false;
  Repaint();
}

void XButtonCore::OnMouseMove(int x, int y) {
  OnMouseEnter();
  bool in = x >= 0 && y >= 0 && x <= width_ && y <= height_;
  if (in != inside_) {
    inside_ = in;
    Repaint();
  }
}

void XButtonCore::OnKillFocus() {
  if (hover_) {
    hover_ = false;
    Repaint();
  }
}

void XButtonCore::OnLButtonDown(int, int) {
  pressTime_ = plat::NowMs();
  if (host_) host_->TakeFocus();
  // A checkable button acts on the press and never sets down_. The command goes out after the new
  // check state is stored, so the parent can read it.
  if (checkable_) {
    SetCheck(radio_ ? true : !checked_);
    Repaint();
    if (host_) host_->SendCommand();
    return;
  }
  // Auto-repeat sends its first command on the press and OnTimer sends the rest, which is why the
  // release sends none.
  if (autoRepeat_ && host_) host_->SendCommand();
  down_ = true;
  if (host_) {
    host_->CaptureButtonMouse();
    host_->TakeFocus();
  }
  Repaint();
}

void XButtonCore::OnLButtonUp(int x, int y) {
  if (checkable_) return;
  bool wasDown = down_;
  down_ = false;
  if (host_) host_->ReleaseButtonMouse();
  inside_ = x >= 0 && y >= 0 && x <= width_ && y <= height_;
  // Releasing outside the button cancels the click. Clearing hover_ returns it to the normal look
  // until the mouse moves again, and the command goes last, when the state is settled.
  if (wasDown && hover_ && inside_) {
    hover_ = false;
    if (!autoRepeat_) {
      UpdateTooltip("");
      Repaint();
      if (host_) host_->SendCommand();
    } else {
      Repaint();
    }
  } else {
    Repaint();
  }
}

void XButtonCore::OnTimer() {
  if (!initialised_) Initialise(0);
  // With the default delay of 500, a press at 1000 ms repeats on each tick from 1500 ms on, as
  // long as the button stays held and hot.
  if (autoRepeat_ && hover_ && inside_ && down_ && plat::NowMs() - pressTime_ >= repeatDelay_ && host_)
    host_->SendCommand();
}

bool XButtonCore::OnSpaceKey() {
  if (!checkable_) return false;
  // The coordinates are ignored there, so any values will do.
  OnLButtonDown(0, 0);
  return true;
}

void XButtonCore::SetTooltip(std::string_view text) {
  tooltipEnabled_ = !text.empty();
  bool changed = text != tooltipText_;
  tooltipText_ = std::string(text);
  // The text reaches the host through Render, hence the repaint.
  if (initialised_ && changed) Repaint();
}

void XButtonCore::UpdateTooltip(std::string_view text) {
  if (!tooltipEnabled_) return;
  if (text.find_first_not_of(' ') == std::string_view::npos) text = {};
  ShowTooltipText(text);
}

void XButtonCore::ShowTooltipText(std::string_view text) {
  if (!tooltipEnabled_) return;
  std::int64_t now = plat::NowMs();
  // The same text within 500 ms is dropped: after one shown at 1000 ms, 1500 is still too early
  // and 1501 passes. Dropped calls do not restart the interval. The flag lets the very first text
  // through, even an empty one.
  if (tooltipShownOnce_ && now - lastTooltipTime_ <= 500 && text == lastTooltipText_) return;
  tooltipShownOnce_ = true;
  lastTooltipTime_ = now;
  lastTooltipText_ = std::string(text);
  if (host_) host_->ShowButtonTooltip(lastTooltipText_);
}

}  // namespace replacer
