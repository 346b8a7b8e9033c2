#include "platform/PageScripts.h"

// WebKitGTK's view keeps its switches in a settings object (its "settings" property); the
// properties are set through GObject, which the toolkit brings, so no engine header is needed.
extern "C" {
void g_object_get(void* object, const char* first_property_name, ...);
void g_object_set(void* object, const char* first_property_name, ...);
void g_object_unref(void* object);
void* g_object_class_find_property(void* oclass, const char* property_name);
}

namespace plat {

namespace {
// The class structure of a GObject instance (its first member points to it).
void* ClassOf(void* instance) { return *static_cast<void**>(instance); }
}  // namespace

bool DisablePageScripts(void* nativeView) {
#if defined(__WXGTK__) || defined(__linux__)
  if (!nativeView) return false;
  if (!g_object_class_find_property(ClassOf(nativeView), "settings")) return false;
  void* settings = nullptr;
  g_object_get(nativeView, "settings", &settings, static_cast<void*>(nullptr));
  if (!settings) return false;
  bool ok = g_object_class_find_property(ClassOf(settings), "enable-javascript-markup") != nullptr;
  if (ok)
    g_object_set(settings, "enable-javascript-markup", 0, "javascript-can-open-windows-automatically", 0,
                 static_cast<void*>(nullptr));
  g_object_unref(settings);
  return ok;
#else
  (void)nativeView;
  return false;
#endif
}

}  // namespace plat
