/*
 * Puts a wxWidgets window around TreeSelectionCore. The constructor builds the controls, and
 * OnInit fills them from the core when the dialog is about to show. Clicks, activated rows and
 * keys go to the core as an item index, read from the data attached to the selected row. The core
 * answers through the overrides at the end, which write to the tree and the status field. items_
 * links the two sides: it maps a core index to a tree row and holds no valid ids until OnInit has
 * run.
 */
#include "skin/dialogs/TreeSelectionListDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include "platform/WxText.h"

namespace {

// The index an item carries.
class IndexData : public wxTreeItemData {
 public:
  // The tree owns this object once it is attached to an item and deletes it with the item.
  explicit IndexData(int index) : index(index) {}
  int index;
};

}  // namespace

TreeSelectionListDlg::TreeSelectionListDlg(wxWindow* parent) {
  wxDialog::Create(parent, wxID_ANY, plat::ToWx(Caption()), wxDefaultPosition, wxSize(340, 420),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  const wxSize client = GetClientSize();
  // Heights are counted up from the bottom edge: the tree ends 82 above it, the status field runs
  // from 76 to 50, and the buttons from 42 to 12.
  tree_ = new wxTreeCtrl(this, kTreeId, wxPoint(10, 10), wxSize(client.x - 20, client.y - 92),
                         wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_NO_LINES | wxTR_FULL_ROW_HIGHLIGHT | wxBORDER_SUNKEN);
  // Right to left, as the texts read.
  tree_->SetLayoutDirection(wxLayout_RightToLeft);
  status_ = new wxTextCtrl(this, kStatusId, wxEmptyString, wxPoint(10, client.y - 76), wxSize(client.x - 20, 26),
                           wxTE_READONLY | wxTE_RIGHT);
  const int y = client.y - 42;
  new wxButton(this, wxID_OK, "OK", wxPoint(client.x - 84, y), wxSize(74, 30));
  new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(client.x - 164, y), wxSize(74, 30));
  new wxButton(this, kAllId, "All", wxPoint(90, y), wxSize(74, 30));
  new wxButton(this, kNoneId, "None", wxPoint(10, y), wxSize(74, 30));
  // The buttons and the status field of the check marks show only with flags.
  for (int id : {kAllId, kNoneId, kStatusId}) FindWindow(id)->Hide();
  Bind(wxEVT_INIT_DIALOG, &TreeSelectionListDlg::OnInit, this);
  // The char hook comes before the ordinary key events of the focused child, so the tree cannot
  // swallow a key first.
  Bind(wxEVT_CHAR_HOOK, &TreeSelectionListDlg::OnCharHook, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MarkAll(true); }, kAllId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MarkAll(false); }, kNoneId);
  Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OnOK(); }, kTreeId);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
}

int TreeSelectionListDlg::DoModal() { return ShowModal(); }

void TreeSelectionListDlg::OnInit(wxInitDialogEvent&) {
  // The caption is read again at showing time, so a change since construction appears.
  SetTitle(plat::ToWx(Caption()));
  TreeSelectionCore::Init();
  tree_->DeleteAllItems();
  const wxTreeItemId root = tree_->AddRoot(wxEmptyString);
  wxTreeItemId initial;
  for (int i = 0; i < ItemCount(); ++i) {
    // ItemCount() must not exceed kMaxItems, the size of items_, since the index is not checked
    // here.
    items_[static_cast<std::size_t>(i)] = tree_->AppendItem(root, plat::ToWx(ShownText(i)), -1, -1, new IndexData(i));
    if (i == initialIndex) initial = items_[static_cast<std::size_t>(i)];
  }
  // An initialIndex outside the items leaves this id invalid, and no row is selected here.
  if (initial.IsOk()) {
    tree_->EnsureVisible(initial);
    tree_->SelectItem(initial);
  }
  FindWindow(wxID_OK)->SetLabel(plat::ToWx(OkText()));
  FindWindow(wxID_CANCEL)->SetLabel(plat::ToWx(CancelText()));
  FindWindow(kAllId)->SetLabel(plat::ToWx(AllText()));
  FindWindow(kNoneId)->SetLabel(plat::ToWx(NoneText()));
  for (int id : {kAllId, kNoneId, kStatusId}) FindWindow(id)->Show(HasChecks());
  status_->ChangeValue(wxEmptyString);
  tree_->SetFocus();
}

int TreeSelectionListDlg::SelectedIndex() const {
  const wxTreeItemId item = tree_->GetSelection();
  // No selection, or a row without IndexData such as the root, gives -1.
  if (!item.IsOk()) return -1;
  const auto* data = dynamic_cast<IndexData*>(tree_->GetItemData(item));
  return data ? data->index : -1;
}

void TreeSelectionListDlg::OnCharHook(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) key = kKeyEnter;
  if (key == WXK_SPACE) key = kKeySpace;
  if (key == 'a') key = 'A';
  if (key == 'n') key = 'N';
  if (key == kKeyEnter || key == kKeySpace || key == kKeyAll || key == kKeyNone) {
    // A key the core has used stops here; otherwise Skip() below passes it on to the focused
    // control.
    if (OnKeyDown(key, event.ControlDown(), SelectedIndex())) return;
  }
  event.Skip();
}

void TreeSelectionListDlg::OnDialogTimer(unsigned id) {
  if (id == kTimerId) OnTick();
}

void TreeSelectionListDlg::SetTreeItemText(int index, const std::string& text) {
  // An index out of range, or a row not yet created, is ignored.
  if (index >= 0 && index < kMaxItems && items_[static_cast<std::size_t>(index)].IsOk())
    tree_->SetItemText(items_[static_cast<std::size_t>(index)], plat::ToWx(text));
}

void TreeSelectionListDlg::SetStatusField(const std::string& text) { status_->ChangeValue(plat::ToWx(text)); }

void TreeSelectionListDlg::FocusStatus() { status_->SetFocus(); }

void TreeSelectionListDlg::FocusTree() { tree_->SetFocus(); }
