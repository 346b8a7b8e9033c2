// A combined book (mixed display): a definition file that names the layer files shown
// together, the first being the main text. It begins like a book file (a header line with
// "&UniqueId=" and "&MixedDisplay=", a title line) and goes on as a settings file:
//   [General] FilesNumber=<number of layers>
//   [File1] .. [FileN] FileName="<a file in the definition's folder>", Suffix=<layer label>
// The library scan takes the header and title like any book's; readers of the layers use this.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CombinedBookLayer {
  std::string fileName;  // as written in the definition
  std::string path;      // in the definition's folder
  std::string suffix;    // the layer's label
};

class CombinedBookDefinition {
 public:
  // The export keeps a table of this many layers; further ones are not read.
  static constexpr int kMaxLayers = 64;

  // Reads the layers. A FileName that is empty, absolute or climbs out of the definition's
  // folder ("..") is skipped. False when the file cannot be read or names no layer.
  bool Load(std::string_view definitionPath);
  const std::vector<CombinedBookLayer>& Layers() const { return layers_; }
  int DeclaredCount() const { return declaredCount_; }

  // Writes a definition file (CR LF, through a temporary file).
  static bool Write(std::string_view path, int uniqueId, int mixedDisplay, std::string_view title,
                    const std::vector<CombinedBookLayer>& layers);

 private:
  std::vector<CombinedBookLayer> layers_;
  int declaredCount_ = 0;
};
