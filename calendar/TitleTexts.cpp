/*
 * Holds the two title strings, both empty until something writes them.
 */
#include "calendar/TitleTexts.h"

std::string g_AlarmText;
std::string g_StatisticsTitle;
