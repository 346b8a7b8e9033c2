// Left-to-right runs inside right-to-left text. A path or an address in a Hebrew message is
// reordered by the bidirectional algorithm (the leading '/' of "/x/Books/a.txt" moves to the
// far end of the line, the parts of a path with Hebrew folder names change places), unless it
// stands in an isolate of its own. The message helper's window puts them there before showing
// a message. Text is UTF-8: the isolate characters have no place in Windows-1255.
#pragma once

#include <string>
#include <string_view>

// U+2066 LEFT-TO-RIGHT ISOLATE, U+2069 POP DIRECTIONAL ISOLATE and U+200E LEFT-TO-RIGHT MARK,
// in UTF-8; the mark in Windows-1255.
inline constexpr std::string_view kLeftToRightIsolate = "\xE2\x81\xA6";
inline constexpr std::string_view kPopDirectionalIsolate = "\xE2\x81\xA9";
inline constexpr std::string_view kLeftToRightMark = "\xE2\x80\x8E";
inline constexpr char kLeftToRightMark1255 = '\xFD';

// Wraps each path and address of a text in a left-to-right isolate. A run begins at a word
// (blank-separated, leading quotes and brackets left outside) that begins with '/', '\', "~/"
// or a drive ("C:\", "C:/"), holds "://" or begins with "www.", or that begins with an ASCII
// letter, digit, '.' or '_' and holds a path separator; it goes on over the following words
// that hold a separator (folder names with blanks), and ends before trailing punctuation
// (".,:;!?)]}" and quotes). Inside the isolate a left-to-right mark follows each separator, so
// that Hebrew folder names with digits between them ("02_תנך/01_תורה") stay apart in their
// order instead of joining into one right-to-left run. A line that holds an isolate already is
// left as it is.
std::string IsolateLeftToRightRuns(std::string_view utf8);
// The whole text in one left-to-right isolate ("" stays "").
std::string IsolateLeftToRight(std::string_view utf8);
// A Windows-1255 path for a right-to-left control: a left-to-right mark before it and after each
// of its separators ("" stays "").
std::string MarkLeftToRightPath(std::string_view path);
