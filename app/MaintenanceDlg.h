// The maintenance dialog: opened instead of the main window with the word "debug" or when
// Escape is held at start. It starts copies of the program that name this process with
// "maint_process=<pid>" (normally, or in safe mode) to reproduce a failure, and starts the
// system's information and crash-log tools. "Run normally" ends the dialog with kIdRunNormal, and the program
// goes on into its main window.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class MaintenanceDlg : public wxDialog {
 public:
  enum { kIdRunNormal = 1700, kIdRunSafe, kIdRun, kIdSysInfo, kIdExit, kIdCrashLog };

  explicit MaintenanceDlg(wxWindow* parent);

  // The arguments of the copy each button starts.
  static std::vector<std::string> CopyArguments(int buttonId, int ownPid);
  // The program started by "system information" ([General] SysInfoTool of Config.txt, else a
  // terminal with "uname -a").
  static std::vector<std::string> SysInfoCommand();
  // The program started by "crash log" ([General] CrashLogTool of Config.txt: a program, run
  // without a shell; else a terminal with the system's list of crashed programs).
  static std::vector<std::string> CrashLogCommand();
  // Starts a copy of the program with the arguments of the button; false when it did not start.
  static bool StartCopy(int buttonId);

 private:
  void OnButton(wxCommandEvent& event);
};
