// The editor of a presentation's general settings (dialog 256): for each book of the
// presentation the pane its events go to, and whether both panes open from the start. It edits
// the keta of the general-settings bookmark; the caller saves the file after OK.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "media/PresentationEvent.h"

class ConfigFile;
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class PresentationGlobalDefsDlg : public wxDialog {
 public:
  static constexpr int kMaxBooks = 256;
  static constexpr int kInfoId = 1821, kOpenBothId = 1832, kSecondPaneId = 1831, kMainPaneId = 1834, kBooksId = 1833;

  explicit PresentationGlobalDefsDlg(wxWindow* parent);

  // Set by the caller before ShowModal.
  ConfigFile* bookmarks = nullptr;
  std::string section;
  std::vector<std::string> bookNames;  // at most kMaxBooks
  std::vector<int> bookIds;

  PresentationEventInfo event;
  PresentationEventInfo* eventPointer = &event;
  std::string globalDefs;  // the settings text being edited

  void Open();
  void SelectBook(int index);
  void SetPane(bool mainPane);
  void SetOpenBoth(bool open);
  void Accept();
  wxCheckBox* MainPaneBox() const { return mainPane_; }
  wxCheckBox* SecondPaneBox() const { return secondPane_; }
  wxCheckBox* OpenBothBox() const { return openBoth_; }

 private:
  int SelectedBookId() const;

  wxTextCtrl* info_ = nullptr;
  wxCheckBox* openBoth_ = nullptr;
  wxCheckBox* mainPane_ = nullptr;
  wxCheckBox* secondPane_ = nullptr;
  wxComboBox* books_ = nullptr;
};
