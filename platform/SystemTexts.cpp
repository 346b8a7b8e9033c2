#include "platform/SystemTexts.h"

#include <clocale>
#include <initializer_list>

namespace plat {

bool UseHebrewSystemTexts() {
  // The spellings a Debian system gives the generated Hebrew locale.
  for (const char* name : {"he_IL.UTF-8", "he_IL.utf8", "he_IL"}) {
    if (std::setlocale(LC_MESSAGES, name) != nullptr) return true;
  }
  return false;
}

}  // namespace plat
