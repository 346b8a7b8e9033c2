#include "search/SearchResultsPage.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "foundation/config/ProgramSettings.h"
#include "foundation/draw/Color.h"
#include "platform/CodePage.h"
#include "search/ThreadsSearchManager.h"

namespace {

constexpr int kSummaryGapBlanks = 2048;
constexpr std::size_t kIndexTextLimit = 60;

const std::string& Text(int which) {
  static const std::string texts[] = {
      cp1255::W("תוצאות חיפוש: "),
      cp1255::W("הספרים המסומנים לחיפוש"),
      cp1255::W("<BR>להלן קיצור התוצאות שנמצאו"),
      cp1255::W("<BR>להלן פירוט תוצאות החיפוש"),
      cp1255::W("כמות התוצאות חורגת מהמקסימום שהוגדר - התוצאות האחרונות הושמטו !"),
      cp1255::W("<B><span style=\"color:red;\">החיפוש הופסק בגלל חריגת מספר התוצאות מהמקסימום המוגדר בדפית ההגדרות"),
      cp1255::W("<B><span style=\"color:red;\">החיפוש הופסק באמצע לבקשת המשתמש</B></span><BR>"),
      cp1255::W("נסרקו %d  ספרים והטקסט  נמצא ב  %d  ספרים מתוכם בסה''כ %d פעמים"),
  };
  return texts[which];
}

std::string Format(const char* format, int a, int b, int c) {
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return std::string(buffer, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

}  // namespace

std::string ShortenForIndex(std::string_view text) {
  if (text.size() < kIndexTextLimit) return std::string(text);
  std::string out(text.substr(0, kIndexTextLimit));
  out += " ...";
  return out;
}

bool BeginSearchResultsPage(HtmlReport& page, const std::string& path, std::string_view searchText,
                            std::string_view fontFamily, int instance) {
  HtmlReportParams params;
  params.outputPath = path;
  params.title = Text(0) + std::string(searchText);
  params.linkColor = "blue";
  params.activeLinkColor = "purple";
  params.fontFamily = std::string(fontFamily);
  params.instance = instance;
  return page.BeginPage(params);
}

void WriteSearchPageHead(HtmlReport& page, ThreadsSearchManager& manager, const SearchPageHead& head) {
  std::string marker = "<!--SEARCH_TEXTS=";
  for (std::size_t i = 0; i < head.words.size(); ++i) {
    if (i) marker += '|';
    marker += head.words[i];
  }
  marker += "-->\n";
  page.WriteText(marker, 1);
  page.SetZoom(head.zoom);
  page.PushSpanLevel(1);
  page.OpenStyleSpan(14, 0, 0, {}, 1);
  page.WriteHeading("<center>" + Text(0) + head.searchText + "</center><br><hr>", 1, 3);
  std::FILE* f3 = page.GetChannelFile(3);
  manager.summaryGap = f3 ? std::ftell(f3) : -1;
  page.WriteText(std::string(kSummaryGapBlanks, ' '), 3);
  if (head.printSearchList) {
    page.WriteHeading(Text(1), 2, 3);
    page.WriteHeading("<ul>", 1, 3);
    for (const std::string& line : head.searchedBooks) page.WriteText(line + "<BR>\n", 3);
    page.WriteHeading("</ul>", 1, 3);
  }
  page.WriteText("</ul>", 1);
  page.WriteHeading(Text(2), 2, 3);
  page.WriteText("<ul>", 1);
  page.WriteHeading(Text(3), 2, 0);
  page.WriteText("<P>\n", 1);
  page.WriteText("<ul><BR><HR>", 0);
}

namespace {

// An attribute value as the page writer escapes its link targets.
void AppendEscapedAttribute(std::string& out, std::string_view s) {
  // Most targets hold nothing to escape: they go in whole (looked for in one walk, where
  // find_first_of would search its set for every byte).
  const bool plain = std::none_of(s.begin(), s.end(),
                                  [](char c) { return c == '&' || c == '"' || c == '\'' || c == '<' || c == '>'; });
  if (plain) {
    out.append(s);
    return;
  }
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

// "<head><the book's index, at least four digits>-->\n", as "%04d" writes the index.
void AppendBlockMarker(std::string& out, std::string_view head, int tableIndex) {
  out.append(head);
  char digits[16];
  if (tableIndex >= 0) {
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, tableIndex);
    const std::size_t n = ec == std::errc() ? static_cast<std::size_t>(end - digits) : 0;
    if (n < 4) out.append(4 - n, '0');
    out.append(digits, n);
  } else {
    const int n = std::snprintf(digits, sizeof digits, "%04d", tableIndex);
    out.append(digits, n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof digits - 1));
  }
  out.append("-->\n", 4);
}

}  // namespace

void AppendSearchResultBody(std::string& body, double zoom, std::string_view resultLink, std::string_view location,
                            std::string_view fileLabel, std::string_view snippetHtml, bool moreText,
                            std::size_t* numberAt) {
  // The block's text size (22 scaled by the zoom) holds for the whole block, its paragraphs
  // and rule among them, so it is a block of its own, closed with the block: a span round
  // paragraphs cannot be closed by the parser and would nest every next block one level
  // deeper, which a page of thousands of results cannot be laid out with. The block keeps the
  // margins of its paragraphs and rule within itself (flow-root), as the page always spaced
  // its blocks. The location link has a background span and a colour span.
  static constexpr std::string_view kOpen = "<div style=\"display:flow-root; ";
  static constexpr std::string_view kLink =
      "\">\n<P>\n<span style=\"background-color:#FFF0C8;\"><span style=\"color:#FFFFFF;\"><B><U><a href=\"#";
  static constexpr std::string_view kLocation = "!\">";
  static constexpr std::string_view kSnippet = "</a>\n<BR></U></B></span></span>";
  static constexpr std::string_view kMore = " ...";
  static constexpr std::string_view kEnd = "<BR><BR><BR><HR>\n</div>\n<!--end_data-->\n";
  // The size's text is the same for every block of a search: it is made again only when the
  // zoom differs from the last block's on this thread.
  thread_local double sizeZoom = -1;
  thread_local char size[40];
  thread_local std::size_t sizeLength = 0;
  if (zoom != sizeZoom) {
    sizeZoom = zoom;
    sizeLength = 0;
    const int scaled = static_cast<int>(22 * zoom / 100.0);
    if (scaled != 0) {
      const int n = std::snprintf(size, sizeof size, "font-size:%dpx; ", scaled);
      sizeLength = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof size - 1);
    }
  }
  body.append(kOpen);
  body.append(size, sizeLength);
  body.append(kLink);
  AppendEscapedAttribute(body, resultLink);
  body.append(kLocation);
  if (numberAt) *numberAt = body.size();
  body.append(location);
  body.append(fileLabel);
  body.append(kSnippet);
  body.append(snippetHtml);
  if (moreText) body.append(kMore);
  body.append(kEnd);
}

void AppendSearchResultHead(std::string& index, std::string& head, int tableIndex, const PreparedSearchResult& result,
                            bool numbering, int number, int anchor, std::size_t* numberAt) {
  AppendBlockMarker(index, "\n<!--beg_inx_", tableIndex);
  // The location with its number, and its index text, in the thread's own buffers, kept from
  // one block to the next.
  char numberText[32];
  std::size_t numberLength = 0;
  if (numbering) {
    const int n = std::snprintf(numberText, sizeof numberText, "[%02d] - ", number);
    numberLength = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof numberText - 1);
  }
  const std::size_t locationLength = numberLength + result.location.size() + result.fileLabel.size();
  if (locationLength >= kIndexTextLimit) {
    thread_local std::string shortened;
    shortened.assign(numberText, numberLength);
    shortened += result.location;
    shortened += result.fileLabel;
    shortened.resize(kIndexTextLimit);
    shortened += " ...";
    HtmlReport::AppendTocLink(index, shortened, true, anchor, kSearchIndexLevel);
  } else {
    char whole[kIndexTextLimit];
    std::memcpy(whole, numberText, numberLength);
    std::memcpy(whole + numberLength, result.location.data(), result.location.size());
    std::memcpy(whole + numberLength + result.location.size(), result.fileLabel.data(), result.fileLabel.size());
    HtmlReport::AppendTocLink(index, std::string_view(whole, locationLength), true, anchor, kSearchIndexLevel);
  }
  index.append("\n<!--end_inx-->\n");
  AppendBlockMarker(head, "\n<!--beg_data_", tableIndex);
  HtmlReport::AppendTocAnchor(head, anchor, kSearchIndexLevel);
  if (numberAt) *numberAt = head.size();
  head.append(numberText, numberLength);
}

void AppendSearchResultBlock(std::string& index, std::string& details, int tableIndex,
                             const PreparedSearchResult& result, std::string_view body, bool numbering, int number,
                             int anchor) {
  thread_local std::string head;
  head.clear();
  std::size_t numberAt = 0;
  AppendSearchResultHead(index, head, tableIndex, result, numbering, number, anchor, &numberAt);
  details.append(head, 0, numberAt);
  details.append(body.substr(result.begin, result.numberAt - result.begin));
  details.append(head, numberAt, std::string::npos);
  details.append(body.substr(result.numberAt, result.end - result.numberAt));
}

void WriteSearchResultBlock(HtmlReport& page, int tableIndex, const PreparedSearchResult& result, std::string_view body,
                            bool numbering, int number) {
  std::string index, details;
  AppendSearchResultBlock(index, details, tableIndex, result, body, numbering, number,
                          page.GetTocCounter(kSearchIndexLevel, true));
  page.WriteText(index, 1);
  page.WriteText(details, 0);
}

void WriteSearchLimitParagraph(HtmlReport& page) { page.WriteParagraph(Text(4), 24, 1, true, 0); }

bool FinishSearchResultsPage(HtmlReport& page, ThreadsSearchManager& manager) {
  // The index of the blocks kept while the search ran goes after its channel's text as it is,
  // written into the page once.
  page.KeepChannelTexts(1, manager.TakePendingIndex());
  std::string summary;
  const int written = manager.GetTotalHits();
  if (written >= manager.ResultLimit()) summary = Text(5) + "</B></span><BR>";
  else if (manager.StoppedByUser()) summary = Text(6);
  summary += "<B><span style=\"color:green;\">";
  summary += Format(Text(7).c_str(), manager.GetBooksScanned(), manager.GetBooksWithHits(),
                    std::min(written, manager.ResultLimit() - 1));
  summary += "</B></span><BR>&nbsp ";
  std::FILE* f3 = page.GetChannelFile(3);
  if (f3 && manager.summaryGap >= 0) {
    std::fflush(f3);
    long end = std::ftell(f3);
    if (summary.size() > static_cast<std::size_t>(kSummaryGapBlanks)) summary.resize(kSummaryGapBlanks);
    if (std::fseek(f3, manager.summaryGap, SEEK_SET) == 0) {
      std::fwrite(summary.data(), 1, summary.size(), f3);
      std::fflush(f3);
    }
    std::fseek(f3, end, SEEK_SET);
  }
  page.WriteText("</ul>", 1);
  if (written == 0) {
    page.CloseChannel(0);
  } else {
    // The details, the page's largest part, go straight into the page file after the rest
    // (in its channels' own files otherwise, when the page file cannot be begun so).
    page.StreamBodyToPage();
    // The blocks' parts are many and short: they go into the page with gathered writes,
    // straight from the texts the workers made them in.
    std::vector<std::string_view> parts;
    parts.reserve(manager.PendingDetailCount());
    manager.ForEachPendingDetail([&](std::string_view text) { parts.push_back(text); });
    page.WriteTexts(parts.data(), parts.size(), 0);
    if (manager.LimitParagraphDue()) WriteSearchLimitParagraph(page);
  }
  manager.ClearPendingResults();
  return page.EndPage(false);
}
