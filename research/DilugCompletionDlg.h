// The letter-skip results view's window (dialog 209): a modal skinned dialog that shows what
// DilugCompletionView draws and hands the view its controls' events, keys, wheel, scroll bar
// and mouse. The view's caption, edits, check boxes and scroll bar are this window's.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "research/DilugCompletionView.h"
#include "skin/XDialog.h"

class wxScrollBar;
class wxTextCtrl;

class DilugCompletionDlg : public XDialog, public DilugCompletionHost {
 public:
  static constexpr unsigned kIdd = dilug::kDialogId;

  explicit DilugCompletionDlg(wxWindow* parent);
  ~DilugCompletionDlg() override;

  // The search to show and the first sizes of the pictures (the size rule replaces them).
  void SetSearch(SkipSearch* search, int canvasWidth, int matrixHeight);
  int DoModal();
  // The report text that "OK" made (empty otherwise); read after the window has closed.
  const std::string& ReportText() const;
  DilugCompletionView* View() { return view_.get(); }

 protected:
  void OnXDialogEvent(XDialogEvent* event) override;
  void OnCustomDraw(DibCanvas* dc) override;

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnSized(wxSizeEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnScrollEvent(wxScrollEvent& event);
  void PlaceControls();
  // The view's coordinates of a mouse event on this window or one of its children.
  wxPoint ClientPointOf(wxMouseEvent& event) const;

  // DilugCompletionHost
  std::string Caption() override;
  void SetCaption(const std::string& text) override;
  void SetEditText(int id, const std::string& text) override;
  void SetCheck(int id, bool on) override;
  void SetScrollBar(int range, int position) override;
  void PaintNow() override;
  bool CtrlHeld() override;
  bool EscapeHeld() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void EndView(int code) override;
  std::int64_t NowMs() override;

  SkipSearch* search_ = nullptr;
  std::unique_ptr<DilugCompletionView> view_;
  int canvasWidth_ = 600;
  int matrixHeight_ = 480;
  std::string emptyReport_;
  wxScrollBar* scroll_ = nullptr;
  // Each control's place in the resource; the column moves with the pictures' width.
  std::vector<std::pair<wxWindow*, wxPoint>> places_;
  int waitDepth_ = 0;
  bool settingEdit_ = false;
};

// Installs the window as the letter-skip service's results view and Escape as its stop key.
void InstallSkipResultsWindow();
