// Two converters of the editors' prepared texts in the user-data folder. Their outputs are
// files of the scratch folder, replaced on every run and handed to the desktop's opener; no
// book file is touched.
//
// The split cuts "input.txt" into its running text ("Output1.txt": everything outside the
// numbered items, headings included) and its numbered items ("Output2.txt": the headings and
// each item as one paragraph that begins with its number and ": ", its lines joined by "<p>").
//
// The merge pairs the commentary items of "input.txt" with the question items of "input2.txt"
// by chapter and number and writes one book text ("Output.txt") named after the shown book.
#pragma once

#include <string>

class ToolHost;

// The two outputs of a split of one text (line ends CR LF).
struct SplitResult {
  std::string running, numbered;
};
SplitResult SplitNumberedText(const std::string& input);
// The book text of a merge, headed by bookName (line ends CR LF).
std::string MergeCommentaryTexts(std::string commentary, std::string questions, const std::string& bookName);

// The tools; false when they failed (they have shown why).
bool SplitNumberedInput(ToolHost& host);
bool MergeCommentaryInputs(ToolHost& host, const std::string& bookTitle);
