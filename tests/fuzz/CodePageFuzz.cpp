// The code page: any byte string survives Windows-1255 -> UTF-8 -> Windows-1255, and any
// UTF-8 input converts without reading outside its bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::size_t bad = 0;
  if (cp1255::FromUtf8(cp1255::ToUtf8(bytes), &bad) != bytes || bad != 0) std::abort();
  std::string back = cp1255::FromUtf8(bytes, &bad);
  if (back.size() > bytes.size()) std::abort();
  std::u32string wide = cp1255::ToUtf32(bytes);
  if (cp1255::FromUtf32(wide) != bytes) std::abort();
  return 0;
}
