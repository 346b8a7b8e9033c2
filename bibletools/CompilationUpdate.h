// The update of the daily-study compilation books from the Bible: every verse that a book
// quotes inside a verse marker "<!--I%c=%d,c=%d,p=%d-->" ... "<!--ep-->" (kinds 't', 'n' and
// 'k') is written anew as the verse cache gives it. The books 1670 to 1674 carry the verse
// cleaned of its cantillation code, tags, meteg and hyphens; the books 1727 to 1731 carry it as
// it is.
#pragma once

#include <string>

class ToolHost;

// The ten books in the order they are updated; the first five take the cleaned verse text.
inline constexpr int kCompilationBookIds[10] = {1670, 1671, 1672, 1673, 1674, 1727, 1728, 1729, 1730, 1731};

// The maintenance command: each compilation book of the library is backed up ("Backups" of
// the user-data folder) and its new text written to its temporary sibling and renamed over it.
// A book that is missing or unreadable is passed over without a message; one that cannot be
// backed up or replaced stays as it was, with a message naming it, and the next book goes on.
// Returns how many books were replaced.
int UpdateFromTanachHok(ToolHost& host);
// Rewrites one book into a work file (every line with CR LF); false when the book cannot be
// opened or the work file cannot be written whole.
bool UpdateCompilationBook(ToolHost& host, const std::string& bookPath, const std::string& workPath, bool plain);
// Refreshes the verse markers of one line in place. A verse the cache cannot give leaves the
// marker with the text it had.
void RefreshVerseMarkers(ToolHost& host, std::string& line, bool plain);
// A verse as the cleaned compilation books carry it: without '+', '\', "<TF>", "</TF>" and
// meteg, with every '-', maqaf and " | " a blank.
std::string CleanCompilationVerse(std::string verse);
