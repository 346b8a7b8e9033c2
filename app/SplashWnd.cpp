/*
 * Shows a small borderless-looking welcome frame, painted by hand, that closes itself when a
 * one-shot timer fires.
 */
#include "app/SplashWnd.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>

SplashWnd::SplashWnd(int lifeMs)
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("לומרית"), wxDefaultPosition, wxSize(460, 240),
              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_SIMPLE),
      m_timer(this) {
  // wxAutoBufferedPaintDC needs this style: the paint handler covers the whole client area, so no
  // background is erased first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &SplashWnd::OnPaint, this);
  Bind(wxEVT_TIMER, &SplashWnd::OnTimer, this);
  CentreOnScreen();
  m_timer.StartOnce(lifeMs);
}

void SplashWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  wxSize s = GetClientSize();
  dc.GradientFillLinear(wxRect(s), wxColour(244, 246, 249), wxColour(214, 222, 234), wxDOWN);
  dc.SetPen(wxPen(wxColour(70, 110, 160), 2));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // The pen is 2 pixels wide, so the rectangle is drawn one pixel in to keep the frame line from
  // being cut off.
  dc.DrawRectangle(1, 1, s.x - 2, s.y - 2);
  dc.SetTextForeground(wxColour(40, 48, 60));
  dc.SetFont(wxFont(wxFontInfo(30).Bold()));
  wxString title = wxString::FromUTF8("לומרית");
  wxSize t = dc.GetTextExtent(title);
  // The title ends 4 pixels above the middle and the line below starts 10 under it.
  dc.DrawText(title, (s.x - t.x) / 2, s.y / 2 - t.y - 4);
  dc.SetFont(wxFont(wxFontInfo(14)));
  wxString line = wxString::FromUTF8("ברוכים הבאים - התכנית עולה...");
  t = dc.GetTextExtent(line);
  dc.SetTextForeground(wxColour(70, 110, 160));
  dc.DrawText(line, (s.x - t.x) / 2, s.y / 2 + 10);
}

// The forced close cannot be vetoed.
void SplashWnd::OnTimer(wxTimerEvent&) { Close(true); }
