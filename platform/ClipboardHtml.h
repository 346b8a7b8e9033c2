// The clipboard's HTML flavour ("text/html") read as the core's text.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

// The bytes another program offered as "text/html", as Windows-1255 text: browsers offer UTF-8
// (with or without a byte-order mark, sometimes ended by NULs), some UTF-16 with its mark.
std::string FromClipboardHtml(const void* data, std::size_t size);

}  // namespace plat
