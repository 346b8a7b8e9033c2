// The texts of Replacer's popup choice menu (PickFromPopupMenu in PopupChoiceUi.h).
#pragma once

#include <string>
#include <string_view>

namespace replacer {

// The longest text a menu entry shows.
constexpr int kPopupItemMaxLength = 1000;

// An item as its menu entry shows it: cut to maxLength characters (itself at most 1,000) with
// " ..." appended when it is longer.
std::string PopupItemText(std::string_view item, int maxLength);

}  // namespace replacer
