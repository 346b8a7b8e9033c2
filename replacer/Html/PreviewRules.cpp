#include "replacer/Html/PreviewRules.h"

#include "foundation/browser/PageCommand.h"

namespace replacer {

bool PreviewNavigationAllowed(std::string_view url, bool canOpenLocal) {
  if (url.empty()) return false;
  // In-page command links: Replacer has no commands, so they do nothing.
  if (url.back() == '!') return false;
  // The engine's own empty page, shown before the first document.
  if (url == "about:blank") return true;
  if (IsFileUrl(url) || IsLocalPath(url)) return canOpenLocal;
  return false;
}

std::string PreviewPageText(std::string_view text) {
  std::string page =
      "<html dir='rtl' style='border-style:none;'><head><meta http-equiv='Content-Type' "
      "content='text/html; charset=windows-1255'></head><body>";
  page.reserve(page.size() + text.size() + text.size() / 16 + 16);
  for (char c : text) {
    if (c == '\n') page += "<br>";
    else page += c;
  }
  page += "</body></html>";
  return page;
}

}  // namespace replacer
