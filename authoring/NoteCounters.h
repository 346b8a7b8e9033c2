// Note counters: every place where a prefix is followed closely by a suffix gets a running
// number between the two, in digits or Hebrew numeral letters; a line holding the reset text
// starts the numbering again at 1.
//
// Text is Windows-1255.
#pragma once

#include <string>
#include <vector>

#include "authoring/ToolFiles.h"

class ToolHost;
struct BookRecord;

struct NoteCounterOptions {
  std::string prefix = "{{{", suffix = "}}}", reset = "RRR";
  int form = 1;  // 0 "NUMERIC", 1 "ALEF BET", 2 "ALEF BET WITH GERESH" (numbered as 1)
};

// The counters over a book's lines (with their line ends): the lines before the first line
// beginning with '$' and that line itself stay; the body's markers are numbered. foundTitle:
// whether a '$' line was there.
std::vector<BookLine> AddNoteCounters(const std::vector<BookLine>& lines, const NoteCounterOptions& options,
                                      bool* foundTitle);

// The tool over the book through "AddCounters.tmp.txt" in the temporary folder, then scheme A.
// True only when the book was replaced.
bool AddCountersToBook(ToolHost& host, const BookRecord& book, const NoteCounterOptions& options, bool updateRealBook);
