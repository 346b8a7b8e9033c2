/*
 * Cuts a text to a byte limit clamped to 0 to 1,000: with limit 5, "abcdefg" becomes "abcde ...".
 */
#include "replacer/PopupChoice.h"

#include <algorithm>

namespace replacer {

std::string PopupItemText(std::string_view item, int maxLength) {
  const std::size_t limit = static_cast<std::size_t>(std::clamp(maxLength, 0, kPopupItemMaxLength));
  if (item.size() <= limit) return std::string(item);
  std::string text(item.substr(0, limit));
  text += " ...";
  return text;
}

}  // namespace replacer
