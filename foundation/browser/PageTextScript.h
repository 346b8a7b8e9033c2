// The scripts that the browser view puts into every page: text ranges over the page's
// rendered text (the operations `PageTextDocument` names), with window.open asking for a new
// window the way a link with a target does (which the web view handles safely); and the
// guard that keeps files dropped on the view from being opened.
#pragma once

#include <string>
#include <string_view>

// The script. It defines window.__pageText once per document.
const char* PageTextScript();
// The drop guard.
const char* DropGuardScript();

// A JavaScript string literal (in double quotes, ASCII only) holding the Windows-1255 text.
std::string JsStringLiteral(std::string_view text);
