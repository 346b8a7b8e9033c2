// Vowel-point copying: each word of a book takes the pointed form of the same word from a
// secondary file that holds the same text with points, word by word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ToolHost;

// The secondary text made ready for the merge, its lines kept (for the inspection copy): text
// after "@", "@0", "@10" or "@30" up to the line end (the LF too) and from "@40" to the next
// '@' (that '@' too) made blanks; text from '(' to ')' and from '[' to ']' made blanks; then
// every byte that is not a point or accent, an apostrophe, a blank, a Hebrew letter or an LF.
std::string PrepareSecondaryText(std::string_view raw);

// The merge over the book's lines (without their ends) with the prepared secondary text, its
// LFs read as blanks. Heading lines ('&', '!', '~', '@', '#', '$', '^') and lines of at most 2
// bytes stay; so does text in ( ) and [ ]. A word whose letters differ takes the secondary
// word all the same, up to three in a row; the next difference writes "??" once and leaves
// the rest of the book unpointed. A secondary text that has run out gives no word, which is
// such a difference at once (its words are never written as empty ones).
std::vector<std::string> MergeNikudLines(const std::vector<std::string>& bookLines, std::string_view secondary);

// The tool: the secondary file (at least 2 bytes), the work file "MergeNikud.tmp.txt", the
// inspection copy "xxxx.txt" in the scratch folder, and scheme A with the backup made in
// every case. With Ctrl held at the start the editor is asked whether to replace the book;
// otherwise the work file is opened. True when it ran to its end.
bool MergeNikud(ToolHost& host, const std::string& bookPath, const std::string& secondaryPath);
