/*
 * Keeps a list of files in a text box and runs the batch model's commands over it. Each command
 * reads the box into the model and rebuilds the tables before it acts, so it works on the lines as
 * they stand at the click. For the replace run the model calls back into the window, which hands
 * each file to the main window's conversion or to the session.
 */
#include "replacer/batch/BatchReplaceDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/WxText.h"
#include "replacer/ReplacerDlg.h"
#include "replacer/ReplacerSession.h"
#include "replacer/batch/FilesListRun.h"

namespace replacer {

BatchReplaceDlg::BatchReplaceDlg(wxWindow* owner, ReplacerSession& session)
    : wxDialog(owner, 148, "Batch replace", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      session_(session) {
  auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto dus = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  edit_ = new wxTextCtrl(this, kIdBatchList, wxString(), du(7, 7), dus(393, 234),
                         wxTE_MULTILINE | wxHSCROLL | wxTE_DONTWRAP);
  struct B {
    int id;
    const char* text;
    int x;
  };
  const B buttons[] = {{kIdCreateBackup, "Create backup", 7},
                       {kIdBatchRestore, "Restore", 107},
                       {kIdReplaceAll, "Replace all", 207},
                       {kIdRemoveBackup, "Remove backup", 307}};
  // Each button is 93 units wide and starts 100 after the one before, so the last ends at 307 + 93
  // = 400, level with the edit (7 + 393), and the client width of 407 leaves a margin of 7.
  for (const B& b : buttons) new wxButton(this, b.id, b.text, du(b.x, 248), dus(93, 14));
  SetClientSize(dus(407, 269));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    switch (e.GetId()) {
      case kIdCreateBackup: OnCreateBackup(); break;
      case kIdBatchRestore: OnRestore(); break;
      case kIdReplaceAll: OnReplaceAll(); break;
      case kIdRemoveBackup: OnRemoveBackup(); break;
      default: e.Skip(); break;
    }
  });
  // Escape is the close box.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) Close();
    else e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (!e.CanVeto()) {
      e.Skip();
      return;
    }
    e.Veto();
    Hide();
  });
}

void BatchReplaceDlg::ReadFileList() {
  model_.fileList = ListToCrLf(plat::FromWx(edit_->GetValue()));
  model_.ReadFileList();
}

void BatchReplaceDlg::OnCreateBackup() {
  ReadFileList();
  model_.OnCreateBackup();
}

void BatchReplaceDlg::OnRestore() {
  ReadFileList();
  model_.OnRestore();
}

void BatchReplaceDlg::OnRemoveBackup() {
  ReadFileList();
  model_.OnRemoveBackup();
}

void BatchReplaceDlg::OnReplaceAll() {
  ReadFileList();
  wxBusyCursor busy;
  model_.OnReplaceAll([this](std::string_view s, std::string_view t) { return ConvertFile(s, t); });
}

bool BatchReplaceDlg::ConvertFile(std::string_view source, std::string_view target) {
  // The main window's conversion is used only while that window exists; without it the session
  // converts directly.
  if (g_ReplacerDlg) return MainConvertFile(source, target);
  return session_.ConvertFile(source, target);
}

}  // namespace replacer
