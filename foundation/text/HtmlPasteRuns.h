// Formatted text pasted as HTML (the clipboard's HTML flavour, from a word processor or a web
// page), read into runs of one format each, so that the paste importer can put them into its
// rich-text control: bold, italic, underline, colour, size and face survive; everything else
// (tables, pictures, links, layout) is reduced to its text, with a line break for every
// paragraph, break, list item, heading and table row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/draw/Color.h"
#include "foundation/text/RichRuns.h"

struct PastedRun {
  std::string text;  // Windows-1255; a line break is "\n"
  bool bold = false, italic = false, underline = false;
  COLORREF color = 0;
  int points = 0;    // 0: the control's own size
  std::string face;  // "": the control's own face
};

// The runs of a pasted page (Windows-1255 bytes). Neighbouring runs of one format are joined;
// white space collapses as a browser shows it.
std::vector<PastedRun> ParsePastedHtml(std::string_view html);

// The format a pasted run takes over a base format (the control's own): its bold, italic,
// underline and colour, and its size and face where the page gave them.
RichFormat FormatOfPastedRun(const PastedRun& run, RichFormat base);
