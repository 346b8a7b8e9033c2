// Closing a modal window as its user does: a real Escape key, or a real click on the window's
// close button, sent once the window is shown and has the focus.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>

struct UserCloseResult {
  int code = -1;             // what ShowModal gave
  bool buttonShown = false;  // the close button was there, shown and enabled
  std::string label;         // its label (UTF-8)
  bool rightToLeft = false;
};

// Shows the dialog modally and closes it by Escape (escape) or by a click on the button with
// closeId; a dialog that does not close within the timeout is ended with -2.
inline UserCloseResult CloseAsTheUser(wxDialog& dlg, int closeId, bool escape, int timeoutMs = 20000) {
  UserCloseResult r;
  wxTimer driver;
  int waited = 0;
  bool sent = false;
  driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    waited += 50;
    if (waited > timeoutMs) {
      driver.Stop();
      dlg.EndModal(-2);
      return;
    }
    if (sent || !dlg.IsShownOnScreen()) return;
    // The key goes to the window that has the focus: wait until it is this one's.
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || wxGetTopLevelParent(focus) != &dlg) {
      dlg.Raise();
      dlg.SetFocus();
      return;
    }
    auto* button = wxDynamicCast(dlg.FindWindow(closeId), wxButton);
    r.buttonShown = button && button->IsShownOnScreen() && button->IsEnabled();
    if (button) {
      r.label = button->GetLabel().utf8_string();
      r.rightToLeft = button->GetLayoutDirection() == wxLayout_RightToLeft;
    }
    sent = true;
    if (const char* dir = std::getenv("DI7_SHOT_DIR"))
      std::system(("import -window root " + std::string(dir) + "/close_" + std::to_string(closeId) + ".png").c_str());
    if (escape) {
      wxUIActionSimulator sim;
      sim.Char(WXK_ESCAPE);
    } else if (r.buttonShown) {
      wxCommandEvent click(wxEVT_BUTTON, closeId);
      click.SetEventObject(button);
      button->GetEventHandler()->ProcessEvent(click);
    }
  });
  driver.Start(50);
  r.code = dlg.ShowModal();
  driver.Stop();
  return r;
}
