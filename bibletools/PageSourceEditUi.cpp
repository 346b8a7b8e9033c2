/*
 * Connects the page-source edits to the program's real windows. The main window passes in a set of
 * callbacks, an adapter turns them into the PageEditHost interface, and the three returned actions
 * run the edit flows on that one adapter. Windows, pages and books are asked for again at each
 * call, so a changed pane or tab is seen by the next step.
 */
#include "bibletools/PageSourceEditUi.h"

#include <wx/toplevel.h>

#include <memory>

#include "authoring/LinkSettingsDlg.h"
#include "authoring/OnlineEditDlg.h"
#include "foundation/browser/HHCTRL.h"
#include "platform/WxText.h"

namespace {

// Callbacks may be left unset: calling an empty std::function would throw, so each is tested first
// and a missing one reads as a missing window, page or book.
class WindowPageEditHost : public PageEditHost {
 public:
  WindowPageEditHost(PageEditWindow window, ToolHost& tools) : m_window(std::move(window)), m_tools(tools) {}

  ToolHost& Tools() override { return m_tools; }
  BookInfo* ActiveBook() override { return m_window.book ? m_window.book(-1) : nullptr; }
  BookInfo* PaneBook(int pane) override { return m_window.book ? m_window.book(pane) : nullptr; }
  std::string SelectionMark() override {
    CHHCtrl* view = View();
    if (!view) return {};
    std::string error;
    // The error text is dropped here; the flows learn of a failure from the empty mark.
    return view->MakeSelectionMark("", error, nullptr);
  }
  std::string PageFilePath() override {
    CHHCtrl* view = View();
    return view ? view->GetCurrentFilePath(true) : std::string();
  }
  bool SelectionTexts(std::string& marked, std::string& pageToMarkEnd) override {
    CHHCtrl* view = View();
    if (!view) return false;
    marked = view->GetSelectionText(false, false, false);
    // The second flag makes the difference: it widens the text from the marking to the whole page
    // up to the marking's end.
    pageToMarkEnd = view->GetSelectionText(false, true, false);
    return true;
  }
  bool RunLineEditor(LineEditRequest& request) override {
    OnlineEditDlg dlg(m_window.window ? m_window.window() : nullptr, m_tools);
    dlg.m_mode = request.mode;
    dlg.m_storedLine = request.storedLine;
    dlg.m_lineText = request.lineText;
    dlg.m_selStart = request.selStart;
    dlg.m_selEnd = request.selEnd;
    // Leaving before the copy back keeps request.lineText as it was when the editor is cancelled.
    if (dlg.ShowModal() != wxID_OK) return false;
    request.lineText = dlg.m_lineText;
    return true;
  }
  bool LinkAutoOn() override {
    LinkSettingsDlg* links = Links();
    return links && links->AutoOn();
  }
  void OpenLinkSetting(const std::string& file, int line, const std::string& title) override {
    LinkSettingsDlg* links = Links();
    if (!links) return;
    links->LinkSetting(file, line, title);
    links->Refresh();
    // Refresh just invalidates the window; Update paints it at once.
    links->Update();
  }
  void SetMainCaption(const std::string& caption) override {
    wxWindow* w = m_window.window ? m_window.window() : nullptr;
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(w)) frame->SetTitle(plat::ToWx(caption));
    else if (w) w->SetLabel(plat::ToWx(caption));
  }
  void RefreshActivePage() override {
    if (m_window.refreshActivePage) m_window.refreshActivePage();
  }

 private:
  CHHCtrl* View() { return m_window.activeView ? m_window.activeView() : nullptr; }
  LinkSettingsDlg* Links() { return m_window.linkSettings ? m_window.linkSettings() : nullptr; }

  PageEditWindow m_window;
  ToolHost& m_tools;
};

}  // namespace

// The three lambdas share the host, which lives until the last copied action is gone. The tools
// are held by reference and must outlive them.
PageEditActions MakePageEditActions(PageEditWindow window, ToolHost& tools) {
  auto host = std::make_shared<WindowPageEditHost>(std::move(window), tools);
  PageEditActions actions;
  actions.onlineReplace = [host](int mode) { PageSourceEdit::OnlineReplaceSelection(*host, mode); };
  actions.markLinkBlock = [host] { PageSourceEdit::MarkSelectionAsLinkBlock(*host); };
  actions.editLine = [host](const std::string& command, int pane) {
    return PageSourceEdit::HandleEditLineCommand(*host, command, pane);
  };
  return actions;
}
