// The automation command file: a small text file of commands ("hide", "load", "replace",
// "save", "exit" and a few more) with which another program, or a user, drives Replacer. Its
// path is Replacer's command line. This reads the file into the command table and executes the
// commands one at a time over a ReplacerSession; the window (or the run without one) is reached
// through CommandHost.
//
// The format, line by line: leading blanks and tabs are skipped; the command word is the run of
// ASCII letters and digits that follows (its case does not matter); one character behind it is
// dropped, blanks and tabs are skipped, and the rest, without trailing blanks and control
// characters, is the argument. A comment begins at "//" anywhere, and at a '/' that stands first
// on the line or follows a blank or tab and is itself followed by a blank, a tab, a second '/'
// or the end of the line; any other '/' belongs to the text (paths here use '/'). Backslashes in
// paths are read as '/'. A line without a command word is skipped; reading stops behind "exit".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace replacer {

class ReplacerSession;

struct CommandEntry {
  std::string word;      // lower case
  std::string argument;  // may be empty
};

// The command table holds at most this many commands; reading ends when it is full.
constexpr int kMaxCommands = 4096;
// A line is read in pieces of at most this many bytes; the rest of a longer line is read as a
// further line.
constexpr std::size_t kMaxCommandLineLength = 31998;
// The longest waits of "sleep": without a window, and with one.
constexpr int kMaxQuietSleepMs = 1000;
constexpr int kMaxShownSleepMs = 60000;

extern std::vector<CommandEntry> g_Commands;
extern int g_CommandCount;
// Index of the next command to execute.
extern int g_NextCommand;
// Greater than 0 while a command is being executed.
extern int g_CommandBusy;
// A pending wait of "sleep" in shown mode: its start (the clock's milliseconds) and length.
extern bool g_SleepPending;
extern std::int64_t g_SleepStart;
extern int g_SleepDuration;

// What the commands need of the window around the session.
class CommandHost {
 public:
  virtual ~CommandHost() = default;
  virtual void HideWindow() = 0;
  // Centres, shows and redraws the window; false when there is no window to show (no display),
  // which ends the command file.
  virtual bool ShowWindow() = 0;
  // Closes the main window as its close box does (in quiet mode without question or saving).
  virtual void CloseWindow() = 0;
  virtual void SetWaitCursor(bool /*on*/) {}
  // The script was loaded by the command file: the buttons "New", "recent" and "Load" go.
  virtual void HideScriptFileButtons() {}
};

// Reads one line of a command file into a command; false for a line without a command word.
bool ParseCommandLine(std::string_view line, CommandEntry& entry);
// The text of a line before its comment.
std::string_view StripCommandComment(std::string_view line);

class ReplacerCommandScript {
 public:
  // Empties the command table and its state.
  ReplacerCommandScript(ReplacerSession& session, CommandHost& host);
  // Another host takes over (the window, when it opens on a command file in progress).
  void SetHost(CommandHost& host) { host_ = &host; }

  // Reads the file into the table. A file that cannot be read shows "ERROR: Missing script
  // file '<path>'!" and gives false; so does a file with a command word that is none of the
  // commands, with a message that names the word and its line, and nothing of it runs. When the first command is
  // "hide", the commands run at once until the table is exhausted (the window is then closed) or a "show" ends quiet
  // mode.
  bool ReadCommandScript(std::string_view path);
  // The same over the bytes of a command file; a line with an unknown command word leaves the
  // table empty (UnknownWord tells it).
  void ReadCommandText(std::string_view text);
  const std::string& UnknownWord() const { return unknownWord_; }
  // Runs the commands of quiet mode (as ReadCommandScript does after a first "hide").
  void RunQuietCommands();
  // Runs at most one command (the window's timer calls it at every tick). False when the table
  // is exhausted: in quiet mode the window is then closed.
  bool ExecuteNextCommand();
  void ExecuteCommand(const CommandEntry& entry);

  // Whether some command failed: a "save" that could not write, a "load" or "load2" whose file
  // could not be read, a "show" without a window, an unknown command word.
  bool Failed() const { return failed_; }
  // A "show" found no window to show: the command file cannot go on.
  bool NeedsWindow() const { return needsWindow_; }
  // Waits the clock's milliseconds in quiet mode.
  void QuietSleep(int ms);

 private:
  ReplacerSession& session_;
  CommandHost* host_;
  bool failed_ = false;
  bool needsWindow_ = false;
  bool ended_ = false;
  // The load of a text or a script that failed marks the run failed and refuses every later
  // "save": the output would not be what the command file meant (a book saved back empty, or
  // unreplaced). The first missing file.
  bool LoadText(const std::string& path, bool loaded);
  std::string missingInput_;
  std::string unknownWord_;
  int unknownLine_ = 0;
};

}  // namespace replacer
