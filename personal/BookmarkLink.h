// The page link that leads back to a place in a book: a click on it reaches the main window's
// bookmark opening with a heading location key ("bm:" followed by the key, ending in '!').
#pragma once

#include <string>
#include <string_view>

// "<a href=\"#bm:%07d-#%s!\">%s</a>" of the book's UniqueId, the heading anchor and the text.
std::string FormatBookmarkLink(int uniqueId, std::string_view anchor, std::string_view text);
