// Replacer's bitmap button without its window: the state faces composed from a picture over a
// background, the drawn default faces, the icon faces, the painting of a state into the paint
// buffer, and the mouse, check, radio, auto-repeat and tooltip behaviour. The window class
// (XButton) supplies an XButtonHost and shows the paint buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/draw/Color.h"
#include "replacer/chrome/SkinBitmap.h"
#include "skin/Geometry.h"
#include "skin/SkinText.h"

namespace replacer {

// How a row of buttons composes its faces from a picture: index 0 normal, 1 hot, 2 pressed
// (and checked).
struct XButtonStyle {
  std::array<COLORREF, 3> topColour{0xF0F0F0, 0xF0F0F0, 0xFFFFFF};
  std::array<COLORREF, 3> bottomColour{0xDCDCDC, 0xDCDCDC, 0xFFFFFF};
  std::array<std::string, 3> background;  // a picture that replaces the gradient
  std::array<int, 3> opacity{90, 90, 100};
  std::array<int, 3> tint{100, 0, 0};
  std::array<COLORREF, 3> tintColour{0, 0, 0};
  COLORREF keyColour = 0x00FF00;
};

// What the button needs of its window.
class XButtonHost {
 public:
  virtual ~XButtonHost() = default;
  // The click, delivered to the parent at once.
  virtual void SendCommand() = 0;
  // Paint the paint buffer again (Render) and show it.
  virtual void RepaintButton() = 0;
  virtual void CaptureButtonMouse() = 0;
  virtual void ReleaseButtonMouse() = 0;
  virtual void TakeFocus() = 0;
  virtual bool ButtonHasFocus() = 0;
  virtual bool ButtonEnabled() = 0;
  virtual void StartTimer(int ms) = 0;
  virtual void StopTimer() = 0;
  virtual void ShowButtonTooltip(const std::string& text) = 0;
  virtual std::string ButtonText() = 0;
  virtual void SetButtonText(const std::string& text) = 0;
  virtual XSize ButtonClientSize() = 0;
};

class XButtonCore {
 public:
  static constexpr int kFaceCount = 9;
  static constexpr int kIconSize = 32;
  static constexpr COLORREF kIconKey = 0xFF00FF;
  static constexpr COLORREF kBufferKey = 0x8000FF;
  static constexpr int kGroupSize = 256;

  explicit XButtonCore(XButtonHost* host = nullptr) : host_(host) {}
  virtual ~XButtonCore() = default;
  XButtonCore(const XButtonCore&) = delete;
  XButtonCore& operator=(const XButtonCore&) = delete;
  void SetHost(XButtonHost* host) { host_ = host; }

  // An icon picture (32 x 32, 0xFF00FF see-through) that SetIcon and SetIcons draw for an id.
  static void RegisterIcon(int iconId, std::string_view picturePath);

  // ---- Set-up ----
  void EnsureInitialised(int styleKind);
  void Initialise(int styleKind);
  bool IsInitialised() const { return initialised_; }
  void SetCheckBox();
  void SetAutoRepeat(int period, int delay, bool enable);
  void SetTooltip(std::string_view text);
  void LoadBitmaps(std::string_view picture, XButtonStyle* style);
  void ComposeFace(SkinBitmap& source, int face, int i, const XButtonStyle& style, std::string_view caption,
                   COLORREF captionColour);
  void BuildFaces(COLORREF a, COLORREF b, COLORREF c, int kind, int corner);
  void PaintFace(int kind, int face, int corner, COLORREF colour1, COLORREF colour2, COLORREF colour3, bool pressed);
  void PaintRoundedFace(int face, int corner, COLORREF colour1, COLORREF colour2);
  void PaintTabFace(int face, int corner, COLORREF colour1, COLORREF colour2, COLORREF colour3, bool pressed);
  void SetCheck(bool checked);
  bool IsChecked() const { return checked_; }
  // Makes the buttons (nulls allowed) the radio group of this one and of each other.
  void SetRadioGroup(XButtonCore* const* members, int count);
  void ShowCheckIndicator(bool show);
  void SetBitmaps(std::string_view normal, std::string_view hot, std::string_view pressed, std::string_view checked);
  void SetFlatBitmaps(std::string_view normal, std::string_view hot, std::string_view checked, std::string_view pressed,
                      COLORREF faceColour, COLORREF textColour);
  void SetIcon(int iconId, bool shadow, COLORREF shadowColour);
  void SetIcons(int normal, int hot, int pressed, int checked);
  void SetIconWidth(int width);
  void CopyFaces(const XButtonCore* other, bool repaint);
  void SetFont(std::string_view face, bool bold, bool underline, bool italic, int height, int width);
  static SkinFont MakeFont(std::string_view face, bool bold, bool underline, bool italic, int height, int width);

  // ---- Painting ----
  // Renders the current state into the paint buffer (face 8).
  void Render();
  // Render, then the paint buffer copied (see-through where it is 0x8000FF) to (0, 0) of dc.
  void Paint(DibCanvas* dc);
  void Repaint() {
    if (host_) host_->RepaintButton();
  }

  // ---- Input ----
  void OnMouseEnter();
  void OnMouseLeave();
  void OnMouseMove(int x, int y);
  void OnKillFocus();
  void OnLButtonDown(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnTimer();
  // The space key on a checkable button presses it; true when the key was taken.
  bool OnSpaceKey();
  void UpdateTooltip(std::string_view text);
  void ShowTooltipText(std::string_view text);

  // ---- State ----
  SkinBitmap& Face(int i) { return faces_[static_cast<std::size_t>(i)]; }
  const SkinBitmap& Face(int i) const { return faces_[static_cast<std::size_t>(i)]; }
  bool IsCheckable() const { return checkable_; }
  bool IsRadio() const { return radio_; }
  bool IsHot() const { return hover_ && inside_; }
  bool IsDown() const { return down_; }
  bool IsFlat() const { return flat_; }
  bool HasIcon() const { return hasIcon_; }
  bool AutoRepeat() const { return autoRepeat_; }
  int StyleKind() const { return styleKind_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int IconWidth() const { return iconWidth_; }
  bool IsFiller() const { return filler_; }
  void SetFiller(bool f) { filler_ = f; }
  const std::array<XButtonCore*, kGroupSize>& Group() const { return group_; }
  // The face and icon face that the current state shows, and whether it looks pressed.
  int CurrentFace(int* iconFace = nullptr, bool* pressedLook = nullptr) const;
  const std::string& TooltipText() const { return tooltipText_; }
  COLORREF TextColour() const { return textColour_; }

 protected:
  XButtonHost* host_ = nullptr;
  COLORREF flatFaceColour_ = 0;
  COLORREF flatDisabledColour_ = 0;
  COLORREF flatTextColour_ = 0;
  bool flat_ = false;
  bool initialised_ = false;
  bool hover_ = false;
  bool inside_ = false;
  bool down_ = false;
  std::int64_t lastTooltipTime_ = 0;
  bool tooltipShownOnce_ = false;
  std::string lastTooltipText_;
  bool tooltipEnabled_ = false;
  std::string tooltipText_;
  int width_ = 0, height_ = 0;
  std::array<SkinBitmap, kFaceCount> faces_;
  bool hasIcon_ = false;
  COLORREF textColour_ = 0xA56411;
  COLORREF disabledTextColour_ = 0x808080;
  bool checkable_ = false;
  bool radio_ = false;
  bool checked_ = false;
  std::array<XButtonCore*, kGroupSize> group_{};
  bool showIndicator_ = false;
  int iconWidth_ = 32;
  int styleKind_ = 0;
  bool filler_ = false;
  bool autoRepeat_ = false;
  std::int64_t pressTime_ = 0;
  int repeatDelay_ = 500;
  SkinFont captionFont_{"Sans", 15, 0, false, false, false, {}};
  SkinFont customFont_;
  const SkinFont* currentFont_ = &captionFont_;
};

}  // namespace replacer
