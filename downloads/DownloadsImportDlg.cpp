/*
 * Lists the books of a bundle file with check boxes and imports the ticked ones through
 * ImportMarkedEntries. Initialise loads the table and then opens the given bundle or asks for one;
 * each opening reads m_entries, rebuilds the rows with FillList and ticks the new books with
 * OnMarkNew. Entries may be hidden, so m_rowToEntry and m_entryToRow translate between row numbers
 * and entry numbers and hold only until the next FillList. The ticks live in the list control
 * alone, so whatever needs them must read them before a refill.
 */
#include "downloads/DownloadsImportDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <ctime>

#include "foundation/draw/DrawUtilsUi.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookLibrary.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxDropFiles.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"

extern const char* const kDownloadsImportDlgXrc;

namespace {

bool LoadDownloadsImportDlgResource() {
  return plat::LoadEmbeddedXrc(kDownloadsImportDlgXrc, "di7-downloads-import-dlg.xrc");
}

}  // namespace

// m_table is declared ahead of folders_, so it is built from the parameter before the move empties
// it; swapping the two declarations would break this.
DownloadsImportDlg::DownloadsImportDlg(wxWindow* parent, DownloadsFolders folders)
    : m_table(folders), folders_(std::move(folders)) {
  // If the resource cannot be used, a bare dialog is created instead. It has no check boxes, which
  // is why both pointers are tested for null wherever they are used.
  if (!LoadDownloadsImportDlgResource() || !wxXmlResource::Get()->LoadDialog(this, parent, "IDD_DOWNLOADS_IMPORT"))
    Create(parent, wxID_ANY, wxString::FromUTF8("יבוא הורדות ספרים"), wxDefaultPosition, wxSize(740, 520));
  m_list = new MyList(this, kListId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
  // The new list carries the placeholder's id, so the search could also return the list itself;
  // the comparison keeps it from being destroyed. The rectangle is taken before the placeholder
  // goes.
  if (wxWindow* place = FindWindow(kListId); place && place != m_list) {
    m_list->SetSize(place->GetRect());
    place->Destroy();
  } else {
    m_list->SetSize(10, 10, 720, 380);
  }
  // The "unknown" place of the resource is a container: the list takes its place and id.
  hideExistingBox_ = dynamic_cast<wxCheckBox*>(FindWindow(kHideExistingId));
  autoBackupBox_ = dynamic_cast<wxCheckBox*>(FindWindow(kAutoBackupId));
  // The layout stands as the resource draws it (the Hebrew start on the right); the texts run
  // right to left.
  for (wxWindow* child : GetChildren())
    if (child != m_list) child->SetLayoutDirection(wxLayout_RightToLeft);
  SetDropTarget(new plat::PathsDropTarget([this](const std::vector<std::string>& paths) { OnDropFiles(paths); }));
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { Initialise(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMarkNew(); }, kMarkNewId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMarkGroup(); }, kMarkGroupId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMarkAll(); }, kMarkAllId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearMarks(); }, kClearMarksId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); }, kImportId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnHideExisting(); }, kHideExistingId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoBackup(); }, kAutoBackupId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseBundle(false); }, kOtherBundleId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseBundle(true); }, kOtherBackupId);
  // The close button, which Escape presses too.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(wxID_CANCEL); }, wxID_CANCEL);
  SetEscapeId(wxID_CANCEL);
}

void DownloadsImportDlg::Initialise() {
  // A second init event would reload the table and set up the list again.
  if (initialised_) return;
  initialised_ = true;
  // Loading appends to the records already held, so the table is emptied first.
  m_table.Clear();
  m_table.LoadFromFolders();
  m_list->Init(true);
  m_list->SetBackgroundColour(*wxWHITE);
  m_list->SetColumnCount(4);
  const char* titles[4] = {"שם הספר", "דפים", "נבדקו", "זמן עדכון"};
  // Pixel widths that fill the list: the name 250, the figures 60 each, the time 120 (in
  // dialog units) share its width in that proportion.
  const int units[4] = {250, 60, 60, 120};
  // A client width of 494 gives 490, and so columns of 250, 60, 60 and 120 pixels. The division
  // rounds down, so the columns never add up to more than the width.
  const int width = std::max(200, m_list->GetClientSize().x - 4);
  for (int c = 0; c < 4; ++c) {
    m_list->SetText(c, -1, cp1255::W(titles[c]));
    m_list->SetColumnWidth(c, width * units[c] / 490);
  }
  if (hideExistingBox_) hideExistingBox_->SetValue(m_hideExisting);
  if (autoBackupBox_) autoBackupBox_->SetValue(m_autoBackup);
  if (m_bundlePath.empty()) {
    // The prompt comes once the dialog runs, so that Cancel can end it.
    CallAfter([this] { ChooseBundle(m_restoreMode); });
  } else {
    OpenBundle(m_bundlePath);
  }
}

// The free function works on a copy of the entries, which is taken back whatever the result;
// m_bundlePath changes only on success. The leading :: is needed because this member hides the
// free function's name.
bool DownloadsImportDlg::LoadBundle(const std::string& path) {
  std::vector<DownloadsBundleEntry> entries = m_entries;
  const bool ok = ::LoadBundle(path, entries);
  m_entries = std::move(entries);
  if (ok) m_bundlePath = path;
  return ok;
}

void DownloadsImportDlg::OpenBundle(const std::string& path) {
  {
    wxBusyCursor wait;
    LoadBundle(path);
  }
  FillList();
  OnMarkNew();
}

// restore changes only the title and the starting folder; both kinds of file are then opened the
// same way.
bool DownloadsImportDlg::ChooseBundle(bool restore) {
  const std::string title = cp1255::W(restore ? "בחר קובץ לשחזור" : "בחר קובץ ליבוא");
  std::optional<std::string> chosen =
      BrowseForFile(true, "*.lmd", title.c_str(), restore ? folders_.backupsFolder.c_str() : nullptr, nullptr);
  if (!chosen || chosen->empty()) {
    Close(wxID_CANCEL);
    return false;
  }
  OpenBundle(*chosen);
  return true;
}

// EndModal is valid only inside a modal loop, so a dialog shown without one is hidden instead.
void DownloadsImportDlg::Close(int code) {
  if (IsModal()) EndModal(code);
  else Hide();
}

// With three entries of which the second is hidden, m_rowToEntry becomes {0, 2} and m_entryToRow
// {0, -1, 1}; -1 means no row.
void DownloadsImportDlg::FillList() {
  m_list->DeleteAllItems();
  m_rowToEntry.clear();
  m_entryToRow.assign(m_entries.size(), -1);
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const DownloadsBundleEntry& e = m_entries[i];
    if (!IsEntryShown(m_table, e, m_hideExisting)) continue;
    const int row = m_list->AddItem();
    if (row < 0) break;
    m_list->SetText(0, row, EntryNameText(e));
    m_list->SetText(1, row, EntryQuantityText(e));
    m_list->SetText(2, row, EntryQualityText(e));
    m_list->SetText(3, row, EntryTimeText(e));
    m_rowToEntry.push_back(static_cast<int>(i));
    m_entryToRow[i] = row;
  }
}

// Adds ticks and clears none, so the user's own marks stay.
void DownloadsImportDlg::OnMarkNew() {
  for (std::size_t row = 0; row < m_rowToEntry.size(); ++row)
    if (IsMarkedAsNew(m_table, m_entries[m_rowToEntry[row]])) m_list->SetCheck(static_cast<int>(row), true);
}

void DownloadsImportDlg::OnMarkGroup() {
  MarkGroupMenu menu = BuildMarkGroupMenu(m_table);
  // A TAB in a menu text introduces its accelerator here, which would hide the choice's second
  // half: it is shown as blanks.
  std::vector<std::string> shown = menu.items;
  for (std::string& item : shown)
    for (std::size_t tab = item.find('\t'); tab != std::string::npos; tab = item.find('\t', tab))
      item.replace(tab, 1, "    ");
  const int chosen = PickFromPopupMenu(shown, this);
  if (chosen < 0 || chosen >= static_cast<int>(menu.choices.size())) return;
  // The group is sought among all entries, so it may name hidden ones; those have row -1 and are
  // passed over.
  for (int entry : EntriesOfGroup(m_table, m_entries, menu.choices[chosen]))
    if (m_entryToRow[entry] >= 0) m_list->SetCheck(m_entryToRow[entry], true);
}

void DownloadsImportDlg::OnMarkAll() {
  for (int row = 0; row < m_list->GetItemCount(); ++row) m_list->SetCheck(row, true);
}

void DownloadsImportDlg::OnClearMarks() {
  for (int row = 0; row < m_list->GetItemCount(); ++row) m_list->SetCheck(row, false);
}

std::vector<int> DownloadsImportDlg::CheckedEntries() const {
  std::vector<int> out;
  for (std::size_t row = 0; row < m_rowToEntry.size(); ++row)
    if (m_list->GetCheck(static_cast<int>(row))) out.push_back(m_rowToEntry[row]);
  return out;
}

void DownloadsImportDlg::OnImport() {
  // The boxes are read first because m_autoBackup goes into the import, and the ticks are
  // collected before FillList below drops them.
  TakeCheckBoxes();
  ImportOutcome outcome;
  bool imported = false;
  {
    wxBusyCursor wait;
    imported = ImportMarkedEntries(m_table, m_entries, CheckedEntries(), m_bundlePath, m_autoBackup, std::time(nullptr),
                                   {}, &outcome);
  }
  FillList();
  // A failed backup has told its own message and changed no book.
  if (!imported) return;
  // The folders of the books written, so that the library's book tree shows the new ones.
  std::vector<std::string> folders;
  for (const std::string& book : outcome.importedBooks) {
    std::string folder = plat::FolderOf(book);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  }
  if (!folders.empty()) GlobalAddNewBooks(folders);
  ShowUserMessage(ImportDoneMessage(outcome), {}, kMsgOk | kMsgIconInfo | kMsgRightToLeft);
}

void DownloadsImportDlg::TakeCheckBoxes() {
  if (hideExistingBox_) m_hideExisting = hideExistingBox_->GetValue();
  if (autoBackupBox_) m_autoBackup = autoBackupBox_->GetValue();
}

void DownloadsImportDlg::OnHideExisting() {
  TakeCheckBoxes();
  FillList();
}

void DownloadsImportDlg::OnAutoBackup() { TakeCheckBoxes(); }

void DownloadsImportDlg::OnDropFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string& path = paths.front();
  const std::size_t dot = path.rfind('.');
  // Only the first path counts, and the last dot decides: "a.b.lmd" is opened, a path without a
  // dot is ignored.
  if (dot != std::string::npos && path.compare(dot, std::string::npos, ".lmd") == 0) OpenBundle(path);
}
