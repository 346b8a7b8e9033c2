/*
 * Shows a page's contents links as a tree in a modal dialog and leaves the picked anchor in
 * chosenAnchor, which stays empty when none was accepted. pageText must be set before ShowModal
 * and stay unchanged until it returns, because the tree items keep only byte offsets into it and
 * Accept reads the anchor from there.
 */
#include "foundation/pages/IndexJumpDlg.h"

#include <wx/sizer.h>

#include "platform/WxText.h"

namespace {

// Where the item's anchor stands in the page text.
class AnchorData : public wxTreeItemData {
 public:
  explicit AnchorData(std::size_t position) : position(position) {}
  std::size_t position;
};

}  // namespace

IndexJumpDlg::IndexJumpDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("תוכן עניינים"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  SetLayoutDirection(wxLayout_RightToLeft);
  tree_ = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
  tree_->SetLayoutDirection(wxLayout_RightToLeft);
  ok_ = new wxButton(this, wxID_OK, wxString::FromUTF8("בצע"));
  ok_->SetDefault();

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(tree_, 1, wxEXPAND | wxALL, 7);
  sizer->Add(ok_, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 7);
  SetSizer(sizer);
  SetSize(ConvertDialogToPixels(wxSize(350, 311)));
  CentreOnParent();

  Bind(wxEVT_BUTTON, &IndexJumpDlg::OnOk, this, wxID_OK);
  tree_->Bind(wxEVT_TREE_ITEM_ACTIVATED, &IndexJumpDlg::OnActivated, this);
  Bind(wxEVT_CHAR_HOOK, &IndexJumpDlg::OnCharHook, this);
}

bool IndexJumpDlg::FillTree() {
  tree_->DeleteAllItems();
  std::vector<IndexJumpEntry> entries = BuildIndexJumpTree(pageText);
  if (entries.empty()) return false;
  wxTreeItemId root = tree_->AddRoot(wxString());
  std::vector<wxTreeItemId> items;
  items.reserve(entries.size());
  for (const IndexJumpEntry& e : entries) {
    // A parent's index is lower than its child's, so its tree item already exists here.
    wxTreeItemId parent = e.parent < 0 ? root : items[static_cast<std::size_t>(e.parent)];
    // The tree control owns the AnchorData and deletes it with the item.
    items.push_back(tree_->AppendItem(parent, plat::ToWx(e.caption), -1, -1, new AnchorData(e.position)));
  }
  return true;
}

int IndexJumpDlg::ShowModal() {
  chosenAnchor.clear();
  // A page without contents links gives wxID_CANCEL at once and no window appears.
  if (!FillTree()) return wxID_CANCEL;
  tree_->SetFocus();
  return wxDialog::ShowModal();
}

void IndexJumpDlg::Accept() {
  wxTreeItemId item = tree_->GetSelection();
  if (!item.IsOk()) return;
  auto* data = dynamic_cast<AnchorData*>(tree_->GetItemData(item));
  if (!data) return;
  std::string anchor = IndexJumpAnchorAt(pageText, data->position);
  if (anchor.empty()) return;
  chosenAnchor = anchor;
  // EndModal is valid only while the dialog runs modally; otherwise just the return code is
  // recorded.
  if (IsModal()) EndModal(wxID_OK);
  else SetReturnCode(wxID_OK);
}

// The hook sees keys before the focused control, so Enter accepts even while the tree has the
// focus. Other keys must be skipped, or the tree would lose its arrow keys.
void IndexJumpDlg::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
    Accept();
    return;
  }
  event.Skip();
}
