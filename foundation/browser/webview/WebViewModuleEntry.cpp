// The web-view module (di7_webview): the one place that links the web-view library of wx and
// through it the browser engine. The program loads it at run time (see WebViewModuleUi.h).
#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include "foundation/browser/WebViewModuleUi.h"

namespace {

bool IsBackendAvailable() { return wxWebView::IsBackendAvailable(wxWebViewBackendDefault); }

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
                   }), nullptr);
  webkit_print_operation_print(op);
  return true;
}

}  // namespace

extern "C" WXEXPORT const WebViewModuleApi* di7_webview_module_api() {
  static const WebViewModuleApi api{kWebViewModuleVersion,   &IsBackendAvailable,      &Create,
                                    wxEVT_WEBVIEW_NAVIGATING, wxEVT_WEBVIEW_NAVIGATED, wxEVT_WEBVIEW_LOADED,
                                    wxEVT_WEBVIEW_ERROR,      wxEVT_WEBVIEW_TITLE_CHANGED,
                                    wxEVT_WEBVIEW_NEWWINDOW,  wxEVT_WEBVIEW_SCRIPT_RESULT,
                                    wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &PrintToFile};
  return &api;
}
