/*
 * Runs a pick list in a modal window and leaves the decisions to SelectionListCore. The caller
 * fills the core's public fields before DoModal; showing the dialog then triggers OnInit, which
 * builds the rows, copies them into the list control and selects the initial row. The buttons and
 * the double click pass the list's selected row to the core, and its answer decides whether the
 * dialog closes or two rows are redrawn. Both ways of closing meet in Finish.
 */
#include "skin/dialogs/SelectionListDlg.h"

#include <wx/button.h>

#include "foundation/lists/MyList.h"
#include "platform/WxText.h"

namespace {
constexpr int kWidth = 380;
constexpr int kHeight = 440;
}  // namespace

SelectionListDlg::SelectionListDlg(wxWindow* parent) : XDialog(kDialogId, parent) {
  Create(wxEmptyString, wxDefaultPosition, wxSize(kWidth, kHeight),
         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxFRAME_SHAPED);
  const wxSize client = GetClientSize();
  // The list ends 53 pixels above the client's bottom (11 from the top, 64 off the height) and the
  // buttons start at 42, which leaves an 11 pixel gap between them.
  list_ = new MyList(this, kListId, wxPoint(11, 11), wxSize(client.x - 22, client.y - 64),
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
  new wxButton(this, wxID_OK, "OK", wxPoint(client.x - 100, client.y - 42), wxSize(90, 30));
  new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(client.x - 200, client.y - 42), wxSize(90, 30));
  up_ = new wxButton(this, kUpId, "^", wxPoint(10, client.y - 42), wxSize(40, 30));
  down_ = new wxButton(this, kDownId, "v", wxPoint(56, client.y - 42), wxSize(40, 30));
  Bind(wxEVT_INIT_DIALOG, &SelectionListDlg::OnInit, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveUp(); }, kUpId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveDown(); }, kDownId);
  Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnListDoubleClick(); }, kListId);
  // The event is not skipped, so wxDialog's own close handling does not run and the title bar's
  // close acts exactly as Cancel.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
}

SelectionListDlg::~SelectionListDlg() = default;

int SelectionListDlg::DoModal() { return ShowModal(); }

void SelectionListDlg::OnInit(wxInitDialogEvent&) {
  InitXDialog("SelectionListDlg", "Dialog", "Galery.xdl", true, false, kDialogId, "");
  SetTitle(plat::ToWx(title));
  list_->Init(false);
  list_->SetColumnCount(1);
  list_->SetColumnWidth(0, kColumnWidth);
  list_->RebuildColumns();
  // Must come before FillList and InitialRow, which read what it builds.
  BuildRows();
  // The move buttons belong to the reorder mode only.
  up_->Show(ShowsMoveButtons());
  down_->Show(ShowsMoveButtons());
  FillList();
  if (InitialRow() >= 0) list_->SelectItem(InitialRow());
  if (wxWindow* ok = FindWindow(wxID_OK)) ok->SetLabel(plat::ToWx(OkText()));
  if (wxWindow* cancel = FindWindow(wxID_CANCEL)) cancel->SetLabel(plat::ToWx(CancelText()));
}

void SelectionListDlg::FillList() {
  list_->DeleteAllItems();
  for (const std::string& row : Rows()) {
    const int r = list_->AddItem();
    list_->SetText(0, r, row);
  }
}

void SelectionListDlg::OnOK() {
  // GetNextItem gives -1 when nothing is selected; Confirm turns that down except in the reorder
  // mode, and the dialog then stays open.
  const long selected = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (!Confirm(static_cast<int>(selected))) return;
  Finish(wxID_OK);
}

void SelectionListDlg::OnCancel() { Finish(wxID_CANCEL); }

void SelectionListDlg::Finish(int code) {
  SetReturnCode(code);
  // EndModal is valid only while a modal loop runs; a dialog shown without one is just hidden.
  if (IsModal()) EndModal(code);
  else Hide();
}

void SelectionListDlg::OnMoveUp() {
  const int from = static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  const int to = MoveUp(from);
  // Leave before any indexing: with no selection, from is -1 here.
  if (to < 0) return;
  // The core has already exchanged the two entries, so rewriting both rows from Rows() shows the
  // new order without refilling the list.
  list_->SetText(0, from, Rows()[static_cast<std::size_t>(from)]);
  list_->SetText(0, to, Rows()[static_cast<std::size_t>(to)]);
  list_->ClearSelection();
  list_->SelectItem(to);
}

void SelectionListDlg::OnMoveDown() {
  const int from = static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  const int to = MoveDown(from);
  if (to < 0) return;
  list_->SetText(0, from, Rows()[static_cast<std::size_t>(from)]);
  list_->SetText(0, to, Rows()[static_cast<std::size_t>(to)]);
  list_->ClearSelection();
  // The selection follows the moved entry, so repeated clicks carry the same entry further down.
  list_->SelectItem(to);
}

void SelectionListDlg::OnListDoubleClick() {
  if (DoubleClickActsAsOk()) OnOK();
}
