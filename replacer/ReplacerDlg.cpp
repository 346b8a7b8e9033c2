/*
 * Runs the Replacer main window and ties its controls to a ReplacerSession, which holds the action
 * rows and the texts. User actions change the session; edited panes are copied into it by
 * SyncPanes before a run, and its results return to the screen through TextsChanged and
 * RowsChanged. A 10 ms timer drives RunTimerStep, which executes the next command of a command
 * script, makes g_CurrentRow follow the list's selection and gives the session a slice of time.
 * The free functions at the end let other code reach the window through g_ReplacerDlg.
 */
#include "replacer/ReplacerDlg.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "foundation/lists/MyList.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/WxText.h"
#include "replacer/Big2EditDlg.h"
#include "replacer/BigEditDlg.h"
#include "replacer/HTMLWrapperDlg.h"
#include "replacer/Html/PreviewRules.h"
#include "replacer/OcrHandOff.h"
#include "replacer/PopupChoiceUi.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/batch/BatchWindowsUi.h"
#include "replacer/chrome/ChromeDraw.h"
#include "replacer/chrome/EasySplitUi.h"
#include "replacer/chrome/XButtonUi.h"
#include "replacer/engine/TextHelpers.h"
#include "replacer/rich/RichEditDlg.h"

namespace replacer {

// Set by the constructor and cleared by the destructor; it is null outside that span, so users
// must test it.
ReplacerDlg* g_ReplacerDlg = nullptr;
// True while RowsChanged sets a check box itself. Without it the resulting list event would write
// the value back to the session and run a timer step in the middle of the update.
bool g_SuppressCheckNotify = false;

namespace {

std::map<Satellite, std::function<void(wxWindow*)>>& SatelliteOpeners() {
  // A local static is built on first use, so an opener may be registered before this file's own
  // globals are initialised.
  static std::map<Satellite, std::function<void(wxWindow*)>> openers;
  return openers;
}

void OpenSatellite(Satellite which, wxWindow* owner) {
  auto& openers = SatelliteOpeners();
  auto it = openers.find(which);
  // An opener registered as an empty function counts as absent; calling it would throw.
  if (it != openers.end() && it->second) {
    it->second(owner);
    return;
  }
  ShowUserMessage("This window is not available in this version.");
}

// The toolbar, in its order: control, tooltip, picture.
struct ToolbarButton {
  int id;
  const char* tooltip;
  const char* picture;
  int x;
};
// The buttons stand in five groups between the separators at 206, 418, 528, 691 and 898.
constexpr ToolbarButton kToolbar[kToolbarButtonCount] = {
    {kIdNewScript, "Create a new script file", "buttons\\new23.bmp", 10},
    {kIdRecent, "Open recentlly used script file", "buttons\\recent.bmp", 58},
    {kIdLoad, "Open script", "buttons\\open222.bmp", 106},
    {kIdSave, "Save script", "buttons\\save.bmp", 154},
    {kIdNewAction, "New command (hold CTRL to add before current)", "buttons\\new.bmp", 220},
    {kIdDeleteAction, "Delete command", "buttons\\remove2.bmp", 268},
    {kIdExecSelected, "Execute selected command", "buttons\\single.bmp", 316},
    {kIdExecList, "Execute all checked commands", "buttons\\go.bmp", 364},
    {kIdPaste, "Paste text", "buttons\\paste.bmp", 428},
    {kIdRichEdit, "Rich paste", "buttons\\RichPaste.bmp", 476},
    {kIdFastIO, "Fast load and save", "buttons\\eye.bmp", 538},
    {kIdExecOnFilesList, "Execute on files list", "buttons\\exe_on_files_list.bmp", 586},
    {kIdCopy, "Copy text", "buttons\\copy.bmp", 640},
    {kIdClear, "Clear text", "buttons\\delete.bmp", 701},
    {kIdUp, "Move up", "buttons\\up.bmp", 749},
    {kIdDown, "Move down", "buttons\\down.bmp", 797},
    {kIdOptions, "Options", "buttons\\options.bmp", 845},
};
// The separators fall in the gaps between groups: the Save button ends at 154 + 40 = 194, the line
// stands at 206 and the next button starts at 220.
constexpr int kSeparators[] = {206, 418, 528, 691, 898};
const wxColour kControlText(0x60, 0x79, 0x94);  // 0x947960 as the design gives it (BGR)

// Reads the key at the moment of the call, so it must be asked while the click is being handled,
// before any prompt opens.
bool CtrlDown() { return wxGetKeyState(WXK_CONTROL); }

// The panel window's hosted windows that are not shown sit outside it.
enum PanelId {
  kPanelTop = 1,
  kPanelColumns = 3,
  kPanelLeft = 4,
  kPanelRight = 5,
  kPanelList = 6,
  kPanelSettings = 8,
  kPanelInput = 10,
  kPanelOutput = 11
};

}  // namespace

void SetSatelliteOpener(Satellite which, std::function<void(wxWindow*)> open) {
  // A second registration for the same window replaces the first.
  SatelliteOpeners()[which] = std::move(open);
}

// Watches key releases for the whole application. Key events go to the focused control and do not
// travel up to the dialog, so a handler bound to the dialog would miss a release inside a text
// pane. The owner must outlive the filter, since FilterEvent uses it unchecked.
class ReplacerDlg::KeyUpFilter : public wxEventFilter {
 public:
  explicit KeyUpFilter(ReplacerDlg* owner) : owner_(owner) { wxEvtHandler::AddFilter(this); }
  ~KeyUpFilter() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_KEY_UP) {
      const int key = static_cast<wxKeyEvent&>(event).GetKeyCode();
      // S and Ctrl can be let go in either order, so the release of either is reported.
      if (key == 'S' || key == 's' || key == WXK_CONTROL) owner_->OnSaveKeyReleased();
    }
    // Event_Skip lets the event go on to its normal handlers; the filter only observes.
    return Event_Skip;
  }

 private:
  ReplacerDlg* owner_;
};

// ---- Start-up ------------------------------------------------------------------------------

ReplacerDlg::ReplacerDlg(ReplacerSession& session, ReplacerCommandScript* commands)
    : wxDialog(nullptr, 102, "Replacer", wxDefaultPosition, wxSize(1200, 740),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      session_(session),
      commands_(commands),
      timer_(this, 0) {
  g_ReplacerDlg = this;
  SetBackgroundColour(*wxWHITE);
  SetForegroundColour(kControlText);
  // wxDialog otherwise takes Escape as a request to cancel the dialog.
  SetEscapeId(wxID_NONE);
  // The pictures lie beside the program, whatever the current folder.
  SetPictureFolder(plat::ExecutableFolder());
  const std::string iconPath = ResolvePicturePath("vider.uva");
  if (plat::FileExists(iconPath)) {
    // Silences wxWidgets' own error message if the picture cannot be decoded; the window then
    // keeps its default icon.
    wxLogNull quiet;
    wxImage img(wxString::FromUTF8(plat::ToSystemPath(iconPath)), wxBITMAP_TYPE_ANY);
    if (img.IsOk()) {
      wxIcon icon;
      icon.CopyFromBitmap(wxBitmap(img.Rescale(32, 32)));
      SetIcon(icon);
    }
  }

  split_ = new EasySplit();
  split_->Init(this, nullptr, 0, false, false);
  list_ = new MyList(split_, kIdActionList, wxDefaultPosition, wxSize(300, 200),
                     wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
  panel_ = new ActionSettingDlg(split_, this);
  input_ = new BigEditDlg(split_);
  output_ = new BigEditDlg(split_);
  // The second text window is a child of the dialog and not of split_, so it takes no part in the
  // panel layout.
  second_ = new Big2EditDlg(this);
  second_->SetWrap(false);
  second_->SetText({});
  list_->Init(true, false);
  list_->SetForegroundColour(kControlText);
  // Needs the list, the settings panel and both text panes to exist, because it measures the panel
  // and hands all four to the split.
  CreateLayout();
  ShowRowInPanel(-1, -1);
  input_->SetWrap(false);
  output_->SetWrap(false);
  CreateToolbar();

  list_->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& e) { OnListItemChecked(e, true); });
  list_->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& e) { OnListItemChecked(e, false); });
  list_->Bind(wxEVT_LIST_ITEM_FOCUSED, [this](wxListEvent& e) {
    e.Skip();
    // Deferred until the list has finished handling the focus change, so that RunTimerStep reads
    // the new selection. The value 9999 marks a step that must not execute a script command.
    CallAfter([this] { RunTimerStep(9999); });
  });
  list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) { OnListRightClick(); });
  Bind(wxEVT_BUTTON, &ReplacerDlg::OnButton, this);
  Bind(wxEVT_CHECKBOX, &ReplacerDlg::OnButton, this);
  Bind(wxEVT_CHAR_HOOK, &ReplacerDlg::OnCharHook, this);
  // The second text window is the main window's too: Ctrl+S saves there as well.
  second_->Bind(wxEVT_CHAR_HOOK, &ReplacerDlg::OnCharHook, this);
  keyUpFilter_ = new KeyUpFilter(this);
  Bind(wxEVT_PAINT, &ReplacerDlg::OnPaint, this);
  Bind(wxEVT_CLOSE_WINDOW, &ReplacerDlg::OnClose, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RunTimerStep(0); });

  // The session's calls to its view end in input_, output_ and list_, which TextsChanged uses
  // without a null test, so the view is set only after they are made.
  session_.SetView(this);
  session_.SetKeyState([] { return wxGetKeyState(WXK_CONTROL) && wxGetKeyState(WXK_SHIFT); });
  if (commands_) commands_->SetHost(*this);
  ocrPath_ = OcrHandOffPath();
  UpdateFromSession();
  session_.UpdateCaption();
  SetCaption(session_.LastCaption());
  // Works on the toolbar's buttons, so it has to come after CreateToolbar.
  if (g_ScriptFromCommandFile) HideScriptFileButtons();
  CreateBatchWindows(*this);
  // The rich-text window lives, hidden, as long as the main window.
  CreateRichEditWindow(this);
  // Started last, so that the first step finds a complete window.
  timer_.Start(10);
}

ReplacerDlg::~ReplacerDlg() {
  timer_.Stop();
  // Must go before the dialog does: a filter that stayed registered would be called with a
  // dangling owner.
  delete keyUpFilter_;
  // The session is only referenced here and may outlive the window, so it must not keep a pointer
  // to it or to its key test.
  session_.SetView(nullptr);
  session_.SetKeyState({});
  // Leaves the pointer alone if another window has taken it over since.
  if (g_ReplacerDlg == this) g_ReplacerDlg = nullptr;
}

void ReplacerDlg::CreateToolbar() {
  // Filled before the loop, because every button is given a pointer to this one style.
  style_.background = {"buttons\\bg1.bmp", "buttons\\bg2.bmp", "buttons\\bg3.bmp"};
  style_.topColour = {0xFFFFFF, 0xFFFFEB, 0xFFFFFF};
  style_.bottomColour = {0xFFFFFF, 0xFFFFEB, 0xFFFFFF};
  style_.tint[0] = 20;
  style_.tintColour[0] = 0xFFFFFF;
  for (int i = 0; i < kToolbarButtonCount; ++i) {
    const ToolbarButton& t = kToolbar[i];
    auto* b = new XButton(this, t.id, wxString(), wxPoint(t.x, 4), wxSize(40, 40));
    b->EnsureInitialised(0);
    b->SetTooltip(t.tooltip);
    b->LoadBitmaps(t.picture, &style_);
    buttons_[static_cast<std::size_t>(i)] = b;
  }
  Button(kIdUp)->SetAutoRepeat(100, 500, true);
  Button(kIdDown)->SetAutoRepeat(100, 500, true);
  wrap_ = new wxCheckBox(this, kIdWrapAround, "Wrap around", wxPoint(910, 4));
  showHtml_ = new wxCheckBox(this, kIdShowHtml, "Show html", wxPoint(910, 25));
  // The second column of boxes starts after the wider box of the first plus a gap of 12. With
  // widths of 95 and 90 that is 910 + 95 + 12 = 1017, so a wide system font causes no overlap.
  const int second = 910 + std::max(wrap_->GetBestSize().x, showHtml_->GetBestSize().x) + 12;
  autoApply_ = new wxCheckBox(this, kIdAutoApply, "Auto apply", wxPoint(second, 4));
  ocrSlave_ = new wxCheckBox(this, kIdOcrSlave, "OCR Slave", wxPoint(second, 25));
  for (wxCheckBox* c : {wrap_, showHtml_, autoApply_, ocrSlave_}) {
    c->SetForegroundColour(kControlText);
    c->SetBackgroundColour(*wxWHITE);
  }
}

void ReplacerDlg::CreateLayout() {
  EasySplit& s = *split_;
  s.SetCaptionColour(0xFF8000);
  s.SetStretch(true, true);
  s.SetMargins(0, 48, 20, 38);
  s.SetRowsBottomUp(true);
  s.SetBarColour(0xBA9A82);
  s.SetRootOrientation(false);
  // A parent is added before its children. The tree is Top, then Columns, which splits into Left
  // (Settings and List) and Right (Output and Input).
  s.AddPanel(kPanelTop, kRootPanelId);
  s.AddPanel(kPanelColumns, kPanelTop);
  s.AddPanel(kPanelLeft, kPanelColumns);
  s.AddPanel(kPanelRight, kPanelColumns);
  s.AddPanel(kPanelSettings, kPanelLeft);
  s.AddPanel(kPanelList, kPanelLeft);
  s.AddPanel(kPanelOutput, kPanelRight);
  s.AddPanel(kPanelInput, kPanelRight);
  s.SetCaptionColour(0xAA8264);
  s.SetPanelCaption(kPanelInput, "Input", 0, kCaptionArea, 1);
  s.SetPanelCaption(kPanelOutput, "Output", 0, kCaptionArea, 1);
  s.SetPanelCaption(kPanelList, "Actions list", 0, kCaptionArea, 1);
  // The left column is 330 pixels wide at least, and wide enough for the settings panel in the
  // fonts of this system.
  const int left = std::max(330, panel_->GetBestSize().x);
  s.SetPanelSize(kPanelLeft, left, left, INT_MAX, 0);
  s.SetPanelSize(kPanelSettings, 455, 190, 455, 0);
  s.SetPanelSize(kPanelOutput, 415, 0, INT_MAX, 0);
  s.SetPanelWindow(kPanelList, list_);
  s.SetPanelWindow(kPanelSettings, panel_);
  s.SetPanelWindow(kPanelInput, input_);
  s.SetPanelWindow(kPanelOutput, output_);
  list_->SetColumnCount(5);
  // The last column is one pixel wide and holds the row's serialized action line. RowsChanged
  // compares it with the session to see which rows need redrawing.
  const char* titles[] = {"Mode", "Param1", "Param2", "Details", "Serialize"};
  const int widths[] = {100, 60, 60, 2000, 1};
  for (int c = 0; c < 5; ++c) {
    list_->SetText(c, -1, titles[c]);
    list_->SetColumnWidth(c, widths[c]);
  }
}

// Gives null for an id that is not on the toolbar, which is why callers test the result.
XButton* ReplacerDlg::Button(int id) const {
  for (XButton* b : buttons_)
    if (b && b->GetId() == id) return b;
  return nullptr;
}

wxCheckBox* ReplacerDlg::Box(int id) const {
  switch (id) {
    case kIdWrapAround: return wrap_;
    case kIdShowHtml: return showHtml_;
    case kIdAutoApply: return autoApply_;
    case kIdOcrSlave: return ocrSlave_;
  }
  return nullptr;
}

// ---- The session on screen -----------------------------------------------------------------

void ReplacerDlg::SetCaption(std::string_view caption) {
  wxString c = plat::ToWx(caption);
  if (GetTitle() != c) SetTitle(c);
}

// Disables the whole window as well as the two run buttons, so that no edit or second run can
// start from it during a run. Each call needs a matching RunEnded, or the window stays dead to
// input.
void ReplacerDlg::RunStarted() {
  if (XButton* b = Button(kIdExecList)) b->Disable();
  if (XButton* b = Button(kIdExecSelected)) b->Disable();
  Disable();
}

void ReplacerDlg::RunEnded() {
  if (XButton* b = Button(kIdExecList)) b->Enable();
  if (XButton* b = Button(kIdExecSelected)) b->Enable();
  Enable();
}

void ReplacerDlg::TextsChanged() {
  // While SyncPanes is copying, a callback from the session must not refresh the panes. Storing
  // the input would otherwise put the session's old output over an edited output pane before that
  // edit had been read.
  if (syncing_) return;
  // Each pane is set only where its text differs, so a pane that already shows the right text is
  // not disturbed.
  if (input_->GetText() != session_.GetInputText()) input_->SetText(session_.GetInputText());
  bool outputChanged = output_->GetText() != session_.GetOutputText();
  if (outputChanged) output_->SetText(session_.GetOutputText());
  if (second_->GetText() != session_.GetSecondText()) second_->SetText(session_.GetSecondText());
  // The file is written before the refresh because the page is shown from it. html_ is null until
  // the HTML view has been opened once.
  if (outputChanged && showHtml_ && showHtml_->GetValue()) {
    WriteHtmlFile(session_.GetOutputText(), g_TempHtmlPath);
    if (html_) html_->RefreshPage();
  }
}

// Copies only panes the user has edited, so that an untouched pane does not write its text back
// over the session's.
void ReplacerDlg::SyncPanes() {
  syncing_ = true;
  if (input_->IsEdited()) session_.SetInputText(input_->GetText());
  if (output_->IsEdited()) session_.SetOutputText(output_->GetText());
  if (second_->IsEdited()) session_.SetSecondText(second_->GetText());
  syncing_ = false;
}

void ReplacerDlg::UpdateControls() {
  TextsChanged();
  if (input_) input_->Update();
  if (output_) output_->Update();
}

void ReplacerDlg::UpdateFromSession() {
  TextsChanged();
  RowsChanged();
}

void ReplacerDlg::RowsChanged() {
  if (!list_) return;
  // A changed row count rebuilds the list with blank items, and the loop below fills them. With
  // the same count, only rows that differ are touched.
  if (list_->GetItemCount() != session_.RowCount()) {
    list_->Freeze();
    list_->DeleteAllItems();
    for (int i = 0; i < session_.RowCount(); ++i) list_->AddItem();
    list_->Thaw();
  }
  for (int i = 0; i < session_.RowCount(); ++i) {
    const ActionRow& r = session_.Row(i);
    // The second test catches a row whose name cell is filled although its line is empty, or the
    // reverse.
    if (list_->GetText(4, i) != r.line || list_->GetText(0, i).empty() != r.line.empty()) {
      if (r.line.empty()) {
        for (int c = 0; c < 5; ++c) list_->SetText(c, i, std::string());
      } else {
        ScriptAction a;
        a.ParseActionLine(r.line);
        // The blanks are marked in copies meant for display; column 4 still gets the unaltered
        // line.
        std::string oldText = a.oldText, newText = a.newText;
        MakeBlanksVisible(oldText);
        MakeBlanksVisible(newText);
        list_->SetText(0, i, a.GetOperationName());
        list_->SetText(1, i, oldText);
        list_->SetText(2, i, newText);
        list_->SetText(3, i, a.GetDetailsText());
        list_->SetText(4, i, r.line);
      }
    }
    if (list_->GetCheck(i) != r.checked) {
      g_SuppressCheckNotify = true;
      list_->SetCheck(i, r.checked);
      g_SuppressCheckNotify = false;
    }
  }
}

// ---- Rows ----------------------------------------------------------------------------------

void ReplacerDlg::SetRow(int row, const ScriptAction& action) { session_.SetRow(row, action); }

void ReplacerDlg::ShowRowInPanel(int newRow, int oldRow) {
  (void)oldRow;
  // -1, or any row outside the session, empties and disables the panel.
  if (newRow < 0 || newRow >= session_.RowCount()) {
    panel_->SetEnabled(false);
    panel_->SetActionLine({});
    return;
  }
  // A row without a line gets a default action stored in the session, so merely showing such a row
  // changes it.
  if (session_.Row(newRow).line.empty()) session_.SetRow(newRow, ScriptAction());
  panel_->SetEnabled(true);
  panel_->SetActionLine(session_.Row(newRow).line);
}

void ReplacerDlg::OnListItemChecked(wxListEvent& e, bool checked) {
  // The window's own setting of a box is no click: nothing follows from it.
  if (g_SuppressCheckNotify) return;
  SetRowChecked(static_cast<int>(e.GetIndex()), checked);
  // Makes the current row follow the click at once instead of at the next tick.
  RunTimerStep(9999);
}

void ReplacerDlg::SetRowChecked(int row, bool checked) {
  if (g_SuppressCheckNotify) return;
  session_.SetRowChecked(row, checked);
}

void ReplacerDlg::ApplyPanelToRow() {
  // g_CurrentRow is refreshed by the timer step and can briefly point past the end after rows were
  // removed.
  if (g_CurrentRow < 0 || g_CurrentRow >= session_.RowCount()) return;
  ScriptAction a;
  a.ParseActionLine(panel_->GetActionLine());
  // The check mark belongs to the row, so an edit in the panel takes it from there and cannot
  // switch the action on or off.
  a.enabled = session_.Row(g_CurrentRow).checked ? 1 : 0;
  session_.SetRow(g_CurrentRow, a);
}

bool ReplacerDlg::MainHasCurrentRow() { return g_CurrentRow >= 0; }

// Writes the panel back into the current row, so the panel must already show that row when this is
// called. With auto apply on and the HTML view off, it then runs the whole list on the text as
// typed.
void ReplacerDlg::MainActionChanged() {
  ApplyPanelToRow();
  if (autoApply_ && autoApply_->GetValue() && !showHtml_->GetValue()) {
    wxBusyCursor busy;
    SyncPanes();
    session_.ExecuteAll();
  }
  session_.MarkModified();
}

void ReplacerDlg::SelectRow(int row) {
  if (row < 0 || row >= list_->GetItemCount()) return;
  list_->ClearSelection();
  list_->SelectItem(row);
}

// The common end of every change that selects another row. Rebuilding the list can lose the
// selection, so it is set again. Setting g_CurrentRow here keeps the next timer step from seeing a
// new row. The panel is loaded before MainActionChanged, which would otherwise store the previous
// row's action in this one.
void ReplacerDlg::EndEdit(int row, int oldRow) {
  SelectRow(row);
  g_CurrentRow = row;
  ShowRowInPanel(row, oldRow);
  MainActionChanged();
}

void ReplacerDlg::InsertNewAction() {
  int old = g_CurrentRow;
  int row = session_.InsertNewAction(CtrlDown());
  EndEdit(row, old);
}

void ReplacerDlg::DuplicateAction() {
  int old = g_CurrentRow;
  int row = session_.DuplicateAction();
  // A negative row means nothing was duplicated, and the selection and panel stay as they are.
  if (row >= 0) EndEdit(row, old);
}

void ReplacerDlg::DeleteAction() {
  if (g_CurrentRow < 0) return;
  int row = session_.DeleteAction();
  list_->Refresh();
  list_->Update();
  if (row >= 0) {
    // The old row is passed as -1 because it no longer exists.
    EndEdit(row, -1);
  } else {
    // No row is left to select. MainActionChanged is not used here, since there is no panel
    // content to write back, but the script still counts as modified.
    ShowRowInPanel(-1, -1);
    session_.MarkModified();
  }
}

void ReplacerDlg::CopyAction() { session_.CopyAction(); }

void ReplacerDlg::PasteAction() {
  if (!session_.PasteAction()) return;
  // The panel must take over the pasted action first. MainActionChanged stores the panel's content
  // in the row and would otherwise undo the paste.
  ShowRowInPanel(g_CurrentRow, g_CurrentRow);
  MainActionChanged();
}

void ReplacerDlg::OnMoveUp() {
  // Asks the list directly, because g_CurrentRow may lag behind the selection until the next step.
  // Row 0 cannot go higher, and -1 means no selection.
  int row = list_->GetSelectionMark();
  if (row <= 0) return;
  int old = g_CurrentRow;
  int now = session_.MoveRowUp(1, row);
  EndEdit(now, old);
}

void ReplacerDlg::OnMoveDown() {
  int row = list_->GetSelectionMark();
  // With three rows, row 2 is the last one: 2 + 1 >= 3, so it stays.
  if (row < 0 || row + 1 >= session_.RowCount()) return;
  int old = g_CurrentRow;
  int now = session_.MoveRowDown(row);
  EndEdit(now, old);
}

// Only the sign counts: a delta of 5 still moves the row down by one.
void ReplacerDlg::OnSpinDelta(int delta) {
  if (delta > 0) OnMoveDown();
  else if (delta < 0) OnMoveUp();
}

void ReplacerDlg::OnListRightClick() {
  // Brings g_CurrentRow to the clicked row before the menu opens, since the commands below work on
  // the current row.
  RunTimerStep(9999);
  // The empty entry takes up index 3, so New is 4 and Delete is 5. The cases must change together
  // with this list.
  const std::vector<std::string> items = {"Copy", "Paste", "Duplicate", "", "New", "Delete"};
  switch (PickFromPopupMenu(items, static_cast<int>(items.size()), 0, {}, 1000, this)) {
    case 0: CopyAction(); break;
    case 1: PasteAction(); break;
    case 2: DuplicateAction(); break;
    case 4: InsertNewAction(); break;
    case 5: DeleteAction(); break;
    default: break;
  }
}

// ---- Scripts -------------------------------------------------------------------------------

std::string ReplacerDlg::ProposedScriptName(std::int64_t seconds) {
  char name[40];
  // Eight hex digits of the low 32 bits: 255 seconds give "_Replace_000000FF.rep". That is 21
  // characters, well within the buffer.
  std::snprintf(name, sizeof name, "_Replace_%08X.rep", static_cast<unsigned>(seconds));
  return name;
}

void ReplacerDlg::OnLoad() {
  if (!AskSaveIfModified()) return;
  auto path = PromptForFile(true, "*.rep", "Select script file to open", g_ScriptsFolder.c_str(), nullptr);
  if (!path || path->empty()) return;
  session_.OpenScript(*path);
  // The panel would otherwise go on showing a row of the script that was replaced.
  ShowRowInPanel(-1, -1);
}

// Returns true only once the file is written. AskSaveIfModified relies on this: a cancelled prompt
// or a failed save must stop whatever would discard the script. The name, the modified flag and
// the recent list change only after success.
bool ReplacerDlg::SaveScriptCommand() {
  std::string proposed = g_CurrentScriptName;
  if (proposed.empty() || proposed == kUntitledScriptName)
    proposed = ProposedScriptName(static_cast<std::int64_t>(std::time(nullptr)));
  // The folder and the name go to the prompt apart.
  std::string def = plat::FileNameOf(proposed);
  auto path = PromptForFile(false, "*.rep", "Enter script file name to save", g_ScriptsFolder.c_str(), def.c_str());
  if (!path || path->empty()) return false;
  if (!session_.SaveScript(*path, true)) return false;
  g_ScriptModified = false;
  g_CurrentScriptName = plat::FileNameOf(*path);
  session_.UpdateCaption();
  session_.AddRecentFile(*path);
  return true;
}

void ReplacerDlg::OnSave() {
  // A script that came from the command file is saved in place, without asking for a name.
  if (g_ScriptFromCommandFile) {
    wxBusyCursor busy;
    session_.SaveScriptInPlace();
  } else {
    SaveScriptCommand();
  }
}

void ReplacerDlg::SaveScriptShortcut() {
  // A script that has a name is saved without a prompt. An untitled one has no target yet and goes
  // the way of the Save button.
  if (!g_CurrentScriptName.empty() && g_CurrentScriptName != kUntitledScriptName) {
    wxBusyCursor busy;
    // A bare name is a script of the Scripts folder.
    std::string path = g_CurrentScriptName;
    if (!plat::IsAbsolutePath(path) && path.find_first_of("/\\") == std::string::npos)
      path = plat::JoinPath(g_ScriptsFolder, path);
    if (session_.SaveScript(path, true)) {
      g_ScriptModified = false;
      session_.UpdateCaption();
    }
  } else {
    OnSave();
  }
}

// True means the caller may discard the script: nothing was modified, the user answered No, or the
// save succeeded. Cancel and a failed save give false. A script with an empty name is discarded
// without a question.
bool ReplacerDlg::AskSaveIfModified() {
  if (!g_ScriptModified || g_CurrentScriptName.empty()) return true;
  int answer = ShowUserMessage("Current file had been modified\r\n\r\nDo you want to save it first?\r\n\t\n",
                               "Attention", kMsgYesNoCancel | kMsgIconQuestion);
  if (answer == kIdYes) {
    if (g_ScriptFromCommandFile) return session_.SaveScriptInPlace();
    return SaveScriptCommand();
  }
  return answer == kIdNo;
}

void ReplacerDlg::OnNewScript() {
  if (!AskSaveIfModified()) return;
  session_.NewScript();
  ShowRowInPanel(-1, -1);
}

void ReplacerDlg::OnRecent() {
  if (!AskSaveIfModified()) return;
  std::vector<std::string> names;
  for (int i = 0; i < g_RecentFileCount; ++i) {
    const std::string& p = g_RecentFiles[static_cast<std::size_t>(i)];
    std::size_t cut = p.find_last_of("/\\");
    // One name is added for each recent file, an empty one if the entry has no separator, so that
    // the picked index fits both lists.
    names.push_back(cut == std::string::npos ? std::string() : p.substr(cut + 1));
  }
  int pick = PickFromPopupMenu(names, static_cast<int>(names.size()), kIdRecent, {}, 1000, this);
  if (pick < 0 || pick >= g_RecentFileCount) return;
  // A copy, because AddRecentFile may rearrange the list the entry comes from.
  std::string entry = g_RecentFiles[static_cast<std::size_t>(pick)];
  session_.LoadScript(entry, true);
  g_CurrentScriptName = names[static_cast<std::size_t>(pick)];
  session_.UpdateCaption();
  session_.AddRecentFile(entry);
  ShowRowInPanel(-1, -1);
}

// ---- Texts and runs ------------------------------------------------------------------------

void ReplacerDlg::OnClear() {
  // Clears input and output only; the second text is kept.
  session_.SetInputText({});
  session_.SetOutputText({});
}

void ReplacerDlg::OnCopyOutput() { output_->CopyAll(); }

void ReplacerDlg::OnPasteInput() {
  if (CtrlDown()) {
    OpenSatellite(Satellite::kRichEdit, this);
    return;
  }
  input_->PasteAll();
  // Gives the pasted text to the session at once instead of waiting for the next timer step.
  SyncPanes();
}

void ReplacerDlg::OnExecList() {
  // Without this the run would use the texts as they were at the last step and miss what was typed
  // since.
  SyncPanes();
  session_.ExecuteAll();
}

void ReplacerDlg::OnExecSelected() {
  SyncPanes();
  session_.OnExecSelected();
}

void ReplacerDlg::WriteHtmlFile(std::string_view text, const std::string& path) {
  WriteWholeFile(path, PreviewPageText(text));
}

void ReplacerDlg::PollOcrHandOff() {
  // With the box unticked the function returns before TakeOcrHandOff, so a waiting text is not
  // taken.
  if (!ocrSlave_ || !ocrSlave_->GetValue()) return;
  std::optional<std::string> text = TakeOcrHandOff(ocrPath_);
  if (!text) return;
  // The text that arrives replaces the whole input, and the list is then run on it without further
  // asking.
  session_.SetInputText(std::move(*text));
  session_.ExecuteAll();
}

// ---- The timer -----------------------------------------------------------------------------

void ReplacerDlg::RunTimerStep(int event) {
  if (closing_) return;
  // Comes first so that commands and the time slice work on the text as typed.
  SyncPanes();
  if (event != 9999 && commands_) {
    commands_->ExecuteNextCommand();
    // The command may have closed the window. Its deletion is deferred, so the members can still
    // be read, but no more work should be done.
    if (closing_) return;
  }
  // Ctrl+S is a key binding (OnCharHook); the toolkit reports no key state of letters.
  int mark = list_->GetSelectionMark();
  // The list can briefly hold more items than the session has rows; such a selection counts as
  // none.
  if (mark >= session_.RowCount()) mark = -1;
  if (mark != g_CurrentRow) {
    int old = g_CurrentRow;
    g_CurrentRow = mark;
    ShowRowInPanel(mark, old);
  }
  // Keeps a timer event that is delivered during RunTimeSlice from starting a second slice inside
  // the first.
  if (!sliceRunning_) {
    sliceRunning_ = true;
    session_.RunTimeSlice();
    sliceRunning_ = false;
  }
  PollOcrHandOff();
}

void ReplacerDlg::OnCharHook(wxKeyEvent& e) {
  const int key = e.GetKeyCode();
  // Escape never closes a window nor reaches a control.
  if (key == WXK_ESCAPE) return;
  // The comparison is exact, so Ctrl+Shift+S is passed on. Some key events carry the control code
  // in place of the letter: 83 - 64 = 19.
  if ((key == 'S' || key == 's' || key == 19) && e.GetModifiers() == wxMOD_CONTROL) {
    // One save a press: the key's repeats while it is held are not presses.
    if (!saveKeyDown_ && !saveRunning_) {
      saveKeyDown_ = true;
      // Guards against a second save while the first still has its prompt open, even if the key
      // was released in between.
      saveRunning_ = true;
      SaveScriptShortcut();
      saveRunning_ = false;
    }
    // Returning without Skip keeps the keystroke from reaching the focused text pane.
    return;
  }
  e.Skip();
}

// ---- Check boxes and options ---------------------------------------------------------------

void ReplacerDlg::SetCheckBox(int id, bool value) {
  if (wxCheckBox* c = Box(id)) {
    // SetValue raises no event, so one is built by hand and takes the same path as a click. The
    // event object is needed because OnButton ignores events that do not come from a direct child
    // of the window.
    c->SetValue(value);
    wxCommandEvent ev(wxEVT_CHECKBOX, id);
    ev.SetEventObject(c);
    ev.SetInt(value ? 1 : 0);
    OnButton(ev);
  }
}

bool ReplacerDlg::CheckBoxValue(int id) const {
  wxCheckBox* c = Box(id);
  return c && c->GetValue();
}

void ReplacerDlg::OnWrapAround() {
  bool wrap = wrap_->GetValue();
  input_->SetWrap(wrap);
  output_->SetWrap(wrap);
}

void ReplacerDlg::OnShowHtml() {
  bool on = showHtml_->GetValue();
  if (on) {
    // Automatic runs are switched off and locked while the HTML view is on. SetValue raises no
    // event, so OnAutoApply does not run here.
    autoApply_->SetValue(false);
    autoApply_->Disable();
  } else {
    autoApply_->Enable();
    if (autoApply_->GetValue()) OnExecList();
  }
  // The HTML window is made on first use and then kept. Its file is written beforehand because the
  // constructor is given the path.
  if (!htmlMade_) {
    htmlMade_ = true;
    WriteWholeFile(g_TempHtmlPath, {});
    WriteHtmlFile(session_.GetOutputText(), g_TempHtmlPath);
    html_ = new HTMLWrapperDlg(split_, g_TempHtmlPath);
    html_->Hide();
  }
  if (on) {
    // The page is built from the session's output, so an edit in the output pane has to be stored
    // before that pane is hidden.
    SyncPanes();
    WriteHtmlFile(session_.GetOutputText(), g_TempHtmlPath);
    html_->RefreshPage();
    output_->Hide();
    // Both views share the output panel: the outgoing window is hidden, the panel is given the
    // other one, and that one is shown.
    split_->SetPanelWindow(kPanelOutput, html_);
    html_->Show();
  } else {
    html_->Hide();
    split_->SetPanelWindow(kPanelOutput, output_);
    output_->Show();
    output_->RequestRedraw();
  }
  split_->Refresh(true);
}

void ReplacerDlg::OnAutoApply() {
  // Ticking the box applies the list at once; unticking it does nothing more.
  if (autoApply_->GetValue()) OnExecList();
}

void ReplacerDlg::OnOcrSlave() {
  long style = GetWindowStyleFlag();
  // While the box is ticked the window stays above the others; the remaining style bits are
  // preserved.
  if (ocrSlave_->GetValue()) SetWindowStyleFlag(style | wxSTAY_ON_TOP);
  else SetWindowStyleFlag(style & ~wxSTAY_ON_TOP);
}

void ReplacerDlg::OnOptions() {
  // GTK windows have no window menu; the About box has no content and is left out.
  const std::vector<std::string> items = {"Explore scripts folder", "Batch replacer", "Open 2'nd text input window"};
  switch (PickFromPopupMenu(items, static_cast<int>(items.size()), 0, {}, 1000, this)) {
    case 0: plat::OpenDocument(g_ScriptsFolder); break;
    case 1: OpenSatellite(Satellite::kBatchReplace, this); break;
    case 2:
      second_->Show();
      second_->Raise();
      break;
    default: break;
  }
}

void ReplacerDlg::OnButton(wxCommandEvent& e) {
  // The settings panel's controls have ids of their own that may equal these; only the
  // window's own toolbar and check boxes are handled here.
  auto* from = dynamic_cast<wxWindow*>(e.GetEventObject());
  // A skipped event goes on to other handlers; swallowing it here could leave a panel control
  // without effect.
  if (!from || from->GetParent() != this) {
    e.Skip();
    return;
  }
  switch (e.GetId()) {
    case kIdNewScript: OnNewScript(); break;
    case kIdRecent: OnRecent(); break;
    case kIdLoad: OnLoad(); break;
    case kIdSave: OnSave(); break;
    case kIdNewAction: InsertNewAction(); break;
    case kIdDeleteAction: DeleteAction(); break;
    case kIdExecSelected: OnExecSelected(); break;
    case kIdExecList: OnExecList(); break;
    case kIdPaste: OnPasteInput(); break;
    case kIdRichEdit: OpenSatellite(Satellite::kRichEdit, this); break;
    case kIdFastIO: OpenSatellite(Satellite::kFastIO, this); break;
    case kIdExecOnFilesList: OpenSatellite(Satellite::kExecOnFilesList, this); break;
    case kIdCopy: OnCopyOutput(); break;
    case kIdClear: OnClear(); break;
    case kIdUp: OnMoveUp(); break;
    case kIdDown: OnMoveDown(); break;
    case kIdOptions: OnOptions(); break;
    case kIdWrapAround: OnWrapAround(); break;
    case kIdShowHtml: OnShowHtml(); break;
    case kIdAutoApply: OnAutoApply(); break;
    case kIdOcrSlave: OnOcrSlave(); break;
    default: e.Skip(); break;
  }
}

// ---- Painting ------------------------------------------------------------------------------

void ReplacerDlg::OnPaint(wxPaintEvent&) {
  // A paint handler has to create a wxPaintDC, since that is what marks the area as repainted.
  wxPaintDC dc(this);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(0, 0, 33333, 100);
  dc.SetPen(wxPen(wxColour(0xE0, 0xEA, 0xFF), 2));
  // The buttons span 4 to 44 vertically, so lines from 6 to 42 stay just inside their height.
  for (int x : kSeparators) dc.DrawLine(x, 6, x, 42);
}

// ---- The command file's host ---------------------------------------------------------------

void ReplacerDlg::HideWindow() { Hide(); }

bool ReplacerDlg::ShowWindow() {
  CentreOnScreen();
  Show();
  Raise();
  Refresh();
  Update();
  return true;
}

void ReplacerDlg::CloseWindow() {
  // Follows the same rules as the close box: the user may be asked to save, and a cancel leaves
  // the window open.
  if (OnCancelClose()) Destroyed();
}

void ReplacerDlg::SetWaitCursor(bool on) {
  // Busy cursors nest, so each call with true needs exactly one with false.
  if (on) wxBeginBusyCursor();
  else wxEndBusyCursor();
}

void ReplacerDlg::HideScriptFileButtons() {
  scriptButtonsHidden_ = true;
  // These three would replace the script that the command file supplied.
  for (int id : {kIdNewScript, kIdRecent, kIdLoad})
    if (XButton* b = Button(id)) b->Hide();
}

// ---- Closing -------------------------------------------------------------------------------

bool ReplacerDlg::OnCancelClose() {
  if (closing_) return true;
  if (g_QuietMode) return true;
  if (!AskSaveIfModified()) return false;
  SyncPanes();
  SaveLastFlowOnClose();
  session_.SaveLastUse();
  return true;
}

void ReplacerDlg::Destroyed() {
  // Set before Destroy, which only schedules the deletion: events that still arrive find the flag
  // and RunTimerStep returns.
  closing_ = true;
  timer_.Stop();
  Destroy();
}

void ReplacerDlg::OnClose(wxCloseEvent& e) {
  // OnCancelClose is asked in either case, but a close that cannot be vetoed goes ahead even if
  // the user cancels.
  if (OnCancelClose() || !e.CanVeto()) {
    Destroyed();
    return;
  }
  e.Veto();
}

// ---- Forwarders ----------------------------------------------------------------------------

namespace {
// The output text as MainGetOutputText last gave it.
std::string g_outputCopy;
}  // namespace

// Hands out a copy: changing it does not alter the session's text, and the next call overwrites
// it.
std::string& MainGetOutputText() {
  if (!g_ReplacerDlg) {
    g_outputCopy.clear();
    return g_outputCopy;
  }
  g_ReplacerDlg->SyncPanes();
  g_outputCopy = g_ReplacerDlg->Session().GetOutputText();
  return g_outputCopy;
}
void MainSetInputText(std::string_view text) {
  if (g_ReplacerDlg) g_ReplacerDlg->Session().SetInputText(std::string(text));
}
const char* MainGetSecondText() {
  if (!g_ReplacerDlg) return "";
  // Includes what was typed since the last step. Without a window the answer is an empty string,
  // not null.
  g_ReplacerDlg->SyncPanes();
  return g_ReplacerDlg->Session().GetSecondText().c_str();
}
void MainSetSecondText(std::string_view text) {
  if (g_ReplacerDlg) g_ReplacerDlg->Session().SetSecondText(std::string(text));
}
void MainClearOutput() {
  if (g_ReplacerDlg) g_ReplacerDlg->Session().ClearOutput();
}
bool MainConvertFile(std::string_view source, std::string_view target) {
  return g_ReplacerDlg && g_ReplacerDlg->Session().ConvertFile(source, target);
}
void MainRunTimerStep() {
  // Passes 0, so unlike the 9999 steps this one also executes the next script command.
  if (g_ReplacerDlg) g_ReplacerDlg->RunTimerStep(0);
}
void MainInsertNewAction() {
  if (g_ReplacerDlg) g_ReplacerDlg->InsertNewAction();
}
void MainDuplicateAction() {
  if (g_ReplacerDlg) g_ReplacerDlg->DuplicateAction();
}
void MainCopyAction() {
  if (g_ReplacerDlg) g_ReplacerDlg->CopyAction();
}
void MainPasteAction() {
  if (g_ReplacerDlg) g_ReplacerDlg->PasteAction();
}
// Reads only the global row index, so it works without a window.
bool MainHasCurrentRow() { return g_CurrentRow >= 0; }
void MainActionChanged() {
  if (g_ReplacerDlg) g_ReplacerDlg->MainActionChanged();
}
// Without a window both savers report failure and write nothing.
bool MainSaveLastScript() { return g_ReplacerDlg && g_ReplacerDlg->Session().SaveScript(g_LastScriptPath, false); }
bool MainSaveSingleScript() { return g_ReplacerDlg && g_ReplacerDlg->Session().SaveSelectedScript(g_SingleScriptPath); }

}  // namespace replacer
