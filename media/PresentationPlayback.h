// The playback of a presentation: its events loaded from a bookmarks file into the two models
// (main pane, second pane) and the second-pane marks, and the update that the player's 100 ms
// timer drives, which places each book of the presentation at its latest event at or before
// the media position. The panes belong to the main window, which lies above: it installs a
// PresentationHost; without one nothing is shown.
#pragma once

#include <string>
#include <vector>

#include "foundation/presentation/TimeIndex.h"
#include "media/PresentationModel.h"

class ConfigFile;

// What the playback asks of the main window. panel: 0 the main pane, 1 the second pane.
class PresentationHost {
 public:
  virtual ~PresentationHost() = default;
  // Whether the second pane is shown now.
  virtual bool IsSecondPaneVisible() = 0;
  // Shows or hides the second pane.
  virtual void SetSecondPaneVisible(bool shown) = 0;
  // The panes laid out again (without changing which are shown).
  virtual void RelayoutPanes() = 0;
  // The pane becomes the active one (for the second pane after a relayout) when it is not.
  virtual void ActivatePresentationPane(int panel) = 0;
  // The pane's tab of the book made current.
  virtual void ActivateBookTabInPane(int panel, int bookId) = 0;
  // With new tabs kept at the end, the pane's last tab selected and its pages laid out.
  virtual void SelectLastTabOfPane(int panel) = 0;
  // The book's tab of the pane made current (id not 0) and, for ordinary books (above 60), the
  // location key shown there.
  virtual void ShowEventLocation(const std::string& key, int bookId, bool activate, int panel) = 0;
  // The slide page of a panel book (50 to 59) with the content and options.
  virtual void ShowPresentationSlide(int panel, int bookId, const std::string& content, const std::string& options) = 0;
  // The main pane's client size, for the slides of both panes.
  virtual void GetMainPaneClientSize(int& width, int& height) {
    width = 0;
    height = 0;
  }
  // The slide page shown in the pane as the page of the panel book.
  virtual void NavigateSlidePage(int /*panel*/, int /*bookId*/, const std::string& /*path*/) {}
  // The book's page made current wherever it is shown (the editor's jump).
  virtual void ActivateBookPage(int /*bookId*/) {}
  // The book's page found (made current with activate) and, for ordinary books (above 60), the
  // location key shown in the active pane.
  virtual void ShowEventBook(const std::string& /*key*/, int /*bookId*/, bool /*activate*/) {}
  // The main window made as high as the display allows (unless maximized).
  virtual void MaximizeMainWindowHeight() = 0;
  // The book ids of the pane's pages (at most 64).
  virtual std::vector<int> GetPaneBookIds(int panel) = 0;
  // Closes the pane's pages that show the book.
  virtual void CloseBookPages(int panel, int bookId) = 0;
  // The pane becomes the active one.
  virtual void SetActivePane(int panel) = 0;
  // The book opened in a new tab of the pane; false when the library has no such book.
  virtual bool OpenBookInNewTab(int panel, int bookId) = 0;
};

PresentationHost* GlobalPresentationHost();
void SetPresentationHost(PresentationHost* host);

bool IsPresentationPanelBook(int bookId);  // 50 to 59

// The event editor's jump to a book event's place, through the installed host.
void GlobalActivateBookPage(int bookId);
void GlobalShowEventBook(const std::string& key, int bookId, bool activate);

// The playback's state: one for the program.
class PresentationPlayback {
 public:
  static constexpr int kMaxSections = 3000;
  static constexpr int kSlideBookId = 50;

  static PresentationPlayback& Instance();

  // Loads the events of the bookmarks file into both models, decides the second pane and
  // (unless dontOpenBooks) opens the presentation's books. filesFolder: where slide pictures
  // and HTML files are looked up. Always true.
  bool LoadPresentation(ConfigFile& bookmarks, bool dontOpenBooks, const std::string& filesFolder);
  void LoadPresentationModel(ConfigFile& bookmarks, PresentationModel& model, bool dontOpenBooks);
  // The timer's entry: nothing before the first load, or while following is off and no
  // refresh was asked for.
  void OnPresentationTick(double seconds);
  // Brings the model's panels to the position; force redraws unchanged panels. True when the
  // second pane was shown or hidden.
  bool UpdatePresentationModel(double seconds, PresentationModel& model, bool force);
  // After an event was made or edited (reason 1 book place, 2 text, 3 general settings, 4 close
  // the second pane): the second pane as the event wants it. True when following is on (the
  // caller then loads the presentation again).
  bool ResyncSecondPane(int panel, int reason);

  // Closes pages of the pane whose book is not listed (closeOthers), and opens each listed book
  // that no page of the pane shows.
  void OpenPanelBooks(int panel, std::vector<int> bookIds, int unusedBookId, bool closeOthers, bool closedAtStart);

  PresentationModel& Model(int panel) { return models_[panel == 1 ? 1 : 0]; }
  TimeIndex& SecondPaneMarks() { return marks_; }
  const std::string& FilesFolder() const { return filesFolder_; }
  const std::string& GeneralSettings() const { return generalSettings_; }
  bool IsLoaded() const { return loaded_; }
  void RequestRefresh() { refresh_ = true; }
  bool RefreshRequested() const { return refresh_; }
  bool AppliedSecondPane() const { return appliedSecondPane_; }
  // Back to the state of a program that loaded nothing (tests).
  void Clear();

 private:
  PresentationModel models_[2];
  TimeIndex marks_;  // (time, 1 open / 0 close)
  std::string filesFolder_;
  std::string generalSettings_;
  bool loaded_ = false;
  bool refresh_ = false;
  bool appliedSecondPane_ = false;
};
