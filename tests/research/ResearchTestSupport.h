// Fixtures of the letter-skip research tests: scratch folders, small letter books, the books of
// the sample library and the combined Torah letter book that scripts/make-sample-library writes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/support/TestFiles.h"

namespace rtest {

inline std::string H(std::string_view utf8) { return cp1255::W(utf8); }

class Scratch {
 public:
  explicit Scratch(const char* stem) {
    path_ = plat::JoinPath(plat::SystemTempFolder(),
                           std::string("di7_research_") + stem + "_" + std::to_string(::getpid()));
    testfs::RemoveTree(path_);
    plat::MakeFolders(path_);
  }
  ~Scratch() { testfs::RemoveTree(path_); }
  const std::string& Path() const { return path_; }
  std::string Write(std::string_view name, std::string_view bytes) const {
    std::string p = plat::JoinPath(path_, name);
    plat::MakeFolders(plat::FolderOf(p));
    plat::WriteFileAtomic(p, bytes);
    return p;
  }

 private:
  std::string path_;
};

// A plain book of the sample library, e.g. SampleBook("01_בראשית").
inline std::string SampleBook(std::string_view fileStem) {
  return plat::JoinPath(DI7_SOURCE_DIR "/samples/Books", H("01_תנך/01_תורה/" + std::string(fileStem) + ".txt"));
}

// The combined Torah letter book, written once into the build tree.
inline std::string TorahBook() {
  static const std::string path = [] {
    std::string folder = plat::JoinPath(plat::CurrentFolder(), "torah-book");
    std::string file = plat::JoinPath(folder, H("תורה.txt"));
    if (!plat::FileExists(file)) {
      std::string cmd = "python3 '" DI7_SOURCE_DIR "/scripts/make-sample-library' --torah-book '" +
                        plat::ToSystemPath(folder) + "' > /dev/null";
      if (std::system(cmd.c_str()) != 0) return std::string();
    }
    return file;
  }();
  return path;
}

inline std::string ReadAll(const std::string& path) {
  std::string s;
  plat::ReadFile(path, s);
  return s;
}

}  // namespace rtest
