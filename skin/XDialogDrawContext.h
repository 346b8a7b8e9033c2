// The drawing context of one object in the drawing pass: what the bitmap and text drawing, the
// sons pass and the owner-draw event get to know about the object being drawn.
#pragma once

#include <cstdint>
#include <string>

#include "skin/Geometry.h"

class DibCanvas;
class XDialogObject;
class XRegion;

struct XDialogDrawContext {
  XRect rect;  // the object's rectangle, inclusive
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int stateKey = 0;  // the state key drawn with (after animation)
  std::string fullName;
  bool stateLookRead = false;  // the state look was read in this pass
  std::string ownSection;
  DibCanvas* dc = nullptr;
  int sonsPage = -1;            // the page handed to the sons
  std::uint32_t stateBits = 0;  // the state bits the object is drawn with
  int depth = 0;
  const XRegion* update = nullptr;
  int page = -1;  // the page handed down
  XDialogObject* object = nullptr;
};
