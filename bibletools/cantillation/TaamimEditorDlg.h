// The cantillation editor: one line's letters shown large in the lower pane, the table of the
// marks drawn on the selected letter in the upper one; a click on a letter selects it, a click
// on a mark gives the letter that mark, the red cell takes it away. OK returns the line in the
// book files' six-symbol code in m_Text; Escape leaves the caller's text as it was.
#pragma once

#include <string>

#include <wx/dialog.h>
#include <wx/timer.h>

class CHHCtrl;

class TaamimEditorDlg : public wxDialog {
 public:
  static constexpr int kDialogId = 264, kPlusId = 1819, kMinusId = 1820, kTimerId = 0;

  explicit TaamimEditorDlg(wxWindow* parent);
  ~TaamimEditorDlg() override;

  std::string m_Text;  // the line: set before the dialog runs, replaced by OK

  void ParseText();
  void RedrawPanes();
  // Writes a pane's page (0: the mark table, 1: the text) and has the pane show it again; a
  // page that cannot be written leaves the pane as it was.
  void WritePanePage(int pane, const std::string& html);
  void OnPaneCommand(int pane, const std::string& command);
  void LayoutPanes();
  void OnPlus();
  void OnMinus();
  void OnOK();

  // True once the opening has made the panes and drawn the pages (the browser engine may run
  // events while a pane's view is made).
  bool Ready() const { return m_ready; }
  CHHCtrl* Pane(int pane) const { return pane == 0 ? m_upper : m_lower; }
  const std::string& PanePath(int pane) const { return pane == 0 ? m_upperPath : m_lowerPath; }

 private:
  void OnInitDialog();
  void OnTimer();
  void End(int code);

  std::string m_upperPath, m_lowerPath;
  CHHCtrl* m_upper = nullptr;
  CHHCtrl* m_lower = nullptr;
  wxTimer m_timer;
  bool m_initialized = false;
  bool m_ready = false;
};

// Runs the editor modally on a line: true on OK with the line edited in place.
bool RunTaamimEditor(wxWindow* parent, std::string& text);
