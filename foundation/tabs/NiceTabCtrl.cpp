/*
 * Draws and drives a strip of tabs: it measures captions, keeps the selection and scroll offset
 * valid, turns clicks into selection changes and paints through a bitmap. Positions are worked out
 * left to right in logical coordinates, shifted by the scroll offset, and mirrored at the end for
 * right-to-left use, so hit testing and drawing share one calculation. Changes to items, selection
 * or size pass through ScrollToSelection before the repaint. Painting calls DrawItem after each
 * tab's shape, which lets a derived class add its own content. A paint that finds the selection or
 * the first tab moved is thrown away and repeated.
 */
#include "foundation/tabs/NiceTabCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

#include "foundation/draw/DrawUtils.h"
#include "foundation/tabs/TabRules.h"
#include "platform/WxText.h"

wxDEFINE_EVENT(EVT_TAB_SELCHANGE, wxCommandEvent);

namespace {

// Tab geometry: tabs stand side by side from x = 2; a tab is 22 pixels high from y = 2 and as
// wide as its caption and 6 pixels on either side (at least 34, room for an icon); the
// selected tab reaches 2 pixels further left, right and up; the page area begins at y = 28.
constexpr int kFirstTabLeft = 2;
constexpr int kItemTop = 2;
constexpr int kItemHeight = 22;
constexpr int kCaptionPadding = 6;
// Reached by captions up to 22 pixels wide, since 22 + 2 * 6 = 34.
constexpr int kMinTabWidth = 34;
// Equals the bottom of an unselected tab's drawn rectangle: 2 + 22, plus the 4 added in
// LogicalTabRect.
constexpr int kDisplayTop = 28;
// The scroll arrows: two buttons of 16 pixels at the far end of the strip, 2 pixels apart
// from the tabs; a click moves the tabs by 60 pixels, a notch of the wheel by 40.
constexpr int kArrowWidth = 16;
// 34 pixels: two arrows of 16 and the gap of 2 that separates them from the tabs.
constexpr int kArrowArea = 2 * kArrowWidth + 2;
constexpr int kArrowStep = 60;
constexpr int kWheelStep = 40;

wxColour ToColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromColour(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

// Fills columns first up to but not including last in row y, with the brush already set; an empty
// or reversed span draws nothing. The pen must be transparent, or it would add an outline to the
// row.
void FillRow(wxDC& dc, int first, int last, int y) {
  if (last > first) dc.DrawRectangle(first, y, last - first, 1);
}

}  // namespace

NiceTabCtrl::NiceTabCtrl() : m_background(FromColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))) {}

NiceTabCtrl::NiceTabCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) : NiceTabCtrl() {
  Create(parent, id, pos, size);
}

bool NiceTabCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
  // The strip paints every pixel itself; the system never erases it first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)) return false;
  Bind(wxEVT_PAINT, &NiceTabCtrl::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, &NiceTabCtrl::OnEraseBackground, this);
  Bind(wxEVT_LEFT_DOWN, &NiceTabCtrl::OnLeftDown, this);
  Bind(wxEVT_SIZE, &NiceTabCtrl::OnSize, this);
  Bind(wxEVT_MOUSEWHEEL, &NiceTabCtrl::OnMouseWheel, this);
  return true;
}

// ---- Tabs ------------------------------------------------------------------------------

int NiceTabCtrl::CaptionWidth(const std::string& caption) const {
  // An empty caption keeps w at 0 and gets the minimum width; a text of 50 pixels gives 50 + 12 =
  // 62.
  int w = 0;
  if (!caption.empty()) {
    int h = 0;
    GetTextExtent(plat::ToWx(caption), &w, &h);
  }
  return std::max(w + 2 * kCaptionPadding, kMinTabWidth);
}

// Returns the position used: a negative one is refused with -1, one past the end appends. The data
// pointer is only stored, and the caption's width is measured now and kept with the item.
int NiceTabCtrl::InsertItem(int pos, const std::string& caption, int image, void* data) {
  if (pos < 0) return -1;
  pos = std::min(pos, GetItemCount());
  m_items.insert(m_items.begin() + pos, Item{caption, image, data, CaptionWidth(caption)});
  // The same tab stays selected when one is inserted at or before it: with tab 2 selected, an
  // insertion at 1 makes it tab 3.
  if (m_cur >= pos) ++m_cur;
  // The first tab of an empty strip becomes the selected one without an EVT_TAB_SELCHANGE.
  if (m_cur < 0 && GetItemCount() == 1) m_cur = 0;
  ScrollToSelection();
  Refresh();
  return pos;
}

// Removes the tab but does not free its data. Deleting the selected tab leaves no selection, so
// the caller has to choose the next one; deleting an earlier tab moves the index down with the
// selected tab.
bool NiceTabCtrl::DeleteItem(int pos) {
  if (pos < 0 || pos >= GetItemCount()) return false;
  m_items.erase(m_items.begin() + pos);
  if (m_cur == pos) m_cur = -1;
  else if (m_cur > pos) --m_cur;
  ScrollToSelection();
  Refresh();
  return true;
}

void* NiceTabCtrl::GetItemData(int pos) const { return pos >= 0 && pos < GetItemCount() ? m_items[pos].data : nullptr; }

std::string NiceTabCtrl::GetItemCaption(int pos) const {
  return pos >= 0 && pos < GetItemCount() ? m_items[pos].caption : std::string();
}

// Returns the previous selection; a position out of range clears it. No event is sent from here,
// only from OnLeftDown, so code that selects a tab itself must do what the event's handlers would
// have done.
int NiceTabCtrl::SetCurSel(int pos) {
  int previous = m_cur;
  m_cur = pos >= 0 && pos < GetItemCount() ? pos : -1;
  ScrollToSelection();
  if (m_cur != previous) Refresh();
  return previous;
}

int NiceTabCtrl::TotalTabsWidth() const {
  int total = 0;
  for (const Item& item : m_items) total += item.width;
  return total;
}

// Arrows appear once the start margin of 2, the tabs and 15 pixels after them exceed the client
// width: at width 300, tabs totalling 283 still fit and 284 do not. The full width is compared,
// not TabAreaWidth, which itself depends on this answer.
bool NiceTabCtrl::HasScrollArrows() const {
  int width = GetClientSize().GetWidth();
  return width > 0 && kFirstTabLeft + TotalTabsWidth() + kItemHeight / 2 + 4 > width;
}

int NiceTabCtrl::TabAreaWidth() const {
  int width = GetClientSize().GetWidth();
  return HasScrollArrows() ? std::max(0, width - kArrowArea) : width;
}

// The largest useful scroll offset. At width 300 with 400 pixels of tabs, 2 + 400 + 15 - 266 =
// 151; it is 0 when everything fits.
int NiceTabCtrl::MaxScroll() const {
  return std::max(0, kFirstTabLeft + TotalTabsWidth() + kItemHeight / 2 + 4 - TabAreaWidth());
}

// Moves the offset just far enough to show the selected tab. Edges are computed unscrolled and
// compared after subtracting m_scroll. The right edge is tested last, so for a tab wider than the
// area its end is shown.
void NiceTabCtrl::ScrollToSelection() {
  int width = TabAreaWidth();
  if (m_cur >= 0) {
    int left = kFirstTabLeft;
    for (int i = 0; i < m_cur; ++i) left += m_items[i].width;
    int right = left + m_items[m_cur].width + kItemHeight / 2 + 4;
    if (left - m_scroll < kFirstTabLeft) m_scroll = left - kFirstTabLeft;
    // A width of 0 means there is no room to measure against yet, so the right edge is ignored.
    if (right - m_scroll > width && width > 0) m_scroll = right - width;
  }
  // Needed even without a selection: deleting tabs or widening the strip can lower the limit below
  // the current offset.
  m_scroll = std::clamp(m_scroll, 0, MaxScroll());
}

// Scrolls without regard to the selection, which may leave the visible area until
// ScrollToSelection next runs. At either end the clamped offset is unchanged and nothing is
// repainted.
void NiceTabCtrl::ScrollTabs(int pixels) {
  int scroll = std::clamp(m_scroll + pixels, 0, MaxScroll());
  if (scroll == m_scroll) return;
  m_scroll = scroll;
  Refresh();
}

void NiceTabCtrl::SetRightToLeft(bool rightToLeft) {
  if (m_rightToLeft == rightToLeft) return;
  m_rightToLeft = rightToLeft;
  Refresh();
}

// Swaps the edges because right is exclusive: at width 300, columns 2 to 62 become 238 to 298.
// Applying it twice gives the original rectangle, so it must be applied exactly once on each path.
TabRect NiceTabCtrl::Mirrored(TabRect r) const {
  if (!m_rightToLeft) return r;
  int width = GetClientSize().GetWidth();
  return {width - r.right, r.top, width - r.left, r.bottom};
}

// The arrow toward the last tab takes the outermost 16 pixels and the other one the 16 before it;
// right to left, both move to the left end.
TabRect NiceTabCtrl::ScrollArrowRect(bool towardLast) const {
  if (!HasScrollArrows()) return {};
  int width = GetClientSize().GetWidth();
  int left = towardLast ? width - kArrowWidth : width - 2 * kArrowWidth;
  return Mirrored(TabRect{left, kItemTop, left + kArrowWidth, kItemTop + kItemHeight});
}

// The tab's rectangle before mirroring; rect is left untouched when pos is invalid. The selected
// tab is enlarged over its neighbours, from rows 2 to 24 to rows 0 to 25.
bool NiceTabCtrl::LogicalItemRect(int pos, TabRect& rect) const {
  if (pos < 0 || pos >= GetItemCount()) return false;
  int left = kFirstTabLeft - m_scroll;
  for (int i = 0; i < pos; ++i) left += m_items[i].width;
  rect = {left, kItemTop, left + m_items[pos].width, kItemTop + kItemHeight};
  if (pos == m_cur) rect = {rect.left - 2, rect.top - 2, rect.right + 2, rect.bottom + 1};
  return true;
}

bool NiceTabCtrl::GetItemRect(int pos, TabRect& rect) const {
  if (!LogicalItemRect(pos, rect)) return false;
  rect = Mirrored(rect);
  return true;
}

TabRect NiceTabCtrl::GetDisplayRect() const {
  wxSize size = GetClientSize();
  return {0, kDisplayTop, size.GetWidth(), size.GetHeight()};
}

// The rectangle the shape is built from, unlike the one used for clicks: the selected tab covers
// rows 4 to 25, the others rows 2 to 28.
bool NiceTabCtrl::LogicalTabRect(int pos, TabRect& rect) const {
  if (!LogicalItemRect(pos, rect)) return false;
  if (pos == m_cur) rect.top += 4;
  else rect.bottom += 4;
  return true;
}

bool NiceTabCtrl::GetTabRect(int pos, TabRect& rect) const {
  if (!LogicalTabRect(pos, rect)) return false;
  rect = Mirrored(rect);
  return true;
}

// Follows the same steps as DrawTabs, adjusting first and mirroring last, so the result matches
// the rectangle DrawItem receives for that tab.
bool NiceTabCtrl::GetDrawnRect(int pos, TabRect& rect) const {
  if (!LogicalTabRect(pos, rect)) return false;
  rect = Mirrored(TabDrawnRect(rect, pos, pos == m_cur));
  return true;
}

int NiceTabCtrl::HitTest(const wxPoint& point) const {
  if (HasScrollArrows()) {
    // Tabs that run under the arrows are hidden there.
    int x = m_rightToLeft ? GetClientSize().GetWidth() - 1 - point.x : point.x;
    // The point is turned back to logical x first, as TabAreaWidth counts from the first tab's
    // side. At width 300 with arrows, x from 266 on hits no tab.
    if (x >= TabAreaWidth()) return -1;
  }
  auto inside = [&](int i) {
    TabRect r;
    return GetItemRect(i, r) && point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
  };
  // The selected tab overlaps its neighbours by 2 pixels and is drawn on top, so it is asked
  // first.
  if (m_cur >= 0 && inside(m_cur)) return m_cur;
  for (int i = 0; i < GetItemCount(); ++i)
    if (inside(i)) return i;
  return -1;
}

// ---- Look ------------------------------------------------------------------------------

void NiceTabCtrl::SetTabColors(COLORREF color) {
  m_selectedColor = m_tabColor = color;
  Refresh();
}

void NiceTabCtrl::SetSelectedFill(COLORREF color) {
  m_selectedFill = color;
  Refresh();
}

// ---- Drawing ---------------------------------------------------------------------------

void NiceTabCtrl::DrawTabShape(wxDC& dc, TabRect tab, TabRect frame, bool selected) {
  // Fill first, outline last: the line then covers the edges of the row-by-row fill. The selected
  // tab differs in also filling part of the page frame, in the gradient's bottom colour so that
  // the two join without a seam.
  TabShape shape = MakeTabShape(tab, frame, selected);
  TabShapeColors colors = TabColors(selected, m_tabColor, m_selectedColor, m_selectedFill);
  // Right to left, pixel column x is drawn at width - 1 - x.
  const int width = GetClientSize().GetWidth();
  auto FillRow = [&](wxDC& dc, int first, int last, int y) {
    // A span has an exclusive end, so it mirrors without the extra 1 that single points need: at
    // width 300, columns 10 to 70 become 230 to 290, while point 10 becomes 289.
    if (m_rightToLeft) ::FillRow(dc, width - last, width - first, y);
    else ::FillRow(dc, first, last, y);
  };
  const TabRect& t = shape.tab;
  // The gradient fills the tab's rectangle, right edge included, inside the outline.
  int fillRight = t.right + shape.half + 1;
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (const GradientBand& band : GradientBands(t.top, t.bottom, colors.top, colors.bottom)) {
    dc.SetBrush(wxBrush(ToColour(band.color)));
    for (int y = band.first; y < band.last; ++y) {
      TabSpan span = TabRowSpan(shape, y);
      FillRow(dc, std::max(span.first, t.left), std::min(span.last, fillRight), y);
    }
  }
  if (selected) {
    TabRect fill = SelectedFrameFill(shape);
    dc.SetBrush(wxBrush(ToColour(colors.bottom)));
    for (int y = fill.top; y < fill.bottom; ++y) {
      TabSpan span = TabRowSpan(shape, y);
      FillRow(dc, std::max(span.first, fill.left), std::min(span.last, fill.right), y);
    }
  }
  // Room for ten points; OutlinePointCount must not return more.
  wxPoint points[10];
  int n = shape.OutlinePointCount();
  for (int i = 0; i < n; ++i) {
    int x = shape.OutlinePoint(i).x;
    points[i] = wxPoint(m_rightToLeft ? width - 1 - x : x, shape.OutlinePoint(i).y);
  }
  dc.SetPen(wxPen(ToColour(colors.line), 1, wxPENSTYLE_SOLID));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawLines(n, points);
}

// Returns true when the drawing is complete and may be shown. On false only the selected tab was
// drawn and another paint has been requested, so DrawItem can be called for a drawing that is
// discarded.
bool NiceTabCtrl::DrawTabs(wxDC& dc) {
  int count = GetItemCount();
  int cur = m_cur;
  dc.SetFont(GetFont());
  wxSize size = GetClientSize();
  TabRect frame = GetDisplayRect();
  frame.top -= 2;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToColour(m_background)));
  dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());

  TabRect first;
  // Stands for the scroll position, but it also changes when tab 0 gains or loses the selection,
  // or when a right-to-left strip changes width. It is -1 without tabs.
  int firstLeft = GetTabRect(0, first) ? first.left : -1;
  // Shapes are laid out left to right and mirrored as they are drawn; DrawItem gets the
  // rectangle as it stands on the screen.
  auto drawOne = [&](int i, bool selected) {
    TabRect r;
    if (!LogicalTabRect(i, r)) return;
    r = TabDrawnRect(r, i, selected);
    DrawTabShape(dc, r, selected ? frame : r, selected);
    DrawItem(TabDrawItem{&dc, i, selected, Mirrored(r), GetItemData(i)});
  };
  auto drawSelected = [&] { drawOne(cur, true); };
  if (cur == m_lastSelection && firstLeft == m_lastFirstLeft) {
    // Drawn from last to first, so each tab lies over the one after it, and the selected tab goes
    // over all of them.
    for (int i = count - 1; i >= 0; --i)
      if (i != cur) drawOne(i, false);
    drawSelected();
    DrawScrollArrows(dc);
    return true;
  }
  // The selection or the scroll position changed: this drawing is discarded and the next
  // paint draws everything.
  m_lastFirstLeft = firstLeft;
  drawSelected();
  m_lastSelection = cur;
  // Queued so that the repaint is requested after this paint handler has ended. Both remembered
  // values are stored by then, so the next paint takes the complete path unless something changed
  // again.
  CallAfter([this] { Refresh(); });
  return false;
}

// Must run after the tabs, because its band paints over those that reach under the arrows. An
// arrow with nothing left to scroll to is still drawn, in paler ink.
void NiceTabCtrl::DrawScrollArrows(wxDC& dc) {
  if (!HasScrollArrows()) return;
  // The band of the arrows hides the tabs that run under it.
  int width = GetClientSize().GetWidth();
  TabRect band = Mirrored(TabRect{width - kArrowArea, 0, width, kItemTop + kItemHeight + 1});
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToColour(m_background)));
  dc.DrawRectangle(band.left, band.top, band.right - band.left, band.bottom - band.top);
  for (bool towardLast : {false, true}) {
    TabRect r = ScrollArrowRect(towardLast);
    bool enabled = towardLast ? m_scroll < MaxScroll() : m_scroll > 0;
    dc.SetPen(wxPen(ToColour(m_tabColor), 1));
    dc.SetBrush(wxBrush(ToColour(BlendColors(RGB(255, 255, 255), m_tabColor, 20))));
    dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // The arrow points where the hidden tabs are: toward the last tab is to the right left to
    // right and to the left right to left.
    int toward = (towardLast != m_rightToLeft) ? 1 : -1;
    int cx = (r.left + r.right) / 2;
    int cy = (r.top + r.bottom) / 2;
    wxPoint points[3] = {wxPoint(cx - 3 * toward, cy - 5), wxPoint(cx + 3 * toward, cy),
                         wxPoint(cx - 3 * toward, cy + 5)};
    wxColour ink = enabled ? wxColour(60, 60, 60) : wxColour(170, 170, 170);
    dc.SetPen(wxPen(ink, 1));
    dc.SetBrush(wxBrush(ink));
    dc.DrawPolygon(3, points);
  }
}

void NiceTabCtrl::OnPaint(wxPaintEvent&) {
  wxPaintDC paint(this);
  wxSize size = GetClientSize();
  int w = size.GetWidth() + 1;
  int h = size.GetHeight() + 1;
  // The margin also keeps the bitmap valid when the client area is empty, as a bitmap of size zero
  // could not be drawn on.
  wxBitmap bitmap(w + 20, h + 20);
  wxMemoryDC memory(bitmap);
  if (DrawTabs(memory)) {
    paint.Blit(0, 0, w, h, &memory, 0, 0);
    // The bitmap has to leave the memory DC before it is kept, since one still selected there may
    // not be drawable elsewhere.
    memory.SelectObject(wxNullBitmap);
    m_lastShown = bitmap;
    ++m_shownPaints;
  } else {
    // What was shown last stays on the screen until the full paint that follows.
    if (m_lastShown.IsOk()) paint.DrawBitmap(m_lastShown, 0, 0);
    ++m_discardedPaints;
  }
}

void NiceTabCtrl::OnEraseBackground(wxEraseEvent&) {}

// A click on an arrow is used up here. Elsewhere the selection changes before the event is sent,
// so handlers already see the new tab; clicking the selected tab sends nothing. Skip then lets
// default mouse handling go on.
void NiceTabCtrl::OnLeftDown(wxMouseEvent& event) {
  auto onArrow = [&](bool towardLast) {
    TabRect r = ScrollArrowRect(towardLast);
    wxPoint p = event.GetPosition();
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  };
  if (HasScrollArrows() && (onArrow(false) || onArrow(true))) {
    ScrollTabs(onArrow(true) ? kArrowStep : -kArrowStep);
    return;
  }
  int hit = HitTest(event.GetPosition());
  if (hit >= 0 && hit != m_cur) {
    SetCurSel(hit);
    wxCommandEvent changed(EVT_TAB_SELCHANGE, GetId());
    changed.SetEventObject(this);
    changed.SetInt(hit);
    ProcessWindowEvent(changed);
  }
  event.Skip();
}

// Only the sign of the rotation counts: an event of 240 moves the tabs as far as one of 120.
// Without arrows the event is passed on.
void NiceTabCtrl::OnMouseWheel(wxMouseEvent& event) {
  if (!HasScrollArrows() || event.GetWheelRotation() == 0) {
    event.Skip();
    return;
  }
  // Turning the wheel down moves toward the last tab.
  ScrollTabs(event.GetWheelRotation() < 0 ? kWheelStep : -kWheelStep);
}

void NiceTabCtrl::OnSize(wxSizeEvent& event) {
  // A wider strip may need less scrolling or none: with 400 pixels of tabs, growing from 300 to
  // 500 brings the offset back to 0.
  ScrollToSelection();
  Refresh();
  event.Skip();
}
