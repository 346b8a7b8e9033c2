// Book text that comes from outside (bundles from other installations, downloaded pages) is HTML
// that ends up in the program's own pages, whose links the main window runs as commands. The
// sanitiser takes out what could run code or a command and leaves every other byte as it was:
// - the elements script and style with their content, and the tags of iframe, frame, object,
//   embed, applet, form, meta, link and base (their content stays as text);
// - every event attribute (a name beginning "on");
// - every href, src or action whose address uses the scheme javascript:, vbscript: or data:;
// - every href that is an in-page command link (its address ends in '!').
#pragma once

#include <string>
#include <string_view>

std::string SanitizeOutsideBookText(std::string_view text);
