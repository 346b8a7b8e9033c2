// The process's memory.
#pragma once

#include <cstddef>

namespace plat {

// Makes the whole pages within [data, data + size) present and writable at once, where
// otherwise each would be faulted in when first written: one call in place of a fault a page.
// Does nothing where the system cannot; the memory holds the same either way.
void PopulateMemory(void* data, std::size_t size);

}  // namespace plat
