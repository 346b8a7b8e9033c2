// The automatic bracket design: bracketed text shown in smaller type, optionally coloured, up
// to a nesting level, and lines whose brackets do not balance marked. The book is rewritten
// through scheme B (its backup and work file in the scratch folder).
#pragma once

#include <string>
#include <string_view>

class ToolHost;

// The dialog's values.
struct DesignBracketsOptions {
  bool color = false;                   // colour the small text
  std::string colorText = "0,100,255";  // "r,g,b" in decimal
  bool markUnbalanced = false;          // "בסבסבס" at the end of an unbalanced line
  bool round = true;                    // ( )
  bool square = true;                   // [ ]
  std::string nestLevel = "1";          // the deepest level shown small (held between 0 and 5)
};

// The colour last turned into a tag and its opening tag; they live for the program's run.
struct BracketColorState {
  std::string lastColorText = "????";
  std::string openingTag = "<span style=\"color=#0044e0\">";
};

// Removes every colour span's opening tag ("<span style=" and a double quote, "color", up to
// the next '>') and then, when there was one, every "</span>" of the text.
void RemoveColorSpans(std::string& text);

// Rewrites one line (without its line end): the old small tags and marks removed, and the
// brackets of the ticked kinds given the small tags up to the nesting level. The header line,
// "//" lines, the title and headings get no tags.
void DesignBracketsInLine(std::string& line, const DesignBracketsOptions& options, BracketColorState& color);

// The whole tool over a book file: true when the book was replaced. ctrlAtOk: Ctrl was held as
// OK was pressed (the work file is then opened for review as well).
bool AutoDesignBrackets(ToolHost& host, const std::string& bookPath, const DesignBracketsOptions& options,
                        bool ctrlAtOk, BracketColorState& color);
