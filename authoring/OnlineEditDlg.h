// The line editor (dialog 219, "Online edit"): edits one line of a book for a caller that
// writes it back on OK. It offers the line in a large edit in the Hebrew font, buttons for the
// eighteen vowel points and marks, buttons that choose a bracket or bold pair, and EXEC, which
// wraps the selection in that pair. Its settings (g_OnlineEditSettings) last for the run.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <string>

#include "foundation/config/ProgramSettings.h"

class ToolHost;
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class OnlineEditDlg : public wxDialog {
 public:
  static constexpr int kDialogId = 219;
  static constexpr int kStoredLineId = 1404, kLineTextId = 1024, kLabelId = 1405;
  static constexpr int kModeChoiceId = 1579, kCloseAfterExecId = 1581, kEffectAllId = 1573, kCtrlXId = 1574,
                       kPaintEditedLineId = 1578, kPrefixId = 1576, kSuffixId = 1577, kRefreshId = 1582;
  static constexpr int kExecId = 1580, kCaretToStartId = 1544, kCaretToEndId = 1575, kMarkAllId = 1545,
                       kClearSelectionId = 1546, kFontBiggerId = 1849, kFontSmallerId = 1850, kCantillationId = 1858;
  static constexpr int kTimerId = 0;

  // The cantillation editor that "T" runs on the line text: true on OK with the text edited in
  // place. The cantillation tools install it; without one "T" says it is not available.
  using CantillationEditor = std::function<bool(wxWindow* parent, std::string& text)>;
  static void InstallCantillationEditor(CantillationEditor editor);

  OnlineEditDlg(wxWindow* parent, ToolHost& host);
  ~OnlineEditDlg() override;

  // Set by the caller before ShowModal (Windows-1255, without the line end).
  int m_mode = 0;  // 1: opened by Ctrl+X
  long m_selStart = 0;
  long m_selEnd = 0;
  std::string m_storedLine;
  std::string m_lineText;  // the result on OK

  // The fields of the settings, as the controls hold them.
  OnlineEditSettings m_settings;

  // The window's steps (public so that tests can drive them without a modal loop).
  void OnInitDialog();
  void OnTimer();
  void Exec();
  void InsertPoint(unsigned char point);
  void SetPrefixSuffix(const std::string& prefix, const std::string& suffix);
  void OnFontBigger();
  void OnFontSmaller();
  void OnCantillationEditor();
  void OnOk();
  void OnCancel();
  void LoadSettings();
  void SaveSettings();

  wxTextCtrl* LineEdit() const { return m_line; }
  wxTextCtrl* StoredLineEdit() const { return m_stored; }
  // The code the window ended with (wxID_OK, wxID_CANCEL; 0 while open), modal or not.
  int EndCode() const { return m_endCode; }
  // The line edit's font, program-wide, at the height of the settings.
  static const wxFont& LineFont();

 private:
  void ShowFields();
  void ReadFields();
  void ApplyFont();
  void End(int code);

  ToolHost& m_host;
  wxTimer m_timer;
  int m_endCode = 0;
  wxTextCtrl* m_stored = nullptr;
  wxTextCtrl* m_line = nullptr;
  wxComboBox* m_modeChoice = nullptr;
  wxCheckBox* m_closeAfterExec = nullptr;
  wxCheckBox* m_effectAll = nullptr;
  wxCheckBox* m_ctrlX = nullptr;
  wxCheckBox* m_paintEditedLine = nullptr;
  wxCheckBox* m_refresh = nullptr;
  wxTextCtrl* m_prefix = nullptr;
  wxTextCtrl* m_suffix = nullptr;
};
