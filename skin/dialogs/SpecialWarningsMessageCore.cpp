/*
 * Keeps the state of a warning from opening to close. InitWarning fills the controls and may start
 * a countdown; each way of closing goes through CloseWarning, which copies the check box's state
 * into mode.
 */
#include "skin/dialogs/SpecialWarningsMessageCore.h"

#include "platform/CodePage.h"

std::string SpecialWarningsMessageCore::DefaultCaption() { return cp1255::W("הודעה חשובה"); }
std::string SpecialWarningsMessageCore::CheckLabel() { return cp1255::W(" הצג הודעה זו שוב "); }
std::string SpecialWarningsMessageCore::ButtonText() { return cp1255::W("אשר"); }

void SpecialWarningsMessageCore::InitWarning() {
  if (!title.empty()) SetCaption(title);
  shownText = text;
  if (mode == kNoCheckBox) {
    ShowCheckBox(false);
  } else {
    checkState = mode;
  }
  PutFieldsToControls();
  if (autoClose > 0) {
    // From seconds to milliseconds: 2.5 becomes 2500 and runs out at the 25th tick of 100.
    autoClose *= 1000;
    StartDialogTimer(kTimerId, kTickMs);
  }
}

void SpecialWarningsMessageCore::OnWarningTick() {
  if (autoClose > 0) autoClose -= kTickMs;
  if (autoClose <= 0) {
    StopDialogTimer(kTimerId);
    CloseWarning();
  }
}

void SpecialWarningsMessageCore::CloseWarning() {
  // Must precede EndDialogWith so that mode holds the user's choice when the caller resumes.
  ReadFieldsFromControls();
  mode = checkState;
  EndDialogWith(kIdCancel);
}
