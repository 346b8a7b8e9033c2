#include "render/RenderDialogsUi.h"

#include <wx/utils.h>

#include "skin/dialogs/GenSelectionList.h"

// The commentaries' check list is the program's common selection list.
int RunSelectionListDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& names,
                           std::vector<bool>& checked) {
  return RunGenSelectionListDialog(parent, title, names, checked);
}

void SetBusyCursorUi(bool busy) {
  if (busy) {
    if (!wxIsBusy()) wxBeginBusyCursor();
  } else {
    while (wxIsBusy()) wxEndBusyCursor();
  }
}
