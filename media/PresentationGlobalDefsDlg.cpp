/*
 * Edits the general settings text of a presentation, held in globalDefs as a working copy of the
 * section's "keta" key. Open loads the copy and lists the books; each click on a pane or open-both
 * box is written into the copy at once, so choosing another book loses nothing. Accept stores the
 * copy in the bookmarks, while Cancel leaves them as they were. The caller fills bookmarks,
 * section and the two book lists before showing the dialog.
 */
#include "media/PresentationGlobalDefsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "foundation/config/ConfigFile.h"
#include "media/PresentationEditorDlg.h"
#include "media/PresentationEditorRules.h"
#include "media/PresentationGlobalDefs.h"
#include "platform/WxText.h"

namespace {

template <class T>
T* Item(wxWindow* dlg, int id) {
  return dynamic_cast<T*>(dlg->FindWindow(id));
}

}  // namespace

PresentationGlobalDefsDlg::PresentationGlobalDefsDlg(wxWindow* parent) {
  if (LoadPresentationDialogsResource()) wxXmlResource::Get()->LoadDialog(this, parent, "IDD_PRESENTATION_GLOBAL_DEFS");
  if (!GetHandle())
    Create(parent, wxID_ANY, wxString::FromUTF8("הגדרות מצגת כלליות"), wxDefaultPosition, wxSize(560, 400));
  info_ = Item<wxTextCtrl>(this, kInfoId);
  openBoth_ = Item<wxCheckBox>(this, kOpenBothId);
  mainPane_ = Item<wxCheckBox>(this, kMainPaneId);
  secondPane_ = Item<wxCheckBox>(this, kSecondPaneId);
  books_ = Item<wxComboBox>(this, kBooksId);
  for (wxWindow* child : GetChildren()) child->SetLayoutDirection(wxLayout_RightToLeft);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { SelectBook(books_ ? books_->GetSelection() : -1); }, kBooksId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetPane(true); }, kMainPaneId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetPane(false); }, kSecondPaneId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { SetOpenBoth(e.IsChecked()); }, kOpenBothId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // Accept has no way to refuse, so the dialog closes in any case.
        Accept();
        EndModal(wxID_OK);
      },
      wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { Open(); });
}

void PresentationGlobalDefsDlg::Open() {
  // Names are cut to the limit first and ids then to the number of names, so that each id has a
  // name at the same index. Names beyond the last id are not listed.
  if (bookNames.size() > static_cast<std::size_t>(kMaxBooks)) bookNames.resize(kMaxBooks);
  if (bookIds.size() > bookNames.size()) bookIds.resize(bookNames.size());
  if (bookmarks) {
    if (info_) info_->ChangeValue(plat::ToWx(PresentationEditorInfo(*bookmarks, section, true)));
    const char* keta = bookmarks->GetString(section, "keta", "");
    globalDefs = keta ? keta : "";
    const char* name = bookmarks->GetString(section, "name", "");
    ParsePresentationEvent(name ? name : "", event);
  }
  if (books_) {
    books_->Clear();
    for (std::size_t i = 0; i < bookIds.size(); ++i) books_->Append(plat::ToWx(bookNames[i]));
    if (!bookIds.empty()) books_->SetSelection(0);
  }
  // The presentation's own parameters are filed under book 0; without an entry the box is off.
  if (openBoth_) openBoth_->SetValue(GetGlobalDefInt(globalDefs, 0, "open_both", 0) != 0);
  // Selecting an entry in code sends no combo box event, so the pane boxes are set by this call.
  SelectBook(bookIds.empty() ? -1 : 0);
}

// Relies on the list having the order of bookIds. Gives -1 when nothing is selected, which callers
// must test before using it as an id.
int PresentationGlobalDefsDlg::SelectedBookId() const {
  const int index = books_ ? books_->GetSelection() : -1;
  if (index < 0 || index >= static_cast<int>(bookIds.size())) return -1;
  return bookIds[static_cast<std::size_t>(index)];
}

void PresentationGlobalDefsDlg::SelectBook(int index) {
  if (books_ && index >= 0 && index < static_cast<int>(bookIds.size()) && books_->GetSelection() != index)
    books_->SetSelection(index);
  const int id = SelectedBookId();
  // A book without a "panel" entry goes to the main pane, and so do the boxes when no book is
  // selected.
  const bool second = id >= 0 && GetGlobalDefInt(globalDefs, id, "panel", 0) != 0;
  if (mainPane_) mainPane_->SetValue(!second);
  if (secondPane_) secondPane_->SetValue(second);
}

// For book 12 a click on the second pane leaves "BookId:12_Par:panel=1_END;" in globalDefs. With
// no book selected the boxes change but nothing is recorded.
void PresentationGlobalDefsDlg::SetPane(bool mainPane) {
  if (mainPane_) mainPane_->SetValue(mainPane);
  if (secondPane_) secondPane_->SetValue(!mainPane);
  const int id = SelectedBookId();
  if (id >= 0) SetGlobalDefParam(globalDefs, id, "panel", mainPane ? "0" : "1");
}

void PresentationGlobalDefsDlg::SetOpenBoth(bool open) {
  if (openBoth_) openBoth_->SetValue(open);
  SetGlobalDefParam(globalDefs, 0, "open_both", open ? "1" : "0");
}

void PresentationGlobalDefsDlg::Accept() {
  // Just "keta" is written; the event's "name" key stays as it was.
  if (bookmarks) bookmarks->SetString(section, "keta", globalDefs);
}
