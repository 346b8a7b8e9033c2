/*
 * Gives the common dialogs their wx services: layouts from embedded XRC, numbered timers, the Ctrl
 * reader, painting through an off-screen surface and line-break conversion. LoadDialogLayout loads
 * the shared resources before it looks up a layout, and PaintFromCanvas keeps the caller's surface
 * between paints while its size fits.
 */
#include "skin/dialogs/CommonDialogUi.h"

#include <wx/dcclient.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "skin/WxSkinServices.h"

extern const char* const kCommonDialogsXrc;

bool LoadCommonDialogResources() { return plat::LoadEmbeddedXrc(kCommonDialogsXrc, "di7-common-dialogs.xrc"); }

bool LoadDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name) {
  if (!LoadCommonDialogResources()) return false;
  return wxXmlResource::Get()->LoadDialog(dialog, parent, name);
}

void InstallKeyboardCtrlReader() {
  if (!HasCtrlHeldReader()) SetCtrlHeldReader([] { return wxGetKeyState(WXK_CONTROL); });
}

void DialogTimers::Start(unsigned id, int periodMs) {
  auto& timer = timers_[id];
  if (!timer) timer = std::make_unique<Timer>(this, id);
  timer->Start(periodMs);
}

void DialogTimers::Stop(unsigned id) {
  auto it = timers_.find(id);
  // Stopped but kept in the map: a tick may stop its own timer, whose Notify is still running.
  if (it != timers_.end()) it->second->Stop();
}

void DialogTimers::StopAll() {
  for (auto& [id, timer] : timers_) timer->Stop();
}

bool DialogTimers::IsRunning(unsigned id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->IsRunning();
}

void PaintFromCanvas(wxWindow* window, DibCanvas& canvas, const std::function<void(DibCanvas*, const XRect&)>& draw) {
  // Created before the early returns, since a wx paint handler has to make a wxPaintDC even when
  // it draws nothing.
  wxPaintDC dc(window);
  wxSize size = window->GetClientSize();
  if (size.x <= 0 || size.y <= 0) return;
  InstallWxSkinServices();
  if (!canvas.IsActive() || canvas.Width() != size.x || canvas.Height() != size.y) {
    if (!canvas.Create(size.x, size.y, RGB(255, 255, 255))) return;
  }
  canvas.SelectClipRgn(nullptr);
  XRect client{0, 0, size.x, size.y};
  draw(&canvas, client);
  BlitCanvas(dc, canvas, client, 0, 0);
}

wxString ToWxLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR LF counts as one break: a, CR, LF, b, CR, c becomes a, LF, b, LF, c.
    if (text[i] == '\r') {
      lines += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      lines += text[i];
    }
  }
  return plat::ToWx(lines);
}
