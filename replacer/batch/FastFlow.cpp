/*
 * Keeps a flow of four paths (main text, second text, output and script) in a config file, loads
 * the texts and the script into the session, starts the run and writes the result. The write is
 * apart from the start: Convert only marks the output as pending, and TimerTick saves it once the
 * run is idle. When the output file already holds a header block with the id mark, SaveOutput
 * carries that block over in front of the new text.
 */
#include "replacer/batch/FastFlow.h"

#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/ReplacerSession.h"
#include "replacer/batch/BatchRunHost.h"
#include "replacer/engine/EngineHooks.h"

namespace replacer {

ConfigFile g_FlowConfig;
std::string g_FlowPath;
bool g_PendingOutputSave = false;
bool g_SavingOutput = false;

namespace {

constexpr std::string_view kUniqueId = "&UniqueId=";
constexpr int kMaxHeaderLines = 11;

}  // namespace

// Gives the lines before the first short one, then two line ends, or an empty string when the file
// cannot be read or its first line lacks the mark.
std::string ReadBookHeader(std::string_view path) {
  std::string data;
  if (ReadWholeFile(path, data) != ReadResult::kOk) return {};
  std::size_t firstEnd = data.find('\n');
  if (data.substr(0, firstEnd).find(kUniqueId) == std::string::npos) return {};
  std::string block;
  std::size_t pos = 0;
  for (int n = 0;; ++n) {
    // The file ends before the line that ends the block: no block.
    if (pos >= data.size()) return {};
    std::size_t end = data.find('\n', pos);
    std::size_t next = end == std::string::npos ? data.size() : end + 1;
    std::string_view line = std::string_view(data).substr(pos, next - pos);
    // The size includes the line end, so a blank CR LF line has 2 characters and ends the block;
    // so does a single character before a bare LF. Without such a line the block stops after 11
    // lines, n being 0 to 10.
    if (line.size() < 3 || n == kMaxHeaderLines) break;
    block += line;
    pos = next;
  }
  block += "\r\n\r\n";
  return block;
}

std::string ComposeOutput(std::string_view header, std::string_view output) {
  if (header.size() < 2) return std::string(output);
  // The block ends in its last line's own end and two more; dropping 2 characters leaves one blank
  // line before the body.
  std::string out(header.substr(0, header.size() - 2));
  std::string_view firstLine = output.substr(0, output.find('\n'));
  std::string_view body = output;
  // An output with its own header loses it: "x&UniqueId=7", "Title", a blank line and "Text" give
  // the body "Text". When no blank line follows the mark, the whole output stays.
  if (firstLine.find(kUniqueId) != std::string_view::npos) {
    std::size_t end = output.find("\r\n\r\n", output.find(kUniqueId));
    if (end != std::string_view::npos) body = output.substr(end + 4);
  }
  out += body;
  return out;
}

std::string FastFlow::FlowFilePath(std::string_view name) {
  if (name.empty() || plat::IsAbsolutePath(name)) return std::string(name);
  return plat::JoinPath(g_LoadSaveFolder, name);
}

bool FastFlow::SaveFlow(std::string_view path) {
  g_FlowConfig.SetString("General", "MainFile", mainFile);
  g_FlowConfig.SetString("General", "SecondFile", secondFile);
  g_FlowConfig.SetString("General", "OutputFile", outputFile);
  g_FlowConfig.SetString("General", "Script", scriptFile);
  return g_FlowConfig.Save(FlowFilePath(path), true, true, false);
}

bool FastFlow::LoadFlow(std::string_view path) {
  bool ok = g_FlowConfig.Load(FlowFilePath(path), false, false);
  // Clearing makes the four fields empty after a failed load, whatever the config held before.
  if (!ok) g_FlowConfig.Clear();
  mainFile = g_FlowConfig.GetString("General", "MainFile", "");
  secondFile = g_FlowConfig.GetString("General", "SecondFile", "");
  outputFile = g_FlowConfig.GetString("General", "OutputFile", "");
  scriptFile = g_FlowConfig.GetString("General", "Script", "");
  return ok;
}

void FastFlow::LoadScript() {
  if (!scriptFile.empty()) host_.OpenScript(scriptFile);
}

bool FastFlow::LoadText(const std::string& path, bool second) {
  if (path.empty()) {
    ShowUserMessage("ERROR: Missing file definition!");
    return false;
  }
  std::string text;
  if (ReadWholeFile(path, text) != ReadResult::kOk) {
    ShowUserMessage("ERROR: can't open file!");
    return false;
  }
  ReplacerSession& session = host_.Session();
  if (second) {
    session.SetSecondText(std::move(text));
  } else {
    session.SetInputText(std::move(text));
    session.ClearOutput();
  }
  return true;
}

bool FastFlow::LoadMain() { return LoadText(mainFile, false); }
bool FastFlow::LoadSecond() { return LoadText(secondFile, true); }

void FastFlow::Convert() {
  if (reloadBeforeConvert) {
    if (!scriptFile.empty()) LoadScript();
    if (!mainFile.empty()) LoadMain();
    if (!secondFile.empty()) LoadSecond();
  }
  host_.Session().ExecuteAll();
  if (saveAfterConvert) g_PendingOutputSave = true;
}

bool FastFlow::TimerTick() {
  if (!g_PendingOutputSave || !g_RunIdle) return false;
  // Cleared before the save, since SaveOutput may show a message: a tick arriving meanwhile finds
  // nothing pending and does not save twice.
  g_PendingOutputSave = false;
  SaveOutput();
  return true;
}

bool FastFlow::SaveOutput() {
  if (outputFile.empty()) return false;
  const std::string& output = host_.Session().GetOutputText();
  if (output.empty()) {
    ShowUserMessage("Output is empty - please convert first");
    return false;
  }
  // The header block of the file on disk is read before the file is replaced.
  std::string text = ComposeOutput(ReadBookHeader(outputFile), output);
  if (!WriteWholeFile(outputFile, text)) {
    ShowUserMessage("ERROR: failt to create file!");
    return false;
  }
  return true;
}

void FastFlow::OnLoadFastConfig() {
  auto path = PromptForFile(true, "*.fast", "Select script file to open", g_LoadSaveFolder.c_str(), nullptr);
  if (path && !path->empty()) {
    LoadFlow(*path);
    g_FlowPath = *path;
  }
  if (!autoLoad) return;
  LoadScript();
  // An empty main file gives the missing definition message; the second file is optional and so is
  // tested first.
  LoadMain();
  if (!secondFile.empty()) LoadSecond();
}

void FastFlow::OnSaveFastConfig() {
  auto path = PromptForFile(false, "*.fast", "Select script file to open", g_LoadSaveFolder.c_str(), nullptr);
  if (!path || path->empty()) return;
  SaveFlow(*path);
  g_FlowPath = *path;
}

void FastFlow::UseCurrentScript() {
  std::string p = g_ScriptsFolder + "/" + g_CurrentScriptName;
  std::string out;
  for (char c : p) {
    // Runs of slashes become one: the folder "a/" and the name "b" give "a//b" and then "a/b".
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  scriptFile = out;
}

std::string FastFlow::CaptionText() {
  return "FastLoadSave     " + g_FlowPath + "   " + (g_SavingOutput ? "SAVING ..." : "");
}

}  // namespace replacer
