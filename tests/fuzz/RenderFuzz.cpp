// The renderer's readers of book lines over any bytes: link escapes, the cantillation code,
// macro calls and the whole-text formatter. A link's target must never leave its attribute.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/BookRenderer.h"
#include "render/BookTextFilters.h"
#include "render/LinkEscape.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
using fuzz::Check;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string line = "<!--exa" + std::string(in);

  // Decoding what was encoded gives the text back up to its first NUL.
  std::string plain(in.substr(0, in.find('\0')));
  Check(LinkEscapeTranscode(LinkEscapeTranscode(in, false), true) == plain);

  for (const std::string& l : {std::string(in), line}) {
    std::string html = RenderLinkEscape(l);
    LinkEscapeFields f = ParseLinkEscape(l);
    if (f.closed && !f.link.empty()) {
      // One link: its attribute is closed by the '"' right after "!", and the target holds none.
      std::size_t open = html.find("<a href=\"#");
      Check(open != std::string::npos);
      std::size_t close = html.find('"', open + 9);
      Check(close != std::string::npos && close > open + 9 && html[close - 1] == '!');
      Check(html.compare(close, 2, "\">") == 0);
    }
    if (!f.isEscape) Check(html == l);
  }
  std::string decoded = DecodeTaamimCodes(in);
  std::string stripped = StripTaamimCodes(in);
  Check(stripped.size() <= in.size());
  std::string macros = StripMacroCalls(in);
  Check(macros.size() <= in.size());
  std::string out;
  FormatTextAsHtml(out, in, nullptr);
  std::string name(in);
  TransliterateToLatinName(name);
  Check(name.find("__") == std::string::npos);
  return 0;
}
