#include "replacer/ReplacerStartup.h"

#include <exception>
#include <new>

#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "replacer/ReplacerCommandScript.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/ReplacerSession.h"

namespace replacer {

namespace {

// The host of a command file that runs without a window.
class HeadlessHost : public CommandHost {
 public:
  explicit HeadlessHost(ReplacerWindow* window) : window_(window) {}
  void HideWindow() override {}
  bool ShowWindow() override {
    // The window opens once the quiet commands have run (RunReplacer hands over to it).
    if (window_ && window_->CanShow()) return true;
    ShowUserMessage(NoWindowMessage());
    return false;
  }
  void CloseWindow() override { closed = true; }
  bool closed = false;

 private:
  ReplacerWindow* window_;
};

}  // namespace

std::string NoWindowMessage() { return "ERROR: Replacer cannot show its window: there is no display!"; }

int RunReplacer(std::string_view commandLine, ReplacerWindow* window) {
  // A program that starts Replacer on its own scripts names the folder that holds them (its
  // Scripts sub-folder is where called scripts are found); otherwise it is the executable's.
  std::string programFolder = plat::PathFromEnvironment("REPLACER_PROGRAM_FOLDER");
  if (programFolder.empty()) programFolder = plat::ExecutableFolder();
  return RunReplacer(commandLine, window, programFolder, std::string_view());
}

namespace {
int Start(std::string_view commandLine, ReplacerWindow* window, std::string_view programFolder,
          std::string_view userFolder);
}  // namespace

int RunReplacer(std::string_view commandLine, ReplacerWindow* window, std::string_view programFolder,
                std::string_view userFolder) {
  try {
    return Start(commandLine, window, programFolder, userFolder);
  } catch (const std::bad_alloc&) {
    ShowUserMessage("ERROR: not enough memory!");
  } catch (const std::exception& e) {
    ShowUserMessage(std::string("ERROR: ") + e.what());
  }
  return 1;
}

namespace {
int Start(std::string_view commandLine, ReplacerWindow* window, std::string_view programFolder,
          std::string_view userFolder) {
  InitReplacerFolders(programFolder, userFolder.empty() ? DefaultReplacerUserFolder() : std::string(userFolder));
  ReplacerSession session;
  session.LoadRecentFiles();
  session.UpdateCaption();

  auto runWindow = [&](ReplacerCommandScript* commands) -> int {
    if (window && window->CanShow()) return window->Run(session, commands);
    ShowUserMessage(NoWindowMessage());
    return 1;
  };

  if (commandLine.empty()) {
    session.RestoreLastUse();
    return runWindow(nullptr);
  }

  HeadlessHost host(window);
  ReplacerCommandScript commands(session, host);
  if (!commands.ReadCommandScript(commandLine)) {
    // Without its command file the program opens as an ordinary window with nothing loaded.
    int status = window && window->CanShow() ? window->Run(session, nullptr) : 1;
    return status == 0 ? 1 : status;
  }
  if (host.closed) return commands.Failed() ? 1 : 0;
  if (commands.NeedsWindow()) return 1;
  // The first command was not "hide", or a "show" ended quiet mode: the window takes over.
  int status = runWindow(&commands);
  return status != 0 ? status : (commands.Failed() ? 1 : 0);
}
}  // namespace

}  // namespace replacer
