#include "skin/XDialog.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "foundation/messages/UserMessage.h"
#include "skin/WxSkinServices.h"
#include "skin/XD_EasyDC.h"

// One numbered timer of the dialog.
class XDialog::Timer : public wxTimer {
 public:
  Timer(XDialog* owner, unsigned id) : owner_(owner), id_(id) {}
  void Notify() override { owner_->OnTimer(id_); }

 private:
  XDialog* owner_;
  unsigned id_;
};

XDialog::XDialog(unsigned idd, wxWindow* parent) : XDialogBehaviour(idd), parent_(parent) {
  InstallWxSkinServices();
  // The whole face is painted from the surface; nothing is erased first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &XDialog::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, &XDialog::OnEraseBackground, this);
  Bind(wxEVT_SIZE, &XDialog::OnSize, this);
  BindBehaviourEvents();
}

XDialog::~XDialog() {
  for (auto& [id, timer] : timers_) timer->Stop();
  timers_.clear();
}

bool XDialog::CreateFromResource(const wxString& name) {
  return wxXmlResource::Get()->LoadDialog(this, parent_, name);
}

bool XDialog::Create(const wxString& title, const wxPoint& pos, const wxSize& size, long style) {
  return wxDialog::Create(parent_, wxID_ANY, title, pos, size, style);
}

void XDialog::SetDialogTimer(unsigned id, int periodMs) {
  auto& timer = timers_[id];
  if (!timer) timer = std::make_unique<Timer>(this, id);
  timer->Start(periodMs);
}

void XDialog::KillDialogTimer(unsigned id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->Stop();
}

bool XDialog::IsDialogTimerRunning(unsigned id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->IsRunning();
}

void XDialog::StartSkinTimer(int periodMs) { SetDialogTimer(kSkinTimerId, periodMs); }

void XDialog::StopTimers() {
  KillDialogTimer(kSkinTimerId);
  KillDialogTimer(0);
}

void XDialog::NumberStaticChildren() {
  // Unnamed static texts have no id of their own (wx gives them one from its automatic range);
  // they are numbered from 30000 in window order so that objects can bind to them.
  for (wxWindow* child : GetChildren()) {
    int id = child->GetId();
    bool unnamed = id == wxID_ANY || id == wxID_STATIC || (id >= wxID_AUTO_LOWEST && id <= wxID_AUTO_HIGHEST);
    if (unnamed && dynamic_cast<wxStaticText*>(child)) child->SetId(NextStaticItemId());
  }
}

void XDialog::InitDialogControls() {
  TransferDataToWindow();
  UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

XRect XDialog::WindowNormalRect() {
  wxRect r = GetRect();
  if (r.width <= 0 || r.height <= 0) return XRect{};
  return XRect{r.x, r.y, r.x + r.width - 1, r.y + r.height - 1};
}

void XDialog::ForceFrameType(int type) {
  long style = GetWindowStyleFlag();
  const long frame = wxCAPTION | wxRESIZE_BORDER;
  if (type == 1) style |= frame;
  if (type == 2) style &= ~frame;
  SetWindowStyleFlag(style);
}

XDialogControl* XDialog::FindDialogItem(int id) {
  if (id == 0) return nullptr;
  wxWindow* w = FindWindow(id);
  if (!w || w == this) return nullptr;
  auto& slot = controls_[id];
  if (!slot || slot->Window() != w) slot = std::make_unique<WxDialogControl>(w);
  return slot.get();
}

void XDialog::BeginWaitCursor() {
  if (waitDepth_++ == 0) wxBeginBusyCursor();
}

void XDialog::EndWaitCursor() {
  if (waitDepth_ > 0 && --waitDepth_ == 0) wxEndBusyCursor();
}

void XDialog::RestoreWindow() {
  if (IsIconized()) Iconize(false);
  if (IsMaximized()) Maximize(false);
}

void XDialog::MaximizeWindow() { Maximize(true); }

void XDialog::RedrawFrame() { Refresh(false); }

void XDialog::InvalidateObjectRect(const XDialogObject* object) {
  if (!object || !object->IsPlaced()) return;
  const XRect& r = object->rect;
  if (r.right < r.left || r.bottom < r.top) return;
  // The object's rectangle is inclusive; one pixel more on each side for its frame.
  RefreshRect(wxRect(r.left - 1, r.top - 1, r.right - r.left + 3, r.bottom - r.top + 3), false);
}

void XDialog::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  wxSize size = GetClientSize();
  if (size.x <= 0 || size.y <= 0) return;
  if (!SkinActive()) {
    // The plain dialog: its background in the button-face colour behind its controls.
    dc.SetBackground(wxBrush(ToWxColour(SkinSysColor(kColorBtnFace))));
    dc.Clear();
    return;
  }
  if (DrawingSuspended()) {
    PaintToCanvas(paintCanvas_, size.x, size.y, nullptr, nullptr);
    return;
  }
  // The area to repaint, as a region of the surface.
  XRegion update;
  for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
    wxRect r = it.GetRect();
    update.Union(XRegion::FromRect(r.x, r.y, r.x + r.width, r.y + r.height));
  }
  XRegion excluded;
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

void XDialog::ReportNestingLater() {
  if (nestingQueued_) return;
  std::string text = TakeNestingMessage();
  if (text.empty()) return;
  nestingQueued_ = true;
  // Never a modal box inside a paint: it would paint and tick again beneath itself.
  CallAfter([text]() { ShowUserMessage(text); });
}

void XDialog::LayoutAndDraw(DibCanvas* dc, const XRegion* clip) {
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
      mem->SelectClipRgn(nullptr);
      OnCustomDraw(mem);
    }
  }
  RefreshChildWindows();
  ReportNestingLater();
}

void XDialog::OnEraseBackground(wxEraseEvent& event) {
  switch (EraseBackground()) {
    case EraseAction::Skip:
      return;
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

void XDialog::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (!SkinActive()) return;
  HandleSize(IsMaximized());
  Refresh(false);
}

void XDialog::ApplyCornerSize(int cornerSize) {
  if (cornerSize < 0) cornerSize = 0;
  const bool shaped = HasFlag(wxFRAME_SHAPED);
  if (cornerSize == 0 || IsMaximized()) {
    if (shaped) SetShape(wxRegion());
    return;
  }
  // The shape may be given once the window exists; the style flag only allows it.
  if (!shaped) SetWindowStyleFlag(GetWindowStyleFlag() | wxFRAME_SHAPED);
  wxSize size = GetSize();
  XRect r{0, 0, size.x, size.y};
  if (Settings().frameType != 2) r = XRect{3, 3, size.x - 3, size.y - 3};
  XRegion region;
  CreateRoundedRegion(&region, &r, cornerSize);
  wxRegion shape;
  for (const XRect& q : region.Rects()) shape.Union(wxRect(q.left, q.top, q.right - q.left, q.bottom - q.top));
  // Where the platform cannot shape a window, the corners stay square; the skin paints them.
  if (!SetShape(shape)) return;
  Refresh(true);
}

XSize XDialog::ClientSize() {
  wxSize s = GetClientSize();
  return XSize{s.x, s.y};
}

void XDialog::InvalidateAll(bool erase) { Refresh(erase); }

std::vector<XDialogControl*> XDialog::ChildControls() {
  std::vector<XDialogControl*> list;
  for (wxWindow* child : GetChildren()) {
    int id = child->GetId();
    if (XDialogControl* c = FindDialogItem(id)) list.push_back(c);
  }
  return list;
}

void XDialog::RefreshChildWindows() {
  if (!Settings().hideDialogItems) return;
  for (wxWindow* child : GetChildren())
    if (child->IsShown()) child->Hide();
}
