/*
 * Shows the merge of a translation into a book as rows of paired edit fields, source beside
 * translation, with coloured markers next to them. The window holds little state of its own:
 * buttons, keys, wheel, spin buttons and slider are passed to merge_, which calls back through
 * onRefresh to have the rows drawn again. RefreshDisplay copies the rows into the fields and
 * rebuilds the marker list that the paint handler reads. A timer keeps the slider and merge_ in
 * step. AddTargumToZohar makes the window once and loads it anew for each call.
 */
#include "bibletools/MergeTargumDlg.h"

#include <algorithm>
#include <map>
#include <utility>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "authoring/ToolHost.h"
#include "bibletools/MergeEntryEditorDlg.h"
#include "foundation/draw/DrawUtilsUi.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"

extern const char* const kMergeTargumDlgXrc;

// Rebuilt by RefreshDisplay and drawn by OnPaintMarkers. Entry 0 is the range bar, the others are
// the squares of the rows; a negative colour means not drawn.
std::vector<MergeMarker> g_MergeMarkerRects;
wxFont g_MergeRowFont;
// Stays false until a row font has been made, so the timer tries again on its next tick.
bool g_MergeRowFontCreated = false;
// The one window in use, or null. AddTargumToZohar sets it and the destructor clears it, so a
// destroyed window is made anew on the next call.
MergeTargumDlg* g_MergeTargumDlg = nullptr;

namespace {

// Measures within the marker panel. The bar is wider than the squares by the margin on both sides:
// it starts at 12 - 4 = 8 and is 32 + 8 = 40 wide.
constexpr int kSquareLeft = 12, kSquareWidth = 32, kBarMargin = 4, kBarAbove = 34;

bool LoadLayout(wxDialog* dialog, wxWindow* parent) {
  // The embedded layout has to be loaded first, as LoadDialog looks the dialog up in the loaded
  // resources.
  return plat::LoadEmbeddedXrc(kMergeTargumDlgXrc, "di7-merge-targum-dlg.xrc") &&
         wxXmlResource::Get()->LoadDialog(dialog, parent, "IDD_MERGE_TARGUM");
}

// The layout names its controls by number; wxWidgets maps such a name to the id used at run time,
// so the bare number must not be passed as a window id.
int Id(int number) { return wxXmlResource::GetXRCID(wxString::Format("%d", number)); }

MergeEditorRunner& EditorRunner() {
  // Empty until SetMergeEditorRunner fills it; while it is empty the editor is shown as a normal
  // modal dialog.
  static MergeEditorRunner runner;
  return runner;
}

std::function<void()>& PageRefresher() {
  // Filled by InstallMergeTargum. It may be empty, so its users test it before the call.
  static std::function<void()> refresh;
  return refresh;
}

MergeKey KeyOf(int code) {
  switch (code) {
    case WXK_ESCAPE: return MergeKey::kEscape;
    // The char hook event gives letter keys by their capital, with or without Shift.
    case 'E': return MergeKey::kE;
    case WXK_UP:
    case WXK_NUMPAD_UP: return MergeKey::kUp;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return MergeKey::kDown;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return MergeKey::kPageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return MergeKey::kPageDown;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return MergeKey::kHome;
    case WXK_END:
    case WXK_NUMPAD_END: return MergeKey::kEnd;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return MergeKey::kLeft;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return MergeKey::kRight;
    case WXK_F2: return MergeKey::kF2;
    case WXK_F3: return MergeKey::kF3;
    default: return MergeKey::kOther;
  }
}

}  // namespace

MergeTargumDlg::MergeTargumDlg(wxWindow* parent, ToolHost& host) : host_(host), merge_(host), timer_(this) {
  // Fills this already constructed dialog from the layout. Controls are looked up afterwards, and
  // one that is not found leaves a null pointer that the later code tests for.
  LoadLayout(this, parent);
  // Command events not handled here stop at this dialog and do not travel on to its parent window.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  for (int r = 0; r < kMergeRows; ++r) {
    for (int side = 0; side < 2; ++side) {
      // Two ids a row: side 0 is the source and side 1 the translation, so the first row has 1024
      // and 1025 and the second 1026 and 1027.
      auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(Id(1024 + 2 * r + side)));
      edits_[2 * r + side] = edit;
      if (!edit) continue;
      edit->SetMaxLength(1000000);
      edit->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        merge_.Wheel(event.GetWheelRotation(), event.ControlDown());
        // Passed on, so that the field also gets its usual wheel handling.
        event.Skip();
      });
    }
  }
  slider_ = dynamic_cast<wxSlider*>(FindWindow(Id(1521)));
  markers_ = dynamic_cast<wxPanel*>(FindWindow("markers"));
  if (markers_) {
    // The paint handler fills the background itself; with this style the system does not erase it
    // first, which would flicker.
    markers_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    markers_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaintMarkers(); });
  }

  merge_.onRefresh = [this] { RefreshDisplay(); };
  merge_.onSliderFollow = [this](int top) {
    if (!slider_) return;
    slider_->SetValue(top);
    // Read back from the control, so that the kept position is the one the slider really took
    // within its range.
    merge_.sliderPosition = slider_->GetValue();
  };
  merge_.runEditor = [this](const std::string& path) {
    // A configured editor comes first; the built-in one runs when that call returns false.
    if (!RunConfiguredMergeEditor(path)) RunMergeEntryEditor(path, this);
  };
  merge_.refreshPage = [] {
    if (PageRefresher()) PageRefresher()();
  };

  Bound(1517, [this] {
    // The busy cursor lasts until the end of this block, that is, as long as Create runs.
    wxBusyCursor busy;
    merge_.Create();
  });
  Bound(1051, [] {
    if (PageRefresher()) PageRefresher()();
  });
  Bound(1529, [this] { merge_.Reset(); });
  Bound(1074, [this] { OnEditEntry(); });
  Bound(1527, [this] {
    merge_.Reload();
    // Reloading can change the number of paragraphs, so the slider's range is set again.
    if (slider_) slider_->SetRange(0, merge_.ParagraphCount() + 1000);
  });
  Bound(1528, [this] {
    // Saved first, so the program that opens the file sees what was just written.
    merge_.SavePlain();
    host_.OpenWithDesktop(merge_.translationPath);
  });
  Bound(1526, [this] {
    DataFromControls();
    RefreshDisplay();
  });
  Bound(1532, [this] {
    DataFromControls();
    RefreshDisplay();
  });
  Bound(1519, [this] {
    // SetLineText reads this flag when it fills a field and then puts the caret at the end of the
    // text. The scroll by 0 passes no movement.
    merge_.caretAtEnd = true;
    merge_.ScrollBy(0);
  });
  Bound(1520, [this] {
    merge_.caretAtEnd = false;
    merge_.ScrollBy(0);
  });
  // Takes the text as it stands in the translation field of row 0, typed changes included.
  Bound(1533, [this] { merge_.Update(GetLineText(0, 1)); });
  Bound(1531, [this] { merge_.Split(); });
  Bound(1530, [this] { merge_.Join(); });
  Bound(1117, [this] { merge_.Mark(); });
  Bound(1118, [this] { merge_.JumpToMark(); });
  Bound(1535, [this] { OnFind(); });
  Bound(1522, [this] {
    // The size moves in steps of 2 and is held between 8 and 32; it is shared with the entry
    // editor.
    g_MergeRowFontSize = std::min(g_MergeRowFontSize + 2, 32);
    SetRowFont(g_MergeRowFontSize);
  });
  Bound(1523, [this] {
    g_MergeRowFontSize = std::max(g_MergeRowFontSize - 2, 8);
    SetRowFont(g_MergeRowFontSize);
  });
  Bound(1539, [this] { merge_.RangeBegin(); });
  Bound(1540, [this] { merge_.RangeEnd(); });
  Bound(1544, [this] { merge_.GotoRangeBegin(); });
  Bound(1541, [this] { merge_.PutAside(); });
  Bound(1542, [this] { merge_.InsertFile(); });
  Bound(1409, [this] { host_.OpenWithDesktop(merge_.putAsideFolder); });
  Bound(1546, [this] { merge_.Move(); });
  Bound(1547, [this] { merge_.UnMove(); });
  Bound(1548, [this] { host_.OpenWithDesktop(merge_.QmPath()); });
  Bound(1549, [this] { OnMergeQm(); });
  Bound(1550, [this] { OnOpenMerged(); });

  // The spin buttons keep no position of their own: each press is one step.
  for (int id : {1516, 1518}) {
    auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(Id(id)));
    if (!spin) continue;
    auto step = [this, spin, id](bool up) {
      // Spin events do not carry the state of Ctrl, so the host is asked for it.
      if (id == 1516) merge_.SpinScroll(up, host_.CtrlHeld());
      else merge_.SpinMove(up, host_.CtrlHeld());
      // Back to 0 after each step, so the control does not reach an end of its range and stop
      // answering in one direction.
      spin->SetValue(0);
    };
    spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(true); });
    spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(false); });
  }

  // OK, Cancel and the close box hide the window; it is never destroyed by them.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A close that cannot be refused gets the default handling, which destroys the window.
    if (!event.CanVeto()) {
      event.Skip();
      return;
    }
    event.Veto();
    Hide();
  });
  // The hook sees a key before the focused field does, so navigation keys work while the caret is
  // in a row.
  Bind(wxEVT_CHAR_HOOK, &MergeTargumDlg::OnCharHook, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // Put off until the size event is done: the marker squares are placed by the fields'
    // positions, which are right only after the new layout.
    CallAfter([this] { RefreshDisplay(); });
  });
  SetSize(FromDIP(wxSize(1040, 900)));
  // Takes the first state of the options from the layout's controls.
  DataFromControls();
  // Started last, when the controls and callbacks used by the tick are in place.
  timer_.Start(100);
}

MergeTargumDlg::~MergeTargumDlg() {
  timer_.Stop();
  if (g_MergeTargumDlg == this) g_MergeTargumDlg = nullptr;
}

// Binds the action for both kinds of control, so the list above need not say whether a number is a
// button or a check box.
void MergeTargumDlg::Bound(int id, std::function<void()> action) {
  Bind(wxEVT_BUTTON, [action](wxCommandEvent&) { action(); }, Id(id));
  Bind(wxEVT_CHECKBOX, [action](wxCommandEvent&) { action(); }, Id(id));
}

void MergeTargumDlg::Press(int id) {
  wxWindow* control = FindWindow(Id(id));
  const bool box = control && dynamic_cast<wxCheckBox*>(control);
  // Sends the event a user's click would cause, of the type that fits the control. A check box is
  // not toggled by this; its action runs with the value it has.
  wxCommandEvent event(box ? wxEVT_CHECKBOX : wxEVT_BUTTON, Id(id));
  event.SetEventObject(control);
  GetEventHandler()->ProcessEvent(event);
}

bool MergeTargumDlg::Load(const std::string& source, const std::string& destination, const std::string& translation,
                          const std::string& sourceMap, const std::string& translationMap,
                          const std::string& workFolder) {
  // Compared before the load, which can replace the stored path. For the same destination the
  // slider's range is left alone here.
  const bool again = destination == merge_.destinationPath;
  const bool ok = merge_.Load(source, destination, translation, sourceMap, translationMap, workFolder);
  if (!again && slider_) slider_->SetRange(0, std::max(merge_.ParagraphCount() + 1000, 1));
  RefreshDisplay();
  return ok;
}

wxTextCtrl* MergeTargumDlg::GetLineEdit(int row, int side) const {
  // Row numbers need not start at 0, so the first row is subtracted to get the array slot. A row
  // or side out of range gives null, as does a field the layout lacks.
  if (row < kMergeFirstRow || row > kMergeLastRow || side < 0 || side > 1) return nullptr;
  return edits_[2 * (row - kMergeFirstRow) + side];
}

std::string MergeTargumDlg::GetLineText(int row, int side) const {
  wxTextCtrl* edit = GetLineEdit(row, side);
  return edit ? plat::FromWx(edit->GetValue()) : std::string();
}

void MergeTargumDlg::SetLineText(int row, int side, const std::string& text) {
  wxTextCtrl* edit = GetLineEdit(row, side);
  if (!edit) return;
  // ChangeValue sends no text event, unlike SetValue, so filling the rows does not look like
  // typing.
  edit->ChangeValue(plat::ToWx(text));
  if (merge_.caretAtEnd) edit->SetInsertionPointEnd();
}

void MergeTargumDlg::RefreshDisplay() {
  g_MergeMarkerRects.clear();
  // Holds the place of the range bar. As the first entry it is painted before the squares and so
  // lies under them; -2 keeps it hidden until a row in the range is found.
  g_MergeMarkerRects.push_back({wxRect(0, -1, 0, 0), -2});
  int barTop = -1, barBottom = -1;
  const std::array<MergeRow, kMergeRows> rows = merge_.Rows();
  for (int r = kMergeFirstRow; r <= kMergeLastRow; ++r) {
    const MergeRow& row = rows[r - kMergeFirstRow];
    SetLineText(r, 0, row.source);
    SetLineText(r, 1, row.translation);
    wxTextCtrl* edit = GetLineEdit(r, 1);
    if (!edit || !markers_) continue;
    // The position goes through screen coordinates, because field and panel each have a coordinate
    // system of their own.
    const wxPoint at = markers_->ScreenToClient(edit->GetScreenPosition());
    const wxRect square(kSquareLeft, at.y, kSquareWidth, edit->GetSize().y);
    g_MergeMarkerRects.push_back({square, row.marker});
    if (row.inRange) {
      if (barTop < 0) barTop = square.y - kBarAbove;
      // Moves down with each row in the range, so the bar ends at the last of them.
      barBottom = square.GetBottom();
    }
  }
  if (barBottom >= 0) {
    // GetBottom is the last pixel inside the square, hence the + 1. For a single row at y 100 and
    // 120 high, the bar runs from 66 to 219 and is 154 high.
    g_MergeMarkerRects[0].rect = wxRect(kSquareLeft - kBarMargin, std::max(barTop, 0), kSquareWidth + 2 * kBarMargin,
                                        barBottom - std::max(barTop, 0) + 1);
    g_MergeMarkerRects[0].colour = 0;
  }
  SetTitle(plat::ToWx(merge_.Caption()));
  if (markers_) markers_->Refresh();
}

void MergeTargumDlg::OnPaintMarkers() {
  wxPaintDC dc(markers_);
  dc.SetBackground(wxBrush(markers_->GetBackgroundColour()));
  dc.Clear();
  for (const MergeMarker& marker : g_MergeMarkerRects) {
    if (marker.colour < 0) continue;
    // Red is in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
    const wxColour colour(marker.colour & 0xFF, (marker.colour >> 8) & 0xFF, (marker.colour >> 16) & 0xFF);
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour));
    dc.DrawRectangle(marker.rect);
  }
}

void MergeTargumDlg::SetRowFont(int height) {
  wxFont font;
  // If no font can be made, the old one and the window size stay.
  if (!MakeHebrewFont(font, "Arial", false, false, false, height, 0)) return;
  g_MergeRowFont = font;
  g_MergeRowFontCreated = true;
  for (wxTextCtrl* edit : edits_)
    if (edit) edit->SetFont(g_MergeRowFont);
  // The rows take the height the font needs; the width stays the editor's.
  const wxSize best = GetBestSize();
  SetSize(std::max(GetSize().x, best.x), best.y);
  Layout();
  Refresh();
  Update();
  // The fields may have moved, so the marker squares are computed again after the layout.
  RefreshDisplay();
}

void MergeTargumDlg::OnTimer() {
  if (slider_) {
    // The range follows the paragraph count, with a maximum of at least 1 so that it is not empty
    // for an empty text.
    slider_->SetRange(0, std::max(merge_.ParagraphCount(), 1));
    merge_.OnTimer(slider_->GetValue());
  } else {
    // Without a slider merge_ gets its own position back, so the tick brings no new one.
    merge_.OnTimer(merge_.sliderPosition);
  }
  if (!g_MergeRowFontCreated) SetRowFont(g_MergeRowFontSize);
}

void MergeTargumDlg::DataFromControls() {
  auto box = [this](int id) {
    auto* check = dynamic_cast<wxCheckBox*>(FindWindow(Id(id)));
    // A check box that is not there reads as false. A missing search field leaves the search text
    // as it was.
    return check && check->GetValue();
  };
  merge_.showIndexes = box(1526);
  merge_.showCount = box(1532);
  merge_.backwardSearch = box(1536);
  merge_.searchSource = box(1537);
  merge_.searchTranslation = box(1538);
  if (auto* search = dynamic_cast<wxTextCtrl*>(FindWindow(Id(1545))))
    merge_.searchText = plat::FromWx(search->GetValue());
}

void MergeTargumDlg::DataToControls() {
  auto box = [this](int id, bool value) {
    // Neither this nor ChangeValue below sends an event, so writing the options to the controls
    // does not start their actions.
    if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(Id(id)))) check->SetValue(value);
  };
  box(1526, merge_.showIndexes);
  box(1532, merge_.showCount);
  box(1536, merge_.backwardSearch);
  box(1537, merge_.searchSource);
  box(1538, merge_.searchTranslation);
  if (auto* search = dynamic_cast<wxTextCtrl*>(FindWindow(Id(1545))))
    search->ChangeValue(plat::ToWx(merge_.searchText));
}

void MergeTargumDlg::OnFind() {
  // The search options have no action of their own that reads them, so they are fetched just
  // before the search.
  DataFromControls();
  merge_.Find();
}

void MergeTargumDlg::OnFindKey(bool backward) {
  DataFromControls();
  // The key's direction holds for one search. The box shows it meanwhile and then returns to the
  // user's choice: with the box unchecked, a backward key searches back and leaves it unchecked.
  const bool saved = merge_.backwardSearch;
  merge_.backwardSearch = backward;
  DataToControls();
  merge_.Find();
  merge_.backwardSearch = saved;
  DataToControls();
}

void MergeTargumDlg::OnEditEntry() {
  if (!merge_.EditEntry()) return;
  // After an edit the window comes to the front again, as the editor may have covered it.
  Raise();
  SetFocus();
}

void MergeTargumDlg::OnOpenMerged() { host_.OpenWithDesktop(merge_.MergedPath()); }

void MergeTargumDlg::OnCharHook(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  // Enter hides the window and is not passed on, so it makes no line break in a field.
  if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
    Hide();
    return;
  }
  const MergeKey key = KeyOf(code);
  if (key == MergeKey::kOther) {
    event.Skip();
    return;
  }
  // merge_ decides what a key does. Editing and finding come back as requests, because they need
  // this window's controls.
  const MergeKeyResult result = merge_.Key(key, event.ControlDown(), event.ShiftDown());
  if (result.editEntry) OnEditEntry();
  if (result.find) OnFindKey(result.findBackward);
  // A key that merge_ did not use goes on to the focused field, for instance to move the caret.
  if (!result.eaten) event.Skip();
}

// ---- The entry editor -------------------------------------------------------------------------

MergeEditorRunner SetMergeEditorRunner(MergeEditorRunner runner) {
  // Returns the runner that was set before, so a caller can put it back later.
  return std::exchange(EditorRunner(), std::move(runner));
}

void RunMergeEntryEditor(const std::string& path, wxWindow* parent) {
  MergeEntryEditorDlg editor(parent, path);
  // The runner gets the finished dialog in place of the modal loop, and must be done with it when
  // it returns, as the dialog ends with this function.
  if (EditorRunner()) EditorRunner()(editor);
  else editor.ShowModal();
}

// ---- Opening for the Zohar books --------------------------------------------------------------

bool AddTargumToZohar(ToolHost& host, BookInfo* book) {
  if (!book) return false;
  const std::optional<MergeFiles> files = FindZoharTargum(host, book);
  if (!files) return false;
  // The window keeps a reference to the host of this first call, so that host must outlive it;
  // later calls load into the same window.
  if (!g_MergeTargumDlg) g_MergeTargumDlg = new MergeTargumDlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, host);
  g_MergeTargumDlg->Load(files->source, files->destination, files->translation, files->sourceMap, files->translationMap,
                         files->workFolder);
  // Shown without a modal loop, so the call returns while the window is open.
  g_MergeTargumDlg->Show();
  g_MergeTargumDlg->Raise();
  return true;
}

void InstallMergeTargum(const MergeToolInstaller& install, ToolHost& host, std::function<void()> refreshPage) {
  // Stored before the command is installed, so the refresh is there when the command first runs.
  PageRefresher() = std::move(refreshPage);
  // The command holds the host by reference, so the host must live as long as the command can be
  // called.
  install(29226, [&host](BookInfo* shownBook) { return AddTargumToZohar(host, shownBook); });
}
