// The editors' tools that the main window's command ids run, over the shown book.
#pragma once

#include <string>

class ToolHost;
struct BookInfo;

// Runs the tool of a command id (29230 references, 29237 vowel points from "input.txt" of the
// user-data folder, 29247 and 29248 section marks added and removed). book is the shown book,
// or null for the tools that need none. True when the tool reports success; false for an id
// without a tool, or a tool that needs a book and got none.
bool RunEditorToolCommand(int id, ToolHost& host, const BookInfo* book);
