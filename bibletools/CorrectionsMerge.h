// The corrections merge: the link lines of a corrections file, in order, replace the link lines
// of a book, each with its key rebuilt from the corrected link's target. The book is backed up
// beside the corrections file first and replaced whole.
#pragma once

#include <string>
#include <string_view>

class ToolHost;

// A link line: it begins with "<!--exc" and holds a '{' with no '-' anywhere after its first
// '{'.
bool IsCorrectionLinkLine(std::string_view line);

// Rewrites a book link line from its correction line: true when the merge goes on (the line
// rewritten, or kept as it was after a message when the keys differ, or silently when the
// target has no '}'), false when it must stop (a line without '{', a correction without
// "-->", a link without its '#' target).
bool ApplyCorrection(ToolHost& host, std::string& bookLine, const std::string& correction);

// The whole merge of a corrections file into a book: work file "<corrections>.cor.txt" (deleted
// at the end), backup "<corrections>.bak_%08x.txt", never overwritten. True when the book was
// replaced.
bool MergeCorrectionsFile(ToolHost& host, const std::string& bookPath, const std::string& correctionsPath);
