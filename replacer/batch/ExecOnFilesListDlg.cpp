/*
 * Puts a window over the files-list run: it copies the controls' values into the run object and
 * writes the list back after commands that may change it. Execute, save, restore and a drop read
 * the controls first, so that they work on what the user typed. The run object works through a
 * host that knows this window and can disable it.
 */
#include "replacer/batch/ExecOnFilesListDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/WxText.h"
#include "replacer/ReplacerFolders.h"

namespace replacer {

namespace {

// Turns dropped names into the program's path form and hands them over in one call, so a drop of
// many files updates the list once. The pointer is borrowed: the targets belong to the dialog and
// its list box.
class ListDropTarget : public wxFileDropTarget {
 public:
  explicit ListDropTarget(ExecOnFilesListDlg* dlg) : dlg_(dlg) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    std::vector<std::string> paths;
    for (const wxString& n : names) paths.push_back(plat::FromSystemPath(std::string(n.utf8_str())));
    dlg_->OnDropFiles(paths);
    return true;
  }

 private:
  ExecOnFilesListDlg* dlg_;
};

}  // namespace

// The class declares host_ before run_, so the host is built when run_ receives it; the order must
// stay. The host gets this window as the tool to disable.
ExecOnFilesListDlg::ExecOnFilesListDlg(wxWindow* owner, ReplacerSession& session)
    : wxDialog(owner, 152, "Exec on files list", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      host_(session, this),
      run_(host_) {
  auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto dus = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  tmp_ = new wxCheckBox(this, kIdOutputToTmp, "Output to *.tmp files  (backup files created if uncheked)", du(7, 7),
                        wxDefaultSize);
  // The label and the filter follow the check box where this system's font makes it wider.
  const int clearX = du(393, 5).x;
  // At 2 pixels a unit the label stands at 404 unless the check box reaches further: a box 420
  // wide gives 14 + 420 + 8 = 442.
  const int labelX = std::max(du(202, 7).x, du(7, 7).x + tmp_->GetBestSize().x + 8);
  auto* label = new wxStaticText(this, wxID_ANY, "Drop filter", wxPoint(labelX, du(7, 7).y));
  const int editX = labelX + label->GetBestSize().x + 6;
  // The filter fills the room up to 6 pixels before "Clear all", but is at least 40 wide, so a
  // long label cannot give it a zero or negative width.
  filter_ = new wxTextCtrl(this, kIdDropFilter, wxString(), wxPoint(editX, du(5, 5).y),
                           wxSize(std::max(40, clearX - 6 - editX), dus(153, 14).y));
  new wxButton(this, kIdClearAll, "Clear all", du(393, 5), dus(35, 14));
  list_ = new wxTextCtrl(this, kIdFilesList, wxString(), du(7, 23), dus(421, 258),
                         wxTE_MULTILINE | wxHSCROLL | wxTE_DONTWRAP);
  struct B {
    int id;
    const char* text;
    int x;
    int w;
  };
  const B buttons[] = {{kIdExecute, "Execute", 7, 82},
                       {kIdLoadList, "Load list", 97, 56},
                       {kIdSaveList, "Save list", 160, 56},
                       {kIdCommandsHelp, "?", 223, 15},
                       {kIdExploreLists, "Explore lists", 244, 56},
                       {kIdExploreBackups, "Backups", 309, 56},
                       {kIdListRestore, "Restore", 372, 56}};
  for (const B& b : buttons) new wxButton(this, b.id, b.text, du(b.x, 288), dus(b.w, 14), b.w < 30 ? wxBU_EXACTFIT : 0);
  SetClientSize(dus(435, 309));
  // A window takes ownership of its drop target, so the dialog and the list box each need an
  // object of their own.
  SetDropTarget(new ListDropTarget(this));
  list_->SetDropTarget(new ListDropTarget(this));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    switch (e.GetId()) {
      case kIdExecute: Execute(); break;
      case kIdLoadList: OnLoadList(); break;
      case kIdSaveList: OnSaveList(); break;
      case kIdCommandsHelp: OnCommandsHelp(); break;
      case kIdExploreLists: OnExploreLists(); break;
      case kIdExploreBackups: OnExploreBackups(); break;
      case kIdListRestore: OnRestore(); break;
      case kIdClearAll: OnClearAll(); break;
      default: e.Skip(); break;
    }
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (!e.CanVeto()) {
      e.Skip();
      return;
    }
    e.Veto();
    Hide();
  });
  // Escape is the close box.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) Close();
    else e.Skip();
  });
  CentreOnScreen();
}

void ExecOnFilesListDlg::ReadControls() {
  run_.list = ListToCrLf(plat::FromWx(list_->GetValue()));
  run_.outputToTmp = tmp_->GetValue();
  run_.dropFilter = plat::FromWx(filter_->GetValue());
}

// Only the list is written back; the check box and the filter are read from the window and never
// set from the run.
void ExecOnFilesListDlg::ShowList() { list_->ChangeValue(plat::ToWx(ListFromCrLf(run_.list))); }

void ExecOnFilesListDlg::Execute() {
  ReadControls();
  wxBusyCursor busy;
  run_.Execute();
}

void ExecOnFilesListDlg::OnDropFiles(const std::vector<std::string>& paths) {
  // Without this read, ShowList would overwrite lines typed since the last command.
  ReadControls();
  run_.OnDropFiles(paths);
  ShowList();
}

void ExecOnFilesListDlg::OnLoadList() {
  run_.OnLoadList();
  ShowList();
}

void ExecOnFilesListDlg::OnSaveList() {
  ReadControls();
  run_.OnSaveList();
}

void ExecOnFilesListDlg::OnClearAll() {
  run_.OnClearAll();
  ShowList();
}

void ExecOnFilesListDlg::OnRestore() {
  ReadControls();
  run_.OnRestore();
  ShowList();
}

void ExecOnFilesListDlg::OnCommandsHelp() { ShowUserMessage(kFilesListCommandsHelp); }

void ExecOnFilesListDlg::OnExploreLists() { plat::OpenDocument(g_FilesListsFolder); }

void ExecOnFilesListDlg::OnExploreBackups() { plat::OpenDocument(g_BackupsFolder); }

}  // namespace replacer
