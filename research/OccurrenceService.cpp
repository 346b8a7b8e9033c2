#include "research/OccurrenceService.h"

#include <string>
#include <string_view>

#include "foundation/config/ConfigFile.h"
#include "foundation/pages/HtmlReport.h"
#include "platform/CodePage.h"
#include "research/ServiceExecutor.h"

using cp1255::W;

std::string RunOccurrenceCountService(const std::string&, const std::string&, std::FILE* bookFile, HtmlReport* report,
                                      ConfigFile* request, int, const std::string& value, std::string* pendingHeader,
                                      const std::string&) {
  // 1.-3.
  if (bookFile) std::rewind(bookFile);
  const bool partial = request && request->GetInt("Parameters", "Partial", "0") != 0;
  const bool onlyExist = request && request->GetInt("Parameters", "OnlyExist", "0") != 0;
  if (value.empty() || !report || !bookFile) return {};
  const std::string pattern = partial ? value : " " + value + " ";
  // 4.-5. The lines, each with a blank in front and behind, cut at the first bracket or mark.
  ServiceLineReader reader(bookFile, kOccurrenceLineBuffer);
  std::string piece, line;
  bool started = false;
  long long total = 0, exact = 0;
  while (reader.Next(piece)) {
    if (!piece.empty() && piece[0] == '^') continue;
    std::size_t cut = piece.find_first_of("\r\n:;()<>");
    if (cut == std::string::npos) cut = piece.size();
    if (!started) {
      if (piece.empty() || piece[0] != '~') continue;
      started = true;
    }
    if (!piece.empty() && (piece[0] == '!' || piece[0] == '~' || piece[0] == '@' || piece[0] == '#')) continue;
    line.assign(1, ' ');
    line.append(piece, 0, cut);
    line += ' ';
    const std::string_view text(line);
    for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, at + 1)) {
      ++total;
      if (!partial || (at > 0 && text[at - 1] == ' ' && at + pattern.size() < text.size() && text[at + pattern.size()] == ' '))
        ++exact;
    }
  }
  // 6.
  if (total == 0 && onlyExist) return {};
  WritePendingServiceHeader(*report, pendingHeader);
  const std::string head = "<br>" + W("הערך") + " <b><big>'" + value + "'</big></b> " + W("הופיע") + " <b><big>" +
                           std::to_string(total) + "</big></b> ";
  if (partial)
    WriteServiceText(*report, head + W("פעמים") + ",&nbsp <b><big>" + std::to_string(exact) + "</big></b> " +
                                  W("פעמים בדיוק,&nbsp ו ") + " <b><big>" + std::to_string(total - exact) +
                                  "</big></b> " + W("פעמים כחלק ממילה"));
  else
    WriteServiceText(*report, head + W("פעמים בדיוק"));
  return {};
}
