// The letter-skip search service (ServiceType 6): for each book of the request the searched
// words are looked for at equal letter distances, the results view shows the hits, and what
// the user composes there goes into the report.
#pragma once

#include <functional>
#include <string>

#include "research/ServiceExecutor.h"

class SkipSearch;

// The results view: shown modally over a finished search; returns the report text (empty when
// the user left without one). The user interface installs it; without one the text is empty.
using SkipResultsViewer = std::function<std::string(SkipSearch& search, int canvasWidth, int matrixHeight)>;
SkipResultsViewer SetSkipResultsViewer(SkipResultsViewer viewer);
// Whether Escape is held now; installed by the user interface (never, without one).
using SkipKeyProbe = std::function<bool()>;
SkipKeyProbe SetSkipEscapeProbe(SkipKeyProbe probe);

std::string RunSkipSearchService(const std::string& bookName, const std::string& bookId, std::FILE* bookFile,
                                 HtmlReport* report, ConfigFile* request, int bookIndex, const std::string& value,
                                 std::string* pendingHeader, const std::string& bookPath);

// Puts the service into the executor's table.
void InstallSkipSearchService();
