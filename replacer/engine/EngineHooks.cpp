/*
 * Keeps one process-wide set of hooks and answers the engine's requests for messages, key state,
 * second text and script paths from it. A request looks at its hook at the moment of the call, and
 * an unset hook falls back to a default. SetEngineHooks swaps the whole set, so a caller can put
 * the old one back.
 */
#include "replacer/engine/EngineHooks.h"

#include <cstdio>
#include <utility>

#include "platform/CodePage.h"
#include "platform/Files.h"

namespace replacer {

bool g_BreakRequested = false;
bool g_MessageShowing = false;
bool g_RunIdle = false;
bool g_UserBreak = false;

namespace {
EngineHooks& Hooks() {
  static EngineHooks hooks;
  return hooks;
}
}  // namespace

void StderrMessageSink::ShowMessage(std::string_view text) {
  std::string utf8 = cp1255::ToUtf8(text);
  std::string out;
  out.reserve(utf8.size() + 1);
  for (char c : utf8)
    if (c != '\r') out += c;
  if (out.empty() || out.back() != '\n') out += '\n';
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

EngineHooks& GetEngineHooks() { return Hooks(); }

EngineHooks SetEngineHooks(EngineHooks hooks) {
  EngineHooks old = std::move(Hooks());
  Hooks() = std::move(hooks);
  return old;
}

bool IsCtrlShiftDown() {
  const auto& f = Hooks().isCtrlShiftDown;
  return f ? f() : false;
}

void ShowEngineMessage(std::string_view text) {
  // The earlier value is put back at the end, so a message shown from within another leaves the
  // flag up until the outer one closes.
  bool was = g_MessageShowing;
  g_MessageShowing = true;
  if (MessageSink* sink = Hooks().messages) {
    sink->ShowMessage(text);
  } else {
    StderrMessageSink().ShowMessage(text);
  }
  g_MessageShowing = was;
}

std::string MakeScriptPath(std::string_view name) {
  const EngineHooks& h = Hooks();
  if (h.makeScriptPath) return h.makeScriptPath(name);
  std::string file(name);
  file += ".rep";
  return plat::JoinPath(h.scriptsFolder, file);
}

std::string_view GetSecondText() {
  const auto& f = Hooks().secondText;
  return f ? f() : std::string_view();
}

}  // namespace replacer
