// The strip under the player's picture: the time and the media name, the transport buttons,
// and the presentation buttons (edit mode, following, the editor band that shows only with the
// presentation editor).
#pragma once

#include <functional>
#include <string>

#include "skin/XDialog.h"

class PlayerDlg;
class wxCheckBox;

class PlayerButtonsDlg : public XDialogPanel {
 public:
  static constexpr unsigned kIdd = 225;
  static constexpr int kEditorBandId = 1835;
  static constexpr int kRecordId = 1817;
  static constexpr int kSyncId = 1819;
  static constexpr int kShowEditorId = 1837;
  // The presentation editor's band lies under the transport row and the follow controls; the
  // strip is tall enough to hold it whole (the player's room grows for it when the editor shows).
  static constexpr int kBandTop = 88;
  static constexpr int kBandHeight = 28;
  static constexpr int kHeight = kBandTop + kBandHeight + 4;

  PlayerButtonsDlg(PlayerDlg* owner, wxWindow* parent);

  // Makes the window with its controls and runs its start-up; false when it could not be made.
  bool CreateStrip(wxWindowID id, const wxPoint& pos, const wxSize& size);

  // The status text of the player's timer: "h:mm:ss  <source>" splits into the time and the
  // name (the source whole as its tooltip); any other text is the name alone.
  void SetStatusText(const std::string& text);
  // Following stops: the Sync check goes off and, with a reason and the warning setting on,
  // the user is told.
  void StopSync(const std::string& reason);

  // The check values, and their transfer to and from the check boxes.
  int record = 0;
  int sync = 0;
  int showEditor = 0;
  void PutChecks();
  void TakeChecks();

  // A button or check box of the strip, as a click on it.
  void OnItem(int id);

  // The warning that following stopped, with its show-again choice: the choice as the user
  // left it (tests put their own answer here).
  std::function<int(const std::string& title, const std::string& text, int showAgain)> warnSyncLost;

  // What the strip shows (for the player and its tests).
  std::string TimeText();
  std::string NameText();
  std::string NameTooltip();

 private:
  void OnInitDialog();
  void PlaceControls();

  PlayerDlg* owner_ = nullptr;
  wxCheckBox* recordBox_ = nullptr;
  wxCheckBox* syncBox_ = nullptr;
  wxCheckBox* showEditorBox_ = nullptr;
  wxWindow* editorBand_ = nullptr;
};
