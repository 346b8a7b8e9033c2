// The layouts of the action settings panel and of the windows behind its buttons, compiled into
// the library (resources/replacer/ActionDialogs.xrc).
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

class wxDialog;
class wxPanel;
class wxWindow;

namespace replacer {

// Loads the layouts into wx's resources (once); false when they cannot be read.
bool LoadActionDialogResources();
// Makes the window from the layout of that name.
bool LoadActionPanelLayout(wxPanel* panel, wxWindow* parent, const char* name);
bool LoadActionDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name);

// Windows-1255 text with CR LF (or lone CR) line breaks as a wx string with '\n' breaks, and
// back with CR LF.
wxString ToWxLines(std::string_view text);
std::string FromWxLines(const wxString& text);

}  // namespace replacer
