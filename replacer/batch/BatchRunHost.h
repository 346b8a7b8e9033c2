// What the batch tools (the batch replacer, the files-list runs and the saved flows) need of
// the program around them: the session whose list they run and texts they set, and a way to
// wait for a run of the list. Without a window a run is stepped here to its end; the window
// installs a host that steps it through its timer body and keeps its windows painted.
#pragma once

#include <string_view>

namespace replacer {

class ReplacerSession;

class BatchRunHost {
 public:
  explicit BatchRunHost(ReplacerSession& session) : session_(session) {}
  virtual ~BatchRunHost() = default;
  BatchRunHost(const BatchRunHost&) = delete;
  BatchRunHost& operator=(const BatchRunHost&) = delete;

  ReplacerSession& Session() { return session_; }

  // One pass of the run driver. Default: one time slice of the session.
  virtual void Step();
  // The tool's own window is disabled while a run lasts (and enabled again afterwards).
  virtual void SetBusy(bool /*busy*/) {}
  // The main window shows the result at once.
  virtual void RedrawMain() {}
  // Loads a script into the action list.
  virtual void OpenScript(std::string_view path);

  // Steps the run started last until a time slice finds nothing left to run (the result then
  // stands in the output text, or the user stopped the run).
  void WaitForRun();

 private:
  ReplacerSession& session_;
};

}  // namespace replacer
