// Functions of a shared library that the program loads when it first needs them, rather than
// linking the library (which the system would load at every start, with all it depends on).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Opens the library (a file name that the system's loader looks for, e.g. "libz.so.1") and
// stores the address of the function names[i] in functions[i]. True when the library and every
// function were found; the library then stays loaded for the rest of the process. Otherwise
// error says what is missing, functions is left as it was and the library is closed again.
bool LoadLibraryFunctions(const char* library, std::span<const char* const> names, std::span<void*> functions,
                          std::string& error);

// Where a module of the program's own (the shared object baseName, e.g. "di7_media") is looked
// for, in order: beside the program, then where the build made it (builtPath; null for none).
std::vector<std::string> ProgramModulePaths(std::string_view baseName, const char* builtPath);

// Loads the first of the paths that exists, opens as a linked library would (every symbol bound
// now, and seen by what the module loads later) and whose function entry take accepts (take is
// given the function's address); that library stays loaded for the rest of the process (as does
// any other that opened: closing a library whose static set-up has run is not safe). Returns the path loaded; or empty,
// with why set to the last reason
// ("cannot load <path>: <loader's reason>", "not a <kind> module of this program: <path>", or
// "the <kind> module was not found").
std::string LoadProgramModule(const std::vector<std::string>& paths, const char* entry,
                              const std::function<bool(void* function)>& take, std::string_view kind, std::string& why);

}  // namespace plat
