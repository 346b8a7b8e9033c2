// The sound player of the program: wx's sound where it can play (Windows, or OSS), and the
// media engine (GStreamer here, from the media module loaded with the first such sound) where it
// cannot, through a hidden media control on the program's main window.
#include <wx/app.h>
#include <wx/log.h>
#include <wx/sound.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/Files.h"
#include "platform/MediaModuleUi.h"
#include "platform/Sound.h"
#include "platform/WxText.h"

namespace plat {

namespace {

// The hidden control and its window; the control is gone when the window is.
wxWeakRef<wxWindow> g_mediaWindow;
MediaEngineCtrl* g_mediaPlayer = nullptr;

bool PlayThroughMedia(const wxString& file) {
  wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (!top) return false;
  if (!g_mediaWindow || g_mediaWindow->GetParent() != top) {
    const MediaModuleApi* api = MediaModule::Get().Api();
    MediaEngineCtrl* ctrl = api ? api->create(top, wxDefaultPosition, wxSize(1, 1), 0) : nullptr;
    if (!ctrl) return false;
    ctrl->Window()->Hide();
    ctrl->Window()->Bind(wxEventTypeTag<wxCommandEvent>(api->loaded), [ctrl](wxCommandEvent&) { ctrl->Play(); });
    g_mediaWindow = ctrl->Window();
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
