// The PDF paste converter (dialog 220): turns text copied from PDF documents into Windows-1255
// Hebrew. "Paste converted" writes the clipboard's text as a paste file of codes, a table that
// the editor keeps in the left pane maps each code to letters, and the translated lines are
// reversed into logical order with their points put back after their letters.
#pragma once

#include <wx/dialog.h>

#include <string>

class ToolHost;
class wxCheckBox;
class wxTextCtrl;

class PdfConvertDlg : public wxDialog {
 public:
  static constexpr int kDialogId = 220;
  static constexpr int kTableId = 1407, kSourceId = 1408, kOutputId = 1026;
  static constexpr int kAutoTranslateId = 1410, kAutoBackupId = 1412;
  static constexpr int kPasteId = 1406, kExploreId = 1409, kTranslateId = 1023, kBackupId = 1411, kReverseId = 1413;

  // The work folder (backups) and the program folder are set by the opener; the table and the
  // paste file live in the user-data folder (the program folder may be read-only), and the
  // table is first read from the program folder's copy when the user-data folder has none.
  PdfConvertDlg(wxWindow* parent, ToolHost& host, std::string workFolder, std::string programFolder,
                std::string userDataFolder);

  // Writes the clipboard's text as a paste file (the old file removed first); false when the
  // file cannot be written.
  static bool PasteClipboardToCodeFile(const std::string& path);

  // The window's steps (public for tests).
  void OnInitDialog();
  void OnPasteConverted();
  void OnTableChanged();
  void OnSourceChanged();
  void OnAutoTranslate();
  void OnAutoBackup();
  void Translate();
  void ReverseLines();
  void BackupTable();
  void OnExplore();

  wxTextCtrl* TableEdit() const { return m_table; }
  wxTextCtrl* SourceEdit() const { return m_source; }
  wxTextCtrl* OutputEdit() const { return m_output; }
  wxCheckBox* AutoTranslateBox() const { return m_autoTranslate; }
  wxCheckBox* AutoBackupBox() const { return m_autoBackup; }
  std::string PasteFilePath() const;

 private:
  std::string Text(wxTextCtrl* edit, std::size_t limit) const;

  ToolHost& m_host;
  std::string m_workFolder, m_programFolder, m_userDataFolder;
  wxTextCtrl* m_table = nullptr;
  wxTextCtrl* m_source = nullptr;
  wxTextCtrl* m_output = nullptr;
  wxCheckBox* m_autoTranslate = nullptr;
  wxCheckBox* m_autoBackup = nullptr;
};
