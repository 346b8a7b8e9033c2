// The page link that leads back to a heading of a book.
#pragma once

#include <string>

// "<a href=\"#bm:%07d-#%s!\">%s</a>" of the id, the anchor and the text; a click on it reaches
// the bookmark opening as a heading key.
std::string FormatBookmarkLink(int uniqueId, const std::string& anchor, const std::string& text);
