// The fading picture message: a picture in a layered window that fades in, stays for a while and
// fades out; pixels of the colour key are see-through. Its timer runs every 200 ms:
//   state 0 (starting): the fade in, 100 % down to 30 % transparency in steps of 10, with a
//          pause of 10 ms after each; then state 1;
//   state 1 (staying): the countdown runs down from the stay; at 0 state 2;
//   state 2 (ending): the fade out, 30 % back to 100 %; state -1 (idle), the timer stops, a
//          modal run ends, the window is hidden and forgets its picture.
// From StartFade the picture is invisible for one tick, fades in, stays stay + 1 ticks and fades
// out on the next tick.
#pragma once

#include <string>
#include <string_view>

#include "foundation/draw/Color.h"
#include "skin/XRegion.h"
#include "skin/dialogs/DialogCore.h"
#include "skin/dialogs/FadePictureCache.h"

class FadeInOutMsgCore : public DialogCore {
 public:
  static constexpr unsigned kTimerId = 0;
  static constexpr unsigned kSkinTimerId = 9999;
  static constexpr int kTickMs = 200;
  static constexpr int kStepPauseMs = 10;
  static constexpr int kLowestTransparency = 30;
  enum State : int { kIdle = -1, kStarting = 0, kStaying = 1, kEnding = 2 };

  // The pictures come from cache (the program's table when null).
  explicit FadeInOutMsgCore(FadePictureCache* cache = nullptr);

  // A new path becomes the current one and takes its picture from the table (no picture when
  // the table is full); the current path does nothing. Always true.
  bool SetBitmap(std::string_view path);
  // The see-through colour; when the window exists it is at once made fully transparent.
  void SetColorKey(COLORREF key);
  // The first two values have no effect; the stay is stayMs / 200 ticks.
  void SetTimes(int fadeInMs, int fadeOutMs, int stayMs);
  void SetRunModal() { runModal_ = true; }

  // The dialog's initialisation: fully transparent, idle; a modal run starts fading at once.
  void InitFade();
  void StartFade();
  // One tick of timer 0.
  void OnFadeTick();

  // The layered window's alpha for a transparency in percent (0 opaque .. 100 invisible).
  static int AlphaOf(int transparencyPercent) { return (100 - transparencyPercent) * 255 / 100; }
  // The window's shape: every pixel of the picture whose colour differs from the key.
  static XRegion ShapeOf(const DibCanvas& picture, COLORREF key);

  int State() const { return state_; }
  int Stay() const { return stay_; }
  int Countdown() const { return countdown_; }
  bool RunModal() const { return runModal_; }
  bool Initialised() const { return initialised_; }
  COLORREF ColorKey() const { return colorKey_; }
  const std::string& PicturePath() const { return path_; }
  // The picture in use (null: none); not owned.
  const DibCanvas* Picture() const { return picture_; }
  int PictureWidth() const { return width_; }
  int PictureHeight() const { return height_; }

 protected:
  // Window operations.
  virtual bool FadeWindowExists() const = 0;
  // Transparency in percent, with the colour key see-through.
  virtual void SetFadeTransparency(int percent) = 0;
  // The window takes the picture's size and is centred on the centre window.
  virtual void PlaceFadeWindow() = 0;
  virtual void ShowFadeWindow(bool show) = 0;
  // Places the window again when it is initialised and has a picture path.
  void PlaceAgainIfReady();

 private:
  void Fade(int from, int to, int step);

  FadePictureCache* cache_;
  std::string path_;
  COLORREF colorKey_ = RGB(0, 255, 0);
  int stay_ = 0;
  int width_ = 0;
  int height_ = 0;
  const DibCanvas* picture_ = nullptr;
  bool initialised_ = false;
  int countdown_ = 0;
  bool runModal_ = false;
  int state_ = kIdle;
};
