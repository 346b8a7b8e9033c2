// Small program folders for the library tests, written by the tests themselves.
//
// "sample": Config.txt; Books/01_תנך/בראשית.txt (1001) and תורה בטעמים.txt (1003);
// Books/02_משנה/ברכות.txt (1002) and טיוטה!.txt (no header); Books/03_עזרה/עזרה.htm; and in
// the user-data folder MyBooks/0000_הערות שלי.txt and Book1001.txt.
// "sample-edge": the same and Books/04_קצה/ with 150 tiny books (2001-2150), 1004 ("=1001"),
// 1005 and 1006 (referring to each other), a second file with id 1001, a shell link to
// בראשית.txt and an Internet shortcut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/BookLibrary.h"

// Windows-1255 bytes of a UTF-8 source text.
std::string H(std::string_view utf8);

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  // A path below the folder, given in UTF-8 source text (converted to Windows-1255).
  std::string Sub(std::string_view utf8) const;

 private:
  std::string path_;
};

// Writes a file, making its folders (path Windows-1255).
void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);

// A shell link file whose target is the given (Windows-1255) path.
std::string MakeShellLink(std::string_view targetPath, std::string_view relativePath = {});

struct SampleLibrary {
  std::string program;   // the program folder
  std::string userData;  // the user-data folder
  LibraryFolders Folders() const { return {program, userData, userData + "/MyBooks"}; }
  std::string Book(std::string_view utf8RelativeToBooks) const;  // Books/<...>
};

// Writes "sample" into the folder; booksName is how the Books folder is spelled.
SampleLibrary WriteSampleLibrary(const std::string& folder, std::string_view booksName = "Books");
// Writes "sample-edge".
SampleLibrary WriteSampleEdgeLibrary(const std::string& folder);

// Collects the messages shown while it lives.
class MessageCatcher {
 public:
  MessageCatcher();
  ~MessageCatcher();
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
};
