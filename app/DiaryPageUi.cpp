// The diary in the main window: its page in a pane, its in-page commands, the popup menus,
// the Ctrl key and its two dialogs. The diary itself (model, files, page, blocks, charts and
// commands) is calendar/Diary.h and calendar/DiaryPage.h; this is its window side.
#include "app/DiaryPageUi.h"

#include <wx/utils.h>

#include <memory>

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

// The library id by which ActivateDiaryTab finds the tab that already shows the diary.
constexpr int kDiaryBookId = 7;

// What the diary asks of the main window.
class DiaryWindowHost : public DiaryHost {
 public:
  // Set by the DiaryPageUi constructor and not owned. The methods that call into the window do
  // nothing while it is null.
  CDi7Dlg* dlg = nullptr;

  void ClearOpenInNewTab() override { g_OpenNextPageInNewTab = false; }
  std::string PageFontFamily() override { return g_PageFontFamily; }
  void ActivateDiaryTab() override {
    if (dlg) dlg->ActivatePageOfBook(false, kDiaryBookId);
  }
  // A negative pane means the active one. The result is what Navigate returns, or empty text when
  // there is no window.
  std::string ShowDiaryPage(const std::string& path, const std::string& title, bool entryPoint, BookInfo* book,
                            int pane, int tab) override {
    if (!dlg) return {};
    MyCTabCtrl* strip = pane >= 0 ? dlg->GetPane(pane) : dlg->GetActivePane();
    PageSource source;
    // Filled only for a given book; without one, Navigate gets a null source instead of an empty
    // one.
    if (book) source = PageSource{book->owner, book};
    const std::string shown = dlg->Navigate(path, title, entryPoint, strip, tab, book ? &source : nullptr, 0);
    // The active pane is asked for again after the navigation, and the jump anchor of its current
    // page is cleared.
    if (MyCTabCtrl* active = dlg->GetActivePane())
      if (TabPage* page = active->GetPage(-1); page && page->GetView()) page->GetView()->SetJumpAnchor("");
    return shown;
  }
  // Takes the pane as ShowDiaryPage does, but always refreshes that pane's current tab (-1).
  void RefreshDiaryTab(int pane) override {
    if (!dlg) return;
    MyCTabCtrl* strip = pane >= 0 ? dlg->GetPane(pane) : dlg->GetActivePane();
    if (strip) dlg->RefreshPage(strip, -1, 1, true);
  }
  // The pane argument is ignored: the page reloaded is the current one of the active pane.
  void ReloadDiaryTop(int /*pane*/) override {
    if (dlg)
      if (MyCTabCtrl* active = dlg->GetActivePane()) active->ReloadCurrentPage();
  }
  int PickFromMenu(const std::vector<std::string>& items) override { return PickFromPopupMenu(items, dlg); }
  bool IsCtrlHeld() override { return IsCtrlHeldNow(); }
  // text is both input and result. It is written only after OK, so a cancelled edit leaves the
  // caller's text as it was.
  bool EditDiaryTextDialog(const std::string& title, std::string& text) override {
    MareTextEditorDlg editor(dlg);
    editor.m_title = title;
    editor.m_text = text;
    if (editor.ShowModal() != wxID_OK) return false;
    text = editor.m_text;
    return true;
  }
  // The values are copied into the dialog and copied back only after OK, so cancelling changes
  // nothing in v. A new setting needs a line in both lists: without the first the dialog opens
  // without the current value, without the second the user's choice is lost.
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

}  // namespace

DiaryPageUi::DiaryPageUi(CDi7Dlg& window) : window_(window) {
  // Built as the concrete type, since dlg is set through it, then kept through the base pointer.
  auto host = std::make_unique<DiaryWindowHost>();
  host->dlg = &window;
  host_ = std::move(host);
}

DiaryPageUi::~DiaryPageUi() {
  // The body runs before host_ is destroyed, so the diary is not left pointing at a deleted host.
  // The comparison spares a host that another object has installed since.
  if (GetDiaryHost() == host_.get()) SetDiaryHost(nullptr);
}

// The diary gets a plain pointer; ownership stays with host_. There is one current host for the
// whole diary, so the methods that may need the window install theirs again on each call instead
// of relying on an earlier one.
void DiaryPageUi::InstallHost() { SetDiaryHost(host_.get()); }

// The diary knows panes by index, not by pointer, so the strip is translated here. A null pane
// becomes -1, the value that ShowDiaryPage reads as the active pane. The anchor and flag are not
// used, and the returned pointer is out itself.
std::string* DiaryPageUi::BuildPage(std::string* out, BookInfo* book, const std::string& /*anchor*/, int /*flag*/,
                                    MyCTabCtrl* pane, int tab) {
  InstallHost();
  ::BuildDiaryPage(out, book, pane ? window_.PaneIndex(pane) : -1, tab);
  return out;
}

// A null command is passed on as empty text, and a null pane as -1.
void DiaryPageUi::OnCommand(const char* command, MyCTabCtrl* pane, int /*flag*/) {
  InstallHost();
  ::OnDiaryCommand(command ? command : "", pane ? window_.PaneIndex(pane) : -1);
}

void DiaryPageUi::Refresh(int mode, MyCTabCtrl* pane) {
  InstallHost();
  ::RefreshDiary(mode, pane ? window_.PaneIndex(pane) : -1);
}

bool DiaryPageUi::EditText(int cell) {
  InstallHost();
  return ::EditDiaryText(cell);
}

void DiaryPageUi::SetGrade(int cell, int grade) {
  InstallHost();
  ::SetDiaryGrade(cell, grade);
}

bool DiaryPageUi::ChooseLayout() {
  InstallHost();
  return ::ChooseDiaryLayout();
}

bool DiaryPageUi::ChoosePeriod() {
  InstallHost();
  return ::ChooseDiaryPeriod();
}

bool DiaryPageUi::ChooseYear() {
  InstallHost();
  return ::ChooseDiaryYear();
}

bool DiaryPageUi::EditSettings() {
  InstallHost();
  return ::EditDiarySettings();
}

// From here to IsDayEmpty the calls go straight to the diary without InstallHost, so they run with
// whatever host is current, possibly none. If one of them comes to need a dialog, a menu or a
// page, it must install the host first, as the methods above do.
void DiaryPageUi::Init() { ::InitDiary(); }
bool DiaryPageUi::LoadSettings() { return ::LoadDiarySettings(); }
bool DiaryPageUi::SaveSettings() { return ::SaveDiarySettings(); }
void DiaryPageUi::ParseSettings() { ::ParseDiarySettings(); }
bool DiaryPageUi::ReadYear(int year) { return ::ReadDiaryYear(year); }
void DiaryPageUi::WriteYear(int year) { ::WriteDiaryYear(year); }
bool DiaryPageUi::IsDayEmpty(const HebrewDate& day) { return ::IsDiaryDayEmpty(day); }

// ---- The in-page commands and the special book ---------------------------------------------

void MainPageCommandTargets::OnDiaryCommand(const std::string& command, int pane) {
  // The index becomes a strip here and OnCommand turns it back into an index; an index for which
  // GetPane gives null therefore reaches the diary as -1.
  m_dlg.Diary().OnCommand(command.c_str(), m_dlg.GetPane(pane));
}
