// The mouse: window messages into HandleMouse, object states and their transitions, clicks.
#include <algorithm>
#include <vector>

#include "platform/Clock.h"
#include "skin/XDialogBehaviour.h"
#include "skin/XDialogControl.h"

XDialogBehaviour::XDialogBehaviour(unsigned idd) : XDialogCore(idd), extra_(new Extra[kMaxObjects]) {
  // No keyboard focus frame is shown until the user navigates with the keyboard.
  lastKeyNav_ = plat::NowMs() - 10000;
}

// The index is the object's distance from object 0, so objects must lie in one contiguous array. A
// pointer outside the first kMaxObjects slots falls back to slot 0 and shares that record.
XDialogBehaviour::Extra& XDialogBehaviour::ExtraOf(const XDialogObject* object) {
  XDialogObject* first = ObjectAt(0);
  std::ptrdiff_t i = first ? object - first : 0;
  if (i < 0 || i >= kMaxObjects) i = 0;
  return extra_[static_cast<std::size_t>(i)];
}

// ---- Window messages ----

void XDialogBehaviour::OnMouseMove(int x, int y) {
  if (!SkinActive()) return;
  HandleMouse(XPoint{x, y}, kMouseMove);
  // The leave notification is requested once per stay in the window; OnMouseLeave clears tracking_
  // so the next move asks again.
  if (!tracking_) {
    RequestLeaveNotification();
    tracking_ = true;
  }
}

void XDialogBehaviour::OnMouseLeave() {
  if (!SkinActive()) return;
  tracking_ = false;
  // Leaving is played as a move to a far point, which clears hover through the normal path. The
  // point also lands in lastPoint_, so later ticks and wheel messages use it.
  HandleMouse(XPoint{kFarAway, kFarAway}, kMouseMove);
}

void XDialogBehaviour::OnLButtonDown(int x, int y) {
  if (!SkinActive()) return;
  // Capture keeps the button-up coming to this window even when the mouse is released outside it.
  SetMouseCapture(true);
  HandleMouse(XPoint{x, y}, kLeftDown);
}

void XDialogBehaviour::OnLButtonDblClk(int x, int y) {
  if (!SkinActive()) return;
  SetMouseCapture(false);
  HandleMouse(XPoint{x, y}, kLeftDblClk);
}

void XDialogBehaviour::OnLButtonUp(int x, int y) {
  if (!SkinActive()) return;
  SetMouseCapture(false);
  HandleMouse(XPoint{x, y}, kLeftUp);
}

void XDialogBehaviour::OnRButtonDown(int x, int y) {
  if (!SkinActive()) return;
  SetMouseCapture(true);
  HandleMouse(XPoint{x, y}, kRightDown);
}

void XDialogBehaviour::OnRButtonUp(int x, int y) {
  if (!SkinActive()) return;
  SetMouseCapture(false);
  HandleMouse(XPoint{x, y}, kRightUp);
}

void XDialogBehaviour::OnMouseWheel(int delta) {
  if (!SkinActive()) return;
  HandleMouse(lastPoint_, delta > 0 ? kWheelAway : kWheelToward);
}

void XDialogBehaviour::TickMouse() {
  if (!SkinActive()) return;
  HandleMouse(lastPoint_, kMouseTick);
}

// ---- Repaint requests ----

bool XDialogBehaviour::PointInRect(int x, int y, const XRect& r) {
  // All four edges count as inside: a rectangle with left 10 and right 20 contains x = 20.
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

void XDialogBehaviour::InvalidateArea(const XRect& rect, bool erase) {
  (void)erase;  // the skin repaints every pixel
  InvalidateWindowRect(rect);
}

void XDialogBehaviour::InvalidateObject(XDialogObject* object, bool withShift) {
  if (!object) return;
  // An unplaced object has no usable rectangle, so its nearest placed ancestor is repainted
  // instead, or nothing if there is none.
  if (!object->IsPlaced()) {
    for (XDialogObject* p = object->parent; p; p = p->parent)
      if (p->IsPlaced()) {
        InvalidateObject(p, false);
        return;
      }
    return;
  }
  XRect r = object->rect;
  if (withShift) {
    r.left += object->shift.x;
    r.right += object->shift.x;
    r.top += object->shift.y;
    r.bottom += object->shift.y;
  }
  // Auto shift can move the drawing either way, so both sides grow. Left 10, right 20 and
  // autoShiftX 3 give 7 to 23, and the call below passes 6 and 25.
  if (object->autoShiftMode != 0) {
    r.left -= object->autoShiftX;
    r.right += object->autoShiftX;
    r.top -= object->autoShiftY;
    r.bottom += object->autoShiftY;
  }
  // Inclusive and one pixel more on each side: exclusive right and bottom two beyond.
  InvalidateArea(XRect{r.left - 1, r.top - 1, r.right + 2, r.bottom + 2}, false);
}

void XDialogBehaviour::PaintNow() { PaintWindowNow(); }

void XDialogBehaviour::RedrawAll() {
  InvalidateAll(false);
  PaintWindowNow();
}

// ---- Object states ----

void XDialogBehaviour::SetObjectFlags(XDialogObject* o, std::uint32_t flags) {
  if (!o || o->ObjState == flags) return;
  const std::uint32_t old = o->ObjState;
  // Press actions run while ObjState still holds the old flags; hover actions run after the new
  // flags are stored. An unchanged value returned above, so no trigger fires twice for the same
  // state.
  if (!(old & StatePressed) && (flags & StatePressed)) RunActions(o, kTrigPressedOn);
  if ((old & StatePressed) && !(flags & StatePressed)) RunActions(o, kTrigPressedOff);
  if (!(old & StateHover) && (flags & StateHover)) {
    o->ObjState = flags;
    RunActions(o, kTrigHoverOn);
    o->anim.counter = 0;
    StepObjectAnimation(o);
  } else if ((old & StateHover) && !(flags & StateHover)) {
    o->ObjState = flags;
    RunActions(o, kTrigHoverOff);
    StepObjectAnimation(o);
  } else {
    o->ObjState = flags;
  }
  if (o->sensor != 2) InvalidateObject(o, false);
}

// In HandleMouse only such an object hides the controls below it; panels and sensor 2 objects let
// the search go on.
bool XDialogBehaviour::IsControl(const XDialogObject* o) const {
  return o->ObjType2 != 0 && o->ObjType2 != -1 && o->sensor != 2 && !o->panel;
}

XDialogObject* XDialogBehaviour::FindSensorObjectAt(XPoint point) {
  // Scanning from the last index lets later objects win over earlier ones. Disabled objects and
  // transparent pixels still count here, unlike in HandleMouse, so they also block a window drag.
  for (int i = ObjectCount() - 1; i >= 0; --i) {
    XDialogObject* o = ObjectAt(i);
    if (o->sensor == 0 || o->sensor == 2 || o->ObjType2 == 0) continue;
    if ((o->ObjState & StateHidden) || !o->UsrVsbl || !o->CscdVsbl) continue;
    if (PointInRect(point.x, point.y, o->rect)) return o;
  }
  return nullptr;
}

void XDialogBehaviour::HandleMouse(XPoint point, int code) {
  const std::int64_t now = plat::NowMs();
  if (code == kLeftUp) scrollDrag_ = false;
  // Double clicks, wheel and ticks take the stored point instead; the coordinates passed with a
  // double click are not used.
  if (code == kMouseMove || code == kLeftDown || code == kLeftUp || code == kRightDown || code == kRightUp)
    lastPoint_ = point;
  else point = lastPoint_;

  const XDialogSettings& s = Settings();
  // A press on the free top strip moves the dialog. When the system takes over the move, no drag
  // state is kept; otherwise the moves below shift the window by hand.
  if (code == kLeftDown && point.y < s.dragHeight && !FindSensorObjectAt(point) && !WindowMaximized()) {
    if (BeginSystemMove(point)) {
      dialogDrag_ = false;
    } else {
      dialogDrag_ = true;
      dragStart_ = dragCurrent_ = point;
      dragOrigin_ = WindowOrigin();
    }
  }
  if (code == kLeftDblClk && point.y < s.maximizeHeight && !FindSensorObjectAt(point)) {
    if (WindowMaximized()) RestoreDialog();
    else MaximizeDialog();
    return;
  }
  if (code == kLeftUp) dialogDrag_ = false;
  // Points are relative to the window, so dragStart_ stays fixed. With the grip at (50, 8), a move
  // to (55, 8) shifts the origin by 5, after which the same screen position reads (50, 8) again
  // and adds nothing.
  if (code == kMouseMove && dialogDrag_ && !(point == dragCurrent_)) {
    // The window moves with the mouse: the grip point stays where it was in the window.
    dragOrigin_.x += point.x - dragStart_.x;
    dragOrigin_.y += point.y - dragStart_.y;
    dragCurrent_ = point;
    SetWindowOrigin(dragOrigin_);
  }

  // On a left release the button is already up, yet it must count as down here, or the captured
  // drag would be ended before the object's own release case runs.
  const bool buttonDown = MouseButtonDown() || code == kLeftUp;
  const bool focus = AnyWindowHasFocus();
  XPoint dummy;
  // DispatchDrag gets 0 on press, 2 on move and 1 at the end; losing focus or the button ends a
  // captured drag here.
  if (captured_ && (!focus || !buttonDown)) DispatchDrag(captured_, 1, &dummy);

  pressCount_ = 0;
  XDialogObject* firstHit = nullptr;
  XDialogObject* hovered = nullptr;
  bool tipFound = false;
  std::string tip;
  for (int i = ObjectCount() - 1; i >= 0; --i) {
    XDialogObject* o = ObjectAt(i);
    if ((o->ObjState & StateHidden) || !o->UsrVsbl || !o->CscdVsbl) continue;
    const bool inRect = PointInRect(point.x, point.y, o->rect);
    // This comes before the sensor and disabled tests, so objects that take no clicks can still
    // show a tip. The topmost non-empty one wins.
    if (code == kMouseMove && !tipFound && !o->tooltip.empty() && inRect && IsObjectDisplayed(o) &&
        IsPixelOpaqueAt(o, point)) {
      tip = o->tooltip;
      tipFound = true;
    }
    if (o->sensor == 0 || (o->ObjState & StateDisabled)) continue;

    const bool control = IsControl(o);
    // While a drag is captured, only the captured object and its direct panels can be hit.
    const bool capturedOrPanel = captured_ && (o == captured_ || (o->panel && o->parent == captured_));
    // The parent's inner rectangle clips its sons, and a control under an already hit control is
    // refused, while non-controls there may still be hit.
    bool hit = inRect && (!o->parent || PointInRect(point.x, point.y, o->parent->innerRect)) && IsObjectDisplayed(o) &&
               IsPixelOpaqueAt(o, point) && (!captured_ || capturedOrPanel) && !(firstHit && control);
    // The linked item must be enabled and visible, but swapOutMode 1 waives the enabled test and 2
    // the visible test. A refusal also drops a press in progress.
    if (hit && o->dlgItem) {
      const bool ok =
          (s.swapOutMode == 1 || o->dlgItem->IsEnabled()) && (s.swapOutMode == 2 || o->dlgItem->IsVisible());
      if (!ok) {
        hit = false;
        SetObjectFlags(o, o->ObjState & ~StatePressed);
        if (o->pressed) {
          if (o->sensor != 2) InvalidateObject(o, false);
          o->pressed = false;
        }
      }
    }
    if (hit && control && !firstHit) firstHit = o;
    // Set after firstHit, so a captured object stays hit with the pointer elsewhere without hiding
    // other controls.
    if (capturedOrPanel) hit = true;

    switch (code) {
      case kMouseTick:
        // Auto-repeat goes on only while the pointer is on the held object, and a slider pauses it
        // during a scroll drag.
        if (!(o->ObjType2 == kObjSlider && scrollDrag_) && o->spin && o->pressed && hit &&
            now - o->lastRepeat >= o->repeatInterval) {
          RunActions(o, kTrigRelease);
          ActivateObject(o, true, 0, false);
          o->lastRepeat = now;
        }
        break;
      case kMouseMove: {
        DispatchDrag(o, 2, &dummy);
        SetObjectFlags(o, hit ? (o->ObjState | StateHover) : (o->ObjState & ~StateHover));
        // pressed remembers where the button went down, while StatePressed is only the look.
        // Sliding off clears the look, and sliding back restores it.
        if (o->pressed) {
          std::uint32_t want = (hit && focus) ? (o->ObjState | StatePressed) : (o->ObjState & ~StatePressed);
          SetObjectFlags(o, want);
        }
        // The button was let go unseen or focus was lost: the press is cancelled without
        // activating the object.
        if (!buttonDown || !focus) {
          SetObjectFlags(o, o->ObjState & ~StatePressed);
          if (o->pressed) {
            if (o->sensor != 2) InvalidateObject(o, false);
            o->pressed = false;
          }
        }
        if (hit && !hovered && o->ObjType2 != 0 && o->ObjType2 != -1 && !o->panel && !o->useParentState) hovered = o;
        break;
      }
      case kLeftUp:
        if (o->pressed) {
          RunActions(o, kTrigRelease);
          DispatchDrag(o, 1, &dummy);
          // Letting go outside the object cancels the click, though the release actions above have
          // run. Objects that act immediately were already activated on the press.
          if (hit && !o->actsImmediately) ActivateObject(o, true, 0, false);
          o->pressed = false;
          SetObjectFlags(o, o->ObjState & ~StatePressed);
          if (o->sensor != 2) InvalidateObject(o, false);
        }
        break;
      case kRightDown:
        if (hit && !o->panel) {
          XDialogEvent ev;
          ev.code = XDialogEvent::kRightButton;
          ev.x = point.x;
          ev.y = point.y;
          ev.object = o;
          ev.itemId = o->dlgItemId;
          ev.label = o->UserID;
          OnXDialogEvent(&ev);
        }
        break;
      case kLeftDown:
      case kLeftDblClk:
        if (hit && !o->panel) {
          if (buttonDown) {
            // Dated so that the first repeat waits for repeatDelay: with 300 and 35, lastRepeat is
            // now + 265, so the tick test passes at now + 300 and then every 35 ms or later.
            o->lastRepeat = now + o->repeatDelay - o->repeatInterval;
            o->pressed = true;
            SetObjectFlags(o, o->ObjState | StatePressed);
            if (o->dlgItem && o->dlgItem->IsVisible() && o->dlgItem->IsEnabled()) o->dlgItem->SetFocus();
          } else {
            o->pressed = false;
            SetObjectFlags(o, o->ObjState & ~StatePressed);
          }
          if (o->actsImmediately) ActivateObject(o, true, 0, false);
          if (o->sensor != 2 && o->ObjType2 != kObjSplitter && !o->sliderThumb) InvalidateObject(o, false);
          RunActions(o, kTrigLeftPress);
          DispatchDrag(o, 0, &dummy);
          ++pressCount_;
        }
        break;
      default: break;
    }
  }

  if (code == kMouseMove) {
    SetTooltipText(tip);
    int cursor = 0;
    // Only a splitter inside a cascade changes the cursor, and not where one of its sensor sons
    // lies under the mouse.
    if (hovered && hovered->ObjType2 == kObjSplitter && hovered->parent && hovered->parent->cascadeDirection != 0 &&
        !HasSensorSonAt(hovered, lastPoint_, true)) {
      int d = hovered->parent->cascadeDirection;
      cursor = (d == 2 || d == 4) ? 1 : 2;
    }
    if (cursor != cursor_) {
      cursor_ = cursor;
      SetDialogCursor(cursor);
    }
  }
  if (moveAfterRelease_) {
    // Cleared before the nested call, which would otherwise recurse without end.
    moveAfterRelease_ = false;
    HandleMouse(lastPoint_, kMouseMove);
  }
}

// ---- Clicks ----

std::string XDialogBehaviour::ObjectKey(XDialogObject* o, const char* key, const char* def) {
  // The son's own section comes first, then the link, then the object's section. A missing or
  // empty value gives the default.
  const std::string& section = !o->sonSection.empty() ? o->sonSection
                               : !o->ObjLink.empty()  ? o->ObjLink
                                                      : o->ObjSection;
  const char* v = section.empty() ? nullptr : Content().GetString(section, key, nullptr, nullptr);
  return v && *v ? std::string(v) : std::string(def ? def : "");
}

int XDialogBehaviour::ObjectItemId(XDialogObject* o) { return XdlInt(ObjectKey(o, "DlgItemId", "0")); }

bool XDialogBehaviour::SameRadioGroup(const XDialogObject* a, const XDialogObject* b) const {
  return b->ObjType2 == kObjRadio && b->radioGroup == a->radioGroup && b->sensor != 0 &&
         (Settings().multipleParentsRadioGroup || b->parent == a->parent);
}

// Checks and radios first change state, then call this again with toggle off to update the item
// and send the event. Depth keeps the activation actions to the outer call.
bool XDialogBehaviour::ActivateObject(XDialogObject* o, bool toggle, int depth, bool noPost) {
  if (!o) return true;
  const int id = ObjectItemId(o);
  const int location = id != 0 ? XdlInt(ObjectKey(o, "DlgItemLocation", "0")) : 0;
  const bool forward = id != 0 && location != 1;

  if (o->parent && o->parent->ObjType2 == kObjSlider && o->job != 5) {
    if (o->job == 4) SetSliderValue(o, -1.0, 1);
    if (o->job == 3) SetSliderValue(o, 1.0, 1);
  } else if (o->ObjType2 == kObjSlider) {
    SetSliderValue(o, 0.0, 1);
  }
  if (depth == 0) RunActions(o, kTrigActivated);

  XDialogControl* ctl = id != 0 ? FindDialogItem(id) : nullptr;
  if (ctl && !ctl->HasFocus()) {
    // A radio whose item lacks focus posts no command; its check marks and event still go out.
    if (o->ObjType2 == kObjRadio) noPost = true;
    if (ctl->IsVisible()) ctl->SetFocus();
  }

  if (toggle) {
    if (o->ObjType2 == kObjRadio) {
      // Clicking a checked radio changes nothing and sends no event.
      if (!(o->ObjState & StateChecked)) {
        for (int i = 0; i < ObjectCount(); ++i) {
          XDialogObject* r = ObjectAt(i);
          if (r == o || !SameRadioGroup(o, r) || !(r->ObjState & StateChecked)) continue;
          r->ObjState &= ~StateChecked;
          if (o->sensor != 2) InvalidateObject(r, false);
        }
        o->ObjState |= StateChecked;
        if (o->sensor != 2) InvalidateObject(o, false);
        ActivateObject(o, false, depth + 1, noPost);
        RunActions(o, kTrigChecked);
      }
      return true;
    }
    if (o->ObjType2 == kObjCheck) {
      o->ObjState ^= StateChecked;
      ActivateObject(o, false, depth + 1, noPost);
      RunActions(o, (o->ObjState & StateChecked) ? kTrigChecked : kTrigUnchecked);
      return true;
    }
  }

  switch (o->ObjType2) {
    case kObjPushButton:
      if (forward && !noPost) PostItemCommand(id);
      break;
    case kObjCheck:
      if (forward) {
        if (ctl) ctl->SetCheck((o->ObjState & StateChecked) != 0);
        if (!noPost) PostItemCommand(id);
      }
      break;
    case kObjRadio: {
      int lo = 0, hi = 0;
      const bool smart = Settings().smartRadioUncheck;
      std::vector<int> ids;
      for (int i = 0; i < ObjectCount(); ++i) {
        XDialogObject* r = ObjectAt(i);
        if (r != o && !SameRadioGroup(o, r)) continue;
        if (r->sensor == 0) continue;
        int k = ObjectItemId(r);
        if (k == 0) continue;
        // Zero means no id seen yet, which works because zero ids were skipped.
        lo = lo == 0 ? k : std::min(lo, k);
        hi = hi == 0 ? k : std::max(hi, k);
        ids.push_back(k);
      }
      if (forward) {
        if (smart) {
          // Every control of the group by its own id: ids need not be contiguous.
          for (int k : ids)
            if (XDialogControl* c = FindDialogItem(k)) c->SetCheck(k == id);
        } else if (hi - lo <= 4096) {
          // Ids 101 and 103 also reach 102 if it is a radio button; a span above 4096 updates no
          // item.
          for (int k = lo; k <= hi; ++k)
            if (XDialogControl* c = FindDialogItem(k))
              if (c->GetKind() == XDialogControl::Kind::RadioButton) c->SetCheck(k == id);
        }
        if (!noPost) PostItemCommand(id);
      }
      break;
    }
    default: break;
  }

  XDialogEvent ev;
  ev.code = XDialogEvent::kActivated;
  ev.object = o;
  ev.itemId = id;
  ev.label = o->UserID;
  ev.x = lastPoint_.x;
  ev.y = lastPoint_.y;
  OnXDialogEvent(&ev);
  return true;
}
