// The markup of book text lines: the title line, the heading levels and their names, link
// escapes, and the heading-line tests that the search uses on whole book texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct BookInfo;

// The level of a heading mark: '!' 1, '~' 2, '@' 3, '#' 4, '^' 5 (the highest); 0 for any
// other character.
int HeadingLevel(char mark);
// The mark of a level 1-5, or 0.
char HeadingMark(int level);
// The level of a line by its first character (0: not a heading line).
inline int HeadingLevelOfLine(std::string_view line) { return line.empty() ? 0 : HeadingLevel(line[0]); }

// A heading's name: the rest of the line after the mark and one blank (when one follows),
// cut at CR or LF, at most 250 bytes.
inline constexpr std::size_t kMaxHeadingName = 250;
std::string HeadingName(std::string_view line);

// The title line begins with '$'; its title is the rest after "$" and one blank, cut at CR or
// LF, with trailing blanks removed.
inline bool IsTitleLine(std::string_view line) { return !line.empty() && line[0] == '$'; }
std::string TitleOfLine(std::string_view line);

// A link escape line: "<!--ex", the escape letter, the encoded field, "-->", the visible text.
inline bool IsLinkEscapeLine(std::string_view line) { return line.substr(0, 6) == "<!--ex"; }

// A folder or file name as shown: without a leading run of ASCII digits and '_' when the
// name begins with a digit ("01_תנך" gives "תנך").
std::string WithoutNumberPrefix(std::string_view name);
// A file name without its extension (the text from its last '.').
std::string WithoutExtension(std::string_view name);

// Whether the line that holds the position (in a book text with any line ends) starts with
// '#', '^', '$', '@' or the book's ParagraphPrefix. A position past the text counts as on
// the last line. A null book has no ParagraphPrefix.
bool IsInHeadingLine(std::string_view text, std::size_t position, const BookInfo* book);
// When the line that holds the position is such a heading or marker line, the end of the
// line before it (where that line's line end starts; 0 for the first line); else the position.
std::size_t BackOverHeadingLine(std::string_view text, std::size_t position, const BookInfo* book);

// The part of a path from its last folder component named "books" (ASCII letter case
// ignored) on, with '/' separators: "Books/01_x/y.txt". Empty when no folder has that name.
std::string PathFromBooksFolder(std::string_view fullPath);
