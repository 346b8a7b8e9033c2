// The sound player of the program: wx's sound where it can play (Windows, or OSS), and the
// media engine (GStreamer here) where it cannot, through a hidden media control on the program's
// main window.
#include <wx/app.h>
#include <wx/log.h>
#include <wx/mediactrl.h>
#include <wx/sound.h>
#include <wx/weakref.h>

#include "platform/Files.h"
#include "platform/Sound.h"
#include "platform/WxText.h"

namespace plat {

namespace {

wxWeakRef<wxMediaCtrl> g_mediaPlayer;

bool PlayThroughMedia(const wxString& file) {
  wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (!top) return false;
  if (!g_mediaPlayer || g_mediaPlayer->GetParent() != top) {
    auto* ctrl = new wxMediaCtrl();
    if (!ctrl->Create(top, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(1, 1), 0)) {
      delete ctrl;
      return false;
    }
    ctrl->Hide();
    ctrl->Bind(wxEVT_MEDIA_LOADED, [ctrl](wxMediaEvent&) { ctrl->Play(); });
    g_mediaPlayer = ctrl;
  }
  g_mediaPlayer->Stop();
  return g_mediaPlayer->Load(file);
}

}  // namespace

void InstallSoundPlayer() {
  SetSoundPlayer([](const std::string& path) {
    if (!wxTheApp || !FileExists(path)) return false;
    const wxString file = ToWx(path);
    wxLogNull quiet;  // a sound system that cannot play says so only through the return value
    static wxSound sound;
    if (sound.Create(file) && sound.Play(wxSOUND_ASYNC)) return true;
    return PlayThroughMedia(file);
  });
}

}  // namespace plat
