// The Replacer engine: an arbitrary script runs over an arbitrary text without crashing,
// hanging or reading outside its buffers, and its result keeps the engine's line-end promise.
// Input: script bytes, a zero byte, the main text, a zero byte, the second text. Sizes, lines
// and time are capped so that every input finishes quickly: texts and the script are cut, the
// buffers may not grow beyond a limit, and "Ctrl+Shift" counts as held once the time is up,
// which stops repeated replaces, called scripts and the run.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/ExecutionLevel.h"
#include "replacer/engine/ScriptAction.h"

namespace {

using namespace replacer;

constexpr std::size_t kMaxScript = 2048;
constexpr std::size_t kMaxText = 2048;
constexpr std::size_t kMaxSecond = 1024;
constexpr int kMaxLines = 12;
constexpr std::int64_t kBufferLimit = 256 * 1024;
constexpr auto kTimeBudget = std::chrono::milliseconds(300);

class SilentSink : public MessageSink {
 public:
  int count = 0;
  void ShowMessage(std::string_view) override {
    if (!g_MessageShowing) std::abort();
    ++count;
  }
};

struct Setup {
  std::string folder;
  std::string self;  // the script under test, also callable as "fz"
  SilentSink sink;
  std::string second;
  std::chrono::steady_clock::time_point deadline;
  Setup() {
    folder = plat::JoinPath(plat::SystemTempFolder(), "replacer-fuzz-" + std::to_string(std::random_device{}()));
    plat::MakeFolders(folder);
    self = plat::JoinPath(folder, "fz.rep");
    // A fixed helper script that called lines can reach.
    ScriptAction up;
    up.operation = kOpReplace;
    up.scopeKind = kScopeLineByLine;
    up.oldText = "a";
    up.newText = "$1A";
    WriteFile(plat::JoinPath(folder, "up.rep"), up.FormatActionLine() + "\r\n");
    EngineHooks hooks;
    hooks.messages = &sink;
    hooks.scriptsFolder = folder;
    hooks.secondText = [this]() { return std::string_view(second); };
    hooks.isCtrlShiftDown = [this]() { return std::chrono::steady_clock::now() > deadline; };
    SetEngineHooks(std::move(hooks));
    CharBuffer::SetSizeLimit(kBufferLimit);
  }
  ~Setup() {
    plat::RemoveFile(self);
    plat::RemoveFile(plat::JoinPath(folder, "up.rep"));
    plat::RemoveFolder(folder);
  }
  static void WriteFile(const std::string& path, std::string_view data) {
    if (std::FILE* f = plat::OpenFile(path, "wb")) {
      std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
    }
  }
};

Setup& TheSetup() {
  static Setup s;
  return s;
}

std::string_view Take(std::string_view& in, std::size_t cap) {
  std::size_t zero = in.find('\0');
  std::string_view part = in.substr(0, zero);
  in = zero == std::string_view::npos ? std::string_view() : in.substr(zero + 1);
  return part.substr(0, cap);
}

// At most kMaxLines lines of the script; every line that parses must survive a round trip.
std::string CapScript(std::string_view script) {
  std::string out;
  int lines = 0;
  std::size_t pos = 0;
  while (pos < script.size() && lines < kMaxLines) {
    std::size_t lf = script.find('\n', pos);
    std::size_t end = lf == std::string_view::npos ? script.size() : lf + 1;
    std::string_view line = script.substr(pos, end - pos);
    out.append(line);
    pos = end;
    ++lines;
    std::string_view body = line;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    ScriptAction a;
    if (a.ParseActionLine(body) && body.find('\r') == std::string_view::npos) {
      std::string formatted = a.FormatActionLine();
      ScriptAction b;
      if (!b.ParseActionLine(formatted) || b.FormatActionLine() != formatted) std::abort();
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Setup& s = TheSetup();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string script = CapScript(Take(in, kMaxScript));
  std::string text(Take(in, kMaxText));
  s.second.assign(Take(in, kMaxSecond));
  Setup::WriteFile(s.self, script);

  ExecutionLevel::ClearReplaceTable();
  g_BreakRequested = g_MessageShowing = g_RunIdle = g_UserBreak = false;
  s.deadline = std::chrono::steady_clock::now() + kTimeBudget;

  ExecutionLevel level;
  level.Start(s.self, text);
  std::string progress;
  for (int round = 0; round < 2 && !g_BreakRequested; ++round) {
    while (!level.IsFinished() && !g_BreakRequested) {
      level.GetProgressText(progress);
      level.Step();
      if (g_MessageShowing) std::abort();
    }
    if (g_BreakRequested) level.Abort();
    level.GetBreakMessage(progress);
    std::string result = level.GetResultText();
    for (std::size_t i = 0; i < result.size(); ++i)
      if (result[i] == '\n' && (i == 0 || result[i - 1] != '\r')) std::abort();
    // A second run of the same level over its own result, as a restarted run does.
    if (!level.IsEmpty()) level.SetText(result);
  }
  return 0;
}
