// Where objects go: Location values, the sons pass with its cascades (rows flowing in one
// direction, wrapping, header rows, margins and the scroll bar), which sons are shown, and how
// bound controls follow their objects.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "skin/XDialogControl.h"
#include "skin/XDialogCore.h"

namespace {

// Only the horizontal edges carry the marker; top and bottom keep their last values.
void MarkNotPlaced(XDialogObject* o) {
  o->rect.left = kNotPlaced;
  o->rect.right = kNotPlaced;
}

// Edges are inclusive, so rectangles sharing a single column meet: right 9 and left 9 do, right 9
// and left 10 do not.
bool RectsMeet(const XRect& a, const XRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// One term of a Location value on one axis.
int EvalTerm(std::string_view term, int origin, int far, int extent, int otherExtent, bool horizontal) {
  // The leading number, fraction allowed.
  std::size_t i = 0;
  while (i < term.size() && (term[i] == ' ' || term[i] == '\t')) ++i;
  std::size_t start = i;
  if (i < term.size() && (term[i] == '-' || term[i] == '+')) ++i;
  while (i < term.size() && ((term[i] >= '0' && term[i] <= '9') || term[i] == '.')) ++i;
  // A term without digits counts as 0, so an empty term yields the origin.
  double n = 0;
  if (i > start) n = std::strtod(std::string(term.substr(start, i - start)).c_str(), nullptr);
  std::size_t pct = term.find('%');
  if (pct == std::string_view::npos) {
    // A star measures back from the far edge: "10*" with the edge at 199 gives 189. Without it the
    // number is added to the origin.
    if (term.find('*') != std::string_view::npos) return static_cast<int>(std::trunc(far - n));
    return static_cast<int>(std::trunc(origin + n));
  }
  std::string_view rest = term.substr(pct + 1);
  int size = extent;
  // The letter after the percent sign picks the measured side. On the horizontal axis "100%h+4"
  // with origin 10 and height 30 gives 44, which lets a width follow the height.
  if (!rest.empty() && (rest[0] == 'h' || rest[0] == 'H')) {
    size = horizontal ? otherExtent : extent;
    rest.remove_prefix(1);
  } else if (!rest.empty() && (rest[0] == 'w' || rest[0] == 'W')) {
    size = horizontal ? extent : otherExtent;
    rest.remove_prefix(1);
  }
  double k = 0;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) k = std::strtod(std::string(rest).c_str(), nullptr);
  return static_cast<int>(std::trunc(origin + n * size / 100.0 + k));
}

// Each page is one bit of the mask: mask 8 shows on page 3. A negative page counts as the first,
// and beyond 31, where a shift would be undefined, any non-empty mask shows.
bool PageShows(std::uint32_t mask, int page) {
  if (page < 0) page = 0;
  if (page > 31) return mask != 0;
  return (mask >> page) & 1u;
}

// Header rows are check or radio objects with job bit 2 or 4; they get a default size of 32 and
// margins of their own in a cascade.
bool IsHeaderRow(const XDialogObject* s) {
  return (s->ObjType2 == kObjCheck || s->ObjType2 == kObjRadio) && (s->job & 6) != 0;
}

}  // namespace

// Evaluates "left,top,right,bottom" against an inclusive rectangle. In one from 0 to 199 both "0*"
// and "100%-1" mean 199. Missing terms fall on the left or top edge, even for right and bottom.
void XDialogCore::EvalLocation(XRect* out, const XRect& ref, std::string_view text) {
  if (!out) return;
  std::string_view terms[4];
  std::size_t pos = 0;
  for (int t = 0; t < 4; ++t) {
    if (pos > text.size()) break;
    std::size_t comma = text.find(',', pos);
    terms[t] = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    if (comma == std::string_view::npos) {
      pos = text.size() + 1;
    } else {
      pos = comma + 1;
    }
  }
  const int W = ref.right - ref.left + 1, H = ref.bottom - ref.top + 1;
  out->left = EvalTerm(terms[0], ref.left, ref.right, W, H, true);
  out->top = EvalTerm(terms[1], ref.top, ref.bottom, H, W, false);
  out->right = EvalTerm(terms[2], ref.left, ref.right, W, H, true);
  out->bottom = EvalTerm(terms[3], ref.top, ref.bottom, H, W, false);
}

// Places all sons of P and draws them through LoadObject. P's innerRect must be set beforehand.
// Sizes and scrolling are settled first, because each son's rectangle in a cascade depends on the
// total and on the sons before it.
void XDialogCore::ReadObjectPlacement(XDialogObject* P, XDialogDrawContext* C) {
  if (!P || !C || !C->dc) return;
  DibCanvas* dc = C->dc;
  const bool layoutOnly = passMode_ == PassMode::LayoutOnly;
  const std::optional<XRegion> savedClip = dc->ClipRegion();

  // Every son's placement and base keys, read once.
  for (XDialogObject* s = P->firstSon; s; s = s->nextSibling) {
    XDialogObjectLook* pl = s->GetStateLook(kPlacementLookKey, true);
    if (!pl->read) ReadPlacementLook(s, pl);
    if (s->ObjSection != pl->type) {
      s->ObjSection = pl->type;
      s->MarkLooksUnread();
      // The placement look was just read and is still valid, so it is exempted from the marking
      // done for the new type.
      pl->read = true;
    }
    // The base keys are read with the son's own parameters on the stack, as its drawing will
    // see them: a gallery type's <Text> decides whether the son has text at all.
    if (!s->ObjSection.empty()) {
      // The stack is cut back to the remembered height, whether or not a set was pushed.
      const int height = ParameterStackHeight();
      if (!pl->parameterSet.empty()) PushParameterSet(pl->parameterSet);
      BaseLook(s);
      PopParameterSets(height);
    }
  }
  // A son shows when its page bit, UsrVsbl and CscdVsbl all agree. The layout-only pass takes
  // every son, so objects on other pages get placed too.
  auto displayedOf = [&](XDialogObject* s, int page) {
    if (layoutOnly) return true;
    const XDialogObjectLook* pl = s->GetStateLook(kPlacementLookKey, true);
    return PageShows(pl->pagesMask, page) && s->UsrVsbl && s->CscdVsbl;
  };
  const int sonsPage = P->LocalCurPage >= 0 ? P->LocalCurPage : C->page;

  // 2. The working area.
  XRect A = P->innerRect;
  // Written directions 5 and 6 wrap sons into rows, from the left or from the right, and scroll
  // vertically like 2 and 4. Panels place their sons by Location alone.
  const bool cascade = P->cascadeDirection != 0 && !P->panel;
  const bool wrap = cascade && (P->cascadeDirectionWritten == 5 || P->cascadeDirectionWritten == 6);
  const int dir = P->cascadeDirection;
  const bool vertical = wrap || dir == 2 || dir == 4;
  XDialogObject* scrollSon = nullptr;
  int flexible = 0;
  if (cascade) {
    const int axisJob = vertical ? 1 : 2;
    for (XDialogObject* s = P->firstSon; s; s = s->nextSibling)
      if (s->job == axisJob) {
        scrollSon = s;
        break;
      }
    const bool canScroll = scrollSon && !(P->cascadeSpecialBits & 8u);
    const int hide = P->scrollHideLocation;
    const XRect& fm = P->cascadeFixedMargins;
    bool hiddenLeftOut = false;
    auto takeMargin = [&](int side, XRect& a) {
      if (side == 1) a.left += fm.left;
      if (side == 2) a.top += fm.top;
      if (side == 3) a.right -= fm.right;
      if (side == 4) a.bottom -= fm.bottom;
    };
    // The margin on the scroll bar's side is left out at first, so the content can use that strip
    // as long as no scrolling is needed.
    for (int side = 1; side <= 4; ++side) {
      if (canScroll && side == hide) {
        hiddenLeftOut = true;
        continue;
      }
      takeMargin(side, A);
    }
    // The size pass.
    long long total = 0;
    // Adds up the fixed sizes and shares the rest among the fully shown sons without one: extent
    // 300, fixed 120 and two such sons give 90 each. A negative result means the content
    // overflows.
    auto sizePass = [&]() {
      total = 0;
      int count = 0;
      const int areaWidth = A.right - A.left + 1;
      long long rowHeight = 0;
      int remaining = areaWidth;
      for (XDialogObject* s = P->firstSon; s; s = s->nextSibling) {
        if (s->scrollPart || !displayedOf(s, sonsPage)) continue;
        bool header = IsHeaderRow(s);
        if (wrap) {
          int size = s->cascadeSize ? s->cascadeSize : header ? 32 : 0;
          rowHeight = std::max<long long>(rowHeight, size);
          // A son too wide for the rest of the row opens a new one, unless it is the first there;
          // one wider than the area thus stands alone.
          if (s->rowItemWidth > remaining && remaining != areaWidth) {
            total += rowHeight;
            rowHeight = size;
            remaining = areaWidth - s->rowItemWidth;
          } else {
            remaining -= s->rowItemWidth;
          }
        } else if (s->cascadeSize != 0) {
          total += s->cascadeSize;
        } else if (header) {
          total += 32;
        } else if (s->showPercent == 100) {
          ++count;
        }
      }
      if (wrap) total += rowHeight;
      const int extent = vertical ? A.bottom - A.top + 1 : A.right - A.left + 1;
      flexible = static_cast<int>((extent - total) / std::max(1, count));
    };
    sizePass();
    // On overflow the margin is taken after all. For wrapped rows the narrower area can change the
    // breaks, so the sizes are worked out again.
    if (flexible < 0 && hiddenLeftOut) {
      takeMargin(hide, A);
      hiddenLeftOut = false;
      if (wrap) sizePass();
      else {
        // The content overflows either way; only the area moves.
      }
    }
    A.right = std::max(A.right, A.left);
    A.bottom = std::max(A.bottom, A.top);
    P->cascadeArea = A;

    // The scroll bar.
    if (scrollSon) {
      XDialogSlider* slider = scrollSon->GetSlider();
      const int extent = vertical ? A.bottom - A.top + 1 : A.right - A.left + 1;
      // The share of the content that is visible: 200 of 400 gives 50. The total is raised to at
      // least 1 against division by zero.
      long long percent = static_cast<long long>(extent) * 100 / std::max<long long>(total, 1);
      percent = std::clamp<long long>(percent, 0, 100);
      if (P->cascadeSpecialBits & 16u) {
        slider->thumbSize = -static_cast<int>(percent);
        slider->setByProgram = true;
      }
      // Bit 8 or a running fade leaves the offset and the bar's visibility alone; the slider's
      // range is still updated.
      const bool managed = !(P->cascadeSpecialBits & 8u) && !CascadeFadeRunning(P);
      int& offset = vertical ? P->scroll.y : P->scroll.x;
      if (flexible < 0) {
        int o = -flexible;
        if (vertical) {
          // The vertical slider runs from the overflow down to 0, the horizontal one from 0 up.
          slider->minimum = o;
          slider->maximum = 0;
        } else {
          slider->minimum = 0;
          slider->maximum = o;
        }
        slider->step = o / 10;
        if (managed) {
          scrollSon->CscdVsbl = true;
          // When the content shrinks, an offset of 100 with an overflow of only 60 is pulled back
          // to 60, so no empty space is scrolled in.
          if (offset > o) offset = std::max(o, 0);
          slider->value = offset;
        }
      } else {
        slider->minimum = 0;
        slider->maximum = 0;
        if (managed) {
          offset = 0;
          slider->value = 0;
          scrollSon->CscdVsbl = false;
        }
      }
    }
  } else {
    P->cascadeArea = A;
  }
  // Kept before scrolling is applied: clipping and the visibility tests need the fixed window,
  // while A moves with the content.
  const XRect area = A;  // P's area (step 2)

  // 4. Scrolled content.
  A.left -= P->scroll.x;
  A.top -= P->scroll.y;

  // The flow's cursor.
  int e = A.left, f = A.top, g = A.right, h = A.bottom;
  int rowTop = A.top, rowHeight = 0;
  int cursorX = P->cascadeDirectionWritten == 6 ? A.right : A.left;

  std::vector<XDialogObject*> onTop;
  // The second round repeats sons whose look asks for top, so they lie over later siblings. The
  // cursor has moved on by then, so cascade rows reuse the rectangle stored in the first round.
  auto handleSon = [&](XDialogObject* s, bool firstRound) {
    XDialogObjectLook* pl = s->GetStateLook(kPlacementLookKey, true);
    XDialogControl* control = pl->dlgItem;
    if (pl->dlgItemId != 0 && !control) control = pl->dlgItem = FindDialogItem(pl->dlgItemId);
    const int paramHeight = ParameterStackHeight();
    const bool displayed = displayedOf(s, sonsPage);

    // b. The son's rectangle.
    XRect r{};
    bool inFlow = false;
    if (P->ObjType2 == kObjSlider && s->job == 5) {
      EvalLocation(&r, A, pl->location);
      s->sliderThumb = true;
      PlaceSliderThumb(P, s, &r);
    } else if (cascade && s->scrollPart) {
      // Scroll parts refer to innerRect, so they stand in the margins and do not move with the
      // content.
      EvalLocation(&r, P->innerRect, pl->location);
    } else if (!cascade) {
      EvalLocation(&r, A, pl->location);
    } else if (!firstRound) {
      r = s->layoutRect;
      inFlow = true;
    } else {
      inFlow = true;
      const bool header = IsHeaderRow(s);
      long long N = s->cascadeSize ? s->cascadeSize : header ? 32 : flexible;
      // showPercent shrinks the slot while a row folds: 40 at 50 percent takes 20. The clamp below
      // keeps the result within int.
      N = N * s->showPercent / 100;
      if (!displayed) N = 0;  // a hidden row takes no room
      const int n = static_cast<int>(std::clamp<long long>(N, -1000000000LL, 1000000000LL));
      if (wrap) {
        const int iw = s->rowItemWidth;
        if (n >= 2) {
          rowHeight = std::max(rowHeight, n);
          const bool rightToLeft = P->cascadeDirectionWritten == 6;
          const int full = A.right - A.left + 1;
          const int used = rightToLeft ? A.right - cursorX : cursorX - A.left;
          // A.left was moved by the scroll offset but A.right was not, so full is too wide by that
          // amount: 300 scrolled by 20 measures 320.
          const int remaining = full - used - P->scroll.x;
          if (iw > remaining && used != 0) {
            rowTop += rowHeight;
            rowHeight = n;
            cursorX = rightToLeft ? A.right : A.left;
          }
          if (rightToLeft) {
            r = XRect{cursorX - iw + 1, rowTop, cursorX, rowTop + n - 1};
            cursorX -= iw;
          } else {
            r = XRect{cursorX, rowTop, cursorX + iw - 1, rowTop + n - 1};
            cursorX += iw;
          }
        } else {
          r = XRect{cursorX, rowTop, cursorX + iw - 1, rowTop + n - 1};
        }
      } else if (dir == 1) {
        r = XRect{e, f, e + n - 1, h};
        if (n >= 2) e = e + n - 1;
      } else if (dir == 2) {
        r = XRect{e, f, g, f + n - 1};
        // A row at 0 with size 40 covers 0 to 39 and the next starts at 40. Sizes below 2 do not
        // move the flow.
        if (n >= 2) f += n;
      } else if (dir == 3) {
        r = XRect{g - n + 1, f, g, h};
        if (n >= 2) g = g - n + 1;
      } else {
        r = XRect{e, h - n + 1, g, h};
        if (n >= 2) h = h - n + 1;
      }
      // Margins are cut out of the son's own slot after the cursor has moved, so they do not
      // change where the next son starts.
      const XRect& m = header ? P->cascadeHdrMargins : P->cascadeDataMargins;
      r.left += m.left;
      r.top += m.top;
      r.right -= m.right;
      r.bottom -= m.bottom;
      g = std::max(g, e);
      h = std::max(h, f);
    }
    // A half-scrolled row must not paint over the margins or the scroll bar.
    if (inFlow) dc->IntersectClipRect(area.left, area.top, area.right + 1, area.bottom + 1);

    const bool nonEmpty = r.right >= r.left && r.bottom >= r.top;
    const int itemLocation = pl->dlgItemLocation;
    bool drawn = false;
    if (nonEmpty || layoutOnly) {
      if (!pl->parameterSet.empty()) PushParameterSet(pl->parameterSet);
      if (firstRound) {
        if (control) {
          // During the layout-only pass controls with a location of their own are put out of
          // sight, since their final place is not settled yet.
          if (layoutOnly && itemLocation > 0) PlaceDialogItem(control, 2, r, false, s);
          else PlaceDialogItem(control, itemLocation, r, displayed, s);
        }
        s->layoutRect = r;
      }
      if ((displayed && itemLocation != 1) || layoutOnly) {
        if (!(C->stateBits & StateHidden) || layoutOnly) {
          // Rows scrolled out of the area are marked as not placed instead of being drawn; scroll
          // parts are exempt because they may lie outside it.
          if (!layoutOnly && !s->scrollPart && !RectsMeet(r, area)) {
            MarkNotPlaced(s);
          } else {
            // The focus bit is withheld, or a son that uses its parent's state would draw a second
            // focus frame.
            LoadObject(dc, pl->type, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, C->depth + 1,
                       s->ObjPath, C->stateBits & ~static_cast<std::uint32_t>(StateFocused), s->sonSection, P,
                       C->update, sonsPage, s);
            drawn = true;
          }
        }
      } else if (displayed && itemLocation == 1) {
        // At location 1 the control itself fills the place, so the object just records the
        // rectangle and is not drawn.
        s->rect = r;
        if (r.left >= P->rect.right || r.top >= P->rect.bottom || !RectsMeet(r, area)) MarkNotPlaced(s);
      }
    }
    if (!nonEmpty && !layoutOnly) MarkNotPlaced(s);
    PopParameterSets(paramHeight);
    dc->RestoreClip(savedClip);
    // Tested after drawing, because LoadObject sets top from the state look.
    if (firstRound && drawn && s->top != 0) onTop.push_back(s);
  };

  for (XDialogObject* s = P->firstSon; s; s = s->nextSibling) handleSon(s, true);
  for (XDialogObject* s : onTop) handleSon(s, false);
  dc->RestoreClip(savedClip);
}

// Makes a control follow its object. Location 1 puts it on the object's rectangle, 2 keeps it out
// of sight, and 0 leaves it at its template place while displayed. swapOutMode 2 hides and shows
// controls; the other modes move them away, and 1 also handles enabling.
void XDialogCore::PlaceDialogItem(XDialogControl* control, int location, const XRect& rect, bool displayed,
                                  XDialogObject* object) {
  if (!control) return;
  if (settings_.hideDialogItems) displayed = false;
  const int mode = settings_.swapOutMode;
  XRect pos = control->GetRect();
  // Moving away shifts by -20000, so a control at 100 goes to -19900 and is recognised here.
  // Without this test repeated passes would push it ever further.
  const bool off = pos.left < -10000;
  auto moveBy = [&](int d) {
    XRect p = control->GetRect();
    control->SetRect(XRect{p.left + d, p.top + d, p.right + d, p.bottom + d});
  };
  if (location == 1 && displayed) {
    // The control's rectangle has exclusive right and bottom edges, the object's inclusive ones.
    // An unchanged position is not set again.
    XRect target{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    if ((control->IsVisible() || mode == 2) && !(pos == target)) control->SetRect(target);
    if (mode == 1 && !control->IsEnabled()) control->Enable(true);
    if (mode == 2 && !control->IsVisible()) control->Show(true);
    return;
  }
  if (location == 2 || !displayed) {
    if (mode == 2 && !displayed) {
      const int id = control->Id();
      if (id != 0 && id != -1 && control->IsVisible()) control->Show(false);
      return;
    }
    if (!off) moveBy(-20000);
    else if (mode == 2 && !control->IsVisible()) control->Show(true);
    if (mode == 1) {
      // The focus leaves before the control is disabled, so the keyboard is not stuck on a
      // disabled one.
      if (!displayed) MoveFocusFromHidden(control);
      // A control at location 2 whose object is displayed stays enabled out of sight, unless the
      // object is disabled.
      bool enable = displayed && !(object && (object->ObjState & StateDisabled));
      if (control->IsEnabled() != enable) control->Enable(enable);
      control->Redraw();
    }
    return;
  }
  // DlgItemLocation 0 and displayed.
  if (mode == 0 || mode == 1) {
    if (off) {
      // The opposite shift restores the exact former place, so no original position needs storing.
      moveBy(20000);
      if (control->IsVisible()) control->Redraw();
    }
  } else if (mode == 2 && !control->IsVisible() && control->Id() != 0 && control->Id() != -1) {
    // Hidden on another page: shown again where the template put it.
    control->Show(true);
  }
}

// Gives the focus to the nearest visible and enabled sibling in child order, searching both ways.
// Without one the focus is left as it is.
void XDialogCore::MoveFocusFromHidden(XDialogControl* control) {
  if (!control) return;
  std::vector<XDialogControl*> children = ChildControls();
  int index = -1;
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i] == control) index = static_cast<int>(i);
  if (index < 0) return;
  auto usable = [&](int i) {
    return children[static_cast<std::size_t>(i)]->IsVisible() && children[static_cast<std::size_t>(i)]->IsEnabled();
  };
  int before = -1, after = -1;
  for (int i = index - 1; i >= 0; --i)
    if (usable(i)) {
      before = i;
      break;
    }
  const int n = static_cast<int>(children.size());
  for (int i = index + 1; i < n; ++i)
    if (usable(i)) {
      after = i;
      break;
    }
  // The forward search wraps to the start; it may then meet the same control as the backward
  // search, which is dropped below.
  if (after < 0)
    for (int i = 0; i < index; ++i)
      if (usable(i)) {
        after = i;
        break;
      }
  if (after == before) after = -1;
  int target = -1;
  if (before >= 0 && after >= 0) {
    int db = index - before;
    // A wrapped distance runs over the end: with 10 children, from 8 to 1 it is 10 - 8 + 1 = 3. On
    // a tie the later control wins.
    int da = after > index ? after - index : n - index + after;
    target = db < da ? before : after;
  } else {
    target = before >= 0 ? before : after;
  }
  if (target >= 0) children[static_cast<std::size_t>(target)]->SetFocus();
}
