// What the common dialogs' logic asks of its window: end the dialog, run and stop numbered
// timers, repaint. The windows fill these in; tests fill them with fakes, so that the timing
// and state of every dialog runs without a display. Also the "Ctrl held now" reader.
#pragma once

#include <functional>

// The results a dialog ends with: kIdOk and kIdCancel.
#include "foundation/messages/UserMessage.h"

class DialogCore {
 public:
  virtual ~DialogCore() = default;

  // Ends the modal run with kIdOk or kIdCancel.
  virtual void EndDialogWith(int result) = 0;
  // Starts (or restarts) timer id with the period; stops it.
  virtual void StartDialogTimer(unsigned id, int periodMs) = 0;
  virtual void StopDialogTimer(unsigned id) = 0;
  // Paints the whole window again, at once.
  virtual void RepaintNow() {}
};

// Whether Ctrl is held at this moment. The user interface installs the keyboard's reader;
// without one (and in tests that install none) the answer is false.
bool IsCtrlHeldNow();
// Installs the reader (an empty function restores the default); returns the previous one.
std::function<bool()> SetCtrlHeldReader(std::function<bool()> reader);
bool HasCtrlHeldReader();
