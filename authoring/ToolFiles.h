// Files of the editors' tools: the scratch folder for their fixed work and report files, the
// blank encoding of their settings files, and reading and writing a book's lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/utils.h"

// The fixed scratch files of the tools ("DI7Temp.txt", "xxxx.txt", "Output.txt" ...) live in
// one folder, "Scratch" in the user-data folder, made on first use and never emptied by the
// program (unlike "Temp", which is emptied at every shutdown).
std::string ScratchFolder();
// "<user-data>/Scratch/<name>", the folder made when missing. Empty for a name that is not a
// plain file name: empty, "." or "..", or holding '/', '\' or a drive colon. A caller that builds
// the name from a book title makes it such a name first.
std::string ScratchPath(std::string_view name);
bool IsPlainFileName(std::string_view name);

// The tool dialogs' settings files store every blank of a text value as the byte 0xFF, so
// that a value keeps its blanks through a reader that cuts at them.
std::string EncodeConfigBlanks(std::string_view value);
std::string DecodeConfigBlanks(std::string_view stored);

// How a tool reads and writes lines. Text mode writes every line with CR LF; byte mode writes
// each line with the line end it had (none for a last line without one).
enum class LineMode { kText, kBytes };

struct BookLine {
  std::string text;  // without its line end
  std::string end;   // the line end as read: "\r\n", "\n", "\r" or ""
};

// Reads a book file whole, line by line (the file itself, not an installed book opener). False
// when it cannot be opened.
bool ReadBookLines(const std::string& path, std::vector<BookLine>& lines);
// The same lines as plain texts.
bool ReadBookTextLines(const std::string& path, std::vector<std::string>& lines);
// Lines joined again: in text mode each followed by CR LF, in byte mode by its own end.
std::string JoinBookLines(const std::vector<BookLine>& lines, LineMode mode);
std::string JoinTextLines(const std::vector<std::string>& lines);

// Writes a work file (overwriting one of that name); false when it cannot be written whole.
bool WriteWorkFile(const std::string& path, std::string_view data);
