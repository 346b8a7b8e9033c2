// "Rich Edit": where formatted text enters Replacer. The user pastes (or drops, or loads) rich
// text into the control, analyses it ("Prepare"), inspects it ("Show Diag"), edits the
// conversion rules ("Convert Settings"), watches the HTML of the selection in the tester
// ("Show Tester") and imports the whole text as HTML into the main text ("Import").
// The window is modeless, made hidden with the main window and only hidden again after.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "replacer/rich/RichEditHtmlUi.h"

class wxButton;
class wxCheckBox;
class wxTextCtrl;
class wxClipboardTextEvent;

namespace replacer {

class CHHCtrl;

// "Rich paste zoom": the tester's HTML view of the selection's page.
class RichPasteZoomDlg : public wxDialog {
 public:
  explicit RichPasteZoomDlg(wxWindow* parent);
  // Reloads the page, giving the focus back to the window that had it.
  void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
  void Navigate(const std::string& path);
  CHHCtrl* View() const { return view_; }

 private:
  void LayoutView();
  void OnTimer();
  CHHCtrl* view_ = nullptr;
  wxTimer timer_;
  long long redrawAt_ = 0;  // seconds since 1970; 0: none
  bool initialised_ = false;
};

class RichEditDlg : public wxDialog {
 public:
  explicit RichEditDlg(wxWindow* parent);
  ~RichEditDlg() override;

  // "Prepare" enabled exactly when needsPrepare; "Import" and "Show Diag" the reverse.
  void SetPrepared(bool needsPrepare);
  void RefreshTester();
  bool LoadRtfFile(const std::string& path);
  bool SaveRtfFile(const std::string& path);
  // Inserts a page's formatted text (Windows-1255 HTML, as a browser copies it) at the
  // selection; false when it holds no text.
  bool PasteHtml(std::string_view html);
  // The files dropped on the window: the first is loaded.
  void OnDropFiles(const wxArrayString& files);

  // The commands, as their buttons run them.
  void OnPrepare();
  void OnImport();
  void OnShowDiag();
  void OnConvertSettings();
  void OnShowTester();
  void OnOptionChanged();
  void OnNote();

  // The report of "Show Diag", and the caption for the selection's format.
  std::string DiagReport();
  std::string FormatCaption();
  std::string LastTesterPage() const { return lastPage_; }
  bool IsPrepared() const { return prepared_; }

  wxTextCtrl* Rich() const { return rich_; }
  RichControlSource* Source() const { return source_.get(); }
  RichPasteZoomDlg* Tester() const { return zoom_; }
  // Runs the rules dialog; tests replace it (returns whether it closed with OK).
  std::function<bool(wxWindow*)> runSettingsDialog;

 private:
  void LayoutControls();
  void OnTimer();
  void OnRichChange();
  void OnPaste(wxClipboardTextEvent& e);

  RichEditHtml html_;
  std::unique_ptr<RichControlSource> source_;
  RichPasteZoomDlg* zoom_ = nullptr;
  wxTextCtrl* rich_ = nullptr;
  wxButton* prepare_ = nullptr;
  wxButton* import_ = nullptr;
  wxButton* diag_ = nullptr;
  wxCheckBox* shortTagsBox_ = nullptr;
  wxCheckBox* showTagsBox_ = nullptr;
  wxCheckBox* showAsciiBox_ = nullptr;
  bool shortTags_ = false, showTags_ = false, showAscii_ = false;
  bool initialised_ = false;
  bool prepared_ = false;
  bool focusRequested_ = false;
  bool firstPreview_ = true;
  long lastFrom_ = -1, lastTo_ = -1;
  std::string lastPage_;
  wxTimer timer_;
};

// Makes the program's Rich Edit window (hidden) and connects the main window's "Rich Edit"
// and Ctrl+"Paste" to it.
RichEditDlg* CreateRichEditWindow(wxWindow* mainWindow);
RichEditDlg* GetRichEditWindow();

}  // namespace replacer
