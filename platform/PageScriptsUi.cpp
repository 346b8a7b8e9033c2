#include "platform/PageScripts.h"

#include <dlfcn.h>

#include <initializer_list>

// WebKitGTK's view keeps its switches in a settings object. The engine's library is loaded by
// the program's web-view module, so its functions are looked up in the loaded library rather
// than linked (no engine header or library is needed here).
namespace plat {

namespace {

void* EngineFunction(const char* name) {
  if (void* f = ::dlsym(RTLD_DEFAULT, name)) return f;
  for (const char* lib : {"libwebkit2gtk-4.1.so.0", "libwebkit2gtk-4.0.so.37", "libwebkitgtk-6.0.so.4"}) {
    if (void* handle = ::dlopen(lib, RTLD_NOW | RTLD_NOLOAD)) {
      void* f = ::dlsym(handle, name);
      ::dlclose(handle);
      if (f) return f;
    }
  }
  return nullptr;
}

}  // namespace

bool DisablePageScripts(void* nativeView) {
  if (!nativeView) return false;
  using GetSettings = void* (*)(void*);
  using SetFlag = void (*)(void*, int);
  auto getSettings = reinterpret_cast<GetSettings>(EngineFunction("webkit_web_view_get_settings"));
  auto setMarkup = reinterpret_cast<SetFlag>(EngineFunction("webkit_settings_set_enable_javascript_markup"));
  auto setWindows =
      reinterpret_cast<SetFlag>(EngineFunction("webkit_settings_set_javascript_can_open_windows_automatically"));
  if (!getSettings || !setMarkup) return false;
  void* settings = getSettings(nativeView);  // owned by the view
  if (!settings) return false;
  setMarkup(settings, 0);
  if (setWindows) setWindows(settings, 0);
  return true;
}

}  // namespace plat
