// Texts of the calendar's alarms and of the study statistics that the main window's title
// shows. The alarms and the statistics write them; the title reads them at its next refresh.
#pragma once

#include <string>

// The current warning of the times-of-day alarms, empty when there is none. While it is not
// empty the title leads with it and is refreshed on every tick of the main window's timer.
extern std::string g_AlarmText;
// The study-time text that the title appends; empty for none.
extern std::string g_StatisticsTitle;
