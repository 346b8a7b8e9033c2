// Small text and path helpers of the downloads code: lines of any line end, numbers as the
// table writes them, the escapes of header values, and the checks that keep the table's paths
// and addresses in their place.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/text/utils.h"

namespace dltext {

// Calls fn for every line of the text without its line end (CR LF, LF or a lone CR), with the
// byte offset where the line begins. A last line without a line end counts; an empty text has
// no line.
void ForEachLine(std::string_view text, const std::function<void(std::string_view line, std::size_t offset)>& fn);
// Reads the first line of an open file (up to CR or LF), whole.
void ReadFirstLine(std::FILE* file, std::string& line);
// A decimal number after leading blanks and tabs, with an optional sign; 0 when no digit
// follows; clamped to the range of int.
int ReadNumber(std::string_view text);
// The one-pass replacement of the text helpers.
using ::ReplaceAll;

// A header value with every '&' written "<AMP>" and every '=' written "<EQ>", and back.
std::string EscapeHeaderValue(std::string_view value);
std::string UnescapeHeaderValue(std::string_view value);

// A folder relative to its base: no root, no drive letter, no ".." component (empty is the base).
bool IsSafeRelativeFolder(std::string_view folder);
// A plain file name: not empty, no separator, not "." or "..", no drive letter.
bool IsPlainFileName(std::string_view name);
// Whether the path, its "." and ".." components resolved, lies below the folder.
bool IsInsideFolder(std::string_view path, std::string_view folder);
// An http or https address.
bool IsWebAddress(std::string_view url);

}  // namespace dltext
