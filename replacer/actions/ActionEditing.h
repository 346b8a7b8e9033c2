// The text conversions of the panel's editors and the script picker's names. A list of
// alternatives ("a|b|c", with "$|" for a bar inside an alternative) is edited one alternative a
// line; texts are Windows-1255 with CR LF line breaks.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace replacer {

// A "|"-separated list as editor lines: each item on a line of its own, "$|" shown as "|".
std::string ListTextForEditor(std::string_view text);
// Editor lines back into a list: a TAB becomes "\t", a "|" becomes "$|", a line break "|".
std::string ListTextFromEditor(std::string_view text);

// The editor's text with a macro name added as its last line; empty lines are dropped and the
// text never begins with a line break.
std::string InsertMacroLine(std::string_view text, std::string_view name);

// The message of an editor that refuses a text longer than its limit.
std::string TooManyCharactersMessage(std::size_t limit);

// The scripts a call can name: the "*.rep" files of the folders (the extension in any letter
// case; folders and names beginning with "_" left out), each with every ".rep", ".REP" and
// ".Rep" removed, in the folders' order and each folder's listing order; a name offered by an
// earlier folder is not repeated. At most maximum names. A folder that cannot be listed adds
// nothing.
std::vector<std::string> CollectScriptNames(std::span<const std::string> folders, int maximum);

}  // namespace replacer
