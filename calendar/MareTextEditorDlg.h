// The text editor of one text cell of the diary's selected day. An empty title keeps the
// layout's caption; the text is Windows-1255 with CR LF line breaks, at most 30,000 characters.
#pragma once

#include <wx/dialog.h>

#include <string>

class MareTextEditorDlg : public wxDialog {
 public:
  explicit MareTextEditorDlg(wxWindow* parent);
  ~MareTextEditorDlg() override;

  int ShowModal() override;
  bool OnInitDialog();
  void DoDataExchange(bool save);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  bool IsLoaded() const { return m_loaded; }

  std::string m_title;
  std::string m_text;

 private:
  bool m_loaded = false;
};

// The calendar dialogs' layouts into wx's resources (once).
bool LoadCalendarDialogResources();
