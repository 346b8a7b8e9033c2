// The main window's side of the update check: its settings passed in, the switch one second
// after start-up, the status text in the title, and the offer of a downloaded version.
#include <wx/utils.h>

#include <memory>

#include "app/AppSettings.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainTitle.h"
#include "app/UpdateOffer.h"
#include "downloads/Downloader.h"
#include "downloads/DownloadsManagerDlg.h"
#include "downloads/Sha256.h"
#include "downloads/UpdateChecker.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookInfo.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "render/RenderGlobals.h"

void CDi7Dlg::InitUpdates() {
  Downloader::SetProbeUrl(g_InternetProbeUrl);
  UpdateCheckSettings settings;
  settings.pageUrl = g_UpdatePageUrl;
  settings.caFile = g_UpdateCaFile;
  settings.tempFolder = g_TempFolder;
  // The page's temporary copy is named after the temporary page (the checker's thread never
  // touches the page writer's own state).
  settings.tempPagePath = plat::JoinPath(plat::NormalizeSeparators(g_TempFolder), "TempHtml0.htm");
  SetUpdateCheckSettings(settings);
  if (!m_nav) return;
  PollDuties& d = m_nav->hub.Duties();
  d.updateCheck = [this] { SetAutoUpgrade(g_AutoUpgrade); };
  d.updateOffer = [this] {
    // The checker's status text goes into the title here, on the user interface's thread.
    std::string status;
    if (TakeUpdateStatusText(status)) UpdateMainWindowTitle(status.c_str());
    if (const int refused = TakeRefusedUpdateOffer())
      ShowUserMessage(RefusedVersionText(refused), cp1255::W("עדכון גירסה אוטומטי"),
                      kMsgOk | kMsgIconWarning | kMsgRightToLeft);
    OfferDownloadedVersionInstall();
  };
}

void CDi7Dlg::SetAutoUpgrade(int mode) {
  g_AutoUpgrade = mode;
  // Stopping a running check waits for its thread: the wait cursor shows meanwhile.
  std::unique_ptr<wxBusyCursor> wait;
  if (g_UpdateThreadRunning.load() && (mode < 2 || mode == kUpdateModeClosing)) wait = std::make_unique<wxBusyCursor>();
  SetUpdateCheckMode(mode, g_UserDataFolder);
}

void CDi7Dlg::OfferDownloadedVersionInstall() {
  if (m_inVersionOffer) return;
  std::string installer, text, sha256;
  const int n = TakeNewVersion(installer, text, &sha256);
  // With any other setting the version was taken silently and stays in its folder.
  if (n == 0 || g_AutoUpgrade != 2) return;
  m_inVersionOffer = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{m_inVersionOffer};

  // The kept file is the installer of another system unless installers run here: the offer
  // then opens the folder that holds it, and nothing is run.
  const bool canInstall = plat::CanRunInstallers();
  const unsigned buttons = canInstall ? kMsgYesNoCancel : kMsgYesNo;
  if (ShowUserMessage(NewVersionOfferText(n, text, canInstall), NewVersionOfferTitle(),
                      buttons | kMsgIconQuestion | kMsgRightToLeft) != kIdYes)
    return;
  if (!canInstall) {
    MainShellOpen(g_NewVersionsFolder);
    return;
  }
  // The file is checked once more just before it runs, after the window's own closing.
  if (!SameSha256(FileSha256Hex(installer), sha256)) return;
  OnCancel();
  plat::RunProcess({installer}, false, 0, -1, g_NewVersionsFolder);
}

void CDi7Dlg::OpenDownloadsManager(bool noAutoMark) {
  DownloadsManagerDlg dlg(this);
  const BookInfo* book = GetPaneBook();
  dlg.m_currentBookId = book ? book->uniqueId : 0;
  dlg.m_noAutoMark = noAutoMark;
  dlg.m_refreshActivePage = [] { GlobalRefreshActivePage(); };
  dlg.m_showHelpTopic = [this](const std::string& topic) { ShowHelpTopic(topic); };
  dlg.ShowModal();
  if (dlg.m_refreshAfterRun) GlobalRefreshActivePage();
}
