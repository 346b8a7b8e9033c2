// Text on the skin's pixel surfaces. The core cannot shape and rasterise text itself, so it asks
// a painter that the user-interface side installs (wx draws the glyphs straight onto the
// canvas's pixels). Without a painter (tests without a display, tools) text draws nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/draw/Color.h"
#include "skin/Geometry.h"

class DibCanvas;

// Text alignment flags of a canvas, with the values of the platform's text alignment.
enum TextAlignFlags : unsigned {
  kTaLeft = 0,
  kTaRight = 2,
  kTaCenter = 6,
  kTaTop = 0,
  kTaBottom = 8,
  kTaBaseline = 24,
};
constexpr unsigned kTaHorizontalMask = 6;
constexpr unsigned kTaVerticalMask = 24;

// One font as the skin asks for it: a Hebrew-capable font of that face, height and style.
// height > 0 is the height of the character cell in pixels (ascent plus descent), height < 0 the
// height of the characters alone; width 0 is the face's own width.
struct SkinFont {
  std::string face;  // Windows-1255
  int height = 0;
  int width = 0;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  // The painter's own font object, made on first use and freed with this record.
  mutable std::shared_ptr<void> native;
};

class TextPainter {
 public:
  virtual ~TextPainter() = default;
  // Draws text (Windows-1255) at (x, y) of the canvas with its current font, text colour and
  // alignment, inside its clip. Returns false when nothing could be drawn.
  virtual bool DrawText(DibCanvas& canvas, int x, int y, std::string_view text) = 0;
  // Width and height of the text's box in that font (null: the painter's default font).
  virtual XSize MeasureText(const SkinFont* font, std::string_view text) = 0;
};

// The painter in use (null when none is installed). The caller keeps it alive.
TextPainter* GetTextPainter();
void SetTextPainter(TextPainter* painter);

// A decoder for picture files other than BMP (JPEG, PNG, GIF, ...), installed by the user
// interface: decodes the file's bytes at their own size into an active canvas of that size.
// Pixels with transparency are composed over white.
using PictureDecoder = bool (*)(std::string_view bytes, DibCanvas& out);
PictureDecoder GetPictureDecoder();
void SetPictureDecoder(PictureDecoder decoder);
