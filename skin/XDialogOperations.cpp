// Operations of derived dialogs and actions on objects by name: text, tooltip, show, enable,
// page, shift and glide, scroll.
#include <cstdlib>
#include <vector>

#include "platform/Clock.h"
#include "skin/XDialogBehaviour.h"
#include "skin/XDialogControl.h"

namespace {

// Bits 2 and 4 of job mark a header, so a check box with job 1 or 8 is an ordinary row.
bool IsHeaderRow(const XDialogObject* o) {
  return (o->ObjType2 == kObjCheck || o->ObjType2 == kObjRadio) && (o->job & 6) != 0;
}

// Stops exactly at the target: from 0 to 20 with most = 8 gives 8, 16, 20. A negative most would
// move away from it.
int StepToward(int from, int to, int most) {
  if (from < to) return std::min(to, from + most);
  if (from > to) return std::max(to, from - most);
  return from;
}

}  // namespace

// An empty text counts as set too, because runtimeTextSet is raised whatever the length.
void XDialogBehaviour::SetObjectText(std::string_view name, std::string_view text, bool noErase) {
  (void)noErase;
  XDialogObject* o = FindObject(name, false, true);
  if (!o) return;
  o->runtimeText = std::string(text);
  o->runtimeTextSet = true;
  o->textFollowsItem = false;
  InvalidateObject(o, false);
}

void XDialogBehaviour::SetObjectTooltip(std::string_view name, std::string_view text) {
  if (XDialogObject* o = FindObject(name, false, true)) o->tooltip = std::string(text);
}

// A cascade row invalidates its whole parent, as its neighbours share that area with it.
void XDialogBehaviour::ShowObjectPtr(XDialogObject* o, bool show) {
  if (!o) return;
  o->UsrVsbl = show;
  if (o->parent && o->parent->cascadeDirection != 0) InvalidateObject(o->parent, false);
  else InvalidateObject(o, false);
}

// For a header row in a cascade this also opens or closes its section, that is, the siblings after
// it up to the next header. With the siblings A (checked header), B, C, D (header), showing A sets
// CscdVsbl on B and C and stops at D. An unchecked header is shown with its section closed.
void XDialogBehaviour::ShowObject(std::string_view name, bool show, bool ignored) {
  (void)ignored;
  XDialogObject* o = FindObject(name, false, true);
  if (!o) return;
  ShowObjectPtr(o, show);
  if (!o->parent || o->parent->cascadeDirection == 0 || !IsHeaderRow(o)) return;
  const bool open = show && (o->ObjState & StateChecked) != 0;
  for (XDialogObject* s = o->nextSibling; s && !IsHeaderRow(s); s = s->nextSibling) s->CscdVsbl = open;
}

void XDialogBehaviour::EnableObjectPtr(XDialogObject* o, bool enable, bool noErase) {
  (void)noErase;
  if (!o) return;
  if (enable) o->ObjState &= ~StateDisabled;
  else o->ObjState |= StateDisabled;
  InvalidateObject(o, false);
}

void XDialogBehaviour::EnableObject(std::string_view name, bool enable, bool noErase) {
  EnableObjectPtr(FindObject(name, false, true), enable, noErase);
}

// Jobs 1 and 2 are the cascade's own scroll bars, which do not fold with the rows. showPercent
// goes straight to its end value, with no steps between.
void XDialogBehaviour::SetCascadeRowVisible(XDialogObject* o, bool visible, bool noErase) {
  (void)noErase;
  if (!o || o->job == 1 || o->job == 2) return;
  o->CscdVsbl = visible;
  InvalidateObject(o, false);
  o->showPercent = visible ? 100 : 0;
}

void XDialogBehaviour::SetObjectState(std::string_view name, int page, bool fullRepaint) {
  XDialogObject* o = FindObject(name, false, true);
  if (!o) return;
  // The focus is noted before the page changes, because hiding the items of the old page may move
  // it.
  XDialogControl* focus = FocusedControl();
  XDialogObject* focusObject = FindObjectByItemWnd(focus);
  o->LocalCurPage = page;
  HideUndisplayedItems(o, true);
  InvalidateObject(o, false);
  if (!fullRepaint) {
    PaintNow();
    return;
  }
  RedrawAll();
  if (focus && focusObject && !IsObjectDisplayed(focusObject)) {
    MoveFocusFromHidden(focus);
    return;
  }
  XDialogControl* now = FocusedControl();
  XDialogObject* nowObject = FindObjectByItemWnd(now);
  if (!now || !nowObject || !IsObjectDisplayed(nowObject)) {
    // Without a focused control the search starts at the first one.
    std::vector<XDialogControl*> children = ChildControls();
    // With no focus and no child controls this stays null and is handed on as null.
    XDialogControl* from = now ? now : (children.empty() ? nullptr : children.front());
    if (from && !now && from->IsVisible() && from->IsEnabled()) from->SetFocus();
    else MoveFocusFromHidden(from);
  }
}

void XDialogBehaviour::SetObjectShift(std::string_view name, int x, int y, bool noErase) {
  (void)noErase;
  XDialogObject* o = FindObject(name, false, true);
  if (!o) return;
  // The arguments are the whole shift, not a step: going from (10, 0) to (15, 0) gives dx = 5.
  const int dx = x - o->shift.x, dy = y - o->shift.y;
  o->shift = XPoint{x, y};
  XRect old = o->rect;
  if (o->IsPlaced()) {
    o->rect.left += dx;
    o->rect.top += dy;
    // Both the old and the new place are repainted, or the old picture would stay behind.
    InvalidateArea(XRect{old.left - 1, old.top - 1, old.right + 2, old.bottom + 2}, false);
    InvalidateArea(XRect{old.left + dx - 1, old.top + dy - 1, old.right + dx + 2, old.bottom + dy + 2}, false);
  }
  PaintNow();
}

// A negative speed glides here and blocks the caller, 0 jumps, and a positive speed just records
// the target for StepMovingObjects to approach.
void XDialogBehaviour::MoveObject(std::string_view name, int x, int y, int speed) {
  XDialogObject* o = FindObject(name, false, true);
  if (!o) return;
  Extra& e = ExtraOf(o);
  if (speed < 0) {
    e.glideSpeed = 0;
    XPoint at = o->shift;
    const std::string full = o->ObjPath;
    // Each axis advances by up to 8 pixels a frame, so a glide from (0, 0) to (20, 8) takes three
    // frames. The frame limit bounds the loop.
    for (int frames = 0; !(at.x == x && at.y == y) && frames < 1000000; ++frames) {
      at.x = StepToward(at.x, x, 8);
      at.y = StepToward(at.y, y, 8);
      SetObjectShift(full, at.x, at.y, true);
      PaintNow();
      // A speed of -11 waits 10 ms after each frame, and -1 does not wait.
      if (speed != -1) plat::SleepMs(-1 - speed);
    }
    return;
  }
  if (speed == 0) {
    SetObjectShift(o->ObjPath, x, y, true);
    e.glideSpeed = 0;
    PaintNow();
    return;
  }
  e.glideTarget = XPoint{x, y};
  e.glideSpeed = speed;
}

// Moves each gliding object one step. With shift 0, target 10 and speed 4, three calls give 4, 8
// and 10, and the third ends the glide.
void XDialogBehaviour::StepMovingObjects() {
  const int count = std::min(ObjectCount(), kMaxWalk);
  for (int i = 0; i < count; ++i) {
    XDialogObject* o = ObjectAt(i);
    Extra& e = ExtraOf(o);
    if (e.glideSpeed == 0) continue;
    const int nx = StepToward(o->shift.x, e.glideTarget.x, e.glideSpeed);
    const int ny = StepToward(o->shift.y, e.glideTarget.y, e.glideSpeed);
    if (nx == e.glideTarget.x && ny == e.glideTarget.y) e.glideSpeed = 0;
    SetObjectShift(o->ObjPath, nx, ny, true);
  }
}

// kKeepScroll leaves that axis as it is. Values are stored without a range check, and unchanged
// ones cause no repaint.
void XDialogBehaviour::SetObjectScrollByName(std::string_view name, int x, int y) {
  XDialogObject* o = FindObject(name, false, true);
  if (!o) return;
  bool changed = false;
  if (x != kKeepScroll && o->scroll.x != x) {
    o->scroll.x = x;
    changed = true;
  }
  if (y != kKeepScroll && o->scroll.y != y) {
    o->scroll.y = y;
    changed = true;
  }
  if (changed) InvalidateObject(o, false);
}
