// A warning with a title, a read-only text, a "show this message again" check box and an
// optional automatic close. The caller keeps the choice; the dialog only shows it and hands it
// back.
#pragma once

#include <string>

#include "skin/dialogs/DialogCore.h"

class SpecialWarningsMessageCore : public DialogCore {
 public:
  static constexpr unsigned kTimerId = 0;
  static constexpr int kTickMs = 100;
  static constexpr int kTextId = 1024;
  static constexpr int kCheckBoxId = 1839;
  // The mode that hides the check box.
  static constexpr int kNoCheckBox = 3;

  // Set before the dialog runs (Windows-1255).
  std::string title;
  std::string text;
  // On entry the check box's initial state, or 3 to hide it; on return the choice (1 show again).
  int mode = 0;
  // Seconds on entry (0 or less: no automatic close); milliseconds once the dialog is open.
  double autoClose = 0;
  // What the controls show.
  std::string shownText;
  int checkState = 0;

  // The dialog's initialisation (after the window's own).
  void InitWarning();
  // One tick of the automatic close.
  void OnWarningTick();
  // The close of every kind (the button, Enter, Escape, the automatic close): the choice is read
  // from the check box and the dialog ends with kIdCancel.
  void CloseWarning();

  static std::string DefaultCaption();
  static std::string CheckLabel();
  static std::string ButtonText();

 protected:
  // Window operations.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void ShowCheckBox(bool show) = 0;
  // Puts shownText and checkState into the controls, and back.
  virtual void PutFieldsToControls() = 0;
  virtual void ReadFieldsFromControls() = 0;
};
