#include "platform/MediaModuleUi.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/SharedLibrary.h"

namespace {

std::atomic<bool> g_loaded{false};

std::vector<std::string> Candidates() {
#ifdef DI7_MEDIA_MODULE_PATH
  return plat::ProgramModulePaths("di7_media", DI7_MEDIA_MODULE_PATH);
#else
  return plat::ProgramModulePaths("di7_media", nullptr);
#endif
}

}  // namespace

MediaModule::MediaModule(const std::vector<std::string>& candidates) {
  // The loader's own reason is kept for the caller's message (a library of the engine that is
  // not installed). Never unloaded: the engine's threads and types outlive any one control.
  const std::string loaded = plat::LoadProgramModule(
      candidates, DI7_MEDIA_MODULE_ENTRY,
      [this](void* function) {
        const MediaModuleApi* api = reinterpret_cast<MediaModuleEntry>(function)();
        if (!api || api->version != kMediaModuleVersion) return false;
        m_api = api;
        return true;
      },
      "media", m_detail);
  if (m_api) m_detail = loaded;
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
