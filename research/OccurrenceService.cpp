#include "research/OccurrenceService.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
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
  // 4.-5. The book in pieces as a line reader of kOccurrenceLineBuffer bytes gives them (a
  // longer line comes as several), each searched as if a blank stood before and after it and
  // cut at the first of "\r\n:;()<>". An occurrence is exact when blanks (or the padding) stand
  // on both sides; without Partial only exact ones count, which is the same as searching the
  // value with a blank on either side.
  static const std::array<bool, 256> cuts = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : std::string_view("\r\n:;()<>")) t[c] = true;
    return t;
  }();
  const std::boyer_moore_horspool_searcher searcher(value.begin(), value.end());
  std::string text;
  {
    char buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, bookFile)) > 0;) text.append(buf, n);
  }
  const std::size_t pieceLimit = kOccurrenceLineBuffer - 1;
  bool started = false;
  long long total = 0, exact = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // The piece: up to and including its line end, at most pieceLimit bytes.
    const std::size_t room = std::min(pieceLimit, text.size() - at);
    const void* nl = std::memchr(text.data() + at, '\n', room);
    const std::size_t pieceEnd = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1 : at + room;
    const std::size_t begin = at;
    at = pieceEnd;
    const char first = text[begin];
    if (first == '^') continue;
    if (!started) {
      if (first != '~') continue;
      started = true;
    }
    if (first == '!' || first == '~' || first == '@' || first == '#') continue;
    std::size_t end = begin;
    while (end < pieceEnd && !cuts[static_cast<unsigned char>(text[end])]) ++end;
    const auto lineBegin = text.begin() + static_cast<std::ptrdiff_t>(begin);
    const auto lineEnd = text.begin() + static_cast<std::ptrdiff_t>(end);
    for (auto hit = std::search(lineBegin, lineEnd, searcher); hit != lineEnd;
         hit = std::search(hit + 1, lineEnd, searcher)) {
      const bool blankBefore = hit == lineBegin || hit[-1] == ' ';
      const auto after = hit + static_cast<std::ptrdiff_t>(value.size());
      const bool blankAfter = after == lineEnd || *after == ' ';
      if (blankBefore && blankAfter) {
        ++exact;
        ++total;
      } else if (partial) {
        ++total;
      }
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
