/*
 * Runs the modal check lists and switches the wait cursor. Names and flags are matched by index in
 * both lists; the tree version works on a temporary copy of the flags and writes it back only
 * after wxID_OK, so cancelling changes nothing.
 */
#include "render/RenderDialogsUi.h"

#include <wx/utils.h>

#include <algorithm>
#include <memory>

#include "platform/CodePage.h"
#include "skin/dialogs/GenSelectionListUi.h"
#include "skin/dialogs/TreeSelectionListDlg.h"

// The commentaries' check list is the program's common selection list.
int RunSelectionListDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& names,
                           std::vector<bool>& checked) {
  return RunGenSelectionListDialog(parent, title, names, checked);
}

int RunTreeCheckListDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& names,
                           std::vector<bool>& checked) {
  TreeSelectionListDlg dlg(parent);
  // Names beyond kMaxItems are not shown, and their flags stay as they were.
  const int n = std::min(static_cast<int>(names.size()), TreeSelectionListDlg::kMaxItems);
  // The words a screen reader reads with each name.
  dlg.checkedMark = cp1255::W("(מסומן)");
  dlg.uncheckedMark = cp1255::W("(לא מסומן)");
  // std::vector<bool> packs its bits and cannot supply a bool pointer, so the dialog gets a plain
  // array. The extra element keeps it from being empty when there are no names.
  std::unique_ptr<bool[]> flags(new bool[static_cast<std::size_t>(n) + 1]());
  for (int i = 0; i < n; ++i) {
    flags[i] = static_cast<std::size_t>(i) < checked.size() && checked[static_cast<std::size_t>(i)];
    dlg.texts[static_cast<std::size_t>(i)] =
        names[static_cast<std::size_t>(i)] + " " + (flags[i] ? dlg.checkedMark : dlg.uncheckedMark);
  }
  dlg.count = n;
  dlg.title = title;
  dlg.checkFlags = flags.get();
  if (dlg.DoModal() != wxID_OK) return 0;
  // This only ever lengthens the vector, so flags past the shown entries survive.
  checked.resize(std::max(checked.size(), static_cast<std::size_t>(n)));
  for (int i = 0; i < n; ++i) checked[static_cast<std::size_t>(i)] = flags[i];
  return 1;
}

void SetBusyCursorUi(bool busy) {
  if (busy) {
    // wxWidgets counts nested busy cursors. Starting one only when none is active avoids stacking,
    // and the loop below unwinds every level, including those begun elsewhere.
    if (!wxIsBusy()) wxBeginBusyCursor();
  } else {
    while (wxIsBusy()) wxEndBusyCursor();
  }
}
