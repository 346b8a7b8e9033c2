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
// The script that keeps the text at the top of the view there when the view changes size.
const char* KeepTopScript();
// The script that hands the keys the browser would take for itself (Alt+Left, Alt+Right) to
// the program through the view's message handler of that name instead, and tells it of mouse
// presses in the page.
std::string PageKeyScript();
const char* PageKeyHandlerName();
// A message of that script: a mouse press, or an arrow key (which one, and whether Shift was
// held too; Alt always is).
struct PageKey {
  bool press = false;
  bool left = false;
  bool shift = false;
};
bool ParsePageKeyMessage(std::string_view message, PageKey& key);

// A JavaScript string literal (in double quotes, ASCII only) holding the Windows-1255 text.
std::string JsStringLiteral(std::string_view text);
