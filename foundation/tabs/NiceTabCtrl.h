// A tab strip that draws itself: trapezoid tabs with a slanted right edge in light vertical
// gradients, the selected tab on top and joined to the frame of the page area below it, all
// drawn into a memory bitmap and shown in one step. What stands on each tab (caption, icons,
// marks) is left to DrawItem, which the page tab strip overrides.
//
// The strip keeps its tabs itself: a caption (Windows-1255) that sets the tab's width, and one
// pointer of data per tab. A click on a tab selects it and sends EVT_TAB_SELCHANGE.
//
// Right to left, the first tab stands at the right edge and the whole strip is drawn mirrored.
// When the tabs are wider than the strip, two arrow buttons at the strip's far end and the
// mouse wheel over the strip move the tabs along.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dc.h>

#include <string>
#include <vector>

#include "foundation/draw/Color.h"
#include "foundation/tabs/TabShape.h"

// The user selected another tab by clicking it; GetInt() holds its position.
wxDECLARE_EVENT(EVT_TAB_SELCHANGE, wxCommandEvent);

// One tab to be drawn by DrawItem.
struct TabDrawItem {
  wxDC* dc = nullptr;
  int item = -1;
  bool selected = false;
  TabRect rect;
  void* data = nullptr;
};

class NiceTabCtrl : public wxControl {
 public:
  NiceTabCtrl();
  NiceTabCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  // ---- Tabs
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // Inserts a tab at pos (the end when pos is past it); returns its position, -1 for a
  // negative pos. A selection at or after pos moves with its tab; the first tab of an empty
  // strip becomes the selected one.
  int InsertItem(int pos, const std::string& caption, int image, void* data);
  // Removes a tab; removing the selected tab leaves no tab selected.
  bool DeleteItem(int pos);
  void* GetItemData(int pos) const;
  std::string GetItemCaption(int pos) const;
  int GetCurSel() const { return m_cur; }
  // Selects a tab (-1: none); returns the previous selection. Sends no event.
  int SetCurSel(int pos);
  // The tab at a point of the strip, -1 for none (the scroll arrows are no tab).
  int HitTest(const wxPoint& point) const;

  // ---- Direction and scrolling
  // Right to left: the first tab at the right, every tab shape mirrored. Off at first.
  void SetRightToLeft(bool rightToLeft);
  bool IsRightToLeft() const { return m_rightToLeft; }
  // Whether the tabs are wider than the strip: the scroll arrows are shown.
  bool HasScrollArrows() const;
  // The two arrow buttons in strip coordinates: toward the first tab and toward the last.
  // Empty rectangles without arrows.
  TabRect ScrollArrowRect(bool towardLast) const;
  // Moves the tabs along by pixels (positive: toward the last tab), kept within the tabs.
  void ScrollTabs(int pixels);
  // Pixels the tabs are moved along from their place at the start.
  int GetScrollOffset() const { return m_scroll; }

  // The item rectangle of a tab (the selected tab's reaches 2 pixels further out on each side
  // and to the top); false for no such tab.
  bool GetItemRect(int pos, TabRect& rect) const;
  // The page area below the tabs.
  TabRect GetDisplayRect() const;
  // The item rectangle, the selected tab's top moved down by 4 pixels, the other tabs' bottom
  // moved down by 4 pixels.
  bool GetTabRect(int pos, TabRect& rect) const;
  // The rectangle DrawItem gets for a tab (TabDrawnRect of its tab rectangle; right to left,
  // the first tab reaches further right instead of further left).
  bool GetDrawnRect(int pos, TabRect& rect) const;

  // ---- Look
  // The base colour of the selected tab and of the other tabs (both 0xFF9600 at first).
  void SetTabColors(COLORREF color);
  // A plain colour for the selected tab and its frame instead of the gradient; -1 for none.
  void SetSelectedFill(COLORREF color);
  COLORREF GetTabColor() const { return m_tabColor; }
  COLORREF GetSelectedTabColor() const { return m_selectedColor; }
  COLORREF GetSelectedFill() const { return m_selectedFill; }

  // Draws the strip into dc. When the selection or the position of the first tab changed
  // since the last full drawing, only the selected tab is drawn, the strip is repainted again
  // and the result is false (the drawing is to be discarded); otherwise everything is drawn
  // and the result is true.
  bool DrawTabs(wxDC& dc);

  // Paints that were shown and paints that were discarded since the strip was made.
  int ShownPaints() const { return m_shownPaints; }
  int DiscardedPaints() const { return m_discardedPaints; }

 protected:
  // Draws what stands on one tab, over its shape.
  virtual void DrawItem(const TabDrawItem& item) { (void)item; }
  // Draws a tab shape given in left-to-right strip coordinates; right to left it is mirrored.
  void DrawTabShape(wxDC& dc, TabRect tab, TabRect frame, bool selected);
  // Keeps the selected tab in view when the tabs are wider than the strip.
  void ScrollToSelection();

 private:
  struct Item {
    std::string caption;
    int image = 0;
    void* data = nullptr;
    int width = 0;
  };
  int CaptionWidth(const std::string& caption) const;
  // Rectangles as the tabs are laid out left to right, before any mirroring.
  bool LogicalItemRect(int pos, TabRect& rect) const;
  bool LogicalTabRect(int pos, TabRect& rect) const;
  TabRect Mirrored(TabRect r) const;
  int TotalTabsWidth() const;
  int TabAreaWidth() const;
  int MaxScroll() const;
  void DrawScrollArrows(wxDC& dc);
  void OnMouseWheel(wxMouseEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnSize(wxSizeEvent& event);

  std::vector<Item> m_items;
  int m_cur = -1;
  int m_scroll = 0;  // pixels the tabs are moved toward the first tab's side
  bool m_rightToLeft = false;
  COLORREF m_selectedColor = 0xFF9600;
  COLORREF m_tabColor = 0xFF9600;
  COLORREF m_background;
  COLORREF m_selectedFill = kNoColor;
  int m_lastSelection = -2;
  int m_lastFirstLeft = -1;
  wxBitmap m_lastShown;
  int m_shownPaints = 0;
  int m_discardedPaints = 0;
};
