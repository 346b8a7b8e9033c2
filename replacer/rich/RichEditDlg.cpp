/*
 * Carries formatted text from the clipboard or an RTF file into the main text as HTML, with a
 * preview on the way. A text event from the control withdraws the prepared state, and OnPrepare
 * must run before import and diagnostics are enabled again. OnPrepare analyses the control into
 * g_RichTextModel, which OnImport, DiagReport and RefreshTester then read, applying
 * g_RichConvertSettings at that moment. The preview travels through a temporary file:
 * RefreshTester writes the page and RichPasteZoomDlg loads it. A 100 ms timer stands in for the
 * selection events the control does not send.
 */
#include "replacer/rich/RichEditDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

#include "foundation/text/HtmlPasteRuns.h"
#include "foundation/text/utils.h"
#include "platform/ClipboardHtml.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "replacer/Html/CHHCtrl.h"
#include "replacer/InfoDlg.h"
#include "replacer/ReplacerDlg.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/rich/RichConvertSettings.h"
#include "replacer/rich/RichConvertSettingsDlg.h"
#include "replacer/rich/RichTextModel.h"
#include "replacer/rich/RtfDocument.h"

extern const char* const kRichTextDialogsXrc;

namespace replacer {

// The layouts come from XRC text embedded in the program. When that text cannot be loaded,
// LoadDialog is not tried and the result is false.
bool LoadRichTextDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name) {
  return plat::LoadEmbeddedXrc(kRichTextDialogsXrc, "replacer-rich-text-dialogs.xrc") &&
         wxXmlResource::Get()->LoadDialog(dialog, parent, name);
}

namespace {

// The one window of the program. CreateRichEditWindow sets it and the destructor clears it, so the
// opener can test it before use.
RichEditDlg* g_richEdit = nullptr;

// The ids of dialog 140.
enum : int {
  kReRich = 1200,
  kReImport = 1201,
  kReShowDiag = 1210,
  kReShortTags = 1211,
  kRePrepare = 1214,
  kReShowTester = 1215,
  kReShowTags = 1216,
  kReShowAscii = 1217,
  kReConvertSettings = 1218,
  kReNote = 1254,
  kReSave = 1002,
  kReLoad = 1003
};

// Hands dropped files to the dialog. The text control and the dialog each get an instance of their
// own, because wxWidgets deletes a drop target together with its window.
class DropFiles : public wxFileDropTarget {
 public:
  explicit DropFiles(RichEditDlg* dlg) : dlg_(dlg) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    dlg_->OnDropFiles(files);
    // The drop counts as accepted even when the file could not be loaded.
    return true;
  }

 private:
  RichEditDlg* dlg_;
};

const char* const kNote =
    "If the dropped documents contains tables - its not handled well.\r\n"
    "\r\n"
    "Remove the tables in the word processor before copying the text: convert every table to\r\n"
    "text there, for example with this macro, which converts all the tables of the active\r\n"
    "document to text with \",\" between the cells:\r\n"
    "==========================================================\r\n"
    "Sub TablesToText()\r\n"
    "    Dim t As Table\r\n"
    "    For Each t In ActiveDocument.Tables\r\n"
    "        t.ConvertToText Separator:=\",\"\r\n"
    "    Next t\r\n"
    "End Sub\r\n"
    "==========================================================\r\n"
    "\r\n"
    "The tab separator (wdSeparateByTabs) can be used instead of \",\".\r\n";

}  // namespace

// ---- The tester ---------------------------------------------------------------------------

RichPasteZoomDlg::RichPasteZoomDlg(wxWindow* parent)
    : wxDialog(parent, 141, "RichText zoom", wxDefaultPosition, wxSize(810, 385),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      timer_(this, 0) {
  view_ = new CHHCtrl();
  // Without a view the tester stays an empty frame; the other methods test view_ for null before
  // using it.
  if (!view_->CreateDefault(this)) {
    delete view_;
    view_ = nullptr;
  }
  if (view_) view_->Navigate2(g_TempHtml2Path);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    LayoutView();
  });
  // Closing only hides the tester.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
  timer_.Start(100);
  // Size events may come while the window is being built; LayoutView ignores them until this is
  // set and is then called once by hand.
  initialised_ = true;
  LayoutView();
}

void RichPasteZoomDlg::LayoutView() {
  if (!initialised_ || !view_) return;
  view_->SetSize(GetClientSize());
  // The current second is already due, so the next tick of the timer updates the view. Several
  // size events between two ticks end in a single update.
  redrawAt_ = static_cast<long long>(std::time(nullptr));
  // The qualified call repaints the frame only. The class's own Refresh would also reload the page
  // and move the focus.
  wxWindow::Refresh();
}

void RichPasteZoomDlg::OnTimer() {
  if (redrawAt_ && static_cast<long long>(std::time(nullptr)) >= redrawAt_) {
    // Cleared before the update, so one request gives one update and idle ticks do nothing.
    redrawAt_ = 0;
    if (view_) view_->Update();
  }
}

void RichPasteZoomDlg::Navigate(const std::string& path) {
  if (view_) view_->Navigate2(path);
}

void RichPasteZoomDlg::Refresh(bool eraseBackground, const wxRect* rect) {
  // Read before the view reloads, since afterwards the previous owner of the focus could no longer
  // be found. It is null when no window of the program has the focus.
  wxWindow* focus = wxWindow::FindFocus();
  if (view_) view_->Refresh();
  wxWindow::Refresh(eraseBackground, rect);
  if (focus) focus->SetFocus();
}

// ---- The window -----------------------------------------------------------------------------

RichEditDlg::RichEditDlg(wxWindow* parent) : timer_(this, 0) {
  LoadRichTextDialogLayout(this, parent, "IDD_RICH_EDIT");
  SetId(140);
  SetEscapeId(wxID_NONE);
  // The cast gives null for a control that is absent or of another type, so later code tests these
  // pointers before use.
  rich_ = dynamic_cast<wxTextCtrl*>(FindWindow(kReRich));
  prepare_ = dynamic_cast<wxButton*>(FindWindow(kRePrepare));
  import_ = dynamic_cast<wxButton*>(FindWindow(kReImport));
  diag_ = dynamic_cast<wxButton*>(FindWindow(kReShowDiag));
  shortTagsBox_ = dynamic_cast<wxCheckBox*>(FindWindow(kReShortTags));
  showTagsBox_ = dynamic_cast<wxCheckBox*>(FindWindow(kReShowTags));
  showAsciiBox_ = dynamic_cast<wxCheckBox*>(FindWindow(kReShowAscii));
  // Old files of the tester.
  plat::RemoveFile(g_TempHtml2Path);
  plat::RemoveFile(g_TempHtml3Path);
  // Attach sets the default style before source_ is made and before the text handler is bound, so
  // that handler can rely on source_ being there.
  html_.Attach(rich_, this);
  // Every paragraph takes the direction of its text: Hebrew paragraphs stand at the right
  // edge, Latin ones at the left (the text view aligns by the paragraph's direction).
  source_ = std::make_unique<RichControlSource>(rich_);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    switch (e.GetId()) {
      case kRePrepare: OnPrepare(); break;
      case kReImport: OnImport(); break;
      case kReShowDiag: OnShowDiag(); break;
      case kReConvertSettings: OnConvertSettings(); break;
      case kReShowTester: OnShowTester(); break;
      case kReNote: OnNote(); break;
      case kReSave: SaveRtfFile(g_LastRtfPath); break;
      case kReLoad: LoadRtfFile(g_LastRtfPath); break;
      default: e.Skip(); break;
    }
  });
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnOptionChanged(); });
  if (rich_) {
    rich_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      // The source learns of the change first, because OnRichChange goes on to refresh the tester.
      source_->TextChanged();
      OnRichChange();
    });
    rich_->Bind(wxEVT_TEXT_PASTE, &RichEditDlg::OnPaste, this);
    rich_->SetDropTarget(new DropFiles(this));
  }
  SetDropTarget(new DropFiles(this));
  // Esc and the close box only hide the window.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    // The hook sees keys before the focused control does. Other keys must be skipped, or typing
    // would not reach the text.
    if (e.GetKeyCode() == WXK_ESCAPE) Hide();
    else e.Skip();
  });
  // The event is neither skipped nor answered with Destroy, so the window keeps its text, its
  // tester and g_richEdit for the next opening.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    LayoutControls();
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });
  initialised_ = true;
  CentreOnScreen();
  timer_.Start(100);
  LayoutControls();
  g_RichConvertSettings.Load(g_ConvertParamsPath);
  // True means that Prepare is needed: the window starts with Import and Show Diag disabled.
  SetPrepared(true);
  // The dialog edits the global record in place and reads the global model; the caller saves the
  // record only when this returns true.
  runSettingsDialog = [](wxWindow* owner) {
    RichConvertSettingsDlg dlg(owner);
    dlg.settings = &g_RichConvertSettings;
    dlg.model = &g_RichTextModel;
    return dlg.ShowModal() == wxID_OK;
  };
}

RichEditDlg::~RichEditDlg() {
  timer_.Stop();
  if (g_richEdit == this) g_richEdit = nullptr;
}

void RichEditDlg::LayoutControls() {
  if (!initialised_ || !rich_) return;
  const wxSize client = GetClientSize();
  // Leaves 48 pixels for the buttons above and a margin of 8 on the other sides: a client area of
  // 800 by 600 gives a text of 784 by 544. The lower bound of 10 keeps the size positive in a tiny
  // window.
  rich_->SetSize(8, 48, std::max(10, client.x - 16), std::max(10, client.y - 48 - 8));
}

std::string RichEditDlg::FormatCaption() {
  RichFormat f = RichEditHtml::DefaultFormat();
  if (rich_ && source_) {
    long from = 0, to = 0;
    rich_->GetSelection(&from, &to);
    // The selection's first character, or the one before the caret (whose format typing takes).
    const long at = from == to ? from - 1 : from;
    // A caret at 5 reads character 4. A caret at 0 gives -1, so the default format is shown, as it
    // is for an empty text.
    if (at >= 0 && at < source_->Length()) f = source_->FormatAt(at);
  }
  // Heights are in twentieths of a point: 210 prints as 10.5 (210), because 210 / 20 is 10 and 105
  // % 10 is 5. Italic and underline print as 2 and 4 when set, not as 1.
  return StringPrintf(
      "Rich Edit -     Font: '%s'      color:%d      size:%d.%d (%d)      bold:%d      italic:%d   "
      "   underline:%d",
      f.face.c_str(), static_cast<int>(f.color), f.height / 20, (f.height / 2) % 10, f.height, f.bold ? 1 : 0,
      f.italic ? 2 : 0, f.underline ? 4 : 0);
}

void RichEditDlg::OnTimer() {
  // A hidden window does no polling; a pending focus request waits until it is shown again.
  if (!IsShown()) return;
  const std::string caption = FormatCaption();
  // Compared first, so that the title is not set anew ten times a second.
  if (plat::FromWx(GetTitle()) != caption) SetTitle(plat::ToWx(caption));
  if (rich_) {
    long from = 0, to = 0;
    rich_->GetSelection(&from, &to);
    if (from != lastFrom_ || to != lastTo_) {
      lastFrom_ = from;
      lastTo_ = to;
      RefreshTester();  // the control reports no selection changes of its own
    }
  }
  if (focusRequested_) {
    // RefreshTester asks for this second SetFocus. A refresh made just above is served in the same
    // tick.
    focusRequested_ = false;
    if (rich_) rich_->SetFocus();
  }
}

// The argument is the reverse of the stored flag. prepared_ must be set before RefreshTester,
// which chooses between the page and a message by it.
void RichEditDlg::SetPrepared(bool needsPrepare) {
  if (prepare_) prepare_->Enable(needsPrepare);
  if (import_) import_->Enable(!needsPrepare);
  if (diag_) diag_->Enable(!needsPrepare);
  prepared_ = !needsPrepare;
  RefreshTester();
}

// The model still describes the text before the change, so Import and Show Diag are disabled until
// the next Prepare.
void RichEditDlg::OnRichChange() {
  html_.SetModified(true);
  SetPrepared(true);
}

void RichEditDlg::OnPrepare() {
  wxBusyCursor wait;
  SetPrepared(false);
  // The user's selection is kept across the analysis and put back, so the tester shows the same
  // block afterwards.
  long from = 0, to = 0;
  if (rich_) rich_->GetSelection(&from, &to);
  g_RichTextModel.Analyze(rich_ ? source_.get() : nullptr);
  if (rich_) {
    rich_->SetSelection(from, to);
    rich_->SetFocus();
  }
  // Only now does the model hold the current text, so the page is built from it here.
  RefreshTester();
}

void RichEditDlg::OnImport() {
  wxBusyCursor wait;
  std::string page;
  // The range 0 to INT_MAX covers the whole text, whatever is selected. The two display flags are
  // false, so of the check boxes only the short tags setting affects the imported page.
  g_RichTextModel.EmitHtml(page, shortTags_, 0, INT_MAX, false, false, &g_RichConvertSettings);
  MainSetInputText(page);
}

std::string RichEditDlg::DiagReport() {
  RichTextModel& m = g_RichTextModel;
  int sizeCount = 0, dominant = 0, fontCount = 0, colorCount = 0, statCount = 0;
  const int* sizes = m.GetSizes(sizeCount, dominant);
  const std::string* fonts = m.GetFonts(fontCount);
  const COLORREF* colors = m.GetColors(colorCount);
  // The counts are copied, so the first list does not depend on what StatsWithSettings does to the
  // model's arrays.
  std::vector<AttributeStat> stats;
  const AttributeStat* order = m.GetAttributeStats(statCount);
  stats.assign(order, order + statCount);
  // Pairs with RestoreTableCounts at the end. An early return added in between would leave the
  // model without its restore.
  m.SaveTableCounts();
  std::string r = "Sizes: \r\n         ";
  std::vector<int> sorted(sizes, sizes + sizeCount);
  std::sort(sorted.begin(), sorted.end(), [](int a, int b) { return CompareInts(a, b) < 0; });
  // The lowest size is left out, as are entry 0 of the fonts and of the colours. Six sizes stand
  // on a line: at i = 7, (7 - 1) % 6 is 0 and a new line begins.
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (i > 1 && (i - 1) % 6 == 0) r += "\r\n         ";
    const int s = sorted[i];
    const char* star = s == dominant ? "*" : "";
    // Sizes are in tenths here: 105 prints as 10.5 and 120 as 12. The star marks the dominant
    // size.
    r += s % 10 ? StringPrintf("%d.%d%s  ", s / 10, s % 10, star) : StringPrintf("%d%s  ", s / 10, star);
  }
  r += "\r\n\r\nFonts:\r\n";
  for (int i = 1; i < fontCount; ++i) r += "         " + fonts[i] + "\r\n";
  r += "\r\nColors:\r\n";
  for (int i = 1; i < colorCount; ++i) {
    const COLORREF c = colors[i];
    r += StringPrintf("         #%02X%02X%02x - %d,%d,%d\r\n", GetRValue(c), GetGValue(c), GetBValue(c), GetRValue(c),
                      GetGValue(c), GetBValue(c));
  }
  auto changes = [&](const AttributeStat* list, int count) {
    static const char* const kNames[6] = {"COLOR", "SIZE", "FONT", "BOLD", "ITALIC", "UNDERL"};
    for (int i = 0; i < count; ++i)
      if (list[i].attribute >= 0 && list[i].attribute < 6)
        r += StringPrintf("         %s:\t%d   (%d)\r\n", kNames[list[i].attribute], list[i].changes, list[i].nonZero);
  };
  r += "\r\nChanges:\r\n";
  changes(stats.data(), static_cast<int>(stats.size()));
  r += "\r\nFinal changes (with settings):\r\n";
  // This overwrites statCount, which is why the first list was printed with the size of its own
  // copy.
  const AttributeStat* final = m.StatsWithSettings(statCount, &g_RichConvertSettings);
  changes(final, statCount);
  m.RestoreTableCounts();
  return r;
}

void RichEditDlg::OnShowDiag() {
  InfoDlg info(this);
  info.text = DiagReport();
  info.ShowModal();
}

void RichEditDlg::OnNote() {
  InfoDlg info(this);
  info.text = kNote;
  info.ShowModal();
}

// The rules are applied when HTML is emitted, not by Analyze, so after OK a refresh is enough and
// no new Prepare is needed. After Cancel nothing is saved.
void RichEditDlg::OnConvertSettings() {
  if (runSettingsDialog && runSettingsDialog(this)) {
    g_RichConvertSettings.Save(g_ConvertParamsPath);
    RefreshTester();
  }
}

void RichEditDlg::OnShowTester() {
  if (!zoom_) {
    // The tester's constructor navigates to this file at once, so an empty one must exist first.
    plat::WriteFileAtomic(g_TempHtml2Path, {});
    zoom_ = new RichPasteZoomDlg(this);
    // Below the text, so that the selection stays in sight.
    const wxRect area = GetScreenRect();
    // A window at 100,100 of 800 by 600 puts the tester at 300,400. This is done only at creation,
    // so a place the user chose later is kept.
    zoom_->SetPosition(wxPoint(area.x + area.width / 4, area.y + area.height / 2));
  }
  // Must come before RefreshTester, which returns at once while the tester is hidden.
  zoom_->Show();
  zoom_->Update();
  zoom_->Refresh();
  RefreshTester();
  zoom_->Raise();
}

// One handler serves the check boxes by reading them all again. The options affect only the
// output, so the prepared state stays.
void RichEditDlg::OnOptionChanged() {
  shortTags_ = shortTagsBox_ && shortTagsBox_->GetValue();
  showTags_ = showTagsBox_ && showTagsBox_->GetValue();
  showAscii_ = showAsciiBox_ && showAsciiBox_->GetValue();
  RefreshTester();
}

void RichEditDlg::RefreshTester() {
  if (!zoom_ || !zoom_->IsShown() || !rich_) return;
  wxBusyCursor wait;
  long s = 0, e = 0;
  rich_->GetSelection(&s, &e);
  std::string page = prepared_ ? std::string() : std::string("Data is not prepaerd");
  // The control's end is exclusive while the model takes the last character: a selection of 3 to 8
  // shows 3 ... 7 and emits the range 3 to 7.
  zoom_->SetTitle(plat::ToWx(StringPrintf("RichText zoom     Offset: %ld ... %ld", s, e - 1)));
  if (prepared_) {
    if (s == e) {
      page = "Block for display should be selected";
    } else {
      std::string html;
      g_RichTextModel.EmitHtml(html, shortTags_, static_cast<int>(s), static_cast<int>(e - 1), showTags_ || shortTags_,
                               showAscii_, &g_RichConvertSettings);
      page.reserve(html.size());
      // Line breaks of the emitted text would collapse to spaces in the view, so each becomes a
      // visible break.
      for (char c : html) {
        if (c == '\n') page += "<br>";
        else page += c;
      }
    }
  }
  lastPage_ = page;
  // The page is Windows-1255 like every page of the program; the view is told so.
  plat::WriteFileAtomic(g_TempHtml2Path,
                        "<meta http-equiv='Content-Type' content='text/html; charset=windows-1255'>" + page);
  // The view is sent to the file once; later pages overwrite the same file and need only a reload.
  // The file must therefore be written before this point.
  if (firstPreview_) zoom_->Navigate(g_TempHtml2Path);
  else zoom_->Refresh();
  firstPreview_ = false;
  // The focus goes back to the text at once, and once more from OnTimer.
  rich_->SetFocus();
  focusRequested_ = true;
}

bool RichEditDlg::LoadRtfFile(const std::string& path) {
  // The test is case-sensitive and accepts the extension anywhere in the path.
  if (path.find(".rtf") == std::string::npos || !rich_) return false;
  wxBusyCursor wait;
  std::string bytes;
  if (!plat::ReadFile(path, bytes)) return false;
  RichRunsDocument doc;
  if (!ReadRtf(bytes, doc)) return false;
  // Reached only when the file was read and parsed; before that a failure leaves the text and the
  // prepared state as they were.
  source_->Replace(doc);
  SetPrepared(true);
  return true;
}

bool RichEditDlg::SaveRtfFile(const std::string& path) {
  if (!rich_) return false;
  return plat::WriteFileAtomic(path, WriteRtf(*source_));
}

void RichEditDlg::OnDropFiles(const wxArrayString& files) {
  // Further files of the same drop are ignored, and the result of the load is not reported.
  if (files.empty()) return;
  std::string path = plat::FromSystemPath(std::string(files[0].utf8_str()));
  if (path.size() > 512) path.resize(512);
  LoadRtfFile(path);
}

bool RichEditDlg::PasteHtml(std::string_view html) {
  const std::vector<PastedRun> runs = ParsePastedHtml(html);
  // Returning before Insert keeps the selected text when there is nothing to put in its place.
  if (runs.empty()) return false;
  const RichFormat base = RichEditHtml::DefaultFormat();
  RichRunsDocument doc;
  for (const PastedRun& run : runs) doc.Append(run.text, FormatOfPastedRun(run, base));
  source_->Insert(doc);
  return true;
}

void RichEditDlg::OnPaste(wxClipboardTextEvent& e) {
  // Formatted text when the clipboard offers it (rich text first, else a page as a browser
  // copies it), else the control's own plain paste.
  bool done = false;
  if (wxTheClipboard->Open()) {
    bool offered = false;
    for (const char* name : {"text/rtf", "text/richtext", "application/rtf"}) {
      const wxDataFormat format(name);
      // The three names stand for the same format, tried in order. A name that is absent or gives
      // no data leads to the next one.
      if (!wxTheClipboard->IsSupported(format)) continue;
      offered = true;
      wxCustomDataObject data(format);
      if (!wxTheClipboard->GetData(data)) continue;
      RichRunsDocument doc;
      if (ReadRtf(std::string_view(static_cast<const char*>(data.GetData()), data.GetSize()), doc)) {
        source_->Insert(doc);
        done = true;
      }
      // Data was received, so the other names are not tried, even if it could not be parsed.
      break;
    }
    const wxDataFormat html("text/html");
    // A page is used only when no rich text was offered. Rich text that fails to parse leads to
    // the plain paste instead.
    if (!offered && wxTheClipboard->IsSupported(html)) {
      wxCustomDataObject data(html);
      if (wxTheClipboard->GetData(data)) done = PasteHtml(plat::FromClipboardHtml(data.GetData(), data.GetSize()));
    }
    // Closed before the event is skipped, since the control's own paste has to open the clipboard
    // itself.
    wxTheClipboard->Close();
  }
  // Skipping lets the control paste as well, so it must not happen after an insertion, or the text
  // would enter twice.
  if (!done) e.Skip();
}

RichEditDlg* CreateRichEditWindow(wxWindow* mainWindow) {
  // A second call returns the existing window and ignores its argument.
  if (g_richEdit) return g_richEdit;
  g_richEdit = new RichEditDlg(mainWindow);
  g_richEdit->Hide();
  SetSatelliteOpener(Satellite::kRichEdit, [](wxWindow*) {
    // The opener captures nothing and asks the global each time, so it does nothing once the
    // window is destroyed.
    if (!g_richEdit) return;
    g_richEdit->Show();
    g_richEdit->Raise();
  });
  return g_richEdit;
}

RichEditDlg* GetRichEditWindow() { return g_richEdit; }

}  // namespace replacer
