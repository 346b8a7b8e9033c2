// Small helpers shared by the fuzz targets.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fuzz {

// A failed property ends the run so that libFuzzer keeps the input.
inline void Check(bool ok) {
  if (!ok) std::abort();
}

// A scratch file of this process, in memory where the system has /dev/shm.
inline std::string ScratchFile(const char* stem, const char* extension) {
  const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(base) + "/di7_" + stem + "_" + std::to_string(::getpid()) + extension;
}

}  // namespace fuzz
