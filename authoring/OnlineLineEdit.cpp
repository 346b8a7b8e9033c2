/*
 * Text operations for a line edit that keep no state: each clamps the caller's positions into the
 * text, builds a new string from the pieces around them and returns it with a collapsed selection
 * as the caret.
 */
#include "authoring/OnlineLineEdit.h"

#include <algorithm>

namespace onlineedit {

namespace {
long Clamp(long v, std::size_t size) { return std::clamp(v, 0L, static_cast<long>(size)); }
}  // namespace

EditResult Exec(std::string_view text, long selStart, long selEnd, std::string_view prefix, std::string_view suffix,
                bool effectAll) {
  if (effectAll) {
    selStart = 0;
    selEnd = static_cast<long>(text.size());
  }
  selStart = Clamp(selStart, text.size());
  selEnd = Clamp(selEnd, text.size());
  // A selection given backwards, such as 5 to 2, is swapped; otherwise the length passed to substr
  // would be negative.
  if (selEnd < selStart) std::swap(selStart, selEnd);
  EditResult r;
  r.wrapped.append(prefix).append(text.substr(selStart, selEnd - selStart)).append(suffix);
  r.text.append(text.substr(0, selStart)).append(r.wrapped).append(text.substr(selEnd));
  // Wrapping 1 to 3 of "abcd" in "(" and ")" gives "a(bc)d" with the caret at 5.
  r.selStart = r.selEnd = selStart + static_cast<long>(r.wrapped.size());
  return r;
}

EditResult InsertPoint(std::string_view text, long selEnd, char point) {
  const long at = Clamp(selEnd, text.size());
  EditResult r;
  r.text.append(text.substr(0, at)).append(1, point).append(text.substr(at));
  r.selStart = r.selEnd = at + 1;
  return r;
}

}  // namespace onlineedit
