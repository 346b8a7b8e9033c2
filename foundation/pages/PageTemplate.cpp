/*
 * Replaces named placeholders in a loaded text with marker bytes and later swaps those markers for
 * values. Load and SetText store the text and drop the known names. DefinePlaceholder then
 * rewrites the stored text in place, so names are defined after the text is set. Expand reads the
 * text without changing it and can run again with other values.
 */
#include "foundation/pages/PageTemplate.h"

#include "platform/Files.h"

namespace {
constexpr char kMarker = 1;
constexpr char kFill = 2;
}  // namespace

bool PageTemplate::Load(std::string_view path) {
  names_.clear();
  text_.clear();
  std::string data;
  if (!plat::ReadFile(path, data)) return false;
  return SetText(data);
}

bool PageTemplate::SetText(std::string_view text) {
  names_.clear();
  text_.clear();
  if (text.size() >= kMaxFileSize) return false;
  text_.assign(text);
  return true;
}

int PageTemplate::DefinePlaceholder(std::string_view name, int number) {
  if (number == -1) {
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i) + 1;
    // With 120 names held, a new name gets 121 back, is not stored and marks nothing.
    if (names_.size() >= static_cast<std::size_t>(kMaxPlaceholders)) return static_cast<int>(names_.size()) + 1;
    names_.emplace_back(name);
    number = static_cast<int>(names_.size());
  }
  if (name.size() > 1 && number >= 1 && number <= kMaxPlaceholders && static_cast<signed char>(name[0]) < 121) {
    // The marker keeps the name's length: a five-byte name with number 3 becomes 1, 3, 2, 2, 2,
    // and Expand skips the fill.
    std::string marker(name.size(), kFill);
    marker[0] = kMarker;
    marker[1] = static_cast<char>(number);
    std::size_t pos = 0;
    while ((pos = text_.find(name, pos)) != std::string::npos) {
      text_.replace(pos, name.size(), marker);
      pos += marker.size();
    }
  }
  return number;
}

std::string PageTemplate::Expand(std::span<const std::string> values) const {
  std::string out;
  out.reserve(text_.size() + 1024);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    char c = text_[i];
    if (c == kFill) continue;
    if (c != kMarker) {
      out += c;
      continue;
    }
    if (i + 1 >= text_.size()) break;
    unsigned number = static_cast<unsigned char>(text_[++i]);
    if (number == 0) break;
    if (number <= values.size()) out += values[number - 1];
  }
  return out;
}
