// The user-books editor (dialog 252): the window, shown inside a page tab titled "עריכת ספר",
// in which the user writes books of their own. The open book is a table of sections (the model
// in personal/UserBookEditor.h), one shown at a time in the rich-text control through
// RichEditHtml; the titles list chooses the section, and a timer loads the one chosen. Every
// switch stores the section left and saves the book when it changed.
//
// The window is a child of the main window for its whole life, hidden while its tab is not
// shown. What it needs of the main window comes through TextEditorHost.
#pragma once

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "personal/RichEditHtmlUi.h"
#include "personal/UserBookEditor.h"
#include "skin/XDialog.h"

class MyListCtrl;
class wxKeyEvent;

// The main window's side of the editor.
class TextEditorHost {
 public:
  virtual ~TextEditorHost() = default;
  // The main window's key handling; true when the key was used.
  virtual bool HandleEditorKey(const wxKeyEvent& event) = 0;
  // Reads the user's books again (keeping the search scope and the tabs' books).
  virtual void ReloadUserBooks() = 0;
  virtual bool SelectBookInTree(int uniqueId) = 0;
  // Renders again, at its position, the tab of either pane that shows the book of that title.
  virtual void RefreshBookPage(const std::string& title) = 0;
  // Shows the editor's tab ("עריכת ספר").
  virtual void ActivateEditorPage() = 0;
};

class TextEditorDlg : public XDialogPanel {
 public:
  static constexpr unsigned kDialogId = 252;
  static constexpr int kActivatePageId = 1000;
  static constexpr int kHiddenText1Id = 1024;
  static constexpr int kHiddenText2Id = 1025;
  static constexpr int kRefreshId = 1051;
  static constexpr int kSaveId = 1070;
  static constexpr int kCreateBookId = 1071;
  static constexpr int kBoldId = 1126;
  static constexpr int kItalicId = 1127;
  static constexpr int kUnderlineId = 1128;
  static constexpr int kSmallId = 1134;
  static constexpr int kNormId = 1135;
  static constexpr int kBigId = 1138;
  static constexpr int kFirstColorId = 1139;  // 1139 to 1146
  static constexpr int kLastColorId = 1146;
  static constexpr int kTextId = 1803;
  static constexpr int kAddTitleId = 1805;
  static constexpr int kSpecialPosId = 1806;
  static constexpr int kTitleUpId = 1807;
  static constexpr int kTitleDownId = 1808;
  static constexpr int kTitleRightId = 1809;
  static constexpr int kTitleLeftId = 1810;
  static constexpr int kShowTitlesId = 1811;
  static constexpr int kTitlesId = 1812;
  static constexpr int kOpenBookId = 1813;
  static constexpr int kCloseId = 1814;
  static constexpr unsigned kFocusTimerId = 0;  // 100 ms while the focus is being put back
  static constexpr unsigned kPollTimerId = 1;   // 100 ms, always: the list's selection and the format boxes
  static constexpr int kTimerMs = 100;
  static constexpr int kTitleRowHeight = 19;
  static constexpr int kTextTop = 122;  // where the titles list and the text begin
  static constexpr int kTitleLineLength = 40;
  static constexpr int kMenuBooks = 8;
  static constexpr int kMenuPageStep = 7;

  // The colours of the colour boxes 1139 to 1146 (the last four hidden, the last three unused).
  static COLORREF BoxColor(int id);

  TextEditorDlg(wxWindow* parent, TextEditorHost* host);
  ~TextEditorDlg() override;

  // The editor's start without its window: EditedBook.cfg and its history read, the last book
  // opened again when TextEditorLoadLastBookAtStart asks for it, and the state written back.
  // The main window runs it at its place in start-up and makes the window on first use.
  struct StartedBook {
    UserBookEditor model;
    int selected = -1;  // the section the book's file marks
  };
  static StartedBook StartWithoutWindow();
  // The window's start: the skin, and the book that StartWithoutWindow opened shown (without
  // one, that start is run now).
  void OnInitDialog(StartedBook* started = nullptr);

  // ---- Books
  bool OpenBook(int bookId, bool showErrors);
  void OnClose() { OpenBook(0, true); }
  void OnCreateBook();
  int OpenBookId() const { return model_.BookId(); }

  // ---- Sections
  bool Save();
  bool StoreSection(int index);
  // The section shown (the selected row once the timer has loaded it).
  void StoreSelectedSection() { StoreSection(loadedRow_); }
  bool LoadSection(int index);
  bool SwitchSection(int from, int to);
  bool SaveBook();
  void ClearEditor(bool clearText, bool resetSections);

  // ---- Titles
  void OnAddTitle();
  void ShowTitleMenu();
  void RenameTitle(int row);
  void DeleteTitle(int row, bool confirm);
  void OnTitleUp();
  void OnTitleDown();
  void OnTitleRight();
  void OnTitleLeft();
  void ShowTitleRow(int row);
  // The shown title: without vowel points, and a title longer than 40 characters broken at its
  // last blank at or before 40 (the two characters '\' and 'n').
  static std::string TitleLabel(const std::string& title);

  // ---- The open-book menu
  struct MenuEntry {
    int bookId = 0;  // 0: a separator; -1: "הספרים הבאים ... "
    std::string title;
  };
  // The entries of the menu with the registry's books from offset on.
  std::vector<MenuEntry> OpenBookMenuEntries(int offset) const;
  void OnOpenBookMenu();

  // ---- Called by the main window
  void FocusEditor(bool restore = true);
  void RequestReload();
  void ScheduleRepaint();
  void Shutdown();
  bool RenameNewUserBooks();
  void OnRefresh();
  void OnShowTitles();
  void OnFormatButton(int id);
  void UpdateFormatButtons();

  // The key handling of the window (the char hook); true when the key was used.
  bool HandleKey(const wxKeyEvent& event);
  // Ctrl+V and Shift+Insert: the clipboard's text as plain text in the pasted-text formats.
  void PasteAsPlainText(const wxString& text);

  void OnTimer(unsigned id) override;

  // ---- For the main window and tests
  RichEditHtml& Html() { return html_; }
  UserBookEditor& Model() { return model_; }
  MyListCtrl* Titles() const { return titles_; }
  wxTextCtrl* TextCtrl() const { return text_; }
  int ShownRow() const { return shownRow_; }
  int SelectedRow() const;
  void SelectRow(int row);
  std::string BookNameText() const { return bookNameText_; }
  std::string TitleText() const { return titleText_; }
  // Asks for a line of text (tests put their own answer here): true on OK.
  std::function<bool(const std::string& caption, std::string& text)> askUserText;
  // Chooses from a pop-up menu (tests put their own here): the index of the entry, -1 none.
  std::function<int(const std::vector<std::string>& items)> chooseFromMenu;
  // Whether Ctrl is held now (tests put their own here).
  std::function<bool()> ctrlHeld;

 private:
  void CreateControls();
  void LayoutControls();
  void FillTitles();
  // The open book (none: BookId 0) in the window: its titles, its name, the text enabled.
  void ShowOpenedBook(int selected);
  bool Ask(const char* captionUtf8, std::string& text);
  int Choose(const std::vector<std::string>& items);
  bool CtrlHeld() const;
  void SetObjectLabel(const char* object, const std::string& text);
  void RestoreCursor();
  void Tell(const char* utf8, unsigned flags = 0x10);
  void OnShowEvent(wxShowEvent& event);
  void OnTextChar(wxKeyEvent& event);
  wxCheckBox* Box(int id) const;
  void SetBox(int id, bool on);

  TextEditorHost* host_;
  UserBookEditor model_;
  RichEditHtml html_;
  MyListCtrl* titles_ = nullptr;
  wxTextCtrl* text_ = nullptr;
  UserBookBackups backups_;
  std::string savedBytes_;  // the book as last read or written, with no section marked
  bool sectionShown_ = false;
  int shownRow_ = -1;
  int loadedRow_ = -1;  // the section whose text the control holds (-1: none)
  int caretToRestore_ = -2;
  bool reloadRequested_ = false;
  bool focusPending_ = false;
  std::int64_t repaintStamp_ = 0;
  int visibilityCounter_ = 2;
  std::int64_t firstShownMs_ = 0;
  bool titleMenuUp_ = false;
  int menuOffset_ = 0;
  long lastSelFrom_ = -1, lastSelTo_ = -1;
  int level0Font_ = 0, level1Font_ = 0;
  std::string bookNameText_, titleText_;
  bool initialised_ = false;
};

// Generated at configure time from resources/dialogs/TextEditorDlg.xrc.
extern const char* const kTextEditorDlgXrc;
