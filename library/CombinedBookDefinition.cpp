/*
 * Reads and writes combined book definitions as a layer count followed by sections numbered from
 * File1. Load turns each accepted section into a layer whose path lies under the definition's own
 * folder; Write puts a book header and title line before the same kind of settings. Both keep the
 * order of the layers, and Load starts by dropping what an earlier call read.
 */
#include "library/CombinedBookDefinition.h"

#include "foundation/config/ConfigFile.h"
#include "platform/Files.h"

namespace {

// A layer name must stay inside the definition's folder.
bool IsSafeLayerName(std::string_view name) {
  // Separators are normalized first so that the checks below need to look for '/' only.
  std::string norm = plat::NormalizeSeparators(name);
  if (norm.empty() || norm[0] == '/' || (norm.size() > 1 && norm[1] == ':')) return false;
  std::size_t pos = 0;
  while (pos <= norm.size()) {
    std::size_t end = norm.find('/', pos);
    if (end == std::string::npos) end = norm.size();
    // Whole parts are compared: "a/../b" is refused at its second part, while "..a" passes.
    if (norm.compare(pos, end - pos, "..") == 0) return false;
    pos = end + 1;
  }
  return true;
}

}  // namespace

bool CombinedBookDefinition::Load(std::string_view definitionPath) {
  layers_.clear();
  declaredCount_ = 0;
  ConfigFile file;
  if (!file.Load(definitionPath)) return false;
  declaredCount_ = file.GetInt("General", "FilesNumber", "0");
  std::string folder = plat::FolderOf(plat::NormalizeSeparators(definitionPath));
  // A skipped section leaves no gap: when File2 is refused, File3 becomes the second layer, so
  // Layers() can be shorter than DeclaredCount().
  for (int k = 1; k <= declaredCount_ && k <= kMaxLayers; ++k) {
    std::string section = "File" + std::to_string(k);
    const char* name = file.GetString(section, "FileName");
    if (!name || !IsSafeLayerName(name)) continue;
    const char* suffix = file.GetString(section, "Suffix", "");
    CombinedBookLayer layer;
    layer.fileName = name;
    layer.path = plat::JoinPath(folder, plat::NormalizeSeparators(name));
    layer.suffix = suffix ? suffix : "";
    layers_.push_back(std::move(layer));
  }
  return !layers_.empty();
}

bool CombinedBookDefinition::Write(std::string_view path, int uniqueId, int mixedDisplay, std::string_view title,
                                   const std::vector<CombinedBookLayer>& layers) {
  std::string text = "&UniqueId=" + std::to_string(uniqueId) + "&MixedDisplay=" + std::to_string(mixedDisplay) + "\r\n";
  text += "$ ";
  text += title;
  text += "\r\n";
  ConfigFile file;
  file.SetInt("General", "FilesNumber", static_cast<int>(layers.size()));
  for (std::size_t i = 0; i < layers.size(); ++i) {
    std::string section = "File" + std::to_string(i + 1);
    file.SetString(section, "FileName", layers[i].fileName);
    if (ConfigEntry* e = file.FindEntry(section, "FileName")) e->quoted = true;
    if (!layers[i].suffix.empty()) file.SetString(section, "Suffix", layers[i].suffix);
  }
  text += file.SaveToText(true, false, false);
  return plat::WriteFileAtomic(path, text);
}
