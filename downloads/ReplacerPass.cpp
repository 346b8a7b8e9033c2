/*
 * Runs the external Replacer program on a book, either as a hidden pass that is waited for or as
 * an interactive start that is not. Both ways check the names and paths, write the commands to a
 * file in a fresh private folder and start the program with that file as its one argument.
 * CommandFolder owns the folder and deletes it on every return, unless Keep hands it over to a
 * program that is still running. Failures come back as a message in errorText.
 */
#include "downloads/ReplacerPass.h"

#include <cstdio>
#include <vector>

#include "platform/Files.h"
#include "replacer/ReplacerCommandScript.h"

namespace {

// An empty argument stands for a command that is a word alone.
struct Command {
  const char* word;
  std::string argument;
};

std::string CommandFileText(const std::vector<Command>& commands) {
  std::string text;
  for (const Command& c : commands) {
    text += c.word;
    if (!c.argument.empty()) text += " " + c.argument;
    text += "\r\n";
  }
  return text;
}

// A path that the command file can carry: no line end, no backslash (read as '/'), and no
// ".rep" in a book path (it would be loaded as a script).
bool IsCarriablePath(std::string_view path) {
  return !path.empty() && path.find_first_of("\r\n\\") == std::string_view::npos;
}

// The commands as Replacer's reader reads them back; the first that differs from the intended
// one, or -1.
int FirstMisreadCommand(std::string_view text, const std::vector<Command>& commands) {
  std::vector<replacer::CommandEntry> read;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    replacer::CommandEntry entry;
    // Splitting at either byte of a CR LF yields an extra empty piece, so only pieces that parse
    // as a command are counted.
    if (replacer::ParseCommandLine(text.substr(pos, end - pos), entry)) read.push_back(entry);
    pos = end + 1;
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // Position matters as well as content: a command lost in reading shifts the later ones and
    // shows up as a mismatch at its own index.
    if (i >= read.size() || read[i].word != commands[i].word || read[i].argument != commands[i].argument)
      return static_cast<int>(i);
  }
  return read.size() == commands.size() ? -1 : static_cast<int>(commands.size());
}

// The private folder and its command file, removed when the run is over.
class CommandFolder {
 public:
  // The files have to go before the folder that holds them. If Make failed, the folder name is
  // empty and nothing is touched.
  ~CommandFolder() {
    if (!keep_ && !folder_.empty()) {
      for (const std::string& f : files_) plat::RemoveFile(f);
      plat::RemoveFolder(folder_);
    }
  }
  bool Make(std::string_view parent) {
    folder_ = plat::MakePrivateFolder(parent, "Replacer");
    return !folder_.empty();
  }
  // The path is recorded before the caller creates the file, so a file left half written by an
  // error is removed too. Make must have succeeded first, as the path is built on its folder.
  std::string PathOf(std::string_view name) {
    std::string path = plat::JoinPath(folder_, name);
    files_.push_back(path);
    return path;
  }
  const std::string& Folder() const { return folder_; }
  void Keep() { keep_ = true; }

 private:
  std::string folder_;
  std::vector<std::string> files_;
  bool keep_ = false;
};

// Writes the command file new (it must not exist yet), reads it back and compares. False with
// errorText.
bool WriteCommandFile(const std::string& path, const std::vector<Command>& commands, std::string& errorText) {
  const std::string text = CommandFileText(commands);
  // The check works on the text in memory, so a path that cannot be carried is refused before
  // anything is written.
  int misread = FirstMisreadCommand(text, commands);
  if (misread >= 0) {
    const std::string& arg = commands[static_cast<std::size_t>(misread)].argument;
    errorText = "ERROR: Replacer cannot be given the path '" + arg + "'!";
    return false;
  }
  std::FILE* f = plat::OpenFile(path, "wbx");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The file must be closed before it is read back, since its bytes may still sit in the stream's
  // buffer.
  if (f && std::fclose(f) != 0) ok = false;
  std::string back;
  if (ok) ok = plat::ReadFile(path, back) && back == text;
  if (!ok) {
    errorText = "ERROR: Fail to create temp script: " + path + "!";
    return false;
  }
  return true;
}

std::string Executable(const ConversionSettings& settings) {
  return settings.replacerExecutable.empty() ? DefaultReplacerExecutable() : settings.replacerExecutable;
}

// The child gets the folder by this variable, derived from the same program folder as its scripts.
std::vector<std::string> ReplacerEnvironment(const ConversionSettings& settings) {
  return {"REPLACER_PROGRAM_FOLDER=" + ReplacerProgramFolder(settings.programFolder)};
}

// The last line of Replacer's messages.
std::string LastMessage(const std::string& path) {
  std::string text;
  if (!plat::ReadFile(path, text)) return {};
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  std::size_t lf = text.find_last_of("\r\n");
  return lf == std::string::npos ? text : text.substr(lf + 1);
}

// The script of the table in the scripts folder, or "" with errorText.
std::string ScriptPath(const ConversionSettings& settings, std::string_view scriptName, std::string& errorText) {
  if (!IsPlainScriptName(scriptName)) {
    errorText = "ERROR: illegal script name '" + std::string(scriptName) + "'!";
    return {};
  }
  return plat::JoinPath(ReplacerScriptsFolder(settings.programFolder), scriptName);
}

bool CheckBookPath(std::string_view path, std::string& errorText) {
  // ".rep" is refused anywhere in the path, not just at its end, so a folder such as "my.reports"
  // rules out the books below it.
  if (IsCarriablePath(path) && path.find(".rep") == std::string_view::npos) return true;
  errorText = "ERROR: illegal book path for Replacer '" + std::string(path) + "'!";
  return false;
}

}  // namespace

std::string DefaultReplacerExecutable() { return plat::JoinPath(plat::ExecutableFolder(), "Replacer"); }

std::string ReplacerProgramFolder(std::string_view programFolder) {
  return plat::ResolveCase(plat::JoinPath(programFolder, "DownloadsManager/Replacer"));
}

std::string ReplacerScriptsFolder(std::string_view programFolder) {
  return plat::ResolveCase(plat::JoinPath(programFolder, "DownloadsManager/Replacer/Scripts"));
}

bool IsPlainScriptName(std::string_view name) {
  constexpr std::string_view kExt = ".rep";
  // The name must be longer than the extension, so ".rep" alone is refused. "a..rep" ends
  // correctly but fails on the double dot.
  return name.size() > kExt.size() && name.substr(name.size() - kExt.size()) == kExt &&
         name.find_first_of("/\\\r\n") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

bool RunReplacerScript(const ConversionSettings& settings, std::string_view scriptName, std::string_view inputFile,
                       std::string_view outputFile, std::string& errorText) {
  // The switch is tested before everything else, so with it set even an illegal or missing script
  // counts as a passed run.
  if (settings.noFinalReplacements) return true;
  std::string script = ScriptPath(settings, scriptName, errorText);
  if (script.empty()) return false;
  // A missing script is an error here, whereas OpenReplacerOnBook creates an empty one.
  if (!plat::FileExists(script)) {
    errorText = "ERROR: missing script file '" + script + "'!";
    return false;
  }
  if (!CheckBookPath(inputFile, errorText) || !CheckBookPath(outputFile, errorText)) return false;
  if (!IsCarriablePath(script)) {
    errorText = "ERROR: Replacer cannot be given the path '" + script + "'!";
    return false;
  }
  // The order is the program's course: the script and the book are loaded before the replacement,
  // and the result is saved after it. The closing "exit" matters because this call waits for the
  // process to end and would otherwise run into the time limit.
  const std::vector<Command> commands = {{"hide", ""},
                                         {"load", script},
                                         {"load", std::string(inputFile)},
                                         {"replace", ""},
                                         {"save", std::string(outputFile)},
                                         {"exit", ""}};

  // From here on each return removes the folder with whatever was made in it.
  CommandFolder folder;
  if (!folder.Make(settings.tempFolder)) {
    errorText =
        "ERROR: Fail to create temp script: " + plat::JoinPath(settings.tempFolder, kReplacerCommandFileName) + "!";
    return false;
  }
  const std::string commandFile = folder.PathOf(kReplacerCommandFileName);
  if (!WriteCommandFile(commandFile, commands, errorText)) return false;
  const std::string errorsFile = folder.PathOf("ReplacerErrors.txt");
  // Replacer's messages go to this file, so that the last one can be quoted if it fails.
  std::FILE* errors = plat::OpenFile(errorsFile, "wbx");
  if (!errors) {
    errorText = "ERROR: Fail to create temp script: " + errorsFile + "!";
    return false;
  }

  const std::string exe = Executable(settings);
  // A limit of zero or less becomes one second.
  const int limitSeconds = settings.replacerTimeoutSeconds > 0 ? settings.replacerTimeoutSeconds : 1;
  plat::ProcessResult r =
      plat::RunProcess({exe, commandFile}, true, limitSeconds * 1000, fileno(errors),
                       ReplacerScriptsFolder(settings.programFolder), ReplacerEnvironment(settings));
  // This closes the handle on this side before LastMessage reads the file and before the folder is
  // removed.
  std::fclose(errors);
  if (r.state == plat::ProcessState::CouldNotStart) {
    errorText = "ERROR: fail to start Replacer '" + exe + "'!";
    return false;
  }
  if (r.state == plat::ProcessState::StillRunning) {
    r.process->Kill();
    // Waiting after the kill makes sure the process is gone before its command folder is deleted
    // and the caller goes on with the book file.
    r.process->Wait(plat::kWaitForever);
    errorText = "ERROR: Replacer did not end within " + std::to_string(limitSeconds) + " seconds on '" +
                std::string(outputFile) + "' and was stopped!";
    return false;
  }
  if (r.exitCode != 0) {
    errorText =
        "ERROR: Replacer failed on '" + std::string(outputFile) + "' (exit status " + std::to_string(r.exitCode) + ")!";
    // The text must be fetched now, since the message file disappears with the folder on return.
    std::string last = LastMessage(errorsFile);
    if (!last.empty()) errorText += " " + last;
    return false;
  }
  return true;
}

std::shared_ptr<plat::ChildProcess> OpenReplacerOnBook(const ConversionSettings& settings, std::string_view scriptName,
                                                       std::string_view bookFile, std::string& errorText) {
  std::string script = ScriptPath(settings, scriptName, errorText);
  // The book path is checked before the script is created, so a refused book leaves no empty
  // script behind.
  if (script.empty() || !CheckBookPath(bookFile, errorText)) return nullptr;
  if (!plat::FileExists(script)) {
    plat::MakeFolders(ReplacerScriptsFolder(settings.programFolder));
    if (!plat::WriteFileAtomic(script, "")) {
      errorText = "ERROR: fail to write file '" + script + "'!";
      return nullptr;
    }
  }
  // There is no "replace", "save" or "exit" here: the script and the book are only loaded, and the
  // user decides what happens next.
  const std::vector<Command> commands = {{"load", script}, {"load", std::string(bookFile)}};
  CommandFolder folder;
  if (!folder.Make(settings.tempFolder)) {
    errorText =
        "ERROR: Fail to create temp script: " + plat::JoinPath(settings.tempFolder, kReplacerCommandFileName) + "!";
    return nullptr;
  }
  const std::string commandFile = folder.PathOf(kReplacerCommandFileName);
  if (!WriteCommandFile(commandFile, commands, errorText)) return nullptr;
  const std::string exe = Executable(settings);
  // No wait, no time limit and no message file, in contrast to the final pass. If the start fails,
  // the folder is still removed, because Keep comes only after that check.
  plat::ProcessResult r = plat::RunProcess(
      {exe, commandFile}, false, 0, -1, ReplacerScriptsFolder(settings.programFolder), ReplacerEnvironment(settings));
  if (r.state == plat::ProcessState::CouldNotStart) {
    errorText = "ERROR: fail to start Replacer '" + exe + "'!";
    return nullptr;
  }
  // Replacer reads the command file when it starts; the folder stays until the temporary folder
  // is emptied.
  folder.Keep();
  return r.process;
}
