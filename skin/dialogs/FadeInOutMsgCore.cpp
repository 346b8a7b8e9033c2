/*
 * Drives a fading picture message through its states and works out the picture's shape. StartFade
 * arms the timer, OnFadeTick moves the states on, and the window operations they call are virtual.
 * SetBitmap has to come before each StartFade, because the end of a fade drops the picture and its
 * path.
 */
#include "skin/dialogs/FadeInOutMsgCore.h"

#include "foundation/config/AppGlobals.h"
#include "platform/Clock.h"

FadeInOutMsgCore::FadeInOutMsgCore(FadePictureCache* cache) : cache_(cache ? cache : &FadePictureCache::Program()) {}

bool FadeInOutMsgCore::SetBitmap(std::string_view path) {
  if (path == path_) return true;
  path_ = std::string(path);
  picture_ = nullptr;
  width_ = height_ = 0;
  if (const FadePictureCache::Entry* e = cache_->Get(path_)) {
    picture_ = e->picture.get();
    width_ = e->width;
    height_ = e->height;
  }
  return true;
}

void FadeInOutMsgCore::SetColorKey(COLORREF key) {
  colorKey_ = key;
  if (FadeWindowExists()) SetFadeTransparency(100);
}

// Whole ticks only: 1999 ms gives 9.
void FadeInOutMsgCore::SetTimes(int, int, int stayMs) { stay_ = stayMs / kTickMs; }

void FadeInOutMsgCore::InitFade() {
  SetFadeTransparency(100);
  initialised_ = true;
  state_ = kIdle;
  if (runModal_) StartFade();
}

void FadeInOutMsgCore::StartFade() {
  SetFadeTransparency(100);
  state_ = kStarting;
  PlaceFadeWindow();
  ShowFadeWindow(true);
  StartDialogTimer(kTimerId, kTickMs);
}

void FadeInOutMsgCore::PlaceAgainIfReady() {
  if (initialised_ && !path_.empty()) PlaceFadeWindow();
}

// Blocks the caller for the whole fade. The steps have to land exactly on to, or the loop does not
// end: 100 down to 30 by 10 applies eight values and sleeps 80 ms.
void FadeInOutMsgCore::Fade(int from, int to, int step) {
  for (int t = from;; t += step) {
    SetFadeTransparency(t);
    plat::SleepMs(kStepPauseMs);
    if (t == to) break;
  }
}

void FadeInOutMsgCore::OnFadeTick() {
  if (g_AppClosing) {
    StopDialogTimer(kSkinTimerId);
    StopDialogTimer(kTimerId);
    // A modal run would otherwise wait for a tick that never comes, and the shutdown with it.
    if (runModal_) EndDialogWith(kIdCancel);
    return;
  }
  switch (state_) {
    case kStarting:
      Fade(100, kLowestTransparency, -10);
      countdown_ = stay_;
      state_ = kStaying;
      break;
    case kStaying:
      if (countdown_ > 0) --countdown_;
      else state_ = kEnding;
      break;
    case kEnding:
      Fade(kLowestTransparency, 100, 10);
      countdown_ = stay_;
      state_ = kIdle;
      StopDialogTimer(kTimerId);
      if (runModal_) EndDialogWith(kIdCancel);
      ShowFadeWindow(false);
      // With the path kept, SetBitmap would take the same path for the current one and return
      // without a picture.
      path_.clear();
      picture_ = nullptr;
      break;
    default: break;
  }
}

XRegion FadeInOutMsgCore::ShapeOf(const DibCanvas& picture, COLORREF key) {
  XRegion shape;
  if (!picture.IsActive()) return shape;
  const std::uint32_t keyPixel = ColorToPixel(key);
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint32_t* row = picture.PixelAt(0, y);
    int x = 0;
    while (x < picture.Width()) {
      while (x < picture.Width() && (row[x] & 0xFFFFFFu) == keyPixel) ++x;
      int x0 = x;
      while (x < picture.Width() && (row[x] & 0xFFFFFFu) != keyPixel) ++x;
      // A run of visible pixels at x 1 and 2 gives left 1 and right 3. Key pixels at the row's end
      // leave x equal to x0 and add nothing.
      if (x > x0) shape.Union(XRegion::FromRect(x0, y, x, y + 1));
    }
  }
  return shape;
}
