// The service plug-in files: the loaded definition, the name of its saved-values file, the
// reading of its inputs (type, options, radio group, books) and the names of the request and
// report files of a run.
//
// A definition is a settings file ("*.cfg") in the program folder's "PlugIns" folder. Its
// [Interface] names the built-in service (ServiceType) and the version of the definition
// (ExecVerion); its [General] and [Input_0] .. [Input_n] describe the form of the side panel.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "foundation/lists/GridModel.h"

// The loaded definition; empty before the first load and after a failed one.
extern ConfigFile g_PlugInConfig;
// The saved-values path of the loaded definition; empty before the first load and for a
// definition whose file name has no extension.
extern std::string g_PlugInValuesPath;

// The built-in services, by ServiceType.
enum ServiceType : int {
  kServiceNone = 0,
  kServiceGematria = 1,
  kServiceHeadAcronym = 2,
  kServiceEndAcronym = 3,
  kServiceVerseEdgeLetters = 4,
  kServiceOccurrenceCount = 5,
  kServiceSkipSearch = 6,
  kServiceSkipResearch = 7,
  kServiceCalendar = 8,
  kServiceTypeCount = 9,
};

// "<user-data>/PlugInsSet_h<base>_s<ServiceType>_v<ExecVerion>.txt", the numbers from
// g_PlugInConfig. The base name is the file name after the last '/' or '\' up to its first
// '.'; a path without any separator is taken whole; a file name without '.' (or with nothing
// before it) gives an empty text.
std::string PlugInsSetFilePath(std::string_view definitionPath);

// The kinds of form row an input's Type asks for (tested by substring in this order).
enum class PlugInInputKind { kNone, kSpacer, kCheckBox, kEdit, kRadio, kTitle, kCombo };
PlugInInputKind ClassifyPlugInInput(std::string_view type);

// The option texts of an input: List, then List2, List3, ... up to the first missing or empty
// one, joined with ",".
std::string JoinedPlugInList(ConfigFile& definition, const std::string& section);
// The drop-down's options: every non-empty comma-separated text of the joined list, valued
// 0, 1, 2, ... or, with numbers, by the number each text begins with.
std::vector<GridOption> PlugInOptions(std::string_view list, bool numbers);
// The number a text begins with (leading blanks and a sign allowed; 0 when none).
int LeadingNumber(std::string_view text);
// The number at the first decimal digit of a text (0 when it has none): a radio row's group.
int NumberAtFirstDigit(std::string_view text);
// The book ids a "checkbox-book" Type names: from each first digit the number, then on from
// the next blank or comma (none left: the walk ends).
std::vector<int> PlugInBookIds(std::string_view type);

// The request and report paths of one run: "<temp>/%08x_%02d_ext_request.txt" and
// "..._ext_report.txt" of the time in seconds and the run counter.
struct ServiceRunFiles {
  std::string request;
  std::string report;
};
ServiceRunFiles MakeServiceRunFiles(std::string_view tempFolder, std::time_t now, int counter);

// The definitions of a folder: its "*.cfg" files (the extension in any letter case), sorted by
// name, as full paths.
std::vector<std::string> ListPlugInDefinitions(std::string_view folder);
// The name a definition is listed under in the services list: its [General] ServiceName, or
// its file name without ".cfg" when it has none (or cannot be read).
std::string PlugInListedName(std::string_view path);
// "<program folder>/PlugIns", looked up without regard to case.
std::string PlugInsFolder();

// Reads a definition into config. A file that cannot be read, or that is not a settings file
// (it holds NUL bytes), leaves config empty and gives false.
bool LoadPlugInDefinition(ConfigFile& config, std::string_view path);
