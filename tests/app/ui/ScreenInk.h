// The screen as the user sees it, and where a window's text stands on it: the display tests of
// right-to-left text measure how far the dark pixels of a window lie from its two edges.
#pragma once

#include <unistd.h>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/window.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace screenink {

// The whole screen, grabbed by the display server's own tool (an empty image on failure).
inline wxImage GrabScreen() {
  const std::string file = "/tmp/di7-screen-grab-" + std::to_string(::getpid()) + ".png";
  wxImage image;
  if (std::system(("import -window root " + file).c_str()) != 0) return image;
  {
    wxLogNull quiet;
    image.LoadFile(file, wxBITMAP_TYPE_PNG);
  }
  std::remove(file.c_str());
  return image;
}

// The columns of a window's dark pixels (its text), as distances from its left and right edges;
// -1 when it shows none.
struct Ink {
  int fromLeft = -1;
  int fromRight = -1;
};

inline Ink InkIn(const wxImage& screen, const wxRect& screenRect) {
  Ink ink;
  if (!screen.IsOk()) return ink;
  const wxRect r = screenRect.Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
  int first = -1, last = -1;
  for (int x = r.x + 3; x < r.GetRight() - 3; ++x)
    for (int y = r.y + 4; y < r.GetBottom() - 4; ++y)
      if (screen.GetRed(x, y) < 90 && screen.GetGreen(x, y) < 90 && screen.GetBlue(x, y) < 90) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  if (first < 0) return ink;
  ink.fromLeft = first - r.x;
  ink.fromRight = r.GetRight() - last;
  return ink;
}

inline Ink InkIn(const wxRect& screenRect) { return InkIn(GrabScreen(), screenRect); }

inline Ink InkOf(wxWindow* window) { return InkIn(window->GetScreenRect()); }

}  // namespace screenink
