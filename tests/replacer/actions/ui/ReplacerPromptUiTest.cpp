// Replacer's file prompt: the filter named after the pattern, which matches names whatever
// their letter case, and the default titles.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../../../support/TestFiles.h"
#include "../../../support/WxTestSupport.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/FileDialogsUi.h"
#include "platform/Files.h"

namespace {

// Runs action on the file dialog once it is shown, then cancels it.
class FileDialogWatcher : public wxTimer {
 public:
  explicit FileDialogWatcher(std::function<void(wxFileDialog*)> action) : action_(std::move(action)) { Start(100); }
  // The dialog must be found shown at five ticks, about half a second, before the action runs,
  // which gives the toolkit time to finish it. The timer stops first, so the action cannot be
  // started again by events it handles itself. After 200 ticks, about 20 seconds, the watcher
  // gives up.
  void Notify() override {
    wxFileDialog* dlg = ShownFileDialog();
    if (dlg && dlg->IsShown() && ++seen_ >= 5) {
      Stop();
      action_(dlg);
      dlg->EndModal(wxID_CANCEL);
    }
    if (++ticks_ > 200) Stop();
  }
  bool acted() const { return seen_ >= 5; }

 private:
  std::function<void(wxFileDialog*)> action_;
  int seen_ = 0, ticks_ = 0;
};

// Whether the toolkit's current filter of the dialog lets a file name through.
bool FilterShows(wxFileDialog* dialog, const char* name) {
  // The layout has to stay that of GTK 3's GtkFileFilterInfo, field by field, because the toolkit
  // reads this memory directly.
  struct FilterInfo {
    int contains;
    const char* filename;
    const char* uri;
    const char* displayName;
    const char* mimeType;
  };
  using GetFilterFn = void* (*)(void*);
  using FilterFn = int (*)(void*, const FilterInfo*);
  // The functions are looked up among the libraries already loaded in the process, so the test
  // needs no GTK headers.
  auto getFilter = reinterpret_cast<GetFilterFn>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_filter"));
  auto filter = reinterpret_cast<FilterFn>(dlsym(RTLD_DEFAULT, "gtk_file_filter_filter"));
  // False alone would satisfy a test that expects a name to be filtered out, so a failure is
  // recorded as well.
  if (!getFilter || !filter) {
    ADD_FAILURE() << "no file chooser functions";
    return false;
  }
  void* current = getFilter(dialog->GetHandle());
  if (!current) {
    ADD_FAILURE() << "no filter";
    return false;
  }
  // The flag tells GTK which fields are filled in. Only the display name is, so a name can be
  // tried without a file of that name.
  constexpr int kDisplayName = 1 << 2;
  FilterInfo info{kDisplayName, nullptr, nullptr, name, nullptr};
  return filter(current, &info) != 0;
}

class ReplacerPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("GSETTINGS_BACKEND", "memory", 0);
    // The process id keeps test programs that run at the same time out of each other's folders.
    folder_ = plat::JoinPath(plat::SystemTempFolder(), "replacer-prompt-" + std::to_string(::getpid()));
    ASSERT_TRUE(plat::MakeFolders(folder_));
    InstallFileDialogs();
  }
  void TearDown() override {
    SetFileDialogRunner(nullptr);
    testfs::RemoveTree(folder_);
  }
  std::string folder_;
};

TEST_F(ReplacerPromptTest, WithoutPatternOrTitle) {
  struct Case {
    bool open;
    const char* title;
  } cases[] = {{true, "Select file to open"}, {false, "Select file to save"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    wxString wildcard, title;
    bool everything = false;
    // The watcher must be running before the prompt, which returns only after the dialog has
    // ended. The dialog's values are copied in the action for the same reason.
    FileDialogWatcher watch([&](wxFileDialog* dlg) {
      wildcard = dlg->GetWildcard();
      title = dlg->GetMessage();
      // The name without a dot shows that "*.*" is taken as every file, not as names with an
      // extension.
      everything = FilterShows(dlg, "no-extension") && FilterShows(dlg, "a.txt");
    });
    EXPECT_EQ(PromptForFile(c.open, nullptr, nullptr, folder_.c_str(), nullptr), std::nullopt);
    EXPECT_TRUE(watch.acted());
    // One filter, named after "*.*" and matching every file.
    EXPECT_EQ(wildcard.BeforeFirst('|'), "*.* files");
    // A wildcard is made of description and pattern pairs joined by bars, so a single bar means a
    // single filter.
    EXPECT_EQ(wildcard.Freq('|'), 1);
    EXPECT_TRUE(everything);
    EXPECT_EQ(title, c.title);
  }
}

TEST_F(ReplacerPromptTest, APatternMatchesNamesWhateverTheirCase) {
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(folder_, "A.REP"), "x"));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(folder_, "b.rep"), "x"));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(folder_, "c.txt"), "x"));
  wxString wildcard, title;
  // Each flag starts at the value its check rejects, so an action that never ran cannot pass for a
  // good result.
  bool upper = false, lower = false, mixed = false, other = true;
  FileDialogWatcher watch([&](wxFileDialog* dlg) {
    wildcard = dlg->GetWildcard();
    title = dlg->GetMessage();
    upper = FilterShows(dlg, "A.REP");
    lower = FilterShows(dlg, "b.rep");
    mixed = FilterShows(dlg, "d.Rep");
    other = FilterShows(dlg, "c.txt");
    if (const char* shot = std::getenv("DI7_SCREENSHOT"))
      std::system(("import -window root " + std::string(shot) + "-prompt.png").c_str());
  });
  EXPECT_EQ(PromptForFile(true, "*.rep", "Load script", folder_.c_str(), nullptr), std::nullopt);
  EXPECT_TRUE(watch.acted());
  EXPECT_EQ(wildcard.BeforeFirst('|'), "*.rep files");
  EXPECT_EQ(title, "Load script");
  EXPECT_TRUE(upper);
  EXPECT_TRUE(lower);
  EXPECT_TRUE(mixed);
  EXPECT_FALSE(other);
}

}  // namespace

namespace {

TEST_F(ReplacerPromptTest, SavingKeepsTheDefaultName) {
  struct Case {
    const char* name;
  } cases[] = {{"script.rep"}, {"plain"}, {"other.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int seen = 0;
    wxTimer ok;
    ok.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      wxFileDialog* dlg = ShownFileDialog();
      // The dialog is accepted here, where the watcher would cancel it. Comparing with exactly 5
      // ends it once, even if further ticks arrive.
      if (dlg && dlg->IsShown() && ++seen == 5) dlg->EndModal(wxID_OK);
    });
    ok.Start(100);
    std::optional<std::string> chosen = PromptForFile(false, "*.rep", nullptr, folder_.c_str(), c.name);
    ok.Stop();
    ASSERT_TRUE(chosen.has_value());
    // The name comes back as it was given: "plain" gains no ".rep" and "other.txt" keeps its own
    // extension, although the filter is "*.rep".
    EXPECT_EQ(*chosen, plat::JoinPath(folder_, c.name));
  }
}

}  // namespace

namespace {

// The description keeps the pattern as written, and only the part after the bar is widened. A
// letter becomes a bracket with both cases, "t" giving "[tT]". Letters already in brackets are
// doubled in place, "[ch]" giving "[cChH]", as brackets cannot be nested. Digits, "?", "*" and the
// ";" between parts stay.
TEST_F(ReplacerPromptTest, PatternsOfSeveralPartsAndBrackets) {
  struct Case {
    const char* pattern;
    const char* wildcard;
  } cases[] = {
      {"*.txt;*.HTM", "*.txt;*.HTM files|*.[tT][xX][tT];*.[hH][tT][mM]"},
      {"*.[ch]", "*.[ch] files|*.[cChH]"},
      {"a?1.*", "a?1.* files|[aA]?1.*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    wxString wildcard;
    FileDialogWatcher watch([&](wxFileDialog* dlg) { wildcard = dlg->GetWildcard(); });
    PromptForFile(true, c.pattern, nullptr, folder_.c_str(), nullptr);
    EXPECT_TRUE(watch.acted());
    EXPECT_EQ(wildcard, c.wildcard);
  }
}

}  // namespace
