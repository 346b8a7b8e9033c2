// The object pass: every object of a skinned dialog is placed and drawn by one recursive walk
// from the root (state, background, bitmap, frame, text, then its sons), which also serves as
// the layout-only pass after loading.
#include <algorithm>
#include <cstdio>
#include <string>

#include "skin/BmpFile.h"
#include "skin/Gradients.h"
#include "skin/XDialogControl.h"
#include "skin/XDialogCore.h"

namespace {

bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// Splits text at its commas into exactly four numbers, so out needs room for four floats. "3,5"
// gives the fields "3", "5" and two empty ones, because pos ends past the text once no comma is
// left.
void ReadBounds(std::string_view text, float* out) {
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    std::size_t comma = text.find(',', pos);
    // substr throws when pos lies beyond the end, so fields after the last comma must take the
    // empty view instead.
    std::string_view field =
        pos <= text.size() ? text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos)
                           : std::string_view();
    out[i] = static_cast<float>(XdlReal(field));
    pos = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
  }
}

// Tells whether the object's automatic shift applies to the given state bits. Modes 1 to 5 each
// name a condition, and 5 holds for hovering only while nothing is pressed; other modes never
// shift.
bool AutoShiftHolds(int mode, std::uint32_t bits) {
  switch (mode) {
    case 1: return bits & StateHover;
    case 2: return bits & StatePressed;
    case 3: return bits & StateChecked;
    case 4: return bits & (StatePressed | StateChecked);
    case 5: return (bits & StateHover) && !(bits & StatePressed);
    default: return false;
  }
}

}  // namespace

// Resolves a picture name to a path. Built-in shapes ('$') and names with a drive colon or a
// leading slash stay as they are; others are put under xdlFolder_, so "a.bmp" in folder "skin"
// becomes "skin/a.bmp".
std::string XDialogCore::SkinPicturePath(std::string_view name) const {
  if (name.empty() || name[0] == '$') return std::string(name);
  if (name.find(':') != std::string_view::npos || name[0] == '/' || name[0] == '\\') return std::string(name);
  std::string folder = xdlFolder_;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + std::string(name);
}

// Hands out the nesting message once. After that nestingShown_ keeps LoadObject from composing
// another one, so the user is not told again on every repaint.
std::string XDialogCore::TakeNestingMessage() {
  if (nestingMessage_.empty() || nestingShown_) return {};
  nestingShown_ = true;
  std::string text = std::move(nestingMessage_);
  // A moved-from string has no guaranteed content, so it is emptied explicitly for the tests on
  // empty().
  nestingMessage_.clear();
  return text;
}

void XDialogCore::LayoutAndDraw(DibCanvas* dc, const XRegion* clip) {
  if (!skinActive_ || !dc) return;
  LoadObjectTree(dc, clip);
}

void XDialogCore::BuildObjects(bool reload) {
  if (reload) {
    // A reload redraws every object image from the files as they are now.
    bitmaps_.Clear();
    // Grid sizes are remembered per file by SelectBitmapCell; they must go together with the
    // pictures, or a changed file would be cut by its old column count.
    gridInfo_.clear();
    LayoutAndDraw(nullptr, nullptr);
    return;
  }
  // Every object of every page placed once, without painting anything.
  DibCanvas canvas;
  // LoadObject refuses to run without a canvas. A tiny one is enough, since the layout size comes
  // from the client area and nothing is painted.
  if (!canvas.Create(16, 16, kNoColor)) return;
  PassMode saved = passMode_;
  // The mode is a member read throughout the recursion, so it is put back afterwards or later
  // passes would paint nothing.
  passMode_ = PassMode::LayoutOnly;
  LoadObjectTree(&canvas, nullptr);
  passMode_ = saved;
}

void XDialogCore::LoadObjectTree(DibCanvas* dc, const XRegion* clip) {
  // While drawing is suspended the request is only noted in repaintPending_; no object is read or
  // placed.
  if (drawSuspended_) {
    repaintPending_ = true;
    return;
  }
  if (!dc) return;
  XSize client = ClientSize();
  int w = client.cx, h = client.cy;
  if (passMode_ == PassMode::LayoutOnly && (w <= 0 || h <= 0)) {
    w = 1920;
    h = 1080;
  }
  // The minimum enlarges the layout beyond the client area: a client width of 800 with a minimum
  // of 1024 is laid out at 1024. Zero means no minimum.
  if (settings_.minLayoutWidth != 0 && settings_.minLayoutWidth > w) w = settings_.minLayoutWidth;
  if (settings_.minLayoutHeight != 0 && settings_.minLayoutHeight > h) h = settings_.minLayoutHeight;
  LoadObject(dc, rootSection_, 0, 0, w, h, 0, rootSection_, 0, "", nullptr, clip, -1, nullptr);
}

// Places and draws one object, then reaches its sons through ReadObjectPlacement, which calls back
// here with depth + 1. The returned margins matter to an indirect object, which takes them over
// from its nested one; every early exit returns an empty XRect.
XRect XDialogCore::LoadObject(DibCanvas* dc, std::string_view S, int x, int y, int w, int h, int depth,
                              std::string_view fullName, std::uint32_t parentState, std::string_view instance,
                              XDialogObject* parent, const XRegion* update, int page, XDialogObject* object) {
  // 1-2.
  if (S.empty() || !dc) return XRect{};
  // A section that contains itself would recurse without end, so the depth is limited. Just the
  // first offending path is kept, with its dots turned into line breaks: "Main.List.Row" shows one
  // level per line.
  if (depth >= kMaxNesting) {
    if (nestingMessage_.empty() && !nestingShown_) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "XDialog nesting too deep:\n");
      std::string text = buf + std::string(fullName);
      for (char& c : text)
        if (c == '.') c = '\n';
      nestingMessage_ = text;
    }
    return XRect{};
  }
  const bool layoutOnly = passMode_ == PassMode::LayoutOnly;
  // 3.
  XDialogObject* o = object ? object : FindObject(fullName, true);
  if (!o) return XRect{};
  // 4.
  stateKey_ = 0;
  // The looks held by the object were read from its former section, so a change of section makes
  // them unread.
  if (o->ObjSection != S) {
    o->ObjSection = std::string(S);
    o->MarkLooksUnread();
  }
  o->ObjLink = std::string(instance);
  if (parent) o->parent = parent;
  XDialogObjectLook* base = o->GetStateLook(kBaseLookKey, true);
  // Remembered before reading, because the animation start and the OnInit actions below depend on
  // this being the pass that read the base look, not a mere repaint.
  const bool baseReadNow = !base->read;
  if (!base->read) ReadBaseLook(o, base);
  if (!base->sectionExists) {
    // The right and bottom edges lie before the left and top ones in this marker, or at best leave
    // no area, so the object covers nothing.
    o->rect = XRect{kNotPlaced, -1, kNotPlaced, -2};
    return XRect{};
  }
  // 5-6.
  if (base->dlgItemId != 0 && !base->dlgItem) base->dlgItem = FindDialogItem(base->dlgItemId);
  if (depth == 0) ClearParameterStack();
  // 7. The object's own rectangle.
  CopyBaseLookToObject(o, base);
  // With useParentState 1 the parent's bits replace the object's own; 2 keeps the own bits and
  // borrows only a running animation further down.
  const std::uint32_t B = base->useParentState == 1 ? parentState : o->ObjState;
  x += o->shift.x;
  y += o->shift.y;
  if (o->autoShiftMode != 0 && AutoShiftHolds(o->autoShiftMode, B)) {
    x += base->autoShiftX;
    y += base->autoShiftY;
  }
  {
    // Rectangles are inclusive: x 10 and width 20 end at 29. A changed rectangle goes to
    // UnplaceSons, because the sons' positions were derived from the old one.
    XRect r{x, y, x + w - 1, y + h - 1};
    if (w < 1 || h < 1) r = XRect{kNotPlaced, -1, kNotPlaced, -2};
    if (!(r == o->rect)) {
      o->rect = r;
      UnplaceSons(o);
    }
  }
  // 8. State.
  std::uint32_t drawn;
  // A disabled object, or one with a disabled parent, drops hover and press, so it looks the same
  // whatever the mouse does. Hidden and focus bits never select a look.
  if ((B | parentState) & StateDisabled)
    drawn =
        (B & ~static_cast<std::uint32_t>(StateHover | StatePressed | StateHidden | StateFocused | StateFocusByKey)) |
        StateDisabled;
  else {
    drawn = B & ~static_cast<std::uint32_t>(StateHidden | StateFocused | StateFocusByKey);
    // A pressed sensor, or an object tied to its parent's state, is drawn as hovered too, so its
    // look is the one for both bits together.
    if ((B & StatePressed) && (o->sensor != 0 || base->useParentState != 0)) drawn |= StateHover;
  }
  // The mask comes last and can remove even the disabled bit; states that differ only in masked
  // bits share one look.
  drawn &= static_cast<std::uint32_t>(o->stateMask);
  o->Act4Draw = drawn;
  int key = static_cast<int>(drawn);
  {
    // The object's own animation comes first, then with useParentState 2 that of the nearest
    // ancestor running one.
    const XDialogAnimation* running = nullptr;
    if (o->anim.act) running = &o->anim;
    else if (base->useParentState == 2)
      for (XDialogObject* a = o->parent; a; a = a->parent)
        if (a->anim.act) {
          running = &a->anim;
          break;
        }
    // Each mix gets its own block of keys: MixState 2, stateCount 8 and AnimState 3 give 19. The
    // max keeps the mixes apart even when stateCount is 0.
    if (running) key = running->MixState * std::max(1, running->stateCount) + running->AnimState;
  }
  o->Act4Bmp = key;
  // With AnimEffectsOnlyBmp the colours and text stay those of the plain state, while Act4Bmp
  // still steps through the picture's cells.
  const int lookKey = o->anim.AnimEffectsOnlyBmp ? static_cast<int>(drawn) : key;
  stateKey_ = lookKey;
  // 9. The state look.
  XDialogObjectLook* look = o->GetStateLook(lookKey, true);
  const bool stateReadNow = !look->read;
  if (!look->read) ReadStateLook(o, base, look, o->rect, dc);
  o->top = look->top;
  o->baseColor = look->baseColor;
  o->rectType = look->rectType;
  // 10. Update region.
  if (update && !layoutOnly && o->IsPlaced()) {
    // One spare pixel is added on each side. An inclusive edge of 19 becomes 21 because the
    // region's edge is exclusive. An object outside the update region is skipped together with its
    // sons, but its own rectangle has already been set.
    XRegion grown = XRegion::FromRect(o->rect.left - 1, o->rect.top - 1, o->rect.right + 2, o->rect.bottom + 2);
    grown.Intersect(*update);
    if (grown.IsEmpty()) {
      stateKey_ = 0;
      return XRect{};
    }
  }

  XDialogDrawContext ctx;
  ctx.rect = o->rect;
  ctx.width = w;
  ctx.height = h;
  ctx.x = x;
  ctx.y = y;
  ctx.stateKey = key;
  ctx.fullName = std::string(fullName);
  ctx.stateLookRead = stateReadNow;
  ctx.ownSection = std::string(S);
  ctx.dc = dc;
  // An object with a current page of its own decides what its sons show; others pass on the page
  // they received.
  ctx.sonsPage = o->LocalCurPage >= 0 ? o->LocalCurPage : page;
  ctx.stateBits = B;
  ctx.depth = depth;
  ctx.update = update;
  ctx.page = page;
  ctx.object = o;

  // Every clip change below starts from this state and is undone by RestoreClip, so siblings are
  // not cut by this object.
  const std::optional<XRegion> savedClip = dc->ClipRegion();
  XRect margins = look->clipMargins;
  const bool indirect = !base->indirectType.empty();
  // 11. Indirect type.
  if (indirect) {
    std::string nestedName = std::string(fullName) + "." + std::string(S);
    XDialogObject* nested = FindObject(nestedName, true);
    if (nested) {
      margins = LoadObject(dc, base->indirectType, x, y, w, h, depth + 1, nestedName, parentState, instance, o, update,
                           page, nested);
      stateKey_ = lookKey;
    }
    dc->RestoreClip(savedClip);
    o->nestedTypeObject = nested;
  }
  // 12.
  const std::string text = o->runtimeTextSet ? o->runtimeText : look->text;
  // The painted size is never smaller than the margins together: width 10 with margins of 8 and 8
  // paints 16.
  const int fw = std::max(w, margins.left + margins.right);
  const int fh = std::max(h, margins.top + margins.bottom);
  if (!indirect && w >= 1 && h >= 1) {
    // 13. Rounded shape.
    if (look->rectType == 4 || look->rectType == 5) {
      XRegion round;
      XRect rr{x, y, x + w - 1, y + h - 1};
      CreateRoundedRegion(&round, &rr, look->cornerRadius);
      // SelectClipRgn replaces the current clip, so the old one, or the whole canvas if there is
      // none, is cut in first.
      if (dc->HasClipRegion()) round.Intersect(*dc->ClipRegion());
      else round.Intersect(XRegion::FromRect(0, 0, dc->Width(), dc->Height()));
      dc->SelectClipRgn(&round);
      if (look->rectType == 4 && !layoutOnly)
        DrawRoundedFrame(dc, rr, look->cornerRadius, look->frameColor1, look->frameColor2, look->frameWidth, true);
    }
    if (!layoutOnly) {
      // 14. Background.
      const int mode = look->fillMode;
      // Negative modes fill with the first colour, 0 leaves what lies below visible, and positive
      // modes draw a gradient.
      if (mode == -1 || (mode < 0 && mode != 0)) {
        dc->FillSolidRect(x, y, fw, fh, look->fillColor1);
      } else if (mode != 0) {
        int type = mode, split = 0, band = 0;
        // Modes from 1000 up choose their step count by the last three digits, 1001 like 1, but
        // the full number is still passed as the type.
        const int m = mode >= 1000 ? mode % 1000 : mode;
        int steps = m < 3 ? 100 : 32;
        if (m == 1 && fh < 64) steps = 64;
        if (m == 2 && fw < 100) steps = 16;
        // Modes 5 to 10 are gradients of type 1 or 2 with a split. Mode 9 has type 2 and table row
        // (9 - 5) % 3 = 1, so split 75 and band 80, in 100 steps or 16 when narrower than 100.
        if (mode < 1000 && mode >= 5 && mode <= 10) {
          static const int kSplit[3][2] = {{25, 33}, {75, 80}, {47, 52}};
          type = mode <= 7 ? 1 : 2;
          split = kSplit[(mode - 5) % 3][0];
          band = kSplit[(mode - 5) % 3][1];
          steps = 100;
          if (type == 1 && fh < 64) steps = 64;
          if (type == 2 && fw < 100) steps = 16;
        }
        XRect fr{x, y, x + fw - 1, y + fh - 1};
        FillGradientRect(dc, &fr, look->fillColor1, look->fillColor2, type, steps, split, band);
      }
      // 15. Bitmap.
      if (!look->bmpFile.empty()) ReadObjectLook(base, look, o, &ctx);
      // 16. Frame.
      if (look->rectType != 0) {
        const COLORREF L = look->frameColor1, D = look->frameColor2;
        switch (look->rectType) {
          case 1:
            dc->Draw3dRect(x, y, fw, fh, L, D);
            if (look->frameWidth >= 2) dc->Draw3dRect(x + 1, y + 1, fw - 2, fh - 2, L, D);
            break;
          case 2: dc->FrameRect(XRect{x, y, x + fw, y + fh}, L); break;
          case 3:
            dc->FrameRect(XRect{x, y, x + fw, y + fh}, L);
            dc->FrameRect(XRect{x + 1, y + 1, x + fw - 1, y + fh - 1}, L);
            break;
          case 4: {
            XRect rr{x, y, x + fw - 1, y + fh - 1};
            // Width 4 stands for a compound frame: a two-pixel light and dark frame set in by one,
            // then a single line of frameColor3 around it.
            if (look->frameWidth != 4) {
              DrawRoundedFrame(dc, rr, look->cornerRadius, L, D, look->frameWidth, true);
            } else {
              XRect inner{rr.left + 1, rr.top + 1, rr.right - 1, rr.bottom - 1};
              DrawRoundedFrame(dc, inner, look->cornerRadius, L, D, 2, true);
              DrawRoundedFrame(dc, rr, look->cornerRadius, look->frameColor3, look->frameColor3, 1, true);
            }
            break;
          }
          case 5: break;
          default: dc->FrameRect(XRect{x, y, x + fw - 1, y + fh - 1}, RGB(0, 0, 0)); break;
        }
      }
      // 17. Text.
      if (!text.empty() && (look->bmpFile.empty() || !Contains(look->effectString, "txt")))
        DrawObjectText(base, look, o, &ctx, text, x, y, fw, fh, dc);
    }
  }
  // 18. The sons, inside the inner rectangle.
  if (o->IsPlaced()) {
    o->innerRect = XRect{o->rect.left + margins.left, o->rect.top + margins.top, o->rect.right - margins.right,
                         o->rect.bottom - margins.bottom};
    // innerRect is inclusive while the clip call takes exclusive right and bottom edges, hence the
    // added ones.
    dc->IntersectClipRect(o->innerRect.left, o->innerRect.top, o->innerRect.right + 1, o->innerRect.bottom + 1);
    // Sons are loaded on the first pass that places the object and kept from then on.
    if (!o->sonsLoaded) LoadSons(o);
    ReadObjectPlacement(o, &ctx);
    stateKey_ = lookKey;
  }
  dc->RestoreClip(savedClip);
  // 19. Focus frame.
  if ((B & StateFocused) && !layoutOnly) {
    XPen old = dc->SelectPen(FocusPen((B & StateFocusByKey) != 0));
    XBrush oldBrush = dc->SelectBrush(XBrush{true, 0});
    dc->Rectangle(x + 6, y + 6, x + w - 6, y + h - 6);
    dc->SelectBrush(oldBrush);
    dc->SelectPen(old);
  }
  // 20-21. Animation start and OnInit actions.
  if (baseReadNow && o->anim.AnimSituation != 0) StartAnimation(o);
  // Event bit 2 runs the actions on the painting pass that read the base look. Animation
  // situations 4 and 5 run them on any pass that gets here, layout-only included.
  if (actionsInitEnabled_ &&
      ((!layoutOnly && baseReadNow && (o->eventMask & 2u)) || o->anim.AnimSituation == 4 || o->anim.AnimSituation == 5))
    RunObjectActions(o, 1);
  // 22-23.
  stateKey_ = 0;
  // The owner-draw event is sent once per painting pass, after the whole tree. The context lives
  // on the stack, so a handler must not keep the pointer.
  if (depth == 0 && !layoutOnly) {
    XDialogDrawContext rootCtx = ctx;
    rootCtx.object = nullptr;
    XDialogEvent ev;
    ev.code = XDialogEvent::kOwnerDraw;
    ev.drawContext = &rootCtx;
    OnXDialogEvent(&ev);
  }
  return margins;
}

// Turns the object's area into the picture's rectangle: 1 left, 2 top, 3 right, 4 bottom, 9
// centred. Other alignments leave the area alone and skip the shifts too. Results may fall below
// one pixel, which the caller has to check.
void XDialogCore::AlignBitmapRect(XDialogObject* o, const XDialogObjectLook* base, const XDialogObjectLook* state,
                                  int* width, int* height, int* x, int* y) {
  (void)o;
  if (!base || !width || !height || !x || !y) return;
  const int a = base->bmpAlignment;
  if (a != 1 && a != 2 && a != 3 && a != 4 && a != 9) return;
  int m = base->bmpMargin;
  // The percentage refers to the height for left and right and to the width for top and bottom: 10
  // percent of a height of 40 is a margin of 4.
  if (base->bmpMarginPercent) m = (a == 2 || a == 4) ? m * *width / 100 : m * *height / 100;
  const int bw = base->bmpWidth, bh = base->bmpHeight;
  const int W = *width, H = *height;
  int nw = W, nh = H, nx = *x, ny = *y;
  switch (a) {
    case 1:
    case 3:
      // Without a given size the picture is fitted to the height. At 200 by 40 with margin 4 it
      // becomes 40 wide and 32 high, starting 4 below the top.
      nw = bw ? bw : H;
      nh = bh ? bh : H - 2 * m;
      ny = bh ? *y + (H - nh) / 2 : *y + m;
      nx = a == 1 ? *x + m : *x + W - m - nw;
      break;
    case 2:
    case 4:
      nw = bw ? bw : W - 2 * m;
      nx = bw ? *x + (W - nw) / 2 : *x + m;
      nh = bh ? bh : W;
      ny = a == 2 ? *y + m : *y + H - m - nh;
      break;
    case 9:
      nw = bw ? bw : W - 2 * m;
      nx = bw ? *x + (W - nw) / 2 : *x + m;
      nh = bh ? bh : H - 2 * m;
      ny = bh ? *y + (H - nh) / 2 : *y + m;
      break;
  }
  *width = nw;
  *height = nh;
  *x = nx + (state ? state->bmpShiftX : 0);
  *y = ny + (state ? state->bmpShiftY : 0);
}

// Chooses the part of a picture that is drawn next. Grid files show the cell numbered row by row
// from index; others show the whole picture.
void XDialogCore::SelectBitmapCell(SkinBitmap* bitmap, std::string_view file, int index, int width, int height) {
  (void)width;
  (void)height;
  if (!bitmap) return;
  GridInfo info;
  bool found = false;
  for (const auto& [name, gi] : gridInfo_)
    if (name == file) {
      info = gi;
      found = true;
      break;
    }
  // A file without a grid is remembered as well, so its header is not read on every draw.
  if (!found) {
    int columns = 0, rows = 1;
    if (!file.empty() && file[0] != '$' && ReadBmpGridInfo(file, &columns, &rows) && columns > 0 && rows > 0) {
      info.grid = true;
      info.columns = columns;
      info.rows = rows;
    }
    gridInfo_.emplace_back(std::string(file), info);
  }
  if (!info.grid) {
    bitmap->SetView(false, 0, 0, 0, 0);
    return;
  }
  const int cols = info.columns, rows = info.rows;
  // Cells are separated and surrounded by one-pixel lines. A width of 69 with 4 columns gives (69
  // - 4 - 1) / 4 = 16; index 5 is column 1, row 1, and starts at x = 17 + 1 = 18.
  const int cw = (bitmap->FullWidth() - cols - 1) / cols;
  const int ch = (bitmap->FullHeight() - rows - 1) / rows;
  if (index < 0) index = 0;
  const int col = index % cols, row = index / cols;
  int vx = (cw + 1) * col + 1, vy = (ch + 1) * row + 1;
  // A cell beyond the grid is cut to the picture, so nothing outside it is ever read.
  int vr = std::min(vx + cw, bitmap->FullWidth()), vb = std::min(vy + ch, bitmap->FullHeight());
  // The far edges are cut before the near ones, so an index beyond the last row ends with size 0,
  // and the callers draw nothing.
  vx = std::min(vx, bitmap->FullWidth());
  vy = std::min(vy, bitmap->FullHeight());
  bitmap->SetView(true, vx, vy, std::max(0, vr - vx), std::max(0, vb - vy));
}

// Draws the object's picture in one of two ways: composed once into a cached bitmap per object and
// state and then copied, or sliced straight onto the canvas.
void XDialogCore::ReadObjectLook(XDialogObjectLook* base, XDialogObjectLook* look, XDialogObject* o,
                                 XDialogDrawContext* ctx) {
  if (!look || !o || !ctx || !ctx->dc) return;
  DibCanvas* dc = ctx->dc;
  const std::string& effects = look->effectString;
  // 1. The picture's name; a mask effect belongs to its identity.
  std::string name = look->bmpFile;
  {
    std::size_t m = std::string::npos;
    if (!effects.empty() && effects[0] == 'm') m = 0;
    else if (std::size_t p = effects.find(";m"); p != std::string::npos) m = p + 1;
    if (m != std::string::npos) {
      std::size_t end = effects.find(';', m);
      name += ';';
      name += effects.substr(m, end == std::string::npos ? std::string::npos : end - m);
    }
  }
  // 2.
  o->drawnBitmap = nullptr;
  o->transparentColor = look->transparentColor;
  o->transparentTolerance = look->transparentTolerance;
  o->highQualityStretch = Contains(effects, "hqs");
  // 3.
  int bx = ctx->x, by = ctx->y, bw = ctx->width, bh = ctx->height;
  AlignBitmapRect(o, base, look, &bw, &bh, &bx, &by);
  if (bw < 1 || bh < 1) return;
  bitmaps_.SetFolder(xdlFolder_);
  const std::string path = SkinPicturePath(name);
  const std::string filePath = SkinPicturePath(look->bmpFile);
  // A fixed bmpIndex wins; otherwise the state or animation key computed in LoadObject picks the
  // cell.
  const int cellIndex = look->bmpIndex >= 0 ? look->bmpIndex : o->Act4Bmp;
  const bool shapes = !look->bmpFile.empty() && look->bmpFile[0] == '$';
  float bounds[8];
  ReadBounds(look->externBounds, bounds);
  ReadBounds(look->internBounds, bounds + 4);
  EffectLook plain{look->transparentColor, look->baseColor, nullptr};

  // The picture: built-in shapes are drawn at the size they are shown at.
  auto source = [&]() -> SkinBitmap* {
    if (!shapes) {
      SkinBitmap* src = bitmaps_.GetOrLoad(path, &plain);
      SelectBitmapCell(src, filePath, cellIndex, bw, bh);
      return src;
    }
    char key[64];
    // Shapes carry their size in the key, such as "|32x16", because each size is a drawing of its
    // own and not a stretched copy.
    std::snprintf(key, sizeof key, "|%dx%d", bw, bh);
    std::string shapeKey = path + key;
    bool changed = false;
    SkinBitmap* src = bitmaps_.Find(shapeKey, bw, bh, &changed);
    if (!src) {
      src = bitmaps_.Add(shapeKey, bw, bh, bw, bh);
      src->LoadImageFile(look->bmpFile);
    }
    src->SetView(false, 0, 0, 0, 0);
    return src;
  };

  // A transparent colour forces the cached way, since the region of opaque pixels is kept with the
  // cached bitmap.
  const bool cached = look->bitmapCache || look->transparentColor != kNoColor;
  if (cached) {
    char keyText[32];
    std::snprintf(keyText, sizeof keyText, " S:%d", ctx->stateKey);
    std::string key = "P:" + ctx->fullName + keyText;
    bool changed = false;
    SkinBitmap* entry = bitmaps_.Find(key, bw, bh, &changed);
    const bool fresh = !entry;
    // Composed again when there is no entry, the size lookup reports a change, bitmaps are being
    // reloaded, or the state look was just read and may hold new values. Otherwise the finished
    // picture is reused.
    if (!entry || changed || reloadingBitmaps_ || ctx->stateLookRead) {
      SkinBitmap* src = source();
      if (!entry) entry = bitmaps_.Add(key, bw + 64, bh + 64, bw, bh);
      if (!entry->IsCreated()) return;
      (void)fresh;
      // The entry may still hold its last view, clip and pixels; all three are reset before it is
      // composed anew.
      entry->SetView(false, 0, 0, 0, 0);
      entry->GetDC()->SelectClipRgn(nullptr);
      entry->GetDC()->FillWords(0xFFFFFFu);
      BitmapView view{src->GetDC(), src->ViewActive() ? src->ViewX() : 0, src->ViewActive() ? src->ViewY() : 0,
                      src->Width(), src->Height()};
      int middle = look->middleColor;
      if (view.width > 0 && view.height > 0) DrawNineSlice(entry->GetDC(), view, bw, bh, 0, 0, bounds, middle, o);
      entry->SetView(true, 0, 0, bw, bh);
      // d. Text inside the picture.
      const std::string text = o->runtimeTextSet ? o->runtimeText : look->text;
      if (Contains(effects, "txt")) {
        if (!Contains(effects, "mask") || text.empty()) {
          DrawObjectText(base, look, o, ctx, text, 0, 0, bw, bh, entry->GetDC());
        } else {
          // The picture shows only through the letters; the shadow is kept apart from both
          // black and white.
          DibCanvas mask;
          // Letters are drawn black on white. White pixels then blank the picture, black ones
          // leave it showing, and any other colour is copied over as shadow.
          if (mask.Create(bw + 2, bh + 2, RGB(255, 255, 255))) {
            XDialogObjectLook black = *look;
            black.textColor = RGB(0, 0, 0);
            COLORREF shadow = look->shadowColor;
            if (shadow == kNoColor) shadow = 0xFFFFFFu;
            // Clearing the lowest bit of red and blue and setting the next one turns black into
            // 0x020002 and white into 0xFEFFFE, so the pixel tests below cannot take the shadow
            // for letter or ground.
            black.shadowColor = (shadow & ~0x010001u) | 0x020002u;
            DrawObjectText(base, &black, o, ctx, text, 0, 0, bw, bh, &mask);
            const COLORREF t = look->transparentColor == kNoColor ? RGB(0, 255, 0) : look->transparentColor;
            for (int yy = 0; yy < bh; ++yy)
              for (int xx = 0; xx < bw; ++xx) {
                COLORREF m = mask.GetPixel(xx, yy);
                if (m == RGB(255, 255, 255)) entry->GetDC()->SetPixel(xx, yy, t);
                else if (m != RGB(0, 0, 0)) entry->GetDC()->SetPixel(xx, yy, m);
              }
          }
        }
      }
      // e. Effects, with what lies under the object where they need it.
      DibCanvas background;
      EffectLook effectLook{look->transparentColor, look->baseColor, nullptr};
      if (Contains(effects, "blt=") || Contains(effects, "set=") || Contains(effects, "antt=") ||
          Contains(effects, "flt=") || Contains(effects, "mbg=") || Contains(effects, "mbgm=")) {
        if (background.Create(bw, bh, kNoColor)) {
          // The canvas already holds everything painted below this object. The copy is taken when
          // the entry is composed, not on each draw.
          background.BitBlt(0, 0, bw, bh, *dc, bx, by);
          effectLook.background = &background;
        }
      }
      // Effects follow the text, so they act on the letters in the picture too, and the region is
      // built last from the final pixels.
      entry->ApplyEffects(effects, &effectLook, bw, bh);
      // f. The opaque pixels.
      if (look->transparentColor != kNoColor) {
        entry->Region() = XRegion();
        entry->BuildRegion(look->transparentColor, look->transparentTolerance, &entry->Region());
      }
    }
    entry->SetView(true, 0, 0, bw, bh);
    const std::optional<XRegion> saved = dc->ClipRegion();
    if (look->transparentColor != kNoColor) {
      // The stored region is relative to the picture; a copy is moved, so the next draw can start
      // from the same one.
      XRegion region = entry->Region();
      region.Offset(bx, by);
      if (dc->HasClipRegion()) region.Intersect(*dc->ClipRegion());
      dc->SelectClipRgn(&region);
      if (region.IsEmpty()) {
        dc->RestoreClip(saved);
        o->drawnBitmap = entry;
        return;
      }
    }
    entry->Draw(dc, bx, by);
    dc->RestoreClip(saved);
    o->drawnBitmap = entry;
    return;
  }
  // 5. Direct drawing.
  SkinBitmap* src = source();
  BitmapView view{src->GetDC(), src->ViewActive() ? src->ViewX() : 0, src->ViewActive() ? src->ViewY() : 0,
                  src->Width(), src->Height()};
  if (view.width > 0 && view.height > 0) DrawNineSlice(dc, view, bw, bh, bx, by, bounds, look->middleColor, o);
}

// Draws text into the box x, y, w, h of any canvas: the screen pass, a cached picture or a mask.
// All canvas settings are put back before returning.
void XDialogCore::DrawObjectText(XDialogObjectLook* base, XDialogObjectLook* look, XDialogObject* o,
                                 XDialogDrawContext* ctx, std::string_view text, int x, int y, int w, int h,
                                 DibCanvas* dc) {
  (void)base;
  (void)o;
  (void)ctx;
  if (!look || !dc || text.empty()) return;
  // 1. The font.
  int fontHeight = static_cast<int>(look->fontHeight);
  // A relative height is a percentage of the box: 50 in a box 40 high gives 20. Such a font lives
  // in this function, so the old one must be selected again before it ends.
  if (look->fontHeightRelative != 0) fontHeight = look->fontHeightRelative * h / 100;
  SkinFont own;
  const SkinFont* font = nullptr;
  if (look->fontHeightRelative != 0) {
    own.face = look->fontFace;
    own.height = fontHeight;
    own.bold = look->fontBold;
    own.underline = look->fontUnderline;
    own.italic = look->fontItalic;
    font = &own;
  } else {
    font = fonts_.GetFont(look->fontFace, look->fontBold, look->fontUnderline, look->fontItalic, fontHeight);
  }
  const SkinFont* oldFont = dc->SelectFont(font);
  // 2-3.
  unsigned oldAlign =
      dc->SetTextAlign(static_cast<unsigned>(look->textXAlign) | static_cast<unsigned>(look->textYAlign));
  // Without a percentage a negative offset counts from the right edge: width 100 and textX -10
  // anchor at x + 90. With one, the offset is added to the percentage point. The vertical axis
  // works alike.
  int ax = look->textXPercent != 0 ? x + look->textXPercent * w / 100 : (look->textX < 0 ? x + w : x);
  ax += look->textX;
  int ay = look->textYPercent != 0 ? y + look->textYPercent * h / 100 : (look->textY < 0 ? y + h : y);
  ay += look->textY;
  // 4.
  int oldMode = dc->SetBkMode(kTransparent);
  auto drawOne = [&](int px, int py) {
    if (px < -998 || py < -998 || fontHeight < 1) return;
    if (!look->multiline) {
      dc->TextOut(px, py, text);
      return;
    }
    std::vector<std::string_view> lines;
    std::string_view rest = text.substr(0, std::min<std::size_t>(text.size(), 8187));
    for (;;) {
      // The separator is a backslash followed by the letter n, two characters, hence cut + 2.
      // After 511 splits the remainder becomes the last line as it is.
      std::size_t cut = rest.find("\\n");
      if (cut == std::string_view::npos || lines.size() >= 511) {
        lines.push_back(rest);
        break;
      }
      lines.push_back(rest.substr(0, cut));
      rest = rest.substr(cut + 2);
    }
    int top = py;
    // The anchor is meant for one line, so a vertically centred block is raised by half of the
    // others: three lines of 20 move up by 20.
    if (look->textYAlignWritten == 1) top -= static_cast<int>(lines.size() - 1) * fontHeight / 2;
    // Empty lines are not drawn but still take their height.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].empty()) dc->TextOut(px, top + static_cast<int>(i) * fontHeight, lines[i]);
  };
  // The shadow is drawn first so that the text covers it.
  if (look->shadowColor != kNoColor) {
    COLORREF old = dc->SetTextColor(look->shadowColor);
    drawOne(ax + look->shadowShiftX, ay + look->shadowShiftY);
    dc->SetTextColor(old);
  }
  COLORREF oldColor = dc->SetTextColor(look->textColor == kNoColor ? RGB(0, 0, 0) : look->textColor);
  drawOne(ax, ay);
  dc->SetTextColor(oldColor);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  dc->SelectFont(oldFont);
}

// Draws a frame lit from the top left: light on the top and left, dark on the right and bottom,
// with mixed colours at the two corners between. With usePens false the canvas's current pen draws
// everything.
void XDialogCore::DrawRoundedFrame(DibCanvas* dc, const XRect& rect, int radius, COLORREF light, COLORREF dark,
                                   int penWidth, bool usePens) {
  if (!dc) return;
  int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  const int p = std::max(penWidth, 1);
  const int q = radius;
  XPen pens[4] = {{kPenSolid, p, light},
                  {kPenSolid, p, MixColors(light, dark, 20)},
                  {kPenSolid, p, MixColors(light, dark, 80)},
                  {kPenSolid, p, dark}};
  XPen old = dc->Pen();
  auto use = [&](int i) {
    if (usePens) dc->SelectPen(pens[i]);
  };
  // Each corner is a quarter of a circle with diameter 2 * radius; at radius 0 the straight lines
  // meet by themselves.
  if (q > 0) {
    use(0);
    dc->Arc(l, t, l + 2 * q, t + 2 * q, l + q + 2, t, l, t + q + 2);
    use(1);
    dc->Arc(r - 2 * q, t, r, t + 2 * q, r, t + q + 2, r - q - 2, t);
    use(2);
    dc->Arc(l, b - 2 * q, l + 2 * q, b, l, b - q - 2, l + q + 2, b);
    use(3);
    dc->Arc(r - 2 * q, b - 2 * q, r, b, r - q - 2, b, r, b - q - 2);
  }
  r -= 1;
  b -= 1;
  use(3);
  dc->MoveTo(r, t + q);
  dc->LineTo(r, b - q + 1);
  dc->MoveTo(l + q, b);
  dc->LineTo(r - q + 1, b);
  use(0);
  // The light lines move inward by half the pen width, so a pen of 3 is centred one pixel inside
  // the edge.
  dc->MoveTo(l + q, t + p / 2);
  dc->LineTo(r - q + 1, t + p / 2);
  dc->MoveTo(l + p / 2, t + q);
  dc->LineTo(l + p / 2, b - q + 1);
  dc->SelectPen(old);
}
