#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <vector>

namespace plat {

bool LoadLibraryFunctions(const char* library, std::span<const char* const> names, std::span<void*> functions,
                          std::string& error) {
  if (names.size() != functions.size()) {
    error = "the functions asked of " + std::string(library) + " do not fit their table";
    return false;
  }
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = why ? why : library + std::string(": cannot be loaded");
    return false;
  }
  std::vector<void*> found(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    found[i] = ::dlsym(handle, names[i]);
    if (!found[i]) {
      error = library + std::string(" has no function ") + names[i];
      ::dlclose(handle);
      return false;
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) functions[i] = found[i];
  return true;
}

}  // namespace plat
