// A skinned dialog without a window for the behaviour tests: objects are made and placed by
// hand, the mouse is driven by calls, time by a fake clock, and every trigger an object raises
// is recorded as "name:trigger".
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "skin/XDialogBehaviour.h"
#include "skin/XDialogControl.h"

namespace behaviour {

// Stands in for a bound dialog control with plain members a test can set or read directly. Focus
// is not kept per control: all controls of a Dialog share its one focus pointer, so SetFocus on
// one takes the focus from the others by itself.
class Control : public XDialogControl {
 public:
  Control(int id, Kind kind) : id_(id), kind_(kind) {}
  int Id() const override { return id_; }
  Kind GetKind() const override { return kind_; }
  bool IsVisible() const override { return visible; }
  void Show(bool show) override { visible = show; }
  bool IsEnabled() const override { return enabled; }
  void Enable(bool enable) override { enabled = enable; }
  // Dereferences focusOwner unchecked, as SetFocus does, so a control must come from
  // Dialog::AddControl, which sets it.
  bool HasFocus() const override { return *focusOwner == this; }
  void SetFocus() override { *focusOwner = this; }
  bool GetCheck() const override { return checked; }
  void SetCheck(bool c) override { checked = c; }
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  XRect GetRect() const override { return rect; }
  void SetRect(const XRect& r) override { rect = r; }
  void Redraw() override {}
  void Click() override {}

  bool visible = true;
  bool enabled = true;
  bool checked = false;
  std::string text;
  XRect rect{5, 5, 25, 15};
  XDialogControl** focusOwner = nullptr;

 private:
  int id_;
  Kind kind_;
};

// Replaces the window side of XDialogBehaviour. Calls such as Move and Down enter the base class;
// what the base wants from a window comes back through the overrides, which answer from public
// members or append to vectors and counters. A test sets the former and checks the latter.
class Dialog : public XDialogBehaviour {
 public:
  Dialog() : XDialogBehaviour(100) {
    // Rectangles are inclusive, so 0..399 by 0..299 matches the client size of 400 by 300.
    root = Add("Dialog", nullptr, 0, XRect{0, 0, 399, 299}, 0);
    root->innerRect = root->rect;
  }

  // A placed object below parent (appended as its last son).
  XDialogObject* Add(const std::string& name, XDialogObject* parent, int type, XRect rect, int sensor = 1) {
    // The result is used unchecked, so FindObject has to return an object even for a name not seen
    // before.
    XDialogObject* o = FindObject(name, true);
    // One name serves as section and link, so the skin keys of an object are found under its own
    // name; SetSkin and Bind both read or write through ObjLink.
    o->ObjSection = o->ObjLink = o->sonSection = name;
    o->ObjType2 = type;
    o->sensor = sensor;
    o->rect = rect;
    o->innerRect = rect;
    o->layoutRect = rect;
    o->parent = parent;
    if (parent) {
      // link is the address of the pointer to fill, so an empty list and a longer one end in the
      // same assignment. For the first son prev stays null. The order of the Add calls becomes the
      // sibling order, which decides who is hit when objects overlap.
      XDialogObject** link = &parent->firstSon;
      XDialogObject* prev = nullptr;
      while (*link) {
        prev = *link;
        link = &(*link)->nextSibling;
      }
      *link = o;
      o->prevSibling = prev;
      parent->sonsLoaded = true;
      ++parent->sonCount;
    }
    return o;
  }

  // Keys of the skin in memory, and the trigger masks of the objects built from them.
  void SetSkin(const std::string& text) {
    // Masks are rebuilt only for objects that exist now, so Add has to come before SetSkin.
    Content().LoadFromText(text);
    for (int i = 0; i < ObjectCount(); ++i) {
      XDialogObject* o = ObjectAt(i);
      std::uint32_t mask = 0;
      char key[64];
      for (int n = 1; n < 100; ++n) {
        std::snprintf(key, sizeof key, "Action%d_OnEvent", n);
        const char* ev = Content().GetString(o->ObjLink, key, nullptr, nullptr);
        std::snprintf(key, sizeof key, "Action%d_OnInit", n);
        const char* init = Content().GetString(o->ObjLink, key, nullptr, nullptr);
        // Actions are numbered without gaps: the first number with neither an event nor an init
        // flag of 1 ends the search, and later ones are ignored.
        if (!(ev && *ev) && !(init && init[0] == '1')) break;
        // Bit n stands for trigger n, and an init action counts as trigger 1. Action1_OnEvent=4
        // with Action2_OnInit=1 gives 16 | 2 = 18.
        if (ev && *ev) mask |= 1u << (std::atoi(ev) % 32);
        if (init && init[0] == '1') mask |= 2u;
      }
      o->eventMask = mask;
    }
  }

  Control* AddControl(int id, XDialogControl::Kind kind) {
    // Held by unique_ptr, so the raw pointer returned here and the one kept in an object stay
    // valid when the vector grows. The Dialog owns the control.
    controls.push_back(std::make_unique<Control>(id, kind));
    controls.back()->focusOwner = &focus;
    return controls.back().get();
  }
  void Bind(XDialogObject* o, Control* c) {
    // The binding is stored twice, in the object and as a skin key, so code that looks at either
    // one finds the same control.
    o->dlgItemId = c->Id();
    o->dlgItem = c;
    Content().SetInt(o->ObjLink, "DlgItemId", c->Id());
  }

  // The mouse as the window messages give it.
  void Move(int x, int y) { OnMouseMove(x, y); }
  void Down(int x, int y) {
    // The flag changes before the handler runs, here and in Up, because the base asks
    // MouseButtonDown() for the current button state.
    button = true;
    OnLButtonDown(x, y);
  }
  void Up(int x, int y) {
    button = false;
    OnLButtonUp(x, y);
  }
  void Tick() { TickMouse(); }

  // Empties the record as it reads it, so each check covers just the triggers raised since the
  // previous Take.
  std::string Take() {
    std::string out;
    for (const std::string& t : triggers) out += (out.empty() ? "" : " ") + t;
    triggers.clear();
    return out;
  }

  XDialogControl* FindDialogItem(int id) override {
    for (auto& c : controls)
      if (c->Id() == id) return c.get();
    return nullptr;
  }
  void OnXDialogEvent(XDialogEvent* e) override {
    // An event without an object is kept as an empty string, so it still counts in the vector.
    if (e->code == XDialogEvent::kActivated) activations.push_back(e->object ? e->object->ObjPath : "");
    if (e->code == XDialogEvent::kRightButton) rightClicks.push_back(e->object ? e->object->ObjPath : "");
  }
  void RunActions(XDialogObject* o, int trigger) override {
    // The root has no parent and is left out. Recording comes before the base call, so a trigger
    // raised by an action is listed after the one that caused it.
    if (o && o->parent && recordTriggers) triggers.push_back(o->ObjPath + ":" + std::to_string(trigger));
    XDialogBehaviour::RunActions(o, trigger);
  }

  using XDialogBehaviour::DispatchDrag;

  XDialogObject* root = nullptr;
  std::vector<std::unique_ptr<Control>> controls;
  XDialogControl* focus = nullptr;
  bool button = false;
  bool navKey = false;
  bool maximized = false;
  bool recordTriggers = true;
  std::vector<std::string> triggers;
  std::vector<std::string> activations;
  std::vector<std::string> rightClicks;
  std::vector<int> posted;
  std::vector<std::string> messages;
  std::vector<std::string> opened;
  std::vector<XRect> invalidated;
  // Runs inside each PaintWindowNow, after paints is raised; this lets a test sample the steps of
  // an animation that finishes within a single call.
  std::function<void()> onPaint;
  int paints = 0;
  int leaveRequests = 0;
  int cancels = 0;
  int tooltipAdds = 0;
  std::vector<std::string> tooltipTexts;
  std::vector<int> cursors;
  std::vector<XRect> dragRects;
  XRect screen{0, 0, 1023, 767};
  XRect window{100, 100, 399, 299};
  XSize client{400, 300};

 protected:
  void InvalidateWindowRect(const XRect& r) override { invalidated.push_back(r); }
  void PaintWindowNow() override {
    ++paints;
    if (onPaint) onPaint();
  }
  XSize ClientSize() override { return client; }
  void RequestLeaveNotification() override { ++leaveRequests; }
  bool MouseButtonDown() override { return button; }
  XDialogControl* FocusedControl() override { return focus; }
  bool NavigationKeyDown() override { return navKey; }
  bool WindowMaximized() override { return maximized; }
  // Changes the flag that WindowMaximized reports, so a later double click sees the result of the
  // earlier one.
  void MaximizeWindow() override { maximized = true; }
  void RestoreWindow() override { maximized = false; }
  void SetDialogCursor(int c) override { cursors.push_back(c); }
  void PostItemCommand(int id) override { posted.push_back(id); }
  void ShowMessageBox(const std::string& text) override { messages.push_back(text); }
  void CancelDialog() override { ++cancels; }
  XRect ScreenRect() override { return screen; }
  XRect WindowNormalRect() override { return window; }
  void SetWindowNormalRect(const XRect& r) override { window = r; }
  bool OpenDocumentWithDesktop(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  void TooltipAddTool() override { ++tooltipAdds; }
  void TooltipUpdate(const std::string& text) override { tooltipTexts.push_back(text); }
  // A null rectangle is recorded as four times -1, which keeps it apart from a real one.
  void DrawDragRect(const XRect* r) override { dragRects.push_back(r ? *r : XRect{-1, -1, -1, -1}); }
  std::vector<XDialogControl*> ChildControls() override {
    std::vector<XDialogControl*> list;
    for (auto& c : controls) list.push_back(c.get());
    return list;
  }
};

// Installs a fake clock for the test's life.
class ClockFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock moves only when a test advances it. It is a member of the fixture and TearDown
    // takes it out again, so the installed pointer does not outlive it.
    clock.now = 100000;
    plat::SetClock(&clock);
  }
  void TearDown() override { plat::SetClock(nullptr); }
  plat::FakeClock clock;
};

}  // namespace behaviour
