/*
 * Turns a command file into a table of lower-case words and arguments, then executes the table
 * entry by entry on the session and the host. Splitting, comment stripping and the check of the
 * words come before any execution, so one unknown word empties the whole table. A file that opens
 * with "hide" runs in a loop straight from the reading; otherwise a caller steps it with
 * ExecuteNextCommand. Both ways share the global table, the next index and the quiet mode, so
 * after a "show" the stepping caller can go on where the loop stopped.
 */
#include "replacer/ReplacerCommandScript.h"

#include <climits>
#include <cstdio>

#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "replacer/ReplacerSession.h"

namespace replacer {

std::vector<CommandEntry> g_Commands;
int g_CommandCount = 0;
int g_NextCommand = 0;
int g_CommandBusy = 0;
bool g_SleepPending = false;
std::int64_t g_SleepStart = 0;
int g_SleepDuration = 0;

namespace {

inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
inline bool IsWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A path argument: backslashes read as '/'.
std::string PathArgument(const std::string& argument) { return plat::NormalizeSeparators(argument); }

// The leading decimal number of a text (a sign allowed, digits as far as they go, none gives 0),
// kept within the range of int.
int LeadingNumber(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i++] - '0');
    // Capping at each digit keeps the next multiplication by ten far inside long long, however
    // many digits follow.
    if (v > INT_MAX) v = INT_MAX;
  }
  return static_cast<int>(negative ? -v : v);
}

std::string FormatPathMessage(const char* format, std::string_view path) {
  std::string msg(format);
  std::size_t at = msg.find("%s");
  if (at != std::string::npos) msg.replace(at, 2, path);
  return msg;
}

// The comparison is exact, so the word must already be in lower case. A word added here also needs
// a branch in ExecuteCommand, or it would be accepted and do nothing.
bool IsKnownCommand(std::string_view word) {
  for (const char* known :
       {"hide", "show", "sleep", "exit", "message", "execute", "go", "run", "replace", "load", "load2", "save"})
    if (word == known) return true;
  return false;
}

// A script is known by its extension, ".rep" in any letter case; a folder whose name holds
// ".rep" makes no script of the text inside it.
bool IsScriptPath(std::string_view path) {
  constexpr std::string_view kExt = ".rep";
  if (path.size() < kExt.size()) return false;
  std::string_view tail = path.substr(path.size() - kExt.size());
  for (std::size_t i = 0; i < kExt.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != kExt[i]) return false;
  }
  return true;
}

}  // namespace

// "load a/b.txt / note" gives "load a/b.txt ", since the first '/' has no blank before it; in
// "load /home/x" the '/' stays because a letter follows.
std::string_view StripCommandComment(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsBlankOrTab(line[start])) ++start;
  for (std::size_t i = start; i < line.size(); ++i) {
    if (line[i] != '/') continue;
    if (i == start) return line.substr(0, i);
    char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (next == '/') return line.substr(0, i);
    // Reading i - 1 stays inside the line, because i is greater than start here.
    if (IsBlankOrTab(line[i - 1]) && (next == '\0' || IsBlankOrTab(next))) return line.substr(0, i);
  }
  return line;
}

// "Load2 a.txt // x" gives "load2" and "a.txt", and "message=Hi" gives "message" and "Hi". When
// the result is false, entry is left untouched.
bool ParseCommandLine(std::string_view line, CommandEntry& entry) {
  std::size_t cut = line.find_first_of("\r\n");
  if (cut != std::string_view::npos) line = line.substr(0, cut);
  line = StripCommandComment(line);
  std::size_t i = 0;
  while (i < line.size() && IsBlankOrTab(line[i])) ++i;
  std::size_t wordStart = i;
  while (i < line.size() && IsWordChar(line[i])) ++i;
  if (i == wordStart) return false;
  entry.word.assign(line.substr(wordStart, i - wordStart));
  for (char& c : entry.word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  // The one character behind the word (as a rule the blank) is dropped.
  if (i < line.size()) ++i;
  while (i < line.size() && IsBlankOrTab(line[i])) ++i;
  // The trim below compares as unsigned char; with a signed char, bytes from 128 up would be
  // negative and be cut off like blanks.
  std::string_view arg = line.substr(i);
  while (!arg.empty() && static_cast<unsigned char>(arg.back()) < '!') arg.remove_suffix(1);
  entry.argument.assign(arg);
  return true;
}

// The table is global, so making a second instance discards the commands of the first.
ReplacerCommandScript::ReplacerCommandScript(ReplacerSession& session, CommandHost& host)
    : session_(session), host_(&host) {
  g_Commands.clear();
  g_CommandCount = 0;
  g_NextCommand = 0;
  g_CommandBusy = 0;
  g_SleepPending = false;
  g_SleepStart = 0;
  g_SleepDuration = 0;
}

void ReplacerCommandScript::ReadCommandText(std::string_view text) {
  g_Commands.clear();
  g_CommandCount = 0;
  g_NextCommand = 0;
  failed_ = false;
  needsWindow_ = false;
  ended_ = false;
  missingInput_.clear();
  unknownWord_.clear();
  unknownLine_ = 0;
  std::size_t pos = 0;
  const std::size_t n = text.size();
  int lineNumber = 1;
  while (pos < n && g_CommandCount < kMaxCommands) {
    // One piece of a line: up to its end, or up to the length of the line buffer.
    std::size_t end = pos;
    while (end < n && text[end] != '\r' && text[end] != '\n' && end - pos < kMaxCommandLineLength) ++end;
    std::string_view line = text.substr(pos, end - pos);
    // Taken before the count moves on, so that an error names the line the piece came from.
    const int number = lineNumber;
    bool lineEnded = true;
    // "\r\n" counts as one line end; taken as two, it would double the line numbers.
    if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') pos = end + 2;
    else if (end < n && (text[end] == '\r' || text[end] == '\n')) pos = end + 1;
    else pos = end, lineEnded = false;
    // A line of 32,000 bytes gives pieces of 31,998 and 2 bytes, both under the same line number.
    if (lineEnded) ++lineNumber;
    CommandEntry entry;
    if (!ParseCommandLine(line, entry)) continue;
    if (!IsKnownCommand(entry.word)) {
      // A misspelt command would silently change what the file does (a "save" of a text that
      // was never replaced): nothing of the file runs.
      unknownWord_ = entry.word;
      unknownLine_ = number;
      g_Commands.clear();
      g_CommandCount = 0;
      return;
    }
    // Noted before the entry is moved into the table, after which its word can no longer be relied
    // on.
    bool isExit = entry.word == "exit";
    g_Commands.push_back(std::move(entry));
    ++g_CommandCount;
    // Text behind "exit" is not even checked for unknown words.
    if (isExit) break;
  }
}

bool ReplacerCommandScript::ReadCommandScript(std::string_view path) {
  g_Commands.clear();
  g_CommandCount = 0;
  g_NextCommand = 0;
  std::string data;
  if (ReadWholeFile(path, data) != ReadResult::kOk) {
    ShowUserMessage(FormatPathMessage("ERROR: Missing script file '%s'!", path));
    failed_ = true;
    return false;
  }
  ReadCommandText(data);
  if (!unknownWord_.empty()) {
    ShowUserMessage("ERROR: Unknown command '" + unknownWord_ + "' on line " + std::to_string(unknownLine_) +
                    " of the command file '" + std::string(path) + "': nothing was run!");
    // Set only after ReadCommandText, which clears the flag at its start.
    failed_ = true;
    return false;
  }
  // The next index is still 0, so the loop executes this "hide" again as its first command.
  if (g_CommandCount > 0 && g_Commands[0].word == "hide") {
    host_->HideWindow();
    g_QuietMode = true;
    RunQuietCommands();
  }
  return true;
}

void ReplacerCommandScript::RunQuietCommands() {
  // The command runs before the mode is tested, so a "show" is carried out and then ends the loop
  // with the later commands still in the table.
  while (ExecuteNextCommand() && g_QuietMode) {
  }
}

void ReplacerCommandScript::QuietSleep(int ms) {
  if (ms > 0) session_.GetClock().SleepMs(ms);
}

// True means to call again, even if this call only waited; false means that nothing more will run
// from this table.
bool ReplacerCommandScript::ExecuteNextCommand() {
  if (ended_) return false;
  if (g_NextCommand >= g_CommandCount) {
    // Setting ended_ first makes the closing happen once; in shown mode the window stays open at
    // the end of the table.
    if (g_QuietMode) {
      ended_ = true;
      host_->CloseWindow();
    }
    return false;
  }
  // A message box runs its own event loop, from which a timer can call in here again; the next
  // command must wait for the current one.
  if (g_CommandBusy > 0) return true;
  if (g_SleepPending) {
    plat::Clock& clock = session_.GetClock();
    // With start 1000 and length 500 the wait is over from 1501 on, and the next command then runs
    // in the same call.
    if (clock.NowMs() - g_SleepStart <= g_SleepDuration) {
      clock.SleepMs(10);
      return true;
    }
    g_SleepPending = false;
  }
  ++g_CommandBusy;
  // Copied, with the index already advanced, so the entry stays valid and is not run twice if the
  // table or this method is used during execution.
  CommandEntry entry = g_Commands[static_cast<std::size_t>(g_NextCommand++)];
  ExecuteCommand(entry);
  --g_CommandBusy;
  return !ended_;
}

void ReplacerCommandScript::ExecuteCommand(const CommandEntry& entry) {
  const std::string& w = entry.word;
  if (w == "hide") {
    g_QuietMode = true;
    host_->HideWindow();
  } else if (w == "show") {
    g_QuietMode = false;
    if (!host_->ShowWindow()) {
      failed_ = true;
      needsWindow_ = true;
      // Ends the run, so that the commands behind the "show" are not executed without a window.
      ended_ = true;
    }
  } else if (w == "sleep") {
    int ms = LeadingNumber(entry.argument);
    if (g_QuietMode) {
      // "sleep 2500" waits 1000 ms here, while shown mode keeps the 2500; a negative number
      // becomes 0.
      QuietSleep(ms < 0 ? 0 : (ms > kMaxQuietSleepMs ? kMaxQuietSleepMs : ms));
    } else {
      // Nothing waits here: later calls of ExecuteNextCommand let the time pass, so control
      // returns to the caller in between.
      g_SleepPending = true;
      g_SleepStart = session_.GetClock().NowMs();
      g_SleepDuration = ms > kMaxShownSleepMs ? kMaxShownSleepMs : ms;
    }
  } else if (w == "exit") {
    // Set before the window closes, so a call made during the closing finds the run ended.
    ended_ = true;
    host_->CloseWindow();
  } else if (w == "message") {
    ShowUserMessage(entry.argument);
  } else if (w == "execute" || w == "go" || w == "run" || w == "replace") {
    host_->SetWaitCursor(true);
    session_.ExecuteAll();
    session_.RunToEnd();
    host_->SetWaitCursor(false);
  } else if (w == "load") {
    std::string path = PathArgument(entry.argument);
    if (IsScriptPath(path)) {
      if (!session_.LoadScript(path, false)) {
        ShowUserMessage(FormatPathMessage("ERROR: Missing script file '%s'!", path));
        failed_ = true;
        // Only the first failure is kept; being non-empty, it blocks each later "save" while the
        // other commands go on.
        if (missingInput_.empty()) missingInput_ = path;
      }
      g_CurrentScriptName = path;
      session_.UpdateCaption();
      // The flag makes the buttons go once, however many scripts the file loads.
      if (!g_ScriptFromCommandFile) {
        host_->HideScriptFileButtons();
        g_ScriptFromCommandFile = true;
      }
    } else {
      LoadText(path, session_.LoadMainFile(path));
    }
  } else if (w == "load2") {
    std::string path = PathArgument(entry.argument);
    LoadText(path, session_.LoadSecondFile(path, false));
  } else if (w == "save") {
    std::string path = PathArgument(entry.argument);
    // Once a script or a text of the run could not be loaded, the output is not what the
    // command file meant: nothing is written over what is on disk.
    if (!missingInput_.empty() || !session_.SaveOutputFile(path)) {
      // A refused save counts as a failure and shows the same message as a failed write.
      failed_ = true;
      ShowUserMessage(FormatPathMessage("ERROR: fail to write file '%s'!", path));
    }
  }
}

// Takes the result of a load already made and records a failure, so both kinds of text share the
// rule that blocks "save".
bool ReplacerCommandScript::LoadText(const std::string& path, bool loaded) {
  if (loaded) return true;
  failed_ = true;
  if (missingInput_.empty()) missingInput_ = path;
  // A path that exists but could not be loaded is recorded without a message from here.
  if (!plat::PathExists(path)) ShowUserMessage(FormatPathMessage("ERROR: Missing text file '%s'!", path));
  return false;
}

}  // namespace replacer
