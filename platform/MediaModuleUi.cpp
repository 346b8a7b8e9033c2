#include "platform/MediaModuleUi.h"

#include <dlfcn.h>
#include <wx/dynlib.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/Files.h"
#include "platform/WxText.h"

namespace {

std::atomic<bool> g_loaded{false};

// The places looked in, in order: beside the program, then the build's own output.
std::vector<std::string> Candidates() {
  std::string name = plat::FromWx(wxDynamicLibrary::CanonicalizeName("di7_media", wxDL_MODULE));
  std::vector<std::string> out{plat::JoinPath(plat::ExecutableFolder(), name)};
#ifdef DI7_MEDIA_MODULE_PATH
  out.push_back(DI7_MEDIA_MODULE_PATH);
#endif
  return out;
}

}  // namespace

MediaModule::MediaModule(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    if (!plat::FileExists(path)) continue;
    // Loaded as a linked library would be: every symbol bound now, and seen by what the
    // engine loads later. The loader's own reason is kept for the caller's message (a library
    // of the engine that is not installed).
    void* lib = dlopen(plat::ToSystemPath(path).c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!lib) {
      const char* why = dlerror();
      m_detail = "cannot load " + path + (why ? std::string(": ") + why : std::string());
      continue;
    }
    auto entry = reinterpret_cast<MediaModuleEntry>(dlsym(lib, DI7_MEDIA_MODULE_ENTRY));
    const MediaModuleApi* api = entry ? entry() : nullptr;
    if (!api || api->version != kMediaModuleVersion) {
      m_detail = "not a media module of this program: " + path;
      continue;
    }
    // Never unloaded: the engine's threads and types outlive any one control.
    m_api = api;
    m_detail = path;
    return;
  }
  if (m_detail.empty()) m_detail = "the media module was not found";
}

const MediaModule& MediaModule::Get() {
  static const MediaModule module = [] {
    MediaModule found(Candidates());
    // Said once, where the user who started the program sees it: the player's own message
    // says only that it cannot be shown.
    if (!found.m_api) std::fprintf(stderr, "di7: no media engine: %s\n", found.m_detail.c_str());
    return found;
  }();
  g_loaded = module.m_api != nullptr;
  return module;
}

bool MediaModule::IsLoaded() { return g_loaded; }
