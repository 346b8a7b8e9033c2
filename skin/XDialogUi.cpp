#include "skin/XDialog.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "skin/WxSkinServices.h"

// One numbered timer of the dialog.
class XDialog::Timer : public wxTimer {
 public:
  Timer(XDialog* owner, unsigned id) : owner_(owner), id_(id) {}
  void Notify() override { owner_->OnTimer(id_); }

 private:
  XDialog* owner_;
  unsigned id_;
};

XDialog::XDialog(unsigned idd, wxWindow* parent) : XDialogCore(idd), parent_(parent) {
  InstallWxSkinServices();
  // The whole face is painted from the surface; nothing is erased first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &XDialog::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, &XDialog::OnEraseBackground, this);
  Bind(wxEVT_SIZE, &XDialog::OnSize, this);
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
    if (unnamed && wxDynamicCast(child, wxStaticText)) child->SetId(NextStaticItemId());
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
  const int margin = 32;
  if (size.x <= 0 || size.y <= 0) return;
  if (!paintCanvas_.IsActive() || paintCanvas_.Width() < size.x + margin || paintCanvas_.Height() < size.y + margin) {
    if (!paintCanvas_.Create(size.x + margin + 20, size.y + margin + 20, Settings().eraseColor)) return;
  }
  paintCanvas_.SelectClipRgn(nullptr);
  paintCanvas_.FillSolidRect(0, 0, size.x + margin, size.y + margin,
                             SkinActive() ? Settings().eraseColor : SkinSysColor(kColorBtnFace));
  if (SkinActive()) {
    // The area to repaint, as a region of the surface.
    XRegion update;
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
      wxRect r = it.GetRect();
      update.Union(XRegion::FromRect(r.x, r.y, r.x + r.width, r.y + r.height));
    }
    LayoutAndDraw(&paintCanvas_, update.IsEmpty() ? nullptr : &update);
    paintCanvas_.SelectClipRgn(nullptr);
    OnCustomDraw(&paintCanvas_);
    paintCanvas_.SelectClipRgn(nullptr);
  }
  BlitCanvas(dc, paintCanvas_, XRect{0, 0, size.x, size.y}, 0, 0);
}

void XDialog::OnEraseBackground(wxEraseEvent&) {
  // The paint covers the whole client area.
}

void XDialog::OnSize(wxSizeEvent& event) {
  event.Skip();
  Refresh(false);
}
