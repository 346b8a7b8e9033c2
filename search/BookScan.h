// Searching one book: its text is read (a combined book's files joined), every occurrence of
// every search word found, the occurrences joined into results by the search mode, a stretch
// of text cut around each, located by its headings, and turned into a result block whose
// found words link back into the book. Runs on a search worker; reads the parameters only
// from the worker's manager and writes only the worker's buffers and the book's outcome.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/BookRenderer.h"
#include "search/ThreadsSearchManager.h"

struct BookInfo;
struct BookRecord;

// The headings in force at a position, kept from one result to the next within a book.
struct HeadingMemory {
  std::string heading;
  std::string subHeading;
};

// Where the lines of a text that locate a result start: lines beginning with '@' (and those
// with '@' and a blank), '#', '~' and '$', each list ascending. Built once for a book that has
// results, so that locating them needs no walk back over the book.
struct HeadingLineIndex {
  std::vector<int> at, atBlank, chapter, sub, title;
  void Build(std::string_view text);
};

// What searching a book keeps in its worker for the next book: the heading-line index, a
// result's texts, and the line formatting, set up at the worker's first book of a search.
struct BookScanBuffers {
  HeadingLineIndex headings;
  std::string snippet, place, link, html;
  std::unique_ptr<TextHtmlFormatter> formatter;
};

// Reads and searches one book into out; returns its count of results.
int SearchBook(BookRecord* record, int tableIndex, SearchWorker* worker, BookSearchOutcome& out);
// Matches the scanned text (from the title line on) and makes the book's results.
int MatchAndWriteResults(std::string_view text, BookRecord* record, int tableIndex, SearchWorker* worker,
                         BookSearchOutcome& out);

// The location of the result at position (previous: the position of the book's previous
// result, 0 for the first): title, heading and sub-heading. *offset gets the position's
// distance from its sub-heading line, 0 without one. With an index of the text's heading
// lines the same answer comes from it instead of from walking back over the lines.
void BuildHitLocation(std::string& location, std::string_view text, int position, int previous, HeadingMemory& memory,
                      const BookInfo* book, int* offset, const HeadingLineIndex* index = nullptr);
// Whatever follows the first "^^" of the place replaced by n; a place without it is kept.
void SetHitPlaceNumber(std::string& place, int n);
// Turns the occurrence of the mark's word at p of the snippet into a found-word link to the
// place; the snippet is left as it was when the link would take more than room bytes, p lies
// outside it or the word cannot be walked there. Returns the snippet's length.
std::size_t WriteResultLink(std::string& snippet, const SearchMark& mark, std::size_t p, const std::string& link,
                            std::size_t room);
// The first '$' of the text, or npos.
std::size_t FindTitleMark(std::string_view text);
// Hits by position; results of a combined book by location text, then by start + end.
bool CompareHitPositions(const SearchHit& a, const SearchHit& b);
bool CompareResultEntries(const SearchResultEntry& a, const SearchResultEntry& b);
