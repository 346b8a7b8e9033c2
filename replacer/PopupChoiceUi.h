// Replacer's popup choice menu: a list of texts offered as a left-to-right popup menu, the
// chosen one's index returned. Called from the user-interface thread.
#pragma once

#include <wx/gdicmn.h>

#include <span>
#include <string>
#include <string_view>

class wxWindow;

namespace replacer {

// Where the menu opens, in owner's client coordinates: at the left edge of owner's child
// control anchorId, 8 pixels below its bottom edge; without an anchor (0) or such a control,
// at the mouse cursor's x and 10 pixels below its y.
wxPoint PopupChoicePoint(wxWindow* owner, int anchorId);

// Offers the first count items (an empty item is a separator; entry i chooses item i), each cut
// to maxLength characters (at most 1,000) with " ..." after a longer one; a non-empty item equal
// to current carries a check mark. The menu's top-left corner is at PopupChoicePoint. owner is
// the main window (the program's top window when null). Returns the chosen item's index, or -1
// when the menu was dismissed; a menu without items is not shown and gives -1.
int PickFromPopupMenu(std::span<const std::string> items, int count, int anchorId, std::string_view current,
                      int maxLength, wxWindow* owner = nullptr);

}  // namespace replacer
