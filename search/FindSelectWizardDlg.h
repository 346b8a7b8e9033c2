// The book-list wizard (dialog 164): named search scopes kept in the table of
// search/BookListTable.h and applied to the book tree. A modeless window that the main window
// makes hidden (start-up reads the table, the window is made on first use) and shows from its
// button; OK hides it again. It floats over the
// main window as a child of it rather than as a window of its own: the main window runs
// modally, and a modal window lets no other top-level window of the program take input. The
// window for a list's new name (dialog 165) is WizChangeNameDlg.
#pragma once

#include <functional>
#include <string>

#include "search/BookListTable.h"
#include "skin/XDialog.h"

class MyList;

// What the wizard needs of the main window.
class FindSelectWizardHost {
 public:
  virtual ~FindSelectWizardHost() = default;
  // Applies one of the wizard's commands (kBookList...) with the selected entry (null: none)
  // to the book tree.
  virtual void SelectBooksForWizard(int command, BookListEntry* entry) = 0;
  // The current scope as a book selection string.
  virtual std::string EncodeBookSelection() = 0;
};

class FindSelectWizardDlg : public XDialogPanel {
 public:
  static constexpr unsigned kIdd = 164;
  static constexpr int kListId = 1002;
  static constexpr int kSaveCurrentId = 1122;
  static constexpr int kNewListId = 1123;
  static constexpr int kRemoveListId = 1001;
  static constexpr int kRenameListId = 1124;
  static constexpr unsigned kButtonsTimerId = 0;
  static constexpr int kButtonsTimerMs = 100;
  static constexpr int kColumnWidth = 176;
  // The caption in its title strip (UTF-8).
  static constexpr const char* kCaptionUtf8 = "אשף הגדרת רשימת הספרים לחיפוש";

  FindSelectWizardDlg(wxWindow* parent, FindSelectWizardHost& host);
  ~FindSelectWizardDlg() override;
  // The skin, the list's font and column, the table from the two files (or, with tableLoaded,
  // the table as start-up read it), the buttons' timer.
  void OnInitDialog(bool tableLoaded = false);
  // Shown over the middle of the main window, in front of its panes.
  void ShowWizard();

  // The table from UserConfig.txt and Config.txt, into the list.
  void LoadBookLists();
  void FillList();
  // [BooksList] of both files from the table; Config.txt saved when programLists, else
  // UserConfig.txt.
  void SaveBookLists(bool programLists);
  // Whether the selected row may be changed; "Save current", "RENAME" and "REMOVE" follow it.
  bool UpdateListButtons();
  // The selected entry (or none) with the command to the main window.
  void ApplyList(int command);

  // The handlers (also for tests).
  void OnListClick();
  void OnListDblClk();
  void OnSaveCurrent();
  void OnNewList();
  void OnRemoveList();
  void OnRenameList();
  // The rename asks for the name here (tests put their own answer in): true on OK.
  std::function<bool(std::string& name)> askName;

  MyList* List() const { return m_list; }
  // The selected row, -1 for none.
  int SelectedRow() const;
  void SelectRow(int row);

 protected:
  void OnTimer(unsigned id) override;

 private:
  void SaveKind(int kind);

  FindSelectWizardHost& m_host;
  MyList* m_list = nullptr;
  bool m_initialised = false;
};

// Loads the resources of the wizard and of its name window once; false when they cannot be read.
bool LoadFindSelectWizardResources();

// Generated at configure time from resources/dialogs/FindSelectWizardDlg.xrc.
extern const char* const kFindSelectWizardDlgXrc;
