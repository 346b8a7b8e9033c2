/*
 * Holds the one program-wide function that answers whether Ctrl is held, and lets it be swapped
 * and put back.
 */
#include "skin/dialogs/DialogCore.h"

#include <utility>

namespace {
std::function<bool()>& CtrlReader() {
  static std::function<bool()> reader;
  return reader;
}
}  // namespace

bool IsCtrlHeldNow() {
  const auto& reader = CtrlReader();
  // An empty std::function would throw if called.
  return reader && reader();
}

std::function<bool()> SetCtrlHeldReader(std::function<bool()> reader) {
  std::function<bool()> old = std::move(CtrlReader());
  CtrlReader() = std::move(reader);
  return old;
}

bool HasCtrlHeldReader() { return static_cast<bool>(CtrlReader()); }
