/*
 * Loads shared objects at run time and finds functions in them by name. One way fills a whole
 * table from a single library or fails as a unit; the other tries the candidate files of a program
 * module in order until the caller's take accepts the entry function. On success the handle is
 * left open, because the addresses handed out point into the loaded code.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <vector>

#include "platform/Files.h"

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
  // Copied only after the last lookup has succeeded, so a name missing halfway cannot leave a
  // half-filled table.
  for (std::size_t i = 0; i < names.size(); ++i) functions[i] = found[i];
  return true;
}

std::vector<std::string> ProgramModulePaths(std::string_view baseName, const char* builtPath) {
  std::vector<std::string> out{JoinPath(ExecutableFolder(), std::string(baseName) + ".so")};
  if (builtPath && *builtPath) out.emplace_back(builtPath);
  return out;
}

std::string LoadProgramModule(const std::vector<std::string>& paths, const char* entry,
                              const std::function<bool(void* function)>& take, std::string_view kind,
                              std::string& why) {
  why.clear();
  for (const std::string& path : paths) {
    // A missing file does not touch why, so an earlier path's load error survives; "was not found"
    // is reported only when none of the paths existed.
    if (!FileExists(path)) continue;
    void* handle = ::dlopen(ToSystemPath(path).c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
      const char* reason = ::dlerror();
      why = "cannot load " + path + (reason ? std::string(": ") + reason : std::string());
      continue;
    }
    void* function = ::dlsym(handle, entry);
    if (!function || !take(function)) {
      why = "not a " + std::string(kind) + " module of this program: " + path;
      continue;
    }
    return path;
  }
  if (why.empty()) why = "the " + std::string(kind) + " module was not found";
  return {};
}

}  // namespace plat
