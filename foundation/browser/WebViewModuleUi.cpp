#include "foundation/browser/WebViewModuleUi.h"

#include <wx/dynlib.h>
#include <wx/log.h>

#include <atomic>
#include <vector>

#include "platform/Files.h"
#include "platform/WxText.h"

namespace {

std::atomic<bool> g_loaded{false};

// The places looked in, in order: beside the program, then the build's own output.
std::vector<std::string> Candidates() {
  std::string name = plat::FromWx(wxDynamicLibrary::CanonicalizeName("di7_webview", wxDL_MODULE));
  std::vector<std::string> out{plat::JoinPath(plat::ExecutableFolder(), name)};
#ifdef DI7_WEBVIEW_MODULE_PATH
  out.push_back(DI7_WEBVIEW_MODULE_PATH);
#endif
  return out;
}

}  // namespace

WebViewModule::WebViewModule() {
  // A module that cannot be loaded is reported through the views' own diagnostics, never in a
  // message box of wx's logging.
  wxLogNull quiet;
  for (const std::string& path : Candidates()) {
    if (!plat::FileExists(path)) continue;
    wxDynamicLibrary lib;
    // Loaded as a linked library would be: every symbol bound now, and seen by what the
    // engine loads later.
    if (!lib.Load(wxString::FromUTF8(plat::ToSystemPath(path)), wxDL_NOW | wxDL_GLOBAL)) {
      m_detail = "cannot load " + path;
      continue;
    }
    auto entry = reinterpret_cast<WebViewModuleEntry>(lib.GetSymbol(DI7_WEBVIEW_MODULE_ENTRY));
    const WebViewModuleApi* api = entry ? entry() : nullptr;
    if (!api || api->version != kWebViewModuleVersion) {
      m_detail = "not a web-view module of this program: " + path;
      continue;
    }
    // Never unloaded: the engine's threads and types outlive any one view.
    lib.Detach();
    m_api = api;
    m_detail = path;
    return;
  }
  if (m_detail.empty()) m_detail = "the web-view module was not found";
}

const WebViewModule& WebViewModule::Get() {
  static const WebViewModule module;
  g_loaded = module.m_api != nullptr;
  return module;
}

bool WebViewModule::IsLoaded() { return g_loaded; }
