// The main window of di7: the book tree, the two page panes with their tab strips, the skin
// face, the 10 ms poll timer and the order of start-up and shutdown.
#pragma once

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppStartup.h"
#include "app/CommandLine.h"
#include "skin/XDialog.h"

class MyCTabCtrl;
class CDi7Dlg;
struct BookInfo;

// The main window while it exists (set first thing in OnInitDialog).
extern CDi7Dlg* g_MainDlg;

class CDi7Dlg : public XDialog {
 public:
  static constexpr unsigned kIdd = 102;
  static constexpr int kBookTreeId = 1018;
  static constexpr int kUpperPaneId = 1046;  // the first pane
  static constexpr int kLowerPaneId = 1043;  // the second pane
  static constexpr int kMaintButtonId = 1600;
  static constexpr unsigned kPollTimerId = 0;
  static constexpr int kPollTimerMs = 10;

  // words: the command line; splashPid: the splash process this run started (0: none).
  explicit CDi7Dlg(const CommandLineWords& words, int splashPid = 0);
  ~CDi7Dlg() override;

  // Makes the window and runs start-up (OnInitDialog); false when the window could not be made.
  bool CreateMainWindow();
  // Start-up in its fixed order.
  void OnInitDialog();
  // Shutdown: saves, empties the temporary folder, sets g_AppClosing and closes the window.
  void OnCancel();

  // ---- The book tree
  wxTreeCtrl* BookTree() const { return m_tree; }
  void RebuildBookTree();
  // The book of a tree item (the selected item when none is given); null for a folder.
  BookInfo* GetBookOfTreeItem(wxTreeItemId item = wxTreeItemId()) const;
  // Sets the check state of the item and everything below it (the whole tree for the root),
  // leaving special items alone.
  void SetTreeCheckRecursive(bool checked, wxTreeItemId item);
  // The same, then the folders above the item show whether all, none or some are checked.
  void SetTreeCheck(bool checked, wxTreeItemId item);
  std::int32_t GetTreeItemData(wxTreeItemId item) const;
  int GetTreeItemImage(wxTreeItemId item) const;

  // ---- Panes
  MyCTabCtrl* GetPane(int index) const { return index == 0 ? m_upper : index == 1 ? m_lower : nullptr; }
  MyCTabCtrl* GetActivePane() const;
  MyCTabCtrl* GetOtherPane() const;
  void LayoutPanes(bool force);
  // With new tabs kept at the end, each pane (or the one given) ends in a "חדש*" tab.
  void EnsureNewPageTab(MyCTabCtrl* pane = nullptr);
  // The link page that the "חדש*" tab offers; empty after a failure.
  std::string WriteLinkPage();

  // ---- Settings
  bool SaveUserConfig();

  // ---- State
  bool StartupComplete() const { return m_startupComplete; }
  const StartupProblems& Problems() const { return m_problems; }
  // Ticks of timer 0 that went beyond the skin's default handling.
  std::int64_t PollTicks() const { return m_pollTicks; }
  // The last in-page command the poll took (the dispatcher's entry).
  const std::string& LastPageCommand() const { return m_lastPageCommand; }
  // Shows or hides a skin object by name or UserID.
  void ShowSkinObject(const char* name, bool show);
  bool IsSkinObjectShown(const char* name);
  // The code of start-up that runs between the timer's start and the end of start-up (tests
  // force a message box here).
  void SetStartupHook(std::function<void()> hook) { m_startupHook = std::move(hook); }

  void OnTimer(unsigned id) override;

 protected:
  // Takes the pending in-page command of each pane; the dispatcher slots in here.
  virtual void OnPageCommand(const std::string& command, int pane);

 private:
  void LoadProgramFonts();
  void CreateControls();
  void FillBookTree();
  void CreatePanes();
  void AddStartPage(MyCTabCtrl* pane, int index);
  void RestoreWindowPlacement();
  void StoreWindowPlacement();
  void RunInstanceCleanup();
  void UpdateFolderChecks(wxTreeItemId item);
  void ShowPendingStartPages();
  void OnShowEvent(wxShowEvent& event);
  void OnSizeEvent(wxSizeEvent& event);
  void OnCloseEvent(wxCloseEvent& event);
  void OnCancelButton(wxCommandEvent& event);
  void OnMaintButton(wxCommandEvent& event);

  CommandLineWords m_words;
  int m_splashPid = 0;
  StartupProblems m_problems;
  wxTreeCtrl* m_tree = nullptr;
  wxImageList* m_treeImages = nullptr;
  MyCTabCtrl* m_upper = nullptr;
  MyCTabCtrl* m_lower = nullptr;
  wxButton* m_maintButton = nullptr;
  int m_activePane = 0;
  bool m_startupComplete = false;
  bool m_inPoll = false;
  bool m_closing = false;
  std::int64_t m_pollTicks = 0;
  std::string m_lastPageCommand;
  std::function<void()> m_startupHook;
  std::vector<std::pair<MyCTabCtrl*, std::string>> m_pendingStartPages;
};
