// A book of any bytes through the text services (gematria with every search, head and end
// acronyms in and out of order, verse letters, occurrence counts): each writes a whole page.
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/config/ConfigFile.h"
#include "foundation/pages/HtmlReport.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "research/AcronymServices.h"
#include "research/GematriaService.h"
#include "research/OccurrenceService.h"
#include "tests/fuzz/FuzzSupport.h"

// Writes the input to a scratch book, then runs five text services over it in two rounds. Within a
// round they share one open file, one request and one report, between BeginPage and EndPage, so
// their output goes to a single page.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made on the first input only; later inputs overwrite the same book and page in it.
  static const std::string folder = [] {
    std::string f = fuzz::ScratchFile("servicebook", "");
    plat::MakeFolders(f);
    return f;
  }();
  const std::string book = plat::JoinPath(folder, "book.txt");
  plat::WriteFileAtomic(book, std::string(reinterpret_cast<const char*>(data), size));
  ConfigFile request;
  request.LoadFromText("[Parameters]\nSearchedWords=1\nSearchParts=1\nSearchPsukim=1\nPartial=1\n");
  const std::string value = cp1255::W("אב");
  for (int round = 0; round < 2; ++round) {
    // Round 0 clears KeepOrder and round 1 sets it; the gematria call also takes the round number
    // directly.
    request.SetInt("Parameters", "KeepOrder", round);
    HtmlReport report;
    HtmlReportParams params;
    params.outputPath = plat::JoinPath(folder, "page.htm");
    fuzz::Check(report.BeginPage(params));
    // Reopened each round to start at byte 0; within a round, each service gets the handle
    // wherever the previous one left it.
    std::FILE* file = plat::OpenFile(book, "rb");
    fuzz::Check(file != nullptr);
    std::string header = "h";
    RunGematriaService("b", "1", file, &report, &request, 0, "3", round, &header);
    RunHeadAcronymService("b", "1", file, &report, &request, 0, value, &header, book);
    RunEndAcronymService("b", "1", file, &report, &request, 0, value, &header, book);
    RunVerseEdgeLettersService("b", "1", file, &report, &request, 0, value, &header, book);
    RunOccurrenceCountService("b", "1", file, &report, &request, 0, value, &header, book);
    std::fclose(file);
    fuzz::Check(report.EndPage(false));
  }
  return 0;
}
