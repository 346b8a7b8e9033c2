// The colour picker's logic over its skin, without the window: which object the cursor is in,
// the colour taken from the dialog's last painted surface, the sample and the two gradient strips
// recoloured, the press latch; and the hue and brightness picture the skin shows.
#pragma once

#include "foundation/draw/Color.h"
#include "skin/DibCanvas.h"
#include "skin/Geometry.h"

class XDialogCore;
class XDialogObject;

class ColorPickerCore {
 public:
  static constexpr unsigned kDialogId = 178;
  static constexpr int kDotsButtonId = 1189;
  static constexpr const char* kPictureName = "picture1";
  static constexpr const char* kGradient1Name = "grad1";
  static constexpr const char* kGradient2Name = "grad2";
  static constexpr const char* kSampleName = "ColorExample";
  static constexpr int kStateLooks = 5;  // state keys 0 to 4

  explicit ColorPickerCore(XDialogCore& skin) : skin_(skin) {}
  virtual ~ColorPickerCore() = default;

  COLORREF color = RGB(255, 255, 255);  // set by the caller; the chosen colour after OK
  bool ready = false;

  // The colours last shown in the sample and last given to the gradients, for the whole
  // program (-1 for none); both are reset whenever a picker opens.
  static COLORREF LastSampleColor();
  static COLORREF LastGradientColor();

  // As the dialog opens: both program-wide colours -1, the colour shown with the gradients, ready.
  void Init();
  // -1 outside; 0 inside "picture1", 1 inside "grad1" or "grad2" (later tests win). Each
  // object's rectangle shrunk by one pixel on every side, edges included; a missing object is
  // not tested.
  int HitArea(XPoint client) const;
  // The colour of the surface's pixel at the point and its area; false (nothing changed) outside
  // the surface or the objects.
  bool PickColorAt(XPoint client, const DibCanvas& surface, COLORREF* picked, int* area) const;
  void ShowColor(COLORREF c, bool withGradients);
  // The left button held now (or pressed since the last query) and the cursor in client
  // coordinates over the last painted surface.
  void OnMouseMove(bool leftButtonDown, XPoint client, const DibCanvas& surface);
  void OnLButtonDown(XPoint client, const DibCanvas& surface);
  // OK: the colour member becomes the colour last shown.
  void Accept();

  // The picture: hues from left to right, from white at the top through the full hue in the
  // middle to black at the bottom.
  static void PaintHueBrightness(DibCanvas* canvas, int width, int height);
  static COLORREF HueBrightnessAt(int x, int y, int width, int height);

 protected:
  // Asks for the object to be painted again.
  virtual void InvalidateObject(XDialogObject* object) { (void)object; }

 private:
  void SetFill(XDialogObject* object, bool second, COLORREF c);
  XDialogCore& skin_;
  bool pressLatch_ = false;
};
