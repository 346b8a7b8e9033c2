// The diary in the main window: its page in a pane, its in-page commands, the popup menus,
// the Ctrl key and its two dialogs. The diary itself (model, files, page, blocks, charts and
// commands) is calendar/Diary.h and calendar/DiaryPage.h; this is its window side.
#include <wx/utils.h>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "calendar/Diary.h"
#include "calendar/DiaryPage.h"
#include "calendar/MareSettingsDlg.h"
#include "calendar/MareTextEditorDlg.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/draw/DrawUtilsUi.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabHistory.h"
#include "library/BookInfo.h"
#include "render/RenderGlobals.h"
#include "skin/dialogs/DialogCore.h"

namespace {

// Lets the diary work through the main window by way of the DiaryHost interface. The window's
// methods for the page, commands and dialogs first register the shared host with HostFor, then
// call the global function of the same name, which can call back into the host for tabs, menus and
// dialogs. Panes cross this border as indexes: a null pointer goes out as -1, and the host's
// ShowDiaryPage and RefreshDiaryTab read a negative index as the active pane.
constexpr int kDiaryBookId = 7;

// What the diary asks of the main window.
class DiaryWindowHost : public DiaryHost {
 public:
  // Not owned, and null until HostFor sets it; the methods that dereference it test it first.
  CDi7Dlg* dlg = nullptr;

  void ClearOpenInNewTab() override { g_OpenNextPageInNewTab = false; }
  std::string PageFontFamily() override { return g_PageFontFamily; }
  void ActivateDiaryTab() override {
    if (dlg) dlg->ActivatePageOfBook(false, kDiaryBookId);
  }
  // Returns what Navigate returned, or an empty string when there is no window.
  std::string ShowDiaryPage(const std::string& path, const std::string& title, bool entryPoint, BookInfo* book,
                            int pane, int tab) override {
    if (!dlg) return {};
    MyCTabCtrl* strip = pane >= 0 ? dlg->GetPane(pane) : dlg->GetActivePane();
    PageSource source;
    if (book) source = PageSource{book->owner, book};
    // The source is passed when there is a book; otherwise Navigate gets null rather than an empty
    // source.
    const std::string shown = dlg->Navigate(path, title, entryPoint, strip, tab, book ? &source : nullptr, 0);
    if (MyCTabCtrl* active = dlg->GetActivePane())
      if (TabPage* page = active->GetPage(-1); page && page->GetView()) page->GetView()->SetJumpAnchor("");
    return shown;
  }
  void RefreshDiaryTab(int pane) override {
    if (!dlg) return;
    MyCTabCtrl* strip = pane >= 0 ? dlg->GetPane(pane) : dlg->GetActivePane();
    if (strip) dlg->RefreshPage(strip, -1, 1, true);
  }
  // The index is ignored: the page on top of the active pane is reloaded, whichever pane was asked
  // for.
  void ReloadDiaryTop(int /*pane*/) override {
    if (dlg)
      if (MyCTabCtrl* active = dlg->GetActivePane()) active->ReloadCurrentPage();
  }
  int PickFromMenu(const std::vector<std::string>& items) override { return PickFromPopupMenu(items, dlg); }
  bool IsCtrlHeld() override { return IsCtrlHeldNow(); }
  // The caller's text changes when the dialog ends with OK; after any other end it keeps its old
  // value.
  bool EditDiaryTextDialog(const std::string& title, std::string& text) override {
    MareTextEditorDlg editor(dlg);
    editor.m_title = title;
    editor.m_text = text;
    if (editor.ShowModal() != wxID_OK) return false;
    text = editor.m_text;
    return true;
  }
  // Works on copies: the values go into the dialog before it runs and come back on OK, so a cancel
  // changes nothing. A new setting needs a line in both lists, or the user's change to it is lost.
  bool EditDiarySettingsDialog(DiarySettingsValues& v) override {
    MareSettingsDlg settings(dlg);
    settings.m_gradeSubjects = v.gradeSubjects;
    settings.m_tempGradeSubjects = v.tempGradeSubjects;
    settings.m_textSubjects = v.textSubjects;
    settings.m_tempTextSubjects = v.tempTextSubjects;
    settings.m_descending = v.descending;
    settings.m_layout = v.layout;
    settings.m_pageBreakDays = v.pageBreakDays;
    settings.m_addNotes = v.addNotes;
    settings.m_newDayAtFive = v.newDayAtFive;
    if (settings.ShowModal() != wxID_OK) return false;
    v.gradeSubjects = settings.m_gradeSubjects;
    v.tempGradeSubjects = settings.m_tempGradeSubjects;
    v.textSubjects = settings.m_textSubjects;
    v.tempTextSubjects = settings.m_tempTextSubjects;
    v.descending = settings.m_descending;
    v.layout = settings.m_layout;
    v.pageBreakDays = settings.m_pageBreakDays;
    v.addNotes = settings.m_addNotes;
    v.newDayAtFive = settings.m_newDayAtFive;
    return true;
  }
};

// One static host serves every call, so the address given to SetDiaryHost stays valid after this
// returns. Each call points it at the calling window, and the last caller's window remains set.
DiaryWindowHost& HostFor(CDi7Dlg* dlg) {
  static DiaryWindowHost host;
  host.dlg = dlg;
  SetDiaryHost(&host);
  return host;
}

}  // namespace

// The leading :: in the body picks the diary's global function instead of this method. The anchor
// and the flag are not used, and the caller's own out pointer is returned.
std::string* CDi7Dlg::BuildDiaryPage(std::string* out, BookInfo* book, const std::string& /*anchor*/, int /*flag*/,
                                     MyCTabCtrl* pane, int tab) {
  HostFor(this);
  ::BuildDiaryPage(out, book, pane ? PaneIndex(pane) : -1, tab);
  return out;
}

// A null command is passed on as an empty string, and a null pane as -1.
void CDi7Dlg::OnDiaryCommand(const char* command, MyCTabCtrl* pane, int /*flag*/) {
  HostFor(this);
  ::OnDiaryCommand(command ? command : "", pane ? PaneIndex(pane) : -1);
}

void CDi7Dlg::RefreshDiary(int mode, MyCTabCtrl* pane) {
  HostFor(this);
  ::RefreshDiary(mode, pane ? PaneIndex(pane) : -1);
}

// The host is registered first so that a dialog the diary opens through it gets this window as its
// parent.
bool CDi7Dlg::EditDiaryText(int cell) {
  HostFor(this);
  return ::EditDiaryText(cell);
}

void CDi7Dlg::SetDiaryGrade(int cell, int grade) {
  HostFor(this);
  ::SetDiaryGrade(cell, grade);
}

bool CDi7Dlg::ChooseDiaryLayout() {
  HostFor(this);
  return ::ChooseDiaryLayout();
}

bool CDi7Dlg::ChooseDiaryPeriod() {
  HostFor(this);
  return ::ChooseDiaryPeriod();
}

bool CDi7Dlg::ChooseDiaryYear() {
  HostFor(this);
  return ::ChooseDiaryYear();
}

bool CDi7Dlg::EditDiarySettings() {
  HostFor(this);
  return ::EditDiarySettings();
}

// From here to IsDiaryDayEmpty the calls go straight through without HostFor, so diary code
// reached this way meets whatever host an earlier call registered.
void CDi7Dlg::InitDiary() { ::InitDiary(); }
bool CDi7Dlg::LoadDiarySettings() { return ::LoadDiarySettings(); }
bool CDi7Dlg::SaveDiarySettings() { return ::SaveDiarySettings(); }
void CDi7Dlg::ParseDiarySettings() { ::ParseDiarySettings(); }
bool CDi7Dlg::ReadDiaryYear(int year) { return ::ReadDiaryYear(year); }
void CDi7Dlg::WriteDiaryYear(int year) { ::WriteDiaryYear(year); }
bool CDi7Dlg::IsDiaryDayEmpty(const HebrewDate& day) { return ::IsDiaryDayEmpty(day); }

// ---- The in-page commands and the special book ---------------------------------------------

void MainPageCommandTargets::OnDiaryCommand(const std::string& command, int pane) {
  // The index becomes a pointer here and an index again in the window's method; if GetPane finds
  // no pane, the diary gets -1.
  m_dlg.OnDiaryCommand(command.c_str(), m_dlg.GetPane(pane));
}
