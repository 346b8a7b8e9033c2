/*
 * Puts the skin behaviour onto real wx windows: one template serves both a dialog and a panel, and
 * passes paint, size and timer events to the behaviour's code. A paint renders the whole face into
 * paintCanvas_ and then copies it to the window, leaving out excluded controls. Native controls
 * are reached through wrappers kept by id in controls_, and timers are kept by id in timers_.
 * Construction has two steps: the constructor binds the events, and Create or CreateFromResource
 * makes the actual window afterwards.
 */
#include "skin/XDialog.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "foundation/messages/UserMessage.h"
#include "skin/WxSkinServices.h"
#include "skin/XD_EasyDC.h"

// One numbered timer of a skinned window.
class XDialogTimer : public wxTimer {
 public:
  // The owner is a plain pointer: the window keeps its timers in timers_, and its destructor stops
  // and destroys them.
  XDialogTimer(XDialogCore* owner, unsigned id) : owner_(owner), id_(id) {}
  void Notify() override { owner_->OnTimer(id_); }

 private:
  XDialogCore* owner_;
  unsigned id_;
};

template <class Base>
XDialogWindow<Base>::XDialogWindow(unsigned idd, wxWindow* parent) : XDialogBehaviour(idd), parent_(parent) {
  InstallWxSkinServices();
  // The whole face is painted from the surface; nothing is erased first.
  this->SetBackgroundStyle(wxBG_STYLE_PAINT);
  this->Bind(wxEVT_PAINT, &XDialogWindow::OnPaint, this);
  this->Bind(wxEVT_ERASE_BACKGROUND, &XDialogWindow::OnEraseBackground, this);
  this->Bind(wxEVT_SIZE, &XDialogWindow::OnSize, this);
  BindBehaviourEvents();
}

// Timers are stopped first, so that none can call OnTimer on a window that is half destroyed.
template <class Base>
XDialogWindow<Base>::~XDialogWindow() {
  for (auto& [id, timer] : timers_) timer->Stop();
  timers_.clear();
}

// There is one timer for each id. Starting one that already runs restarts it with the new period.
template <class Base>
void XDialogWindow<Base>::SetDialogTimer(unsigned id, int periodMs) {
  auto& timer = timers_[id];
  if (!timer) timer = std::make_unique<XDialogTimer>(this, id);
  timer->Start(periodMs);
}

// The stopped timer stays in the map for the next start; an unknown id is ignored.
template <class Base>
void XDialogWindow<Base>::KillDialogTimer(unsigned id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->Stop();
}

template <class Base>
bool XDialogWindow<Base>::IsDialogTimerRunning(unsigned id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->IsRunning();
}

template <class Base>
void XDialogWindow<Base>::StartSkinTimer(int periodMs) {
  SetDialogTimer(kSkinTimerId, periodMs);
}

// Stops the skin timer and timer 0; timers with other ids keep running.
template <class Base>
void XDialogWindow<Base>::StopTimers() {
  KillDialogTimer(kSkinTimerId);
  KillDialogTimer(0);
}

template <class Base>
void XDialogWindow<Base>::NumberStaticChildren() {
  // Unnamed static texts have no id of their own (wx gives them one from its automatic range);
  // they are numbered from 30000 in window order so that objects can bind to them.
  for (wxWindow* child : this->GetChildren()) {
    int id = child->GetId();
    bool unnamed = id == wxID_ANY || id == wxID_STATIC || (id >= wxID_AUTO_LOWEST && id <= wxID_AUTO_HIGHEST);
    if (unnamed && dynamic_cast<wxStaticText*>(child)) child->SetId(NextStaticItemId());
  }
}

// Validators fill the controls first, then the update handlers run for the whole window tree.
template <class Base>
void XDialogWindow<Base>::InitDialogControls() {
  this->TransferDataToWindow();
  this->UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

template <class Base>
XRect XDialogWindow<Base>::WindowNormalRect() {
  wxRect r = this->GetRect();
  if (r.width <= 0 || r.height <= 0) return XRect{};
  // Converts to inclusive edges: x = 10 with width 100 gives right = 109.
  return XRect{r.x, r.y, r.x + r.width - 1, r.y + r.height - 1};
}

// Type 1 adds the caption and the resizing border, 2 removes both, and other values keep the
// present style.
template <class Base>
void XDialogWindow<Base>::ForceFrameType(int type) {
  // A child window has no frame of its own to give or take.
  if (!kTopLevel) return;
  long style = this->GetWindowStyleFlag();
  const long frame = wxCAPTION | wxRESIZE_BORDER;
  if (type == 1) style |= frame;
  if (type == 2) style &= ~frame;
  this->SetWindowStyleFlag(style);
}

// The wrapper belongs to controls_ and is reused while the id leads to the same window. Once
// another window has the id, the wrapper is replaced and pointers to the old one are dead.
template <class Base>
XDialogControl* XDialogWindow<Base>::FindDialogItem(int id) {
  if (id == 0) return nullptr;
  wxWindow* w = this->FindWindow(id);
  // FindWindow can return the window itself, which is not one of its own items.
  if (!w || w == this) return nullptr;
  auto& slot = controls_[id];
  if (!slot || slot->Window() != w) slot = std::make_unique<WxDialogControl>(w);
  return slot.get();
}

namespace {

// Searches depth first, but does not enter top-level windows or nested skinned ones, whose
// controls may use the same ids.
wxWindow* FindOwnChild(wxWindow* parent, int id) {
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel() || dynamic_cast<XDialogBehaviour*>(child)) continue;
    if (child->GetId() == id) return child;
    if (wxWindow* w = FindOwnChild(child, id)) return w;
  }
  return nullptr;
}

}  // namespace

// Shares controls_ with FindDialogItem. If the two find different windows for one id, each call
// replaces the other's wrapper.
template <class Base>
XDialogControl* XDialogWindow<Base>::FindOwnDialogItem(int id) {
  if (id == 0) return nullptr;
  wxWindow* w = FindOwnChild(this, id);
  if (!w) return nullptr;
  auto& slot = controls_[id];
  if (!slot || slot->Window() != w) slot = std::make_unique<WxDialogControl>(w);
  return slot.get();
}

// Calls may nest: the first one shows the busy cursor and the matching last EndWaitCursor removes
// it. A surplus end is ignored.
template <class Base>
void XDialogWindow<Base>::BeginWaitCursor() {
  if (waitDepth_++ == 0) wxBeginBusyCursor();
}

template <class Base>
void XDialogWindow<Base>::EndWaitCursor() {
  if (waitDepth_ > 0 && --waitDepth_ == 0) wxEndBusyCursor();
}

// A window that was maximized before it was minimized needs both steps. A panel has neither state,
// so its version is empty.
template <class Base>
void XDialogWindow<Base>::RestoreWindow() {
  if constexpr (kTopLevel) {
    if (this->IsIconized()) this->Iconize(false);
    if (this->IsMaximized()) this->Maximize(false);
  }
}

template <class Base>
void XDialogWindow<Base>::MaximizeWindow() {
  if constexpr (kTopLevel) this->Maximize(true);
}

template <class Base>
void XDialogWindow<Base>::RedrawFrame() {
  this->Refresh(false);
}

template <class Base>
void XDialogWindow<Base>::InvalidateObjectRect(const XDialogObject* object) {
  if (!object || !object->IsPlaced()) return;
  const XRect& r = object->rect;
  if (r.right < r.left || r.bottom < r.top) return;
  // The object's rectangle is inclusive; one pixel more on each side for its frame.
  this->RefreshRect(wxRect(r.left - 1, r.top - 1, r.right - r.left + 3, r.bottom - r.top + 3), false);
}

template <class Base>
void XDialogWindow<Base>::OnPaint(wxPaintEvent&) {
  // The paint DC must exist even when nothing is drawn, or the system may keep sending paint
  // events for the same area.
  wxPaintDC dc(this);
  wxSize size = this->GetClientSize();
  if (size.x <= 0 || size.y <= 0) return;
  if (!SkinActive()) {
    // The plain dialog: its background in the button-face colour behind its controls.
    dc.SetBackground(wxBrush(ToWxColour(SkinSysColor(kColorBtnFace))));
    dc.Clear();
    return;
  }
  // While drawing is suspended the canvas is kept up to date, but the window still shows its old
  // picture.
  if (DrawingSuspended()) {
    PaintToCanvas(paintCanvas_, size.x, size.y, nullptr, nullptr);
    return;
  }
  // The area to repaint, as a region of the surface.
  XRegion update;
  for (wxRegionIterator it(this->GetUpdateRegion()); it; ++it) {
    wxRect r = it.GetRect();
    update.Union(XRegion::FromRect(r.x, r.y, r.x + r.width, r.y + r.height));
  }
  XRegion excluded;
  // An empty update region is passed as null, which means no limit. If nothing could be painted,
  // nothing is copied.
  if (!PaintToCanvas(paintCanvas_, size.x, size.y, update.IsEmpty() ? nullptr : &update, &excluded)) return;
  if (!excluded.IsEmpty()) {
    // Controls marked '!' are never painted over: the copy leaves their areas out.
    wxRegion clip(0, 0, size.x + kPaintMargin, size.y + kPaintMargin);
    for (const XRect& r : excluded.Rects()) clip.Subtract(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    dc.SetDeviceClippingRegion(clip);
  }
  BlitCanvas(dc, paintCanvas_, XRect{0, 0, size.x + kPaintMargin, size.y + kPaintMargin}, 0, 0);
  RefreshChildWindows();
  ReportNestingLater();
}

template <class Base>
void XDialogWindow<Base>::ReportNestingLater() {
  // Tested before the message is taken, so a later one is not removed and lost while this flag is
  // set.
  if (nestingQueued_) return;
  std::string text = TakeNestingMessage();
  if (text.empty()) return;
  nestingQueued_ = true;
  // Never a modal box inside a paint: it would paint and tick again beneath itself.
  this->CallAfter([text]() { ShowUserMessage(text); });
}

// With a canvas given, the drawing goes there and nothing more is done. Without one, a temporary
// surface for the window is filled with the erase colour and drawn on.
template <class Base>
void XDialogWindow<Base>::LayoutAndDraw(DibCanvas* dc, const XRegion* clip) {
  if (!SkinActive()) return;
  if (dc) {
    XDialogCore::LayoutAndDraw(dc, clip);
    return;
  }
  {
    XD_EasyDC easy(this, false);
    DibCanvas* mem = easy.GetMemDC();
    if (mem->IsActive()) {
      mem->FillSolidRect(0, 0, mem->Width(), mem->Height(), Settings().eraseColor);
      XDialogCore::LayoutAndDraw(mem, clip);
      // The clip is lifted first, so that custom drawing is not confined to it.
      mem->SelectClipRgn(nullptr);
      OnCustomDraw(mem);
    }
  }
  // The temporary surface is destroyed at the brace above, before the child windows are dealt
  // with.
  RefreshChildWindows();
  ReportNestingLater();
}

template <class Base>
void XDialogWindow<Base>::OnEraseBackground(wxEraseEvent& event) {
  switch (EraseBackground()) {
    // The event is not passed on, so wx does not erase the background either.
    case EraseAction::Skip: return;
    case EraseAction::FillButtonFace:
    case EraseAction::FillEraseColor: {
      wxDC* dc = event.GetDC();
      if (!dc) return;
      COLORREF c = SkinActive() ? Settings().eraseColor : SkinSysColor(kColorBtnFace);
      dc->SetBackground(wxBrush(ToWxColour(c)));
      dc->Clear();
      return;
    }
  }
}

template <class Base>
void XDialogWindow<Base>::OnSize(wxSizeEvent& event) {
  // Passing the event on lets the default handling, such as the sizer layout, take place as well.
  event.Skip();
  if (!SkinActive()) return;
  HandleSize(WindowMaximized());
  this->Refresh(false);
}

template <class Base>
void XDialogWindow<Base>::ApplyCornerSize(int cornerSize) {
  // Only a top-level window can be shaped; a child's corners stay square and the skin paints
  // them.
  if constexpr (kTopLevel) {
    if (cornerSize < 0) cornerSize = 0;
    const bool shaped = this->HasFlag(wxFRAME_SHAPED);
    // A maximized window fills the screen and has square corners; an empty region takes an earlier
    // shape away.
    if (cornerSize == 0 || this->IsMaximized()) {
      if (shaped) this->SetShape(wxRegion());
      return;
    }
    // The shape may be given once the window exists; the style flag only allows it.
    if (!shaped) this->SetWindowStyleFlag(this->GetWindowStyleFlag() | wxFRAME_SHAPED);
    wxSize size = this->GetSize();
    XRect r{0, 0, size.x, size.y};
    // Unless the frame type is 2, the shape lies 3 pixels inside the window: 200 by 100 gives 3,
    // 3, 197, 97.
    if (Settings().frameType != 2) r = XRect{3, 3, size.x - 3, size.y - 3};
    XRegion region;
    CreateRoundedRegion(&region, &r, cornerSize);
    wxRegion shape;
    for (const XRect& q : region.Rects()) shape.Union(wxRect(q.left, q.top, q.right - q.left, q.bottom - q.top));
    // Where the platform cannot shape a window, the corners stay square; the skin paints them.
    if (!this->SetShape(shape)) return;
    this->Refresh(true);
  } else {
    (void)cornerSize;
  }
}

template <class Base>
XSize XDialogWindow<Base>::ClientSize() {
  wxSize s = this->GetClientSize();
  return XSize{s.x, s.y};
}

template <class Base>
void XDialogWindow<Base>::InvalidateAll(bool erase) {
  this->Refresh(erase);
}

// Lists direct children in window order. They are looked up by id, so a child with id 0 is left
// out and two with the same id give the same wrapper twice.
template <class Base>
std::vector<XDialogControl*> XDialogWindow<Base>::ChildControls() {
  std::vector<XDialogControl*> list;
  for (wxWindow* child : this->GetChildren()) {
    int id = child->GetId();
    if (XDialogControl* c = FindDialogItem(id)) list.push_back(c);
  }
  return list;
}

// Hides the native children when the settings ask for it, and otherwise does nothing. It runs
// after each completed paint, so a child shown in between is hidden again.
template <class Base>
void XDialogWindow<Base>::RefreshChildWindows() {
  if (!Settings().hideDialogItems) return;
  for (wxWindow* child : this->GetChildren())
    if (child->IsShown()) child->Hide();
}

// The template's bodies are in this source file, so each base class in use must be instantiated
// here, or linking fails.
template class XDialogWindow<wxDialog>;
template class XDialogWindow<wxPanel>;

// ---- The two forms -------------------------------------------------------------------------

XDialog::XDialog(unsigned idd, wxWindow* parent) : XDialogWindow<wxDialog>(idd, parent) {}

// Loads the named layout into this existing object, so the events bound in the constructor stay in
// force. False means that it could not be loaded.
bool XDialog::CreateFromResource(const wxString& name) {
  return wxXmlResource::Get()->LoadDialog(this, ParentWindow(), name);
}

// The wx id is an automatic one; the idd given to the constructor is not used for it.
bool XDialog::Create(const wxString& title, const wxPoint& pos, const wxSize& size, long style) {
  return wxDialog::Create(ParentWindow(), wxID_ANY, title, pos, size, style);
}

XDialogPanel::XDialogPanel(unsigned idd, wxWindow* parent) : XDialogWindow<wxPanel>(idd, parent) {}

bool XDialogPanel::CreateFromResource(const wxString& name) {
  return wxXmlResource::Get()->LoadPanel(this, ParentWindow(), name);
}

// A panel has no title; otherwise this works as for the dialog, and the parent is the one given to
// the constructor.
bool XDialogPanel::Create(const wxPoint& pos, const wxSize& size, long style) {
  return wxPanel::Create(ParentWindow(), wxID_ANY, pos, size, style);
}
