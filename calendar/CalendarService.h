// The calendar service (plug-in ServiceType 8): a run of month grids or week sheets for the
// date, month or year typed into the service panel, written into the report page.
#pragma once

#include <cstdio>
#include <string>

class ConfigFile;
class HtmlReport;

// The report channel that every service writes its results on.
constexpr int kServiceReportChannel = 1;
// The calendar plug-in's ServiceType.
constexpr int kCalendarServiceType = 8;

// The service function in the form the executor calls every service: only report and values
// are used (the typed date is the values' "SearchedValue"). Returns an empty text.
std::string RunCalendarService(const std::string& bookName, const std::string& bookId, std::FILE* bookFile,
                               HtmlReport* report, ConfigFile* values, int bookIndex, const std::string& searchedValue,
                               std::string* pendingHeader, const std::string& bookPath);

// Prepares the calendar plug-in's form (its location list) when the side panel loads a
// definition of ServiceType 8; other definitions are left alone.
void CalendarServiceOnLoad(ConfigFile* definition, int serviceType);

// The column list of the month grids from the TMT_ and study parameters of values: the
// ascending codes 1-31 whose check box is on. Returns the number of codes written to columns
// (room for 31).
int CalendarServiceColumns(ConfigFile* values, int* columns);
