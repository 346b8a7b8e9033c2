/*
 * Paints a list's header strip in place of wx by binding handlers to the header window, which is
 * found among the list's children. Attach stores the list and its header together; Detach, or the
 * destruction of the header, clears both, so the two pointers are set or null as a pair. Each
 * paint reads titles, widths, alignment and scroll position afresh from the list, so no copy of
 * them can go stale.
 */
#include "foundation/lists/CColorHeaderCtrl.h"

#include <wx/dcclient.h>
#include <wx/generic/listctrl.h>
#include <wx/settings.h>

namespace {

wxColour ToColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// wx draws report lists itself on this platform: the control holds a header window and a
// window for the rows as children, and names them in two public members.
wxWindow* ChildAt(wxListCtrl* list, const void* part) {
  // The part is compared by address only, and a stale or foreign pointer simply matches no child.
  if (list == nullptr || part == nullptr) return nullptr;
  for (wxWindow* child : list->GetChildren())
    if (static_cast<const void*>(child) == part) return child;
  return nullptr;
}

}  // namespace

wxWindow* ListHeaderWindow(wxListCtrl* list) {
  return list != nullptr ? ChildAt(list, static_cast<wxGenericListCtrl*>(list)->m_headerWin) : nullptr;
}

wxWindow* ListMainWindow(wxListCtrl* list) {
  return list != nullptr ? ChildAt(list, static_cast<wxGenericListCtrl*>(list)->m_mainWin) : nullptr;
}

CColorHeaderCtrl::CColorHeaderCtrl() = default;

CColorHeaderCtrl::~CColorHeaderCtrl() { Detach(); }

bool CColorHeaderCtrl::Attach(wxListCtrl* list) {
  // The old attachment goes first, so a failed call leaves the object detached.
  Detach();
  wxWindow* header = ListHeaderWindow(list);
  if (header == nullptr) return false;
  m_list = list;
  m_header = header;
  // Tells wx that the paint handler covers the whole background, which avoids flicker.
  m_header->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_header->Bind(wxEVT_ERASE_BACKGROUND, &CColorHeaderCtrl::OnEraseBackground, this);
  // Handlers added with Bind run before the window's own event table, and OnPaint does not skip
  // the event, so the built-in header painting is replaced.
  m_header->Bind(wxEVT_PAINT, &CColorHeaderCtrl::OnPaint, this);
  m_header->Bind(wxEVT_DESTROY, &CColorHeaderCtrl::OnHeaderDestroyed, this);
  m_header->Refresh();
  return true;
}

void CColorHeaderCtrl::Detach() {
  if (m_header == nullptr) return;
  // The bindings point to this object, so they must be gone before it is destroyed; the destructor
  // relies on this.
  m_header->Unbind(wxEVT_ERASE_BACKGROUND, &CColorHeaderCtrl::OnEraseBackground, this);
  m_header->Unbind(wxEVT_PAINT, &CColorHeaderCtrl::OnPaint, this);
  m_header->Unbind(wxEVT_DESTROY, &CColorHeaderCtrl::OnHeaderDestroyed, this);
  m_header->Refresh();
  m_header = nullptr;
  m_list = nullptr;
}

void CColorHeaderCtrl::OnHeaderDestroyed(wxWindowDestroyEvent& event) {
  // Destroy events also travel up from child windows, so only the header's own one ends the
  // attachment. With the pointers cleared, a later Detach does not touch the dead window.
  if (event.GetEventObject() == m_header) {
    m_header = nullptr;
    m_list = nullptr;
  }
  event.Skip();
}

void CColorHeaderCtrl::OnEraseBackground(wxEraseEvent& event) {
  if (wxDC* dc = event.GetDC()) {
    dc->SetBackground(wxBrush(ToColour(kHeaderColor)));
    dc->Clear();
  }
}

void CColorHeaderCtrl::OnPaint(wxPaintEvent&) {
  // A paint handler must create this context even when it draws little, or the window stays marked
  // as needing a repaint.
  wxPaintDC dc(m_header);
  const wxSize size = m_header->GetClientSize();
  const wxColour back = ToColour(kHeaderColor);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(back));
  dc.DrawRectangle(0, 0, size.x, size.y);
  if (m_list == nullptr) return;

  // The titles scroll sideways with the rows.
  int viewX = 0, viewY = 0, unitX = 0, unitY = 0;
  m_list->GetViewStart(&viewX, &viewY);
  m_list->GetScrollPixelsPerUnit(&unitX, &unitY);
  // The view start is in scroll units: 3 units of 10 pixels put the first column at -30.
  int x = -viewX * unitX;

  const COLORREF titleColor = TitleColor();
  dc.SetFont(m_header->GetFont());
  dc.SetTextForeground(titleColor == kNoColor ? m_header->GetForegroundColour() : ToColour(titleColor));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // Seven tenths of the header colour, which gives (86, 119, 150).
  const wxColour separator = ToColour(RGB(123 * 7 / 10, 170 * 7 / 10, 215 * 7 / 10));
  const int count = m_list->GetColumnCount();
  for (int col = 0; col < count && x < size.x; ++col) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
    m_list->GetColumn(col, item);
    const int width = m_list->GetColumnWidth(col);
    // Columns wholly scrolled off to the left are not drawn but still move x along.
    if (x + width > 0) {
      dc.SetBrush(wxBrush(separator));
      dc.DrawRectangle(x + width - 1, 2, 1, size.y - 4);
      const wxString title = item.GetText();
      wxCoord tw = 0, th = 0;
      dc.GetTextExtent(title, &tw, &th);
      int tx = x + 4;
      // The text keeps clear of the separator: in a column 100 wide at x 0, the line is at 99 and
      // a right-aligned title ends at 95.
      if (item.GetAlign() == wxLIST_FORMAT_RIGHT) tx = x + width - 5 - tw;
      else if (item.GetAlign() == wxLIST_FORMAT_CENTRE) tx = x + (width - tw) / 2;
      // Cuts a long title off before the separator; the width stays at least 1 for very narrow
      // columns.
      wxDCClipper clip(dc, wxRect(x + 2, 0, width > 5 ? width - 5 : 1, size.y));
      dc.DrawText(title, tx, (size.y - th) / 2);
    }
    x += width;
  }
}
