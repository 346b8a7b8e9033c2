/*
 * Picks the decoding by the leading byte-order mark: FF FE means UTF-16LE, anything else is taken
 * as UTF-8.
 */
#include "platform/ClipboardHtml.h"

#include <wx/strconv.h>
#include <wx/string.h>

#include <string_view>

#include "platform/CodePage.h"
#include "platform/WxText.h"

namespace plat {

std::string FromClipboardHtml(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (!bytes || size == 0) return {};
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
    return FromWx(wxString(reinterpret_cast<const char*>(bytes + 2), wxMBConvUTF16LE(), size - 2));
  std::string_view utf8(reinterpret_cast<const char*>(bytes), size);
  // The mark and trailing NULs go before conversion, as FromUtf8 copies ASCII bytes, NUL included,
  // unchanged.
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  while (!utf8.empty() && utf8.back() == '\0') utf8.remove_suffix(1);
  return cp1255::FromUtf8(utf8);
}

}  // namespace plat
