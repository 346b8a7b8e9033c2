// The mouse state machine over placed objects: hover, press, arm, release, auto-repeat,
// radio groups and check boxes, forwarding to bound controls, leave, the drag and maximize bands.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "XDialogBehaviourFixture.h"

namespace behaviour {
namespace {

using Mouse = ClockFixture;

// Reading the numbers: 2 and 3 come when the hover begins and ends, 8 and 9 when the pressed look
// comes and goes, 5 at the press itself, 10 at the release wherever it happens, and 4 when the
// click completes.
TEST_F(Mouse, ReleaseOutsideDisarmsAndComingBackRestoresThePress) {
  Dialog d;
  d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  d.Move(15, 15);
  EXPECT_EQ(d.Take(), "Dialog.B:2");
  d.Down(15, 15);
  EXPECT_EQ(d.Take(), "Dialog.B:8 Dialog.B:5");
  d.Move(50, 50);
  EXPECT_EQ(d.Take(), "Dialog.B:3 Dialog.B:9");
  d.Up(50, 50);
  EXPECT_EQ(d.Take(), "Dialog.B:10");
  // The release outside gives 10 without 4, so no click completes and the dialog is told nothing.
  EXPECT_TRUE(d.activations.empty());

  d.Move(15, 15);
  d.Down(15, 15);
  d.Move(50, 50);
  d.Take();
  d.Move(16, 16);
  // Coming back with the button held brings back the hover and the pressed look, but not 5,
  // because there was no new press.
  EXPECT_EQ(d.Take(), "Dialog.B:2 Dialog.B:8");
  d.Up(16, 16);
  EXPECT_EQ(d.Take(), "Dialog.B:10 Dialog.B:4 Dialog.B:9");
  ASSERT_EQ(d.activations.size(), 1u);
  EXPECT_EQ(d.activations[0], "Dialog.B");
}

TEST_F(Mouse, SpinButtonHeldOneSecondRepeatsFrom300msEveryTick) {
  Dialog d;
  XDialogObject* spin = d.Add("Dialog.Spin", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  spin->spin = true;
  spin->actsImmediately = true;
  d.Move(20, 20);
  d.Down(20, 20);
  // actsImmediately makes the press itself activate, before any time has passed.
  EXPECT_EQ(d.activations.size(), 1u);
  std::vector<std::int64_t> at;
  // Ticks run from 50 to 950 ms after the press. From 300 to 950 in steps of 50 makes 14 repeats,
  // and the release follows at 1000 ms.
  for (int t = 50; t < 1000; t += 50) {
    clock.Advance(50);
    std::size_t before = d.activations.size();
    d.Tick();
    if (d.activations.size() > before) at.push_back(t);
  }
  clock.Advance(50);
  d.Up(20, 20);
  EXPECT_EQ(d.activations.size(), 15u);  // once at the press, 14 repeats, none at the release
  ASSERT_FALSE(at.empty());
  EXPECT_EQ(at.front(), 300);
  EXPECT_EQ(at.back(), 950);
}

TEST_F(Mouse, CheckedRadioClickRunsNoCheckEventAndNoActivation) {
  Dialog d;
  XDialogObject* a = d.Add("Dialog.A", d.root, kObjRadio, XRect{10, 10, 30, 30});
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjRadio, XRect{40, 10, 60, 30});
  // Set directly rather than by a click, so no trigger or activation is recorded for it.
  a->ObjState = StateChecked;
  d.Move(15, 15);
  d.Take();
  d.Down(15, 15);
  EXPECT_EQ(d.Take(), "Dialog.A:8 Dialog.A:5");
  d.Up(15, 15);
  // Trigger 4 still comes, but without the 6 that marks a change of the check.
  EXPECT_EQ(d.Take(), "Dialog.A:10 Dialog.A:4 Dialog.A:9");
  EXPECT_TRUE(d.activations.empty());

  // The other one of the group takes the check from it: one activation, event 6.
  d.Move(45, 15);
  d.Down(45, 15);
  d.Up(45, 15);
  // Searched for rather than compared as a whole, since the move from A to B and the press add
  // their own triggers before it.
  EXPECT_NE(d.Take().find("Dialog.B:4 Dialog.B:6"), std::string::npos);
  EXPECT_TRUE(b->ObjState & StateChecked);
  EXPECT_FALSE(a->ObjState & StateChecked);
  EXPECT_EQ(d.activations, std::vector<std::string>{"Dialog.B"});
}

TEST_F(Mouse, OnlyTheLaterOfTwoOverlappingButtonsIsHitButADecorationBelowGetsHover) {
  Dialog d;
  XDialogObject* deco = d.Add("Dialog.Deco", d.root, 0, XRect{0, 0, 100, 100});
  XDialogObject* under = d.Add("Dialog.Under", d.root, kObjPushButton, XRect{10, 10, 50, 50});
  XDialogObject* over = d.Add("Dialog.Over", d.root, kObjPushButton, XRect{20, 20, 60, 60});
  // The point lies in both buttons. The one added later is on top, takes the hover and keeps it
  // from the button below, yet a decoration that is not a button still gets it.
  d.Move(30, 30);
  EXPECT_TRUE(over->ObjState & StateHover);
  EXPECT_FALSE(under->ObjState & StateHover);
  EXPECT_TRUE(deco->ObjState & StateHover);
  d.Down(30, 30);
  d.Up(30, 30);
  // The decoration is hit as well; of the two buttons only the later one.
  EXPECT_EQ(d.activations, (std::vector<std::string>{"Dialog.Over", "Dialog.Deco"}));
}

TEST_F(Mouse, LeavingGivesOneFarAwayMoveAndTheNextEntryReArmsTracking) {
  Dialog d;
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  d.Move(15, 15);
  d.Move(16, 16);
  // Leave tracking is requested once for each entry, not for each move.
  EXPECT_EQ(d.leaveRequests, 1);
  EXPECT_TRUE(d.TrackingMouse());
  d.Take();
  d.OnMouseLeave();
  EXPECT_EQ(d.Take(), "Dialog.B:3");
  // The leave is handled as a move to a point outside every object, so the ordinary hover code
  // raises trigger 3 and clears the state.
  EXPECT_EQ(d.LastMousePoint(), (XPoint{XDialogBehaviour::kFarAway, XDialogBehaviour::kFarAway}));
  EXPECT_FALSE(b->ObjState & StateHover);
  EXPECT_FALSE(d.TrackingMouse());
  d.Move(15, 15);
  EXPECT_EQ(d.leaveRequests, 2);
}

// The cases are the four corners, one inner point, and one point a pixel beyond each side. The
// function is static, so neither a dialog nor a clock is needed.
TEST(PointInRect, InclusiveOnAllEdges) {
  const XRect r{10, 20, 30, 40};
  struct Case {
    int x, y;
    bool in;
  } cases[] = {{10, 20, true}, {30, 40, true},  {10, 40, true},  {30, 20, true}, {20, 30, true},
               {9, 30, false}, {31, 30, false}, {20, 19, false}, {20, 41, false}};
  for (const Case& c : cases) EXPECT_EQ(XDialogBehaviour::PointInRect(c.x, c.y, r), c.in) << c.x << "," << c.y;
}

TEST_F(Mouse, InvalidatingAnUnplacedObjectRepaintsItsNearestPlacedAncestor) {
  Dialog d;
  XDialogObject* page = d.Add("Dialog.Page", d.root, 0, XRect{10, 20, 110, 120}, 0);
  XDialogObject* hidden = d.Add("Dialog.Page.Son", page, 0, XRect{kNotPlaced, 0, kNotPlaced, 0}, 0);
  d.InvalidateObject(hidden, true);
  ASSERT_EQ(d.invalidated.size(), 1u);
  EXPECT_EQ(d.invalidated[0], (XRect{9, 19, 112, 122}));  // inclusive plus one pixel, as exclusive
  page->autoShiftMode = 1;
  page->autoShiftX = 3;
  page->autoShiftY = 2;
  page->shift = XPoint{5, 0};
  d.InvalidateObject(page, true);
  // The shift of 5,0 moves the page to 15,20..115,120, the auto shift widens it by 3 and 2 to
  // 12,18..118,122, and the usual border then gives 11,17..120,124.
  EXPECT_EQ(d.invalidated[1], (XRect{11, 17, 120, 124}));
  page->rect.left = kNotPlaced;
  d.root->rect.left = kNotPlaced;
  // Neither the son nor any of its ancestors is placed now, so there is nothing to repaint and the
  // count stays at 2.
  d.InvalidateObject(hidden, false);
  EXPECT_EQ(d.invalidated.size(), 2u);
}

TEST_F(Mouse, CheckBoxTogglesAndForwardsToItsControlUnlessRelocated) {
  Dialog d;
  XDialogObject* box = d.Add("Dialog.Check", d.root, kObjCheck, XRect{10, 10, 30, 30});
  Control* c = d.AddControl(1001, XDialogControl::Kind::CheckBox);
  d.Bind(box, c);
  d.Move(15, 15);
  d.Down(15, 15);
  d.Up(15, 15);
  EXPECT_TRUE(box->ObjState & StateChecked);
  EXPECT_TRUE(c->checked);
  // One click sets the control's check, posts its command once and moves the focus to it.
  EXPECT_EQ(d.posted, std::vector<int>{1001});
  EXPECT_EQ(d.focus, c);

  // A control relocated onto the object takes its own clicks.
  d.Content().SetInt(box->ObjLink, "DlgItemLocation", 1);
  d.Down(15, 15);
  d.Up(15, 15);
  // The object still toggles back by itself, while the control keeps its check and gets no second
  // command.
  EXPECT_FALSE(box->ObjState & StateChecked);
  EXPECT_TRUE(c->checked);
  EXPECT_EQ(d.posted.size(), 1u);
}

TEST_F(Mouse, RadioForwardingChecksExactlyTheClickedControl) {
  Dialog d;
  // The ids are not consecutive, so the members of the group cannot be found by counting ids
  // upward.
  int ids[] = {2001, 2005, 2009};
  std::vector<Control*> cs;
  std::vector<XDialogObject*> os;
  for (int i = 0; i < 3; ++i) {
    os.push_back(d.Add("Dialog.R" + std::to_string(i), d.root, kObjRadio, XRect{10 + 30 * i, 10, 30 + 30 * i, 30}));
    cs.push_back(d.AddControl(ids[i], XDialogControl::Kind::RadioButton));
    d.Bind(os.back(), cs.back());
  }
  // Control and object start with the same check, because both sides have to lose it when the
  // third is clicked.
  cs[0]->checked = true;
  os[0]->ObjState = StateChecked;
  d.Move(75, 15);
  d.Down(75, 15);
  d.Up(75, 15);
  EXPECT_FALSE(cs[0]->checked);
  EXPECT_FALSE(cs[1]->checked);
  EXPECT_TRUE(cs[2]->checked);
  EXPECT_TRUE(os[2]->ObjState & StateChecked);
  EXPECT_FALSE(os[0]->ObjState & StateChecked);
}

TEST_F(Mouse, ABoundControlThatIsDisabledKeepsItsObjectFromReacting) {
  Dialog d;
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  Control* c = d.AddControl(1001, XDialogControl::Kind::PushButton);
  d.Bind(b, c);
  c->enabled = false;
  d.Move(15, 15);
  d.Down(15, 15);
  d.Up(15, 15);
  // The object itself is enabled; the disabled control alone is enough to stop the click.
  EXPECT_TRUE(d.activations.empty());
  // With SwapOutMode 1 the framework disables the controls itself: the object still reacts.
  d.MutableSettings().swapOutMode = 1;
  d.Down(15, 15);
  d.Up(15, 15);
  EXPECT_EQ(d.activations.size(), 1u);
}

TEST_F(Mouse, RightButtonTellsTheDialog) {
  Dialog d;
  d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  d.OnRButtonDown(12, 12);
  d.OnRButtonDown(70, 70);
  // The second click is over an empty area. It adds no entry, not even an empty one, so the dialog
  // hears only of clicks on an object.
  EXPECT_EQ(d.rightClicks, std::vector<std::string>{"Dialog.B"});
}

TEST_F(Mouse, DoubleClickInTheTopBandMaximizesAndRestores) {
  Dialog d;
  d.MutableSettings().maximizeHeight = 20;
  // This button lies inside the band of 20, so it shows that an object there keeps the double
  // click from maximizing.
  d.Add("Dialog.Close", d.root, kObjPushButton, XRect{380, 0, 399, 15});
  d.Down(100, 5);
  d.Up(100, 5);
  d.OnLButtonDblClk(100, 5);
  EXPECT_TRUE(d.maximized);
  // The same double click works as a toggle, judged by whether the window is maximized at that
  // moment.
  d.OnLButtonDblClk(100, 5);
  EXPECT_FALSE(d.maximized);
  // The double-click message is taken at the last point of the mouse.
  d.Move(385, 5);
  d.OnLButtonDblClk(385, 5);  // on a button
  EXPECT_FALSE(d.maximized);
  d.Move(100, 25);
  d.OnLButtonDblClk(100, 25);  // below the band
  EXPECT_FALSE(d.maximized);
}

TEST_F(Mouse, DragBandStartsOnlyOnAnEmptyAreaOfANormalWindow) {
  Dialog d;
  d.MutableSettings().dragHeight = 20;
  d.Down(50, 5);
  // The drag stays active until the button is released. The root covers the point as well, but it
  // does not count as an object in the way.
  EXPECT_TRUE(d.DialogDragActive());
  d.Up(50, 5);
  EXPECT_FALSE(d.DialogDragActive());
  // Same point and same band: only the maximized window keeps the drag from starting.
  d.maximized = true;
  d.Down(50, 5);
  EXPECT_FALSE(d.DialogDragActive());
}

TEST_F(Mouse, SplitterHoverSetsTheResizeCursorOfItsCascade) {
  Dialog d;
  XDialogObject* cascade = d.Add("Dialog.C", d.root, 0, XRect{0, 0, 300, 100}, 0);
  cascade->cascadeDirection = 1;
  d.Add("Dialog.C.Row", cascade, 0, XRect{0, 0, 99, 100}, 0);
  d.Add("Dialog.C.Split", cascade, kObjSplitter, XRect{100, 0, 104, 100});
  d.Move(102, 50);
  d.Move(200, 50);
  // Cursor 2 belongs to a cascade of direction 1, and 0 is set on leaving the splitter, although
  // the second point is still inside the cascade.
  EXPECT_EQ(d.cursors, (std::vector<int>{2, 0}));
}

}  // namespace
}  // namespace behaviour
