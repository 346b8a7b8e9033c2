// The main window's search line (combo box 1090) and what starts the search tools from it: the
// Latin-to-Hebrew keyboard map while the user types, the history of searches in the line's list
// and the line's saved state in UserSearches.txt, the mode button with its menu, Find (the modal
// search or a search task of its own tab, the poll's step of the task queue, Escape's stop), the
// hidden command words, Next, Prev, Mark and ClearEdit, the line's focus and the poll's hand-over
// to it, and the book-list wizard with its commands on the book tree. The window owns one (made
// with it; the line's events bound when the search panel makes the line) and reaches it through
// CDi7Dlg::SearchBox(); the box reaches the window through its public calls (the search panel's
// inputs and mode button, the scope over the book tree, the active pane, Navigate, the hidden
// commands' windows and modes).
#pragma once

#include <memory>
#include <string>

class CDi7Dlg;
class FindSelectWizardDlg;
class FindSelectWizardHost;
class wxComboBox;
class wxPoint;
class wxWindow;
enum class HiddenCommand;
struct BookListEntry;
struct SearchInputs;

class SearchBoxUi {
 public:
  explicit SearchBoxUi(CDi7Dlg& window);
  ~SearchBoxUi();
  SearchBoxUi(const SearchBoxUi&) = delete;
  SearchBoxUi& operator=(const SearchBoxUi&) = delete;

  // The line's events bound (the search panel calls it once it has made the line), with the
  // mode button's and the result-limit edits' focus.
  void Bind();

  // ---- Starting a search (SearchBoxLaunchUi.cpp)
  // Button 1000 "Find" and Enter in the search line: the modal search, or a search task when
  // the new search interface is on.
  void OnFind();
  void StartSearch();
  // The search line prepared into the hidden edit and parsed; false when no search may run.
  bool Submit();
  // One search behind the progress dialog, its results page then shown in the active pane.
  void RunModalSearch();
  // A search queued as a background task with a tab of its own, and one step of the queue
  // (the main timer's, every tick).
  void StartSearchTask();
  void PollSearchTask();
  // Escape: the running search stops after the book each worker reads.
  void StopCurrentSearchTask();
  // A hidden command word of the search line carried out.
  void RunHiddenCommand(HiddenCommand command);
  // The control to focus at the next tick of the main timer.
  void RememberFocusControl(int id);
  // The search line's text as typed (Windows-1255).
  std::string Text() const;

  // ---- The history and the saved state
  // UserSearches.txt (g_UserSearchesConfig) holds the ring of recent searches and the line's
  // last state (search/SearchHistory.h); the line's list shows the ring newest first.
  bool InitHistory();
  void LoadHistory();
  // The current search stored as the newest entry, and the file saved (each search launch).
  void AddHistoryEntry();
  bool ReadHistoryEntry(int listIndex, std::string& text, std::string& selection, bool& ktivHaser, bool& wholeWord,
                        int& mode);
  // The entry at that list index applied: its scope, with setText its text, its options, mode.
  void SelectHistoryEntry(int listIndex, bool setText);
  void SaveState();
  void RestoreState();
  // The file menu's "מחק היסטורית חיפוש": asks, and on Yes empties the history.
  void ClearHistory();
  // The ring rewritten for a new capacity (the settings list).
  void SetHistorySize(int capacity);

  // ---- The line's focus
  // Whether the line's list is dropped down now.
  bool IsDroppedDown() const { return dropped_; }
  // The focus into the search line (through the dialog, so that the line's own handling runs).
  void Focus();
  // The caret of the search line at the end of its text (the poll's hand-over).
  void PutCaretAtEnd();
  // The poll's hand-over is about to focus the target: the search line's focus event that
  // follows is the hand-over's own.
  void NoteFocusHandOver(wxWindow* target);

  // ---- The buttons
  // The mode button: the menu of the modes, only when the left button is down on it (a
  // keyboard activation does nothing). leftDown and cursor (screen) as read at that moment.
  void OnModeButton();
  void OnModeButton(bool leftDown, wxPoint cursor);
  // The occurrence of the line's words after (Next) or before (Prev) the active page's
  // selection; the line's words marked in the rebuilt page; the line emptied.
  void OnNext();
  void OnPrev();
  void OnMark();
  void OnClearEdit();
  // The book-list wizard (search/FindSelectWizardDlg.h) shown, and its commands on the tree.
  void OnSelectBookWizard();
  void SelectBooksForWizard(int command, BookListEntry* entry);
  // The wizard's table read (start-up); its window, made hidden on its first use.
  void LoadWizardLists();
  FindSelectWizardDlg* SelectWizard();

 private:
  wxComboBox* Line() const;
  SearchInputs& Inputs();
  void FindInPage(bool backwards);
  // The line's events.
  void OnEditChange();
  void OnTextEditChange();
  void OnSelChange();
  void OnSetFocus();
  void OnDropDown();
  void OnCloseUp();

  CDi7Dlg& window_;
  std::unique_ptr<FindSelectWizardHost> wizardHost_;
  FindSelectWizardDlg* wizard_ = nullptr;  // a child of the window, made on first use
  // The wizard's table was read at start-up (its window, made later, shows it as it is).
  bool listsLoaded_ = false;
  // The list of the line is dropped down (from its drop-down and close-up events).
  bool dropped_ = false;
  // The list is being refilled, or the text set by the program: the line's events are its own.
  bool quiet_ = false;
  // The press of the left button that leads to the mode button's click (a keyboard activation
  // has none).
  bool modePressedByMouse_ = false;
  // The next focus event of the line comes from the poll's hand-over.
  bool focusByHandOver_ = false;
};
