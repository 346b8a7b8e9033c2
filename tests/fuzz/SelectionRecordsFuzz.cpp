// The record file of the pick list: every row is a stretch of the input that follows "\n#" and
// stands before a "^^", the rows come in input order without overlapping, and no row holds "^^".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "skin/dialogs/SelectionLists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t from = 1;
  for (const std::string& row : ParseSelectionRecords(text)) {
    if (row.find("^^") != std::string::npos) std::abort();
    const std::size_t at = text.find("\n#" + row + "^^", from - 1);
    if (at == std::string_view::npos) std::abort();
    from = at + row.size() + 4;
  }
  if (from > size + 1) std::abort();
  return 0;
}
