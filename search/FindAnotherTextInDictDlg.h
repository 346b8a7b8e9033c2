// The small window in which the reader looks up a word that is not in the book: what is typed
// (the text before any '=') becomes the dictionary pane's typed word, and an entry of the form
// key=value is added to the user's own dictionary when "react to every change" is on and the
// find button is pressed. Created hidden with the main window; the main window's hidden
// button 1155 shows and hides it.
#pragma once

#include <string>

#include "skin/XDialog.h"

class wxTextCtrl;
class wxCheckBox;

class FindAnotherTextInDictDlg : public XDialog {
 public:
  static constexpr unsigned kIdd = 171;
  static constexpr int kTextId = 1024;
  static constexpr int kReactId = 1156;
  static constexpr int kShowAllId = 1160;

  explicit FindAnotherTextInDictDlg(wxWindow* parent);
  ~FindAnotherTextInDictDlg() override;
  // The skin and the window's place (the counterpart of the dialog's initialisation).
  void OnInitDialog();

  // The handlers (also for tests).
  void OnOK();
  void OnReactToChange();
  void OnTextChange();
  void OnShowAllList();

  // The dialog's values and the controls.
  std::string text;  // Windows-1255
  bool react = false;
  // The word found last (it also becomes g_PendingSearchText).
  const std::string& Word() const { return m_word; }
  wxTextCtrl* TextCtrl() const { return m_edit; }
  wxCheckBox* ReactBox() const { return m_react; }

 private:
  void TakeValues();
  void ShowValues();
  void SetWord(const std::string& word);

  wxTextCtrl* m_edit = nullptr;
  wxCheckBox* m_react = nullptr;
  std::string m_word;
  bool m_showing = false;
};
