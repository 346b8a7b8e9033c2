/*
 * Hosts the letter-skip results view in a modal dialog: DilugCompletionView decides and draws,
 * while this window turns toolkit events into calls on it and carries out its requests for
 * captions, edits, check boxes, cursor and repaints. SetSearch must run before DoModal, because
 * the view it makes is sized and opened when the dialog initialises, and handlers do little or
 * nothing without one. The view's canvas width then decides where the controls stand. Painting and
 * ticks arrive through the XDialog overrides, and EndView closes the loop that DoModal started.
 */
#include "research/DilugCompletionDlg.h"

#include <algorithm>
#include <chrono>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "research/SkipSearchService.h"

extern const char* const kDilugCompletionDlgXrc;

namespace {

bool LoadDilugCompletionResource() {
  return plat::LoadEmbeddedXrc(kDilugCompletionDlgXrc, "di7-dilug-completion-dlg.xrc");
}

// Where the resource puts the column of controls, for the first sizes of the pictures; the
// column moves with the pictures' width.
constexpr int kResourceColumnX = 929;
// The client height against which the bottom buttons' places are measured; PlaceControls shifts
// them by the difference.
constexpr int kResourceClientHeight = 760;
constexpr int kColumnGap = 8;
constexpr int kPictureLeft = 15;
// The same sum that DilugCompletionView::Present uses for the top of the matrix. The scroll bar
// stands at this height, so the two must change together.
constexpr int kMatrixTop = 32 + dilug::kGraphHeight + 8 + 35;

bool IsBottomButton(int id) { return id == dilug::kOk || id == dilug::kExitWithoutText; }

// Main keys and their number-pad twins give one DilugKey. Whatever maps to kOther is never offered
// to the view, so a new view key needs a case here.
DilugKey KeyOf(int code) {
  switch (code) {
    case WXK_UP:
    case WXK_NUMPAD_UP: return DilugKey::kUp;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return DilugKey::kDown;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return DilugKey::kPageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return DilugKey::kPageDown;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return DilugKey::kHome;
    case WXK_END:
    case WXK_NUMPAD_END: return DilugKey::kEnd;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return DilugKey::kLeft;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return DilugKey::kRight;
    case WXK_ESCAPE: return DilugKey::kEscape;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return DilugKey::kEnter;
    case 'X':
    case 'x': return DilugKey::kX;
    default: return DilugKey::kOther;
  }
}

// A label longer than its narrow button or check box gets a smaller font, so that it is read
// whole in the column. Beside its label a check box has its box and the space between them, of
// its theme's size, and the toolkit refuses a box given less width than all of it needs: the
// font of a box may go a point smaller than a button's.
void FitLabel(wxWindow* control) {
  const bool box = dynamic_cast<wxCheckBox*>(control) != nullptr;
  if (!box && !dynamic_cast<wxButton*>(control)) return;
  const auto textWidth = [control] { return control->GetTextExtent(control->GetLabel()).x; };
  // A check box's best width less its text width is what the box and gap take; a button gives up 6
  // pixels, so one 60 wide has room for 54.
  const int room = control->GetSize().x - (box ? control->GetBestSize().x - textWidth() : 6);
  const int smallest = box ? 5 : 6;
  wxFont font = control->GetFont();
  // The width is measured again after each SetFont, so the loop stops at the first size that fits.
  // At the smallest size it stops even if the label is still too wide.
  while (font.GetPointSize() > smallest && textWidth() > room) {
    font.SetPointSize(font.GetPointSize() - 1);
    control->SetFont(font);
  }
}

}  // namespace

DilugCompletionDlg::DilugCompletionDlg(wxWindow* parent) : XDialog(kIdd, parent) {
  if (LoadDilugCompletionResource()) CreateFromResource("IDD_DILUG_COMPLETION");
  // This fallback window has none of the resource's controls, so scroll_ stays null and places_
  // stays empty; the methods below test for that.
  if (!GetHandle())
    Create(wxString::FromUTF8("השלמת פעולת חיפוש בדילוג"), wxDefaultPosition, wxSize(1030, 760),
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX);
  // The pictures hold their right-to-left texts themselves; the window is not mirrored.
  SetLayoutDirection(wxLayout_LeftToRight);
  const wxFont small(wxFontInfo(8));
  for (wxWindow* child : GetChildren()) {
    // Places are recorded before anything moves. PlaceControls starts from them every time, so
    // repeated sizing never adds one shift to another.
    places_.emplace_back(child, child->GetPosition());
    // The Hebrew labels read right to left; the English ones keep their box on the left.
    if (dynamic_cast<wxStaticText*>(child) || child->GetId() == dilug::kSpacing)
      child->SetLayoutDirection(wxLayout_RightToLeft);
    // The small font must be set before FitLabel, which shrinks from the font the control already
    // has.
    if (!dynamic_cast<wxScrollBar*>(child)) child->SetFont(small);
    FitLabel(child);
  }
  scroll_ = dynamic_cast<wxScrollBar*>(FindWindow(dilug::kScrollBar));

  Bind(wxEVT_INIT_DIALOG, &DilugCompletionDlg::OnInit, this);
  Bind(wxEVT_SIZE, &DilugCompletionDlg::OnSized, this);
  Bind(wxEVT_CHAR_HOOK, &DilugCompletionDlg::OnCharHook, this);
  // Button events travel up from the children to the dialog, so one handler serves them all and
  // the id tells the view which was pressed.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    if (view_) view_->OnCommand(event.GetId());
  });
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    if (view_) view_->OnCommand(event.GetId(), event.IsChecked());
  });
  Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    // Text that the view itself puts in an edit through SetEditText must not come back to it as
    // the user's typing.
    if (!view_ || settingEdit_) return;
    if (event.GetId() == dilug::kCentreEdit || event.GetId() == dilug::kStrideEdit)
      view_->OnEditChanged(event.GetId(), plat::FromWx(event.GetString()));
  });
  // Closing the window is handed to the view as the exit without text. With no view to answer, the
  // dialog ends its own modal loop.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (view_) view_->OnCommand(dilug::kExitWithoutText);
    else EndModal(wxID_CANCEL);
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    if (view_) view_->OnLeftDown(event.GetX(), event.GetY());
  });
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
    event.Skip();
    if (view_) view_->OnLeftDoubleClick(event.GetX(), event.GetY());
  });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    if (view_) view_->OnRightDown(event.GetX(), event.GetY());
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    event.Skip();
    if (view_) view_->OnMouseMove(event.GetX(), event.GetY(), event.LeftIsDown());
  });
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
    if (view_ && event.GetWheelRotation() != 0) view_->OnWheel(event.GetWheelRotation());
  });
  if (scroll_) {
    scroll_->Bind(wxEVT_SCROLL_LINEUP, &DilugCompletionDlg::OnScrollEvent, this);
    scroll_->Bind(wxEVT_SCROLL_LINEDOWN, &DilugCompletionDlg::OnScrollEvent, this);
    scroll_->Bind(wxEVT_SCROLL_PAGEUP, &DilugCompletionDlg::OnScrollEvent, this);
    scroll_->Bind(wxEVT_SCROLL_PAGEDOWN, &DilugCompletionDlg::OnScrollEvent, this);
    scroll_->Bind(wxEVT_SCROLL_THUMBTRACK, &DilugCompletionDlg::OnScrollEvent, this);
    scroll_->Bind(wxEVT_SCROLL_THUMBRELEASE, &DilugCompletionDlg::OnScrollEvent, this);
    scroll_->Bind(wxEVT_SCROLL_TOP, &DilugCompletionDlg::OnScrollEvent, this);
    scroll_->Bind(wxEVT_SCROLL_BOTTOM, &DilugCompletionDlg::OnScrollEvent, this);
  }
}

// The busy cursor is counted for the whole application, so waits still open here are ended, or the
// cursor would outlive the window.
DilugCompletionDlg::~DilugCompletionDlg() {
  while (waitDepth_ > 0) EndWaitCursor();
}

// The view keeps a reference to the search, so the search must outlive this dialog. The sizes are
// only stored here, for OnInit to pass to Open.
void DilugCompletionDlg::SetSearch(SkipSearch* search, int canvasWidth, int matrixHeight) {
  search_ = search;
  canvasWidth_ = canvasWidth;
  matrixHeight_ = matrixHeight;
  view_ = search ? std::make_unique<DilugCompletionView>(*search, this) : nullptr;
}

int DilugCompletionDlg::DoModal() { return ShowModal(); }

// The reference points into the view or this dialog: copy the text before either is destroyed or
// SetSearch replaces the view.
const std::string& DilugCompletionDlg::ReportText() const { return view_ ? view_->ReportText() : emptyReport_; }

void DilugCompletionDlg::OnInit(wxInitDialogEvent&) {
  InitXDialog("DilugCompletionDlg", "Dialog", "Galery.xdl", true, false, kIdd, "");
  if (!view_) return;
  if (view_->State().maximised) {
    Maximize(true);
    // Without a window manager nothing maximises the window: it takes the display's client
    // area itself, once it is shown (showing places a dialog again).
    CallAfter([this] {
      if (!IsMaximized()) SetSize(wxGetClientDisplayRect());
    });
  }
  const wxRect desktop = wxGetClientDisplayRect();
  // The size rule runs before Open while the view is inactive, so it only settles the sizes. Open
  // then keeps them and builds its canvases once.
  view_->OnSize(XSize{desktop.width, desktop.height}, view_->State().maximised);
  view_->Open(canvasWidth_, matrixHeight_);
  PlaceControls();
  Refresh(false);
}

void DilugCompletionDlg::OnSized(wxSizeEvent& event) {
  event.Skip();
  if (!view_) return;
  const wxRect desktop = wxGetClientDisplayRect();
  // A window that took the display area by itself, as OnInit arranges without a window manager,
  // counts as maximised too.
  const bool maximised = IsMaximized() || GetRect() == desktop;
  view_->OnSize(XSize{desktop.width, desktop.height}, maximised);
  PlaceControls();
}

void DilugCompletionDlg::PlaceControls() {
  if (!view_) return;
  const int width = view_->CanvasWidth();
  // At a canvas width of 906 this is 15 + 906 + 8 = 929, the resource's own column, and nothing
  // moves; at 1000 it is 1023 and the column goes 94 pixels right.
  const int column = kPictureLeft + width + kColumnGap;
  const int bottomShift = GetClientSize().y - kResourceClientHeight;
  for (auto& [child, place] : places_) {
    if (child == scroll_) continue;
    wxPoint at(column + place.x - kResourceColumnX, place.y);
    // The shift is negative in a window lower than 760. A button at 720 goes to 660 when the
    // client height is 700, but never above 600.
    if (IsBottomButton(child->GetId())) at.y = std::max(place.y + bottomShift, 600);
    child->Move(at);
  }
  // The bar begins where the matrix canvas ends, since that canvas is 22 pixels narrower than the
  // others: 899 at a width of 906.
  if (scroll_) scroll_->SetSize(kPictureLeft + width - 22, kMatrixTop, 18, std::max(40, view_->MatrixCanvasHeight()));
}

void DilugCompletionDlg::OnCustomDraw(DibCanvas* dc) {
  if (view_ && dc) view_->PresentAll(dc);
}

void DilugCompletionDlg::OnXDialogEvent(XDialogEvent* event) {
  if (view_ && event) {
    view_->OnAnyEvent();
    if (event->code == XDialogEvent::kTick) view_->OnTick();
  }
  XDialog::OnXDialogEvent(event);
}

void DilugCompletionDlg::OnCharHook(wxKeyEvent& event) {
  const DilugKey key = KeyOf(event.GetKeyCode());
  // Letters typed into the edits stay theirs; the view's own keys are taken before the
  // focused control sees them.
  if (key == DilugKey::kX && dynamic_cast<wxTextCtrl*>(FindFocus())) {
    event.Skip();
    return;
  }
  // A key the view takes is not skipped, so the focused control never gets it. Refused keys and
  // those held with Alt go on as usual.
  if (view_ && key != DilugKey::kOther && !event.AltDown() && view_->OnKey(key)) return;
  event.Skip();
}

void DilugCompletionDlg::OnScrollEvent(wxScrollEvent& event) {
  if (!view_) return;
  const wxEventType type = event.GetEventType();
  // Thumb tracking and thumb release both keep this default; only for them does no branch below
  // match.
  DilugScroll request = DilugScroll::kThumb;
  if (type == wxEVT_SCROLL_LINEUP) request = DilugScroll::kLineUp;
  else if (type == wxEVT_SCROLL_LINEDOWN) request = DilugScroll::kLineDown;
  else if (type == wxEVT_SCROLL_PAGEUP) request = DilugScroll::kPageUp;
  else if (type == wxEVT_SCROLL_PAGEDOWN) request = DilugScroll::kPageDown;
  else if (type == wxEVT_SCROLL_TOP) request = DilugScroll::kTop;
  else if (type == wxEVT_SCROLL_BOTTOM) request = DilugScroll::kBottom;
  view_->OnScroll(request, event.GetPosition());
}

std::string DilugCompletionDlg::Caption() { return plat::FromWx(GetTitle()); }

void DilugCompletionDlg::SetCaption(const std::string& text) { SetTitle(plat::ToWx(text)); }

void DilugCompletionDlg::SetEditText(int id, const std::string& text) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id))) {
    settingEdit_ = true;
    edit->ChangeValue(plat::ToWx(text));
    settingEdit_ = false;
  }
}

void DilugCompletionDlg::SetCheck(int id, bool on) {
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id))) box->SetValue(on);
}

void DilugCompletionDlg::SetScrollBar(int range, int position) {
  // With a thumb of one the last position is one less than the range, hence the added one: a range
  // of 100 allows 0 to 100. A negative range leaves only position 0.
  if (scroll_) scroll_->SetScrollbar(position, 1, std::max(range, 0) + 1, 1);
}

void DilugCompletionDlg::PaintNow() {
  // Update paints at once instead of waiting for the event loop, so the picture also changes
  // during a long computation.
  Refresh(false);
  Update();
}

bool DilugCompletionDlg::CtrlHeld() { return wxGetKeyState(WXK_CONTROL); }

// Asks for the key's present state, not for an event, so Escape is noticed while a computation
// keeps the event loop from running.
bool DilugCompletionDlg::EscapeHeld() { return wxGetKeyState(WXK_ESCAPE); }

void DilugCompletionDlg::BeginWaitCursor() {
  ++waitDepth_;
  wxBeginBusyCursor();
}

void DilugCompletionDlg::EndWaitCursor() {
  // An end without its begin is ignored, so this window cannot end a busy cursor begun elsewhere.
  if (waitDepth_ <= 0) return;
  --waitDepth_;
  wxEndBusyCursor();
}

void DilugCompletionDlg::EndView(int code) {
  // Ending the modal loop lets DoModal return; a window shown without one can only be hidden.
  if (IsModal()) EndModal(code == dilug::kOk ? wxID_OK : wxID_CANCEL);
  else Hide();
}

std::int64_t DilugCompletionDlg::NowMs() {
  using namespace std::chrono;
  // The steady clock never goes back, so differences are reliable, but the value is no time of
  // day.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void InstallSkipResultsWindow() {
  SetSkipResultsViewer([](SkipSearch& search, int canvasWidth, int matrixHeight) {
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    DilugCompletionDlg dlg(parent);
    dlg.SetSearch(&search, canvasWidth, matrixHeight);
    dlg.DoModal();
    // The lambda returns a string by value, so the report is copied before the dialog and its view
    // are destroyed.
    return dlg.ReportText();
  });
  SetSkipEscapeProbe([] { return wxGetKeyState(WXK_ESCAPE); });
}
