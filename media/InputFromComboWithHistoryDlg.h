// The dialog that asks for an address in an editable drop-down list filled from a history
// file, with a button that clears the history and, optionally, a button with the predefined
// lesson sites of Config.txt ([MediaPlayerFreeSites]).
#pragma once

#include <wx/dialog.h>

#include <string>

#include "media/ComboHistory.h"

class wxComboBox;
class wxButton;

class InputFromComboWithHistoryDlg : public wxDialog {
 public:
  static constexpr unsigned kIdd = 226;
  static constexpr int kComboId = 1090;
  static constexpr int kPromptId = 1024;
  static constexpr int kClearId = 1505;
  static constexpr int kPredefinedId = 1506;

  InputFromComboWithHistoryDlg(wxWindow* parent, const std::string& title, const std::string& prompt,
                               const std::string& historyFile, bool saveHistory, const std::string& predefinedCaption);

  // OK: the field's text becomes the answer (added to the history and saved when asked).
  void Confirm();
  void ClearHistory();
  // The predefined site i chosen: its address into the field, then confirmed.
  void ChoosePredefined(int i);

  std::string answer;
  const ComboHistory& History() const { return history_; }
  wxComboBox* Combo() const { return combo_; }

 private:
  void ShowPredefinedMenu();

  std::string historyFile_;
  bool saveHistory_ = false;
  ComboHistory history_;
  wxComboBox* combo_ = nullptr;
};

// Runs the dialog; the answer, or "" when it was cancelled. An empty predefinedCaption hides
// the predefined-list button.
std::string InputFromComboWithHistory(wxWindow* parent, const std::string& title, const std::string& prompt,
                                      const std::string& historyFile, bool saveHistory,
                                      const std::string& predefinedCaption);
