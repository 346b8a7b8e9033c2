// The player's media control: the media engine's control (wx's, GStreamer here, from the media
// module that platform/MediaModuleUi.h loads) behind the few operations the player uses, with
// the transport bar that the control itself does not draw.
//
// The backend opens media asynchronously: SetURL returns at once and the media is ready later.
// The wrapper hides that: the play state reads 9 while the media opens, 0 with no media or a
// source that did not open, 1 stopped, 2 paused, 3 playing; a position put before the media is
// ready, or while it is stopped, is kept, returned by GetCurrentPosition and applied as soon as
// it can be (when the media is ready, or at the next Play). A Play and then a Pause while the
// media opens leave it paused once ready. Seconds are doubles.
//
// The bottom 45 pixels are the bar: play/pause, stop, a seek bar with the time and a volume
// slider. Above it, when the control is taller, the picture.
#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include <string>

class MediaEngineCtrl;

class MediaPlayerCtrl : public wxPanel {
 public:
  static constexpr int kBarHeight = 45;

  MediaPlayerCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
  ~MediaPlayerCtrl() override;

  // False when the media control could not be made (the media module or the engine missing):
  // the player is unusable.
  bool IsUsable() const { return media_ != nullptr; }

  // A file path or an http/https address (Windows-1255); empty empties the control.
  void SetURL(const std::string& url);
  const std::string& URL() const { return url_; }
  // How many sources were handed to the backend so far.
  int Loads() const { return loads_; }
  int GetPlayState() const;
  void Play();
  void Pause();
  void Stop();
  double GetCurrentPosition() const;
  void SetCurrentPosition(double seconds);
  // 0 until the media is ready.
  double GetDuration() const;
  // 0 to 1.
  void SetVolume(double volume);
  double GetVolume() const { return volume_; }

  // The bar's parts, in the control's coordinates (for the mouse and for tests).
  wxRect PlayButtonRect() const;
  wxRect StopButtonRect() const;
  wxRect SeekBarRect() const;
  wxRect VolumeRect() const;

 private:
  void OnLoaded(wxCommandEvent& event);
  void OnFinished(wxCommandEvent& event);
  void OnPoll(wxTimerEvent& event);
  void OnPaintBar(wxPaintEvent& event);
  void OnBarMouse(wxMouseEvent& event);
  void OnSize(wxSizeEvent& event);
  void LayoutChildren();
  void BecomeReady();
  void ApplyPendingPosition();

  MediaEngineCtrl* media_ = nullptr;  // a child window: destroyed with this one
  wxWindow* bar_ = nullptr;
  wxTimer poll_;
  std::string url_;
  bool opening_ = false;
  bool ready_ = false;
  bool failed_ = false;
  bool playWanted_ = false;   // Play while opening: starts when ready
  bool pauseWanted_ = false;  // Play then Pause while opening: paused when ready
  bool stopped_ = true;       // stopped (or never started) since the media opened
  double pending_ = -1.0;     // a position waiting to be applied
  double volume_ = 1.0;
  int seekTries_ = 0;
  int loads_ = 0;  // seeks asked for the pending position
};
