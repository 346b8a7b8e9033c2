// Writes one page of the exported site through a temporary file in the user's Temp folder and
// puts it in place only when its bytes differ from the page already there, so that an
// unchanged page keeps its file and its date. The new page replaces the old one by a rename,
// never by copying over it, so a page of the site is never half written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class ModifySaveManager {
 public:
  // counter: the export's temporary-file counter, shared by every manager of a build.
  explicit ModifySaveManager(int& counter) : counter_(counter) {}
  ~ModifySaveManager();
  ModifySaveManager(const ModifySaveManager&) = delete;
  ModifySaveManager& operator=(const ModifySaveManager&) = delete;

  // Opens a temporary file for the page at path; null when a file is open already (with the
  // message) or the temporary file cannot be made.
  std::FILE* fopen(std::string_view path, const char* mode);
  // Closes the file; unless discard, the page is replaced when the new bytes differ. The
  // temporary file is always deleted.
  void fclose(std::FILE* file, bool discard);

 private:
  int& counter_;
  std::FILE* file_ = nullptr;
  std::string destination_;
  std::string tempPath_;
};
