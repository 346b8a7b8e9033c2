#include "app/Di7App.h"

#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdlib>

#include "app/AppStartup.h"
#include "app/Di7Dlg.h"
#include "app/MaintenanceDlg.h"
#include "app/RtlMessageDlg.h"
#include "app/SplashWnd.h"
#include "foundation/config/AppFolders.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/BidiText.h"
#include "foundation/messages/FileDialogsUi.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/ProcessList.h"
#include "platform/Sound.h"
#include "platform/SystemTexts.h"
#include "platform/WxText.h"
#include "skin/XDialogCore.h"

wxString MessageBoxText(std::string_view text) {
  // Paths and addresses keep their own order inside the right-to-left lines.
  return wxString::FromUTF8(IsolateLeftToRightRuns(cp1255::ToUtf8(text)));
}

void InstallWxMessageBox() {
  SetUserMessageHandler([](std::string_view text, std::string_view title, unsigned flags) -> int {
    long style = wxCENTRE;
    unsigned buttons = flags & 0xF;
    if (buttons == kMsgOkCancel) style |= wxOK | wxCANCEL;
    else if (buttons == kMsgYesNoCancel) style |= wxYES_NO | wxCANCEL;
    else if (buttons == kMsgYesNo) style |= wxYES_NO;
    else style |= wxOK;
    switch (flags & 0xF0) {
      case kMsgIconError: style |= wxICON_ERROR; break;
      case kMsgIconQuestion: style |= wxICON_QUESTION; break;
      case kMsgIconWarning: style |= wxICON_WARNING; break;
      case kMsgIconInfo: style |= wxICON_INFORMATION; break;
      default: break;
    }
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // The buttons speak Hebrew whatever the system's language.
    const wxString ok = wxString::FromUTF8("אישור"), cancel = wxString::FromUTF8("ביטול");
    const wxString yes = wxString::FromUTF8("כן"), no = wxString::FromUTF8("לא");
    int answer;
    if (flags & kMsgRightToLeft) {
      // GTK's own message box ignores the layout direction: a box of our own for these.
      RtlMessageDlg box(parent, MessageBoxText(text), plat::ToWx(title), style);
      answer = box.Run();
    } else {
      wxMessageDialog box(parent, MessageBoxText(text), plat::ToWx(title), style);
      if (buttons == kMsgYesNoCancel) box.SetYesNoCancelLabels(yes, no, cancel);
      else if (buttons == kMsgYesNo) box.SetYesNoLabels(yes, no);
      else if (buttons == kMsgOkCancel) box.SetOKCancelLabels(ok, cancel);
      else box.SetOKLabel(ok);
      answer = box.ShowModal();
    }
    switch (answer) {
      case wxID_YES: return kIdYes;
      case wxID_NO: return kIdNo;
      case wxID_CANCEL: return kIdCancel;
      default: return kIdOk;
    }
  });
}

bool CDi7App::OnInit() {
  wxInitAllImageHandlers();
  // The toolkit's own dialogs (the colour chooser) in Hebrew, as the rest of the program.
  plat::UseHebrewSystemTexts();
  // WebKitGTK shows blank views on some graphics stacks unless its DMA-BUF renderer is off.
  if (!wxGetEnv("WEBKIT_DISABLE_DMABUF_RENDERER", nullptr)) wxSetEnv("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(plat::FromWx(argv[i]));
  if (!InitInstance(args)) return false;
  // The splash process has a list of its own to write none of.
  if (m_mode != Mode::kSplash) m_windowList.StartIfAsked();
  return true;
}

bool CDi7App::InitInstance(const std::vector<std::string>& arguments) {
  // The program folder, then the words: safe mode holds before any settings file is read.
  // The environment speaks UTF-8; the core's paths are Windows-1255.
  const std::string named = plat::PathFromEnvironment("DI7_PROGRAM_FOLDER");
  g_ProgramFolder = ChooseProgramFolder(named.c_str(), plat::ExecutableFolder());
  m_words = ParseCommandLineWords(arguments);
  g_SafeMode = m_words.safe;
  InstallWxMessageBox();
  InstallFileDialogs();
  plat::InstallProcessBusyCursor();
  plat::InstallSoundPlayer();
  if (m_words.uninstOlder || m_words.uninstUnder371)
    ShowUserMessage(cp1255::W("הסרת גרסאות קודמות אינה זמינה בגרסה זו"), FailureTitle());

  if (m_words.logo) {
    m_mode = Mode::kSplash;
    auto* splash = new SplashWnd();
    splash->Show();
    SetTopWindow(splash);
    return true;
  }

  // The folders, so that the skin knows where the user's skin files go.
  AppPaths paths = MakeAppPaths(g_ProgramFolder, ChooseUserDataFolder(g_ProgramFolder, plat::DocumentsFolder()));
  g_AppPaths = paths;
  std::string exe = plat::JoinPath(plat::ExecutableFolder(), plat::CurrentExecutableName());
  XDialogCore::SetProgramPath(exe);
  std::string programSkins = paths.programSkinFolder;
  if (!plat::FolderExists(programSkins)) programSkins = plat::JoinPath(plat::ExecutableFolder(), "skins");
  XDialogCore::SetSkinFolders(programSkins + "/", g_SafeMode ? std::string() : paths.userSkinFolder + "/");

  if (m_words.debug || EscapeHeldAtStart()) {
    m_mode = Mode::kMaintenance;
  } else if (!m_words.direct) {
    StartSplashProcess();
  }
  return true;
}

bool CDi7App::EscapeHeldAtStart() const {
  if (!wxGetKeyState(WXK_ESCAPE)) return false;
  // Held for about a second.
  for (int i = 0; i < 10; ++i) {
    wxMilliSleep(100);
    if (!wxGetKeyState(WXK_ESCAPE)) return false;
  }
  return true;
}

void CDi7App::StartSplashProcess() {
  std::string exe = plat::JoinPath(plat::ExecutableFolder(), plat::CurrentExecutableName());
  plat::ProcessResult r = plat::RunProcess({exe, "logo"});
  if (r.state == plat::ProcessState::CouldNotStart) return;
  m_splash = r.process;
  // An ended child that nobody waits for stays in the process table until the program ends.
  m_splashWatch.SetOwner(this);
  Bind(
      wxEVT_TIMER,
      [this](wxTimerEvent&) {
        if (!m_splash || !m_splash->IsRunning()) m_splashWatch.Stop();
      },
      m_splashWatch.GetId());
  m_splashWatch.Start(500);
}

int CDi7App::RunMainWindow() {
  // The library's folders are read while the window is made; the scan keeps its place in the
  // window's start-up.
  StartLibraryReadAhead();
  auto* dlg = new CDi7Dlg(m_words, m_splash ? m_splash->Pid() : 0);
  if (!dlg->CreateMainWindow()) {
    dlg->Destroy();
    return 1;
  }
  SetTopWindow(dlg);
  dlg->ShowModal();
  dlg->Destroy();
  return 0;
}

int CDi7App::OnRun() {
  switch (m_mode) {
    case Mode::kSplash: return wxApp::OnRun();
    case Mode::kMaintenance: {
      MaintenanceDlg dlg(nullptr);
      SetTopWindow(&dlg);
      int rc = dlg.ShowModal();
      SetTopWindow(nullptr);
      if (rc != MaintenanceDlg::kIdRunNormal) return 0;
      return RunMainWindow();
    }
    case Mode::kMainWindow:
    default: return RunMainWindow();
  }
}

int CDi7App::OnExit() {
  m_splashWatch.Stop();
  m_windowList.Stop();
  // The splash process ends with the program at the latest.
  if (m_splash && m_splash->IsRunning()) m_splash->Kill();
  return wxApp::OnExit();
}
