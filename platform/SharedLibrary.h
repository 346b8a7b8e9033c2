// Functions of a shared library that the program loads when it first needs them, rather than
// linking the library (which the system would load at every start, with all it depends on).
#pragma once

#include <span>
#include <string>

namespace plat {

// Opens the library (a file name that the system's loader looks for, e.g. "libz.so.1") and
// stores the address of the function names[i] in functions[i]. True when the library and every
// function were found; the library then stays loaded for the rest of the process. Otherwise
// error says what is missing, functions is left as it was and the library is closed again.
bool LoadLibraryFunctions(const char* library, std::span<const char* const> names, std::span<void*> functions,
                          std::string& error);

}  // namespace plat
