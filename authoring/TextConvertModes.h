// The conversion workbench's twenty text-to-text modes, as pure functions over Windows-1255
// text. A conversion takes the mode's index, the eight parameters A to H and the input text,
// and gives the output text, the message the mode shows, and for "Split books" the files to
// write in place of an output.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/utils.h"

// The number of modes of the workbench's list.
constexpr int kConvertModeCount = 20;
// The index of "Split books", which writes files and leaves the output alone.
constexpr int kSplitBooksMode = 7;

// Parameters A to H, index 0 to 7.
using ConvertParams = std::array<std::string, 8>;

struct ConvertedFile {
  std::string name;     // a file name of the output folder ("<A>_001.txt")
  std::string content;  // the lines, each with CR LF
};

struct ConvertResult {
  bool ran = false;           // the index named a mode
  bool writesOutput = false;  // the output pane takes output (false for mode 7 and a refusal)
  std::string output;
  std::string message;  // shown to the user before the result is used; may be empty
  std::vector<ConvertedFile> files;
};

// The line walk every mode uses: the text is cut at every line feed, and each part at its first
// carriage return. The part after the last line feed is a line too, also when it is empty,
// unless finalBreakEndsLine is set: then a text that ends with a line break has no empty last
// line (the file flows walk so, so that converting a book does not grow it).
void WalkLines(std::string_view text, bool finalBreakEndsLine, const std::function<void(std::string_view)>& line);

// A write field expanded: every 'C' becomes CR LF and every 'T' a tab.
std::string ExpandLineBreakLetters(std::string_view text);
// Whether the line begins with the pattern's tokens ('*' any token, '!' no further token).
bool MatchLinePattern(std::string_view line, std::string_view pattern);

// Runs one mode. An index outside 0 to 19 gives a result with ran false.
ConvertResult ConvertText(int mode, const ConvertParams& params, std::string_view input,
                          bool finalBreakEndsLine = false);

// The helpers of the modes that are useful on their own.
struct TextConvertModes {
  // A comment line with its lemmas in bold, the lemma ending at a full stop.
  static std::string BoldLemma(std::string_view line);
  // The same for lemmas that end at a dash.
  static std::string BoldLemmaByDash(std::string_view line);

  // Mode 4's repair of a commentary, one line at a time: the text to write for the line
  // (empty when the line is dropped). Reset starts a new run.
  class FixCommentaryLine {
   public:
    std::string operator()(std::string_view line);
    void Reset();

    std::string g_CommentaryTitle;    // the book's title
    std::string g_CommentaryChapter;  // the last accepted chapter heading line
    int g_CommentaryNextVerse = 1;    // the number of the next expected verse heading
  };
};
