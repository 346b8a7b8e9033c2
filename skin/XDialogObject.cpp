/*
 * Finds an object's look records and slider or makes them on demand; the object keeps ownership of
 * what it returns.
 */
#include "skin/XDialogObject.h"

XDialogObjectLook* XDialogObject::GetStateLook(int key, bool create) {
  for (const auto& look : looks_)
    if (look->key == key) return look.get();
  if (!create) return nullptr;
  auto look = std::make_unique<XDialogObjectLook>();
  look->key = key;
  looks_.push_back(std::move(look));
  return looks_.back().get();
}

XDialogSlider* XDialogObject::GetSlider() {
  if (!slider_) slider_ = std::make_unique<XDialogSlider>();
  return slider_.get();
}

void XDialogObject::MarkLooksUnread() {
  // Cached values stay; only the flag changes.
  for (const auto& look : looks_) look->read = false;
}
