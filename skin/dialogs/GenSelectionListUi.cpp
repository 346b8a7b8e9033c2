/*
 * Lets the user tick names in a modal dialog and gives the ticks back to the caller.
 * RunGenSelectionListDialog copies names and flags into buffers that the dialog reaches through
 * plain pointers, so they must be set before DoModal and outlive the dialog. OnInit fills the rows
 * from them. While the dialog is open the boxes hold the latest choice, and ReadChecks carries it
 * to the core before OK, a save or a copy acts on it. OK, save and cancel all leave through
 * Finish.
 */
#include "skin/dialogs/GenSelectionListUi.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

#include "foundation/lists/MyList.h"
#include "platform/WxText.h"

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 400;
constexpr std::size_t kMaxEntries = 255;
}  // namespace

GenSelectionList::GenSelectionList(wxWindow* parent) : XDialog(kDialogId, parent) {
  Create("Select", wxDefaultPosition, wxSize(kWidth, kHeight), wxDEFAULT_DIALOG_STYLE | wxFRAME_SHAPED);
  const wxSize client = GetClientSize();
  list_ =
      new MyList(this, kListId, wxPoint(11, 11), wxSize(client.x - 22, client.y - 130), wxLC_REPORT | wxLC_NO_HEADER);
  // The button rows are counted from the bottom: in a client area 360 high they begin at 248, 284
  // and 320, below the list, which ends at 241.
  const int y1 = client.y - 112, y2 = client.y - 76, y3 = client.y - 40;
  new wxButton(this, kAllId, "ALL", wxPoint(client.x - 140, y1), wxSize(130, 30));
  new wxButton(this, kNoneId, "NONE", wxPoint(10, y1), wxSize(130, 30));
  new wxButton(this, kSaveAndExitId, "Save and exit", wxPoint(client.x - 140, y2), wxSize(130, 30));
  new wxButton(this, kCopyToAllId, "Copy to all", wxPoint(10, y2), wxSize(130, 30));
  new wxButton(this, wxID_OK, "OK", wxPoint(client.x - 140, y3), wxSize(130, 30));
  new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(10, y3), wxSize(130, 30));
  Bind(wxEVT_INIT_DIALOG, &GenSelectionList::OnInit, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAll(); }, kAllId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNone(); }, kNoneId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveAndExit(); }, kSaveAndExitId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopyToAll(); }, kCopyToAllId);
  // Only the check boxes carry the choice: a click on a row leaves no row selected.
  Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { CallAfter([this] { list_->ClearSelection(); }); }, kListId);
  // A click on the header does nothing.
  Bind(wxEVT_LIST_COL_CLICK, [](wxListEvent&) {}, kListId);
  // Closing the window counts as a cancel, so the caller gets a definite result in this case too.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
}

GenSelectionList::~GenSelectionList() = default;

int GenSelectionList::DoModal() { return ShowModal(); }

void GenSelectionList::OnInit(wxInitDialogEvent&) {
  InitXDialog("GenSelectionList", "Dialog", "Galery.xdl", true, false, kDialogId, "");
  GenSelectionListCore::Init();
  // "SaveOnly" and "CopyToAll" and their buttons show with the option flag only.
  for (const char* name : {"SaveOnly", "CopyToAll"})
    if (XDialogObject* o = FindObject(name, false, true)) {
      o->UsrVsbl = optionFlag;
      InvalidateObjectRect(o);
    }
  for (int id : {kSaveAndExitId, kCopyToAllId})
    if (wxWindow* w = FindWindow(id)) w->Show(optionFlag);
  list_->Init(true);
  list_->SetColumnCount(1);
  list_->SetColumnWidth(0, kColumnWidth);
  list_->RebuildColumns();
  list_->SetBackgroundColour(wxColour(GetRValue(kListColor), GetGValue(kListColor), GetBValue(kListColor)));
  list_->DeleteAllItems();
  // ReadChecks later pairs rows and names by the same index, so the rows are added in the order of
  // the names to an emptied list.
  for (int r = 0; r < RowCount(); ++r) {
    const int row = list_->AddItem();
    list_->SetText(0, row, names[r]);
    list_->SetItemBackgroundColour(row, list_->GetBackgroundColour());
    list_->SetCheck(row, Check(r));
  }
  SetTitle(plat::ToWx(title));
  PlaceAtMouse();
  Refresh(false);
}

void GenSelectionList::PlaceAtMouse() {
  const wxPoint cursor = wxGetMousePosition();
  if (cursor == wxDefaultPosition) return;  // not known
  int desktopHeight = 0;
  const int display = wxDisplay::GetFromPoint(cursor);
  // A cursor that is on no display falls back to the first one.
  wxDisplay screen(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display));
  // GetBottom is the last line inside, so a screen 1080 high from y 0 gives 1080. Without a usable
  // display the height stays 0.
  if (screen.IsOk()) desktopHeight = screen.GetGeometry().GetBottom() + 1;
  const wxSize size = GetSize();
  const CursorPlacement p = PlaceAtCursor(size.x, size.y, cursor.x, cursor.y, desktopHeight);
  Move(p.left, p.top);
}

void GenSelectionList::ReadChecks() {
  // Both counts limit the loop, so neither the core's names nor the list's rows are passed.
  for (int r = 0; r < RowCount() && r < list_->GetItemCount(); ++r) SetCheck(r, list_->GetCheck(r));
}

void GenSelectionList::Finish(int code) {
  SetReturnCode(code);
  // EndModal is allowed only while ShowModal runs; otherwise the window is just hidden, and the
  // code can still be had from GetReturnCode.
  if (IsModal()) EndModal(code);
  else Hide();
}

void GenSelectionList::OnOK() {
  // The boxes are read first, since clicks on them have not reached the core yet and Accept would
  // miss them.
  ReadChecks();
  Accept();
  Finish(wxID_OK);
}

// The boxes are not read here, so clicks made since the last ReadChecks are dropped.
void GenSelectionList::OnCancel() { Finish(wxID_CANCEL); }

void GenSelectionList::OnAll() {
  // Core and boxes change together, so that a later ReadChecks brings back the same state.
  CheckAll(true);
  for (int r = 0; r < list_->GetItemCount(); ++r) list_->SetCheck(r, true);
}

void GenSelectionList::OnNone() {
  CheckAll(false);
  for (int r = 0; r < list_->GetItemCount(); ++r) list_->SetCheck(r, false);
}

void GenSelectionList::OnSaveAndExit() {
  ReadChecks();
  SaveAndExit();
  Finish(wxID_OK);
}

void GenSelectionList::OnCopyToAll() {
  ReadChecks();
  // The dialog stays open afterwards, and the user can go on ticking.
  CopyToAll();
}

int RunGenSelectionListDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& names,
                              std::vector<bool>& checked, bool optionFlag, int optionValue) {
  // Names after the 255th are not shown, and flags that the caller has for them keep their values.
  const std::size_t n = std::min(names.size(), kMaxEntries);
  std::vector<std::string> shown(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n));
  // A vector<bool> holds no array of bool to point to, so the flags pass through this one; it
  // starts all false, and n + 1 gives it an element even when n is 0.
  std::unique_ptr<bool[]> flags(new bool[n + 1]());
  // Names without a flag of their own start unticked.
  for (std::size_t i = 0; i < n; ++i) flags[i] = i < checked.size() && checked[i];
  GenSelectionList dlg(parent);
  dlg.title = title;
  dlg.names = shown.data();
  dlg.checked = flags.get();
  dlg.count = static_cast<int>(n);
  dlg.optionFlag = optionFlag;
  dlg.bookId = optionValue;
  const int result = dlg.DoModal();
  // The flags change only on OK and on "Copy to all", whose values a Cancel afterwards keeps.
  checked.resize(std::max(checked.size(), n));
  // The caller's vector may grow but does not shrink: with 5 names, 3 flags come back as 5, while
  // 8 stay 8 and the last 3 are untouched.
  for (std::size_t i = 0; i < n; ++i) checked[i] = flags[i];
  // "Save and exit" gives 1 as well, because it finishes with wxID_OK.
  return result == wxID_OK ? 1 : 0;
}
