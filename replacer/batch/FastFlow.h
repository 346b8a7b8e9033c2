// Saved flows: one conversion job that an editor repeats often, a script, a main text file, an
// optional second text file and an output file, kept as a small "*.fast" file in the LoadSave
// folder (the last one in "LastFastLoadSave.dat"). A flow loads the script and the texts into
// the main window, runs the list and saves the output. When the output goes into a book file
// that begins with a header block (its first line holds "&UniqueId="), the block on disk is
// kept and the one the script produced is dropped.
#pragma once

#include <string>
#include <string_view>

#include "replacer/ReplacerConfigFile.h"

namespace replacer {

class BatchRunHost;

// The flow file read or written last (its other keys and sections are written along), the
// flow last loaded or saved through a prompt, and the state of the save that follows a run.
extern ConfigFile g_FlowConfig;
extern std::string g_FlowPath;
extern bool g_PendingOutputSave;
extern bool g_SavingOutput;

constexpr const char* kLastFlowName = "LastFastLoadSave.dat";

// The header block of an existing book file: from its first line (which must hold
// "&UniqueId=") the lines of 3 characters or more with their line ends, at most 11, and
// "\r\n\r\n"; "" when there is none (also when the file ends inside it).
std::string ReadBookHeader(std::string_view path);
// What a save writes over a file whose header block is given: the block without its last two
// characters, then the output without the header block that stands at its very start (its
// first line holds "&UniqueId=", the block ending with the first empty line).
std::string ComposeOutput(std::string_view header, std::string_view output);

class FastFlow {
 public:
  explicit FastFlow(BatchRunHost& host) : host_(host) {}

  std::string mainFile;
  std::string outputFile;
  std::string secondFile;
  std::string scriptFile;
  bool saveAfterConvert = true;
  bool autoLoad = true;
  bool reloadBeforeConvert = true;

  // A relative flow name lies in the LoadSave folder.
  static std::string FlowFilePath(std::string_view name);
  bool SaveFlow(std::string_view path);
  bool LoadFlow(std::string_view path);
  bool SaveLastFlow() { return SaveFlow(kLastFlowName); }

  // Loads the script into the action list (an empty path does nothing).
  void LoadScript();
  // The main (second) file becomes the main (second) text; "ERROR: Missing file definition!"
  // for an empty path, "ERROR: can't open file!" for a file that cannot be read whole.
  bool LoadMain();
  bool LoadSecond();
  // Reloads (when asked to), starts a run of the whole list, and has the output saved when the
  // run has ended (when asked to).
  void Convert();
  // The timer's work: the pending save once the run is idle. True when it saved.
  bool TimerTick();
  // Saves the output over the output file, keeping its header block.
  bool SaveOutput();
  // "Load fast config": a flow chosen in the LoadSave folder, then (with autoLoad) its script
  // and texts loaded. "Save fast config": the fields into a flow file chosen there.
  void OnLoadFastConfig();
  void OnSaveFastConfig();
  // "< Cur": the current script in the Scripts folder.
  void UseCurrentScript();
  // "FastLoadSave     <flow>   <SAVING ...>".
  static std::string CaptionText();

 private:
  bool LoadText(const std::string& path, bool second);
  BatchRunHost& host_;
};

}  // namespace replacer
