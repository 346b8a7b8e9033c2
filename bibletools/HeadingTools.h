// The heading tools over a book or a text file, none of which changes the book: heading lines
// cleaned of brackets (proposed in the work file), the verse order under each heading (a
// report), and the breaks in the numbering of level-1 headings (a marked copy of a file).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ToolHost;

// Whether a line is a heading: its first byte that is not a blank, a tab or one of "[{()}]" is
// '!', '~', '@' or '#'.
bool IsHeadingLineForCleaning(std::string_view line);
// A heading line with its brackets removed, each double quote made two apostrophes and double
// blanks made single; other lines unchanged.
std::string CleanHeadingLine(std::string line);
// Scheme B with the work file opened for review: true when it ran to its end.
bool CleanHeadingLines(ToolHost& host, const std::string& bookPath);

// The report lines "<heading>   -  <found> במקום <expected>" of the verses whose number does
// not follow the previous one under the same heading.
std::vector<std::string> VerseOrderReport(const std::vector<std::string>& lines);
// Scheme B with the report as the work file, opened: true when it ran to its end.
bool CheckVerseOrder(ToolHost& host, const std::string& bookPath);

// The lines of the marked copy: every '!' line whose number breaks the sequence gets a '*' in
// front. One stray number is marked and the sequence goes on from the number before it; two
// breaks in a row start a new sequence from the second.
std::vector<std::string> MarkHeadingSequenceBreakLines(const std::vector<std::string>& lines);
// Writes "<file>.2.txt" and opens both files, the chosen one first. Shows "Open error" when the
// file cannot be read and "Open2 error" when the copy cannot be written.
bool MarkHeadingSequenceBreaks(ToolHost& host, const std::string& path);
