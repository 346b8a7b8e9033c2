/*
 * Runs the mark editor as a dialog over two browser panes that show HTML pages written to
 * temporary files. Opening parses m_Text into the global letter table, and every redraw writes
 * both pages again from that table. Clicks are polled: a 50 ms timer takes a pane's waiting
 * command and passes it to ApplyTaamimPaneCommand, and the panes are redrawn when that reports a
 * change. OK writes the table back into m_Text, while the other ways out leave m_Text alone. The
 * table is global, so one editor at a time can use it.
 */
#include "bibletools/cantillation/TaamimEditorDlg.h"

#include <cstdio>
#include <ctime>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/xrc/xmlres.h>

#include "bibletools/cantillation/TaamimEditorPages.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/text/utils.h"
#include "platform/Files.h"
#include "platform/WxResources.h"

extern const char* const kTaamimEditorXrc;

namespace {

// The embedded resource has to be loaded before the dialog can be found in it by name. A false
// result makes the constructor create a bare dialog instead.
bool LoadTaamimEditorLayout(wxDialog* dialog, wxWindow* parent) {
  return plat::LoadEmbeddedXrc(kTaamimEditorXrc, "di7-taamim-editor.xrc") &&
         wxXmlResource::Get()->LoadDialog(dialog, parent, "TaamimEditor");
}

// The suffix takes the place of the extension: "x.htm" with "_taamim_editor1.htm" becomes
// "x_taamim_editor1.htm". Without ".htm" it is added to the whole path.
std::string PagePath(const char* suffix) {
  std::string path = GlobalMakeTempHtmlPath();
  const std::size_t dot = path.rfind(".htm");
  if (dot != std::string::npos) path.erase(dot);
  return path + suffix;
}

bool WritePage(const std::string& path, const std::string& html) { return plat::WriteFileAtomic(path, html); }

}  // namespace

TaamimEditorDlg::TaamimEditorDlg(wxWindow* parent) : m_timer(this, kTimerId) {
  if (!LoadTaamimEditorLayout(this, parent)) Create(parent, kDialogId, "TaamimEditor");
  SetId(kDialogId);
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlus(); }, kPlusId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMinus(); }, kMinusId);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, kTimerId);
  // Size events can come before OnInitDialog has made the panes. Skip lets the dialog's default
  // size handling run as well.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    if (m_upper) LayoutPanes();
    e.Skip();
  });
  // No Cancel button: Escape (and the close box) end the dialog with the caller's text. The
  // dialog's own Escape handling would press OK when it finds no Cancel button.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) End(wxID_CANCEL);
    else e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(wxID_CANCEL); });
}

TaamimEditorDlg::~TaamimEditorDlg() {
  // The timer stops first so that no tick can reach a pane that is being destroyed.
  m_timer.Stop();
  if (m_lower) m_lower->Destroy();
  if (m_upper) m_upper->Destroy();
}

void TaamimEditorDlg::OnInitDialog() {
  // A second init event would otherwise create another pair of panes and lose the pointers to the
  // first.
  if (m_initialized) return;
  m_initialized = true;
  m_upperPath = PagePath("_taamim_editor1.htm");
  m_lowerPath = PagePath("_taamim_editor2.htm");
  WritePage(m_upperPath, {});
  WritePage(m_lowerPath, {});
  m_upper = new CHHCtrl;
  m_lower = new CHHCtrl;
  for (CHHCtrl* pane : {m_upper, m_lower}) {
    pane->Create(this, wxRect(10, 48, 100, 100));
    pane->SetPageLinkColors(0xFF0000, 0xFF00FF);  // blue and magenta (0x00BBGGRR)
    pane->Show();
  }
  char stamp[64];
  const unsigned now = static_cast<unsigned>(std::time(nullptr));
  std::snprintf(stamp, sizeof stamp, "WIN 1  %08x", now);
  WritePage(m_upperPath, stamp);
  std::snprintf(stamp, sizeof stamp, "WIN 2  %08x <a href='#xxxxxx!'>cccccc</a>", now);
  WritePage(m_lowerPath, stamp);
  m_upper->Navigate2(m_upperPath);
  m_lower->Navigate2(m_lowerPath);
  LayoutPanes();
  m_timer.Start(50);
  // The selection is global and outlives the dialog, so an index from the last line edited must
  // not carry over into this one.
  g_TaamimSelected = -1;
  ParseText();
  RedrawPanes();
  m_ready = true;
}

void TaamimEditorDlg::ParseText() { ParseTaamimLetters(m_Text); }

void TaamimEditorDlg::RedrawPanes() {
  WritePanePage(0, BuildTaamimMarkTablePage());
  WritePanePage(1, BuildTaamimTextPage());
}

void TaamimEditorDlg::WritePanePage(int pane, const std::string& html) {
  CHHCtrl* view = Pane(pane);
  const std::string& path = PanePath(pane);
  if (!view || path.empty() || !WritePage(path, html)) return;
  // Until the pane shows its page (the first load may still be on its way) the page is loaded
  // again; after that it is reloaded in place.
  if (view->GetLocationURL().find(plat::FileNameOf(path)) != std::string::npos) view->Refresh();
  else view->Navigate2(path);
}

void TaamimEditorDlg::OnPaneCommand(int pane, const std::string& command) {
  // Both panes are redrawn, since a new mark shows on the letter below and in the lit cell above,
  // and a new selection changes the letter the table is drawn on.
  if (ApplyTaamimPaneCommand(pane, command)) RedrawPanes();
}

void TaamimEditorDlg::LayoutPanes() {
  if (!m_upper || !m_lower) return;
  // The client area, maximised or not.
  const wxSize client = GetClientSize();
  // The panes keep a margin of 10 and a size of at least 1. A client area of 300 by 500 gives a
  // width of 280 and, with top at 208, a lower height of 282.
  const int width = std::max(1, client.x - 20);
  m_upper->SetSize(10, 48, width, 150);
  const int top = 48 + 150 + 10;
  m_lower->SetSize(10, top, width, std::max(1, client.y - top - 10));
}

void TaamimEditorDlg::OnTimer() {
  for (int pane = 0; pane < 2; ++pane) {
    CHHCtrl* view = Pane(pane);
    if (!view) continue;
    const std::string command = view->TakeCommand();
    if (!command.empty()) OnPaneCommand(pane, command);
  }
}

void TaamimEditorDlg::OnPlus() {
  g_TaamimFontSize += kTaamimFontStep;
  RedrawPanes();
}

void TaamimEditorDlg::OnMinus() {
  // From the starting 40, steps of 4 reach 12 exactly, where the test stops any further shrinking.
  if (g_TaamimFontSize > kTaamimMinFontSize) g_TaamimFontSize -= kTaamimFontStep;
  RedrawPanes();
}

void TaamimEditorDlg::OnOK() {
  TransferDataFromWindow();
  // m_Text must be set before End, because RunTaamimEditor reads it as soon as ShowModal returns.
  m_Text = SerializeTaamimLetters();
  End(wxID_OK);
}

void TaamimEditorDlg::End(int code) {
  // The timer stops before the dialog closes, so no click is handled afterwards. EndModal is valid
  // only for a modal dialog; one shown modelessly is hidden with its return code set.
  m_timer.Stop();
  if (IsModal()) EndModal(code);
  else {
    SetReturnCode(code);
    Hide();
  }
}

bool RunTaamimEditor(wxWindow* parent, std::string& text) {
  TaamimEditorDlg dlg(parent);
  dlg.m_Text = text;
  if (dlg.ShowModal() != wxID_OK) return false;
  text = dlg.m_Text;
  return true;
}
