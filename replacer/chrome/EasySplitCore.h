// The docking panel window without its window: a tree of panels separated by 10-pixel splitter
// bars, strips along the panels' sides (captions, tab strips, button rows), the items inside
// the strips, and everything the window does with them: layout, hit tests, clicks, splitter
// drags, the deferred refresh cycle and the painting into a pixel surface. The window class
// (EasySplit) gives it a SplitHost for what needs a real window (mouse capture, cursor, tooltip,
// the tracker frame, the placement among the parent's children) and shows the surface.
//
// Rectangles are in client coordinates and hold their right and bottom edges (a rectangle
// left..right covers right - left + 1 pixels); one with right < left or bottom < top is empty.
// Colours are COLORREF values (red in the low byte).
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/draw/Color.h"
#include "skin/DibCanvas.h"
#include "skin/Geometry.h"
#include "skin/SkinText.h"

namespace replacer {

class EasySplitCore;
struct PanelBar;
struct Panel;

// Reserved ids.
constexpr int kNoPanelId = INT_MAX;
constexpr int kRootPanelId = 0x7FFFFFFE;
constexpr int kMainBarId = 0x7FFFFFFE;
constexpr int kCaptionBarId = 0x7FFFFFFD;
constexpr int kLeftSideBarId = static_cast<int>(0x80000005u);
constexpr int kRightSideBarId = static_cast<int>(0x80000006u);
constexpr int kTopSideBarId = static_cast<int>(0x80000007u);
constexpr int kBottomSideBarId = static_cast<int>(0x80000008u);
constexpr int kCaptionAreaItemId = 0x10000000;
constexpr int kCloseItemId = static_cast<int>(0x80000000u);
constexpr int kMinimizeItemId = 0x40000000;
constexpr int kMenuItemId = 0x20000000;
constexpr int kBackwardItemId = 0x8000000;
constexpr int kForwardItemId = 0x8000001;
constexpr int kTabStartFillerId = 0x8000002;
constexpr int kStripFillerId = 0x8000004;

// Caption flags of SetCaption / SetPanelCaption.
constexpr int kCaptionClose = static_cast<int>(0x80000000u);
constexpr int kCaptionMinimize = 0x40000000;
constexpr int kCaptionMenu = 0x20000000;
constexpr int kCaptionArea = 0x10000000;

// Glyph codes.
constexpr int kGlyphNone = -127, kGlyphClose = -126, kGlyphMinimize = -125, kGlyphMenu = -124, kGlyphBackward = -123,
              kGlyphForward = -122;

constexpr int kSplitterBar = 10;
constexpr int kMaxWindowSpots = 1000;
constexpr int kSplitTimerMs = 30;

// Init flags.
constexpr unsigned kSplitVertScroll = 1, kSplitHorzScroll = 2, kSplitNoTabStop = 0x200, kSplitSizingFrame = 0x400,
                   kSplitBorder = 0x800;

// Click phases.
enum ItemPhase : int { kPhasePress = 1, kPhaseRelease = 2, kPhaseHover = 3, kPhaseDoubleClick = 4, kPhaseRepeat = 5 };
// Splitter drag phases.
enum DragPhase : int { kDragStart = 0, kDragMove = 1, kDragEnd = 2 };
// Cursors.
enum SplitCursor : int { kCursorArrow = 0, kCursorSizeWE = 1, kCursorSizeNS = 2 };

inline bool IsEmptyRect(const XRect& r) { return r.right < r.left || r.bottom < r.top; }
inline bool RectContains(const XRect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// A window shown in a strip. The component places and hides it; the owner keeps it alive.
class HostedWindow {
 public:
  virtual ~HostedWindow() = default;
  virtual bool IsShown() const = 0;
  // The rectangle the window was last placed at (edges as given to Place).
  virtual XRect PlacedRect() const = 0;
  // Moves the window to r, taking right and bottom as its outer edges (width right - left),
  // and shows it.
  virtual void Place(const XRect& r) = 0;
  // Hides the window (and parks it at (-1, -1, -1, -1)).
  virtual void Hide() = 0;
};

// What the component needs of its window.
class SplitHost {
 public:
  virtual ~SplitHost() = default;
  // The surface changed inside r (inclusive): show it again.
  virtual void InvalidateArea(const XRect& r) = 0;
  virtual void CaptureSplitMouse() = 0;
  virtual void ReleaseSplitMouse() = 0;
  virtual void SetCursorKind(int cursor) = 0;
  // Asks for a leave notification (OnMouseLeave) when the pointer leaves the window.
  virtual void TrackMouseLeave() = 0;
  virtual void ShowSplitTooltip(const std::string& text) = 0;
  // Draws the drag tracker (a 3-pixel frame) around r over the window; null removes it.
  virtual void DrawTracker(const XRect* r) = 0;
  // The window's rectangle in its parent (right and bottom exclusive, as a placement).
  virtual XRect GetPlacement() = 0;
  virtual void SetPlacement(const XRect& r) = 0;
  virtual XSize ParentClientSize() = 0;
  // Remembers the window with the keyboard focus; RestoreFocus gives it back when it lost it.
  virtual void SaveFocus() = 0;
  virtual void RestoreFocus() = 0;
};

struct BarStyle {
  COLORREF light = 0;
  COLORREF dark = 0;
  COLORREF pressedFace = 0;
  COLORREF face = 0;
  int frameTop = 4;
  int frameBottom = 4;
  int tabHeight = 30;
  std::array<COLORREF, 5> edgeLines{};
  std::array<COLORREF, 5> sideLines{};
  std::array<COLORREF, 5> tabLines{};
  std::uint8_t atBottom = 1;
  int lineCount = 5;
  std::uint8_t sideStrips = 0;
  std::uint8_t tabColoursSides = 0;

  // The defaults made from the button-face colour.
  static BarStyle Defaults(COLORREF face);
};

// Action kinds.
enum ItemActionKind : int {
  kActionNothing = 0,
  kActionFollowState = 1,
  kActionShow = 2,
  kActionPutWindow = 3,
  kActionClosePanel = 4,
  kActionMaximize = 5,
  kActionMenu = 6,
};

struct ItemAction {
  int kind = kActionNothing;
  int panelId = INT_MAX;
  int barId = INT_MAX;  // INT_MAX: the panel itself
  int param = 0;
  HostedWindow* window = nullptr;  // kind 3
};

struct BarItem {
  int style = 2;      // 0 none, 1 gradient button, 2 bevelled, 3 tab below, 4 tab above, 5 strip decoration
  int behaviour = 1;  // 0 decoration, 1 push, 2 toggle, 3 radio
  int icon = -1;
  int pressedIcon = -1;
  int iconWidth = 16;
  std::string label;
  int group = INT_MAX;
  int dock = 2;  // 0 top, 1 bottom, 2 left, 3 right, 4 fill
  int id = INT_MAX;
  int marginLeft = 3, marginTop = 3, marginRight = 3, marginBottom = 3;
  COLORREF normalColour = kNoColor;
  COLORREF pressedColour = kNoColor;
  std::uint8_t enabled = 1;
  int size = 32;  // -1 the whole strip, below -1 that percentage of it
  std::uint8_t centredLabel = 1;
  std::string tooltip;
  std::uint8_t visible = 1;
  int repeatInterval = 0;
  int nextRepeat = 0;
  std::uint8_t laidOut = 0;
  XRect rect{0, 0, 100, 100};
  std::uint8_t pressed = 0;
  PanelBar* owner = nullptr;
  COLORREF glyphColour = 0x000000;
  COLORREF disabledGlyphColour = 0x969696;
  ItemAction clickAction;
  ItemAction doubleClickAction;

  // The arrows and the start filler stay put while the strip scrolls.
  bool Scrolls() const { return id != kBackwardItemId && id != kForwardItemId && id != kTabStartFillerId; }
  bool IsArrow() const { return id == kBackwardItemId || id == kForwardItemId; }
  // The component through strip, panel and owner; null (after "Fail to get spliter") when a
  // link is missing.
  EasySplitCore* Component() const;
  void PaintItem(DibCanvas* dc);
  void PaintItemFace(DibCanvas* dc);
};

struct PanelBar {
  int side = 1;  // 0 top, 1 bottom, 2 left, 3 right, 4/5 the rest (the main bar is 5)
  int kind = 0;  // 0 plain, 2 caption
  int thickness = 20;
  std::uint8_t enabled = 1;
  HostedWindow* window = nullptr;
  int id = INT_MAX;
  XRect rect{};
  std::uint8_t laidOut = 0;
  Panel* owner = nullptr;
  std::vector<std::unique_ptr<BarItem>> items;
  std::string text;
  std::uint8_t centred = 0;
  int captionParam = 0;
  int captionFlags = 0;
  XRect margins{};
  int scrollPos = 0;
  int overflow = 10000;
  XRect itemArea{};
  std::uint8_t scrollable = 0;
  BarStyle style;
  COLORREF background = 0;
  COLORREF textColour = 0xFFFFFF;

  BarItem* FindItem(int itemId) const;
};

struct Panel {
  int id = INT_MAX;
  std::uint8_t shown = 1;
  int orientation = 0;  // 0 column, 1 row
  int width = 75;
  int height = 75;
  std::uint8_t arrowCursor = 0;
  Panel* next = nullptr;
  Panel* prev = nullptr;
  Panel* firstChild = nullptr;
  Panel* parent = nullptr;
  XRect rect{};
  XRect barRect{};
  std::uint8_t hasBar = 0;
  std::uint8_t laidOutLeaf = 0;
  int minWidth = 0, maxWidth = INT_MAX;
  int minHeight = 0, maxHeight = INT_MAX;
  std::uint8_t squeezed = 0;
  std::uint8_t childrenReversed = 0;
  std::vector<std::unique_ptr<PanelBar>> bars;
  PanelBar mainBar;
  EasySplitCore* owner = nullptr;

  Panel() {
    mainBar.side = 5;
    mainBar.id = kMainBarId;
    mainBar.owner = this;
  }
};

struct WindowSpot {
  XRect rect{};
  int panelId = 0;
  int barIndex = -1;
  PanelBar* bar = nullptr;
};

struct ItemSpot {
  XRect rect{};
  BarItem* item = nullptr;
  int itemId = 0;
  PanelBar* bar = nullptr;
};

class EasySplitCore {
 public:
  EasySplitCore();
  virtual ~EasySplitCore();
  EasySplitCore(const EasySplitCore&) = delete;
  EasySplitCore& operator=(const EasySplitCore&) = delete;

  // ---- Set-up ----
  // Connects the window side (null: none, as in the layout tests) and stores the flags.
  void Attach(SplitHost* host, unsigned flags, bool columnsRightToLeft, bool rowsBottomUp);
  // The first count values of 1..999 that no id of usedIds takes (modulo 1000); how many.
  static int AllocateControlIds(const std::vector<int>& usedIds, int* ids, int count);

  // ---- Configuration ----
  void SetBarColour(COLORREF c);
  void SetCaptionColour(COLORREF c);
  void SetCaptionTextColour(COLORREF c) { captionTextColour = c; }
  void SetStretch(bool horizontal, bool vertical);
  void SetMargins(int left, int top, int right, int bottom);
  void SetRowsBottomUp(bool bottomUp);
  void SetRootOrientation(bool columns);

  // ---- Panel tree ----
  Panel* AddPanel(int id, int parentId, int beforeId = INT_MAX, std::uint8_t shown = 1);
  Panel* InsertPanel(int id, Panel* parent, int beforeId, std::uint8_t shown);
  Panel* FindPanel(int id) const;
  int SetPanelSize(int id, int size, int minSize, int maxSize, std::uint8_t arrowCursor);
  int SetPanelWindow(int id, HostedWindow* wnd);
  int ShowPanel(int id, std::uint8_t shown);
  void RequestRedraw(bool now, bool erase);
  bool IsPanelVisible(const Panel* p) const;
  bool AnyVisibleFrom(const Panel* p) const;
  static bool SubtreeHasId(const Panel* p, int id);

  // ---- Layout ----
  void LayoutPanels(const XRect* area, Panel* first, int depth);
  void CheckMaximized();
  void LayoutBars();
  void PlaceWindow(HostedWindow* w, const XRect& r, bool place, bool force);
  void FollowParent(bool recordMargins, bool force);
  // The 30 ms timer message: the item repeat, the millisecond counter, then the deferred work.
  void TimerMessage();
  void OnTimer();
  void Refresh(bool erase);
  void RepaintBars(bool now);
  // The client area as the window gives it (tests without a window set it directly).
  void SetClientArea(int width, int height);

  // ---- Painting ----
  void PaintSplitterBars();
  void PaintBars(bool hideUnused, bool placeWindows, bool force, DibCanvas* dc);
  void PaintCaption(DibCanvas* dc, PanelBar* bar);
  XRect SetClip(DibCanvas* dc, const XRect& r);
  const XRect& ClipLimit() const { return clipLimit; }
  void SetClipLimit(const XRect& r) { clipLimit = r; }
  void ResetClip(DibCanvas* dc);
  static COLORREF Blend(COLORREF a, COLORREF b, int percent);
  static void PaintGradient(DibCanvas* dc, const XRect& r, COLORREF from, COLORREF to, int kind, int steps);
  static void FillRect(DibCanvas* dc, const XRect& r, COLORREF c);
  static void DrawLine(DibCanvas* dc, int x1, int y1, int x2, int y2);
  static void DrawLineColour(DibCanvas* dc, COLORREF c, int x1, int y1, int x2, int y2);
  void UpdateTooltip(std::string_view text);

  // ---- Mouse ----
  void OnLButtonDown(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnLButtonDblClk(int x, int y);
  void OnMouseMove(int x, int y);
  void OnMouseLeave();
  // Whether a splitter drag started.
  bool DragSplitter(int phase, int x, int y);

  // ---- Strips and items ----
  int SetPanelCaption(int panelId, std::string_view text, int captionParam, int captionFlags, std::uint8_t centred);
  void SetCaption(PanelBar* bar, std::string_view text, COLORREF background, COLORREF textColour, std::uint8_t centred,
                  int captionParam, int captionFlags);
  PanelBar* AddBar(int panelId, int barId, int thickness, int side, std::uint8_t enabled, const XRect* margins,
                   const BarStyle* style);
  PanelBar* FindBar(Panel* p, int barId) const;
  PanelBar* FindBar(int panelId, int barId) const { return FindBar(FindPanel(panelId), barId); }
  int SetBarWindow(int panelId, int barId, HostedWindow* wnd);
  int SetBarEnabled(int panelId, int barId, std::uint8_t enabled);
  PanelBar* AddTabBar(int panelId, int barId, int unused, int side, std::uint8_t enabled, const XRect* margins,
                      const BarStyle* style);
  int AddScrollArrows(int panelId, int barId, int dock, std::uint8_t clearTabBand);
  BarItem* AddItem(int panelId, int barId, int itemId, const BarItem& tmpl);
  void SetSideBarColours(Panel* p, COLORREF c);
  void LayoutItems(const XRect& area, PanelBar* bar);
  BarItem* HitTestItem(int x, int y) const;
  void ClickItem(int phase, int x, int y);
  void FireItemAction(BarItem* item, bool doubleClick);
  void ScrollStep(bool repeat, BarItem* arrow);
  void EnsureItemVisible(BarItem* item);
  // Lays out the strip's panel again and repaints the strip's items.
  void RelayoutStrip(PanelBar* bar);

  // ---- Item painting ----
  void PaintItems(DibCanvas* dc, PanelBar* bar);
  void PaintOneItem(BarItem* item);
  void ButtonFrame(DibCanvas* dc, const XRect& r, std::uint8_t pressed, int bevel, COLORREF face);
  void TabArrowFrame(DibCanvas* dc, const XRect& r, std::uint8_t pressed, int bevel, COLORREF face, PanelBar* bar,
                     BarItem* item);
  void TabBelow(DibCanvas* dc, const XRect& r, std::uint8_t pressed, int bevel, COLORREF dark, COLORREF face,
                PanelBar* bar, BarItem* item);
  void TabAbove(DibCanvas* dc, const XRect& r, std::uint8_t pressed, int bevel, COLORREF dark, COLORREF face,
                PanelBar* bar, BarItem* item);
  void StripFrame(DibCanvas* dc, BarItem* item);
  void DrawGlyph(DibCanvas* dc, int x, int y, int code, int height, int width, COLORREF pen);

  // ---- State (public so that the window side and the tests can read it) ----
  DibCanvas& Surface() { return surface_; }
  const DibCanvas& Surface() const { return surface_; }
  Panel* Root() const { return root; }
  const std::vector<std::unique_ptr<Panel>>& Panels() const { return panels; }
  const std::vector<PanelBar*>& LayoutBarList() const { return layoutBars; }
  const std::vector<ItemSpot>& ItemSpots() const { return itemSpots; }
  int WindowSpotCount() const { return windowSpotCount; }
  const WindowSpot& WindowSpotAt(int i) const { return windowSpots[static_cast<std::size_t>(i)]; }
  const XRect& ClientRect() const { return clientRect; }
  int MaximizedId() const { return maximizedId; }
  bool IsCreated() const { return created; }
  bool DragRunning() const { return dragPanel != nullptr; }
  BarItem* PressedItem() const { return pressedItem; }
  int MsCounter() const { return msCounter; }
  // How many painting passes (splitter bars, strips, single items) reached the surface.
  long PaintCount() const { return paintCount_; }
  int MarginLeft() const { return marginLeft; }
  int MarginTop() const { return marginTop; }
  int MarginRight() const { return marginRight; }
  int MarginBottom() const { return marginBottom; }
  const SkinFont& CaptionFont() const { return captionFont; }
  const SkinFont& ItemFont() const { return itemFont; }
  COLORREF FaceColour() const { return face_; }

 protected:
  // Makes the surface match the client rectangle.
  void EnsureSurface();
  void Invalidate(const XRect& r);
  Panel* PanelOfBarAt(int x, int y) const;
  void ReleaseToggles(Panel* p);

  std::vector<std::unique_ptr<Panel>> panels;
  std::vector<PanelBar*> layoutBars;
  std::vector<ItemSpot> itemSpots;
  Panel* root = nullptr;
  SplitHost* host_ = nullptr;
  unsigned flags_ = 0;
  std::uint8_t stretchHorizontally = 0, stretchVertically = 0;
  int marginLeft = INT_MIN, marginTop = INT_MIN, marginRight = INT_MIN, marginBottom = INT_MIN;
  std::uint8_t firstTick = 1;
  std::uint8_t redrawRequested = 1;
  std::uint8_t barsRepaintPending = 0;
  std::uint8_t eraseOnRedraw = 0;
  std::uint8_t hasHorzScroll = 0, hasVertScroll = 0;
  XRect clientRect{0, 0, -1, -1};
  int lastParentWidth = 0, lastParentHeight = 0;
  std::uint8_t created = 0;
  std::uint8_t mouseTracked = 0;
  std::array<WindowSpot, kMaxWindowSpots> windowSpots{};
  int windowSpotCount = 0;
  int maximizedId = INT_MAX;
  XRect clipLimit{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  COLORREF captionColour = 0x0082FF;
  COLORREF captionTextColour = 0xFFFFFF;
  int captionHeight = 20;
  COLORREF barColour = kNoColor;
  // Drag state.
  Panel* dragPanel = nullptr;
  int dragStartX = 0, dragStartY = 0, dragLastX = 0, dragLastY = 0;
  std::uint8_t dragMoved = 0;
  int dragStartWidth = 0, dragStartHeight = 0;
  XRect trackerRect{};
  BarItem* pressedItem = nullptr;
  std::int64_t pressTick = 0;
  XRect currentClip{0, 0, 10000, 10000};
  int scrollMargin = 16;
  std::int64_t tooltipTick = 0;
  std::string tooltipText;
  bool tooltipUsed_ = false;
  SkinFont captionFont;
  SkinFont itemFont;
  int msCounter = 0;
  std::uint8_t columnsRightToLeft = 0;
  std::uint8_t rowsBottomUp = 0;
  COLORREF face_;
  DibCanvas surface_;
  long paintCount_ = 0;
};

}  // namespace replacer
