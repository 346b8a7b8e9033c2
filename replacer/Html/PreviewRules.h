// What Replacer's HTML previews let a page do. The previews show converted text (books, OCR
// text, pasted rich text) that nobody has checked, so a page may only move to a local file that
// can be read; links to the web, in-page command links (ending in '!') and anything else are
// cancelled, and no page opens a window.
#pragma once

#include <string>
#include <string_view>

namespace replacer {

// Whether a navigation of a preview to url (the program's form) goes ahead. canOpenLocal tells
// whether url, when it names a local file, is the shown page or a file that can be read.
bool PreviewNavigationAllowed(std::string_view url, bool canOpenLocal);

// The page of "Show html": the text in a right-to-left body, every "\n" a "<br>", nothing else
// escaped (so the text's own tags take effect); the page names its code page, Windows-1255.
std::string PreviewPageText(std::string_view text);

}  // namespace replacer
