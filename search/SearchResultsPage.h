// The search results page: the head a launcher writes before the search starts, the result
// blocks appended while it runs, and the summary written into the gap of the head once it has
// ended. The page is written through HtmlReport in channels 3 (heading, summary, searched-books
// list), 1 (search-words marker and index) and 0 (details).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/pages/HtmlReport.h"

class ThreadsSearchManager;
struct PreparedSearchResult;

// The shortened index text: the first 60 characters and " ..." when it has 60 or more.
std::string ShortenForIndex(std::string_view text);

// What the head shows.
struct SearchPageHead {
  std::string searchText;                  // the search line as typed
  std::vector<std::string> words;          // the search words (g_SearchWords)
  double zoom = 100;                       // percent
  bool printSearchList = false;            // PrintSearchList
  std::vector<std::string> searchedBooks;  // the searched-books list (SearchedBooksList)
};

// Begins the page at path (instance 1, link colours blue and purple, the page font). False
// when the page cannot be begun.
bool BeginSearchResultsPage(HtmlReport& page, const std::string& path, std::string_view searchText,
                            std::string_view fontFamily, int instance = 1);
// Writes the head; the position of the summary gap goes into manager.summaryGap.
void WriteSearchPageHead(HtmlReport& page, ThreadsSearchManager& manager, const SearchPageHead& head);
// The level of the index entries' numbered anchors.
inline constexpr int kSearchIndexLevel = 99;
// The part of a result block that depends on no other result, appended to body: from the
// block's division to its end; *numberAt gets where the running number goes (before the
// location). The worker that searched the book makes it.
void AppendSearchResultBody(std::string& body, double zoom, std::string_view resultLink, std::string_view location,
                            std::string_view fileLabel, std::string_view snippetHtml, bool moreText,
                            std::size_t* numberAt);
// One result block's text for channel 1 (index) and channel 0 (details), as the page writer
// would write it: tableIndex the book's index, body the text that holds the result's part
// (AppendSearchResultBody), number the result's running number, anchor the number of its index
// entry's anchor.
void AppendSearchResultBlock(std::string& index, std::string& details, int tableIndex,
                             const PreparedSearchResult& result, std::string_view body, bool numbering, int number,
                             int anchor);
// The same block with its details in four parts, so that the part the worker made (body) is
// not copied: the block's marker and anchor, then body from result.begin to result.numberAt,
// then the running number, then body from result.numberAt to result.end. Appends the index
// entry to index and the marker, anchor and number to head; *numberAt gets where in head the
// number starts.
void AppendSearchResultHead(std::string& index, std::string& head, int tableIndex, const PreparedSearchResult& result,
                            bool numbering, int number, int anchor, std::size_t* numberAt);
// Appends one result block (tableIndex: the book's index; number: the result's running number).
void WriteSearchResultBlock(HtmlReport& page, int tableIndex, const PreparedSearchResult& result, std::string_view body,
                            bool numbering, int number);
// The limit paragraph, into channel 0.
void WriteSearchLimitParagraph(HtmlReport& page);
// After the search ended: the summary into the gap, the index closed, the details left out
// when there was no result; then the page is ended. False when the page could not be written.
bool FinishSearchResultsPage(HtmlReport& page, ThreadsSearchManager& manager);
