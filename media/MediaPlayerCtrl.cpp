/*
 * Plays a recording through the engine control that the media module creates, above a bar this
 * class draws and handles itself. SetURL starts an opening that BecomeReady ends, called from the
 * engine's loaded event or from the poll timer. Until then Play and Pause are kept as wishes, and
 * a position stays in pending_ until a seek has taken effect. stopped_ is the control's own flag
 * and outranks the engine's state, so GetPlayState, the position and the seeking all depend on it.
 * Painting and mouse handling share the same rectangle methods.
 */
#include "media/MediaPlayerCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>

#include "media/MediaBookmark.h"
#include "platform/Files.h"
#include "platform/MediaModuleUi.h"
#include "platform/WxText.h"

namespace {

constexpr int kPollMs = 100;
constexpr int kButton = 30;
// At one try per 100 ms poll this is about two seconds of repeated seeking.
constexpr int kMaxSeekTries = 20;

bool IsAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

MediaPlayerCtrl::MediaPlayerCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxBORDER_NONE), poll_(this) {
  SetBackgroundColour(*wxBLACK);
  // The media module is loaded with the first control; without it (or without the engine)
  // the control has no media and the player says it cannot be shown.
  const MediaModule& module = MediaModule::Get();
  const MediaModuleApi* api = module.Api();
  if (api) {
    wxLogNull quiet;
    media_ = api->create(this, wxPoint(0, 0), wxSize(10, 10), wxBORDER_NONE);
  } else {
    wxLogDebug("Unable to create the media control: %s", module.Detail().c_str());
  }
  bar_ = new wxWindow(this, wxID_ANY, wxPoint(0, 0), wxSize(10, kBarHeight), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
  // wxAutoBufferedPaintDC requires this style, and OnPaintBar then has to paint the whole bar.
  bar_->SetBackgroundStyle(wxBG_STYLE_PAINT);
  bar_->Bind(wxEVT_PAINT, &MediaPlayerCtrl::OnPaintBar, this);
  bar_->Bind(wxEVT_LEFT_DOWN, &MediaPlayerCtrl::OnBarMouse, this);
  bar_->Bind(wxEVT_MOTION, &MediaPlayerCtrl::OnBarMouse, this);
  if (media_) {
    // The event types are values the module supplies at run time, so they are wrapped as tags for
    // Bind.
    media_->Window()->Bind(wxEventTypeTag<wxCommandEvent>(api->loaded), &MediaPlayerCtrl::OnLoaded, this);
    media_->Window()->Bind(wxEventTypeTag<wxCommandEvent>(api->finished), &MediaPlayerCtrl::OnFinished, this);
  }
  Bind(wxEVT_TIMER, &MediaPlayerCtrl::OnPoll, this);
  Bind(wxEVT_SIZE, &MediaPlayerCtrl::OnSize, this);
  poll_.Start(kPollMs);
  LayoutChildren();
}

MediaPlayerCtrl::~MediaPlayerCtrl() {
  poll_.Stop();
  if (media_) {
    wxLogNull quiet;
    media_->Stop();
  }
}

void MediaPlayerCtrl::SetURL(const std::string& url) {
  url_ = url;
  ++loads_;
  opening_ = ready_ = failed_ = playWanted_ = pauseWanted_ = false;
  stopped_ = true;
  // A negative value means that no seek is waiting.
  pending_ = -1.0;
  seekTries_ = 0;
  if (!media_) {
    failed_ = !url.empty();
    bar_->Refresh();
    return;
  }
  wxLogNull quiet;
  media_->Stop();
  if (url.empty()) {
    media_->Load(wxString());
    bar_->Refresh();
    return;
  }
  bool started = false;
  if (IsAddress(url)) {
    started = media_->LoadURI(plat::ToWx(url));
  } else if (plat::FileExists(url)) {
    wxFileName name(plat::ToWx(plat::ToSystemPath(url)));
    name.MakeAbsolute();
    started = media_->Load(name.GetFullPath());
  }
  // Success here means that loading has begun; ready_ waits for BecomeReady. A path that is
  // neither an address nor an existing file fails at once.
  opening_ = started;
  failed_ = !started;
  bar_->Refresh();
}

// Returns 0 for nothing loaded or a failure, 9 while opening, 1 stopped, 2 paused and 3 playing.
// The control's own flags are tested before the engine is asked.
int MediaPlayerCtrl::GetPlayState() const {
  if (url_.empty() || failed_ || !media_) return 0;
  if (opening_) return 9;
  if (stopped_) return 1;
  switch (media_->GetState()) {
    case MediaEngineCtrl::State::Playing: return 3;
    case MediaEngineCtrl::State::Paused: return 2;
    default: return 1;
  }
}

void MediaPlayerCtrl::Play() {
  if (!media_ || url_.empty() || failed_) return;
  if (opening_) {
    playWanted_ = true;
    pauseWanted_ = false;
    return;
  }
  wxLogNull quiet;
  // Cleared before ApplyPendingPosition, which does nothing while stopped_ is set.
  stopped_ = false;
  media_->Play();
  ApplyPendingPosition();
  bar_->Refresh();
}

void MediaPlayerCtrl::Pause() {
  if (!media_ || url_.empty() || failed_) return;
  if (opening_) {
    // A pause after a play asked for during the opening: the media opens paused.
    if (playWanted_) pauseWanted_ = true;
    playWanted_ = false;
    return;
  }
  if (stopped_) return;
  wxLogNull quiet;
  media_->Pause();
  bar_->Refresh();
}

void MediaPlayerCtrl::Stop() {
  if (!media_) return;
  playWanted_ = pauseWanted_ = false;
  pending_ = -1.0;
  seekTries_ = 0;
  // While opening, just the wishes are dropped; the opening goes on and ends in the stopped state.
  if (!opening_ && !url_.empty() && !failed_) {
    wxLogNull quiet;
    media_->Stop();
  }
  stopped_ = true;
  bar_->Refresh();
}

double MediaPlayerCtrl::GetCurrentPosition() const {
  // Reports the requested place until the seek shows, so the seek bar does not jump back
  // meanwhile.
  if (pending_ >= 0) return pending_;
  if (!media_ || !ready_ || stopped_) return 0.0;
  return static_cast<double>(media_->Tell()) / 1000.0;
}

void MediaPlayerCtrl::SetCurrentPosition(double seconds) {
  if (!media_ || url_.empty() || failed_) return;
  if (seconds < 0) seconds = 0;
  pending_ = seconds;
  seekTries_ = 0;
  // When stopped or still opening, the place waits for Play or BecomeReady.
  if (ready_ && !stopped_) ApplyPendingPosition();
  bar_->Refresh();
}

double MediaPlayerCtrl::GetDuration() const {
  if (!media_ || !ready_) return 0.0;
  const long long length = media_->Length();
  return length > 0 ? static_cast<double>(length) / 1000.0 : 0.0;
}

void MediaPlayerCtrl::SetVolume(double volume) {
  // The value is kept in volume_ because BecomeReady sets it again for each recording.
  volume_ = std::clamp(volume, 0.0, 1.0);
  if (media_) {
    wxLogNull quiet;
    media_->SetVolume(volume_);
  }
  bar_->Refresh();
}

void MediaPlayerCtrl::ApplyPendingPosition() {
  if (pending_ < 0 || !ready_ || stopped_) return;
  wxLogNull quiet;
  // The backend takes a seek only once the pipeline runs; until the position shows it, the
  // seek is asked for again at each poll (a few times at most: a place beyond the end never
  // shows).
  const MediaEngineCtrl::State state = media_->GetState();
  if (state != MediaEngineCtrl::State::Playing && state != MediaEngineCtrl::State::Paused) return;
  const double now = static_cast<double>(media_->Tell()) / 1000.0;
  // At least one seek must have been sent, or a jump back from 100 s to 30 s would look finished
  // before it began. After that, reaching 29.75 s counts as arrival.
  if (seekTries_ > 0 && now >= pending_ - 0.25) {
    pending_ = -1.0;
    seekTries_ = 0;
    return;
  }
  // Twenty seeks are sent; the next call gives up and the real position shows again.
  if (seekTries_++ >= kMaxSeekTries) {
    pending_ = -1.0;
    seekTries_ = 0;
    return;
  }
  media_->Seek(static_cast<long long>(pending_ * 1000.0));
}

void MediaPlayerCtrl::BecomeReady() {
  // Both the loaded event and the poll can get here; the second one finds the opening done.
  if (!opening_) return;
  opening_ = false;
  ready_ = true;
  if (media_) {
    wxLogNull quiet;
    media_->SetVolume(volume_);
  }
  // opening_ is already false, so Play acts now instead of storing the wish again.
  if (playWanted_) {
    playWanted_ = false;
    Play();
  } else if (pauseWanted_ && media_) {
    // Paused where playing would have started: at the start, or at the place put before.
    pauseWanted_ = false;
    wxLogNull quiet;
    // Otherwise GetPlayState would report stopped and ApplyPendingPosition would return at once.
    stopped_ = false;
    media_->Pause();
    ApplyPendingPosition();
  }
  bar_->Refresh();
}

void MediaPlayerCtrl::OnLoaded(wxCommandEvent&) { BecomeReady(); }

void MediaPlayerCtrl::OnFinished(wxCommandEvent& event) {
  event.Skip();
  // ready_ stays set, so Play can start the same recording again without a new SetURL.
  stopped_ = true;
  bar_->Refresh();
}

void MediaPlayerCtrl::OnPoll(wxTimerEvent&) {
  // The loaded notice may not come for every source: a known length means ready too.
  if (opening_ && media_ && media_->Length() > 0) BecomeReady();
  if (ready_ && !stopped_ && pending_ >= 0) ApplyPendingPosition();
  // Redrawn at each poll so that the time and the seek bar move along.
  if (bar_->IsShownOnScreen()) bar_->Refresh(false);
}

void MediaPlayerCtrl::OnSize(wxSizeEvent& event) {
  event.Skip();
  LayoutChildren();
}

void MediaPlayerCtrl::LayoutChildren() {
  const wxSize size = GetClientSize();
  const int barTop = std::max(0, size.y - kBarHeight);
  if (media_) {
    media_->Window()->Show(barTop > 0);
    media_->Window()->SetSize(0, 0, size.x, std::max(1, barTop));
  }
  bar_->SetSize(0, barTop, size.x, std::min(size.y, kBarHeight));
}

// These rectangles are in bar_ coordinates and serve both OnPaintBar and OnBarMouse, so a change
// moves the drawing and the click area together.
wxRect MediaPlayerCtrl::PlayButtonRect() const { return wxRect(6, 8, kButton, kButton - 2); }
wxRect MediaPlayerCtrl::StopButtonRect() const { return wxRect(6 + kButton + 4, 8, kButton, kButton - 2); }
wxRect MediaPlayerCtrl::VolumeRect() const {
  const int width = bar_->GetClientSize().x;
  return wxRect(std::max(0, width - 66), 16, 60, 12);
}
wxRect MediaPlayerCtrl::SeekBarRect() const {
  const int left = 6 + 2 * (kButton + 4) + 4;
  const wxRect volume = VolumeRect();
  // For a bar 400 wide the volume starts at 334 and the seek bar runs from 78 for 334 - 8 - 78 =
  // 248; a narrow bar still leaves 10.
  return wxRect(left, 6, std::max(10, volume.x - 8 - left), 12);
}

void MediaPlayerCtrl::OnPaintBar(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(bar_);
  const wxSize size = bar_->GetClientSize();
  dc.SetBackground(wxBrush(wxColour(232, 236, 242)));
  dc.Clear();
  dc.SetPen(wxPen(wxColour(170, 178, 190)));
  dc.DrawLine(0, 0, size.x, 0);
  const bool playing = GetPlayState() == 3;
  // Play or pause.
  const wxRect play = PlayButtonRect();
  dc.SetBrush(wxBrush(wxColour(250, 251, 253)));
  dc.DrawRoundedRectangle(play, 4);
  dc.SetBrush(wxBrush(wxColour(50, 60, 75)));
  dc.SetPen(*wxTRANSPARENT_PEN);
  if (playing) {
    dc.DrawRectangle(play.x + 9, play.y + 7, 4, play.height - 14);
    dc.DrawRectangle(play.x + 17, play.y + 7, 4, play.height - 14);
  } else {
    wxPoint tri[3] = {wxPoint(play.x + 10, play.y + 6), wxPoint(play.x + 10, play.y + play.height - 6),
                      wxPoint(play.x + 22, play.y + play.height / 2)};
    dc.DrawPolygon(3, tri);
  }
  // Stop.
  const wxRect stop = StopButtonRect();
  dc.SetPen(wxPen(wxColour(170, 178, 190)));
  dc.SetBrush(wxBrush(wxColour(250, 251, 253)));
  dc.DrawRoundedRectangle(stop, 4);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(50, 60, 75)));
  dc.DrawRectangle(stop.x + 9, stop.y + 8, stop.width - 18, stop.height - 16);
  // The seek bar and the time under it.
  const wxRect seek = SeekBarRect();
  const double duration = GetDuration();
  const double position = GetCurrentPosition();
  dc.SetBrush(wxBrush(wxColour(205, 211, 220)));
  dc.DrawRoundedRectangle(seek, 5);
  if (duration > 0) {
    // A requested place may lie beyond the end, hence the clamp. The fill is drawn at least 6
    // pixels wide, even at the start.
    const int filled = static_cast<int>(seek.width * std::clamp(position / duration, 0.0, 1.0));
    dc.SetBrush(wxBrush(wxColour(70, 120, 200)));
    dc.DrawRoundedRectangle(wxRect(seek.x, seek.y, std::max(6, filled), seek.height), 5);
  }
  dc.SetFont(wxFont(wxFontInfo(8)));
  dc.SetTextForeground(wxColour(40, 48, 60));
  const std::string time =
      FormatPlayTime(static_cast<long long>(position)) + " / " + FormatPlayTime(static_cast<long long>(duration));
  dc.DrawText(wxString::FromUTF8(time), seek.x, seek.y + seek.height + 2);
  // The volume.
  const wxRect volume = VolumeRect();
  dc.SetBrush(wxBrush(wxColour(205, 211, 220)));
  wxPoint wedge[3] = {wxPoint(volume.x, volume.y + volume.height),
                      wxPoint(volume.x + volume.width, volume.y + volume.height),
                      wxPoint(volume.x + volume.width, volume.y)};
  dc.DrawPolygon(3, wedge);
  dc.SetBrush(wxBrush(wxColour(70, 120, 200)));
  // The level is the left part of the wedge: at volume 0.5, vx is 30 and the height 12 * 30 / 60 =
  // 6.
  const int vx = static_cast<int>(volume.width * volume_);
  wxPoint level[3] = {
      wxPoint(volume.x, volume.y + volume.height), wxPoint(volume.x + vx, volume.y + volume.height),
      wxPoint(volume.x + vx, volume.y + volume.height - volume.height * vx / std::max(1, volume.width))};
  if (vx > 0) dc.DrawPolygon(3, level);
}

void MediaPlayerCtrl::OnBarMouse(wxMouseEvent& event) {
  if (event.Moving()) return;
  // A press or a drag with the left button goes on; the two buttons react to the press alone, the
  // seek bar and the volume to both.
  if (!event.LeftDown() && !(event.Dragging() && event.LeftIsDown())) return;
  const wxPoint p = event.GetPosition();
  if (event.LeftDown() && PlayButtonRect().Contains(p)) {
    if (GetPlayState() == 3) Pause();
    else Play();
  } else if (event.LeftDown() && StopButtonRect().Contains(p)) {
    Stop();
  } else if (SeekBarRect().Contains(p)) {
    const wxRect seek = SeekBarRect();
    const double duration = GetDuration();
    // With 200 s and a bar 248 wide, a click 62 pixels in asks for 50 s. Without a known duration
    // there is nothing to scale.
    if (duration > 0) SetCurrentPosition(duration * (p.x - seek.x) / std::max(1, seek.width));
  } else if (VolumeRect().Contains(p)) {
    const wxRect volume = VolumeRect();
    SetVolume(static_cast<double>(p.x - volume.x) / std::max(1, volume.width));
  }
  bar_->Refresh();
}
