#include "platform/WxText.h"

#include <wx/menu.h>

#include "platform/CodePage.h"

namespace plat {

wxString ToWx(std::string_view text) {
  std::string utf8 = cp1255::ToUtf8(text);
  return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::string FromWx(const wxString& text) {
  wxScopedCharBuffer buf = text.utf8_str();
  return cp1255::FromUtf8(std::string_view(buf.data(), buf.length()));
}

void SetMenuRightToLeft(wxMenu& menu) {
#ifdef __WXGTK__
  menu.SetLayoutDirection(wxLayout_RightToLeft);
#else
  (void)menu;
#endif
}

}  // namespace plat
