#include "app/Di7Dlg.h"
#include "downloads/UpdateChecker.h"
#include "personal/TextEditorDlg.h"
#include "personal/UserBookEditor.h"
#include "search/SearchTaskQueue.h"

#include "calendar/DateInput.h"
#include "calendar/ZmanimAlarms.h"
#include "personal/BookmarkFile.h"
#include "personal/FavoritesTreeCtrl.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/font.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "app/AppSettings.h"
#include "app/BookTreePlan.h"
#include "app/DailyLearningPageUi.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgTargumUi.h"
#include "app/DiaryPageUi.h"
#include "app/DictionaryPaneUi.h"
#include "app/FavoritesPanelUi.h"
#include "app/MainServices.h"
#include "app/MaintenanceDlg.h"
#include "app/PlayerPaneUi.h"
#include "app/PlugInPanelUi.h"
#include "app/SearchBoxUi.h"
#include "app/Shutdown.h"
#include "app/SingleInstance.h"
#include "authoring/HtmlImproverDlg.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabGlobals.h"
#include "foundation/tabs/TabGlobalsUi.h"
#include "foundation/tabs/TabRules.h"
#include "foundation/text/utils.h"
#include "library/BookLibrary.h"
#include "library/BookLineReader.h"
#include "library/BookTable.h"
#include "media/PlayerDlg.h"
#include "personal/ContentsPage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ProcessList.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "research/MiscDlg.h"

CDi7Dlg* g_MainDlg = nullptr;

namespace {

// The 32-bit item data of a tree item.
class BookItemData : public wxTreeItemData {
 public:
  explicit BookItemData(std::int32_t data) : data_(data) {}
  std::int32_t data_;
};

wxString U(const std::string& cp1255Text) { return plat::ToWx(cp1255Text); }

// The tree's images 0..10: bits 0-1 the check state, bits 2-3 the kind (top folder, folder,
// book). Drawn here: a small folder or page with a check box beside it.
wxImageList* MakeTreeImages() {
  auto* list = new wxImageList(28, 16, true, g_BookImageCount);
  for (int i = 0; i < g_BookImageCount; ++i) {
    wxBitmap bmp(28, 16, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    int kind = TreeItemKind(i), state = TreeCheckState(i);
    // The check box.
    dc.SetPen(wxPen(wxColour(120, 130, 145)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(1, 3, 10, 10);
    if (state == kTreeChecked) {
      dc.SetPen(wxPen(wxColour(40, 110, 60), 2));
      dc.DrawLine(3, 8, 5, 11);
      dc.DrawLine(5, 11, 10, 4);
    } else if (state == kTreePartlyChecked) {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxColour(120, 150, 190)));
      dc.DrawRectangle(3, 5, 6, 6);
    }
    // The folder or the page.
    if (kind == kTreeKindBook) {
      dc.SetPen(wxPen(wxColour(90, 100, 120)));
      dc.SetBrush(wxBrush(wxColour(250, 250, 244)));
      dc.DrawRectangle(15, 1, 10, 14);
      dc.DrawLine(17, 5, 23, 5);
      dc.DrawLine(17, 8, 23, 8);
      dc.DrawLine(17, 11, 23, 11);
    } else {
      wxColour c = kind == kTreeKindTopFolder ? wxColour(222, 178, 84) : wxColour(236, 204, 128);
      dc.SetPen(wxPen(c.ChangeLightness(70)));
      dc.SetBrush(wxBrush(c));
      dc.DrawRectangle(14, 3, 6, 3);
      dc.DrawRectangle(14, 5, 13, 9);
    }
    dc.SelectObject(wxNullBitmap);
    list->Add(bmp, *wxWHITE);
  }
  return list;
}

}  // namespace

CDi7Dlg::CDi7Dlg(const CommandLineWords& words, int splashPid)
    : XDialog(kIdd, nullptr),
      m_dailyLearning(std::make_unique<DailyLearningPageUi>(*this)),
      m_diary(std::make_unique<DiaryPageUi>(*this)),
      m_words(words),
      m_splashPid(splashPid),
      m_favorites(std::make_unique<FavoritesPanelUi>(*this)),
      m_playerPane(std::make_unique<PlayerPaneUi>(*this)),
      m_servicePanel(std::make_unique<PlugInPanelUi>(*this)),
      m_dictionary(std::make_unique<DictionaryPaneUi>(*this)),
      m_searchBox(std::make_unique<SearchBoxUi>(*this)) {}

CDi7Dlg::~CDi7Dlg() {
  plat::InstallEndRequestHandler({});
  KillDialogTimer(kPollTimerId);
  KillDialogTimer(kStartPagesTimerId);
  SetReloadMyBooksHandler({});
  SetAddNewBooksHandler({});
  DestroyBookEditor();
  m_playerPane->Destroy();
  DestroyContents();
  DestroyNavigation();
  KillDialogTimer(kSkinTimerId);
  if (m_bookOpenerInstalled) SetBookFileOpener({});
  if (g_MainDlg == this) g_MainDlg = nullptr;
  m_search.reset();
  SetActivePaneProvider({});
  BookLibrary::Instance().SetBooksChangedHook({});
  delete m_treeImages;
}

bool CDi7Dlg::CreateMainWindow() {
  if (!Create(wxString::FromUTF8("לומרית"), wxDefaultPosition, wxSize(1200, 800),
              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX | wxFRAME_SHAPED))
    return false;
  Bind(wxEVT_SIZE, &CDi7Dlg::OnSizeEvent, this);
  Bind(wxEVT_CLOSE_WINDOW, &CDi7Dlg::OnCloseEvent, this);
  Bind(wxEVT_SHOW, &CDi7Dlg::OnShowEvent, this);
  Bind(wxEVT_BUTTON, &CDi7Dlg::OnCancelButton, this, wxID_CANCEL);
  OnInitDialog();
  return true;
}

void CDi7Dlg::LoadProgramFonts() {
  // The program's own fonts: "Fonts/*.ttf" of the program folder.
  std::string fonts = plat::ResolveCase(plat::JoinPath(g_AppPaths.programFolder, "Fonts"));
  for (const plat::FolderEntry& e : plat::ListFolder(plat::JoinPath(fonts, "*.ttf")))
    if (!e.isFolder) wxFont::AddPrivateFont(wxString::FromUTF8(plat::ToSystemPath(plat::JoinPath(fonts, e.name))));
}

void CDi7Dlg::OnInitDialog() {
  // 0. The main window is known to everyone from here on.
  g_MainDlg = this;
  SetActivePaneProvider([this] { return GetActivePane(); });
  // Every page made from now on hands the window's keys to it.
  HandMainKeysToPages();
  // 1. Fonts (the paths were worked out by the application before the window was made).
  LoadProgramFonts();
  // 2. The developer and co-editor markers of the current folder.
  DetectModeMarkers(plat::CurrentFolder());
  // 3. The skin.
  CreateControls();
  InitXDialog("CDi7Dlg", "Dialog", "Galery.xdl", true, false, kIdd, "");
  ShowSkinObject("maint", g_DebugMode || g_CoEditorMode);
  // 4. The user-data folder and every folder of start-up.
  SetUpFolders(g_AppPaths, m_problems);
  // A book file that is missing but downloadable opens as its download stub.
  SetBookFileOpener(&CDi7Dlg::OpenBookFileOrStub);
  m_bookOpenerInstalled = true;
  // 5-6. The settings files and the settings.
  LoadSettingsFiles(m_problems);
  if (XDialogObject* name = FindObject("Dialog.simaniya_name", true)) {
    name->runtimeText = g_BookmarksFileTitle;
    name->runtimeTextSet = true;
  }
  EnsureTabIconsLoaded();
  // 8. The poll timer; until start-up is complete it does nothing but the skin's handling.
  SetDialogTimer(kPollTimerId, kPollTimerMs);
  if (m_startupHook) m_startupHook();
  // 9. The library and the book tree.
  LoadLibrary(m_problems);
  FillBookTree();
  // The start-up tree counts as a rebuild: a save of the books editor cut short by a crash is
  // taken back (and told) now.
  if (RecoverInterruptedUserBookSaves()) {
    LibraryScanReport recovered;
    BookLibrary::Instance().ReloadMyBooks(&recovered);
    FillBookTree();
  }
  // 10. The tabs.
  CreatePanes();
  BookLibrary::Instance().SetBooksChangedHook([this](const ReloadedBooks& reloaded) { OnBooksReloaded(reloaded); });
  // 11. The favourites from the general bookmark file; then the bookmark file the reader had
  // chosen, when it was a named one.
  m_favorites->FillFavoritesTree();
  m_favorites->RestoreLastBookmarkFile();
  InitNavigation();
  SetReloadMyBooksHandler([this] { ReloadMyBooks(); });
  SetAddNewBooksHandler([this](const std::vector<std::string>& folders) { AddNewBooks(folders); });
  InitServices();
  InitLinkSettings();
  InitUpdates();
  InitTabMouse();
  // The contents pages' host; its drag hook goes to the tab mouse made just before.
  InitContents();
  // Favourites dropped on the library contents page join the subject being edited.
  EnableContentsDrag(m_favorites->Tree());
  CreateSearchPanel();
  // The books editor's start: its state and last book (its window is made on first use, after
  // the window's own controls: its dialog items reuse some of their numbers, and a look-up by
  // number finds the window's own first).
  InitBookEditor();
  // The search history into the search line's list, the search line's last state over the
  // tree, and the book-list wizard's lists (its window is made when its button first shows it).
  m_searchBox->InitHistory();
  m_searchBox->LoadHistory();
  m_searchBox->RestoreState();
  {
    // Start-up is no activity of the user's, though the mode button's update counts as one.
    const bool activity = g_UserActivitySeen;
    UpdateSearchModeButton();
    g_UserActivitySeen = activity;
  }
  m_searchBox->LoadWizardLists();
  // 11. The dictionary pane and its window for other words; the dictionary and its choices;
  // the welcome page (shown with the start pages, once the window is on the screen); the mode
  // of the text selected in the book.
  m_dictionary->Init();
  m_dictionary->LoadDictionaries();
  m_dictionary->LoadSources();
  m_dictionary->RequestWelcomePage();
  m_dictionary->OnDicMode1();
  // 12. The settings list.
  CreateSettingsList();
  // The service panel above it, with the current plug-in and its saved values.
  m_servicePanel->Create();
  // The player's pane, hidden until the user shows it.
  m_playerPane->Create();
  // The skin's captions of the controls made after it was loaded.
  ApplyPendingItemTexts();
  // 13. The window placement.
  RestoreWindowPlacement();
  LayoutPanes(true);
  // 14. The other copies of the program.
  RunInstanceCleanup();
  // 15. The calendar's start-up work: the alarms built before the timer's work begins.
  DumpMishnaTable();
  LoadZmanimAlarms(true);
  // The glossary editor's command (its window is made when it is first shown).
  InitGlossaryEditor();
  // 17. Start-up is complete: the timer does its work from now on.
  m_startupComplete = true;
  // From now on a request of the system to end the program (a second start ends the running
  // copy so) closes it as its close box does, with everything saved.
  plat::InstallEndRequestHandler([this] { CallAfter([this] { OnCancel(); }); });
  std::string problems = StartupProblemsText(m_problems);
  if (!problems.empty()) {
    // Told once the window is up, so that the box does not stand in front of an empty screen.
    CallAfter([problems] { ShowUserMessage(problems, FailureTitle(), kMsgOk | kMsgIconWarning); });
  }
}

void CDi7Dlg::CreateControls() {
  SetLayoutDirection(wxLayout_LeftToRight);
  m_tree = new wxTreeCtrl(this, kBookTreeId, wxDefaultPosition, wxSize(280, 600),
                          wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_THEME);
  m_tree->SetLayoutDirection(wxLayout_RightToLeft);
  m_treeImages = MakeTreeImages();
  m_tree->SetImageList(m_treeImages);
  m_maintButton = new wxButton(this, kMaintButtonId, wxString::FromUTF8("תחזוקה"), wxPoint(8, 6), wxSize(90, 28));
  m_maintButton->Bind(wxEVT_BUTTON, &CDi7Dlg::OnMaintButton, this);
  m_upper = new MyCTabCtrl(this, kUpperPaneId, wxPoint(0, 40), wxSize(600, 360));
  m_lower = new MyCTabCtrl(this, kLowerPaneId, wxPoint(0, 400), wxSize(600, 360));
  // The tabs run right to left like the Hebrew they name.
  m_upper->SetRightToLeft(true);
  m_lower->SetRightToLeft(true);
  CreateSidePanels();
}

void CDi7Dlg::ShowSkinObject(const char* name, bool show) {
  if (XDialogObject* o = FindObject(name, false, true)) o->UsrVsbl = show;
  if (XDialogObject* o = FindObject(std::string("Dialog.") + name, true)) o->UsrVsbl = show;
  if (m_maintButton && std::string_view(name) == "maint") m_maintButton->Show(show);
}

bool CDi7Dlg::IsSkinObjectShown(const char* name) {
  XDialogObject* o = FindObject(std::string("Dialog.") + name, false);
  return o && o->UsrVsbl;
}

// ---- The book tree -------------------------------------------------------------------------

BookInfo* GetBookFromTreeItem(wxTreeItemId item) {
  return g_MainDlg && item.IsOk() ? g_MainDlg->GetBookOfTreeItem(item) : nullptr;
}

bool GlobalSelectBookInTree(int uniqueId) { return g_MainDlg && g_MainDlg->SelectBookInTree(uniqueId); }

bool CDi7Dlg::SelectBookInTree(int uniqueId) {
  BookInfo* book = GlobalFindBookByUniqueId(uniqueId);
  if (!book || book->treeItem == kNoTreeItem) return false;
  wxTreeItemId item(reinterpret_cast<void*>(book->treeItem));
  m_tree->EnsureVisible(item);
  m_tree->SelectItem(item);
  return true;
}

void CDi7Dlg::FillBookTree() {
  m_tree->Freeze();
  m_tree->DeleteAllItems();
  // No record keeps an item of the old tree (a book the new tree does not show has none).
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    g_BookTable[i].info.treeItem = kNoTreeItem;
    g_BookTable[i].parentItem = kTreeRootItem;
  }
  wxTreeItemId root = m_tree->AddRoot("");
  std::vector<BookTreeNode> plan = BuildBookTreePlan(g_BookTable);
  std::vector<wxTreeItemId> items(plan.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const BookTreeNode& n = plan[i];
    wxTreeItemId parent = n.parent < 0 ? root : items[static_cast<std::size_t>(n.parent)];
    items[i] = m_tree->AppendItem(parent, U(n.text), n.image, n.image, new BookItemData(n.itemData));
    if (n.tableIndex >= 0) {
      BookRecord& rec = g_BookTable[n.tableIndex];
      rec.info.treeItem = reinterpret_cast<BookTreeItem>(items[i].GetID());
      rec.parentItem = n.parent < 0 ? kTreeRootItem
                                    : reinterpret_cast<BookTreeItem>(items[static_cast<std::size_t>(n.parent)].GetID());
    }
  }
  // The first library folder opens with its sub-folders, so that its books are in sight.
  wxTreeItemIdValue cookie;
  wxTreeItemId first = m_tree->GetFirstChild(root, cookie);
  if (first.IsOk()) {
    m_tree->Expand(first);
    wxTreeItemIdValue c2;
    for (wxTreeItemId c = m_tree->GetFirstChild(first, c2); c.IsOk(); c = m_tree->GetNextChild(first, c2))
      if (m_tree->ItemHasChildren(c)) {
        m_tree->Expand(c);
        break;
      }
  }
  m_tree->Thaw();
}

void CDi7Dlg::OnBooksReloaded(const ReloadedBooks& reloaded) {
  auto follow = [&](PageSource& source) {
    if (!source.book) return;
    if (BookInfo* now = reloaded.Current(source.book)) source = PageSource{now->owner, now};
    else source = PageSource{nullptr, nullptr, true};
  };
  for (MyCTabCtrl* pane : {m_upper, m_lower})
    if (pane) pane->ForEachPageSource(follow);
  FillBookTree();
  if (m_scopeAcrossReload) DecodeBookSelection(*m_scopeAcrossReload, true, true);
}

std::int32_t CDi7Dlg::GetTreeItemData(wxTreeItemId item) const {
  if (!item.IsOk()) return kNotABookItemData;
  auto* d = static_cast<BookItemData*>(m_tree->GetItemData(item));
  return d ? d->data_ : kNotABookItemData;
}

int CDi7Dlg::GetTreeItemImage(wxTreeItemId item) const { return item.IsOk() ? m_tree->GetItemImage(item) : -1; }

BookInfo* CDi7Dlg::GetBookOfTreeItem(wxTreeItemId item) const {
  if (!item.IsOk()) item = m_tree->GetSelection();
  if (!item.IsOk()) return nullptr;
  return GetBookFromItemData(GetTreeItemData(item));
}

void CDi7Dlg::SetTreeCheckRecursive(bool checked, wxTreeItemId item) {
  if (!item.IsOk()) item = m_tree->GetRootItem();
  if (!item.IsOk()) return;
  int image = m_tree->GetItemImage(item);
  // The hidden root has no image; special items keep theirs.
  if (item != m_tree->GetRootItem() && image >= 0 && image < g_BookImageCount) {
    int next = WithCheckState(image, checked ? kTreeChecked : kTreeUnchecked);
    m_tree->SetItemImage(item, next);
    m_tree->SetItemImage(item, next, wxTreeItemIcon_Selected);
  }
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = m_tree->GetFirstChild(item, cookie); c.IsOk(); c = m_tree->GetNextChild(item, cookie))
    SetTreeCheckRecursive(checked, c);
}

void CDi7Dlg::UpdateFolderChecks(wxTreeItemId item) {
  for (wxTreeItemId p = m_tree->GetItemParent(item); p.IsOk() && p != m_tree->GetRootItem();
       p = m_tree->GetItemParent(p)) {
    int image = m_tree->GetItemImage(p);
    if (image < 0 || image >= g_BookImageCount) break;
    std::vector<int> states;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = m_tree->GetFirstChild(p, cookie); c.IsOk(); c = m_tree->GetNextChild(p, cookie)) {
      int ci = m_tree->GetItemImage(c);
      if (ci >= 0 && ci < g_BookImageCount) states.push_back(TreeCheckState(ci));
    }
    int next = WithCheckState(image, CombinedCheckState(states));
    m_tree->SetItemImage(p, next);
    m_tree->SetItemImage(p, next, wxTreeItemIcon_Selected);
  }
}

void CDi7Dlg::SetTreeCheck(bool checked, wxTreeItemId item) {
  if (!item.IsOk()) item = m_tree->GetRootItem();
  SetTreeCheckRecursive(checked, item);
  if (item != m_tree->GetRootItem()) UpdateFolderChecks(item);
}

// ---- Panes ---------------------------------------------------------------------------------

MyCTabCtrl* CDi7Dlg::GetActivePane() const { return m_activePane == 1 && m_lower ? m_lower : m_upper; }
MyCTabCtrl* CDi7Dlg::GetOtherPane() const { return m_activePane == 1 ? m_upper : m_lower; }

std::string CDi7Dlg::WriteStartPage(int index) {
  const std::string title = StartPageTitle();
  std::string path = MakeTempHtmlPath("StartPage" + std::to_string(index));
  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = path;
  params.title = title;
  bool written = report.BeginPage(params);
  if (written) {
    report.WriteText("<br><br><center>");
    report.WriteHeading(title, 2);
    report.WriteText("</center>");
    written = report.EndPage();
  }
  return written ? path : std::string();
}

const std::string& CDi7Dlg::StartPageTitle() {
  static const std::string title = cp1255::W("ברוכים הבאים");
  return title;
}

void CDi7Dlg::AddStartPage(MyCTabCtrl* pane, int index) {
  const std::string path = WriteStartPage(index);
  TabPage* page = pane->AddTab(StartPageTitle(), {}, nullptr, -1, true, false);
  // The browser loads a page only once its window is on the screen: the page is shown when the
  // main window is.
  if (!path.empty() && page) m_pendingStartPages.push_back({pane, path});
}

void CDi7Dlg::CreatePanes() {
  AddStartPage(m_upper, 0);
  AddStartPage(m_lower, 1);
  m_upper->SetPagesVisible(true);
  m_lower->SetPagesVisible(g_SplitScreen);
  m_upper->SetActiveLook(true);
  m_lower->SetActiveLook(false);
  EnsureNewPageTab();
}

std::string CDi7Dlg::WriteLinkPage() {
  std::string path = MakeTempHtmlPath();
  std::size_t dot = path.rfind(".htm");
  if (dot != std::string::npos) path = path.substr(0, dot) + "_index.htm";
  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = path;
  params.title = NewTabTitle();
  if (!report.BeginPage(params)) {
    ShowUserMessage(cp1255::W("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle());
    return {};
  }
  report.WriteText("<br><br><br><center>");
  report.WriteText(cp1255::W("<a href=\"#dbindex_open!\">הצג בדפים חדשים את תוכן המאגר</a>"));
  report.WriteText("</center>");
  if (!report.EndPage()) return {};
  return path;
}

void CDi7Dlg::EnsureNewPageTab(MyCTabCtrl* pane) {
  if (!g_AutoNewTabActive) return;
  if (!pane) {
    EnsureNewPageTab(m_upper);
    EnsureNewPageTab(m_lower);
    return;
  }
  int count = pane->GetItemCount();
  if (count > 0 && pane->GetTabTitle(count - 1) == NewTabTitle()) return;
  // The trailing tab goes at the very end (AddTab's -1 would put it before itself).
  pane->AddTab(NewTabTitle(), {}, nullptr, count, count == 0, false);
  // The new-page tab offers the contents page, or the link page that turns it on again.
  const std::string offer =
      g_CreateContentsOnNewPages ? BuildLibraryContentsPage(true, pane, pane->GetCurSel()) : WriteLinkPage();
  if (!offer.empty()) g_OpenNextPageInNewTab = false;
}

void CDi7Dlg::LayoutPanes(bool force) {
  if (!m_tree || !m_upper || !m_lower) return;
  wxSize client = GetClientSize();
  const int margin = 6, band = 40;
  // The search bar under the top band, across the window.
  const int top = band + LayoutSearchBar(band);
  m_contentTop = top;
  // The tree and the right panel take the column at the right; the panes the rest.
  int treeX = LayoutSidePanels(top, client.y - margin, margin);
  int paneWidth = std::max(100, treeX - 2 * margin);
  int paneHeight = std::max(80, client.y - top - margin);
  if (g_SplitScreen) {
    int upper = paneHeight / 2;
    m_upper->SetSize(margin, top, paneWidth, upper - margin / 2);
    m_lower->SetSize(margin, top + upper + margin / 2, paneWidth, paneHeight - upper - margin / 2);
    m_lower->Show();
  } else {
    m_upper->SetSize(margin, top, paneWidth, paneHeight);
    m_lower->Hide();
  }
  m_lower->SetPagesVisible(g_SplitScreen);
  if (force) {
    m_upper->LayoutPages();
    m_lower->LayoutPages();
  } else {
    m_upper->CheckPlacement();
    m_lower->CheckPlacement();
  }
}

void CDi7Dlg::ShowPendingStartPages() {
  if (std::exchange(m_startPagesAwaitPaint, false)) {
    KillDialogTimer(kStartPagesTimerId);
    Unbind(wxEVT_PAINT, &CDi7Dlg::OnFirstPaint, this);
  }
  // A tab that was given a page of its own meanwhile (a book opened from the tree as soon as
  // the window showed) keeps it.
  for (auto& [pane, path] : m_pendingStartPages)
    if (TabPage* first = pane->GetItemCount() > 0 ? pane->GetPage(0) : nullptr; first && first->pageFile.empty())
      pane->ShowPage(path, 0);
  m_pendingStartPages.clear();
  if (m_dictionary->WelcomePending()) m_dictionary->ShowPage("");
}

void CDi7Dlg::OnShowEvent(wxShowEvent& event) {
  event.Skip();
  const bool pending = !m_pendingStartPages.empty() || m_dictionary->WelcomePending();
  if (!event.IsShown() || m_startPagesAwaitPaint || !pending) return;
  // The pages start the browser engine: they wait until the window has been drawn once, so that
  // the whole window is on the screen first. A window that is not drawn (covered by another)
  // gets them a little later all the same.
  m_startPagesAwaitPaint = true;
  Bind(wxEVT_PAINT, &CDi7Dlg::OnFirstPaint, this);
  SetDialogTimer(kStartPagesTimerId, kStartPagesLatestMs);
}

void CDi7Dlg::OnFirstPaint(wxPaintEvent& event) {
  event.Skip();
  Unbind(wxEVT_PAINT, &CDi7Dlg::OnFirstPaint, this);
  // Once the paint is done and on the screen.
  CallAfter([this] { ShowPendingStartPages(); });
}

void CDi7Dlg::OnSizeEvent(wxSizeEvent& event) {
  event.Skip();
  // A presentation that follows the player is laid out again by the player's timer.
  if (m_startupComplete) NoteMainWindowResize(false, "");
  LayoutPanes(true);
}

// ---- Window placement ----------------------------------------------------------------------

void CDi7Dlg::RestoreWindowPlacement() {
  int x = 0, y = 0, w = 0, h = 0, maximized = 0;
  bool stored = std::sscanf(g_WindowPlacement.c_str(), "%d,%d,%d,%d,%d", &x, &y, &w, &h, &maximized) == 5;
  wxRect area = wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(this)))).GetClientArea();
  wxRect r(x, y, w, h);
  // A placement that no longer fits the screen (another monitor, a smaller screen) is dropped.
  if (!stored || w < 400 || h < 300 || !area.Intersects(r) || !area.Contains(r.GetTopLeft())) {
    w = std::min(1200, area.width * 9 / 10);
    h = std::min(860, area.height * 9 / 10);
    r = wxRect(area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h);
    maximized = 0;
  }
  SetSize(r);
  if (maximized) Maximize(true);
}

void CDi7Dlg::StoreWindowPlacement() {
  bool maximized = IsMaximized();
  wxRect r = maximized ? GetScreenRect() : GetRect();
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d", r.x, r.y, r.width, r.height, maximized ? 1 : 0);
  g_WindowPlacement = buf;
}

// ---- Other copies --------------------------------------------------------------------------

void CDi7Dlg::RunInstanceCleanup() {
  if (m_words.direct) return;
  InstanceCleanupInput in;
  in.selfPid = plat::CurrentProcessId();
  in.selfUid = plat::CurrentUserId();
  in.exeName = plat::CurrentExecutableName();
  in.maintenancePid = m_words.maintProcess;
  in.splashPid = m_splashPid;
  in.developerOrCoEditor = g_DebugMode || g_CoEditorMode;
  if (KillProcessesByName(in) == 0) return;
  // The copies that were ended saved their settings as they closed, after this copy read its
  // own: they are read again, with what the window shows of them, so that this copy's save at
  // its end keeps them.
  ReloadUserSettingsFiles(m_problems);
  RestoreWindowPlacement();
  m_searchBox->LoadHistory();
  m_searchBox->RestoreState();
}

// ---- Timer 0 -------------------------------------------------------------------------------

void CDi7Dlg::OnTimer(unsigned id) {
  if (id == kStartPagesTimerId) {
    ShowPendingStartPages();
    return;
  }
  if (id != kPollTimerId) {
    XDialog::OnTimer(id);
    return;
  }
  // The duties of the tick and their guards: Di7DlgNavigationUi.cpp.
  PollTick();
}

void CDi7Dlg::OnPageCommand(const std::string& command, int pane) {
  m_lastPageCommand = command;
  DispatchPageCommand(command, pane);
}

// ---- Shutdown ------------------------------------------------------------------------------

bool CDi7Dlg::SaveUserConfig() {
  // The search panel's check boxes are settings too.
  TakeSearchInputs();
  if (!m_problems.userConfigUnreadable) g_UserConfig.SetString("General", "BookSelections", EncodeBookSelection());
  return SaveUserConfigFile(m_problems);
}

void CDi7Dlg::OnCancel() {
  if (m_closing) return;
  m_closing = true;
  // The books editor keeps its section first, before anything is emptied or saved.
  if (m_textEditor) m_textEditor->Shutdown();
  // Set first, so that skinned windows stop ticking while the files are saved.
  g_AppClosing = true;
  KillDialogTimer(kPollTimerId);
  KillDialogTimer(kSkinTimerId);
  // A running search ends after the book each worker reads, before the settings are saved.
  StopCurrentSearchTaskAndWait();
  m_searchBox->SaveState();
  if (m_bookOpenerInstalled) SetBookFileOpener({});
  m_bookOpenerInstalled = false;
  StoreWindowPlacement();
  // Where the lesson stood, for the next run.
  if (PlayerDlg* player = m_playerPane->Player()) player->SaveMediaPosition(false);
  // The service form's values, before the temporary folder is emptied.
  m_servicePanel->SavePlugInValues();
  // The HTML improver's records go and its settings are kept.
  if (m_htmlImprover) m_htmlImprover->SaveAndRelease();
  // The translation dictionary's open image, before the temporary folder is emptied.
  TargumDictionary().SaveTargumDictionary();
  // The update check ends before the temporary folder that holds its download is emptied.
  SetUpdateCheckMode(kUpdateModeClosing, g_UserDataFolder);
  EmptyTempFolderAtShutdown(g_TempFolder, g_UserDataFolder);
  // A settings file that could not be written (a full disk) keeps its old contents; the user
  // is told that this run's settings are lost. A file that was unreadable at start-up is left
  // alone on purpose and told then.
  if (!SaveUserConfig() && !m_problems.userConfigUnreadable)
    ShowUserMessage(cp1255::W("כשלון בשמירת ההגדרות - השינויים שנעשו לא נשמרו: ") + g_UserConfigPath, FailureTitle(),
                    kMsgOk | kMsgIconError);
  // The study day is written and the statistics' memory freed.
  MinuteElapsed(true);
  if (IsModal()) EndModal(wxID_CANCEL);
  else Hide();
}

void CDi7Dlg::OnCloseEvent(wxCloseEvent& event) {
  if (m_closing) {
    event.Skip();
    return;
  }
  OnCancel();
}

void CDi7Dlg::OnCancelButton(wxCommandEvent&) { OnCancel(); }

void CDi7Dlg::OnMaintButton(wxCommandEvent&) {
  MaintenanceDlg dlg(this);
  dlg.ShowModal();
}
