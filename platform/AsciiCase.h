// Comparing names without regard to the case of Latin letters (file names, process names, keys
// of the settings files). Bytes outside A-Z are compared as they are, so Hebrew text in
// Windows-1255 compares exactly.
#pragma once

#include <cstddef>
#include <string_view>

namespace plat {

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace plat
