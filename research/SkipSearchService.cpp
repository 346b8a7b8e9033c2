/*
 * Runs the letter-skip search for one book of a request: it reads the skip settings, splits the
 * searched text into terms, runs the search with its progress in the window title, and writes what
 * the results view returns into the report. The view and the Escape check are function objects
 * kept in this file's statics; the two setters replace them, and either may be absent. The service
 * itself is reached through slot 6 of the executor's table.
 */
#include "research/SkipSearchService.h"

#include <memory>

#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "research/ServiceHost.h"
#include "research/SkipSearch.h"

using cp1255::W;

namespace {

SkipResultsViewer& Viewer() {
  static SkipResultsViewer viewer;
  return viewer;
}

SkipKeyProbe& EscapeProbe() {
  static SkipKeyProbe probe;
  return probe;
}

}  // namespace

SkipResultsViewer SetSkipResultsViewer(SkipResultsViewer viewer) {
  // The old viewer goes back to the caller, who can install it again later; the moved-from object
  // is overwritten at once.
  SkipResultsViewer previous = std::move(Viewer());
  Viewer() = std::move(viewer);
  return previous;
}

SkipKeyProbe SetSkipEscapeProbe(SkipKeyProbe probe) {
  SkipKeyProbe previous = std::move(EscapeProbe());
  EscapeProbe() = std::move(probe);
  return previous;
}

void InstallSkipSearchService() { SetServiceFunction(6, &RunSkipSearchService); }

std::string RunSkipSearchService(const std::string& bookName, const std::string&, std::FILE*, HtmlReport* report,
                                 ConfigFile* request, int, const std::string& value, std::string* pendingHeader,
                                 const std::string& bookPath) {
  const std::string searched = TrimSpaces(value);
  // Without a request the default text itself is converted, so maxSkip becomes 100 and findMin 1.
  auto param = [request](const char* key, const char* fallback) {
    return request ? request->GetInt("Parameters", key, fallback) : std::atoi(fallback);
  };
  const int minSkip = param("MinSkip", "0");
  const int maxSkip = param("MaxSkip", "100");
  const int findMin = param("FindMin", "1");
  param("DistGraph", "1");  // read, as the view draws both graphs always
  param("QuantityGraph", "1");
  const int maxResults = param("MaxResults", "100");
  // Tested before the pending header is written and before the book is loaded, so a call without a
  // report costs nothing more.
  if (!report) return {};
  WritePendingServiceHeader(*report, pendingHeader);

  auto search = std::make_unique<SkipSearch>();
  const bool opened = search->LoadBook(bookPath, bookName);
  // The warning does not end the service: the terms, the run and the view still follow.
  if (!opened || search->LetterCount() == 0) {
    // The book is named as an argument of the text, never as part of a format.
    ShowUserMessage(W("לא נמצאו אותיות לחיפוש בספר: ") + bookName, W("חיפוש בדילוג"),
                    kMsgOk | kMsgIconWarning | kMsgRightToLeft);
  }

  const char* cursor = searched.c_str();
  std::string word;
  while (NextServiceWord(cursor, word, " ,;/", "", "")) {
    // Blanks separate terms, so a plus sign stands for a blank inside one: "a+b" is searched as "a
    // b".
    for (char& c : word)
      if (c == '+') c = ' ';
    bool stopAtFirst = findMin != 0;
    // An asterisk anywhere in the term sets stopAtFirst even when FindMin is 0, and is itself
    // removed: "ab*" is searched as "ab".
    if (word.find('*') != std::string::npos) {
      std::string bare;
      for (char c : word)
        if (c != '*') bare += c;
      word = bare;
      stopAtFirst = true;
    }
    if (word.empty()) continue;  // nothing left to look for
    search->AddTerm(word, minSkip, maxSkip, stopAtFirst, maxResults, true);
  }

  ServiceHost* host = GlobalServiceHost();
  // Saved because the progress callback writes to the title during the run.
  const std::string caption = host ? host->Caption() : std::string();
  const std::string question = W("האם לעצור באמצע החיפוש ?");
  const std::string questionTitle = W("מה לעשות");
  search->Run([](SkipProgress* progress, int unused) { return ShowSkipProgressInTitle(progress, unused); },
              [&]() {
                const SkipKeyProbe& escape = EscapeProbe();
                // Without a probe the run cannot be interrupted here; with one, only the answer
                // Yes stops it.
                if (!escape || !escape()) return false;
                return ShowUserMessage(question, questionTitle, kMsgYesNo | kMsgIconQuestion | kMsgRightToLeft) ==
                       kIdYes;
              });
  if (host) host->SetCaption(caption);

  std::string text;
  if (const SkipResultsViewer& viewer = Viewer()) text = viewer(*search, 600, 480);
  report->WriteText("<br>", g_ReportChannel);
  report->WriteText("<center dir='LTR'>", g_ReportChannel);
  report->WriteText(text, g_ReportChannel);
  report->WriteText("</center>", g_ReportChannel);
  report->WriteText("<br>", g_ReportChannel);
  return {};
}
