// main() for test programs that need wx and a display: starts wx without a main window, runs
// the GoogleTest cases on the UI thread, and shuts wx down.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/image.h>
#include <wx/log.h>

#include <glib.h>

#include <cstdlib>
#include <cstring>

namespace {

// Criticals the main window is known to raise at every start and on a resize, whose causes are
// still to be mended: printed, not failed, until then (this list only ever gets shorter).
constexpr const char* kKnownCriticals[] = {
    "gtk_widget_set_direction: assertion 'GTK_IS_WIDGET (widget)' failed",
    "gtk_box_gadget_distribute: assertion 'size >= 0' failed",
    // A picture of a dialog taken by the pick dialogs' tests before its window is realised.
    "gtk_widget_get_scale_factor: assertion 'GTK_IS_WIDGET (widget)' failed",
};

// A critical message of the toolkit (a call it refused: a widget that is not one, a size below
// zero) fails the test too; it is printed as before. DI7_TEST_ALLOW_CRITICAL=1 only prints it.
void FailOnCritical(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  g_log_default_handler(domain, level, message, nullptr);
  static const bool allowed = [] {
    const char* allow = std::getenv("DI7_TEST_ALLOW_CRITICAL");
    return allow && *allow == '1';
  }();
  if (allowed || !message) return;
  for (const char* known : kKnownCriticals)
    if (std::strcmp(message, known) == 0) return;
  ADD_FAILURE() << (domain ? domain : "") << "-CRITICAL: " << message;
}

void FailOnToolkitCriticals() {
  for (const char* domain : {"Gtk", "Gdk", "GLib-GObject"})
    g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL), FailOnCritical,
                      nullptr);
}

class TestApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    // Log messages go to standard error: a modal log box would block a test run that has no
    // one to close it.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return true;
  }
  // A wx assertion fails the test that caused it (it would otherwise show a box, or pass by).
  void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                       const wxChar* msg) override {
    ADD_FAILURE_AT(wxString(file).utf8_str().data(), line)
        << "wx assertion failed in " << wxString(func).utf8_str().data() << ": "
        << wxString(cond).utf8_str().data() << " " << wxString(msg).utf8_str().data();
  }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);


int main(int argc, char** argv) {
  // Listing the tests needs no display (InitGoogleTest removes the flag, so look first).
  bool listOnly = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listOnly = true;
  ::testing::InitGoogleTest(&argc, argv);
  if (listOnly) return RUN_ALL_TESTS();
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("GDK_BACKEND", "x11", 0);
  FailOnToolkitCriticals();
  if (!wxEntryStart(argc, argv)) return 2;
  if (!wxTheApp->CallOnInit()) return 2;
  int rc = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
