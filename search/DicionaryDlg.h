// The dictionary pane: a child window of the main window (control id 1153) whose only content
// is the browser view that shows the dictionary page. The main window keeps the view and
// drives the page (search/DictionaryPage.h).
#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

class CHHCtrl;

class DicionaryDlg : public wxPanel {
 public:
  static constexpr unsigned kIdd = 170;
  static constexpr int kPaneId = 1153;
  static constexpr int kTimerMs = 100;

  explicit DicionaryDlg(wxWindow* parent, int id = kPaneId);
  ~DicionaryDlg() override;

  // Makes the browser view that fills the pane, with the page's link colours, and starts the
  // pane's timer. False when the view could not be made.
  bool OnInitDialog();
  CHHCtrl* Browser() const { return m_browser; }
  // Invalidates, erases and repaints the pane now.
  void RedrawNow();

 private:
  void OnSize(wxSizeEvent& event);
  void OnTimer(wxTimerEvent& event);

  CHHCtrl* m_browser = nullptr;
  wxTimer m_timer;
};
