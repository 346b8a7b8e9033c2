/*
 * Divides a host window among a tree of panels with draggable bars between them, and lays strips
 * of captions, tabs and buttons along the panels' edges. Many configuration calls just raise flags
 * through RequestRedraw; OnTimer later runs Refresh, where LayoutPanels, LayoutBars and the
 * painting must follow in that order because each reads the rectangles of the step before.
 * LayoutBars also leaves the flat lists that painting and hit tests use. A mouse press goes to
 * DragSplitter first and otherwise to ClickItem, whose actions change panels and so start the
 * cycle again.
 */
#include "replacer/chrome/EasySplitCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/draw/DrawUtils.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Clock.h"
#include "replacer/chrome/ChromeDraw.h"
#include "skin/XRegion.h"

namespace replacer {

namespace {

// Space set aside between two neighbouring panels for the bar, along the direction in which they
// are laid out.
constexpr int B = kSplitterBar;
constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr COLORREF kDefaultBar = 0xBEBEBE;
constexpr COLORREF kPenGrey = 0x828282;

// The format must take exactly one int; a result longer than the buffer is cut short by snprintf.
std::string Format(const char* format, int value) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

XRect Shift(const XRect& r, int dx) { return XRect{r.left + dx, r.top, r.right + dx, r.bottom}; }

// Text drawn with its rectangle (inclusive) as an extra clip, as a clipped text output does.
void ClippedText(DibCanvas* dc, int x, int y, const XRect& box, std::string_view text) {
  if (text.empty()) return;
  // IntersectClipRect narrows the clip already in force, so it is saved here and put back;
  // otherwise the next text would be cut to this box as well.
  std::optional<XRegion> saved = dc->ClipRegion();
  dc->IntersectClipRect(box.left, box.top, box.right, box.bottom);
  dc->TextOut(x, y, text);
  dc->RestoreClip(saved);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

BarStyle BarStyle::Defaults(COLORREF face) {
  BarStyle s;
  s.light = BlendColors(face, kWhite, 60);
  s.dark = BlendColors(face, kBlack, 10);
  s.pressedFace = s.light;
  s.face = face;
  s.edgeLines = {face, kWhite, face, 0x808080, 0x646464};
  s.sideLines = {face, kWhite, face, 0x808080, 0x000000};
  s.tabLines = {face, kWhite, face, 0x808080, 0x000000};
  return s;
}

// The bar keeps ownership. Items are held by pointer, so the address stays good when more items
// are added to the list.
BarItem* PanelBar::FindItem(int itemId) const {
  for (const auto& it : items)
    if (it->id == itemId) return it.get();
  return nullptr;
}

// Climbs from item to strip to panel to component. An item not yet placed by AddItem, such as a
// template, may have no owner, and then the result is null.
EasySplitCore* BarItem::Component() const {
  if (!owner || !owner->owner || !owner->owner->owner) {
    ShowUserMessage("Fail to get spliter");
    return nullptr;
  }
  return owner->owner->owner;
}

// ---------------------------------------------------------------------------------------------
// Construction and set-up

EasySplitCore::EasySplitCore() : face_(ChromeSysColor(kSysBtnFace)) {
  auto r = std::make_unique<Panel>();
  r->id = kRootPanelId;
  r->orientation = 1;
  // These sizes last until the first layout, which sets the root to the client area.
  r->width = r->height = 75000;
  r->arrowCursor = 1;
  r->owner = this;
  r->mainBar.background = face_;
  r->mainBar.style = BarStyle::Defaults(face_);
  // The plain pointer is taken before ownership moves into the list; the panel itself does not
  // move, so root stays valid.
  root = r.get();
  panels.push_back(std::move(r));
  // Captions and items are written in the desktop's bold sans serif.
  captionFont.face = "Sans";
  captionFont.height = 20;
  captionFont.bold = true;
  itemFont.face = "Sans";
  itemFont.height = 16;
  itemFont.bold = true;
}

EasySplitCore::~EasySplitCore() = default;

// Setting created lets RequestRedraw run OnTimer at once and lets double clicks through; before
// this call both are held back.
void EasySplitCore::Attach(SplitHost* host, unsigned flags, bool columnsRtl, bool rowsUp) {
  host_ = host;
  flags_ = flags;
  columnsRightToLeft = columnsRtl;
  rowsBottomUp = rowsUp;
  hasVertScroll = (flags & kSplitVertScroll) != 0;
  hasHorzScroll = (flags & kSplitHorzScroll) != 0;
  created = 1;
}

// Fills ids with the lowest numbers from 1 to 999 that are free and returns how many were found,
// which can be fewer than count; the entries beyond that are left untouched.
int EasySplitCore::AllocateControlIds(const std::vector<int>& usedIds, int* ids, int count) {
  std::array<bool, 1000> used{};
  // Ids are compared by their last three digits, so 2005 blocks 5. The second modulo brings
  // negative ids into range: -3 becomes 997.
  for (int id : usedIds) used[static_cast<std::size_t>(((id % 1000) + 1000) % 1000)] = true;
  int found = 0;
  for (int v = 1; v <= 999 && found < count; ++v)
    if (!used[static_cast<std::size_t>(v)]) ids[found++] = v;
  return found;
}

// The rectangle is inclusive: a width of 200 gives a right edge of 199.
void EasySplitCore::SetClientArea(int width, int height) {
  clientRect = XRect{0, 0, width - 1, height - 1};
  EnsureSurface();
}

// An empty client area still gets a surface of one pixel by one. The surface is created anew only
// when its size changes, so otherwise the painted content is kept.
void EasySplitCore::EnsureSurface() {
  int w = std::max(1, clientRect.right - clientRect.left + 1), h = std::max(1, clientRect.bottom - clientRect.top + 1);
  if (!surface_.IsActive() || surface_.Width() != w || surface_.Height() != h) surface_.Create(w, h, face_);
}

void EasySplitCore::Invalidate(const XRect& r) {
  if (host_ && !IsEmptyRect(r)) host_->InvalidateArea(r);
}

// ---------------------------------------------------------------------------------------------
// Configuration

void EasySplitCore::SetBarColour(COLORREF c) {
  barColour = c;
  RequestRedraw(false, false);
}

void EasySplitCore::SetCaptionColour(COLORREF c) {
  captionColour = c;
  RequestRedraw(false, false);
}

// No redraw is requested here; FollowParent reads the two flags when the parent changes size or
// when it is forced.
void EasySplitCore::SetStretch(bool horizontal, bool vertical) {
  stretchHorizontally = horizontal;
  stretchVertically = vertical;
}

// INT_MIN leaves a margin as it is. A margin still at INT_MIN on the first tick is measured from
// the window's placement by FollowParent.
void EasySplitCore::SetMargins(int left, int top, int right, int bottom) {
  if (left != INT_MIN) marginLeft = left;
  if (top != INT_MIN) marginTop = top;
  if (right != INT_MIN) marginRight = right;
  if (bottom != INT_MIN) marginBottom = bottom;
  RequestRedraw(false, false);
}

// InsertPanel copies this flag into a new panel, so panels already in the tree keep the direction
// they were given.
void EasySplitCore::SetRowsBottomUp(bool bottomUp) {
  rowsBottomUp = bottomUp;
  redrawRequested = 1;
  RequestRedraw(true, true);
}

// A child takes its orientation from its parent when it is inserted, so this does not turn the
// panels already below the root.
void EasySplitCore::SetRootOrientation(bool columns) { root->orientation = columns ? 0 : 1; }

// ---------------------------------------------------------------------------------------------
// Panel tree

Panel* EasySplitCore::AddPanel(int id, int parentId, int beforeId, std::uint8_t shown) {
  Panel* parent = FindPanel(parentId);
  // An unknown parent id is refused here, whereas InsertPanel puts a panel with a null parent
  // below the root.
  if (!parent) {
    ShowUserMessage(Format("ERROR: panel %d not exist!", parentId));
    return nullptr;
  }
  return InsertPanel(id, parent, beforeId, shown);
}

Panel* EasySplitCore::InsertPanel(int id, Panel* parent, int beforeId, std::uint8_t shown) {
  if (!parent) parent = root;
  // INT_MAX stands for "no panel is maximized" in maximizedId, so it cannot be used as a panel id.
  if (id == INT_MAX || FindPanel(id)) {
    ShowUserMessage(Format("ERROR: panel id %d already exist or illegal!", id));
    return nullptr;
  }
  Panel* before = FindPanel(beforeId);
  if (before && before->parent != parent) before = nullptr;  // only a child of parent counts
  auto owned = std::make_unique<Panel>();
  Panel* p = owned.get();
  // Siblings form a doubly linked list. Putting a panel before the first child must also move
  // firstChild; without a valid before the panel goes to the end.
  if (before) {
    p->prev = before->prev;
    if (p->prev) p->prev->next = p;
    else parent->firstChild = p;
    p->next = before;
    before->prev = p;
  } else if (!parent->firstChild) {
    parent->firstChild = p;
  } else {
    Panel* last = parent->firstChild;
    while (last->next) last = last->next;
    last->next = p;
    p->prev = last;
  }
  p->parent = parent;
  // Levels alternate: children of a panel with orientation 0 get 1, and the others get 0.
  // Orientation 0 means that the panel's width is its share of the parent, 1 that its height is.
  p->orientation = parent->orientation == 0 ? 1 : 0;
  p->owner = this;
  p->id = id;
  p->shown = shown;
  p->childrenReversed = rowsBottomUp;
  p->mainBar.window = nullptr;
  p->mainBar.background = face_;
  p->mainBar.style = BarStyle::Defaults(face_);
  // This list owns the panels and follows the order of insertion; the order on the screen comes
  // from the sibling links.
  panels.push_back(std::move(owned));
  return p;
}

Panel* EasySplitCore::FindPanel(int id) const {
  for (const auto& p : panels)
    if (p->id == id) return p.get();
  return nullptr;
}

// The orientation decides whether the three sizes are widths or heights. The size is stored
// without being held to the limits, which DragSplitter applies. The last visible sibling fills the
// remaining space whatever its size. Returns 0 for an unknown id.
int EasySplitCore::SetPanelSize(int id, int size, int minSize, int maxSize, std::uint8_t arrowCursor) {
  Panel* p = FindPanel(id);
  if (!p) return 0;
  if (p->orientation == 0) {
    p->width = size;
    p->minWidth = minSize;
    p->maxWidth = maxSize;
  } else {
    p->height = size;
    p->minHeight = minSize;
    p->maxHeight = maxSize;
  }
  p->arrowCursor = arrowCursor;
  RequestRedraw(false, true);
  return 1;
}

int EasySplitCore::SetPanelWindow(int id, HostedWindow* wnd) {
  Panel* p = FindPanel(id);
  if (!p) return 0;
  // The window being replaced is hidden first, or it would stay on the screen with no strip to
  // place it.
  if (p->mainBar.window && p->mainBar.window != wnd) p->mainBar.window->Hide();
  p->mainBar.window = wnd;
  // A side outside 0 to 3 cuts nothing off in LayoutBars, so the main bar takes the area that the
  // other strips leave.
  p->mainBar.side = 5;
  RequestRedraw(false, false);
  return 1;
}

int EasySplitCore::ShowPanel(int id, std::uint8_t shown) {
  Panel* p = FindPanel(id);
  if (!p) return 0;
  if (p->shown != shown) {
    p->shown = shown;
    RequestRedraw(false, false);
  }
  return 1;
}

// Requests add up until the next tick, so several changes in a row cost one refresh. An erase
// asked for by one of them is kept even if later requests do not ask for it.
void EasySplitCore::RequestRedraw(bool now, bool erase) {
  redrawRequested = 1;
  if (erase) eraseOnRedraw = 1;
  if (now && created) OnTimer();
}

// A panel with children needs at least one visible child besides its own flag; a leaf depends on
// its flag alone. The check calls AnyVisibleFrom, which calls back here for each sibling.
bool EasySplitCore::IsPanelVisible(const Panel* p) const {
  return p && p->shown && (!p->firstChild || AnyVisibleFrom(p->firstChild));
}

bool EasySplitCore::AnyVisibleFrom(const Panel* p) const {
  for (; p; p = p->next)
    if (IsPanelVisible(p)) return true;
  return false;
}

// The panel itself counts as part of its subtree; its siblings do not.
bool EasySplitCore::SubtreeHasId(const Panel* p, int id) {
  if (!p) return false;
  if (p->id == id) return true;
  for (const Panel* c = p->firstChild; c; c = c->next)
    if (SubtreeHasId(c, id)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Layout

void EasySplitCore::LayoutPanels(const XRect* area, Panel* first, int depth) {
  // rem is the space not yet given away. A visible panel cuts its size and a bar's thickness off
  // one side of it, and the last visible one takes what is left.
  XRect rem = area ? *area : clientRect;
  if (!first) first = root;
  if (depth == 0) {
    // A panel skipped below keeps these zeros, so it gets no bar and no strips. The pass therefore
    // has to start from depth 0.
    for (auto& p : panels) p->laidOutLeaf = p->hasBar = p->squeezed = 0;
    first->width = clientRect.right - clientRect.left + 1;
    first->height = clientRect.bottom - clientRect.top + 1;
  }
  for (Panel* p = first; p; p = p->next) {
    XRect r = rem;
    if (IsEmptyRect(rem)) break;
    // While a panel is maximized, only the branches that lead to it are laid out.
    if ((maximizedId != INT_MAX && !SubtreeHasId(p, maximizedId)) || !IsPanelVisible(p)) continue;
    bool last = !p->next || !AnyVisibleFrom(p->next);
    // With its siblings skipped, the branch holding the maximized panel gets the whole area and
    // needs no bar.
    if (maximizedId != INT_MAX) last = true;
    bool stop = false;
    bool reversed = p->parent && p->parent->childrenReversed;
    if (p->orientation == 0) {
      if (!columnsRightToLeft) {
        if (!last) {
          // With rem from 0 to 299 and a width of 100, the panel covers 0 to 99, the bar starts at
          // 100 and the next panel at 100 + B.
          r.right = r.left + p->width - 1;
          // When the panel and its bar do not fit, the panel is cut so that the bar stays within
          // reach at the far edge; if there is no room even for the bar, the panel takes
          // everything. The stored width is not changed, so the panel regains it when there is
          // space again.
          if (r.right + B > rem.right) {
            p->squeezed = 1;
            stop = true;
            r.right = rem.right - rem.left - B >= 0 ? rem.right - B : rem.right;
          }
        }
        rem.left += p->width + B;
      } else {
        // The mirror image: panels are cut from the right edge, and the bar lies on the left of
        // its panel.
        if (!last) {
          r.left = r.right - (p->width - 1);
          if (r.left - B < rem.left) {
            p->squeezed = 1;
            stop = true;
            r.left = rem.right - rem.left - B >= 0 ? rem.left + B : rem.left;
          }
        }
        rem.right -= p->width + B;
      }
    } else {
      // The direction of rows comes from the parent, so it can differ between branches, while the
      // direction of columns is one setting for the whole tree.
      if (!reversed) {
        if (!last) {
          r.bottom = r.top + p->height - 1;
          if (r.bottom + B > rem.bottom) {
            p->squeezed = 1;
            stop = true;
            r.bottom = rem.bottom - rem.top - B >= 0 ? rem.bottom - B : rem.bottom;
          }
        }
        rem.top += p->height + B;
      } else {
        if (!last) {
          r.top = r.bottom - p->height + 1;
          if (r.top - B < rem.top) {
            p->squeezed = 1;
            stop = true;
            r.top = rem.bottom - rem.top - B >= 0 ? rem.top + B : rem.top;
          }
        }
        rem.bottom -= p->height + B;
      }
    }
    if (!last) {
      // The bar lies just outside the panel. A bar between columns is one pixel longer at both
      // ends; one between rows is one pixel longer on the left.
      p->hasBar = 1;
      if (p->orientation == 0)
        p->barRect = !columnsRightToLeft ? XRect{r.right + 1, r.top - 1, r.right + B, r.bottom + 1}
                                         : XRect{r.left - B, r.top - 1, r.left - 1, r.bottom + 1};
      else
        p->barRect = !reversed ? XRect{r.left - 1, r.bottom + 1, r.right, r.bottom + B}
                               : XRect{r.left - 1, r.top - B, r.right, r.top - 1};
    }
    p->rect = r;
    // A panel with children hands its whole rectangle down and is not marked as a leaf, so
    // LayoutBars gives its own strips no space.
    if (p->firstChild) {
      LayoutPanels(&r, p->firstChild, depth + 1);
      continue;
    }
    p->laidOutLeaf = 1;
    if (stop) break;
  }
}

// Must run before LayoutPanels: if the maximized panel were gone or hidden, the layout would skip
// the other branches and leave the area blank.
void EasySplitCore::CheckMaximized() {
  if (maximizedId == INT_MAX) return;
  Panel* p = FindPanel(maximizedId);
  if (!p || !IsPanelVisible(p)) maximizedId = INT_MAX;
}

void EasySplitCore::LayoutBars() {
  // The lists hold plain pointers to bars and items and are built afresh on each run, so they
  // match the current rectangles.
  windowSpotCount = 0;
  itemSpots.clear();
  layoutBars.clear();
  for (auto& up : panels) {
    Panel* p = up.get();
    XRect area = p->rect;
    auto layOne = [&](PanelBar* bar, int index) {
      // A strip that gets no space is listed as well, because PaintBars has to find it to hide its
      // window.
      layoutBars.push_back(bar);
      bar->laidOut = 1;
      if (p->laidOutLeaf && bar->enabled && !IsEmptyRect(area)) {
        int freeH = area.bottom - area.top + 1, freeW = area.right - area.left + 1;
        int t = bar->thickness;
        XRect r = area;
        switch (bar->side) {
          case 1:
            // A strip is limited to the free space. In an area from 0 to 99, a strip 20 thick on
            // side 1 takes 80 to 99 and leaves 0 to 79 for those that follow.
            t = std::min(t, freeH);
            r.top = area.bottom - t + 1;
            area.bottom -= t;
            break;
          case 3:
            t = std::min(t, freeW);
            r.left = area.right - t + 1;
            area.right -= t;
            break;
          case 0:
            t = std::min(t, freeH);
            r.bottom = area.top + t - 1;
            area.top += t;
            break;
          case 2:
            t = std::min(t, freeW);
            r.right = area.left + t - 1;
            area.left += t;
            break;
          default: break;
        }
        bar->rect = r;
        // The items are laid out inside the strip's final rectangle, which also adds their entries
        // to itemSpots.
        LayoutItems(r, bar);
        // Windows beyond the array's capacity get no spot, so OnMouseMove does not recognise the
        // pointer over them. They are still placed by PaintBars.
        if (bar->kind != 2 && bar->window && windowSpotCount < kMaxWindowSpots)
          windowSpots[static_cast<std::size_t>(windowSpotCount++)] = WindowSpot{r, p->id, index, bar};
      } else {
        bar->laidOut = 0;
      }
    };
    // Strips cut from the edges in the order they were added; the main bar comes last and gets the
    // rest. Its index of -1 tells it from the entries of bars.
    for (std::size_t i = 0; i < p->bars.size(); ++i) layOne(p->bars[i].get(), static_cast<int>(i));
    layOne(&p->mainBar, -1);
  }
}

// A window already shown at the right place is left alone unless force is set, so a plain repaint
// does not move hosted windows.
void EasySplitCore::PlaceWindow(HostedWindow* w, const XRect& r, bool place, bool force) {
  if (!w) return;
  if (place) {
    if (!force && w->IsShown() && w->PlacedRect() == r) return;
    w->Place(r);
  } else {
    w->Hide();
  }
}

// Has two uses: with recordMargins it notes the distances to the parent's edges and returns;
// otherwise it keeps those distances when the parent's size changes. Recording has to come first,
// because stretching relies on the margins.
void EasySplitCore::FollowParent(bool recordMargins, bool force) {
  if (!host_) return;
  // The sizing frame is tested last and so wins over the plain border.
  int border = 1;
  if (flags_ & kSplitBorder) border = 2;
  if (flags_ & kSplitSizingFrame) border = 6;
  XRect pos = host_->GetPlacement();
  pos.right -= border;
  pos.bottom -= border;
  // With neither frame flag, a placement from 10 to 210 is reduced to 209, and the inclusive
  // client area runs from 0 to 199.
  clientRect = XRect{0, 0, pos.right - pos.left, pos.bottom - pos.top};
  XSize parent = host_->ParentClientSize();
  int pw = parent.cx, ph = parent.cy;
  if (recordMargins) {
    // Margins given through SetMargins are kept and just the unset ones are measured. In a parent
    // 500 wide, a reduced right edge of 489 gives a right margin of 11.
    if (marginLeft == INT_MIN) marginLeft = pos.left;
    if (marginTop == INT_MIN) marginTop = pos.top;
    if (marginRight == INT_MIN) marginRight = pw - pos.right;
    if (marginBottom == INT_MIN) marginBottom = ph - pos.bottom;
    lastParentWidth = pw;
    lastParentHeight = ph;
    return;
  }
  if (pw == lastParentWidth && ph == lastParentHeight && !force) return;
  EnsureSurface();
  FillRect(&surface_, clientRect, face_);
  lastParentWidth = pw;
  lastParentHeight = ph;
  if (stretchHorizontally) {
    pos.right = pw - marginRight;
    pos.left = marginLeft;
    // A parent smaller than the two margins together would turn the rectangle inside out; it is
    // held at its left edge instead.
    if (pos.right < pos.left) pos.right = pos.left;
  }
  if (stretchVertically) {
    pos.bottom = ph - marginBottom;
    pos.top = marginTop;
    if (pos.bottom < pos.top) pos.bottom = pos.top;
  }
  clientRect = XRect{0, 0, pos.right - pos.left, pos.bottom - pos.top};
  // Adds back what was taken off above, so that the host receives the outer placement again.
  pos.right += border;
  pos.bottom += border;
  host_->SetPlacement(pos);
  EnsureSurface();
  RequestRedraw(false, true);
}

// The repeat phase carries no pointer position. msCounter is the clock for repeating buttons and
// moves on by 30 for each timer message, whatever the real time between them.
void EasySplitCore::TimerMessage() {
  ClickItem(kPhaseRepeat, 0, 0);
  msCounter += 30;
  OnTimer();
}

void EasySplitCore::OnTimer() {
  if (firstTick) {
    firstTick = 0;
    // The first tick measures the margins and then forces one stretch, since the parent's size has
    // just been recorded and would count as unchanged.
    RequestRedraw(false, false);
    FollowParent(true, false);
    FollowParent(false, true);
  } else {
    FollowParent(false, false);
  }
  if (redrawRequested) {
    if (host_) host_->SaveFocus();
    // Cleared before the refresh, so a redraw requested while it runs is kept for the next tick.
    redrawRequested = 0;
    Refresh(eraseOnRedraw);
    eraseOnRedraw = 0;
    if (host_) host_->RestoreFocus();
    // The refresh has painted the strips as well, so a pending repaint of them is done.
    barsRepaintPending = 0;
  }
  if (barsRepaintPending) RepaintBars(true);
}

void EasySplitCore::Refresh(bool erase) {
  CheckMaximized();
  EnsureSurface();
  if (erase) FillRect(&surface_, clientRect, face_);
  LayoutPanels(nullptr, nullptr, 0);
  LayoutBars();
  PaintSplitterBars();
  // An erase is passed on as force, so the hosted windows are placed again even where their
  // rectangles did not change.
  PaintBars(true, true, erase, &surface_);
  Invalidate(clientRect);
}

// Lays out and paints the strips without LayoutPanels, which is enough when no panel rectangle
// changed. Without now, the work waits for the next tick, where a full refresh may take its place.
void EasySplitCore::RepaintBars(bool now) {
  if (!now) {
    barsRepaintPending = 1;
    return;
  }
  LayoutBars();
  PaintSplitterBars();
  PaintBars(true, true, false, &surface_);
  barsRepaintPending = 0;
}

// ---------------------------------------------------------------------------------------------
// Painting

void EasySplitCore::PaintSplitterBars() {
  EnsureSurface();
  ++paintCount_;
  for (auto& up : panels) {
    Panel* p = up.get();
    if (p == root || !p->hasBar) continue;
    const XRect& r = p->barRect;
    if (p->orientation == 0) {
      surface_.FillSolidRect(XRect{r.left, r.top, r.right, r.bottom}, barColour == kNoColor ? kDefaultBar : barColour);
    } else if (barColour == kNoColor) {
      surface_.FillSolidRect(XRect{r.left, r.top, r.right, r.bottom}, kDefaultBar);
    } else {
      // A coloured bar between rows gets a white line above and below: white is filled one pixel
      // taller first, then the colour over its middle.
      surface_.FillSolidRect(XRect{r.left, r.top - 1, r.right, r.bottom + 1}, kWhite);
      surface_.FillSolidRect(XRect{r.left, r.top, r.right, r.bottom}, barColour);
    }
    // One row more on both sides is reported to the host, to cover the white lines.
    Invalidate(XRect{r.left, r.top - 1, r.right, r.bottom + 1});
  }
}

void EasySplitCore::PaintBars(bool hideUnused, bool placeWindows, bool force, DibCanvas* dc) {
  if (!dc) return;
  ++paintCount_;
  for (PanelBar* bar : layoutBars) {
    clipLimit = bar->itemArea;
    if (!bar->laidOut) {
      // A window whose strip got no space would stay where it was last placed, so it is hidden
      // here.
      if (hideUnused && bar->window && bar->window->IsShown()) PlaceWindow(bar->window, XRect{}, false, false);
      continue;
    }
    if (bar->kind == 2) {
      PaintCaption(dc, bar);
      PaintItems(dc, bar);
    } else {
      if (bar->window && placeWindows) PlaceWindow(bar->window, bar->rect, true, force);
      PaintItems(dc, bar);
    }
    Invalidate(bar->rect);
  }
  // Lifts the limit again, so that a later SetClip outside this loop is not cut to the last strip.
  clipLimit = XRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
}

void EasySplitCore::PaintCaption(DibCanvas* dc, PanelBar* bar) {
  if (!dc || !bar || bar->rect.right <= bar->rect.left) return;
  const XRect& sr = bar->rect;
  clipLimit = bar->itemArea;
  SetClip(dc, sr);
  // The gradient leaves its far edge unpainted, so the rectangle is made one row taller; the clip
  // set just before keeps it within the strip.
  PaintGradient(dc, XRect{sr.left, sr.top, sr.right, sr.bottom + 1}, Blend(bar->background, kWhite, 40),
                bar->background, 1, 32);
  XRect tr = sr;
  if (bar->captionParam != 0 || bar->captionFlags != 0) {
    SetClip(dc, XRect{sr.left + 1, sr.top + 1, sr.right - 1, sr.bottom - 1});
    ResetClip(dc);
    if (bar->side == 0 || bar->side == 1) tr.right -= 1;
    else tr.top += 3;
  }
  int x;
  unsigned oldAlign;
  if (bar->centred) {
    x = (tr.left + tr.right) / 2;
    oldAlign = dc->SetTextAlign(kTaCenter);
  } else {
    x = tr.left + 4;
    oldAlign = dc->SetTextAlign(kTaLeft);
  }
  const SkinFont* oldFont = dc->SelectFont(&captionFont);
  COLORREF oldText = dc->SetTextColor(bar->textColour);
  COLORREF oldBk = dc->SetBkColor(bar->background);
  if (tr.right > tr.left) {
    int oldMode = dc->SetBkMode(kTransparent);
    // Text that is not black is drawn over two darker copies, one shifted down and right and one
    // up and left. The real colour comes last so that it lies on top.
    if ((bar->textColour & 0xFFFFFF) != kBlack) {
      dc->SetTextColor(Blend(bar->background, kBlack, 35));
      ClippedText(dc, x + 1, tr.top + 1, tr, bar->text);
      dc->SetTextColor(Blend(bar->background, kBlack, 5));
      ClippedText(dc, x - 1, tr.top - 1, tr, bar->text);
      dc->SetTextColor(bar->textColour);
    }
    ClippedText(dc, x, tr.top, tr, bar->text);
    dc->SetBkMode(oldMode);
  }
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
  dc->SelectFont(oldFont);
  dc->SetTextAlign(oldAlign);
  ResetClip(dc);
}

XRect EasySplitCore::SetClip(DibCanvas* dc, const XRect& r) {
  XRect previous = currentClip;
  XRect c{std::max(r.left, clipLimit.left), std::max(r.top, clipLimit.top), std::min(r.right, clipLimit.right),
          std::min(r.bottom, clipLimit.bottom)};
  // An empty intersection becomes a single point outside the surface, so that nothing is drawn.
  if (IsEmptyRect(c)) c = XRect{-1, -1, -1, -1};
  currentClip = c;
  if (dc) {
    // The region's right and bottom edges are exclusive while ours are inclusive, hence the added
    // one.
    XRegion region = XRegion::FromRect(c.left, c.top, c.right + 1, c.bottom + 1);
    dc->SelectClipRgn(&region);
  }
  return previous;
}

void EasySplitCore::ResetClip(DibCanvas* dc) {
  if (dc) dc->SelectClipRgn(nullptr);
  currentClip = XRect{0, 0, 10000, 10000};
}

COLORREF EasySplitCore::Blend(COLORREF a, COLORREF b, int percent) { return BlendColors(a, b, percent); }

void EasySplitCore::PaintGradient(DibCanvas* dc, const XRect& r, COLORREF from, COLORREF to, int kind, int steps) {
  if (!dc) return;
  // A plain fill covers the whole rectangle, including the far edge that the gradients leave out.
  if (kind == 0) {
    FillRect(dc, r, from);
    return;
  }
  FillGradientRect(dc, &r, from, to, kind, steps);
}

void EasySplitCore::FillRect(DibCanvas* dc, const XRect& r, COLORREF c) {
  if (dc) dc->FillSolidRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, c);
}

void EasySplitCore::DrawLine(DibCanvas* dc, int x1, int y1, int x2, int y2) {
  if (!dc) return;
  dc->MoveTo(x1, y1);
  // LineTo stops short of its end point, so the target is moved one step onward: a line from x = 2
  // to 6 is drawn to 7 and covers 2 to 6.
  int ex = x2 + (x2 > x1 ? 1 : x2 < x1 ? -1 : 0);
  int ey = y2 + (y2 > y1 ? 1 : y2 < y1 ? -1 : 0);
  if (ex == x1 && ey == y1) {
    // A single point: the line one pixel long.
    ex = x1 + 1;
  }
  dc->LineTo(ex, ey);
}

void EasySplitCore::DrawLineColour(DibCanvas* dc, COLORREF c, int x1, int y1, int x2, int y2) {
  if (!dc) return;
  XPen old = dc->SelectPen(XPen{kPenSolid, 1, c});
  DrawLine(dc, x1, y1, x2, y2);
  dc->SelectPen(old);
}

void EasySplitCore::UpdateTooltip(std::string_view text) {
  std::int64_t now = plat::NowMs();
  // The same text within 200 ms is not sent to the host again. tooltipUsed_ lets the first call
  // through even when its text equals the initial one.
  if (tooltipUsed_ && now - tooltipTick <= 200 && text == tooltipText) return;
  tooltipUsed_ = true;
  tooltipTick = now;
  tooltipText = std::string(text);
  if (host_) host_->ShowSplitTooltip(tooltipText);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void EasySplitCore::OnLButtonDown(int x, int y) {
  // Splitter bars have the first claim on a press; an item gets it when no bar lies under the
  // pointer.
  if (!DragSplitter(kDragStart, x, y)) ClickItem(kPhasePress, x, y);
}

void EasySplitCore::OnLButtonUp(int x, int y) {
  if (dragPanel) DragSplitter(kDragEnd, x, y);
  else ClickItem(kPhaseRelease, x, y);
}

void EasySplitCore::OnLButtonDblClk(int x, int y) {
  if (created && !dragPanel) ClickItem(kPhaseDoubleClick, x, y);
}

// The result is the panel the bar belongs to, which is the one whose size a drag changes.
Panel* EasySplitCore::PanelOfBarAt(int x, int y) const {
  for (const auto& p : panels)
    if (p->hasBar && RectContains(p->barRect, x, y)) return p.get();
  return nullptr;
}

void EasySplitCore::OnMouseMove(int x, int y) {
  const WindowSpot* spot = nullptr;
  for (int i = 0; i < windowSpotCount; ++i)
    if (RectContains(windowSpots[static_cast<std::size_t>(i)].rect, x, y)) {
      spot = &windowSpots[static_cast<std::size_t>(i)];
      break;
    }
  // Asks the host for a leave notice once, when the pointer comes onto our own surface rather than
  // a hosted window.
  if (!spot && !mouseTracked) {
    if (host_) host_->TrackMouseLeave();
    mouseTracked = 1;
  }
  if (!spot && mouseTracked) {
    int cursor = kCursorArrow;
    if (Panel* p = PanelOfBarAt(x, y)) {
      // A panel with this flag shows the plain arrow over its bar, though DragSplitter does not
      // test the flag and the bar can still be moved.
      if (p->arrowCursor) cursor = kCursorArrow;
      else cursor = p->orientation == 0 ? kCursorSizeWE : kCursorSizeNS;
    }
    if (host_) host_->SetCursorKind(cursor);
  } else if (spot && mouseTracked) {
    // Over a hosted window tracking is given up; the next move back onto our surface starts it
    // again.
    mouseTracked = 0;
    if (host_) host_->SetCursorKind(kCursorArrow);
  }
  if (dragPanel) DragSplitter(kDragMove, x, y);
  else ClickItem(kPhaseHover, x, y);
}

void EasySplitCore::OnMouseLeave() {
  if (!mouseTracked) return;
  mouseTracked = 0;
  if (host_) host_->SetCursorKind(kCursorArrow);
  UpdateTooltip("");
}

// Returns whether the event belonged to a drag, which OnLButtonDown uses to pass other presses on
// to the items. While moving, just the layout and the tracker follow the pointer; panels are
// painted at the end.
bool EasySplitCore::DragSplitter(int phase, int x, int y) {
  if (phase == kDragStart) {
    Panel* p = PanelOfBarAt(x, y);
    if (!p) return false;
    dragPanel = p;
    dragStartX = dragLastX = x;
    dragStartY = dragLastY = y;
    dragMoved = 0;
    // The new size is worked out from the size and pointer at the start, not step by step, so
    // movement beyond a limit is not lost when the pointer comes back.
    dragStartWidth = p->width;
    dragStartHeight = p->height;
    if (host_) host_->CaptureSplitMouse();
    return true;
  }
  if (phase == kDragMove) {
    Panel* p = dragPanel;
    if (!p) return false;
    const XRect& bound = p->parent ? p->parent->rect : clientRect;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    x = std::clamp(x, bound.left, std::max(bound.left, bound.right));
    y = std::clamp(y, bound.top, std::max(bound.top, bound.bottom));
    if (x == dragLastX && y == dragLastY) return true;
    dragLastX = x;
    dragLastY = y;
    if (p->orientation == 0) {
      // A squeezed panel is narrower on the screen than its stored width, so the drag starts from
      // the pointer's distance to the panel's edge instead.
      if (p->squeezed && !dragMoved) dragStartWidth = !columnsRightToLeft ? x - p->rect.left : p->rect.right - x;
      int w = !columnsRightToLeft ? dragStartWidth + (x - dragStartX) : dragStartWidth - (x - dragStartX);
      // A start width of 100 and a move of 30 to the right give 130, or 120 if that is the
      // maximum; with columns from right to left the same move gives 70.
      w = std::max(0, std::clamp(w, p->minWidth, std::max(p->minWidth, p->maxWidth)));
      if (w == p->width) return true;
      p->width = w;
    } else {
      bool reversed = p->parent && p->parent->childrenReversed;
      if (p->squeezed && !dragMoved) dragStartHeight = !reversed ? y - p->rect.top : p->rect.bottom - y;
      int h = !reversed ? dragStartHeight + (y - dragStartY) : dragStartHeight - (y - dragStartY);
      h = std::max(0, std::clamp(h, p->minHeight, std::max(p->minHeight, p->maxHeight)));
      if (h == p->height) return true;
      p->height = h;
    }
    // The bar's new place comes from the layout itself, so the tracker shows where the bar will
    // really end up.
    LayoutPanels(nullptr, nullptr, 0);
    trackerRect = p->barRect;
    if (host_) host_->DrawTracker(&trackerRect);
    dragMoved = 1;
    return true;
  }
  // End.
  if (!dragPanel) return false;
  dragPanel = nullptr;
  if (host_) host_->ReleaseSplitMouse();
  // A click on a bar that did not change the size needs no refresh.
  if (dragMoved) {
    if (host_) host_->DrawTracker(nullptr);
    dragMoved = 0;
    Refresh(true);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Strips and items

int EasySplitCore::SetPanelCaption(int panelId, std::string_view text, int captionParam, int captionFlags,
                                   std::uint8_t centred) {
  Panel* p = FindPanel(panelId);
  if (!p) return 0;
  PanelBar* bar = FindBar(p, kCaptionBarId);
  // The caption strip is created once and then reused, so a later change of captionHeight does not
  // alter its thickness.
  if (!bar) bar = AddBar(panelId, kCaptionBarId, captionHeight, 0, 1, nullptr, nullptr);
  SetCaption(bar, text, captionColour, captionTextColour, centred, captionParam, captionFlags);
  RequestRedraw(false, false);
  return 1;
}

void EasySplitCore::SetCaption(PanelBar* bar, std::string_view text, COLORREF background, COLORREF textColour,
                               std::uint8_t centred, int captionParam, int captionFlags) {
  if (!bar || !bar->owner) return;
  Panel* p = bar->owner;
  bar->kind = 2;
  bar->background = background;
  bar->textColour = textColour;
  bar->text = std::string(text);
  bar->centred = centred;
  bar->captionParam = captionParam;
  bar->captionFlags = captionFlags;
  // The area item is added before the buttons and covers the free strip. HitTestItem returns an
  // item of style 0 only when no other item is hit, so buttons take precedence.
  if (captionFlags & kCaptionArea) {
    BarItem t;
    t.marginLeft = t.marginTop = t.marginRight = t.marginBottom = 0;
    t.dock = 4;
    t.style = 0;
    t.size = INT_MAX;
    t.clickAction = ItemAction{kActionNothing, p->id, INT_MAX, 0, nullptr};
    t.doubleClickAction = ItemAction{kActionMaximize, p->id, INT_MAX, 0, nullptr};
    AddItem(p->id, bar->id, kCaptionAreaItemId, t);
  }
  // One template serves the buttons in turn, with fields changed between them. Items docked to the
  // right fill from the edge inwards, so Close ends up outermost. A strip 20 thick gives buttons
  // 22 wide with icons of 18.
  BarItem t;
  t.icon = -1;
  t.size = bar->thickness + 2;
  t.iconWidth = bar->thickness - 2;
  t.dock = 3;
  t.marginTop = 2;
  t.marginBottom = 2;
  t.marginLeft = 1;
  t.clickAction = ItemAction{kActionNothing, p->id, INT_MAX, 0, nullptr};
  t.doubleClickAction = ItemAction{kActionNothing, p->id, INT_MAX, 0, nullptr};
  if (captionFlags & kCaptionClose) {
    t.tooltip = "Close";
    t.icon = kGlyphClose;
    t.clickAction.kind = kActionClosePanel;
    AddItem(p->id, bar->id, kCloseItemId, t);
    t.marginRight = 2;
  }
  if (captionFlags & kCaptionMinimize) {
    t.tooltip = "Minimize";
    t.icon = kGlyphMinimize;
    // This is the same toggle that a double click on the caption area fires.
    t.clickAction.kind = kActionMaximize;
    AddItem(p->id, bar->id, kMinimizeItemId, t);
    t.marginRight = 2;
  }
  t.marginLeft = 2;
  t.marginRight = 0;
  t.dock = 2;
  if (captionFlags & kCaptionMenu) {
    t.tooltip = "Menu";
    t.icon = kGlyphMenu;
    t.clickAction.kind = kActionMenu;
    t.size = bar->thickness;
    AddItem(p->id, bar->id, kMenuItemId, t);
  }
  RequestRedraw(false, false);
}

PanelBar* EasySplitCore::AddBar(int panelId, int barId, int thickness, int side, std::uint8_t enabled,
                                const XRect* margins, const BarStyle* style) {
  // AddTabBar calls back here without a style, so the two do not call each other endlessly.
  if (style) return AddTabBar(panelId, barId, thickness, side, enabled, margins, style);
  Panel* p = FindPanel(panelId);
  // A second strip with the same id is refused with null; the existing one is not returned.
  if (!p || FindBar(p, barId) || barId == INT_MAX) return nullptr;
  auto bar = std::make_unique<PanelBar>();
  bar->thickness = thickness;
  bar->side = side;
  bar->enabled = enabled;
  bar->id = barId;
  bar->background = face_;
  bar->style = BarStyle::Defaults(face_);
  if (margins) bar->margins = *margins;
  bar->owner = p;
  PanelBar* raw = bar.get();
  p->bars.push_back(std::move(bar));
  RequestRedraw(false, true);
  return raw;
}

PanelBar* EasySplitCore::FindBar(Panel* p, int barId) const {
  // In an item's action INT_MAX means the panel itself, so no strip can be found under it.
  if (!p || barId == INT_MAX) return nullptr;
  if (barId == kMainBarId) return &p->mainBar;
  for (auto& b : p->bars)
    if (b->id == barId) return b.get();
  return nullptr;
}

int EasySplitCore::SetBarWindow(int panelId, int barId, HostedWindow* wnd) {
  PanelBar* bar = FindBar(panelId, barId);
  if (!bar) return 0;
  if (bar->window && bar->window != wnd) bar->window->Hide();
  bar->window = wnd;
  RequestRedraw(false, false);
  return 1;
}

int EasySplitCore::SetBarEnabled(int panelId, int barId, std::uint8_t enabled) {
  PanelBar* bar = FindBar(panelId, barId);
  if (!bar) return 0;
  if (bar->enabled != enabled) {
    // Switching a strip on or off moves no panel, so a repaint of the strips is enough; it waits
    // for the next tick.
    bar->enabled = enabled;
    RepaintBars(false);
  }
  return 1;
}

PanelBar* EasySplitCore::AddTabBar(int panelId, int barId, int, int, std::uint8_t enabled, const XRect*,
                                   const BarStyle* style) {
  Panel* p = FindPanel(panelId);
  if (!p || !style || FindBar(p, barId)) return nullptr;
  // The filler takes the whole length (size -1) and, with behaviour 0, gets no entry in itemSpots,
  // so it cannot be clicked.
  BarItem q;
  q.style = 5;
  q.behaviour = 0;
  q.size = -1;
  q.marginLeft = q.marginTop = q.marginRight = q.marginBottom = 0;
  BarItem s = q;
  s.size = 8;
  int side = style->atBottom ? 1 : 0;
  // Thickness of the thin side strips: with a frame of 2 below and 2 above and 5 lines it is 9.
  int k = style->frameBottom + style->frameTop + style->lineCount;
  PanelBar* left = nullptr;
  PanelBar* right = nullptr;
  if (style->sideStrips) {
    left = AddBar(panelId, kLeftSideBarId, k, 2, enabled, nullptr, nullptr);
    right = AddBar(panelId, kRightSideBarId, k, 3, enabled, nullptr, nullptr);
    if (left) left->style = *style;
    if (right) right->style = *style;
  }
  // Added after the left and right strips, so those run the full height and the tab row lies
  // between them.
  PanelBar* tab =
      AddBar(panelId, barId, style->tabHeight + style->frameTop + style->frameBottom, side, 1, nullptr, nullptr);
  if (!tab) return nullptr;
  tab->style = *style;
  if (!style->sideStrips) {
    AddItem(panelId, barId, kTabStartFillerId, s);
    AddScrollArrows(panelId, barId, 2, 1);
  } else {
    // The thin strip goes on the side opposite the tabs and closes the frame.
    PanelBar* edge = side == 1 ? AddBar(panelId, kTopSideBarId, k, 0, enabled, nullptr, nullptr)
                               : AddBar(panelId, kBottomSideBarId, k, 1, enabled, nullptr, nullptr);
    if (edge) edge->style = *style;
    for (PanelBar* b : {left, right, edge})
      if (b) AddItem(panelId, b->id, kStripFillerId, q);
  }
  AddItem(panelId, barId, kStripFillerId, q);
  // Set only after the fixed items are in place: from here on AddItem treats a new item as a tab
  // and puts it before the last filler.
  tab->scrollable = 1;
  RequestRedraw(false, false);
  return tab;
}

// Backward is added first, so with a left dock it stands on the left. LayoutItems gives the arrows
// room only when the tabs overflow.
int EasySplitCore::AddScrollArrows(int panelId, int barId, int dock, std::uint8_t clearTabBand) {
  PanelBar* bar = FindBar(panelId, barId);
  if (!bar) return 0;
  BarItem t;
  t.behaviour = 1;
  t.iconWidth = 6;
  t.dock = dock;
  t.marginLeft = 2;
  t.marginRight = 0;
  if (clearTabBand) {
    t.marginTop = bar->style.lineCount + bar->style.frameTop + 2;
    t.marginBottom = 2;
  }
  t.size = 26;
  t.icon = kGlyphBackward;
  t.tooltip = "Backward";
  AddItem(panelId, barId, kBackwardItemId, t);
  t.marginLeft = 0;
  t.marginRight = 6;
  t.size = 30;
  t.icon = kGlyphForward;
  t.tooltip = "Forward";
  AddItem(panelId, barId, kForwardItemId, t);
  return 1;
}

// An item with a known id keeps its place in the strip, but its contents are replaced by the
// template, including its pressed state.
BarItem* EasySplitCore::AddItem(int panelId, int barId, int itemId, const BarItem& tmpl) {
  PanelBar* b = FindBar(panelId, barId);
  if (!b || !b->owner) return nullptr;
  BarItem t2 = tmpl;
  BarItem* item = b->FindItem(itemId);
  if (!item) {
    auto made = std::make_unique<BarItem>();
    item = made.get();
    // With start filler, two arrows and end filler present, a new tab goes between the second
    // arrow and the end filler. Its dock, behaviour, style and margins are set here, whatever the
    // template says.
    if (b->scrollable && !b->items.empty()) {
      b->items.insert(b->items.end() - 1, std::move(made));
      t2.dock = 2;
      t2.behaviour = 3;
      t2.style = b->side == 1 ? 3 : 4;
      t2.marginLeft = t2.marginRight = 0;
      t2.centredLabel = 0;
      // The frame margins change places with the side, so that they mirror each other for tabs at
      // the top and at the bottom.
      if (b->side == 1) {
        t2.marginTop = b->style.frameTop;
        t2.marginBottom = b->style.frameBottom;
      } else {
        t2.marginTop = b->style.frameBottom;
        t2.marginBottom = b->style.frameTop;
      }
    } else {
      b->items.push_back(std::move(made));
    }
  }
  if (t2.behaviour != 1 && t2.pressedColour == kNoColor) t2.pressedColour = Blend(face_, kWhite, 35);
  *item = t2;
  // Written after the template was copied, because the copy overwrites both fields.
  item->id = itemId;
  item->owner = b;
  RequestRedraw(false, false);
  return item;
}

void EasySplitCore::SetSideBarColours(Panel* p, COLORREF c) {
  if (!p) return;
  for (int id : {kLeftSideBarId, kRightSideBarId, kTopSideBarId, kBottomSideBarId})
    if (PanelBar* b = FindBar(p, id)) b->style.light = c;
}

// Works in two passes: the first finds out whether the items overflow, the second makes room for
// the arrows if so and records the hit rectangles. It appends to itemSpots, which LayoutBars
// empties beforehand.
void EasySplitCore::LayoutItems(const XRect& area, PanelBar* bar) {
  if (!bar) return;
  bool scrollNeeded = false;
  for (int pass = 0; pass < 2; ++pass) {
    bar->itemArea = area;
    bar->overflow = 0;
    XRect f = area;
    for (auto& up : bar->items) {
      BarItem* it = up.get();
      it->laidOut = 0;
      if (!it->visible || (it->IsArrow() && !scrollNeeded)) continue;
      int n = it->size;
      int areaH = area.bottom - area.top + 1, areaW = area.right - area.left + 1;
      // A size of -1 means the full length of the strip, and lower values are percentages: -50 in
      // a strip 200 long gives 200 * -50 / -100 = 100.
      if (it->dock == 0 || it->dock == 1) {
        if (n == -1) n = areaH;
        else if (n < -1) n = static_cast<int>(static_cast<long long>(areaH) * n / -100);
      } else if (it->dock == 2 || it->dock == 3) {
        if (n == -1) n = areaW;
        else if (n < -1) n = static_cast<int>(static_cast<long long>(areaW) * n / -100);
      }
      int freeH = f.bottom - f.top + 1, freeW = f.right - f.left + 1;
      if (freeH <= 0) continue;
      XRect r = f;
      switch (it->dock) {
        case 1:
          n = std::min(n, freeH);
          r.top = f.bottom - n + 1;
          f.bottom -= n;
          break;
        case 3:
          r.left = f.right - n + 1;
          f.right -= n;
          break;
        case 0:
          n = std::min(n, freeH);
          r.bottom = f.top + n - 1;
          f.top += n;
          break;
        case 2:
          // The free width may become negative, so the excess adds up: three tabs of 60 in 100
          // pixels give 20 at the second and 60 + 20 = 80 at the third. A filler of size -1 does
          // not count.
          if (it->size != -1 && n > freeW) bar->overflow = n - freeW;
          r.right = f.left + n - 1;
          f.left += n;
          break;
        default: break;
      }
      it->rect = r;
      // Scrolled tabs are clipped and hit-tested from here on, so they disappear behind the
      // arrows.
      if (it->IsArrow()) bar->itemArea.left = f.left;
      it->laidOut = 1;
      if (pass == 1 && !it->IsArrow() && it->behaviour != 0) itemSpots.push_back(ItemSpot{r, it, it->id, bar});
    }
    // The second pass counts the arrows' widths too: with 26 and 30 pixels an overflow of 80
    // becomes 136.
    if (bar->overflow > 0) scrollNeeded = true;
  }
  bar->overflow = std::max(0, bar->overflow);
  // Pulls the position back when the strip grew or tabs became narrower.
  bar->scrollPos = std::min(bar->scrollPos, bar->overflow);
  for (int id : {kBackwardItemId, kForwardItemId}) {
    BarItem* arrow = bar->FindItem(id);
    if (!arrow) continue;
    // Backward is enabled once something has been scrolled, forward while there is still something
    // to scroll to.
    arrow->enabled = id == kBackwardItemId ? bar->scrollPos != 0 : bar->scrollPos < bar->overflow;
    itemSpots.push_back(ItemSpot{arrow->rect, arrow, arrow->id, bar});
  }
  if (!scrollNeeded) bar->scrollPos = 0;
}

BarItem* EasySplitCore::HitTestItem(int x, int y) const {
  BarItem* noneStyle = nullptr;
  for (const ItemSpot& s : itemSpots) {
    if (!s.item || !s.bar) continue;
    int l = s.rect.left, r = s.rect.right;
    if (s.item->Scrolls()) {
      // The part of a tab that has slid under the arrows does not react to the mouse.
      l = std::max(l - s.bar->scrollPos, s.bar->itemArea.left);
      r -= s.bar->scrollPos;
    }
    if (x < l || x > r || y < s.rect.top || y > s.rect.bottom) continue;
    if (x < s.bar->rect.left || x > s.bar->rect.right) continue;
    // Items with a style win at once; the first one of style 0 is remembered and returned if
    // nothing else is hit.
    if (s.item->style != 0) return s.item;
    if (!noneStyle) noneStyle = s.item;
  }
  return noneStyle;
}

void EasySplitCore::PaintOneItem(BarItem* item) {
  if (!item || !item->owner) return;
  const SkinFont* old = surface_.SelectFont(&itemFont);
  item->PaintItem(&surface_);
  surface_.SelectFont(old);
  ++paintCount_;
  XRect r = item->rect;
  // Item rectangles are stored unscrolled, so the area reported to the host is shifted to where
  // the item appears.
  if (item->Scrolls()) r = Shift(r, -item->owner->scrollPos);
  Invalidate(XRect{std::max(0, r.left), r.top, r.right, r.bottom});
}

void EasySplitCore::ClickItem(int phase, int x, int y) {
  BarItem* hit = phase == kPhaseRepeat ? nullptr : HitTestItem(x, y);
  // Done before the enabled test, so a disabled item still shows its tooltip.
  if (phase != kPhaseRepeat) UpdateTooltip(hit ? std::string_view(hit->tooltip) : std::string_view());
  if (hit && !hit->enabled) hit = nullptr;
  bool doubleClick = phase == kPhaseDoubleClick;
  // Without an action of its own, a double click counts as another press, so quick clicking on a
  // button loses no clicks.
  if (doubleClick && hit && hit->doubleClickAction.kind == kActionNothing) {
    phase = kPhasePress;
    doubleClick = false;
  }
  if (phase == kPhaseRepeat) {
    BarItem* it = pressedItem;
    if (!it) return;
    if (it->pressed && it->IsArrow()) ScrollStep(true, it);
    if (it->repeatInterval != 0 && msCounter - it->nextRepeat > it->repeatInterval && it->behaviour == 1) {
      FireItemAction(it, false);
      it->nextRepeat = msCounter;
    }
    return;
  }
  if ((phase == kPhasePress || phase == kPhaseDoubleClick) && hit) {
    PanelBar* bar = hit->owner;
    // A toggle changes state before its action fires, since the action reads the new state. A
    // double click with its own action is ignored here.
    if (hit->behaviour == 2) {
      if (phase == kPhasePress) {
        hit->pressed = !hit->pressed;
        PaintOneItem(hit);
        FireItemAction(hit, false);
        EnsureItemVisible(hit);
      }
      return;
    }
    if (hit->behaviour == 3) {
      bool was = hit->pressed;
      hit->pressed = 1;
      PaintOneItem(hit);
      // Releases the other pressed items of the same group, so that one tab of a group is down at
      // a time.
      for (auto& other : bar->items)
        if (other.get() != hit && other->behaviour == 3 && other->group == hit->group && other->pressed) {
          other->pressed = 0;
          PaintOneItem(other.get());
        }
      // A press on the tab that is already down does not fire again.
      if (!was) FireItemAction(hit, doubleClick);
      if (bar->style.tabColoursSides) {
        bar->style.light = hit->pressedColour;
        SetSideBarColours(bar->owner, hit->pressedColour);
        PaintBars(true, true, false, &surface_);
      }
      EnsureItemVisible(hit);
      return;
    }
    // Caption areas act at once and are not held, so no mouse capture is needed.
    if (hit->behaviour == 1 && hit->style == 0) {
      FireItemAction(hit, doubleClick);
      return;
    }
    pressedItem = hit;
    // The capture brings the release here even when the pointer has left the window.
    if (host_) host_->CaptureSplitMouse();
    if (hit->behaviour == 1) {
      hit->pressed = 1;
      PaintOneItem(hit);
      if (hit->IsArrow()) ScrollStep(false, hit);
      EnsureItemVisible(hit);
      if (hit->repeatInterval) {
        FireItemAction(hit, false);
        // Delays the first repeat: with an interval of 100 and the counter at 0 this gives 1400,
        // so it fires once the counter passes 1500, at 1530, and next at 1650.
        hit->nextRepeat = msCounter + 1500 - hit->repeatInterval;
      }
    }
    return;
  }
  if (phase == kPhaseRelease && pressedItem) {
    BarItem* it = pressedItem;
    it->pressed = 0;
    PaintOneItem(it);
    pressedItem = nullptr;
    if (host_) host_->ReleaseSplitMouse();
    // Fires only if the button is released over the item that was pressed. Repeating items are
    // left out because they already fired on the press.
    if (hit == it && it->id != kCaptionAreaItemId && it->repeatInterval == 0) FireItemAction(it, false);
    return;
  }
  if (phase == kPhaseHover && pressedItem && pressedItem->behaviour == 1) {
    // The button follows the pointer while held: it comes up outside and goes down again inside.
    // An arrow that is up does not scroll.
    std::uint8_t over = HitTestItem(x, y) == pressedItem;
    if (over != pressedItem->pressed) {
      pressedItem->pressed = over;
      PaintOneItem(pressedItem);
    }
  }
}

// Looks through the strips of all panels for toggles that control p as a whole and lets them come
// up, so that they match the panel being closed.
void EasySplitCore::ReleaseToggles(Panel* p) {
  for (auto& pp : panels)
    for (PanelBar* b : [&] {
           std::vector<PanelBar*> v;
           for (auto& x : pp->bars) v.push_back(x.get());
           v.push_back(&pp->mainBar);
           return v;
         }())
      for (auto& it : b->items)
        if (it->behaviour == 2 && (it->clickAction.kind == 1 || it->clickAction.kind == 2) &&
            it->clickAction.panelId == p->id && it->clickAction.barId == INT_MAX && it->pressed) {
          it->pressed = 0;
          PaintOneItem(it.get());
        }
}

void EasySplitCore::FireItemAction(BarItem* item, bool doubleClick) {
  if (!item) return;
  const ItemAction& a = doubleClick ? item->doubleClickAction : item->clickAction;
  // Closing and maximizing apply to the panel that holds the item, not to the panel id in the
  // action.
  Panel* P = item->owner ? item->owner->owner : nullptr;
  switch (a.kind) {
    case kActionFollowState:
      if (a.barId == INT_MAX) ShowPanel(a.panelId, item->pressed);
      else SetBarEnabled(a.panelId, a.barId, item->pressed);
      break;
    case kActionShow:
      if (a.barId == INT_MAX) ShowPanel(a.panelId, 1);
      else SetBarEnabled(a.panelId, a.barId, 1);
      break;
    case kActionPutWindow:
      if (a.barId == INT_MAX) SetPanelWindow(a.panelId, a.window);
      else SetBarWindow(a.panelId, a.barId, a.window);
      break;
    case kActionClosePanel:
      if (P) {
        ReleaseToggles(P);
        ShowPanel(P->id, 0);
      }
      break;
    case kActionMaximize:
      if (P) {
        // Clears an outdated id first; otherwise this click would merely end a maximized state
        // that no longer shows.
        CheckMaximized();
        maximizedId = maximizedId == INT_MAX ? P->id : INT_MAX;
        Refresh(true);
      }
      break;
    case kActionMenu: ShowUserMessage("MENU Should be located here!"); break;
    default: break;
  }
}

// A press moves the strip by 15 at once; after 500 ms of holding, each timer message moves it by
// 5. This delay uses the real clock, not msCounter.
void EasySplitCore::ScrollStep(bool repeat, BarItem* arrow) {
  if (!arrow || !arrow->owner) return;
  std::int64_t now = plat::NowMs();
  if (!repeat) pressTick = now;
  else if (now - pressTick <= 500) return;
  PanelBar* bar = arrow->owner;
  int step = repeat ? 5 : 15;
  if (arrow->id == kBackwardItemId) step = -step;
  int pos = std::clamp(bar->scrollPos + step, 0, std::max(0, bar->overflow));
  // At either end nothing changes, so the strip is not painted again.
  if (pos == bar->scrollPos) return;
  bar->scrollPos = pos;
  RelayoutStrip(bar);
}

void EasySplitCore::RelayoutStrip(PanelBar* bar) {
  // The hit list is shared by all strips, so the layout runs for all of them, but just this strip
  // is painted.
  LayoutBars();
  EnsureSurface();
  PaintItems(&surface_, bar);
  Invalidate(bar->rect);
}

void EasySplitCore::EnsureItemVisible(BarItem* item) {
  if (!item || !item->owner || !item->Scrolls()) return;
  PanelBar* bar = item->owner;
  const XRect& a = bar->itemArea;
  int areaW = a.right - a.left + 1, itemW = item->rect.right - item->rect.left + 1;
  // The margin keeps a little of the neighbouring tab in view and shrinks to the room that is left
  // beside the item.
  int m = std::min(scrollMargin, std::max(0, areaW - itemW));
  int pos = bar->scrollPos;
  if (item->rect.left - bar->scrollPos < a.left) {
    pos = item->rect.left - a.left - m;
  } else if (item->rect.right - bar->scrollPos > a.right) {
    // With an area from 0 to 99, a tab from 150 to 209 and a margin of 10, the position becomes
    // 209 + 10 - 99 = 120 and the tab appears at 30 to 89.
    pos = item->rect.right + m - a.right;
    // An item wider than the area shows its left end.
    if (item->rect.left - pos < a.left) pos = item->rect.left - a.left;
  }
  pos = std::clamp(pos, 0, std::max(0, bar->overflow));
  if (pos != bar->scrollPos) {
    bar->scrollPos = pos;
    RelayoutStrip(bar);
  }
}

}  // namespace replacer
