// The pictures of the fading message window, kept for the whole program: each picture file is
// read once, on the first request for its path, and never again, even when it changes on disk.
// Entries are added in order and never removed or replaced; paths are compared exactly.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skin/DibCanvas.h"

class FadePictureCache {
 public:
  static constexpr int kCapacity = 256;

  struct Entry {
    std::unique_ptr<DibCanvas> picture;  // inactive when the file could not be read
    std::string path;
    int width = 0;
    int height = 0;
  };

  // The entry of that path; a new one when there is none and fewer than 256 are used, whose
  // picture is read at its own size (0 x 0 when the file cannot be read or decoded: the entry
  // stays). Null when the table is full.
  const Entry* Get(std::string_view path);
  int Count() const { return static_cast<int>(entries_.size()); }

  // The program's table.
  static FadePictureCache& Program();

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
};

// Reads a picture file (BMP through the skin's reader, other formats through the installed
// decoder) into out at its own size. False, out inactive, when it cannot be read or decoded.
bool ReadPictureFile(std::string_view path, DibCanvas& out);
