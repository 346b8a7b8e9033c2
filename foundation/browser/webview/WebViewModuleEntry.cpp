// The web-view module (di7_webview): the one place that links the web-view library of wx and
// through it the browser engine. The program loads it at run time (see WebViewModuleUi.h).
#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/browser/WebViewModuleUi.h"

namespace {

bool IsBackendAvailable() { return wxWebView::IsBackendAvailable(wxWebViewBackendDefault); }

// Each frame inside a page reports the address of its own document, as soon as that document
// starts, to the view. The report comes from a world of its own: the page's scripts cannot
// reach its handler or change what it reads. The engine's navigation requests say which
// address is asked for, not which frame asks; these reports tell the view whether a frame
// that is not the program's could be asking.
constexpr char kFrameWorld[] = "di7-frames";
constexpr char kFrameHandler[] = "di7Frame";
constexpr char kFrameScript[] =
    "(function(){if(window.top===window)return;"
    "try{window.webkit.messageHandlers.di7Frame.postMessage(String(window.location.href));}catch(e){}})();";
constexpr char kFrameListKey[] = "di7-frame-addresses";
// More frames than any page of the program has: past it, one address that is no page stands
// for the rest.
constexpr std::size_t kMaxFrameAddresses = 64;

std::vector<std::string>* FrameList(WebKitWebView* native) {
  return static_cast<std::vector<std::string>*>(g_object_get_data(G_OBJECT(native), kFrameListKey));
}

void OnFrameReport(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  std::vector<std::string>* list = FrameList(static_cast<WebKitWebView*>(data));
  if (!list) return;
  std::string address = "about:unknown";
  if (JSCValue* value = webkit_javascript_result_get_js_value(result); value && jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    if (text) address = text;
    g_free(text);
  }
  if (std::find(list->begin(), list->end(), address) != list->end()) return;
  if (list->size() >= kMaxFrameAddresses) address = "about:too-many-frames";
  if (std::find(list->begin(), list->end(), address) == list->end()) list->push_back(address);
}

// A new document in the view: the frames of the one before are gone.
void OnLoadChanged(WebKitWebView* native, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  if (std::vector<std::string>* list = FrameList(native)) list->clear();
}

void WatchFrames(WebKitWebView* native) {
  g_object_set_data_full(G_OBJECT(native), kFrameListKey, new std::vector<std::string>,
                         [](gpointer p) { delete static_cast<std::vector<std::string>*>(p); });
  g_signal_connect(native, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(native);
  g_signal_connect(manager, "script-message-received::di7Frame", G_CALLBACK(OnFrameReport), native);
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kFrameHandler, kFrameWorld);
  WebKitUserScript* script =
      webkit_user_script_new_for_world(kFrameScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kFrameWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

std::vector<std::string> FrameAddresses(wxWebView* view) {
  auto* native = view ? static_cast<WebKitWebView*>(view->GetNativeBackend()) : nullptr;
  std::vector<std::string>* list = native ? FrameList(native) : nullptr;
  // A view whose frames are not watched could hold any: it says so.
  if (!list) return {"about:unwatched"};
  return *list;
}

wxWebView* Create(wxWindow* parent) {
  // No start page: like a fresh browser, the view has no document until the first navigation.
  wxWebView* view = wxWebView::New(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxWebViewBackendDefault, wxBORDER_NONE);
  // The program's pages are Windows-1255; a page that declares no charset is read as such.
  if (view) {
    if (auto* native = static_cast<WebKitWebView*>(view->GetNativeBackend())) {
      WebKitSettings* settings = webkit_web_view_get_settings(native);
      webkit_settings_set_default_charset(settings, "windows-1255");
      // Pages from files (book pages, slides of presentations made elsewhere) may not read
      // other files by script.
      webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
      webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
      WatchFrames(native);
    }
  }
  return view;
}

bool PrintToFile(wxWebView* view, const char* path) {
  auto* native = view ? static_cast<WebKitWebView*>(view->GetNativeBackend()) : nullptr;
  if (!native || !path || !*path) return false;
  gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
  if (!uri) return false;
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  WebKitPrintOperation* op = webkit_print_operation_new(native);
  webkit_print_operation_set_print_settings(op, settings);
  g_object_unref(settings);
  // The operation holds itself until its print has ended.
  g_signal_connect(op, "finished", G_CALLBACK(+[](WebKitPrintOperation* o, gpointer) { g_object_unref(o); }), nullptr);
  g_signal_connect(op, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* e, gpointer) {
                     g_warning("printing into a file failed: %s", e ? e->message : "");
                   }),
                   nullptr);
  webkit_print_operation_print(op);
  return true;
}

}  // namespace

extern "C" WXEXPORT const WebViewModuleApi* di7_webview_module_api() {
  static const WebViewModuleApi api{kWebViewModuleVersion,
                                    &IsBackendAvailable,
                                    &Create,
                                    wxEVT_WEBVIEW_NAVIGATING,
                                    wxEVT_WEBVIEW_NAVIGATED,
                                    wxEVT_WEBVIEW_LOADED,
                                    wxEVT_WEBVIEW_ERROR,
                                    wxEVT_WEBVIEW_TITLE_CHANGED,
                                    wxEVT_WEBVIEW_NEWWINDOW,
                                    wxEVT_WEBVIEW_SCRIPT_RESULT,
                                    wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED,
                                    &PrintToFile,
                                    &FrameAddresses};
  return &api;
}
