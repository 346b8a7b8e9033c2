// The calendar notice that is shown once per run before the calendar and the alarms are used.
#pragma once

#include <functional>

class PopupDlg2;

// The notice was shown in this run of the program.
extern bool g_CalendarNoticeShown;

// Shows the notice while EnableWarningLuachShana is on, once per run; a change of its check box
// is stored in the setting, shown in the settings list and saved at once.
void ShowCalendarDisclaimer();
// Runs the notice modally (tests put their own here); returns the dialog's end code.
void SetCalendarNoticeRunner(std::function<int(PopupDlg2&)> runner);
