// The title prefix merger: every heading line of a book ('~', '@', '#', '^', lowest to
// highest) carries the titles of the levels above it, joined by a delimiter; with no levels
// every heading keeps only its own text after the last delimiter, which undoes a merge.
//
// Text is Windows-1255.
#pragma once

#include <string>
#include <vector>

class ToolHost;
struct BookRecord;

// The rewrite of a book's lines. levels: how many levels above a heading it takes (negative:
// 0; more than 3 reach no further than '^'). An empty delimiter is never found.
std::vector<std::string> MergeTitleLines(const std::vector<std::string>& lines, int levels,
                                         const std::string& delimiter);
// The levels field as a number: its decimal value, 0 when it is not one.
int ParseTitleMergeLevels(const std::string& field);

// The book through "tempfile.txt" in the scratch folder: opened with the desktop's opener when
// toTempFile, else the book backed up and replaced atomically. Messages "ERROR: fail to read
// %s!" and "ERROR: fail to write 'tempfile.txt' !". True when the book was replaced.
bool MergeBookTitles(ToolHost& host, const BookRecord& book, int levels, const std::string& delimiter, bool toTempFile);
