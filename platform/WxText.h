// The boundary between the core's Windows-1255 text and wx's Unicode strings.
// Only user-interface code includes this header.
#pragma once

#include <wx/string.h>

class wxMenu;

#include <string>
#include <string_view>

namespace plat {

// Windows-1255 bytes to a wx string.
wxString ToWx(std::string_view text);
// A wx string to Windows-1255 bytes (characters the code page lacks become '?').
std::string FromWx(const wxString& text);

// Lays a pop-up menu out right to left (the program's menus are Hebrew).
void SetMenuRightToLeft(wxMenu& menu);

}  // namespace plat
