/*
 * A window with three panes: code table, pasted source and translated output. A paste goes from
 * the clipboard through a code file into the source pane, and translating fills the output pane
 * and reverses its lines there. Each table edit is saved to disk and marks the shared parsed table
 * as stale, so that the next translation parses it again. OnInitDialog must run before table edits
 * can be saved or backed up, because it sets the table's path.
 */
#include "authoring/PdfConvertDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "authoring/PdfConvert.h"
#include "authoring/ToolHost.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"

namespace {

// The clipboard's text as UTF-16 code units; false when it holds none.
bool ClipboardText(std::u16string& out) {
  out.clear();
  if (!wxTheClipboard->Open()) return false;
  bool ok = false;
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) {
      for (wxUniChar c : data.GetText()) {
        const unsigned v = c.GetValue();
        if (v > 0xFFFF) {
          // A character above U+FFFF is split into a surrogate pair, since the output holds 16-bit
          // units: U+1F600 becomes D83D DE00.
          out += static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
          out += static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF));
        } else {
          out += static_cast<char16_t>(v);
        }
      }
      // Empty clipboard text counts as no text, so the paste file then gets the cancel marker.
      ok = !out.empty();
    }
  }
  // Reached whether or not the data could be read, because an open clipboard stays locked to other
  // programs.
  wxTheClipboard->Close();
  return ok;
}

}  // namespace

PdfConvertDlg::PdfConvertDlg(wxWindow* parent, ToolHost& host, std::string workFolder, std::string programFolder,
                             std::string userDataFolder)
    : wxDialog(parent, kDialogId,
               "Pdf convert -                        v      table format: #HebrewLetter[s]=007e 053a 000d ...",
               wxDefaultPosition, wxSize(1000, 680), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_host(host),
      m_workFolder(std::move(workFolder)),
      m_programFolder(std::move(programFolder)),
      m_userDataFolder(std::move(userDataFolder)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* panes = new wxBoxSizer(wxHORIZONTAL);
  m_table = new wxTextCtrl(this, kTableId, {}, wxDefaultPosition, wxSize(300, 520), wxTE_MULTILINE | wxHSCROLL);
  auto* right = new wxBoxSizer(wxVERTICAL);
  m_source = new wxTextCtrl(this, kSourceId, {}, wxDefaultPosition, wxSize(660, 250), wxTE_MULTILINE);
  m_output = new wxTextCtrl(this, kOutputId, {}, wxDefaultPosition, wxSize(660, 250), wxTE_MULTILINE);
  m_output->SetLayoutDirection(wxLayout_RightToLeft);
  right->Add(m_source, 1, wxEXPAND | wxALL, 3);
  right->Add(m_output, 1, wxEXPAND | wxALL, 3);
  panes->Add(m_table, 0, wxEXPAND | wxALL, 3);
  panes->Add(right, 1, wxEXPAND);
  top->Add(panes, 1, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, kPasteId, "Paste converted"), 0, wxALL, 3);
  row->Add(new wxButton(this, kExploreId, "Explore"), 0, wxALL, 3);
  row->Add(new wxButton(this, kTranslateId, "Translate"), 0, wxALL, 3);
  row->Add(new wxButton(this, kBackupId, "BackupConfig"), 0, wxALL, 3);
  row->Add(new wxButton(this, kReverseId, "rev"), 0, wxALL, 3);
  m_autoTranslate = new wxCheckBox(this, kAutoTranslateId, "AutoTranslate");
  m_autoBackup = new wxCheckBox(this, kAutoBackupId, "Auto backup");
  row->Add(m_autoTranslate, 0, wxALL | wxALIGN_CENTER_VERTICAL, 6);
  row->Add(m_autoBackup, 0, wxALL | wxALIGN_CENTER_VERTICAL, 6);
  top->Add(row, 0, wxALL, 3);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPasteConverted(); }, kPasteId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExplore(); }, kExploreId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Translate(); }, kTranslateId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BackupTable(); }, kBackupId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReverseLines(); }, kReverseId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoTranslate(); }, kAutoTranslateId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoBackup(); }, kAutoBackupId);
  // wxEVT_TEXT comes from typing and from SetValue but not from ChangeValue. The handlers below
  // fill the panes with ChangeValue, so they do not set each other off.
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTableChanged(); }, kTableId);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSourceChanged(); }, kSourceId);
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) {
      // EndModal is valid only while ShowModal runs; a window shown modeless is hidden instead and
      // keeps its contents.
      if (IsModal()) EndModal(wxID_CANCEL);
      else Hide();
      return;
    }
    e.Skip();
  });
}

std::string PdfConvertDlg::PasteFilePath() const {
  return plat::JoinPath(m_userDataFolder, pdfconvert::kPasteFileName);
}

// The limit counts bytes after the conversion from the control's text, and anything beyond it is
// cut off.
std::string PdfConvertDlg::Text(wxTextCtrl* edit, std::size_t limit) const {
  std::string text = plat::FromWx(edit->GetValue());
  if (text.size() > limit) text.resize(limit);
  return text;
}

void PdfConvertDlg::OnInitDialog() {
  g_PdfTableDirty = true;
  // The path names the user-data copy even when the table is read from the program folder below.
  // The first edit therefore creates the user's own file and leaves the program's copy as it was.
  g_PdfTablePath = plat::JoinPath(m_userDataFolder, pdfconvert::kTableFileName);
  std::string bytes;
  std::string from = g_PdfTablePath;
  if (!plat::FileExists(from)) from = plat::ResolveCase(plat::JoinPath(m_programFolder, pdfconvert::kTableFileName));
  if (plat::FileExists(from) && plat::ReadFile(from, bytes))
    m_table->ChangeValue(plat::ToWx(pdfconvert::TableTextFromFile(bytes)));
}

bool PdfConvertDlg::PasteClipboardToCodeFile(const std::string& path) {
  // An old file must never be read as the new paste.
  plat::RemoveFile(path);
  if (plat::FileExists(path)) return false;
  std::u16string text;
  // A clipboard without text is not a failure here: the file is still written, holding the marker
  // that OnPasteConverted takes as a cancelled paste.
  const bool hasText = ClipboardText(text);
  return plat::WriteFileAtomic(path, pdfconvert::PasteFileFromText(text, hasText));
}

void PdfConvertDlg::OnPasteConverted() {
  const std::string path = PasteFilePath();
  if (!PasteClipboardToCodeFile(path)) {
    m_host.Tell(cp1255::W("לא ניתן לכתוב את הקובץ ") + path);
    return;
  }
  std::string bytes;
  // A failed read is treated as an empty file, which empties the source pane.
  if (!plat::ReadFile(path, bytes)) bytes.clear();
  std::optional<std::string> text = pdfconvert::ReadPasteText(bytes);
  // A cancelled paste leaves the source and output panes as they were.
  if (!text) return;
  if (text->size() > pdfconvert::kMaxPaneText) text->resize(pdfconvert::kMaxPaneText);
  m_source->ChangeValue(plat::ToWx(*text));
  // ChangeValue raised no text event, so the automatic translation has to be started here.
  if (m_autoTranslate->GetValue()) Translate();
}

// The order matters: the file is written before BackupTable, which copies the file and not the
// pane, and the dirty flag is set before Translate, which would otherwise use the old table.
void PdfConvertDlg::OnTableChanged() {
  const std::string table = Text(m_table, pdfconvert::kMaxTableText);
  if (!g_PdfTablePath.empty()) plat::WriteFileAtomic(g_PdfTablePath, pdfconvert::WithCrLf(table));
  g_PdfTableDirty = true;
  if (m_autoTranslate->GetValue()) Translate();
  if (m_autoBackup->GetValue()) BackupTable();
}

void PdfConvertDlg::OnSourceChanged() {
  if (m_autoTranslate->GetValue()) Translate();
}

// Ticking the box translates at once, without waiting for the next edit; clearing it leaves the
// output alone.
void PdfConvertDlg::OnAutoTranslate() {
  if (m_autoTranslate->GetValue()) Translate();
}

void PdfConvertDlg::OnAutoBackup() {
  if (m_autoBackup->GetValue()) BackupTable();
}

// The table is parsed only when its text has changed, so edits to the source reuse the parsed
// entries. The output pane serves as the intermediate store: the translated text is put there, and
// ReverseLines reads it back and replaces it.
void PdfConvertDlg::Translate() {
  if (g_PdfTableDirty) {
    g_PdfCodeTable = pdfconvert::ParseTable(Text(m_table, pdfconvert::kMaxTableText));
    g_PdfTableDirty = false;
  }
  m_output->ChangeValue(plat::ToWx(pdfconvert::Translate(Text(m_source, pdfconvert::kMaxPaneText), g_PdfCodeTable)));
  ReverseLines();
}

// Works on whatever the output pane holds, including edits made by hand. Since Translate already
// ends with this step, the "rev" button after a translation turns the lines back.
void PdfConvertDlg::ReverseLines() {
  m_output->ChangeValue(plat::ToWx(pdfconvert::ReverseLines(Text(m_output, pdfconvert::kMaxPaneText))));
}

void PdfConvertDlg::BackupTable() {
  // Before the path is set or the table first saved there is nothing to copy, so the request is
  // silently ignored.
  if (g_PdfTablePath.empty() || !plat::FileExists(g_PdfTablePath)) return;
  // The work folder may not exist yet, and the backup is written directly into it.
  plat::MakeFolders(m_workFolder);
  const std::string target =
      plat::JoinPath(m_workFolder, pdfconvert::BackupFileName(static_cast<long long>(plat::WallTime())));
  std::string bytes;
  if (plat::ReadFile(g_PdfTablePath, bytes)) plat::WriteFileAtomic(target, bytes);
}

// Opens the folder that receives the backups; the table and paste files are kept elsewhere.
void PdfConvertDlg::OnExplore() { m_host.OpenWithDesktop(m_workFolder); }
