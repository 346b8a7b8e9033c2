#include "platform/WxText.h"

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include "platform/CodePage.h"

namespace plat {

wxString ToWx(std::string_view text) {
  std::string utf8 = cp1255::ToUtf8(text);
  return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::string FromWx(const wxString& text) {
  wxScopedCharBuffer buf = text.utf8_str();
  return cp1255::FromUtf8(std::string_view(buf.data(), buf.length()));
}

#ifdef __WXGTK__
namespace {

// The toolkit's direction calls, looked up in the running program (the toolkit is loaded with
// the window library; its headers are not needed to build). The menu's own direction setting
// reaches only menus of a menu bar, and the toolkit's widgets take their direction from the
// program-wide default unless each one is given its own.
struct GtkDirection {
  using SetFn = void (*)(GtkWidget*, int);
  using GetFn = int (*)(GtkWidget*);
  using ForallFn = void (*)(GtkWidget*, void (*)(GtkWidget*, void*), void*);
  using TypeFn = unsigned long (*)();
  using IsAFn = int (*)(void*, unsigned long);
  SetFn set = nullptr;
  GetFn get = nullptr;
  ForallFn forall = nullptr;
  TypeFn containerType = nullptr;
  IsAFn isA = nullptr;
  bool Ok() const { return set && get && forall && containerType && isA; }
  static const GtkDirection& Get() {
    static const GtkDirection d = [] {
      GtkDirection r;
      r.set = reinterpret_cast<SetFn>(dlsym(RTLD_DEFAULT, "gtk_widget_set_direction"));
      r.get = reinterpret_cast<GetFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_direction"));
      r.forall = reinterpret_cast<ForallFn>(dlsym(RTLD_DEFAULT, "gtk_container_forall"));
      r.containerType = reinterpret_cast<TypeFn>(dlsym(RTLD_DEFAULT, "gtk_container_get_type"));
      r.isA = reinterpret_cast<IsAFn>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
      return r;
    }();
    return d;
  }
};
constexpr int kGtkRightToLeft = 2;

// Calls visit on a widget and every widget inside it; false when one visit says so.
bool ForWidgetTree(GtkWidget* widget, bool (*visit)(GtkWidget*)) {
  const GtkDirection& gtk = GtkDirection::Get();
  if (!widget) return true;
  if (!visit(widget)) return false;
  if (!gtk.isA(widget, gtk.containerType())) return true;
  struct Walk {
    bool (*visit)(GtkWidget*);
    bool ok = true;
  } walk{visit};
  gtk.forall(
      widget,
      [](GtkWidget* child, void* data) {
        auto* w = static_cast<Walk*>(data);
        if (w->ok) w->ok = ForWidgetTree(child, w->visit);
      },
      &walk);
  return walk.ok;
}

bool ForMenuWidgets(const wxMenu& menu, bool (*visit)(GtkWidget*)) {
  if (!ForWidgetTree(menu.m_menu, visit)) return false;
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (!ForWidgetTree(item->GetMenuItem(), visit)) return false;
    if (const wxMenu* sub = item->GetSubMenu())
      if (!ForMenuWidgets(*sub, visit)) return false;
  }
  return true;
}

}  // namespace
#endif

void SetMenuRightToLeft(wxMenu& menu) {
#ifdef __WXGTK__
  menu.SetLayoutDirection(wxLayout_RightToLeft);
  if (!GtkDirection::Get().Ok()) return;
  ForMenuWidgets(menu, [](GtkWidget* w) {
    GtkDirection::Get().set(w, kGtkRightToLeft);
    return true;
  });
#else
  (void)menu;
#endif
}

wxPoint RightToLeftMenuPoint(const wxMenu& menu, wxPoint at, const wxWindow* owner) {
#ifdef __WXGTK__
  if (!owner) return at;
  // The toolkit sizes a menu only as it opens: its width is its widest label and the menu's
  // margins, the room for check marks and submenu arrows on either side of it.
  constexpr int kMenuMargins = 62;
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  int widest = 0;
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator()) continue;
    int w = 0, h = 0;
    owner->GetTextExtent(item->GetItemLabelText(), &w, &h, nullptr, nullptr, &font);
    widest = std::max(widest, w);
  }
  return wxPoint(at.x - widest - kMenuMargins, at.y);
#else
  (void)menu;
  (void)owner;
  return at;
#endif
}

bool IsMenuRightToLeft(const wxMenu& menu) {
#ifdef __WXGTK__
  if (!GtkDirection::Get().Ok()) return false;
  return ForMenuWidgets(menu, [](GtkWidget* w) { return GtkDirection::Get().get(w) == kGtkRightToLeft; });
#else
  (void)menu;
  return false;
#endif
}

}  // namespace plat
