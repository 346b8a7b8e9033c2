/*
 * Starts wx on demand, runs the main window's event loop and shows the program's messages in
 * message boxes meanwhile. Run goes through CanShow, whose result is remembered, so a failed start
 * is not tried again. The destructor ends wx only after a successful start.
 */
#include "replacer/ReplacerApp.h"

#include <wx/msgdlg.h>

#include "foundation/messages/FileDialogsUi.h"
#include "foundation/messages/UserMessage.h"
#include "platform/WxText.h"
#include "replacer/ReplacerCommandScript.h"
#include "replacer/ReplacerDlg.h"
#include "replacer/ReplacerSession.h"

namespace replacer {

namespace {

int ShowReplacerMessage(std::string_view text, std::string_view title, unsigned flags) {
  long style = 0;
  // The low four bits choose the buttons and the next four the icon; unknown button values fall
  // back to OK.
  switch (flags & 0xF) {
    case kMsgOkCancel: style = wxOK | wxCANCEL; break;
    case kMsgYesNoCancel: style = wxYES_NO | wxCANCEL; break;
    case kMsgYesNo: style = wxYES_NO; break;
    default: style = wxOK; break;
  }
  switch (flags & 0xF0) {
    case kMsgIconError: style |= wxICON_ERROR; break;
    case kMsgIconQuestion: style |= wxICON_QUESTION; break;
    case kMsgIconWarning: style |= wxICON_WARNING; break;
    case kMsgIconInfo: style |= wxICON_INFORMATION; break;
    default: break;
  }
  // A hidden main window, as in quiet mode, is not used as the parent.
  wxWindow* owner = g_ReplacerDlg && g_ReplacerDlg->IsShown() ? g_ReplacerDlg : nullptr;
  wxMessageDialog box(owner, plat::ToWx(text), title.empty() ? wxString("Replacer") : plat::ToWx(title), style);
  box.SetLayoutDirection(wxLayout_LeftToRight);
  switch (box.ShowModal()) {
    case wxID_YES: return kIdYes;
    case wxID_NO: return kIdNo;
    case wxID_CANCEL: return kIdCancel;
    default: return kIdOk;
  }
}

}  // namespace

ReplacerAppWindow::~ReplacerAppWindow() {
  if (tried_ == 1) wxEntryCleanup();
}

bool ReplacerAppWindow::CanShow() {
  if (tried_ == 0) {
    // Marked as failed beforehand; only a start that passes all three steps changes this to 1.
    tried_ = -1;
    if (wxEntryStart(argc_, argv_) && wxTheApp && wxTheApp->CallOnInit()) tried_ = 1;
  }
  return tried_ == 1;
}

int ReplacerAppWindow::Run(ReplacerSession& session, ReplacerCommandScript* commands) {
  if (!CanShow()) return 1;
  InstallFileDialogs();
  UserMessageHandler previous = SetUserMessageHandler(ShowReplacerMessage);
  auto* dlg = new ReplacerDlg(session, commands);
  wxTheApp->SetTopWindow(dlg);
  // Deleting the last top-level window then ends OnRun.
  wxTheApp->SetExitOnFrameDelete(true);
  // In quiet mode the window exists unseen, and the event loop runs all the same.
  if (!g_QuietMode) dlg->ShowWindow();
  wxTheApp->OnRun();
  SetUserMessageHandler(previous);
  return 0;
}

}  // namespace replacer
