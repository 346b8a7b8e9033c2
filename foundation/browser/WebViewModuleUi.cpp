#include "foundation/browser/WebViewModuleUi.h"

#include <atomic>
#include <vector>

#include "platform/SharedLibrary.h"

namespace {

std::atomic<bool> g_loaded{false};

std::vector<std::string> Candidates() {
#ifdef DI7_WEBVIEW_MODULE_PATH
  return plat::ProgramModulePaths("di7_webview", DI7_WEBVIEW_MODULE_PATH);
#else
  return plat::ProgramModulePaths("di7_webview", nullptr);
#endif
}

}  // namespace

WebViewModule::WebViewModule() {
  // A module that cannot be loaded is reported through the views' own diagnostics. Never
  // unloaded: the engine's threads and types outlive any one view.
  const std::string loaded = plat::LoadProgramModule(
      Candidates(), DI7_WEBVIEW_MODULE_ENTRY,
      [this](void* function) {
        const WebViewModuleApi* api = reinterpret_cast<WebViewModuleEntry>(function)();
        if (!api || api->version != kWebViewModuleVersion) return false;
        m_api = api;
        return true;
      },
      "web-view", m_detail);
  if (m_api) m_detail = loaded;
}

const WebViewModule& WebViewModule::Get() {
  static const WebViewModule module;
  g_loaded = module.m_api != nullptr;
  return module;
}

bool WebViewModule::IsLoaded() { return g_loaded; }
