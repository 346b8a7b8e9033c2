// How a skinned dialog's objects behave: the mouse (hover, press, auto-repeat, the drag and
// maximize bands), clicks with check boxes and radio groups, the binding of objects to the
// dialog's real controls, the operations that derived dialogs and actions apply to objects,
// the skin's actions, animations and opening cascades, sliders and splitters, pages, the
// opaque-pixel test and the tooltip.
//
// Everything here is core logic without a window: the window side (XDialog) feeds the mouse
// messages into the entry points below and fills in the few window operations declared as
// virtual functions; tests derive from this class with fakes and a fake clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/XDialogCore.h"

class XDialogBehaviour : public XDialogCore {
 public:
  // Mouse codes of HandleMouse.
  enum MouseCode : int {
    kMouseMove = 1,
    kLeftDown = 2,
    kLeftDblClk = 3,
    kLeftUp = 4,
    kRightDown = 5,
    kRightUp = 7,
    kMouseTick = 8,
    kWheelAway = 9,
    kWheelToward = 10,
  };
  // Action triggers.
  enum Trigger : int {
    kTrigInit = 1,
    kTrigHoverOn = 2,
    kTrigHoverOff = 3,
    kTrigActivated = 4,
    kTrigLeftPress = 5,
    kTrigChecked = 6,
    kTrigUnchecked = 7,
    kTrigPressedOn = 8,
    kTrigPressedOff = 9,
    kTrigRelease = 10,
    kTrigScroll = 11,
  };
  // The point of a mouse that left the window.
  static constexpr int kFarAway = -9998;
  static constexpr int kKeepScroll = 2147483647;
  static constexpr int kMaxWalk = 4096;
  static constexpr int kTooltipSameTextMs = 500;
  static constexpr int kTooltipReRegisterMs = 4000;
  static constexpr int kKeyboardFocusMs = 3000;

  explicit XDialogBehaviour(unsigned idd);

  // ---- Window messages (each only while the skin is active) ----
  void OnMouseMove(int x, int y);
  void OnMouseLeave();
  void OnLButtonDown(int x, int y);
  void OnLButtonDblClk(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnRButtonDown(int x, int y);
  void OnRButtonUp(int x, int y);
  void OnMouseWheel(int delta);
  // The 50 ms tick's share: HandleMouse with code 8 at the last point.
  void TickMouse() override;

  // ---- Repaint requests ----
  void InvalidateObject(XDialogObject* object, bool withShift);
  // rect: right and bottom exclusive. The background is never erased.
  void InvalidateArea(const XRect& rect, bool erase);
  void PaintNow();
  // Inclusive on all four edges.
  static bool PointInRect(int x, int y, const XRect& rect);

  // ---- Mouse handling and object states ----
  void HandleMouse(XPoint point, int code);
  void SetObjectFlags(XDialogObject* object, std::uint32_t flags);
  bool ActivateObject(XDialogObject* object, bool toggle, int depth, bool noPost);
  XDialogObject* FindSensorObjectAt(XPoint point);
  XPoint LastMousePoint() const { return lastPoint_; }
  XDialogObject* CapturedObject() const { return captured_; }
  bool ScrollDragFlag() const { return scrollDrag_; }
  bool DialogDragActive() const { return dialogDrag_; }
  bool TrackingMouse() const { return tracking_; }

  // ---- Dialog-item binding ----
  void SyncWithDialogItems() override;
  void HideUndisplayedItems(XDialogObject* object, bool shown);
  static void EscapeItemText(std::string& text);
  static constexpr std::size_t kEscapeBufferChars = 4095;

  // ---- Object operations ----
  void SetObjectText(std::string_view name, std::string_view text, bool noErase = true);
  void SetObjectTooltip(std::string_view name, std::string_view text);
  void ShowObject(std::string_view name, bool show, bool ignored = false);
  void EnableObject(std::string_view name, bool enable, bool noErase = true);
  void SetObjectState(std::string_view name, int page, bool fullRepaint);
  void SetObjectShift(std::string_view name, int x, int y, bool noErase = true);
  void MoveObject(std::string_view name, int x, int y, int speed);
  void SetObjectScrollByName(std::string_view name, int x, int y);
  void ShowObjectPtr(XDialogObject* object, bool show);
  void EnableObjectPtr(XDialogObject* object, bool enable, bool noErase = true);
  void SetCascadeRowVisible(XDialogObject* object, bool visible, bool noErase = true);
  void RedrawAll();
  void StepMovingObjects() override;

  // ---- Actions ----
  virtual void RunActions(XDialogObject* object, int trigger);
  void RunObjectActions(XDialogObject* object, int event) override { RunActions(object, event); }
  void ExecuteAction(XDialogObject* target, int trigger, int kind, const std::string& targetName,
                     const std::string params[3], bool toDialogItem);
  void RunInitActions() override;
  // Sets the texts that start-up actions gave dialog items the dialog had not made yet (a
  // window that makes some controls after its skin is loaded): each one once its control
  // exists. The mirror calls it on every tick; a window calls it after making its controls.
  void ApplyPendingItemTexts();
  bool ShowItem(int dlgItemId, bool show);
  bool EnableItem(int dlgItemId, bool enable);
  void SetDialogSize(int width, int height);
  void ApplyDialogSize() override;
  void SetObjectStateBits(XDialogObject* object, int bits);
  // Kind 14: whether a document may be opened (inside the program or user-data folders, and
  // not a program or script).
  static bool MayOpenDocument(std::string_view path);
  // The user-data folder that documents may also be opened from (besides the program folder).
  static void SetUserDataFolder(std::string folder);

  // ---- Animation and cascades ----
  void AnimateObject(std::string_view name, int target, int divider, int repeat, bool start);
  void StepAnimations() override;
  void StepObjectAnimation(XDialogObject* object);
  void UpdateCascade(XDialogObject* container);
  bool QuickMode() const { return quickMode_; }
  bool OpeningInProgress() const { return opening_; }
  // A freshly read animated object: one that follows a state list stands from the start.
  void StartAnimation(XDialogObject* object) override;
  // A cascade is opening or closing its rows in steps.
  bool CascadeFadeRunning(const XDialogObject* object) override {
    (void)object;
    return opening_;
  }

  // ---- Scroll bars and splitters ----
  void GetThumbRect(XDialogObject* slider, XRect* out);
  void PlaceSliderThumb(XDialogObject* slider, XDialogObject* thumb, XRect* rect) override {
    (void)thumb;
    GetThumbRect(slider, rect);
  }
  void SetSliderValue(XDialogObject* object, double amount, int mode);
  void DispatchDrag(XDialogObject* object, int phase, XPoint* out);
  bool HasSensorSonAt(XDialogObject* object, XPoint point, bool sensorsOnly);
  void BringIntoView(XDialogObject* object, int steps);

  // ---- Pages, opaque test, tooltips ----
  int GetActivePage(XDialogObject* object, bool ofParent);
  bool IsObjectDisplayed(XDialogObject* object);
  bool IsPixelOpaqueAt(XDialogObject* object, XPoint point);
  void EnableTooltips(bool enable);
  void SetTooltipText(std::string text);
  bool TooltipsEnabled() const { return tooltipsEnabled_; }
  const std::string& TooltipText() const { return tooltipText_; }

  // The splitter being dragged and its rectangles (for the drag overlay and tests).
  struct SplitterDrag {
    XDialogObject* splitter = nullptr;
    bool dragging = false;
    bool moved = false;
    XPoint last;
    XRect limits;
    XRect rect;
    bool rectDrawn = false;
  };
  const SplitterDrag& Splitter() const { return splitter_; }

 protected:
  // ---- Window operations, filled in by the dialog window ----
  // rect: right and bottom exclusive.
  virtual void InvalidateWindowRect(const XRect& rect) { (void)rect; }
  virtual void PaintWindowNow() {}
  virtual void SetMouseCapture(bool capture) { (void)capture; }
  // Asks for one leave notification.
  virtual void RequestLeaveNotification() {}
  // The left or right mouse button is down now.
  virtual bool MouseButtonDown() { return false; }
  // Some window of the program has the keyboard focus.
  virtual bool AnyWindowHasFocus() { return true; }
  // The dialog control that has the focus (null when none of them has).
  virtual XDialogControl* FocusedControl() { return nullptr; }
  // Tab or an arrow key is held down.
  virtual bool NavigationKeyDown() { return false; }
  virtual bool WindowMaximized() { return false; }
  // The dialog drag: starts the platform's own window move when it has one (true), else the
  // window follows SetWindowOrigin.
  virtual bool BeginSystemMove(XPoint client) {
    (void)client;
    return false;
  }
  virtual XPoint WindowOrigin() { return XPoint{}; }
  virtual void SetWindowOrigin(XPoint origin) { (void)origin; }
  // 0 arrow, 1 north-south, 2 west-east.
  virtual void SetDialogCursor(int cursor) { (void)cursor; }
  // The click notification of a bound control (a button's "clicked").
  virtual void PostItemCommand(int id) { (void)id; }
  virtual void ShowMessageBox(const std::string& text) { (void)text; }
  virtual void CancelDialog() {}
  // The screen rectangle (right and bottom inclusive).
  virtual XRect ScreenRect() { return XRect{0, 0, 1023, 767}; }
  virtual void SetWindowNormalRect(const XRect& rect) { (void)rect; }
  virtual bool OpenDocumentWithDesktop(const std::string& path);
  virtual bool CreateTooltipWindow() { return true; }
  // Registers the tool anew / updates its text and rectangle.
  virtual void TooltipAddTool() {}
  virtual void TooltipUpdate(const std::string& text) { (void)text; }
  // Draws the splitter's drag rectangle (null: erase the previous one). Inclusive rectangle.
  virtual void DrawDragRect(const XRect* rect) { (void)rect; }
  // The pixel of the bitmap the object was last drawn with, at (dx, dy) unscaled; false when the
  // object has no bitmap to read.
  virtual bool DrawnBitmapPixel(const XDialogObject* object, int dx, int dy, COLORREF* pixel);
  void ApplyRootPages(XDialogObject* root) override { HideUndisplayedItems(root, true); }
  void EnableSkinTooltips() override { EnableTooltips(true); }

 private:
  std::string ObjectKey(XDialogObject* object, const char* key, const char* def);
  int ObjectItemId(XDialogObject* object);
  bool IsControl(const XDialogObject* object) const;
  bool SameRadioGroup(const XDialogObject* a, const XDialogObject* b) const;
  void HideWalk(XDialogObject* object, int depth, int inheritedPage, bool parentShown);
  double TrackStep(XDialogObject* slider);
  XDialogObject* ThumbOf(XDialogObject* slider);
  void ThumbDrag(XDialogObject* thumb, int phase);
  void SplitterDragPhase(XDialogObject* splitter, int phase);
  void ApplySplitter();
  void ShowTooltipText(const std::string& text);
  void CascadeRows(XDialogObject* container);
  void StartRun(XDialogObject* object, int target, int divider, int repeat);
  void JumpTo(XDialogObject* object, int state);

  // What the object record does not hold: the animation's run mode and repeat, the glide.
  struct Extra {
    bool standing = false;
    int repeat = 0;
    int glideSpeed = 0;
    XPoint glideTarget;
  };
  Extra& ExtraOf(const XDialogObject* object);
  std::unique_ptr<Extra[]> extra_;

  XPoint lastPoint_;
  bool tracking_ = false;
  bool dialogDrag_ = false;
  bool systemMove_ = false;
  XPoint dragStart_;
  XPoint dragCurrent_;
  XPoint dragOrigin_;
  XDialogObject* captured_ = nullptr;
  bool scrollDrag_ = false;
  int pressCount_ = 0;
  XPoint thumbPressPoint_;
  float thumbPressValue_ = 0;
  SplitterDrag splitter_;
  std::int64_t lastKeyNav_ = 0;
  std::vector<std::pair<int, std::string>> pendingItemTexts_;  // control id, text
  static constexpr int kPendingItemTries = 200;                // ticks of the skin timer
  int pendingItemTries_ = 0;
  bool quickMode_ = false;
  bool opening_ = false;
  bool tooltipWindow_ = false;
  bool tooltipsEnabled_ = false;
  bool toolRegistered_ = false;
  std::int64_t tooltipTime_ = 0;
  std::string tooltipText_;
  int cursor_ = -1;
  // The object whose actions are running, and the one whose hover already raised a message.
  XDialogObject* actingObject_ = nullptr;
  XDialogObject* messageObject_ = nullptr;
  bool inMessageBox_ = false;
  // A splitter released after a move: the mouse is handled once more at the same point.
  bool moveAfterRelease_ = false;
};
