// The one-shot slots of a browser view and its load-wait state: the pending in-page command,
// and the pending scroll position, location mark and jump text that the view applies when
// the next document has finished loading. Times come from plat::Clock so that tests can
// move them.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

class PageSlots {
 public:
  // How long a placement request stays valid, in seconds.
  static constexpr int kScrollLifetime = 20;
  static constexpr int kMarkLifetime = 10;
  // The number of completed documents a pending mark is tried on.
  static constexpr int kMarkCompletions = 2;

  // ---- In-page command
  // Replaces the pending command (the last click wins).
  void SetCommand(std::string command) { m_command = std::move(command); }
  // Returns the pending command and empties it.
  std::string TakeCommand();
  const std::string& PendingCommand() const { return m_command; }

  // ---- Placement requests
  // A position > 0 is a scrollTop in pixels; < 0 a fraction of the scroll height (-0.5 is
  // the middle); 0 is none.
  void SetPendingScroll(double position);
  // A location mark to go to; tried on the next two completed documents within 10 seconds.
  void SetPendingLocation(std::string mark);
  // A text to search for and select in the next completed document.
  void SetJumpAnchor(std::string text) { m_jump = std::move(text); }
  // A cancelled navigation drops the scroll and the mark (not the jump text).
  void DropPlacement();

  double PendingScroll() const { return m_scroll; }
  const std::string& PendingMark() const { return m_mark; }
  int MarkCountdown() const { return m_markCountdown; }
  const std::string& JumpText() const { return m_jump; }

  // ---- Loading
  // Clears the loaded flag and starts the wait.
  void StartLoadWait();
  void SetLoaded() { m_loaded = true; }
  bool Loaded() const { return m_loaded; }
  // True when loaded; false when no wait was ever started; otherwise true once the timeout
  // has passed since the wait began. A timeout under 100 counts in seconds, one of 100 or
  // more in milliseconds.
  bool IsLoadDone(int timeout) const;

  // ---- Completion of a document
  struct Completion {
    bool applyScroll = false;
    double scroll = 0.0;
    bool tryMark = false;
    std::string mark;
    bool reportMark = false;  // the first completion after the request: failures are told
    std::string jump;
  };
  // What the completed document gets, judged by the time now.
  Completion BeginCompletion() const;
  // After the completion: the jump text is used up, the mark countdown goes down (the mark
  // is dropped at 0), the scroll request is cleared and the view counts as loaded.
  void EndCompletion();
  // The message for the result of following a mark on the first completion: 0 not found,
  // 2 found inexactly; empty for 1 (found). Windows-1255.
  static std::string MarkMessage(int result);

 private:
  std::string m_command;
  double m_scroll = 0.0;
  std::time_t m_scrollTime = 0;
  std::string m_mark;
  std::time_t m_markTime = 0;
  int m_markCountdown = 0;
  std::string m_jump;
  bool m_loaded = true;
  std::optional<std::int64_t> m_waitStart;
};
