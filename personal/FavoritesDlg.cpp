/*
 * Shows one bookmark's properties in a modal dialog and takes the editable ones back. The caller
 * fills properties before DoModal; OnInit copies them into the controls and hides the start-up
 * controls unless the bookmark is of the remember kind. StoreControls copies name, loading choice
 * and start-up flag back, on OK and on each click of the check box.
 */
#include "personal/FavoritesDlg.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "skin/dialogs/CommonDialogUi.h"

extern const char* const kFavoritesDlgXrc;

namespace {

bool LoadFavoritesDlgResource() { return plat::LoadEmbeddedXrc(kFavoritesDlgXrc, "di7-favorites-dlg.xrc"); }

template <class T>
T* Item(wxWindow* dlg, int id) {
  // Null for a missing control or one of another class, which is why the members are tested before
  // use.
  return dynamic_cast<T*>(dlg->FindWindow(id));
}

}  // namespace

const char* FavoritesDlgCaptionUtf8(bool remember) { return remember ? "זכור את מקומי בספר זה" : "הגדרות סימניה"; }

FavoritesDlg::FavoritesDlg(wxWindow* parent) : XDialog(kDialogId, parent) {
  if (LoadFavoritesDlgResource()) CreateFromResource("IDD_FAVORITES");
  if (!GetHandle()) Create(wxString::FromUTF8("סימניה"), wxDefaultPosition, wxSize(560, 340));
  book_ = Item<wxTextCtrl>(this, kBookTextId);
  anchor_ = Item<wxTextCtrl>(this, kAnchorTextId);
  exact_ = Item<wxTextCtrl>(this, kExactTextId);
  unique_ = Item<wxTextCtrl>(this, kUniqueTextId);
  name_ = Item<wxTextCtrl>(this, kNameId);
  loadingChoice_ = Item<wxComboBox>(this, kLoadingChoiceId);
  loadAtStartup_ = Item<wxCheckBox>(this, kLoadAtStartupId);
  for (wxTextCtrl* edit : {book_, anchor_, exact_, unique_, name_})
    if (edit) edit->SetMaxLength(kMaxPropertyChars);
  // The layout stands as the resource draws it (labels at the right of their fields); the texts
  // inside the controls run right to left.
  for (wxWindow* child : GetChildren()) child->SetLayoutDirection(wxLayout_RightToLeft);
  // The position of an entry is the value kept in properties.loadingChoice: 0 no automatic
  // loading, 1 the upper pane, 2 the lower pane. Changing the order would change what the stored
  // numbers mean.
  if (loadingChoice_)
    for (const char* item : {"ללא טעינה אוטומטית", "טעינה אוטומטית לפנל עליון", "טעינה אוטומטית לפנל תחתון"})
      loadingChoice_->Append(wxString::FromUTF8(item));
  // The controls are filled when the dialog is initialised, not here, because the caller sets
  // properties after construction.
  Bind(wxEVT_INIT_DIALOG, &FavoritesDlg::OnInit, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
  // The check box's click takes the controls into the members at once.
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { StoreControls(); }, kLoadAtStartupId);
}

int FavoritesDlg::DoModal() { return ShowModal(); }

void FavoritesDlg::OnInit(wxInitDialogEvent&) {
  InitXDialog("FavoritesDlg", "Dialog", "Galery.xdl", true, false, kDialogId, "");
  SetTitle(wxString::FromUTF8(FavoritesDlgCaptionUtf8(properties.remember)));
  // Hidden controls still receive their values below and StoreControls still reads them, so a
  // plain bookmark's loading settings come back unchanged.
  if (!properties.remember) {
    if (loadingChoice_) loadingChoice_->Hide();
    ShowObject("teina_text", false);
    if (loadAtStartup_) loadAtStartup_->Hide();
  }
  if (book_) book_->ChangeValue(plat::ToWx(properties.bookText));
  if (anchor_) anchor_->ChangeValue(plat::ToWx(properties.anchorText));
  if (exact_) exact_->ChangeValue(plat::ToWx(properties.exactText));
  if (unique_) unique_->ChangeValue(plat::ToWx(properties.uniqueText));
  if (name_) {
    // The name is selected whole, so typing replaces it at once.
    name_->ChangeValue(plat::ToWx(properties.name));
    name_->SetFocus();
    name_->SelectAll();
  }
  if (loadingChoice_) loadingChoice_->SetSelection(properties.loadingChoice);
  if (loadAtStartup_) loadAtStartup_->SetValue(properties.loadAtStartup);
  Refresh(false);
}

// Reads only the three editable values; the book, anchor, exact and unique texts are shown but
// never written back. A missing control leaves its property as it was. Because a click on the
// check box also runs this, properties can already differ from the caller's values when the dialog
// ends with wxID_CANCEL.
void FavoritesDlg::StoreControls() {
  if (name_) properties.name = plat::FromWx(name_->GetValue());
  if (loadingChoice_) properties.loadingChoice = loadingChoice_->GetSelection();
  if (loadAtStartup_) properties.loadAtStartup = loadAtStartup_->GetValue();
}

void FavoritesDlg::OnOK() {
  // Must come before EndModal, so that the caller finds the final values when DoModal returns.
  StoreControls();
  EndModal(wxID_OK);
}
