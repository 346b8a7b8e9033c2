// The coloured header of the report lists (`MyList`) and of the grid (`MyListCtrl`): it takes
// over the painting of the list's own header window and paints the header strip in one fixed
// colour (a light steel blue) with the column titles over it; `CColorHeaderCtrl2`, the grid's,
// writes the titles in yellow. Column widths, dragging and clicks stay the list's own.
#pragma once

#include <wx/event.h>
#include <wx/listctrl.h>

#include "foundation/draw/Color.h"

// The parts of a report-view wxListCtrl that wx draws itself here: the header window (null
// without a header) and the window that shows the rows.
wxWindow* ListHeaderWindow(wxListCtrl* list);
wxWindow* ListMainWindow(wxListCtrl* list);

class CColorHeaderCtrl : public wxEvtHandler {
 public:
  static constexpr COLORREF kHeaderColor = RGB(123, 170, 215);

  CColorHeaderCtrl();
  ~CColorHeaderCtrl() override;
  CColorHeaderCtrl(const CColorHeaderCtrl&) = delete;
  CColorHeaderCtrl& operator=(const CColorHeaderCtrl&) = delete;

  // Attaches to the header window of the list; false when it has none. A second call moves
  // the attachment.
  bool Attach(wxListCtrl* list);
  void Detach();
  bool IsAttached() const { return m_header != nullptr; }
  wxWindow* HeaderWindow() const { return m_header; }

 protected:
  // The colour of the titles; kNoColor keeps the header's own text colour.
  virtual COLORREF TitleColor() const { return kNoColor; }

 private:
  void OnEraseBackground(wxEraseEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnHeaderDestroyed(wxWindowDestroyEvent& event);

  wxListCtrl* m_list = nullptr;
  wxWindow* m_header = nullptr;
};

class CColorHeaderCtrl2 : public CColorHeaderCtrl {
 public:
  static constexpr COLORREF kTitleColor = RGB(255, 255, 0);

 protected:
  COLORREF TitleColor() const override { return kTitleColor; }
};
