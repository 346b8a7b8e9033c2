// The main window's keys, command ids and menus: the window's side of MainCommands (the table
// of keys and commands, and what each runs, are there).
#include "app/Di7DlgCommandsUi.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <utility>

#include "app/AppSettings.h"
#include "app/DailyLearningPageUi.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/DictionaryPaneUi.h"
#include "app/EditorToolCommands.h"
#include "app/FavoritesPanelUi.h"
#include "app/MainServices.h"
#include "app/PlayerPaneUi.h"
#include "app/SearchBoxUi.h"
#include "authoring/ToolHost.h"
#include "calendar/DailyLearningFiles.h"
#include "downloads/DownloadedBookHeader.h"
#include "downloads/DownloadsImportDlg.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabGlobals.h"
#include "library/BookConfigCopierUi.h"
#include "library/BookInfo.h"
#include "library/BookLibrary.h"
#include "library/BookPropertiesDlg.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "search/CheckedBooks.h"
#include "skin/dialogs/DialogCore.h"

namespace {

// Empty until SetMainMenuTracker installs one, and an empty tracker means the real popup menu. As
// a local static it is made on first use, whatever the order of start-up.
MainMenuTracker& Tracker() {
  static MainMenuTracker tracker;
  return tracker;
}

// Empty means that files open through plat::OpenDocument.
MainShellOpener& Opener() {
  static MainShellOpener opener;
  return opener;
}

// Empty means that the copier's window is shown modally.
BookConfigCopierRunner& CopierRunner() {
  static BookConfigCopierRunner runner;
  return runner;
}

// The key table's code of a wx key; 0 for a key the table has no row for.
int TableKey(int wxKey) {
  // Several wx keys share one code: the keypad's Enter and arrows count as the main ones.
  switch (wxKey) {
    case WXK_ESCAPE: return mainkeys::kEscape;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return mainkeys::kReturn;
    case WXK_F2: return mainkeys::kF2;
    case WXK_F8: return mainkeys::kF8;
    case WXK_F9: return mainkeys::kF9;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return mainkeys::kLeft;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return mainkeys::kRight;
    default: break;
  }
  if ((wxKey >= 'A' && wxKey <= 'Z') || (wxKey >= '0' && wxKey <= '9')) return wxKey;
  // The table holds letters in upper case, so c (99) becomes 99 - 97 + 65 = 67, which is C.
  if (wxKey >= 'a' && wxKey <= 'z') return wxKey - 'a' + 'A';
  return 0;
}

// The wx key of a key table's code.
int WxKeyOfTable(int key) {
  // The way back from TableKey, but not a full one: a shared code returns the main key and not its
  // keypad twin. Letters and digits are the same on both sides and pass through.
  switch (key) {
    case mainkeys::kEscape: return WXK_ESCAPE;
    case mainkeys::kReturn: return WXK_RETURN;
    case mainkeys::kF2: return WXK_F2;
    case mainkeys::kF8: return WXK_F8;
    case mainkeys::kF9: return WXK_F9;
    case mainkeys::kLeft: return WXK_LEFT;
    case mainkeys::kRight: return WXK_RIGHT;
    default: return key;
  }
}

// Carries over Ctrl, Alt and Shift; other modifier bits are dropped, so they cannot keep a key
// from matching.
unsigned TableModifiers(int wxModifiers) {
  unsigned m = kModNone;
  if (wxModifiers & wxMOD_CONTROL) m |= kModCtrl;
  if (wxModifiers & wxMOD_ALT) m |= kModAlt;
  if (wxModifiers & wxMOD_SHIFT) m |= kModShift;
  return m;
}

CHHCtrl* CurrentView(MyCTabCtrl* pane) {
  TabPage* page = pane ? pane->GetPage(-1) : nullptr;
  return page ? page->GetView() : nullptr;
}

}  // namespace

// Translates the table's keys into wx codes and modifiers, since the views deal in those. A key
// that comes back from a page is turned into the table's terms again in InitCommands.
std::vector<std::pair<int, int>> MainKeysOfPages() {
  std::vector<std::pair<int, int>> keys;
  for (const auto& [key, modifiers] : KeysAPageHandsOver())
    keys.push_back({WxKeyOfTable(key), ((modifiers & kModCtrl) ? wxMOD_CONTROL : 0) |
                                           ((modifiers & kModAlt) ? wxMOD_ALT : 0) |
                                           ((modifiers & kModShift) ? wxMOD_SHIFT : 0)});
  return keys;
}

void HandMainKeysToPages() { CHHCtrl::SetHandedKeys(MainKeysOfPages()); }

MainMenuTracker SetMainMenuTracker(MainMenuTracker tracker) {
  // The old tracker is moved out before the new one goes in, and returned so that the caller can
  // put it back later.
  MainMenuTracker old = std::move(Tracker());
  Tracker() = std::move(tracker);
  return old;
}

// An installed opener takes the place of the desktop entirely, and its result is passed on; it
// does not fall back to the desktop when it fails.
bool MainShellOpen(const std::string& path) {
  if (Opener()) return Opener()(path);
  return plat::OpenDocument(path);
}

// Returns the opener that was in force, for putting back. An empty one restores the desktop.
MainShellOpener SetMainShellOpener(MainShellOpener opener) {
  MainShellOpener old = std::move(Opener());
  Opener() = std::move(opener);
  return old;
}

// Shows the entries as a popup menu and returns the chosen id without running it. 0 stands for a
// missing owner and for a menu closed without a choice.
int TrackPopupMenu(wxWindow* owner, const std::vector<MenuEntry>& entries, wxPoint screenPoint) {
  if (!owner) return 0;
  wxMenu menu;
  for (const MenuEntry& e : entries) {
    if (e.IsSeparator()) {
      menu.AppendSeparator();
      continue;
    }
    wxMenuItem* item =
        e.checked ? menu.AppendCheckItem(e.id, plat::ToWx(e.text)) : menu.Append(e.id, plat::ToWx(e.text));
    item->Enable(e.enabled);
    // Only an item made with AppendCheckItem may be checked, so this follows the same test as its
    // creation above.
    if (e.checked) item->Check(true);
  }
  plat::SetMenuRightToLeft(menu);
  // The default position means at the mouse, read only now so that the menu opens where the
  // pointer is at this moment.
  if (screenPoint == wxDefaultPosition) screenPoint = wxGetMousePosition();
  // This call returns the id instead of sending a menu event, so the command does not also arrive
  // through the window's wxEVT_MENU handler. It takes a point in the owner's client area, hence
  // the conversion from the screen.
  int chosen = owner->GetPopupMenuSelectionFromUser(
      menu, plat::RightToLeftMenuPoint(menu, owner->ScreenToClient(screenPoint), owner));
  return chosen == wxID_NONE ? 0 : chosen;
}

// ---- The window as the commands see it -----------------------------------------------------

// The window as the editors' tools see it: messages through the program's message helper, the
// keys as the keyboard has them now, and the desktop opener of the commands (which the display
// tests replace to record what a tool opens).
class WindowToolHost : public ToolHost {
 public:
  // Keeps a reference only, so the command host must outlive it; RunEditorTool makes one for a
  // single call.
  explicit WindowToolHost(MainCommandHost& commands) : m_commands(commands) {}
  int Message(std::string_view text, std::string_view caption, unsigned flags) override {
    return ShowUserMessage(text, caption, flags);
  }
  bool CtrlHeld() override { return IsCtrlHeldNow(); }
  bool ShiftHeld() override { return wxGetKeyState(WXK_SHIFT); }
  bool AltHeld() override { return wxGetKeyState(WXK_ALT); }
  bool EscapeHeld() override { return wxGetKeyState(WXK_ESCAPE); }
  bool CapsLockOn() override { return wxGetKeyState(WXK_CAPITAL); }
  bool OpenWithDesktop(const std::string& path) override { return m_commands.ShellOpen(path); }

 private:
  MainCommandHost& m_commands;
};

// The tools installed at start-up work through this host: it has no window of its own, and
// opens files with the installed shell opener, as the window's commands do.
class ProgramToolHost : public ToolHost {
 public:
  int Message(std::string_view text, std::string_view caption, unsigned flags) override {
    return ShowUserMessage(text, caption, flags);
  }
  bool CtrlHeld() override { return IsCtrlHeldNow(); }
  bool ShiftHeld() override { return wxGetKeyState(WXK_SHIFT); }
  bool AltHeld() override { return wxGetKeyState(WXK_ALT); }
  bool EscapeHeld() override { return wxGetKeyState(WXK_ESCAPE); }
  bool CapsLockOn() override { return wxGetKeyState(WXK_CAPITAL); }
  // The opener is looked up at each call, so one installed after the tools is used too.
  bool OpenWithDesktop(const std::string& path) override { return MainShellOpen(path); }
};

ToolHost& MainToolHost() {
  // Static, so tools may keep the reference for as long as they live.
  static ProgramToolHost host;
  return host;
}

// Stands between the window and MainCommands in both directions: the window hands keys and ids to
// the commands member, and the commands call back through these overrides to act on the window.
class CDi7Dlg::CommandHost : public MainCommandHost {
 public:
  explicit CommandHost(CDi7Dlg& dlg) : m_dlg(dlg), commands(*this) {}

  int ActivePane() override { return m_dlg.m_activePane; }
  void AddFloatingBookmark(bool rememberLocation, const std::string& text) override {
    m_dlg.Favorites().AddFloatingBookmark(rememberLocation, text);
  }
  void OpenBookmarkFile(const std::string& path) override { m_dlg.OpenBookmarkFile(path.c_str()); }
  BookInfo* ShownBook() override { return m_dlg.GetPaneBook(nullptr); }
  bool ShownBookGone() override {
    MyCTabCtrl* pane = m_dlg.GetActivePane();
    TabPage* page = pane ? pane->GetPage(-1) : nullptr;
    // True only for a page that has no book and carries the mark that its book is gone. A missing
    // page gives false.
    return page && !page->pageSource.book && page->pageSource.bookGone;
  }
  void CloseCurrentTab() override { m_dlg.OnRemoveTag(); }
  void NewTab() override { m_dlg.AddNewTab(); }
  void CloseOtherTabs() override {
    MyCTabCtrl* pane = m_dlg.GetActivePane();
    if (!pane) return;
    // The tab to keep is held by its page: closing a tab moves the selection.
    TabPage* keep = pane->GetPage(-1);
    // Goes backwards because closing a tab shifts those after it. With five tabs and the third
    // kept, 4, 3, 1 and 0 are closed, and the kept tab ends up at 0.
    for (int i = pane->GetItemCount() - 1; i >= 0; --i)
      if (pane->GetPage(i) != keep) pane->CloseTab(i);
    // The kept tab has a new index by now, so it is found again by its page.
    for (int i = 0; i < pane->GetItemCount(); ++i)
      if (pane->GetPage(i) == keep) pane->SetCurSel(i);
    m_dlg.EnsureNewPageTab();
    pane->LayoutPages();
  }
  void RefreshActivePage(int flags) override { m_dlg.RefreshActivePage(flags); }
  void RedrawWindow() override { m_dlg.Refresh(); }
  bool GoBack() override { return m_dlg.GoBack(); }
  bool GoForward() override { return m_dlg.GoForward(); }
  void ShowTabHistory() override {
    if (MyCTabCtrl* pane = m_dlg.GetActivePane()) pane->GoToHistoryEntry();
  }
  void SelectShownBookInTree() override {
    BookInfo* book = m_dlg.GetPaneBook(nullptr);
    if (!book || book->treeItem == kNoTreeItem) return;
    // The book stores its tree item as a number, which is turned back into a wx id here; a book
    // without an item has left already.
    wxTreeItemId item(reinterpret_cast<void*>(book->treeItem));
    // Selecting it must not open the book again.
    if (m_dlg.m_nav) m_dlg.m_nav->selectingTree = true;
    m_dlg.m_tree->SelectItem(item);
    if (m_dlg.m_nav) m_dlg.m_nav->selectingTree = false;
    m_dlg.m_tree->EnsureVisible(item);
  }
  void RebuildBookTree() override { m_dlg.RebuildBookTree(); }
  void OpenBookEditor(bool keepIfOpen, int bookId) override { m_dlg.OpenBookEditor(keepIfOpen, bookId); }
  void ShowHtmlImprover() override { m_dlg.ShowHtmlImprover(); }
  void ShowContentsPage() override { m_dlg.ShowContentsPage(); }
  void OpenDailyLearningSettings() override { m_dlg.DailyLearning().OpenSettings(); }
  void OpenDayInfoStudy(int kind, int dayOffset) override { m_dlg.OpenDayInfoStudy(kind, dayOffset); }
  void ShowStatisticsPage() override { m_dlg.BuildStudyStatisticsPage(nullptr, "", false, m_dlg.GetActivePane(), -1); }
  void ShowDebugPanel() override { m_dlg.ShowDebugPanel(); }
  void PrintActivePage() override { m_dlg.PrintActivePage(); }
  void OpenContentsJump() override { m_dlg.OpenContentsJump(); }
  void ChooseOpenTab() override { m_dlg.ChooseOpenTab(); }
  void SetAccessibilityMode(bool on) override { m_dlg.SetAccessibilityMode(on); }
  void ShowAccessKeyMenu() override { m_dlg.ShowAccessKeyMenu(); }
  void ToggleSplitScreen() override { m_dlg.OnSplitOld(); }
  void ShowPlayer(bool show) override { m_dlg.PlayerPane().Show(show); }
  void CloseProgram() override {
    // After the menu's own handling has finished.
    m_dlg.CallAfter([this] { m_dlg.OnCancel(); });
  }
  void ShowPage(const std::string& path, const std::string& title) override { m_dlg.Navigate(path, title, false); }
  // An installed tracker gets only the entries; it can learn the place from MenuPoint. Without one
  // the menu comes up at menuAt.
  int TrackMenu(const std::vector<MenuEntry>& menu) override {
    if (Tracker()) return Tracker()(menu);
    return TrackPopupMenu(&m_dlg, menu, menuAt);
  }
  int TrackMenuNearMouse(const std::vector<MenuEntry>& menu, int dx, int dy) override {
    const wxPoint mouse = mousePosition ? mousePosition() : wxGetMousePosition();
    // An unreadable mouse position counts as no choice. Adding the offset to it would give a
    // meaningless place.
    if (mouse == wxDefaultPosition) return 0;
    const wxPoint saved = menuAt;
    // The point is lent for this one menu and put back after it. With the mouse at (500, 300) and
    // an offset of (-20, 10) the menu comes up at (480, 310).
    menuAt = mouse + wxPoint(dx, dy);
    const int chosen = TrackMenu(menu);
    menuAt = saved;
    return chosen;
  }
  void ShowLnkButton(bool show) override { m_dlg.ShowLnkButton(show); }
  bool LinkSettingsVisible() override { return m_dlg.IsLinkSettingsVisible(); }
  void ShowLinkSettings() override { m_dlg.ShowLinkSettings(); }
  std::string SelectedText() override {
    CHHCtrl* view = CurrentView(m_dlg.GetActivePane());
    return view ? view->GetSelectionText(false, false, false) : std::string();
  }
  void SetSearchLineText(const std::string& text) override {
    wxWindow* line = m_dlg.FindWindow(kSearchLineId);
    // The cast goes to the interface that text fields and combo boxes share, so either may be the
    // search line, and a missing one is skipped. ChangeValue, unlike SetValue, sends no text
    // event.
    if (auto* entry = dynamic_cast<wxTextEntry*>(line)) entry->ChangeValue(plat::ToWx(text));
  }
  void FocusSearchLine() override { m_dlg.SearchBox().Focus(); }
  void MarkSearchLine() override { m_dlg.SearchBox().OnMark(); }
  void ClearSearchHistory() override { m_dlg.SearchBox().ClearHistory(); }
  bool CtrlHeld() override { return wxGetKeyState(WXK_CONTROL); }
  bool ShellOpen(const std::string& path) override {
    if (Opener()) return Opener()(path);
    return plat::OpenDocument(path);
  }
  bool RecordToolCall(const std::string& line) override {
    if (m_dlg.m_nav) m_dlg.m_nav->targets.RecordToolCall(line);
    // The result is false whether or not the line was recorded.
    return false;
  }
  void ReloadDictionaries() override {
    // Loaded first, so that the page shown next is built from the new dictionaries.
    m_dlg.Dictionary().LoadDictionaries();
    m_dlg.Dictionary().ShowPage("refresh");
  }
  void NormalizeDictionaryFile(const std::string& path) override {
    m_dlg.Dictionary().NormalizeDictionaryFile(path, true, false);
  }
  void BuildFinalDictionary() override { m_dlg.Dictionary().BuildFinalDictionary(); }
  void BuildTargumDictionary() override { m_dlg.BuildTargumDictionary(); }
  void RunSiteCreator() override { m_dlg.RunSiteCreator(); }
  void OpenDownloadsManager() override { m_dlg.OpenDownloadsManager(true); }
  void OnFind() override { m_dlg.SearchBox().OnFind(); }
  void StopCurrentSearchTask() override { m_dlg.SearchBox().StopCurrentSearchTask(); }
  void ToggleBookProperties() override { m_dlg.ToggleBookProperties(); }
  bool RunBookConfigCopier() override { return m_dlg.RunBookConfigCopier(); }
  bool RunEditorTool(int id, BookInfo* book) override {
    // This host lives until the tool returns. Tools installed at start-up, which live longer, use
    // MainToolHost.
    WindowToolHost host(*this);
    return RunEditorToolCommand(id, host, book);
  }

  // Where the next menu comes up (screen; the default: at the mouse).
  wxPoint menuAt = wxDefaultPosition;
  // Where the mouse is (screen; wxDefaultPosition when it cannot be read); empty: wx's.
  std::function<wxPoint()> mousePosition;

  // A snapshot of the modes and the focus, taken afresh for each key, on which DecideKey bases its
  // choice.
  KeyContext Context() {
    KeyContext c;
    c.developer = g_DebugMode;
    c.coEditor = g_CoEditorMode;
    c.presentationEdit = g_PresentationEditMode;
    c.lnkButtonShown = m_dlg.IsLnkButtonShown();
    c.accessibility = g_ExtendedEscapeMode;
    c.ctrlXOperation = g_OnlineEditSettings.ctrlXOperation;
    c.refreshAfterOnlineEdit = g_OnlineEditSettings.refresh;
    wxWindow* focus = wxWindow::FindFocus();
    // The focus may be on a part inside the search line, such as a combo box's own text field, so
    // its parents are checked up to the window.
    for (wxWindow* w = focus; w && w != &m_dlg; w = w->GetParent())
      if (w->GetId() == kSearchLineId) c.focusInSearchLine = true;
    // The search line counts as a text entry even if the focused part is not one itself. Without
    // any focus the cast gives null, so both flags stay false.
    c.focusInTextEntry = c.focusInSearchLine || dynamic_cast<wxTextEntry*>(focus) != nullptr;
    return c;
  }

 private:
  CDi7Dlg& m_dlg;

 public:
  // Declared last, so it is constructed after the members above and destroyed before them; it
  // holds a reference to this host.
  MainCommands commands;
};

// ---- The book-properties window and the parameter copier ---------------------------------

BookConfigCopierRunner SetBookConfigCopierRunner(BookConfigCopierRunner runner) {
  // Returns the runner that was in force, so that it can be put back.
  return std::exchange(CopierRunner(), std::move(runner));
}

void CDi7Dlg::ToggleBookProperties() {
  if (m_bookProperties && m_bookProperties->IsShown()) {
    // The window is hidden, not destroyed, and the same one is used next time.
    m_bookProperties->Hide();
    return;
  }
  if (!m_bookProperties) m_bookProperties = new BookPropertiesDlg(this);
  // Filled anew at each opening, since another book may have come to the front in the meantime.
  m_bookProperties->ShowBook(GetPaneBook(nullptr), BookLibrary::Instance().BooksConfig());
  m_bookProperties->Show();
  m_bookProperties->Raise();
}

bool CDi7Dlg::RunBookConfigCopier() {
  std::vector<BookInfo*> targets(kMaxBooks);
  // The list starts with room for the largest number of books and is then cut to the number of
  // checked ones that the call reports.
  targets.resize(static_cast<std::size_t>(GlobalGetCheckedBooks(targets.data(), static_cast<int>(targets.size()))));
  BookConfigCopier copier(this, BookLibrary::Instance(), GlobalGetActivePageBook(), std::move(targets));
  // A runner stands in for the modal window and returns the same kind of result, so the rest
  // treats both alike.
  const int result = CopierRunner() ? CopierRunner()(copier) : copier.DoModal();
  // Pressing OK is not enough: at least one book must have received the parameters.
  const bool changed = result == wxID_OK && copier.CopiedCount() > 0;
  // The shown properties follow the new parameters.
  if (changed && m_bookProperties && m_bookProperties->IsShown())
    m_bookProperties->ShowBook(m_bookProperties->Book(), BookLibrary::Instance().BooksConfig());
  return changed;
}

// ---- Set-up --------------------------------------------------------------------------------

void CDi7Dlg::PlaceBandButtons() {
  if (!m_fileMenuButton || !m_lnkButton) return;
  // Places are counted from the right edge, so the buttons keep to it when the window is resized.
  // At a client width of 1000, right is 994 and the buttons start at 914 (file menu), 858 (Lnk),
  // 654 (contents), 558 (maintenance) and 518 (history arrow).
  const int right = GetClientSize().x - 6;
  m_fileMenuButton->Move(right - 80, 4);
  m_lnkButton->Move(right - 80 - 56, 4);
  if (m_openContentsButton) m_openContentsButton->Move(right - 340, 4);
  // The maintenance button and the history arrow to the left of the band's other buttons (the
  // side panel's check box stands beside the file-menu button).
  if (m_maintenanceButton) m_maintenanceButton->Move(right - 340 - 96, 4);
  if (m_historyArrowButton) m_historyArrowButton->Move(right - 340 - 96 - 40, 4);
}

void CDi7Dlg::InitCommands() {
  // Keeps a second call from making the buttons again and binding each handler twice.
  if (m_commands) return;
  m_commands = new CommandHost(*this);

  m_fileMenuButton =
      new wxButton(this, kFileMenuButtonId, wxString::FromUTF8("קובץ"), wxDefaultPosition, wxSize(80, 28));
  m_lnkButton = new wxButton(this, kLnkButtonId, "Lnk", wxDefaultPosition, wxSize(50, 28));
  // Hidden until ShowLnkButton shows it, but it keeps its place in the band.
  m_lnkButton->Hide();
  m_maintenanceButton = new wxButton(this, kMaintenanceButtonId, "Mainenance", wxDefaultPosition, wxSize(90, 28));
  m_historyArrowButton =
      new wxButton(this, kHistoryArrowButtonId, "v", wxDefaultPosition, wxSize(34, 28), wxBU_EXACTFIT);
  m_historyArrowButton->SetName("HistoryListArrow v");
  PlaceBandButtons();
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skipping lets the window's other size handling run as well; without it this handler would
    // end the event.
    event.Skip();
    PlaceBandButtons();
  });
  m_fileMenuButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFileMenuButton(); });
  m_lnkButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLnkButton(); });
  m_maintenanceButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMaintenanceButton(); });
  m_historyArrowButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHistoryListArrow(); });
  // Button events travel up through the parent windows, so an Apply button inside a panel arrives
  // here too.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, wxID_APPLY);

  // This event comes before the focused control sees the key. A key that no command takes must be
  // skipped, or it could not be typed.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (!HandleKeyMessage(event)) event.Skip();
  });
  // The keys a page hands over rather than use them itself (HandMainKeysToPages).
  Bind(EVT_HHCTRL_KEY, [this](wxCommandEvent& event) {
    // The page has already given the key up, so the result of HandleKey is not used here. The code
    // and modifiers arrive as wx values.
    g_UserActivitySeen = true;
    const int key = TableKey(event.GetInt());
    if (key != 0) HandleKey(key, TableModifiers(static_cast<int>(event.GetExtraLong())));
  });
  // Every command id reaches the dispatcher; what it does not end goes on.
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    if (!OnCommand(event.GetId())) event.Skip();
  });

  DragAcceptFiles(true);
  // The paths are copied out of the event first, so OnDropFiles may open modal windows without
  // depending on the event's own array.
  Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& event) {
    std::vector<std::string> paths;
    for (int i = 0; i < event.GetNumberOfFiles(); ++i) paths.push_back(plat::FromWx(event.GetFiles()[i]));
    OnDropFiles(paths);
  });
}

void CDi7Dlg::DestroyCommands() {
  // Owned through a raw pointer. Setting it to null makes the key and command handlers below
  // refuse from then on, though they stay bound to the window.
  delete m_commands;
  m_commands = nullptr;
}

// ---- Keys and commands ---------------------------------------------------------------------

bool CDi7Dlg::HandleKeyMessage(const wxKeyEvent& event) {
  // Any key counts as activity of the user, even one the table does not know. True means that the
  // key was used up.
  g_UserActivitySeen = true;
  const int key = TableKey(event.GetKeyCode());
  return key != 0 && HandleKey(key, TableModifiers(event.GetModifiers()));
}

bool CDi7Dlg::HandleKey(int key, unsigned modifiers) {
  // Until start-up is complete no key runs a command. It is reported as unused and goes on to the
  // focused control.
  if (!m_commands || !m_startupComplete) return false;
  // One snapshot serves both the choice and the run, so the two cannot see different modes.
  const KeyContext context = m_commands->Context();
  return m_commands->commands.RunKey(DecideKey(key, modifiers, context), context);
}

bool CDi7Dlg::OnCommand(int id) {
  // False lets the menu event go on to other handlers, as it does for an id the commands do not
  // end.
  if (!m_commands || !m_startupComplete) return false;
  return m_commands->commands.Run(id);
}

void CDi7Dlg::OnFileMenuButton() {
  if (m_commands && m_startupComplete) m_commands->commands.OnFileMenuButton();
}

void CDi7Dlg::ShowMaintenanceMenu() {
  if (m_commands && m_startupComplete) m_commands->commands.ShowMaintenanceMenu();
}

void CDi7Dlg::OnMaintenanceButton() { ShowMaintenanceMenu(); }

void CDi7Dlg::OnHistoryListArrow() {
  // Unlike ShowTabHistory, this hands over historyPicker to make the choice.
  if (MyCTabCtrl* pane = GetActivePane()) pane->GoToHistoryEntry(historyPicker);
}

// While a menu is being tracked this is the point meant for it; the default position means at the
// mouse.
wxPoint CDi7Dlg::MenuPoint() const { return m_commands ? m_commands->menuAt : wxDefaultPosition; }

void CDi7Dlg::SetMouseReader(std::function<wxPoint()> reader) {
  // Has an effect only after InitCommands, since the reader is kept in the command host; an
  // earlier one is dropped.
  if (m_commands) m_commands->mousePosition = std::move(reader);
}

void CDi7Dlg::ShowTabMenu(MyCTabCtrl* pane, int tab, wxPoint point) {
  // A negative index means the pane is not one of this window's. The tab is checked next, because
  // the menu was asked for by number.
  if (!m_commands || !m_startupComplete || PaneIndex(pane) < 0) return;
  if (tab < 0 || tab >= pane->GetItemCount()) return;
  // The menu's commands work on the active pane's current tab: the clicked one.
  SetActivePane(pane, tab);
  TabMenuState state;
  TabPage* page = pane->GetPage(tab);
  state.hasBook = page && page->pageSource.book;
  state.hasPage = page && !page->pageFile.empty();
  // hasBook is tested first, so the id is not read through a null book.
  state.dailyLearning = state.hasBook && IsDailyLearningBook(page->pageSource.book->uniqueId);
  state.tabCount = pane->GetItemCount();
  state.printProtected = g_ProtectPrinting;
  if (StableInfo* history = pane->GetHistory(tab)) {
    // Positions count from 0. At entry 0 of 0 to 3 only forward is possible, at 3 only back, and
    // in between both.
    state.canGoBack = history->history.Current() > 0;
    state.canGoForward = history->history.Current() < history->history.Last();
  }
  m_commands->menuAt = point;
  m_commands->commands.ShowTabMenu(state);
  // The chosen command has run by now and may have led to DestroyCommands, so the pointer is
  // tested again before the point is reset.
  if (m_commands) m_commands->menuAt = wxDefaultPosition;
}

// ---- Files ---------------------------------------------------------------------------------

bool CDi7Dlg::OpenUserTextFile(std::string& path, bool noOpen, const char* name) {
  // The caller gets the path even when the file is not opened. An empty path means it could not be
  // prepared, and gives false.
  path = PrepareUserTextFile(g_UserDataFolder, name);
  if (path.empty()) return false;
  if (noOpen) return true;
  // Without a command host the file goes straight to the desktop, so this also works before
  // InitCommands and after DestroyCommands.
  return m_commands ? m_commands->ShellOpen(path) : plat::OpenDocument(path);
}

void CDi7Dlg::OnApply() {
  m_searchBox->SaveState();
  SaveUserConfig();
  RefreshActivePage(1);
}

void CDi7Dlg::OnDropFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // Each dropped file is judged by itself: a downloads package gets its own import window, and
    // the next path waits until that closes. Anything else goes to the player.
    if (!IsDownloadsPackage(path)) {
      m_playerPane->OpenMediaFileOrShortcut(path);
      continue;
    }
    DownloadsImportDlg dlg(this);
    dlg.m_bundlePath = path;
    dlg.ShowModal();
  }
}

std::FILE* CDi7Dlg::OpenBookFileOrStub(std::string_view path, const char* mode, std::string* openedPath) {
  // The table may be loaded by a worker that reads books: its messages go to the window's thread.
  DownloadsMessageSink sink = [](const std::string& text) {
    // The message box belongs on the main thread. A worker queues it and goes on without waiting
    // for the answer; the text is copied into the queued call, as the worker's own string may be
    // gone by then. Without an application object the message is dropped.
    if (wxIsMainThread()) {
      ShowUserMessage(text, FailureTitle(), kMsgOk | kMsgIconError);
    } else if (wxTheApp) {
      wxTheApp->CallAfter([text] { ShowUserMessage(text, FailureTitle(), kMsgOk | kMsgIconError); });
    }
  };
  // The leading :: calls the free function of the same name, which takes the folders and the sink
  // as arguments; without it the method would be meant.
  return ::OpenBookFileOrStub(path, mode, openedPath, DownloadsFoldersFromGlobals(), sink);
}

void CDi7Dlg::ShowLnkButton(bool show) {
  if (!m_lnkButton) return;
  m_lnkButton->Show(show);
  // The panes are laid out again after the button has changed, for showing as well as for hiding.
  LayoutPanes(false);
}

bool CDi7Dlg::IsLnkButtonShown() const { return m_lnkButton && m_lnkButton->IsShown(); }

// Null before InitCommands and after DestroyCommands. The pointer leads into the command host, so
// it must not be kept beyond that.
MainCommands* CDi7Dlg::Commands() { return m_commands ? &m_commands->commands : nullptr; }

// A reference to the holder itself, not a copy, so it shows whatever tracker is installed when it
// is read.
const MainMenuTracker& InstalledMainMenuTracker() { return Tracker(); }
