// Objects bound to controls, the operations of derived dialogs on objects, and the skin's actions.
#include <gtest/gtest.h>

#include <unistd.h>

#include "XDialogBehaviourFixture.h"
#include "foundation/config/AppGlobals.h"
#include "platform/Files.h"

namespace behaviour {
namespace {

using Binding = ClockFixture;
using Operations = ClockFixture;
using Actions = ClockFixture;

// The control is the master here: code changes the check box directly, and the next sync has to
// carry that to the object and report it as if the object itself had changed.
TEST_F(Binding, CodeThatUnchecksABoundCheckBoxUnchecksItsObjectWithinOneTick) {
  Dialog d;
  XDialogObject* box = d.Add("Dialog.Check", d.root, kObjCheck, XRect{10, 10, 30, 30});
  Control* c = d.AddControl(1001, XDialogControl::Kind::CheckBox);
  d.Bind(box, c);
  c->checked = true;
  d.SyncWithDialogItems();
  EXPECT_TRUE(box->ObjState & StateChecked);
  // Drops what the first sync logged, so the string compared below holds only the second sync's
  // events, as name:code in the order they were raised.
  d.Take();
  c->checked = false;
  d.SyncWithDialogItems();
  EXPECT_FALSE(box->ObjState & StateChecked);
  EXPECT_EQ(d.Take(), "Dialog.Check:7 Dialog.Check:4");
}

TEST_F(Binding, MirrorsVisibilityAndEnabledStateBySwapOutMode) {
  Dialog d;
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  Control* c = d.AddControl(1001, XDialogControl::Kind::PushButton);
  d.Bind(b, c);
  // The object is disabled in the middle of a press. Both state bits and the separate pressed flag
  // have to go, or the button would come back still held down.
  b->ObjState = StateHover | StatePressed;
  b->pressed = true;
  c->enabled = false;
  d.Take();
  d.SyncWithDialogItems();
  EXPECT_TRUE(b->ObjState & StateDisabled);
  EXPECT_FALSE(b->ObjState & (StateHover | StatePressed));
  EXPECT_FALSE(b->pressed);
  EXPECT_EQ(d.Take(), "Dialog.B:9 Dialog.B:3");

  // With SwapOutMode 2 the framework hides controls itself: their visibility is not copied,
  // and the object still reacts to the mouse.
  d.MutableSettings().swapOutMode = 2;
  // The control must be enabled again before the click below, because the object took over the
  // disabled state in the previous sync.
  c->enabled = true;
  c->visible = false;
  d.SyncWithDialogItems();
  // The hidden control leaves UsrVsbl alone in this mode. Copying it would make the object vanish
  // as soon as its own control was swapped out.
  EXPECT_TRUE(b->UsrVsbl);
  d.Move(15, 15);
  d.Down(15, 15);
  d.Up(15, 15);
  EXPECT_EQ(d.activations.size(), 1u);
}

TEST_F(Binding, FocusFrameFollowsKeyboardNavigationForThreeSeconds) {
  Dialog d;
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  Control* c = d.AddControl(1001, XDialogControl::Kind::Edit);
  d.Bind(b, c);
  d.focus = c;
  d.SyncWithDialogItems();
  // Having the focus is not enough: the frame appears only once a sync sees the focus together
  // with a navigation key.
  EXPECT_FALSE(b->ObjState & StateFocused);  // focus without a navigation key
  d.navKey = true;
  d.SyncWithDialogItems();
  EXPECT_TRUE(b->ObjState & StateFocused);
  // The key is released, so from here on only the elapsed time keeps the frame: it is still there
  // after 2900 ms and gone after 3100 ms.
  d.navKey = false;
  clock.Advance(2900);
  d.SyncWithDialogItems();
  EXPECT_TRUE(b->ObjState & StateFocused);
  clock.Advance(200);
  d.SyncWithDialogItems();
  EXPECT_FALSE(b->ObjState & StateFocused);
  // Only the frame times out. The control itself keeps the keyboard focus.
  EXPECT_EQ(d.focus, c);
}

TEST_F(Binding, TextFollowsAnEditFieldEscapedUntilCodeSetsIt) {
  Dialog d;
  XDialogObject* t = d.Add("Dialog.Text", d.root, 0, XRect{10, 10, 30, 30}, 0);
  Control* c = d.AddControl(1001, XDialogControl::Kind::Edit);
  d.Bind(t, c);
  // Opts the object in to copying its control's text on each sync, until SetObjectText gives it a
  // text of its own.
  t->textFollowsItem = true;
  c->text = "a\r\nb";
  d.SyncWithDialogItems();
  // The return is dropped and the line feed becomes two characters, a backslash and an n.
  EXPECT_EQ(t->runtimeText, "a\\nb");
  EXPECT_TRUE(t->runtimeTextSet);
  // Text set by code ends the following for good: the later change of the control must not
  // overwrite it at the next sync.
  d.SetObjectText("Dialog.Text", "own");
  c->text = "later";
  d.SyncWithDialogItems();
  EXPECT_EQ(t->runtimeText, "own");
}

TEST(EscapeItemText, DropsReturnsAndAmpersandsAndWritesLineFeedsAsBackslashN) {
  struct Case {
    std::string in, out;
  } cases[] = {{"", ""}, {"a&b", "ab"}, {"x\r\ny\nz", "x\\ny\\nz"}, {"&&\r", ""}, {"plain", "plain"}};
  for (const Case& c : cases) {
    std::string s = c.in;
    XDialogBehaviour::EscapeItemText(s);
    EXPECT_EQ(s, c.out);
  }
  // Each line feed doubles in size, so this input would grow to 10000 characters. The result has
  // to stay within kEscapeBufferChars and still start with complete backslash-n pairs.
  std::string longText(5000, '\n');
  XDialogBehaviour::EscapeItemText(longText);
  EXPECT_LE(longText.size(), XDialogBehaviour::kEscapeBufferChars);
  EXPECT_EQ(longText.substr(0, 4), "\\n\\n");
}

TEST_F(Binding, ControlsOfSonsOffTheActivePageAreTakenAway) {
  Dialog d;
  XDialogObject* pages = d.Add("Dialog.Pages", d.root, 0, XRect{0, 0, 200, 200}, 0);
  pages->LocalCurPage = 0;
  XDialogObject* s0 = d.Add("Dialog.Pages.P0", pages, 0, XRect{0, 0, 50, 50}, 0);
  XDialogObject* s1 = d.Add("Dialog.Pages.P1", pages, 0, XRect{0, 0, 50, 50}, 0);
  // PgMsk has one bit per page, counted from page 0: mask 1 puts P0 on page 0 and mask 2 puts P1
  // on page 1. With page 0 current, only P0's control may stay visible.
  s0->PgMsk = 1;
  s1->PgMsk = 2;
  Control* c0 = d.AddControl(1, XDialogControl::Kind::Edit);
  Control* c1 = d.AddControl(2, XDialogControl::Kind::Edit);
  d.Bind(s0, c0);
  d.Bind(s1, c1);
  d.MutableSettings().swapOutMode = 2;
  d.HideUndisplayedItems(d.root, true);
  EXPECT_TRUE(c0->visible);
  EXPECT_FALSE(c1->visible);
}

TEST(StaticItems, UnnamedItemsAreNumberedFrom30000) {
  XDialogBehaviour d(1);
  // Asking for an id also uses it up, so two calls in a row never give the same one.
  EXPECT_EQ(d.NextStaticItemId(), 30000);
  EXPECT_EQ(d.NextStaticItemId(), 30001);
  EXPECT_EQ(d.NextStaticItemId(), 30002);
}

TEST_F(Operations, MoveObjectInTheForegroundStepsEightPixelsAFrame) {
  Dialog d;
  XDialogObject* o = d.Add("Dialog.M", d.root, 0, XRect{0, 0, 10, 10}, 0);
  std::vector<XPoint> frames;
  // Records the shift seen by each paint and skips repeats, so the list holds distinct positions
  // whatever the number of paints at each.
  d.onPaint = [&]() {
    if (frames.empty() || !(frames.back() == o->shift)) frames.push_back(o->shift);
  };
  const std::int64_t before = clock.now;
  d.MoveObject("Dialog.M", 20, 3, -1);
  // Each axis advances by at most 8 and stops at its target: x goes 8, 16, 20 with a last step of
  // 4, while y reaches 3 in the first frame.
  EXPECT_EQ(frames, (std::vector<XPoint>{{8, 3}, {16, 3}, {20, 3}}));
  EXPECT_EQ(clock.now, before);  // no pause at -1
  // The layout rectangle has moved along with the shift, from 0 to 20.
  EXPECT_EQ(o->rect.left, 20);
}

TEST_F(Operations, GlidingMovesBySpeedOnEachTick) {
  Dialog d;
  XDialogObject* o = d.Add("Dialog.M", d.root, 0, XRect{0, 0, 10, 10}, 0);
  // A positive last argument is a speed in pixels per tick. The call only registers the move;
  // StepMovingObjects carries it out.
  d.MoveObject("Dialog.M", 12, 0, 5);
  std::vector<int> xs;
  for (int i = 0; i < 4; ++i) {
    d.StepMovingObjects();
    xs.push_back(o->shift.x);
  }
  // Steps of 5 towards 12 give 5 and 10, then the last step is cut to 2. A further tick leaves the
  // object at its target.
  EXPECT_EQ(xs, (std::vector<int>{5, 10, 12, 12}));
}

TEST_F(Operations, ScrollKeepsACoordinateGivenAsIntMax) {
  Dialog d;
  XDialogObject* o = d.Add("Dialog.C", d.root, 0, XRect{0, 0, 10, 10}, 0);
  o->scroll = XPoint{7, 9};
  // The marker stands for the x coordinate only: 7 is kept while y changes from 9 to 40.
  d.SetObjectScrollByName("Dialog.C", XDialogBehaviour::kKeepScroll, 40);
  EXPECT_EQ(o->scroll, (XPoint{7, 40}));
}

TEST_F(Operations, HidingACheckedHeaderHidesItsRowsAndShowingItShowsThemAgain) {
  Dialog d;
  XDialogObject* c = d.Add("Dialog.C", d.root, 0, XRect{0, 0, 100, 100}, 0);
  c->cascadeDirection = 2;
  XDialogObject* h = d.Add("Dialog.C.H", c, kObjCheck, XRect{0, 0, 100, 20});
  h->job = 2;
  // The header starts checked, so its rows count as open and showing it again has to bring them
  // back.
  h->ObjState = StateChecked;
  XDialogObject* r1 = d.Add("Dialog.C.R1", c, 0, XRect{0, 20, 100, 40}, 0);
  XDialogObject* r2 = d.Add("Dialog.C.R2", c, 0, XRect{0, 40, 100, 60}, 0);
  XDialogObject* h2 = d.Add("Dialog.C.H2", c, kObjCheck, XRect{0, 60, 100, 80});
  h2->job = 4;
  // R3 comes after the second header and so is not one of H's rows. It marks where hiding has to
  // stop.
  XDialogObject* r3 = d.Add("Dialog.C.R3", c, 0, XRect{0, 80, 100, 100}, 0);
  d.ShowObject("Dialog.C.H", false);
  // Rows are hidden through CscdVsbl, the cascade's own flag, which is kept apart from the UsrVsbl
  // flag that mirrors a control's visibility.
  EXPECT_FALSE(r1->CscdVsbl);
  EXPECT_FALSE(r2->CscdVsbl);
  EXPECT_TRUE(r3->CscdVsbl);
  d.ShowObject("Dialog.C.H", true);
  EXPECT_TRUE(r1->CscdVsbl);
  EXPECT_TRUE(r2->CscdVsbl);
}

TEST_F(Operations, PageSwitchThatHidesTheFocusedFieldMovesTheFocus) {
  Dialog d;
  XDialogObject* pages = d.Add("Dialog.Pages", d.root, 0, XRect{0, 0, 200, 200}, 0);
  pages->LocalCurPage = 0;
  XDialogObject* s0 = d.Add("Dialog.Pages.P0", pages, 0, XRect{0, 0, 50, 50}, 0);
  s0->PgMsk = 1;
  // The name suggests a page, but the parent is the root, so the page switch does not touch this
  // object and its control is left to receive the focus.
  XDialogObject* s1 = d.Add("Dialog.Pages.Other", d.root, 0, XRect{60, 0, 90, 50}, 0);
  Control* c0 = d.AddControl(1, XDialogControl::Kind::Edit);
  Control* c1 = d.AddControl(2, XDialogControl::Kind::Edit);
  d.Bind(s0, c0);
  d.Bind(s1, c1);
  d.focus = c0;
  // For an object with pages the state value is the page number. Page 1 is not in P0's mask, so
  // the focused control goes out of view and the focus has to move.
  d.SetObjectState("Dialog.Pages", 1, true);
  EXPECT_EQ(pages->LocalCurPage, 1);
  EXPECT_EQ(d.focus, c1);
}

// ---- Actions ----

TEST_F(Actions, AnActionAfterAGapNeverRuns) {
  Dialog d;
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  d.Add("Dialog.T", d.root, 0, XRect{40, 10, 60, 30}, 0);
  // Action1 names no event and so counts as the gap. Reading stops there, and Action2, complete in
  // itself and bound to the event raised below, is not reached.
  d.SetSkin(
      "[Dialog.B]\nAction1_Action=6\nAction2_OnEvent=4\nAction2_Action=4\nAction2_OnObject=Dialog.T\n"
      "Action2_Param0=x\n");
  d.ActivateObject(b, true, 0, false);
  EXPECT_FALSE(d.FindObject("Dialog.T", false)->runtimeTextSet);
}

TEST_F(Actions, OnInitRunsOnceAndOnEventRunsOnEachActivation) {
  Dialog d;
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  // One action may have both triggers. Two init runs add one message in total and two activations
  // add one each, which makes 3.
  d.SetSkin("[Dialog.B]\nAction1_OnEvent=4\nAction1_OnInit=1\nAction1_Action=10\nAction1_Param0=hello\n");
  d.RunInitActions();
  d.RunInitActions();
  EXPECT_EQ(d.messages.size(), 1u);
  d.ActivateObject(b, true, 0, false);
  d.ActivateObject(b, true, 0, false);
  EXPECT_EQ(d.messages.size(), 3u);
}

TEST_F(Actions, DialogItemTargetSetsTheControlsText) {
  Dialog d;
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  Control* c = d.AddControl(1001, XDialogControl::Kind::Edit);
  // With <DlgItem> as target the parameters shift by one: Param0 is the control's id and Param1
  // the text. No control has id 4242, so the second action finds no target and leaves the first
  // one's result alone.
  d.SetSkin(
      "[Dialog.B]\nAction1_OnEvent=4\nAction1_Action=4\nAction1_OnObject=<DlgItem>\nAction1_Param0=1001\n"
      "Action1_Param1=abc\nAction2_OnEvent=4\nAction2_Action=4\nAction2_OnObject=<DlgItem>\n"
      "Action2_Param0=4242\nAction2_Param1=zzz\n");
  d.ActivateObject(b, true, 0, false);
  EXPECT_EQ(c->text, "abc");
}

TEST_F(Actions, DialogSizeInPercentOfTheScreenIsCentred) {
  Dialog d;
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  // A percentage refers to the screen and 0 keeps the present size: 50% of 1024 is 512 wide, and
  // the height stays 200.
  d.SetSkin("[Dialog.B]\nAction1_OnEvent=4\nAction1_Action=24\nAction1_Param0=50%\nAction1_Param1=0\n");
  d.ActivateObject(b, true, 0, false);
  EXPECT_EQ(d.window.right - d.window.left + 1, 512);
  EXPECT_EQ(d.window.bottom - d.window.top + 1, 200);   // height kept
  // Right and bottom are inclusive, so a centred window has left + right + 1 equal to the screen
  // width: 256 + 767 + 1 = 1024.
  EXPECT_EQ(d.window.left + d.window.right + 1, 1024);  // centred
  EXPECT_EQ(d.window.top + d.window.bottom + 1, 768);
}

TEST_F(Actions, TargetsPagesStatesAndScrollValues) {
  Dialog d;
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  XDialogObject* pages = d.Add("Dialog.Pages", d.root, 0, XRect{40, 10, 90, 90}, 0);
  XDialogObject* rel = d.Add("Dialog.Rel", d.root, 0, XRect{40, 10, 90, 90}, 0);
  rel->LocalRelativeId = "buddy";
  XDialogObject* slider = d.Add("Dialog.S", d.root, kObjSlider, XRect{100, 10, 120, 210});
  // The fraction shows how <ScrollValue> becomes a page number: 3.75 is cut to 3, not rounded to
  // 4.
  slider->GetSlider()->value = 3.75;
  // Three ways to name a target in one activation: by object name, by a relative id that
  // ObjExtraId supplies, and as the parent of the object that owns the action.
  d.SetSkin(
      "[Dialog.B]\nAction1_OnEvent=4\nAction1_Action=1\nAction1_OnObject=Dialog.Pages\nAction1_Param0=2\n"
      "Action2_OnEvent=4\nAction2_Action=3\nAction2_OnObject=<LocalRelative>\nAction2_ObjExtraId=buddy\n"
      "Action2_Param0=12\nAction3_OnEvent=4\nAction3_Action=8\nAction3_OnObject=<Parent>\n"
      "[Dialog.S]\nAction1_OnEvent=11\nAction1_Action=1\nAction1_OnObject=Dialog.Pages\n"
      "Action1_Param0=<ScrollValue>\n");
  d.ActivateObject(b, true, 0, false);
  EXPECT_EQ(pages->LocalCurPage, 2);
  // Param0 replaces the whole state word and is not translated into a page, since this object has
  // none.
  EXPECT_EQ(rel->ObjState, 12u);
  EXPECT_TRUE(d.root->ObjState & StateDisabled);  // <Parent> of the button
  // Runs only the slider's actions for the scroll trigger, which the skin writes as OnEvent=11.
  // The page goes from 2 to 3.
  d.RunActions(slider, XDialogBehaviour::kTrigScroll);
  EXPECT_EQ(pages->LocalCurPage, 3);
}

TEST_F(Actions, ClickAnotherObjectCloseAndTheCascadeReactions) {
  Dialog d;
  XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  XDialogObject* box = d.Add("Dialog.Box", d.root, kObjCheck, XRect{40, 10, 60, 30});
  // OnObject=box matches this user id; the object's full name is Dialog.Box.
  box->UserID = "box";
  d.SetSkin(
      "[Dialog.B]\nAction1_OnEvent=4\nAction1_Action=15\nAction1_OnObject=box\n"
      "Action2_OnEvent=4\nAction2_Action=11\n");
  d.ActivateObject(b, true, 0, false);
  // The action goes through a real click, so the check box toggles as it would under the mouse.
  // The second action then closes the dialog as a cancel.
  EXPECT_TRUE(box->ObjState & StateChecked);
  EXPECT_EQ(d.cancels, 1);

  // A menu-like cascade: its check rows open on hover and close when the mouse leaves it.
  XDialogObject* menu = d.Add("Dialog.Menu", d.root, 0, XRect{100, 100, 200, 200});
  menu->cascadeDirection = 2;
  menu->cascadeSpecialBits = 2 | 4;
  XDialogObject* item = d.Add("Dialog.Menu.Item", menu, kObjCheck, XRect{100, 100, 200, 120});
  // Hovering alone checks the row; no button is pressed. The next move ends outside the menu's
  // rectangle and unchecks it.
  d.Move(150, 110);
  EXPECT_TRUE(item->ObjState & StateChecked);
  d.Move(300, 280);
  EXPECT_FALSE(item->ObjState & StateChecked);
}

TEST_F(Actions, HoverMessageComesOncePerHover) {
  Dialog d;
  d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
  d.SetSkin("[Dialog.B]\nAction1_OnEvent=2\nAction1_Action=10\nAction1_Param0=hi\n");
  d.Move(15, 15);
  // A move inside the same button is not a new hover. Only leaving it, as the move to (100, 100)
  // does, arms the message again.
  d.Move(16, 16);
  EXPECT_EQ(d.messages.size(), 1u);
  d.Move(100, 100);
  d.Move(15, 15);
  EXPECT_EQ(d.messages.size(), 2u);
}

// Builds a small program folder on disk with a second folder beside it, so that the tests can tell
// files inside the program folder from files outside it.
class OpenActions : public Actions {
 protected:
  void SetUp() override {
    Actions::SetUp();
    root_ = plat::JoinPath(plat::SystemTempFolder(), "skin3_open_" + std::to_string(::getpid()));
    plat::MakeFolders(plat::JoinPath(root_, "prog/docs/sub"));
    plat::MakeFolders(plat::JoinPath(root_, "elsewhere"));
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "run.sh"})
      plat::WriteFileAtomic(plat::JoinPath(root_, std::string("prog/docs/") + n), "x");
    // This file really exists, so a refusal to open it comes from its place and not from its
    // absence.
    plat::WriteFileAtomic(plat::JoinPath(root_, "elsewhere/x.txt"), "x");
    savedProgram_ = g_ProgramFolder;
    // The global decides where relative paths start and what counts as inside. It is saved first
    // because other tests in the process share it.
    g_ProgramFolder = plat::JoinPath(root_, "prog");
  }
  void TearDown() override {
    g_ProgramFolder = savedProgram_;
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "run.sh"})
      plat::RemoveFile(plat::JoinPath(root_, std::string("prog/docs/") + n));
    plat::RemoveFile(plat::JoinPath(root_, "elsewhere/x.txt"));
    // The files are gone by now and each folder comes before the one that holds it, so every
    // folder is empty when its turn comes.
    for (const char* f : {"prog/docs/sub", "prog/docs", "prog", "elsewhere", ""})
      plat::RemoveFolder(plat::JoinPath(root_, f));
    Actions::TearDown();
  }
  // Runs one open action from a button and returns what the dialog was asked to open. A new dialog
  // for each call keeps the results of separate calls apart.
  std::vector<std::string> Open(const std::string& p0, const std::string& p1) {
    Dialog d;
    XDialogObject* b = d.Add("Dialog.B", d.root, kObjPushButton, XRect{10, 10, 30, 30});
    d.SetSkin("[Dialog.B]\nAction1_OnEvent=4\nAction1_Action=14\nAction1_Param0=" + p0 + "\nAction1_Param1=" + p1 +
              "\n");
    d.ActivateObject(b, true, 0, false);
    return d.opened;
  }
  std::string root_, savedProgram_;
};

TEST_F(OpenActions, OpensTheNthMatchOfAPatternInsideTheProgramFolder) {
  const std::string docs = plat::JoinPath(root_, "prog/docs/");
  // The number counts matches from 1 in name order, so 3 is c.txt. An empty number means the first
  // match.
  EXPECT_EQ(Open("docs/*.txt", "3"), std::vector<std::string>{docs + "c.txt"});
  EXPECT_EQ(Open("docs/*.txt", ""), std::vector<std::string>{docs + "a.txt"});
  // Five text files match and run.sh does not, so a sixth match does not exist and nothing is
  // opened in its place.
  EXPECT_TRUE(Open("docs/*.txt", "6").empty());
  EXPECT_TRUE(Open("docs/su*", "").empty());  // only folders match
}

TEST_F(OpenActions, NeverOpensAProgramOrAFileOutsideItsFolders) {
  // The script lies inside the program folder, so it is refused for being a program and not for
  // its place.
  EXPECT_TRUE(Open("docs/run.sh", "").empty());
  EXPECT_TRUE(Open(plat::JoinPath(root_, "elsewhere/x.txt"), "").empty());
  // The path begins inside the program folder but climbs out of it, so the check has to use the
  // resolved path and not the leading text.
  EXPECT_TRUE(Open("docs/../../elsewhere/x.txt", "").empty());
  EXPECT_TRUE(Open("http://example.org/x", "").empty());
  // An ordinary file taken the same way does open, which shows that the empty results above are
  // refusals and not a broken setup.
  EXPECT_EQ(Open("docs/b.txt", "").size(), 1u);
}

}  // namespace
}  // namespace behaviour
