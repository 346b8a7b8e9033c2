// A page template: a file with named placeholders that the caller numbers, expanded with one
// value per number. No page of the program is built from one yet: the renderer writes its
// combined (mixed-display) pages directly.
//
// Defining a placeholder marks every occurrence of its name in the loaded text: a byte 1, a
// byte with its number (1..120) and as many bytes 2 as fill the rest of the name's length.
// Template files therefore must not contain bytes 1 and 2 themselves.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

class PageTemplate {
 public:
  static constexpr int kMaxPlaceholders = 120;
  // Files must be shorter than this many bytes.
  static constexpr std::size_t kMaxFileSize = 99996;

  // Reads a template file. A missing, unreadable or too long file leaves the template empty
  // and gives false. The defined names are forgotten either way.
  bool Load(std::string_view path);
  // Sets the template text directly (the same limits as Load).
  bool SetText(std::string_view text);

  // With number -1: a name defined before gets its number back and nothing changes; a new
  // name gets the next number (count plus one). Any other number is used as given. Then every
  // occurrence of the name is marked, when the name is longer than one character, the number
  // lies in 1..120 and the name's first byte taken as a signed value is below 121.
  int DefinePlaceholder(std::string_view name, int number = -1);

  // The text with every placeholder replaced by values[number - 1] (a number without a value
  // gives nothing); a marker with the number 0 ends the text.
  std::string Expand(std::span<const std::string> values) const;

  int PlaceholderCount() const { return static_cast<int>(names_.size()); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::vector<std::string> names_;
};
