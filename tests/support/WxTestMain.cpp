// main() for test programs that need wx and a display: starts wx without a main window, runs
// the GoogleTest cases on the UI thread, and shuts wx down.
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>

namespace {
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

namespace {

// A critical message of GTK (an assertion of the toolkit that our calls broke) fails the test
// that is running; every message is written as GLib would write it.
GLogWriterOutput FailOnToolkitCriticals(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if (level & G_LOG_LEVEL_CRITICAL) {
    const char* domain = "";
    const char* message = "";
    for (gsize i = 0; i < count; ++i) {
      if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0 && fields[i].length < 0) domain = static_cast<const char*>(fields[i].value);
      if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0) message = static_cast<const char*>(fields[i].value);
    }
    if (std::strcmp(domain, "Gtk") == 0 && ::testing::UnitTest::GetInstance()->current_test_info())
      ADD_FAILURE() << "Gtk-CRITICAL: " << message;
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

int main(int argc, char** argv) {
  // Listing the tests needs no display (InitGoogleTest removes the flag, so look first).
  bool listOnly = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listOnly = true;
  ::testing::InitGoogleTest(&argc, argv);
  if (listOnly) return RUN_ALL_TESTS();
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("GDK_BACKEND", "x11", 0);
  g_log_set_writer_func(FailOnToolkitCriticals, nullptr, nullptr);
  if (!wxEntryStart(argc, argv)) return 2;
  if (!wxTheApp->CallOnInit()) return 2;
  int rc = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
