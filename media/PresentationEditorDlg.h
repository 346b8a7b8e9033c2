// The presentation event editor (dialog 254): the event's time (with the player's buttons to try
// it), its content and options, and the pane it goes to. It edits one section of a bookmarks
// file; the caller saves the file and refreshes the favourites tree after OK.
#pragma once

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/timer.h>

#include <string>

#include "media/PresentationEvent.h"

class ConfigFile;
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;
class wxSpinEvent;

// Loads the dialogs of the presentation editors from the program's resources once; false when
// they cannot be read (the dialogs then make an empty frame of their own).
bool LoadPresentationDialogsResource();

// The help of the event editor, over the main window.
void ShowPresentationEditorHelp();

class PresentationEditorDlg : public wxDialog {
 public:
  static constexpr int kTypeId = 1820, kInfoId = 1821, kHoursId = 1822, kMinutesId = 1823, kSecondsId = 1824,
                       kTenthsId = 1825, kContentId = 1826, kJumpId = 1827, kSeekId = 1828, kSeekPlayId = 1829,
                       kPauseId = 1830, kPlayId = 1831, kSecondPaneId = 1832, kMainPaneId = 1834, kPictureId = 1838,
                       kOptionsId = 1840, kOptionsHelpId = 1841, kSpinId = 1516, kHelpId = 1115;

  explicit PresentationEditorDlg(wxWindow* parent);
  ~PresentationEditorDlg() override;

  // Set by the caller before ShowModal.
  ConfigFile* bookmarks = nullptr;
  std::string section;
  bool selectContent = false;

  PresentationEventInfo event;
  PresentationEventInfo* eventPointer = &event;

  // The steps of the dialog that its controls run, for the program and for tests.
  void Open();    // fills the controls from the section
  bool Accept();  // OK: false (the dialog stays open) when the content is refused
  void Spin(bool up, bool ctrl);
  void ChoosePicture();
  void SetPaneChecks(bool mainPane);
  wxTextCtrl* ContentBox() const { return content_; }
  wxTextCtrl* Field(int id) const;
  wxCheckBox* MainPaneBox() const { return mainPane_; }
  wxCheckBox* SecondPaneBox() const { return secondPane_; }

 private:
  void FillTimeFields();
  void OnTimeField();
  void OnSelectTimer(wxTimerEvent&);
  void SelectContent();

  wxFont font_;
  bool fontMade_ = false;
  wxTimer selectTimer_;
  bool filling_ = false;
  wxComboBox* type_ = nullptr;
  wxTextCtrl* info_ = nullptr;
  wxTextCtrl* hours_ = nullptr;
  wxTextCtrl* minutes_ = nullptr;
  wxTextCtrl* seconds_ = nullptr;
  wxTextCtrl* tenths_ = nullptr;
  wxTextCtrl* content_ = nullptr;
  wxTextCtrl* options_ = nullptr;
  wxCheckBox* mainPane_ = nullptr;
  wxCheckBox* secondPane_ = nullptr;
};
