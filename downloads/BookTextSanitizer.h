// Book text that comes from outside (bundles from other installations, downloaded pages) is HTML
// that ends up in the program's own pages, whose links the main window runs as commands. It goes
// through the one sanitiser of outside HTML (foundation/text/HtmlSanitizer.h), which keeps what
// books use for display, and the attributes it keeps as they were written.
#pragma once

#include <string>
#include <string_view>

std::string SanitizeOutsideBookText(std::string_view text);
