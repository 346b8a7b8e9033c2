// The scripts that the browser view puts into every page: text ranges over the page's
// rendered text (the operations `PageTextDocument` names), with window.open asking for a new
// window the way a link with a target does (which the web view handles safely); and the
// guard that keeps files dropped on the view from being opened.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The script. It defines window.__pageText once per document.
const char* PageTextScript();
// The drop guard.
const char* DropGuardScript();
// The script that keeps the text at the top of the view there when the view changes size.
const char* KeepTopScript();
// The script that hands the keys the browser would take for itself (Alt+Left, Alt+Right) to
// the program through the view's message handler of that name instead, and tells it of mouse
// presses in the page. The keys of handedKeys (ids of PageKeyId) are handed over too, unless
// the focus is in a field of the page.
std::string PageKeyScript(const std::vector<std::string>& handedKeys = {});
const char* PageKeyHandlerName();
// The id of a key for PageKeyScript: its modifiers and its DOM key code ("KeyX", "Digit1",
// "F9", "Escape", "ArrowLeft"...), the place on the keyboard, whatever the layout.
std::string PageKeyId(bool ctrl, bool alt, bool shift, std::string_view code);
// A message of that script: a mouse press, an arrow key with Alt (which one, and whether Shift
// was held too), or a handed key (its code not empty, with its modifiers).
struct PageKey {
  bool press = false;
  bool left = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  std::string code;
};
bool ParsePageKeyMessage(std::string_view message, PageKey& key);

// A JavaScript string literal (in double quotes, ASCII only) holding the Windows-1255 text.
std::string JsStringLiteral(std::string_view text);
