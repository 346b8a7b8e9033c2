// The player's rules that need no window: the status text and its split into the strip's two
// texts, the timer's decisions, the seek buttons and the media menu as a list of items.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "media/ComboHistory.h"

// "ממתין לקובץ" with a play state of 0 or less; "......    <source>  " before the start;
// otherwise "h:mm:ss  <source>".
std::string BuildPlayerStatusText(double positionSeconds, int playState, std::string_view source);

// The strip's texts of a status text: the time before the first two blanks when the text
// begins with a digit (else empty), and the rest; the tooltip is that rest whole, the shown
// name what follows its last '\' or '/'.
struct StatusSplit {
  std::string time;
  std::string name;
  std::string tooltip;
};
StatusSplit SplitStatusText(std::string_view text);

// The timer's bookkeeping (every 100 ms): a change of play state writes the recent list; with
// position saving on, a new position is stored at most every 10 seconds. The clock is given
// (seconds), so that the rules can be tried without waiting.
class PlayerTimerRules {
 public:
  static constexpr double kPositionSaveEverySeconds = 10.0;

  struct Actions {
    bool writeRecentList = false;  // the play state changed
    bool savePosition = false;     // store the position (SaveMediaPosition(false))
  };

  explicit PlayerTimerRules(std::function<double()> clock) : clock_(std::move(clock)) {}
  Actions Tick(int playState, double positionSeconds, bool autoSaveLocation);

 private:
  std::function<double()> clock_;
  int lastPlayState_ = 0;
  double lastSaveTime_ = 0.0;
  int lastSavedPosition_ = 0;
};

// The buttons that move the position: the new position, or a negative value for none of them.
// step is 10 with Ctrl held, else 1; 1028 is handled by the caller (stop, then duration - 1).
double SeekButtonTarget(int id, double position, bool ctrlHeld);

// One entry of the media menu.
struct MediaMenuItem {
  int command = 0;  // 0: a separator
  std::string text;
  bool greyed = false;
  bool radio = false;
};
inline constexpr int kRecentMenuBase = 1000;
// The menu for the recent list, the current source and the modes (developer or co-editor
// shows command 2).
std::vector<MediaMenuItem> BuildMediaMenu(const ComboHistory& recent, std::string_view source,
                                          bool developerOrCoEditor);
// The download command's proposed file name for a source.
std::string ProposedDownloadName(std::string_view source);
