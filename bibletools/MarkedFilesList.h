// The list of the marked books' files: "TempFilesList.txt" in the temporary folder, one path a
// line, handed to the desktop's opener.
#pragma once

#include <string>
#include <vector>

class ToolHost;
struct BookInfo;

// Writes the paths of the marked books in their order, leaving out the user's own books (ids
// of 20000 and up), and opens the file, even when it is empty. On a file that cannot be made
// shows "ERROR: fail to crete output file!" and returns false.
bool WriteMarkedFilesList(ToolHost& host, const std::vector<BookInfo*>& marked, const std::string& tempFolder);
