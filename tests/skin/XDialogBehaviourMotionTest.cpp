// Animations, opening cascades, sliders and splitters, pages, the opaque test and the tooltip.
#include <gtest/gtest.h>

#include "XDialogBehaviourFixture.h"

namespace behaviour {
namespace {

using Animation = ClockFixture;
using Sliders = ClockFixture;
using Splitters = ClockFixture;
using Pages = ClockFixture;
using Tooltips = ClockFixture;

// The move that enters or leaves the object already takes one step: the list begins at 1, not 0,
// and the way back begins at 3, not 4. With five states the last is 4, where further steps change
// nothing.
TEST_F(Animation, HoverRunsUpToTheLastStateAndLeavingRunsBack) {
  Dialog d;
  XDialogObject* o = d.Add("Dialog.A", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  o->anim.AnimSituation = 1;
  o->anim.stateCount = 5;
  d.Move(15, 15);
  std::vector<int> states{o->anim.AnimState};
  for (int i = 0; i < 5; ++i) {
    d.StepAnimations();
    states.push_back(o->anim.AnimState);
  }
  EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4, 4, 4}));
  d.Move(100, 100);
  states = {o->anim.AnimState};
  for (int i = 0; i < 4; ++i) {
    d.StepAnimations();
    states.push_back(o->anim.AnimState);
  }
  EXPECT_EQ(states, (std::vector<int>{3, 2, 1, 0, 0}));
}

// The run starts at 5, above the 2 passed to AnimateObject, and has to come to rest at 0 rather
// than at 2. Eight steps are more than the way needs, so they also show that it does not go below
// zero.
TEST_F(Animation, RunsDownwardEndAtZeroAndBackAndForthReverses) {
  Dialog d;
  XDialogObject* o = d.Add("Dialog.A", d.root, 0, XRect{10, 10, 30, 30}, 0);
  o->anim.AnimHoverMixStates = 0;
  o->anim.AnimState = 5;
  d.AnimateObject("Dialog.A", 2, 1, 0, true);
  for (int i = 0; i < 8; ++i) d.StepAnimations();
  EXPECT_EQ(o->anim.AnimState, 0);

  // Here 3 is the upper turning point and the fourth argument, 2, selects back and forth. A full
  // cycle takes six steps; nine cover both turns and leave the object at 3.
  d.AnimateObject("Dialog.A", 3, 1, 2, true);
  std::vector<int> states;
  for (int i = 0; i < 9; ++i) {
    d.StepAnimations();
    states.push_back(o->anim.AnimState);
  }
  EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 2, 1, 0, 1, 2, 3}));

  d.AnimateObject("Dialog.A", 0, 1, 0, false);  // stop
  // The run was about to turn down to 2, so staying at 3 proves that the stop took hold and left
  // the state where it was.
  d.StepAnimations();
  EXPECT_EQ(o->anim.AnimState, 3);
}

TEST_F(Animation, DividerSlowsTheObject) {
  Dialog d;
  XDialogObject* o = d.Add("Dialog.A", d.root, 0, XRect{10, 10, 30, 30}, 0);
  o->anim.AnimHoverMixStates = 0;
  // The third argument is the divider. The first step changes the state at once and then every
  // third one does: steps 1 to 3 show 1, steps 4 to 6 show 2, step 7 shows 3.
  d.AnimateObject("Dialog.A", 9, 3, 0, true);
  std::vector<int> states;
  for (int i = 0; i < 7; ++i) {
    d.StepAnimations();
    states.push_back(o->anim.AnimState);
  }
  EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 2, 2, 2, 3}));
}

TEST_F(Animation, StateListFollowsTheStateBits) {
  Dialog d;
  XDialogObject* o = d.Add("Dialog.A", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  o->anim.AnimSituation = 6;
  // Entry 1 is the state to reach while the object is hovered. Five steps are more than needed, so
  // reaching 3 also shows that it stops there.
  o->anim.AnimStates[1] = 3;
  d.StartAnimation(o);
  d.Move(15, 15);
  for (int i = 0; i < 5; ++i) d.StepAnimations();
  EXPECT_EQ(o->anim.AnimState, 3);
  d.Move(100, 100);  // the leave itself takes the first step
  std::vector<int> states{o->anim.AnimState};
  for (int i = 0; i < 3; ++i) {
    d.StepAnimations();
    states.push_back(o->anim.AnimState);
  }
  EXPECT_EQ(states, (std::vector<int>{2, 1, 0, 0}));
}

// A cascade with a header check row above three rows.
struct Cascade {
  // Builds the cascade open: the header, marked by job 2, starts checked. Direction 2 stacks the
  // rows downward. The three rows share one rectangle because the cascade places them itself.
  explicit Cascade(Dialog& d) {
    c = d.Add("Dialog.C", d.root, 0, XRect{0, 0, 100, 100}, 0);
    c->cascadeDirection = 2;
    h = d.Add("Dialog.C.H", c, kObjCheck, XRect{0, 0, 100, 20});
    h->job = 2;
    h->ObjState = StateChecked;
    for (int i = 0; i < 3; ++i) rows.push_back(d.Add("Dialog.C.R" + std::to_string(i), c, 0, XRect{0, 20, 100, 40}, 0));
  }
  XDialogObject* c;
  XDialogObject* h;
  std::vector<XDialogObject*> rows;
};

TEST_F(Animation, UncheckingAHeaderShrinksItsRowsInSixStepsThenHidesThem) {
  Dialog d;
  Cascade k(d);
  std::vector<int> percents;
  // The sign carries the visible flag: a row at 59 percent that was already hidden would show as
  // -59. Zero has no sign, so the flag is checked separately once the call is over.
  d.onPaint = [&]() { percents.push_back(k.rows[0]->showPercent * (k.rows[0]->CscdVsbl ? 1 : -1)); };
  // The whole animation runs inside this call, so the paint hook has to be set before it.
  d.ActivateObject(k.h, true, 0, false);
  EXPECT_FALSE(k.h->ObjState & StateChecked);
  // The first paint lays the rows out; then the levels 1, 21, 41, 61, 81 and 100.
  EXPECT_EQ(percents, (std::vector<int>{100, 99, 79, 59, 39, 19, 0}));
  for (XDialogObject* r : k.rows) EXPECT_FALSE(r->CscdVsbl);
  EXPECT_FALSE(d.OpeningInProgress());

  percents.clear();
  d.ActivateObject(k.h, true, 0, false);
  EXPECT_EQ(percents, (std::vector<int>{0, 1, 21, 41, 61, 81, 100}));
  for (XDialogObject* r : k.rows) EXPECT_TRUE(r->CscdVsbl);
}

TEST_F(Animation, DuringTheInitPassACascadeChangesAtOnce) {
  Dialog d;
  Cascade k(d);
  k.h->ObjState = 0;
  // The header is unchecked before this pass, so the rows must end hidden at 0 percent without one
  // paint in between.
  d.RunInitActions();
  EXPECT_EQ(d.paints, 0);
  for (XDialogObject* r : k.rows) {
    EXPECT_FALSE(r->CscdVsbl);
    EXPECT_EQ(r->showPercent, 0);
  }
}

// A vertical slider 0..100 of height 200, margins 20 and 20, thumb 16.
struct Slider {
  // The numbers the slider tests rest on: height 200 less the margins of 20 and 20 leaves a track
  // of 160, and less the thumb of 16 a free length of 144. The thumb's top is 20 at value 100 and
  // 20 + 144 = 164 at value 0, so larger values lie higher.
  explicit Slider(Dialog& d) {
    s = d.Add("Dialog.S", d.root, kObjSlider, XRect{100, 0, 119, 199});
    s->spin = true;
    s->actsImmediately = true;
    XDialogSlider* v = s->GetSlider();
    v->minimum = 0;
    v->maximum = 100;
    // A click on the track moves by step, here 10, while the arrows move by page, here 1.
    v->step = 10;
    v->page = 1;
    v->orientation = 0;
    v->thumbSize = 16;
    v->marginStart = 20;
    v->marginEnd = 20;
    thumb = d.Add("Dialog.S.Thumb", s, kObjPushButton, XRect{100, 164, 119, 179});
    thumb->job = 5;
    thumb->sliderThumb = true;
    up = d.Add("Dialog.S.Up", s, kObjPushButton, XRect{100, 0, 119, 19});
    up->job = 3;
  }
  XDialogObject* s;
  XDialogObject* thumb;
  XDialogObject* up;
};

TEST_F(Sliders, ThumbGeometry) {
  Dialog d;
  Slider k(d);
  struct Case {
    double value;
    // Value 50 is half of the free length: 20 + 72 = 92. Values outside the range are held at the
    // nearer end, so -5 gives the place of 0 and 200 that of 100.
    int thumbSize, top;
  } cases[] = {{0, 16, 164}, {100, 16, 20}, {50, 16, 92}, {-5, 16, 164}, {200, 16, 20}};
  for (const Case& c : cases) {
    k.s->GetSlider()->value = c.value;
    k.s->GetSlider()->thumbSize = c.thumbSize;
    XRect r{};
    d.GetThumbRect(k.s, &r);
    EXPECT_EQ(r.top, c.top) << c.value;
    EXPECT_EQ(r.bottom, c.top + 15);
  }
  // A percentage of the track, at least 10; longer than the track gives 0.
  k.s->rect = XRect{0, 0, 19, 89};  // track of 50
  // A negative size is a percentage: 10 percent of 50 is 5, raised to the least length of 10. The
  // 60 set further down is in pixels and exceeds the track of 50.
  k.s->GetSlider()->thumbSize = -10;
  XRect r{};
  d.GetThumbRect(k.s, &r);
  EXPECT_EQ(k.s->GetSlider()->thumbLength, 10);
  k.s->GetSlider()->thumbSize = 60;
  d.GetThumbRect(k.s, &r);
  EXPECT_EQ(k.s->GetSlider()->thumbLength, 0);
  k.s->GetSlider()->maximum = 0;  // no range: no thumb
  d.GetThumbRect(k.s, &r);
  EXPECT_EQ(r, (XRect{-1, -1, -1, -1}));
}

TEST_F(Sliders, ArrowsStepByThePageAndAReversedRangeTurnsThem) {
  Dialog d;
  Slider k(d);
  k.s->GetSlider()->value = 50;
  d.ActivateObject(k.up, true, 0, false);
  EXPECT_DOUBLE_EQ(k.s->GetSlider()->value, 51);
  k.s->GetSlider()->minimum = 100;
  k.s->GetSlider()->maximum = 0;
  // The up arrow goes toward the maximum, whichever end is larger. With 100 as the minimum and 0
  // as the maximum it therefore lowers the value from 51 to 50.
  d.ActivateObject(k.up, true, 0, false);
  EXPECT_DOUBLE_EQ(k.s->GetSlider()->value, 50);
}

TEST_F(Sliders, HeldTrackClickStepsTowardThePointUntilTheThumbPassesIt) {
  Dialog d;
  Slider k(d);
  k.s->GetSlider()->value = 100;  // thumb at the top (20..35)
  d.Move(110, 80);
  d.Down(110, 80);
  EXPECT_DOUBLE_EQ(k.s->GetSlider()->value, 90);
  // Two seconds of ticks are far more than the four steps from 90 to 50 need, so a repeat that did
  // not stop would run on below 50. The flag still stays set until the button is released.
  for (int i = 0; i < 40; ++i) {
    clock.Advance(50);
    d.Tick();
  }
  EXPECT_TRUE(d.ScrollDragFlag());
  d.Up(110, 80);
  EXPECT_FALSE(d.ScrollDragFlag());
  // Value 60 puts the thumb's top at 78, above the point; the step to 50 carries it past (92),
  // and there the repeat stops.
  EXPECT_DOUBLE_EQ(k.s->GetSlider()->value, 50);
}

TEST_F(Sliders, DraggingTheThumbDownLowersTheValue) {
  Dialog d;
  Slider k(d);
  k.s->GetSlider()->value = 100;
  // Nothing lays the objects out here, so the thumb is put by hand where value 100 belongs;
  // otherwise the press at y 25 would miss it.
  k.thumb->rect = XRect{100, 20, 119, 35};
  XRect r{};
  d.GetThumbRect(k.s, &r);  // computes the thumb length
  d.Move(110, 25);
  d.Down(110, 25);
  EXPECT_EQ(d.CapturedObject(), k.thumb);
  d.Move(110, 25 + 72);  // half of the free length of 144
  // 72 of 144 pixels is half the range of 100, so the value falls from 100 to 50. The division may
  // leave a rounding error, hence the tolerance.
  EXPECT_NEAR(k.s->GetSlider()->value, 50, 1e-6);
  d.Move(400, 600);  // far away: still the captured thumb
  // The pointer is now 575 pixels below the press, far more than the free length, and the value is
  // held at the minimum.
  EXPECT_DOUBLE_EQ(k.s->GetSlider()->value, 0);
  d.Up(400, 600);
  EXPECT_EQ(d.CapturedObject(), nullptr);
}

TEST_F(Sliders, ADragOnATrackWithoutFreeLengthChangesNothing) {
  Dialog d;
  Slider k(d);
  // 160 less 160 leaves no free length by which a move of 5 pixels could be turned into a value.
  k.s->GetSlider()->thumbSize = 160;  // as long as the track
  k.s->GetSlider()->value = 30;
  XRect r{};
  d.GetThumbRect(k.s, &r);
  d.SetSliderValue(k.thumb, 5, 0);
  EXPECT_DOUBLE_EQ(k.s->GetSlider()->value, 30);
  k.s->GetSlider()->thumbSize = 16;
  // The second case has its free length back, but the range runs from 0 to 0, so there is nothing
  // to move through.
  k.s->GetSlider()->maximum = 0;
  k.s->GetSlider()->value = 0;
  d.SetSliderValue(k.thumb, 5, 0);
  EXPECT_DOUBLE_EQ(k.s->GetSlider()->value, 0);
}

TEST_F(Sliders, ACascadesScrollBarScrollsItsCascade) {
  Dialog d;
  XDialogObject* c = d.Add("Dialog.C", d.root, 0, XRect{0, 0, 150, 199}, 0);
  c->cascadeDirection = 2;
  XDialogObject* s = d.Add("Dialog.C.Bar", c, kObjSlider, XRect{130, 0, 149, 199});
  s->job = 1;
  s->GetSlider()->maximum = 300;
  // The bar has job 1 and is a son of the cascade it scrolls. The value is cut to whole pixels,
  // not rounded: 120.7 scrolls by 120.
  d.SetSliderValue(s, 120.7, 2);
  EXPECT_EQ(c->scroll.y, 120);
}

// A left-to-right cascade: a row of size 100 (minimum 50, maximum 300), a splitter of 5, a row.
struct Split {
  // With live the row is resized while the mouse moves. Without it drawing is suspended, a drag
  // rectangle is shown, and the new size is applied at the release. The rectangles match the
  // sizes: row 0..99, splitter 100..104, rest from 105.
  explicit Split(Dialog& d, bool live) {
    c = d.Add("Dialog.C", d.root, 0, XRect{0, 0, 399, 100}, 0);
    c->cascadeDirection = 1;
    c->cascadeSpecialBits = live ? 1u : 0u;
    row = d.Add("Dialog.C.Row", c, 0, XRect{0, 0, 99, 100}, 0);
    row->cascadeSize = 100;
    row->minSize = 50;
    row->maxSize = 300;
    sp = d.Add("Dialog.C.Split", c, kObjSplitter, XRect{100, 0, 104, 100});
    sp->cascadeSize = 5;
    d.Add("Dialog.C.Rest", c, 0, XRect{105, 0, 399, 100}, 0);
  }
  XDialogObject* c;
  XDialogObject* row;
  XDialogObject* sp;
};

TEST_F(Splitters, KeepsItsRowWithinItsMinimumAndMaximum) {
  for (bool live : {false, true}) {
    Dialog d;
    Split k(d, live);
    d.Move(102, 50);
    d.Down(102, 50);
    EXPECT_EQ(d.CapturedObject(), k.sp);
    EXPECT_EQ(d.DrawingSuspended(), !live);
    // A move of -602 would make the size of 100 negative; the minimum of 50 holds it.
    d.Move(-500, 50);
    d.Up(-500, 50);
    EXPECT_EQ(k.row->cascadeSize, 50) << live;
    EXPECT_FALSE(d.DrawingSuspended());

    // Puts row and splitter where the new size of 50 places them, so that the next press at x 52
    // lands on the splitter.
    k.row->rect.right = 49;
    k.sp->rect = XRect{50, 0, 54, 100};
    d.Move(52, 50);
    d.Down(52, 50);
    d.Move(390, 50);
    d.Move(395, 50);
    d.Up(395, 50);
    // From 52 to 395 is 343 pixels, and 50 + 343 = 393 is cut to the maximum of 300.
    EXPECT_EQ(k.row->cascadeSize, 300) << live;
    if (!live) {
      ASSERT_FALSE(d.dragRects.empty());
      EXPECT_EQ(d.dragRects.back(), (XRect{-1, -1, -1, -1}));  // erased at the release
    }
  }
}

TEST_F(Splitters, ReleasingWithoutMovingChangesNothing) {
  Dialog d;
  Split k(d, false);
  d.Move(102, 50);
  d.Down(102, 50);
  // The press suspended drawing, so the release has to resume it and free the capture even though
  // there is no new size to apply.
  d.Up(102, 50);
  EXPECT_EQ(k.row->cascadeSize, 100);
  EXPECT_FALSE(d.DrawingSuspended());
  EXPECT_EQ(d.CapturedObject(), nullptr);
}

TEST_F(Splitters, BringIntoViewScrollsAFocusedRowInSteps) {
  Dialog d;
  XDialogObject* c = d.Add("Dialog.C", d.root, 0, XRect{0, 0, 100, 100}, 0);
  c->cascadeDirection = 2;
  c->cascadeArea = XRect{0, 0, 100, 100};
  // The row ends at 102, two pixels below the visible area's 100. Two paints are expected, one for
  // each pixel, and the scrolling stops as soon as the row fits.
  XDialogObject* row = d.Add("Dialog.C.R", c, 0, XRect{0, 82, 100, 102}, 0);
  std::vector<int> offsets;
  d.onPaint = [&]() { offsets.push_back(c->scroll.y); };
  d.BringIntoView(row, 4);
  EXPECT_EQ(offsets, (std::vector<int>{1, 2}));
}

TEST_F(Pages, DisplayedTestFollowsPagesHiddenParentsAndEmptyRectangles) {
  Dialog d;
  XDialogObject* outer = d.Add("Dialog.O", d.root, 0, XRect{0, 0, 200, 200}, 0);
  outer->LocalCurPage = 3;
  XDialogObject* inner = d.Add("Dialog.O.I", outer, 0, XRect{0, 0, 200, 200}, 0);
  XDialogObject* onThree = d.Add("Dialog.O.I.A", inner, 0, XRect{0, 0, 20, 20}, 0);
  // PgMsk has one bit for each page, so this object belongs to page 3 and the next, with mask 2,
  // to page 1. While inner sets no page of its own, the 3 of outer applies to both.
  onThree->PgMsk = 1u << 3;
  XDialogObject* onOne = d.Add("Dialog.O.I.B", inner, 0, XRect{0, 0, 20, 20}, 0);
  onOne->PgMsk = 2;
  EXPECT_EQ(d.GetActivePage(onThree, true), 3);
  EXPECT_TRUE(d.IsObjectDisplayed(onThree));
  EXPECT_FALSE(d.IsObjectDisplayed(onOne));
  // The nearest parent with a page of its own decides, so this overrides the 3 of outer and the
  // two objects change places.
  inner->LocalCurPage = 1;
  EXPECT_TRUE(d.IsObjectDisplayed(onOne));
  EXPECT_FALSE(d.IsObjectDisplayed(onThree));
  inner->ObjState |= StateHidden;
  EXPECT_FALSE(d.IsObjectDisplayed(onOne));
  // Clears the hidden state again, so that the next failure can come from the empty rectangle
  // alone.
  inner->ObjState = 0;
  onOne->rect.right = onOne->rect.left;
  EXPECT_FALSE(d.IsObjectDisplayed(onOne));
  EXPECT_FALSE(d.IsObjectDisplayed(nullptr));
}

class OpaqueDialog : public Dialog {
 protected:
  // dx and dy count from the object's upper left corner: for an object at 10,10 the point 12,12
  // gives 2,2 and is transparent, while 20,20 gives 10,10 and is opaque.
  bool DrawnBitmapPixel(const XDialogObject*, int dx, int dy, COLORREF* pixel) override {
    *pixel = (dx < 5 && dy < 5) ? RGB(255, 0, 255) : RGB(10, 10, 10);
    return true;
  }
};

TEST_F(Pages, TransparentPixelsOfAnOpaqueDetectorAreNotHit) {
  OpaqueDialog d;
  XDialogObject* o = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  o->opaqueDetector = true;
  o->transparentColor = RGB(255, 0, 255);
  EXPECT_FALSE(d.IsPixelOpaqueAt(o, XPoint{12, 12}));
  EXPECT_TRUE(d.IsPixelOpaqueAt(o, XPoint{20, 20}));
  EXPECT_FALSE(d.IsPixelOpaqueAt(o, XPoint{30, 20}));  // the right column never counts
  // The bottom row is left out too. The bitmap is opaque there, so it is the edge that refuses the
  // point.
  EXPECT_FALSE(d.IsPixelOpaqueAt(o, XPoint{20, 30}));
  d.Move(12, 12);
  // Hovering uses the same pixel test: inside the rectangle but on a transparent pixel, the object
  // is not entered.
  EXPECT_FALSE(o->ObjState & StateHover);
  d.Move(20, 20);
  EXPECT_TRUE(o->ObjState & StateHover);
  o->opaqueDetector = false;
  EXPECT_TRUE(d.IsPixelOpaqueAt(o, XPoint{12, 12}));
}

TEST_F(Tooltips, SameTextWithin500msCostsNothingAndTheToolIsRegisteredAfter4s) {
  Dialog d;
  XDialogObject* a = d.Add("Dialog.A", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{40, 10, 60, 30});
  // Both objects carry the same text, so moving from one to the other is not by itself a reason to
  // write it again.
  a->tooltip = b->tooltip = "same";
  d.EnableTooltips(true);
  d.Move(15, 15);
  EXPECT_EQ(d.tooltipTexts, std::vector<std::string>{"same"});
  EXPECT_EQ(d.tooltipAdds, 1);
  clock.Advance(200);
  d.Move(45, 15);
  EXPECT_EQ(d.tooltipTexts.size(), 1u);
  clock.Advance(400);
  d.Move(46, 15);
  // It is now 600 ms since the text was written, past the 500, so it is written again. The skipped
  // move at 200 ms did not restart that time; counted from there, only 400 ms would have passed.
  EXPECT_EQ(d.tooltipTexts.size(), 2u);
  EXPECT_EQ(d.tooltipAdds, 1);
  clock.Advance(4100);
  d.Move(47, 15);
  // 4700 ms after the first registration the tool is registered again.
  EXPECT_EQ(d.tooltipAdds, 2);
  b->tooltip = "   ";
  clock.Advance(100);
  d.Move(48, 15);
  // A text of blanks counts as none. It differs from the last text, so the 500 ms do not hold it
  // back.
  EXPECT_EQ(d.tooltipTexts.back(), "");
  d.Move(100, 100);
  EXPECT_EQ(d.TooltipText(), "");
}

}  // namespace
}  // namespace behaviour
