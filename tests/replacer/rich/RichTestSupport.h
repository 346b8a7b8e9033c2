// A formatted text for the model's tests, built run by run.
#pragma once

#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "replacer/rich/RtfDocument.h"

namespace replacer::test {

inline RichFormat Fmt(int points10 = 120, bool bold = false, COLORREF color = 0, std::string face = "Arial") {
  RichFormat f;
  f.height = points10 * 2;  // tenths of a point -> twips
  f.bold = bold;
  f.color = color;
  f.face = std::move(face);
  return f;
}

inline RichFormat Bold(int points10 = 120) { return Fmt(points10, true); }

}  // namespace replacer::test
