// The web view comes from a small module of the program's own (di7_webview), loaded the first
// time a view is needed rather than linked into the program: the browser engine and the
// hundred libraries it brings then load when the first page is shown, not before the
// program's first line runs, and the main window is on the screen that much sooner.
//
// The module hands out one table: how to make a view and the event types a view sends. The
// program calls a view only through wxWebView's virtual functions, so nothing else of the
// web-view library is linked into it.
#pragma once

#include <wx/event.h>

#include <string>
#include <vector>

class wxWebView;
class wxWindow;

struct WebViewModuleApi {
  int version;
  // Whether the default backend (WebKitGTK here) can make views.
  bool (*isBackendAvailable)();
  // A borderless view of the default backend, a child of parent, with no page; null on failure.
  wxWebView* (*create)(wxWindow* parent);
  wxEventType navigating;
  wxEventType navigated;
  wxEventType loaded;
  wxEventType error;
  wxEventType titleChanged;
  wxEventType newWindow;
  wxEventType scriptResult;
  // A page posted a message to a handler the view added (AddScriptMessageHandler).
  wxEventType scriptMessage;
  // Prints the view's document into a PDF file at path (an absolute path), without a dialog;
  // false when the print could not be started. The file is complete when its print has ended.
  bool (*printToFile)(wxWebView* view, const char* path);
  // The addresses of the documents in the frames inside the view's page (the page itself left
  // out), in the browser's form, as each reported its own since the page was shown. A view
  // whose frames cannot be told gives an address that is no page.
  std::vector<std::string> (*frameAddresses)(wxWebView* view);
};

// The version a module must report; a module of another version is not used.
constexpr int kWebViewModuleVersion = 4;
// The function of the module that returns its table (C linkage).
#define DI7_WEBVIEW_MODULE_ENTRY "di7_webview_module_api"
using WebViewModuleEntry = const WebViewModuleApi* (*)();

class WebViewModule {
 public:
  // The module's table, the module loaded on the first call (beside the program first, then
  // where the build made it); null when it cannot be loaded. The module stays loaded.
  static const WebViewModule& Get();

  const WebViewModuleApi* Api() const { return m_api; }
  // Where it was loaded from, or why not (for diagnostics).
  const std::string& Detail() const { return m_detail; }
  // Whether the module has been loaded (by a call of Get) in this process.
  static bool IsLoaded();

 private:
  WebViewModule();
  const WebViewModuleApi* m_api = nullptr;
  std::string m_detail;
};
