/*
 * Opens the real wxWidgets file dialog through PromptForFile and checks the path it returns. The
 * call blocks while the dialog is open, so a timer is started beforehand; its ticks arrive inside
 * the dialog's own event loop and close it in the user's place. InstallFileDialogs must run before
 * the first prompt, and the tests take the runner out again at the end.
 */
#include "foundation/messages/FileDialogsUi.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "foundation/config/AppGlobals.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Runs action on the file dialog once it is shown (polling every 100 ms, for at most 10 s).
class DialogWatcher : public wxTimer {
 public:
  // The timer starts here, so its time limit runs from construction and not from the moment the
  // dialog appears.
  explicit DialogWatcher(std::function<void(wxFileDialog*)> action) : action_(std::move(action)) { Start(100); }
  void Notify() override {
    wxFileDialog* dlg = ShownFileDialog();
    if (dlg && dlg->IsShown() && ++seen_ >= 5) {  // let it settle and draw first
      // Stopping before the action keeps a later tick from running it a second time.
      Stop();
      action_(dlg);
    }
    if (++ticks_ > 100) Stop();
  }
  // Tells a result that came from the dialog from a call that returned without showing one.
  bool acted() const { return seen_ >= 5; }

 private:
  std::function<void(wxFileDialog*)> action_;
  int seen_ = 0, ticks_ = 0;
};

TEST(FileDialogsUi, SaveDialogReturnsTheChosenPathAndCancelReturnsNothing) {
  char tmpl[] = "/tmp/di7_dlgui_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string name = cp1255::W("ספר.txt");
  // The chooser keeps its own settings; in memory here, not in the machine's settings store.
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
  InstallFileDialogs();

  long style = 0;
  DialogWatcher ok([&](wxFileDialog* dlg) {
    style = dlg->GetWindowStyleFlag();
    if (const char* shot = std::getenv("DI7_SCREENSHOT"))
      std::system(("import -window root " + std::string(shot)).c_str());
    // Nothing is typed or picked: OK accepts the folder and name the dialog was opened with.
    dlg->EndModal(wxID_OK);
  });
  std::optional<std::string> chosen = PromptForFile(false, "*.txt", nullptr, dir.c_str(), name.c_str());
  EXPECT_TRUE(ok.acted());
  EXPECT_TRUE(style & wxFD_OVERWRITE_PROMPT);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir + "/" + name);

  DialogWatcher cancel([](wxFileDialog* dlg) { dlg->EndModal(wxID_CANCEL); });
  EXPECT_EQ(PromptForFile(true, nullptr, "Pick", dir.c_str(), nullptr), std::nullopt);
  EXPECT_TRUE(cancel.acted());
  SetFileDialogRunner(nullptr);
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(FileDialogsUi, ADefaultNameWithItsFolderIsTakenApart) {
  char tmpl[] = "/tmp/di7_dlgui_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
  InstallFileDialogs();
  // The default name already holds the full path. With or without the same folder as start folder,
  // the folder may appear only once in the result.
  const char* folders[] = {"", tmpl};
  for (const char* folder : folders) {
    SCOPED_TRACE(folder);
    // A watcher acts once, so each pass needs a new one.
    DialogWatcher ok([](wxFileDialog* dlg) { dlg->EndModal(wxID_OK); });
    std::optional<std::string> chosen = PromptForFile(false, "*.rep", nullptr, folder, (dir + "/x.rep").c_str());
    EXPECT_TRUE(ok.acted());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir + "/x.rep");
  }
  SetFileDialogRunner(nullptr);
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
