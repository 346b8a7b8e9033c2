// The conversion workbench's window (dialog 141, "המרה"): the eight parameters, the mode list,
// the input and output panes and the buttons over TextConvertCore. Modeless; closing it only
// hides it. The main window makes it on first use and keeps it for the run.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <string>

#include "authoring/TextConvertCore.h"

class wxButton;
class wxComboBox;
class wxTextCtrl;

// Loads the resources of the workbench and of the developer settings panel (once).
bool LoadTextConvertResource();

class TextConvert : public wxDialog, public TextConvertCore {
 public:
  // What the window asks of the main window.
  struct Services {
    std::function<std::string()> selectedBookPath;  // the file of the book selected in the tree
    std::function<int()> countMarked;               // the marked book files
    std::function<int()> convertMarked;             // ConvertBookFile for each, their number
    std::function<int()> undoMarked;                // UndoBookFile for each
  };

  static constexpr int kFieldIds[8] = {1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040};
  static constexpr int kInputId = 1024, kOutputId = 1025, kModeId = 1060;
  static constexpr int kConvertId = 1061, kCopyUpId = 1001, kClearId = 1041, kSet1Id = 1053;
  static constexpr int kConvertFolderId = 1062, kConvertMarkedId = 1071, kUndoId = 1073;
  static constexpr int kLoadId = 1069, kSaveId = 1070, kNotepadId = 1074;
  static constexpr int kExploreInId = 1063, kExploreOutId = 1064, kHelpId = 1072;
  static constexpr std::size_t kInputLimit = 15000000, kOutputLimit = 5000000;
  static constexpr int kTimerMs = 100;

  TextConvert(wxWindow* parent, ToolHost& host, Services services);
  ~TextConvert() override;

  // The buttons' actions (the tests call them as the buttons do).
  void RunConversion(bool fileFlow = false) override;
  void OnCopyUp();
  void OnClear();
  void OnSet1();
  void OnConvertMarked();
  void OnUndoMarked();
  void OnLoad();
  void OnSave();
  void OnNotepad();
  void OnHelp();
  // The timer's tick: stops at shutdown, and keeps "Save" off while the window is hidden.
  void OnTick();

  wxButton* SaveButton() const { return m_save; }
  bool TimerRunning() const { return m_timer.IsRunning(); }

  // The help text of "?".
  static const char* const kHelpText;

 protected:
  void ReadFields() override;
  void WriteFields() override;
  void SetCaptionText(const std::string& caption) override;
  void RedrawNow() override;

 private:
  Services m_services;
  std::array<wxTextCtrl*, 8> m_fields{};
  wxTextCtrl* m_inputPane = nullptr;
  wxTextCtrl* m_outputPane = nullptr;
  wxComboBox* m_modes = nullptr;
  wxButton* m_save = nullptr;
  wxTimer m_timer;
};
