// The boundary between the core's Windows-1255 text and wx's Unicode strings.
// Only user-interface code includes this header.
#pragma once

#include <wx/gdicmn.h>

#include <wx/string.h>

class wxControlWithItems;
class wxMenu;
class wxWindow;

#include <string>
#include <string_view>

namespace plat {

// Windows-1255 bytes to a wx string.
wxString ToWx(std::string_view text);
// A wx string to Windows-1255 bytes (characters the code page lacks become '?').
std::string FromWx(const wxString& text);

// Lays a pop-up menu out right to left (the program's menus are Hebrew): the menu, every item
// and its submenus, so call it once the items are in. Shown at a point, such a menu opens to
// the left of it; it is kept on the screen.
void SetMenuRightToLeft(wxMenu& menu);
// Whether a menu, all its items and their parts are laid out right to left (false where the
// toolkit gives no direction).
bool IsMenuRightToLeft(const wxMenu& menu);
// Where to show a right-to-left menu so that it opens to the left of a point (the toolkit
// places a menu's left edge at the point it is given): the point moved left by the menu's
// width. The toolkit keeps the menu on the screen.
wxPoint RightToLeftMenuPoint(const wxMenu& menu, wxPoint at, const wxWindow* owner);

// Lays the drop-down list of a combo box or a choice out right to left, its items standing at
// the right: the toolkit gives the list its own window, which does not follow the control's
// direction. The list is laid out again each time it opens, since the toolkit makes its rows
// anew as the items change.
void SetDropDownRightToLeft(wxControlWithItems& box);
// Whether the control's drop-down list and every part of it are laid out right to left (false
// where the toolkit gives no direction).
bool IsDropDownRightToLeft(const wxControlWithItems& box);
// Where the control's drop-down list shows on the screen; empty while it is closed.
wxRect DropDownScreenRect(const wxControlWithItems& box);

}  // namespace plat
