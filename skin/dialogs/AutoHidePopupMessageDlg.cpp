/*
 * Puts the popup's logic in a wx dialog and installs the handler that shows passing notices. The
 * wx events for initialisation, painting and keys, and the timer's ticks, lead to the core class's
 * methods, while the handler picks popup or message box for each notice and runs the popup
 * modally.
 */
#include "skin/dialogs/AutoHidePopupMessageDlg.h"

#include <wx/app.h>

#include "foundation/browser/ViewServices.h"
#include "foundation/messages/UserMessage.h"
#include "platform/WxText.h"

AutoHidePopupMessageDlg::AutoHidePopupMessageDlg(wxWindow* parent) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  CreateFromLayout(parent, "IDD_AUTO_HIDE_POPUP");
  Bind(wxEVT_INIT_DIALOG, &AutoHidePopupMessageDlg::OnInit, this);
  Bind(wxEVT_PAINT, &AutoHidePopupMessageDlg::OnPaint, this);
  Bind(wxEVT_CHAR_HOOK, &AutoHidePopupMessageDlg::OnCharHook, this);
}

int AutoHidePopupMessageDlg::DoModal() { return ShowModal(); }

void AutoHidePopupMessageDlg::OnInit(wxInitDialogEvent&) { StartPopup(); }

void AutoHidePopupMessageDlg::OnDialogTimer(unsigned id) {
  if (id == kTimerId) OnPopupTick();
}

void AutoHidePopupMessageDlg::OnPaint(wxPaintEvent&) {
  PaintFromCanvas(this, canvas_, [this](DibCanvas* dc, const XRect& client) { PaintPopup(dc, client); });
}

void AutoHidePopupMessageDlg::OnCharHook(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: EndDialogWith(kIdOk); break;
    case WXK_ESCAPE: EndDialogWith(kIdCancel); break;
    // Other keys are skipped so that wx goes on handling them.
    default: event.Skip();
  }
}

void InstallAutoHideMessageService(NoticeModes modes) {
  InstallKeyboardCtrlReader();
  SetAutoHideMessageHandler([modes = std::move(modes)](std::string_view text) {
    // An empty function counts as a mode that is off, so the handler may be installed without
    // either.
    bool a = modes.editingModeA && modes.editingModeA();
    bool b = modes.editingModeB && modes.editingModeB();
    if (!NoticeUsesPopup(IsCtrlHeldNow(), a, b)) {
      ShowUserMessage(text, {}, kMsgOk);
      return;
    }
    AutoHidePopupMessageDlg dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    dlg.text = std::string(text);
    dlg.DoModal();
  });
}
