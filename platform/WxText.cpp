#include "platform/WxText.h"

#include <wx/ctrlsub.h>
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
  // Each byte is one character: straight into the toolkit's wide characters, without the
  // round through UTF-8 (every label, tree item and list cell comes this way).
  std::wstring wide(text.size(), L'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    wide[i] = c < 0x80 ? static_cast<wchar_t>(c) : static_cast<wchar_t>(cp1255::ToCodePoint(c));
  }
  return wxString(wide);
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

// The toolkit's calls that find a combo box's drop-down list and where it shows.
struct GtkDropDown {
  using PopupAccessibleFn = void* (*)(GtkWidget*);
  using AccessibleWidgetFn = GtkWidget* (*)(void*);
  using ToplevelFn = GtkWidget* (*)(GtkWidget*);
  using MappedFn = int (*)(GtkWidget*);
  using WindowFn = void* (*)(GtkWidget*);
  using OriginFn = int (*)(void*, int*, int*);
  using SizeFn = int (*)(void*);
  using ConnectFn = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
  PopupAccessibleFn popupAccessible = nullptr;
  AccessibleWidgetFn accessibleWidget = nullptr;
  ToplevelFn toplevel = nullptr;
  MappedFn mapped = nullptr;
  WindowFn window = nullptr;
  OriginFn origin = nullptr;
  SizeFn width = nullptr;
  SizeFn height = nullptr;
  ConnectFn connect = nullptr;
  bool Ok() const {
    return popupAccessible && accessibleWidget && toplevel && mapped && window && origin && width && height &&
           connect && GtkDirection::Get().Ok();
  }
  static const GtkDropDown& Get() {
    static const GtkDropDown d = [] {
      GtkDropDown r;
      r.popupAccessible =
          reinterpret_cast<PopupAccessibleFn>(dlsym(RTLD_DEFAULT, "gtk_combo_box_get_popup_accessible"));
      r.accessibleWidget = reinterpret_cast<AccessibleWidgetFn>(dlsym(RTLD_DEFAULT, "gtk_accessible_get_widget"));
      r.toplevel = reinterpret_cast<ToplevelFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_toplevel"));
      r.mapped = reinterpret_cast<MappedFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
      r.window = reinterpret_cast<WindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
      r.origin = reinterpret_cast<OriginFn>(dlsym(RTLD_DEFAULT, "gdk_window_get_origin"));
      r.width = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gdk_window_get_width"));
      r.height = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gdk_window_get_height"));
      r.connect = reinterpret_cast<ConnectFn>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
      return r;
    }();
    return d;
  }
};

// The window that holds the drop-down list of a toolkit combo box (a list or a menu, as the
// theme has it).
GtkWidget* DropDownWindow(GtkWidget* combo) {
  const GtkDropDown& gtk = GtkDropDown::Get();
  if (!gtk.Ok() || !combo) return nullptr;
  void* accessible = gtk.popupAccessible(combo);
  GtkWidget* popup = accessible ? gtk.accessibleWidget(accessible) : nullptr;
  return popup ? gtk.toplevel(popup) : nullptr;
}

void LayDropDownRightToLeft(GtkWidget* combo) {
  ForWidgetTree(DropDownWindow(combo), [](GtkWidget* w) {
    GtkDirection::Get().set(w, kGtkRightToLeft);
    return true;
  });
}

}  // namespace
#endif

void SetDropDownRightToLeft(wxControlWithItems& box) {
#ifdef __WXGTK__
  GtkWidget* combo = box.GetHandle();
  const GtkDropDown& gtk = GtkDropDown::Get();
  if (!gtk.Ok() || !combo) return;
  LayDropDownRightToLeft(combo);
  // The toolkit's own notice, which a choice gives as well as a combo box; the list is shown
  // by then and takes the new direction at once.
  using Notify = void (*)(GtkWidget*, void*, void*);
  const Notify relay = [](GtkWidget* w, void*, void*) { LayDropDownRightToLeft(w); };
  gtk.connect(combo, "notify::popup-shown", reinterpret_cast<void (*)()>(relay), nullptr, nullptr, 0);
#else
  (void)box;
#endif
}

bool IsDropDownRightToLeft(const wxControlWithItems& box) {
#ifdef __WXGTK__
  GtkWidget* window = DropDownWindow(box.GetHandle());
  return window && ForWidgetTree(window, [](GtkWidget* w) { return GtkDirection::Get().get(w) == kGtkRightToLeft; });
#else
  (void)box;
  return false;
#endif
}

wxRect DropDownScreenRect(const wxControlWithItems& box) {
#ifdef __WXGTK__
  const GtkDropDown& gtk = GtkDropDown::Get();
  GtkWidget* window = DropDownWindow(box.GetHandle());
  if (!window || !gtk.mapped(window)) return {};
  void* gdk = gtk.window(window);
  if (!gdk) return {};
  int x = 0, y = 0;
  gtk.origin(gdk, &x, &y);
  return wxRect(x, y, gtk.width(gdk), gtk.height(gdk));
#else
  (void)box;
  return {};
#endif
}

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
