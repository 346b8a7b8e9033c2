// main() for test programs that need wx and a display: starts wx without a main window, runs
// the GoogleTest cases on the UI thread, and shuts wx down.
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

int main(int argc, char** argv) {
  // Listing the tests needs no display (InitGoogleTest removes the flag, so look first).
  bool listOnly = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listOnly = true;
  ::testing::InitGoogleTest(&argc, argv);
  if (listOnly) return RUN_ALL_TESTS();
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("GDK_BACKEND", "x11", 0);
  if (!wxEntryStart(argc, argv)) return 2;
  if (!wxTheApp->CallOnInit()) return 2;
  int rc = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
