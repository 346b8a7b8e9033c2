// main() for test programs that need wx and a display: starts wx without a main window, runs
// the GoogleTest cases on the UI thread, and shuts wx down.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <glib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A critical message of the toolkit (a call it refused: a widget that is not one, a size below
// zero) fails the test too; it is printed as before. DI7_TEST_ALLOW_CRITICAL=1 only prints it.
void FailOnCritical(const char* domain, const char* message) {
  static const bool allowed = [] {
    const char* allow = std::getenv("DI7_TEST_ALLOW_CRITICAL");
    return allow && *allow == '1';
  }();
  if (allowed || !message) return;
  ADD_FAILURE() << domain << "-CRITICAL: " << message;
}

// Every message passes here: the toolkit writes many of its criticals as structured messages,
// which the handlers of a domain never see.
GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  const GLogWriterOutput written = g_log_writer_default(level, fields, count, nullptr);
  if (!(level & G_LOG_LEVEL_CRITICAL)) return written;
  const char* domain = "";
  const char* message = nullptr;
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = static_cast<const char*>(fields[i].value);
    else if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = static_cast<const char*>(fields[i].value);
  }
  for (const char* toolkit : {"Gtk", "Gdk", "GLib-GObject"})
    if (std::strcmp(domain, toolkit) == 0) FailOnCritical(domain, message);
  return written;
}

// GLib takes one writer a process, set before the first message; wx sets its own only when it
// is asked to hide the toolkit's messages (WXSUPPRESS_GTK_DIAGNOSTICS), which a test never is.
void FailOnToolkitCriticals() { g_log_set_writer_func(WriteLog, nullptr, nullptr); }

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
        << "wx assertion failed in " << wxString(func).utf8_str().data() << ": " << wxString(cond).utf8_str().data()
        << " " << wxString(msg).utf8_str().data();
  }
};

// The tests have run: a process that has not ended two minutes later prints where each of its
// threads stands (through gdb, where it is installed) and aborts, so that a hang on the way out
// shows its stacks and fails at once, instead of running silently into ctest's time limit.
void WatchTheExit() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::minutes(2));
    std::fprintf(stderr, "The test process did not end within two minutes of its last test. Its threads:\n");
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    const std::string gdb =
        "gdb -p " + std::to_string(getpid()) + " -batch -nx -ex 'thread apply all bt' 1>&2 2>/dev/null";
    if (std::system(gdb.c_str()) != 0) std::fprintf(stderr, "(gdb could not show them)\n");
    std::abort();
  }).detach();
}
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
  WatchTheExit();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
