// The diary settings dialog: the grade subjects one a line, the notes, page-break and new-day
// options. The caller fills the members before ShowModal and reads them after OK; the hidden
// controls carry the temporary lists and the hidden options back unchanged.
#pragma once

#include <wx/dialog.h>

#include <string>

class MareSettingsDlg : public wxDialog {
 public:
  explicit MareSettingsDlg(wxWindow* parent);
  ~MareSettingsDlg() override;

  int ShowModal() override;
  // The members into the controls (called before the dialog is shown).
  bool OnInitDialog();
  // The controls into the members.
  void DoDataExchange(bool save);
  void OnOK(wxCommandEvent& event);
  bool IsLoaded() const { return m_loaded; }

  // Windows-1255, lines separated by CR LF.
  std::string m_gradeSubjects;
  std::string m_tempGradeSubjects;
  std::string m_textSubjects;
  std::string m_tempTextSubjects;
  bool m_descending = false;
  int m_layout = -1;
  std::string m_pageBreakDays;
  bool m_addNotes = false;
  bool m_newDayAtFive = true;

 private:
  bool m_loaded = false;
};
