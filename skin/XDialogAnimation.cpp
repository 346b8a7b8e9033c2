// Animations through an object's numbered states, and cascades whose header rows open and close
// the rows below them in a few quick steps.
#include <vector>

#include "platform/Clock.h"
#include "skin/XDialogBehaviour.h"

namespace {

// Advances animated objects through their numbered states and opens or closes the rows of a
// cascade. AnimateObject records a jump, a run or a stop, and StepAnimations later moves the
// objects that run or stand by one step per call. Cascades don't use those steps: UpdateCascade
// does its paints and sleeps before it returns, and opening_ lets CascadeFadeRunning report the
// change meanwhile.
bool IsHeaderRow(const XDialogObject* o) {
  return (o->ObjType2 == kObjCheck || o->ObjType2 == kObjRadio) && (o->job & 6) != 0;
}

bool Visible(const XDialogObject* o) { return o->UsrVsbl && o->CscdVsbl; }

}  // namespace

void XDialogBehaviour::StartAnimation(XDialogObject* o) {
  if (o && o->anim.AnimSituation == 6) ExtraOf(o).standing = true;
}

// Standing keeps the object in StepAnimations' walk, so its hover mix goes on although no run is
// active.
void XDialogBehaviour::JumpTo(XDialogObject* o, int state) {
  XDialogAnimation& a = o->anim;
  a.act = false;
  ExtraOf(o).standing = true;
  a.AnimState = state;
  a.target = state;
  ExtraOf(o).repeat = 0;
}

void XDialogBehaviour::StartRun(XDialogObject* o, int target, int divider, int repeat) {
  XDialogAnimation& a = o->anim;
  a.act = true;
  ExtraOf(o).standing = false;
  a.target = target;
  ExtraOf(o).repeat = repeat;
  a.AnimDivider = divider;
  a.counter = 0;
  // An equal target also counts as down: state 3 with target 3 runs to 0, since
  // StepObjectAnimation ends a downward run at 0 and not at the target.
  a.direct = !(target > a.AnimState);  // direct set: running down
}

void XDialogBehaviour::AnimateObject(std::string_view name, int target, int divider, int repeat, bool start) {
  XDialogObject* o = FindObject(name, false, true);
  if (!o) return;
  if (!start) {
    if (o->anim.act || ExtraOf(o).standing) {
      o->anim.act = false;
      ExtraOf(o).standing = true;
    }
  } else if (divider == 0) {
    JumpTo(o, target);
  } else {
    StartRun(o, target, divider, repeat);
  }
  InvalidateObject(o, false);
}

void XDialogBehaviour::StepAnimations() {
  const int count = std::min(ObjectCount(), kMaxWalk);
  for (int i = 0; i < count; ++i) {
    XDialogObject* o = ObjectAt(i);
    if (o->anim.act || ExtraOf(o).standing) StepObjectAnimation(o);
  }
}

void XDialogBehaviour::StepObjectAnimation(XDialogObject* o) {
  if (!o) return;
  XDialogAnimation& a = o->anim;
  const bool divides = a.AnimDivider != 0;
  if (a.AnimSituation == 6) {
    // The low four bits of ObjState pick the wanted state, which is approached by one number per
    // step.
    const int wanted = a.AnimStates[o->ObjState & 15u];
    if (a.AnimState == wanted) return;
    // With divider 3 the state moves while counter is 0, 3 or 6, so on the first step and then on
    // every third.
    if (divides && a.counter % a.AnimDivider != 0) {
      ++a.counter;
      return;
    }
    a.AnimState += wanted > a.AnimState ? 1 : -1;
    ++a.counter;
    if (Visible(o)) InvalidateObject(o, false);
    return;
  }
  bool mixChanged = false;
  if (a.AnimHoverMixStates != 0) {
    if (divides && a.counter % a.AnimDivider != 0) {
      ++a.counter;
      return;
    }
    ++a.counter;
    const int old = a.MixState;
    if (o->ObjState & StateHover) a.MixState = std::min(a.MixState + 1, a.AnimHoverMixStates - 1);
    else a.MixState = std::max(a.MixState - 1, 0);
    mixChanged = a.MixState != old;
  }
  if (!a.act) {
    if (mixChanged && Visible(o)) InvalidateObject(o, false);
    return;
  }
  // With a hover mix the counter was already tested and advanced above; a second time would upset
  // the divider.
  if (a.AnimHoverMixStates == 0) {
    if (divides && a.counter % a.AnimDivider != 0) {
      ++a.counter;
      return;
    }
    ++a.counter;
  }
  int dir = a.direct ? -1 : 1;
  if ((dir == 1 && a.AnimState < a.target) || (dir == -1 && a.AnimState > 0)) {
    a.AnimState += dir;
  } else {
    // After an upward run to target 3, repeat 0 stops at 3, 1 starts again from 0, and other
    // values turn round: 3, 2, 1, 0, 1.
    switch (ExtraOf(o).repeat) {
      case 0:
        a.act = false;
        ExtraOf(o).standing = true;
        break;
      case 1: a.AnimState = 0; break;
      default:
        dir = -dir;
        a.direct = dir < 0;
        a.AnimState += dir;
        break;
    }
  }
  if (Visible(o)) InvalidateObject(o, false);
}

void XDialogBehaviour::UpdateCascade(XDialogObject* container) {
  opening_ = true;
  CascadeRows(container);
  opening_ = false;
}

void XDialogBehaviour::CascadeRows(XDialogObject* c) {
  if (!c || c->cascadeDirection == 0 || !c->sonsLoaded) return;
  std::vector<XDialogObject*> appearing, disappearing;
  bool open = true, changed = false;
  for (XDialogObject* s = c->firstSon; s; s = s->nextSibling) {
    // A header governs the rows after it up to the next header; rows before the first header count
    // as open.
    if (IsHeaderRow(s)) {
      open = (s->ObjState & StateChecked) != 0;
      continue;
    }
    if (s->notCollapsible || s->job == 1 || s->job == 2) continue;
    if (s->CscdVsbl == open) continue;
    changed = true;
    if (quickMode_) {
      SetCascadeRowVisible(s, open);
    } else if (open) {
      appearing.push_back(s);
      // Visible at 0 percent before the first paint, so the layout already has room for the row.
      SetCascadeRowVisible(s, true);
      s->showPercent = 0;
    } else {
      disappearing.push_back(s);
    }
  }
  if (!changed) return;
  if (quickMode_) {
    InvalidateObject(c, false);
    return;
  }
  // The rows are laid out again by the paint.
  InvalidateObject(c, false);
  PaintNow();
  // level takes the values 1, 21, 41, 61, 81 and 100; at 21 a closing row shows 79 percent.
  for (int level = 1;; level = std::min(100, level + 20)) {
    const std::int64_t began = plat::NowMs();
    if (level == 100) {
      // Closing rows stay visible up to this step. Clearing opening_ first makes the last paint
      // see a finished cascade.
      opening_ = false;
      for (XDialogObject* s : disappearing) SetCascadeRowVisible(s, false);
    } else {
      for (XDialogObject* s : disappearing) s->showPercent = 100 - level;
    }
    for (XDialogObject* s : appearing) s->showPercent = level;
    InvalidateObject(c, false);
    PaintNow();
    if (level == 100) break;
    const std::int64_t spent = plat::NowMs() - began;
    if (spent < 10) plat::SleepMs(static_cast<int>(10 - spent));
  }
}
