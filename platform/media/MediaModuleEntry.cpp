// The media module (di7_media): the one place that links wx's media library and through it the
// media engine (GStreamer). The program loads it at run time (see platform/MediaModuleUi.h).
#include <wx/mediactrl.h>

#include "platform/MediaModuleUi.h"

namespace {

// wx's media control behind the program's own interface: the window and its control are one
// object, destroyed with the window.
class EngineCtrl final : public wxMediaCtrl, public MediaEngineCtrl {
 public:
  wxWindow* Window() override { return this; }
  bool Load(const wxString& file) override { return wxMediaCtrl::Load(file); }
  bool LoadURI(const wxString& uri) override { return wxMediaCtrl::LoadURI(uri); }
  bool Play() override { return wxMediaCtrl::Play(); }
  bool Pause() override { return wxMediaCtrl::Pause(); }
  bool Stop() override { return wxMediaCtrl::Stop(); }
  State GetState() override {
    switch (wxMediaCtrl::GetState()) {
      case wxMEDIASTATE_PLAYING: return State::Playing;
      case wxMEDIASTATE_PAUSED: return State::Paused;
      default: return State::Stopped;
    }
  }
  long long Tell() override { return wxMediaCtrl::Tell(); }
  long long Length() override { return wxMediaCtrl::Length(); }
  bool Seek(long long milliseconds) override { return wxMediaCtrl::Seek(static_cast<wxFileOffset>(milliseconds)) >= 0; }
  bool SetVolume(double volume) override { return wxMediaCtrl::SetVolume(volume); }
};

MediaEngineCtrl* Create(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style) {
  auto* ctrl = new EngineCtrl();
  if (!ctrl->Create(parent, wxID_ANY, wxString(), pos, size, style)) {
    delete ctrl;
    return nullptr;
  }
  return ctrl;
}

}  // namespace

extern "C" WXEXPORT const MediaModuleApi* di7_media_module_api() {
  static const MediaModuleApi api{kMediaModuleVersion, &Create, wxEVT_MEDIA_LOADED, wxEVT_MEDIA_FINISHED};
  return &api;
}
