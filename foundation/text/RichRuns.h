// Formatted text as runs of characters that share one format: the part of a rich-text
// document that a reader of it needs (the user-books editor's conversions and Replacer's
// rich-text model read documents through it). No toolkit: the controls' adapters live with
// their windows.
#pragma once

#include <string>

#include "foundation/draw/Color.h"

// The character format the conversions compare and set. Heights are in twips (1/20 point).
struct RichFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool protect = false;
  bool link = false;
  int height = 300;
  COLORREF color = 0;
  std::string face = "Arial";
  int offset = 0;

  // Whether two characters belong to one run (every attribute equal).
  bool SameRun(const RichFormat& o) const {
    return bold == o.bold && italic == o.italic && underline == o.underline && strike == o.strike &&
           protect == o.protect && link == o.link && height == o.height && color == o.color && face == o.face &&
           offset == o.offset;
  }
};

// A text of characters (Windows-1255, one character a position; a line break is one "\n")
// where every character has a format.
class RichRunSource {
 public:
  virtual ~RichRunSource() = default;
  virtual long Length() = 0;
  // The characters [pos, pos + len), Windows-1255, line breaks "\n".
  virtual std::string Text(long pos, long len) = 0;
  // Whether every character of [pos, pos + len) has one format (a range reaching past the end
  // is cut at the end).
  virtual bool IsUniform(long pos, long len) = 0;
  virtual RichFormat FormatAt(long pos) = 0;
};
