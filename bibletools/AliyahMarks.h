// The aliyah labels of a pointed Torah book: the table "tables/olim.txt" of the program
// folder lists where each aliyah of each book begins; the tool writes a copy of the shown book
// in which the first text line of each such verse carries a small coloured label with the
// aliyah's name. The table's problems go to a log. Both files are written in the scratch folder
// ("olim.log", "TempOlimFile.txt") and handed to the desktop's opener; the book is not changed.
#pragma once

#include <string>
#include <vector>

class ToolHost;
struct BookInfo;

struct AliyahStart {
  std::string label;
  int chapter = 0;
  int verse = 0;
};

// Reads the section of the table for the book titled bookTitle into starts (the first aliyah
// of each reading checked but left out) and returns the log's text (LF line ends).
std::string ReadAliyahTable(const std::vector<std::string>& tableLines, const std::string& bookTitle,
                            std::vector<AliyahStart>& starts);
// The book's lines with the labels (an old label at a line's start replaced).
std::vector<std::string> LabelAliyahStarts(const std::vector<std::string>& bookLines,
                                           const std::vector<AliyahStart>& starts);

// The tool on the shown book. False when it was refused or failed (it has shown why).
bool MergeOlim(ToolHost& host, const BookInfo* book);
