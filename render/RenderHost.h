// What the renderer needs of the main window: navigation of a pane to a page, the page
// builders of other subsystems for the special books, and the few dialogs it opens. The main
// window installs its implementation; without one (tests, the site export run headless) pages
// are written but not shown, special books get a short notice page, and a choice list keeps
// its flags.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct BookInfo;
struct BookRecord;

// The special books that another subsystem's page builder shows.
enum class SpecialPage {
  kDailyLearning = 3,
  kDayInfo = 4,
  kLibraryContents = 5,
  kStudyStatistics = 6,
  kDiary = 7,
  kPresentationPanel = 50,  // ids 50 to 59
  kQuiz = 1000,             // a book whose title begins with "חידון"
};

// The book a navigated page shows (the tab's page source).
struct RenderedPageSource {
  BookRecord* owner = nullptr;
  BookInfo* book = nullptr;
};

class RenderHost {
 public:
  virtual ~RenderHost() = default;

  // Shows url (a page file, '#' and an anchor, or an address) in the pane (-1: the active one),
  // in the tab (-1: the current tab, or a new one when g_OpenNextPageInNewTab is set).
  virtual void Navigate(const std::string& url, const std::string& title, int pane, int tab,
                        const RenderedPageSource* source) = 0;
  // The pane that shows pages now (0 or 1).
  virtual int ActivePane() const { return 0; }
  // Builds the page of a special book; false when no builder is installed for it.
  virtual bool BuildSpecialPage(SpecialPage /*kind*/, BookInfo* /*book*/, const std::string& /*anchor*/, int /*pane*/,
                                int /*tab*/, int /*flag*/) {
    return false;
  }
  // A quiz book's line as its text page shows it (the quiz subsystem's filter).
  virtual std::string FormatQuizBookLine(const std::string& line) { return line; }
  // A modal list of check boxes; 0 when cancelled.
  virtual int RunSelectionListDialog(const std::string& /*title*/, const std::vector<std::string>& /*names*/,
                                     std::vector<bool>& /*checked*/) {
    return 1;
  }
  virtual void SetBusyCursor(bool /*busy*/) {}
  // A media file or address that a shortcut book points to: true when the player took it.
  virtual bool OpenMediaInPlayer(const std::string& /*path*/) { return false; }
};

// The installed host, null when headless.
RenderHost* GlobalRenderHost();
void SetRenderHost(RenderHost* host);
