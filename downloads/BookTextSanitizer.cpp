/*
 * Passes book text on to SanitizeOutsideHtml, adding no rule of its own.
 */
#include "downloads/BookTextSanitizer.h"

#include "foundation/text/HtmlSanitizer.h"

std::string SanitizeOutsideBookText(std::string_view text) { return SanitizeOutsideHtml(text); }
