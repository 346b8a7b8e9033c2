#include "platform/Memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace plat {

void PopulateMemory(void* data, std::size_t size) {
#if defined(__linux__)
  // MADV_POPULATE_WRITE (Linux 5.14); an older system refuses it and the pages fault as before.
  constexpr int kPopulateWrite = 23;
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  if (!data || page == 0) return;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
  if (end <= begin) return;
  ::madvise(reinterpret_cast<void*>(begin), end - begin, kPopulateWrite);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace plat
