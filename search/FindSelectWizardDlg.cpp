/*
 * Lets the user apply, save, add, rename and remove named book lists, shown in a one-column list
 * whose row numbers serve as indexes into g_BookLists. The editing handlers change that table,
 * refill the list where its rows or names changed, and save the configuration file that the
 * entry's kind selects. The book tree is reached only through m_host, which applies a list and
 * encodes the current scope. OnInitDialog must follow construction: it makes the column, fills the
 * list and starts the timer that keeps the edit buttons up to date.
 */
#include "search/FindSelectWizardDlg.h"

#include <wx/button.h>

#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>
#include <algorithm>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/draw/DrawUtilsUi.h"
#include "foundation/lists/MyList.h"
#include "platform/Files.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "search/SearchHistory.h"
#include "search/WizChangeNameDlg.h"
#include "skin/XDialogCore.h"
#include "skin/dialogs/CommonDialogUi.h"
#include "skin/dialogs/DialogCore.h"

namespace {

constexpr int kClientWidth = 452;
constexpr int kClientHeight = 390;

}  // namespace

bool LoadFindSelectWizardResources() {
  return plat::LoadEmbeddedXrc(kFindSelectWizardDlgXrc, "di7-find-select-wizard-dlg.xrc");
}

FindSelectWizardDlg::FindSelectWizardDlg(wxWindow* parent, FindSelectWizardHost& host)
    : XDialogPanel(kIdd, parent), m_host(host) {
  if (LoadFindSelectWizardResources()) CreateFromResource("IDD_FIND_SELECT_WIZARD");
  // Without the resource the panel starts empty. The list is still made below at a fixed place,
  // but the title and the buttons are absent, which is why each FindWindow result is tested before
  // use.
  if (!GetHandle()) Create(wxDefaultPosition, wxSize(kClientWidth, kClientHeight), wxBORDER_SIMPLE | wxTAB_TRAVERSAL);
  Hide();
  SetClientSize(kClientWidth, kClientHeight);
  SetLabel(wxString::FromUTF8(kCaptionUtf8));
  InstallKeyboardCtrlReader();
  // The resource's list is made again as the program's report list, in the same place.
  if (wxWindow* placeholder = FindWindow(kListId)) {
    // The place is read before the placeholder is destroyed, and the placeholder goes before the
    // new list takes over its id, so that one id never names two children.
    const wxRect rect = placeholder->GetRect();
    placeholder->Destroy();
    m_list =
        new MyList(this, kListId, rect.GetPosition(), rect.GetSize(), wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
  } else {
    m_list =
        new MyList(this, kListId, wxPoint(238, 46), wxSize(200, 328), wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
  }
  // Done after the list is made, so that it gets the right-to-left layout along with the
  // resource's controls.
  for (wxWindow* child : GetChildren()) child->SetLayoutDirection(wxLayout_RightToLeft);
  // The title, white and bold on the skin's band.
  if (wxWindow* title = FindWindow("title")) {
    title->SetForegroundColour(*wxWHITE);
    title->SetFont(title->GetFont().Bold());
  }
  // The ids of these buttons are also the command values that the host receives. The command is
  // captured by value because the handler runs long after the loop has ended.
  for (int command : {kBookListCheckAll, kBookListCheckNone, kBookListAdd, kBookListRemove, kBookListSet})
    Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { ApplyList(command); }, command);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveCurrent(); }, kSaveCurrentId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewList(); }, kNewListId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveList(); }, kRemoveListId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRenameList(); }, kRenameListId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_CANCEL);
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
    event.Skip();
    OnListClick();
  });
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
    event.Skip();
    OnListClick();
  });
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnListDblClk(); });
}

FindSelectWizardDlg::~FindSelectWizardDlg() { KillDialogTimer(kButtonsTimerId); }

void FindSelectWizardDlg::OnInitDialog(bool tableLoaded) {
  // A second call does nothing, whatever its tableLoaded says; to read the files again, call
  // LoadBookLists.
  if (m_initialised) return;
  m_initialised = true;
  InitXDialog("FindSelectWizardDlg", "Dialog", "Galery.xdl", true, false, kIdd, "");
  wxFont font;
  if (MakeHebrewFont(font, "Ariel", false, false, false, 16, 0)) m_list->SetFont(font);
  m_list->Init(false);
  m_list->SetColumnCount(1);
  m_list->SetColumnWidth(0, kColumnWidth);
  m_list->RebuildColumns();
  if (tableLoaded) FillList();
  else LoadBookLists();
  SetDialogTimer(kButtonsTimerId, kButtonsTimerMs);
}

void FindSelectWizardDlg::ShowWizard() {
  if (wxWindow* owner = GetParent()) {
    // Centred in the owner's client area but never at a negative position: in an owner 400 wide, a
    // window 452 wide would start at -26 and is put at 0, so its top left corner stays in view.
    const wxSize room = owner->GetClientSize(), size = GetSize();
    Move(std::max(0, (room.x - size.x) / 2), std::max(0, (room.y - size.y) / 2));
  }
  Show();
  Raise();
  m_list->SetFocus();
}

void FindSelectWizardDlg::LoadBookLists() {
  LoadBookListTable(g_UserConfig, g_ProgramConfig);
  FillList();
}

void FindSelectWizardDlg::FillList() {
  // Rows are added in table order because the other methods use a row as an index into
  // g_BookLists. Refilling drops the selection, so a caller that wants one must call SelectRow
  // afterwards.
  m_list->DeleteAllItems();
  for (int i = 0; i < g_BookListCount; ++i) {
    const int row = m_list->AddItem();
    m_list->SetText(0, row, g_BookLists[i].name);
  }
  UpdateListButtons();
}

void FindSelectWizardDlg::SaveBookLists(bool programLists) {
  // Both configurations take the table in memory, but only the one chosen by programLists is
  // written to disk.
  StoreBookListTable(g_UserConfig, g_ProgramConfig);
  ConfigFile& file = programLists ? g_ProgramConfig : g_UserConfig;
  std::string path = file.GetPath();
  // A file that did not exist when it was loaded has no path yet: it is made at its place. One
  // that exists but could not be read is not written over.
  const std::string& place = programLists ? g_AppPaths.programConfigPath : g_UserConfigPath;
  if (path.empty() && !place.empty() && !plat::FileExists(place)) path = place;
  if (!path.empty()) file.Save(path, true, false, false);
}

void FindSelectWizardDlg::SaveKind(int kind) { SaveBookLists(kind == kBookListProgram); }

int FindSelectWizardDlg::SelectedRow() const {
  const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  // A row past the end of the table counts as no selection, so any result other than -1 can index
  // g_BookLists.
  return row >= 0 && row < g_BookListCount ? static_cast<int>(row) : -1;
}

void FindSelectWizardDlg::SelectRow(int row) {
  m_list->ClearSelection();
  m_list->SelectItem(row);
}

// Runs on selection events and on every tick of the buttons' timer, since pressing Ctrl changes
// the answer without any event from the list. Only a button whose state differs is touched, which
// spares needless repainting ten times a second. The editing handlers use the result as their
// permission.
bool FindSelectWizardDlg::UpdateListButtons() {
  const bool editable = IsBookListEditable(SelectedRow(), g_DebugMode, IsCtrlHeldNow());
  for (int id : {kSaveCurrentId, kRenameListId, kRemoveListId})
    if (wxWindow* button = FindWindow(id); button && button->IsEnabled() != editable) button->Enable(editable);
  return editable;
}

void FindSelectWizardDlg::ApplyList(int command) {
  const int row = SelectedRow();
  // The host gets a pointer into the table itself, not a copy.
  m_host.SelectBooksForWizard(command, row >= 0 ? &g_BookLists[row] : nullptr);
}

void FindSelectWizardDlg::OnListClick() { UpdateListButtons(); }

// Reached by a double click or by Enter on a row: the list is applied with kBookListSet and the
// window is hidden.
void FindSelectWizardDlg::OnListDblClk() {
  ApplyList(kBookListSet);
  Hide();
}

void FindSelectWizardDlg::OnTimer(unsigned id) {
  // Once the program is closing, both timers are stopped and the tick ends here, before the
  // buttons or the base class are touched.
  if (g_AppClosing) {
    KillDialogTimer(XDialogCore::kSkinTimerId);
    KillDialogTimer(kButtonsTimerId);
    return;
  }
  if (id == kButtonsTimerId) UpdateListButtons();
  XDialogPanel::OnTimer(id);
}

void FindSelectWizardDlg::OnSaveCurrent() {
  // Checked again at the click, because Ctrl may have been released since the last tick. The row
  // is then used as an index without a further test, so IsBookListEditable has to refuse -1.
  if (!UpdateListButtons()) return;
  BookListEntry& entry = g_BookLists[SelectedRow()];
  entry.selection = m_host.EncodeBookSelection();
  SaveKind(entry.kind);
}

void FindSelectWizardDlg::OnNewList() {
  // In debug mode with Ctrl held the new list becomes a program list, saved to the program's file;
  // otherwise it is the user's. A negative index below means that nothing was added, so nothing is
  // refilled or saved.
  const bool programList = g_DebugMode && IsCtrlHeldNow();
  const int index = AddNewBookList(programList, m_host.EncodeBookSelection());
  if (index < 0) return;
  FillList();
  SelectRow(index);
  SaveBookLists(programList);
}

void FindSelectWizardDlg::OnRemoveList() {
  if (!UpdateListButtons()) return;
  const int row = SelectedRow();
  // The kind is read before the removal, because afterwards this index no longer stands for the
  // removed entry, and SaveKind needs the kind to choose the file.
  const int kind = g_BookLists[row].kind;
  RemoveBookListEntry(row);
  FillList();
  SelectRow(row);
  SaveKind(kind);
}

void FindSelectWizardDlg::OnRenameList() {
  // Permission is asked once, before the name window opens, so Ctrl need not be held while the new
  // name is typed.
  if (!UpdateListButtons()) return;
  const int row = SelectedRow();
  std::string name = g_BookLists[row].name;
  bool ok;
  if (askName) {
    ok = askName(name);
  } else {
    WizChangeNameDlg dlg(this);
    dlg.name = name;
    ok = dlg.DoModal() == wxID_OK;
    name = dlg.name;
  }
  if (ok) {
    // A '"' is stored as two apostrophes, the form that BookListNameMatches accepts for a name
    // asked for with a '"'.
    g_BookLists[row].name = QuotesToApostrophes(name);
    FillList();
    SelectRow(row);
  }
  // Saved whether the name changed or not.
  SaveKind(g_BookLists[row].kind);
}
