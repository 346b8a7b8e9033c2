// The secondary-notes merge: a book whose paragraphs carry note keys in braces, and a secondary
// file of the notes themselves ("{key} text" in the same order), give a copy of the book with
// each such paragraph followed by a double-brace group of its notes. The copy is the work file
// "DI7Temp.txt" of the scratch folder, opened for review; the book is not changed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ToolHost;

// The keys of a line: the trimmed texts between each '{' and the next '}', in order. Returns
// their number.
int CollectBracedNotes(std::string_view line, std::vector<std::string>& keys);

struct SecondaryNote {
  std::string key, text;
};
// Where the reading of the secondary text stands; once no note was found, none is read again.
struct SecondaryNoteReader {
  std::string_view text;
  std::size_t pos = 0;
  bool ended = false;
};
// The next note: its key (trimmed, the closing '}' less than 101 bytes after the '{') and its
// text up to the next '{' (blanks, tabs and line ends after the '}' skipped). False when no
// further note can be read.
bool NextSecondaryNote(SecondaryNoteReader& reader, SecondaryNote& note);

// The whole merge: true when the work file was written and opened.
bool MergeSecondaryNotes(ToolHost& host, const std::string& bookPath, const std::string& secondaryPath);
