// The application object of di7: reads the command line, chooses the folders, and runs the
// splash window, the maintenance dialog or the main window.
#pragma once

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/WindowListUi.h"
#include "platform/Process.h"

class CDi7App : public wxApp {
 public:
  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;

  // The start-up of the process before any window: the program folder, the command-line words
  // (g_SafeMode is set here, before any settings file is read), the folders. Returns false when
  // the program is to end at once.
  bool InitInstance(const std::vector<std::string>& arguments);
  const CommandLineWords& Words() const { return m_words; }

 private:
  enum class Mode { kMainWindow, kSplash, kMaintenance };
  bool EscapeHeldAtStart() const;
  void StartSplashProcess();
  int RunMainWindow();

  CommandLineWords m_words;
  Mode m_mode = Mode::kMainWindow;
  std::shared_ptr<plat::ChildProcess> m_splash;
  // Looks at the splash process now and then, so that it is waited for once it has ended.
  wxTimer m_splashWatch;
  WindowList m_windowList;
};

// Installs the message box that the core's messages are shown in.
void InstallWxMessageBox();
// A message's text as the message box shows it: Windows-1255 made Unicode, with its paths and
// addresses in left-to-right isolates.
wxString MessageBoxText(std::string_view text);
