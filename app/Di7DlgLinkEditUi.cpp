// The main window's side of the editors' text windows: the link settings window it keeps for
// the run (created hidden at start-up), the "LnkEdit<n>" links of a page in link edit mode, and
// the link edit mode command's questions about the window.
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/Di7DlgServicesUi.h"
#include "app/MainCommands.h"
#include "authoring/HtmlImproverDlg.h"
#include "authoring/LinkSettingsDlg.h"
#include "authoring/PdfConvert.h"
#include "authoring/PdfConvertDlg.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookInfo.h"
#include "platform/Files.h"

LinkSettingsDlg* CDi7Dlg::LinkSettings() {
  if (!m_linkSettings) {
    LinkSettingsDlg::Services services;
    services.refreshPage = [] { GlobalRefreshLinkEditPage(); };
    services.addLink = [] { GlobalEditPageSourceBlock(); };
    m_linkSettings = new LinkSettingsDlg(this, MainToolHost(), std::move(services));
    m_linkSettings->Hide();
  }
  return m_linkSettings;
}

void CDi7Dlg::InitLinkSettings() {
  // The PDF converter has no menu entry: its command reaches the window that runs.
  InstallCommandAction(29219, [](BookInfo*) { return g_MainDlg && g_MainDlg->OpenPdfConvert(); });
}

bool CDi7Dlg::OpenPdfConvert() {
  const std::string work = plat::JoinPath(g_UserDataFolder, pdfconvert::kWorkFolderName);
  plat::MakeFolders(work);
  PdfConvertDlg dlg(this, MainToolHost(), work, g_ProgramFolder, g_UserDataFolder);
  dlg.ShowModal();
  return true;
}

void CDi7Dlg::ShowHtmlImprover() {
  if (!m_htmlImprover) {
    HtmlImproverDlg::Services services;
    services.userFile = [this](std::string& path, const char* name) { return OpenUserTextFile(path, true, name); };
    services.navigate = [](const std::string& path, const std::string& title) { GlobalNavigate(path, title); };
    services.scrollPos = [] { return GlobalGetPageScrollPos(nullptr, -1); };
    services.setScrollPosDeferred = [](int position) { GlobalSetPageScrollPos(position, nullptr, -1, true); };
    m_htmlImprover = new HtmlImproverDlg(this, MainToolHost(), std::move(services));
  }
  m_htmlImprover->SetMainWindow(this);
  m_htmlImprover->Show();
  m_htmlImprover->Raise();
}

bool CDi7Dlg::IsLinkSettingsVisible() const { return m_linkSettings && m_linkSettings->IsShown(); }

void CDi7Dlg::ShowLinkSettings() {
  LinkSettingsDlg* links = LinkSettings();
  links->Show();
  links->Raise();
}

void CDi7Dlg::OnLnkEditCommand(int line, int pane) {
  MyCTabCtrl* strip = GetPane(pane);
  if (!strip) return;
  TabPage* page = strip->GetPage(-1);
  CHHCtrl* view = page ? page->GetView() : nullptr;
  if (!view) return;
  BookInfo* book = GetPaneBook(strip);
  LinkSettings()->LinkSetting(view->GetCurrentFilePath(true), line, book ? book->title : std::string());
}

void MainPageCommandTargets::OnLnkEditCommand(int line, const std::string& /*command*/, int pane) {
  m_dlg.OnLnkEditCommand(line, pane);
}
