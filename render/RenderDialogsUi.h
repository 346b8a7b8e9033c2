// The renderer's few windows: the list of check boxes in which the reader picks the
// commentaries of a combined book, and the wait cursor. The main window's RenderHost calls them.
#pragma once

#include <string>
#include <vector>

class wxWindow;

// A modal list of check boxes (at most 255 entries); the flags change only when the reader
// confirms. Returns 0 when cancelled, 1 when confirmed. Texts are Windows-1255.
int RunSelectionListDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& names,
                           std::vector<bool>& checked);
// The same list as a keyboard tree (the accessibility mode's): each name carries the word of its
// state, Space checks and unchecks, Enter confirms.
int RunTreeCheckListDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& names,
                           std::vector<bool>& checked);
// The wait cursor (busy) or the arrow.
void SetBusyCursorUi(bool busy);
