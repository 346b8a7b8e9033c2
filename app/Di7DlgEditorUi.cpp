// The main window's side of the user-books editor: the editor's start (its book opened) at its
// place in start-up and its window made on first use, its tab "עריכת ספר" opened and closed, the keys it passes on, and
// the reloads of the user's books that its new books and the recovery of its saves go through.
#include <wx/utils.h>

#include <optional>
#include <string>

#include "app/Di7Dlg.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabGlobalsUi.h"
#include "foundation/text/utils.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "personal/TextEditorDlg.h"
#include "personal/UserBookEditor.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"

namespace {

const std::string& EditorPageTitle() {
  static const std::string title = cp1255::W("עריכת ספר");
  return title;
}

}  // namespace

class CDi7Dlg::EditorHost : public TextEditorHost {
 public:
  explicit EditorHost(CDi7Dlg& dlg) : m_dlg(dlg) {}
  bool HandleEditorKey(const wxKeyEvent& event) override { return m_dlg.HandleKeyMessage(event); }
  void ReloadUserBooks() override { m_dlg.ReloadMyBooks(); }
  bool SelectBookInTree(int uniqueId) override { return m_dlg.SelectBookInTree(uniqueId); }
  void RefreshBookPage(const std::string& title) override {
    // A save while the window closes shows nothing again.
    if (m_dlg.IsBeingDeleted() || !m_dlg.IsShown()) return;
    MyCTabCtrl* pane = nullptr;
    int tab = -1;
    if (m_dlg.FindPageByTitle(title, true, &pane, &tab)) m_dlg.RefreshPage(pane, tab, 1, true);
  }
  void ActivateEditorPage() override { m_dlg.ActivateBookEditorPage(); }

  // What start-up opened, until the window takes it.
  std::optional<TextEditorDlg::StartedBook> started;

 private:
  CDi7Dlg& m_dlg;
};

void CDi7Dlg::InitBookEditor() {
  if (m_editorHost) return;
  m_editorHost = new EditorHost(*this);
  // The editor's state file is read and written, and its last book opened, here in start-up;
  // its window, hidden until its tab shows it, is made when it is first needed.
  m_editorHost->started = TextEditorDlg::StartWithoutWindow();
  // A tab that shows the editor: shown, the text is repainted; hidden, the section is kept.
  SetTabPageActivateHandler([this](wxWindow* window, bool activated) {
    if (!m_textEditor || window != m_textEditor) return;
    if (activated) m_textEditor->ScheduleRepaint();
    else m_textEditor->StoreSelectedSection();
  });
}

void CDi7Dlg::MakeBookEditorWindow() {
  if (m_textEditor) return;
  if (!m_editorHost) m_editorHost = new EditorHost(*this);
  m_textEditor = new TextEditorDlg(this, m_editorHost);
  TextEditorDlg::StartedBook* started = m_editorHost->started ? &*m_editorHost->started : nullptr;
  m_textEditor->OnInitDialog(started);
  m_editorHost->started.reset();
}

TextEditorDlg* CDi7Dlg::TextEditor() {
  MakeBookEditorWindow();
  return m_textEditor;
}

void CDi7Dlg::DestroyBookEditor() {
  SetTabPageActivateHandler({});
  if (m_textEditor) {
    // Tabs must not keep the window after it is gone.
    for (MyCTabCtrl* pane : {m_upper, m_lower})
      if (pane)
        for (int i = 0; i < pane->GetItemCount(); ++i)
          if (TabPage* page = pane->GetPage(i); page && page->GetAttachedWindow() == m_textEditor)
            page->AttachWindow(nullptr);
    m_textEditor->Destroy();
    m_textEditor = nullptr;
  }
  delete m_editorHost;
  m_editorHost = nullptr;
}

bool CDi7Dlg::IsBookEditorShown() const { return m_textEditor && m_textEditor->IsShown(); }

void CDi7Dlg::ActivateBookEditorPage() {
  if (m_textEditor) ShowWindowAsPage(m_textEditor, EditorPageTitle(), false);
}

bool CDi7Dlg::ShowWindowAsPage(wxWindow* window, const std::string& title, bool newTab) {
  // 1. An empty page under the title, so that the tab has a page of its own.
  const std::string path = MakeTempHtmlPath("EditorPage");
  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = path;
  params.title = title;
  if (!report.BeginPage(params) || !report.EndPage()) {
    ShowUserMessage(cp1255::W("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle(),
                    kMsgRightToLeft);
    return false;
  }
  // 2-3. The tab that is there already is only made current.
  g_OpenNextPageInNewTab = newTab;
  if (FindPageByTitle(title, true)) {
    g_OpenNextPageInNewTab = false;
    return true;
  }
  MyCTabCtrl* pane = nullptr;
  switch (g_UserConfig.GetInt("General", "OpenTextEditorOnTheOtherTab", "1")) {
    case 3:
      if (!g_SplitScreen) OnSplitOld();
      pane = GetOtherPane();
      break;
    case 2: pane = GetActivePane(); break;
    case 1:
      if (!g_SplitScreen) OnSplitOld();
      pane = m_lower;
      break;
    default: pane = m_upper; break;
  }
  if (!pane || pane->GetItemCount() == 0 || pane->GetCurSel() < 0) {
    g_OpenNextPageInNewTab = false;
    return false;
  }
  Navigate(path, title, false, pane);
  g_OpenNextPageInNewTab = false;
  int tab = -1;
  MyCTabCtrl* shown = nullptr;
  if (!FindPageByTitle(title, false, &shown, &tab) || shown != pane) return false;
  TabPage* page = pane->GetPage(tab);
  if (!page) return false;
  page->AttachWindow(window);
  if (CHHCtrl* view = page->GetView()) view->SetJumpAnchor("");
  pane->LayoutPages();
  return true;
}

void CDi7Dlg::OpenBookEditor(bool keepIfOpen, int bookId) {
  MakeBookEditorWindow();
  if (!m_textEditor) return;
  MyCTabCtrl* active = GetActivePane();
  if (bookId != 0) m_textEditor->OpenBook(bookId, true);
  if (m_textEditor->IsShown()) {
    if (keepIfOpen) return;
    MyCTabCtrl* pane = nullptr;
    int tab = -1;
    if (FindPageByTitle(EditorPageTitle(), false, &pane, &tab)) {
      pane->CloseTab(tab);
      pane->LayoutPages();
    }
    return;
  }
  if (!ShowWindowAsPage(m_textEditor, EditorPageTitle(),
                        g_UserConfig.GetInt("General", "OpenTextEditorOnNewPage", "1") != 0))
    return;
  SetActivePane(active);
  m_textEditor->FocusEditor(true);
  m_textEditor->RequestReload();
}

bool CDi7Dlg::RenameNewUserBooks() {
  return m_textEditor ? m_textEditor->RenameNewUserBooks() : RecoverInterruptedUserBookSaves();
}

void CDi7Dlg::ReloadMyBooks() {
  // The tree is filled anew by the books-changed hook; the search scope is taken before and
  // applied after it.
  m_scopeAcrossReload = EncodeBookSelection();
  LibraryScanReport report;
  BookLibrary::Instance().ReloadMyBooks(&report);
  m_scopeAcrossReload.reset();
}

void CDi7Dlg::AddNewBooks(const std::vector<std::string>& folders) {
  m_scopeAcrossReload = EncodeBookSelection();
  BookLibrary::Instance().AddNewBooks(folders);
  m_scopeAcrossReload.reset();
}

void CDi7Dlg::RebuildBookTree() {
  // Books put into the Books folder since the start (by hand, too) join the tree.
  const std::string& program = BookLibrary::Instance().Folders().programFolder;
  if (!program.empty()) AddNewBooks({plat::JoinPath(program, "Books")});
  ReloadMyBooks();
  // A save cut short left its file among the user's books: taken back, then read again.
  if (RenameNewUserBooks()) ReloadMyBooks();
}

void CDi7Dlg::ShowEditorSaveNotice() {
  if (!g_EditorSaveInterrupted) return;
  g_EditorSaveInterrupted = false;
  ShowUserMessage(
      cp1255::W("הודעה חשובה\r\n\r\nהתוכנה זיהתה שפעולת שמירת הקובץ האחרונה של עורך הספרים הופסקה באמצע ולכן התוכן "
                "המעודכן של הספר האחרון שנערך, אינו נמצא במקום שהיה אמור להמצא\r\n\r\nהתוכן החדש בשלימותו - או "
                "בחלקו - נמצא בקובץ שבשמו מופיע הסימן (##) בתוספת עוד כמה סימנים\r\n\r\nחפש את הסימן הנל בספרים "
                "המופיעים בתיקיית 'הספרים שלי' - והעתק משם את התוכן הרצוי\r\n\r\nבסיום הפעולה - פתח את תקיית "
                "'הספרים שלי' ומחק את הקובץ המיותר\r\n\r\n"),
      cp1255::W("הודעה חשובה על שיבוש בפעולת שמירת קובץ שנערך"), kMsgIconInfo | kMsgRightToLeft);
}
