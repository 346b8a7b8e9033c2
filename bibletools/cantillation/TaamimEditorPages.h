// The cantillation editor's model and pages, without a display: the line as a table of letters
// (each with its points and its mark number), the two pages the editor shows (the letters large,
// the table of marks drawn on the selected letter) and the clicks on their links.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TaamimLetter {
  char character = 0;      // a Hebrew letter, a blank or any other character of the line
  std::string marks;       // the vowel points (0xC0 to 0xD3) after it, in their order
  std::int32_t code = 0;   // the mark number, 0 for none
  bool clickable = false;  // letters and blanks
};

// The letter table: the whole line (a long line is not cut). g_TaamimLetterCount entries are in
// use; g_TaamimSelected is the selected entry or -1; g_TaamimFontSize the text page's size in
// pixels, 40 at start and kept from one opening to the next.
extern std::vector<TaamimLetter> g_TaamimLetters;
extern int g_TaamimLetterCount;
extern int g_TaamimSelected;
extern int g_TaamimFontSize;

constexpr int kTaamimFontStep = 4, kTaamimMinFontSize = 12;

// Fills the letter table from a line (points and symbols before the first entry are dropped;
// symbols after the sixth of an entry too).
void ParseTaamimLetters(std::string_view text);
// The line again: each entry's character, points and (when it has one) its mark's six symbols.
std::string SerializeTaamimLetters();
// The text page (lower pane) and the mark table (upper pane) of the table as it is.
std::string BuildTaamimTextPage();
std::string BuildTaamimMarkTablePage();
// A click in a pane (0: the mark table, 1: the text): the first run of digits of the command
// is the number. True when the table or the selection changed (a redraw is due).
bool ApplyTaamimPaneCommand(int pane, std::string_view command);
