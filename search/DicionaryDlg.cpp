/*
 * Builds the pane in two steps: the constructor binds the events, and OnInitDialog makes the
 * browser view and starts the timer. Until that succeeds m_browser is null and OnSize has nothing
 * to resize. The timer's one task is to stop itself once g_AppClosing is set.
 */
#include "search/DicionaryDlg.h"

#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"

DicionaryDlg::DicionaryDlg(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(300, 300), wxBORDER_NONE | wxTAB_TRAVERSAL), m_timer(this, 0) {
  // The view covers the whole pane; nothing of the pane itself is ever painted.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_SIZE, &DicionaryDlg::OnSize, this);
  Bind(wxEVT_TIMER, &DicionaryDlg::OnTimer, this);
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

DicionaryDlg::~DicionaryDlg() { m_timer.Stop(); }

bool DicionaryDlg::OnInitDialog() {
  if (m_browser) return true;
  auto* view = new CHHCtrl();
  if (!view->CreateDefault(this)) {
    delete view;
    return false;
  }
  // Stored only after the view was created, so after a failure m_browser is still null and
  // OnInitDialog can be called again.
  m_browser = view;
  m_browser->SetSize(0, 0, 1000, 1000);
  m_browser->Raise();
  m_browser->SetLinkColors(0xFF0000, 0xFF00FF);
  const wxSize client = GetClientSize();
  m_browser->SetSize(0, 0, client.x, client.y);
  m_browser->Show();
  m_timer.Start(kTimerMs);
  return true;
}

void DicionaryDlg::RedrawNow() {
  Refresh(true);
  Update();
}

void DicionaryDlg::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (m_browser) m_browser->SetSize(0, 0, event.GetSize().x, event.GetSize().y);
}

void DicionaryDlg::OnTimer(wxTimerEvent&) {
  if (g_AppClosing) m_timer.Stop();
}
