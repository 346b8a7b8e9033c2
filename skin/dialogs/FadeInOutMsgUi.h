// The fading picture message's window: a popup the size of its picture, centred on a window,
// whose overall alpha fades and whose shape leaves out the pixels of the colour key (so that
// they are see-through also without a compositor).
#pragma once

#include "skin/dialogs/CommonDialogUi.h"
#include "skin/dialogs/FadeInOutMsgCore.h"

class FadeInOutMsg : public CoreDialog<FadeInOutMsgCore> {
 public:
  explicit FadeInOutMsg(wxWindow* parent, FadePictureCache* cache = nullptr);
  // The window to centre on (null: the program's main window); placed again at once when the
  // dialog is initialised and has a picture.
  void SetCenterWindow(wxWindow* window);
  void PlaceWindow() { PlaceFadeWindow(); }
  int DoModal();
  // Whether the last transparency change took effect (false without a compositor).
  bool TransparencyApplied() const { return transparencyApplied_; }

 protected:
  void OnDialogTimer(unsigned id) override;
  bool FadeWindowExists() const override;
  void SetFadeTransparency(int percent) override;
  void PlaceFadeWindow() override;
  void ShowFadeWindow(bool show) override;

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnPaint(wxPaintEvent& event);
  void ApplyShape();
  wxWindow* centerWindow_ = nullptr;
  bool transparencyApplied_ = false;
  const DibCanvas* shapedPicture_ = nullptr;
  COLORREF shapedKey_ = kNoColor;
};
