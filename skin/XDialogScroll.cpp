// Sliders (also the scroll bars of cascades), their thumbs, splitters between cascade rows, and
// scrolling a row into view.
#include <algorithm>
#include <cstdio>

#include "platform/Clock.h"
#include "skin/XDialogBehaviour.h"

namespace {

// The range may run backwards, with minimum above maximum, so its ends are sorted first.
double Clamp(const XDialogSlider* s, double v) {
  const double lo = std::min(s->minimum, s->maximum), hi = std::max(s->minimum, s->maximum);
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

bool Horizontal(const XDialogSlider* s) { return s->orientation != 0; }

// Rectangles are inclusive here: left 10 and right 109 make a length of 100.
int AxisLength(const XDialogObject* slider, const XDialogSlider* s) {
  const XRect& r = slider->rect;
  return Horizontal(s) ? r.right - r.left + 1 : r.bottom - r.top + 1;
}

// Intersection of inclusive rectangles (may come out empty: right < left).
XRect Meet(const XRect& a, const XRect& b) {
  return XRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

}  // namespace

XDialogObject* XDialogBehaviour::ThumbOf(XDialogObject* slider) {
  if (!slider) return nullptr;
  for (XDialogObject* s = slider->firstSon; s; s = s->nextSibling)
    if (s->job == 5) return s;
  return nullptr;
}

// Writes just the two edges along the slider's axis, so the caller must fill in the other two
// beforehand, as TrackStep does. A slider without a range gets -1 in all four. It also stores
// thumbLength, which SetSliderValue and ThumbDrag need to turn pixels into values.
void XDialogBehaviour::GetThumbRect(XDialogObject* slider, XRect* out) {
  if (!slider || !out) return;
  XDialogSlider* s = slider->GetSlider();
  const double v = Clamp(s, s->value);
  if (s->minimum == s->maximum) {
    *out = XRect{-1, -1, -1, -1};
    return;
  }
  const int track = AxisLength(slider, s) - s->marginStart - s->marginEnd;
  int t = s->thumbSize;
  // A negative size is a percentage of the track, with at least 10 pixels: -25 on a track of 200
  // gives 50.
  if (t < 0) t = std::max(10, static_cast<int>(static_cast<long long>(t) * track / -100));
  // A thumb longer than its track gets no length at all.
  if (t > track) t = 0;
  s->thumbLength = t;
  const int freeLength = track - t;
  // This also holds for a reversed range: from 100 to 0, the value 25 gives 0.75.
  const double f = (v - s->minimum) / (s->maximum - s->minimum);
  const int p = static_cast<int>(f * freeLength + 0.5);
  if (Horizontal(s)) {
    out->left = slider->rect.left + s->marginStart + p;
    out->right = out->left + t - 1;
  } else {
    // A vertical slider has its minimum at the bottom, so p is counted from the lower end: with
    // 150 free pixels and p = 30 the thumb starts 120 below the margin.
    out->top = slider->rect.top + s->marginStart + (freeLength - p);
    out->bottom = out->top + t - 1;
  }
}

// Gives the step that moves the thumb towards the pointer, judged from the thumb's top or left
// edge. On a vertical slider from 0 to 100 with step 5, a pointer below that edge gives -5; from
// 100 to 0 it gives +5.
double XDialogBehaviour::TrackStep(XDialogObject* slider) {
  XDialogObject* thumb = ThumbOf(slider);
  if (!slider || !thumb) return 0;
  XDialogSlider* s = slider->GetSlider();
  XRect r = thumb->rect;
  GetThumbRect(slider, &r);
  const double sign = s->maximum >= s->minimum ? 1 : -1;
  if (!Horizontal(s)) return lastPoint_.y > r.top ? -sign * s->step : sign * s->step;
  return lastPoint_.x > r.left ? sign * s->step : -sign * s->step;
}

// Mode 2 sets the value and mode 1 moves it by a page in the direction of amount, or by one step
// towards the pointer when amount is 0. Other modes take amount as pixels of a drag. The object
// may be the slider or one of its sons.
void XDialogBehaviour::SetSliderValue(XDialogObject* object, double amount, int mode) {
  if (!object) return;
  XDialogObject* slider = object->ObjType2 == kObjSlider ? object : object->parent;
  if (!slider) return;
  XDialogSlider* s = slider->GetSlider();
  double trackStep = 0;
  if (mode == 2) {
    s->value = amount;
  } else if (mode == 1) {
    // In a reversed range the page has to go the other way to keep its direction on screen.
    if (s->maximum < s->minimum) amount = -amount;
    if (amount > 0) s->value += s->page;
    else if (amount < 0) s->value -= s->page;
    else s->value += trackStep = TrackStep(slider);
  } else {
    // A drag on a track with no free length, or on a slider without a range, changes nothing.
    const int track = AxisLength(slider, s) - s->marginStart - s->marginEnd - s->thumbLength;
    if (track <= 0 || s->maximum == s->minimum) return;
    // Positive pixels lower the value, because down is towards the minimum: with a range of 0 to
    // 100 and 200 free pixels, 20 pixels take off 10.
    s->value -= (s->maximum - s->minimum) * amount / track;
  }
  s->value = Clamp(s, s->value);
  // The thumb shows the value as its text, with extra as the number of decimals: 3.14159 with
  // extra 2 becomes 3.14. An extra of -1 leaves the text alone.
  if (object != slider && object->job == 5 && s->extra != -1) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.*f", std::clamp(s->extra, 0, 20), s->value);
    object->runtimeText = text;
    object->runtimeTextSet = true;
  }
  InvalidateObject(slider, false);
  PaintNow();
  // If the direction to the pointer has changed after the step, the thumb has reached or passed
  // it, and scrollDrag_ is raised.
  if (mode == 1 && amount == 0) {
    const double again = TrackStep(slider);
    if ((again > 0) != (trackStep > 0) || (again < 0) != (trackStep < 0)) scrollDrag_ = true;
  }
  // Bar 1 scrolls the parent vertically and bar 2 horizontally. The fraction is dropped, so 12.9
  // scrolls to 12.
  if (slider->parent && (slider->job == 1 || slider->job == 2)) {
    const int v = static_cast<int>(s->value);
    if (slider->job == 1) SetObjectScrollByName(slider->parent->ObjPath, kKeepScroll, v);
    else SetObjectScrollByName(slider->parent->ObjPath, v, kKeepScroll);
  }
  // Actions run last, when the value and the parent's scroll already agree.
  RunActions(slider, kTrigScroll);
}

// Searches all descendants, even below a son that does not contain the point, since a grandson may
// lie outside its parent.
bool XDialogBehaviour::HasSensorSonAt(XDialogObject* object, XPoint point, bool sensorsOnly) {
  if (!object) return false;
  for (XDialogObject* s = object->firstSon; s; s = s->nextSibling) {
    if ((!sensorsOnly || s->sensor == 1) && PointInRect(point.x, point.y, s->rect)) return true;
    if (HasSensorSonAt(s, point, sensorsOnly)) return true;
  }
  return false;
}

// Phase 0 is the press, 1 the release and 2 a move. *out receives the pointer even when there is
// nothing to drag.
void XDialogBehaviour::DispatchDrag(XDialogObject* object, int phase, XPoint* out) {
  if (out) *out = lastPoint_;
  if (!object || !object->parent) return;
  if (object->ObjType2 == kObjSplitter) SplitterDragPhase(object, phase);
  else if (object->sliderThumb || (object->parent->ObjType2 == kObjSlider && object->job == 5))
    ThumbDrag(object, phase);
}

// Each move is measured from the press point and the value held then, not from the previous move,
// so rounding does not add up.
void XDialogBehaviour::ThumbDrag(XDialogObject* thumb, int phase) {
  XDialogObject* slider = thumb->parent;
  XDialogSlider* s = slider->GetSlider();
  if (phase == 0) {
    if (captured_ || pressCount_ != 0) return;
    thumbPressPoint_ = lastPoint_;
    thumbPressValue_ = static_cast<float>(s->value);
    captured_ = thumb;
    return;
  }
  if (phase == 1) {
    if (captured_ == thumb) captured_ = nullptr;
    return;
  }
  if (!(thumb->ObjState & StatePressed) || captured_ != thumb) return;
  const int length = AxisLength(slider, s);
  // SetSliderValue subtracts its pixels, so a horizontal distance is negated to let a move to the
  // right raise the value.
  const int delta = Horizontal(s) ? -(lastPoint_.x - thumbPressPoint_.x) : lastPoint_.y - thumbPressPoint_.y;
  if (delta == 0) return;
  s->value = thumbPressValue_;
  SetSliderValue(thumb, delta, 0);
  const int track = length - s->marginStart - s->marginEnd - s->thumbLength;
  if (track <= 0 || s->maximum == s->minimum) return;
  // Painting and actions ran inside SetSliderValue, so the value is set once more from the press:
  // 50 at the press, a range of 0 to 100, 200 free pixels and 20 pixels down give 40.
  s->value = Clamp(s, thumbPressValue_ - (s->maximum - s->minimum) * delta / track);
  InvalidateObject(slider, false);
}

// The press fixes the limits, moves shift d.rect within them, and the release hands the result to
// ApplySplitter. With bit 0 of cascadeSpecialBits the rows follow every move; without it just a
// drag rectangle does.
void XDialogBehaviour::SplitterDragPhase(XDialogObject* sp, int phase) {
  XDialogObject* P = sp->parent;
  SplitterDrag& d = splitter_;
  const int dir = P->cascadeDirection;
  const bool vertical = dir == 2 || dir == 4;
  if (phase == 0) {
    // A splitter needs a row before it to resize, and a sensor lying on it takes the press
    // instead.
    if (captured_ || pressCount_ != 0 || !sp->prevSibling || dir == 0 || HasSensorSonAt(sp, lastPoint_, true)) return;
    d = SplitterDrag{};
    d.splitter = sp;
    d.dragging = true;
    d.last = lastPoint_;
    captured_ = sp;
    const XSize cs = ClientSize();
    const XRect client{0, 0, cs.cx - 1, cs.cy - 1};
    XRect L = Meet(Meet(P->innerRect, P->rect), client);
    const XDialogObject* p = sp->prevSibling;
    d.rect = Meet(Meet(Meet(sp->rect, P->innerRect), P->rect), client);
    // The splitter's own extent along the axis: the row before it can take exactly its
    // maximum (the limit keeps the whole splitter inside).
    const int w = vertical ? d.rect.bottom - d.rect.top : d.rect.right - d.rect.left;
    const bool limited = p->maxSize != INT_MAX;
    // Held as long long so that adding a large maximum to a coordinate cannot overflow.
    const long long mx = p->maxSize;
    switch (dir) {
      case 1:
        // With the row's left at 100, sizes from 50 to 200 and w = 6, the limits are 150 and 306.
        // The splitter's left then stops at 300, which is a row of exactly 200.
        L.left = p->rect.left + p->minSize;
        if (limited && p->rect.left + mx + w < L.right) L.right = static_cast<int>(p->rect.left + mx + w);
        break;
      case 2:
        L.top = p->rect.top + p->minSize;
        if (limited && p->rect.top + mx + w < L.bottom) L.bottom = static_cast<int>(p->rect.top + mx + w);
        break;
      case 3:
        L.right = p->rect.right - p->minSize;
        if (limited && L.left < p->rect.right - (mx + w)) L.left = static_cast<int>(p->rect.right - (mx + w));
        break;
      default:
        L.bottom = p->rect.bottom - p->minSize;
        if (limited && L.top < p->rect.bottom - (mx + w)) L.top = static_cast<int>(p->rect.bottom - (mx + w));
        break;
    }
    d.limits = L;
    if (!(P->cascadeSpecialBits & 1u)) {
      InvalidateObject(sp, false);
      PaintNow();
      // Drawing stays suspended for the whole drag, so each way out of the release must resume it.
      SetDrawingSuspended(true);
    }
    return;
  }
  if (phase == 2) {
    if (!(sp->ObjState & StatePressed) || !d.dragging || captured_ != sp || d.splitter != sp) return;
    const int now = vertical ? lastPoint_.y : lastPoint_.x;
    const int was = vertical ? d.last.y : d.last.x;
    int m = now - was;
    if (m == 0) return;
    d.moved = true;
    const int want = m;
    if (vertical) {
      // m is not 0 here, so below 1 means backwards. The move is cut to the distance left before
      // the limit.
      if (m < 1) m = std::max(m, -(d.rect.top - d.limits.top));
      else m = std::min(m, d.limits.bottom - d.rect.bottom);
      d.rect.top += m;
      d.rect.bottom += m;
    } else {
      if (m < 1) m = std::max(m, -(d.rect.left - d.limits.left));
      else m = std::min(m, d.limits.right - d.rect.right);
      d.rect.left += m;
      d.rect.right += m;
    }
    d.last = lastPoint_;
    // The part of the move that was cut off is taken out of the remembered point. If 30 pixels
    // from 100 were cut to 10, it becomes 110, and the splitter does not turn back until the
    // pointer is before 110.
    if (vertical) d.last.y -= want - m;
    else d.last.x -= want - m;
    if (!(P->cascadeSpecialBits & 1u)) {
      DrawDragRect(&d.rect);
      d.rectDrawn = true;
      return;
    }
    ApplySplitter();
    return;
  }
  if (!d.dragging || captured_ != sp) return;
  d.dragging = false;
  captured_ = nullptr;
  if (d.rectDrawn) {
    DrawDragRect(nullptr);
    d.rectDrawn = false;
  }
  // A press without a move leaves the row's size as it was.
  if (!d.moved) {
    ClearRepaintPending();
    SetDrawingSuspended(false);
    return;
  }
  ApplySplitter();
  moveAfterRelease_ = true;
}

// The row before the splitter gets the distance from its far edge to the splitter's near edge: row
// left 100 and splitter left 260 give 160.
void XDialogBehaviour::ApplySplitter() {
  SplitterDrag& d = splitter_;
  XDialogObject* sp = d.splitter;
  if (!sp || !sp->parent || !sp->prevSibling) return;
  XDialogObject* P = sp->parent;
  XDialogObject* p = sp->prevSibling;
  int size = 0;
  switch (P->cascadeDirection) {
    case 1: size = d.rect.left - p->rect.left; break;
    case 2: size = d.rect.top - p->rect.top; break;
    case 3: size = p->rect.right - d.rect.right; break;
    default: size = p->rect.bottom - d.rect.bottom; break;
  }
  p->cascadeSize = size == 0 ? 1 : size;
  InvalidateObject(P, false);
  // A paint made while drawing is suspended fills the canvas without copying it to the window, so
  // everything is invalidated again before drawing resumes.
  if (RepaintPending()) {
    PaintNow();
    InvalidateAll(true);
    ClearRepaintPending();
  }
  SetDrawingSuspended(false);
  PaintNow();
}

// Scrolls the nearest enclosing cascade until the row holding the object fits its area, at once
// when steps is 0. Hidden rows and rows without a layout are left alone.
void XDialogBehaviour::BringIntoView(XDialogObject* object, int steps) {
  XDialogObject* q = object;
  while (q && q->parent && q->parent->cascadeDirection == 0) q = q->parent;
  if (!q || !q->parent) return;
  XDialogObject* P = q->parent;
  if (!q->UsrVsbl || !q->CscdVsbl) return;
  if (P->cascadeArea.left == P->cascadeArea.right || q->layoutRect.left == q->layoutRect.right) return;
  const bool vertical = P->cascadeDirection == 2 || P->cascadeDirection == 4;
  int& offset = vertical ? P->scroll.y : P->scroll.x;
  XDialogObject* bar = nullptr;
  for (XDialogObject* s = P->firstSon; s; s = s->nextSibling)
    if (s->job == (vertical ? 1 : 2)) {
      bar = s;
      break;
    }
  const int qs = vertical ? q->layoutRect.top : q->layoutRect.left;
  const int qe = vertical ? q->layoutRect.bottom : q->layoutRect.right;
  const int as = vertical ? P->cascadeArea.top : P->cascadeArea.left;
  const int ae = vertical ? P->cascadeArea.bottom : P->cascadeArea.right;
  int d = 0;
  if (qs < as) d = qs - as;
  // For an area of 100 to 299 and a row of 280 to 339, d is 40. A row that sticks out on both
  // sides is aligned at its end.
  if (qe > ae) d = qe - ae;
  if (d == 0) return;
  if (steps == 0) {
    offset += d;
    // The bar's value is written directly, so no scroll actions run.
    if (bar) bar->GetSlider()->value = offset;
    InvalidateObject(P, false);
    return;
  }
  // 100 pixels in 8 steps give 12 each and a ninth step of 4. The caller is blocked for 10 ms
  // after each.
  const int step = std::max(1, std::abs(d) / steps);
  for (int left = std::abs(d); left > 0;) {
    const int n = std::min(step, left);
    offset += d < 0 ? -n : n;
    left -= n;
    if (bar) bar->GetSlider()->value = offset;
    InvalidateObject(P, false);
    PaintNow();
    plat::SleepMs(10);
  }
}
