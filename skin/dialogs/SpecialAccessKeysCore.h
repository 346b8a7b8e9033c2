// The key menu of the accessibility mode: a read-only text listing the special keys, ended at
// once by one of them (F1 to F9, or the 0 of the main keyboard), which is handed back to the
// main window to act on. The chosen key keeps the values the main window acts on.
#pragma once

#include <string>

#include "skin/dialogs/DialogCore.h"

// The key values handed back.
constexpr int kVkF1 = 0x70;
constexpr int kVkF9 = 0x78;
constexpr int kVkDigit0 = 0x30;

class SpecialAccessKeysCore : public DialogCore {
 public:
  static constexpr unsigned kTimerId = 0;
  static constexpr int kTimerMs = 10;
  static constexpr int kTextId = 1024;
  static constexpr int kCloseButtonId = 1549;
  // The heading line and its line break, selected first so that a screen reader reads it.
  static constexpr int kHeadingSelection = 51;

  // The key that ended the dialog (0 when none did); the help text shown.
  int chosenKey = 0;
  std::string helpText;

  void InitKeys();
  void OnKeysTick();
  // A key pressed in the dialog, as one of the values above (or any other number for other
  // keys). True when it was one of the special keys: the dialog then ends with kIdOk.
  bool OnSpecialKey(int key);

  // Whether the key is one that ends the dialog.
  static bool IsSpecialKey(int key) { return (key >= kVkF1 && key <= kVkF9) || key == kVkDigit0; }
  // The help text (Windows-1255), lines separated by CR LF.
  static std::string HelpText();
  static std::string Caption();
  static std::string CloseText();

 protected:
  virtual void PutHelpText() = 0;
  virtual void SelectText(int from, int to) = 0;
};
