// Replacer started on a downloaded book: the final pass of replacements that a book's script
// (FinlizeReplacerScript of the downloads table) gives it after conversion, and the interactive
// start on a book with its script for the developer who works on that script.
//
// Replacer is driven by an automation command file. Its reader cuts a comment at "//" and at a
// '/' between blanks and turns '\' into '/', and "load" takes a file whose name contains ".rep"
// for a script; so the script name must be a plain "<name>.rep" of the scripts folder, no book
// path may contain ".rep", and the command file is read back with Replacer's own reader before
// the start: a path that the reader would change is refused. The command file is made new in a
// folder of its own (mode 0700) for every start, so that no other process can plant one and no
// later start overwrites one that Replacer has not read yet.
//
// The program is started from an argument vector (the executable and the command file; no
// shell) in the scripts folder, with REPLACER_PROGRAM_FOLDER naming
// "<program>/DownloadsManager/Replacer", so that a script that calls another script finds it in
// the same Scripts folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Process.h"

// The default limit of a final pass.
inline constexpr int kDefaultReplacerTimeoutSeconds = 120;
// The name of the command file in its private folder.
inline constexpr const char* kReplacerCommandFileName = "ReplacerTempScript.txt";

// What the conversion of downloaded pages needs of the program around it.
struct ConversionSettings {
  std::string programFolder;       // di7's program folder (DownloadsManager/... below it)
  std::string tempFolder;          // the program's temporary folder (g_TempFolder)
  std::string replacerExecutable;  // the setting; empty: DefaultReplacerExecutable()
  int replacerTimeoutSeconds = kDefaultReplacerTimeoutSeconds;
  bool noFinalReplacements = false;  // "מנע החלפות סיום"
};

// A Replacer beside the running program.
std::string DefaultReplacerExecutable();
// "<program>/DownloadsManager/Replacer" and its Scripts folder (letter case looked up).
std::string ReplacerProgramFolder(std::string_view programFolder);
std::string ReplacerScriptsFolder(std::string_view programFolder);

// Whether a script name of the table is a plain "<name>.rep" (no separator, no "..").
bool IsPlainScriptName(std::string_view scriptName);

// The final pass: Replacer loads the script and the input file, replaces and saves the output
// file, and this waits until it ends (at the limit it is ended and the pass fails). True when
// Replacer ended with status 0, and at once when noFinalReplacements is set. False with
// errorText for a refused name or path, a command file that cannot be made, a program that
// cannot start, one that had to be ended, and an exit status other than 0 (with Replacer's
// last message). The command file and its folder are removed afterwards.
bool RunReplacerScript(const ConversionSettings& settings, std::string_view scriptName, std::string_view inputFile,
                       std::string_view outputFile, std::string& errorText);

// The interactive start: the script of the scripts folder (made empty when it does not exist)
// and the book, in a two-line command file of a private folder under the temporary folder
// (which the main window empties at shutdown). Replacer is started without waiting; the handle,
// or null with errorText.
std::shared_ptr<plat::ChildProcess> OpenReplacerOnBook(const ConversionSettings& settings, std::string_view scriptName,
                                                       std::string_view bookFile, std::string& errorText);
