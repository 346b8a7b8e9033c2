// Fonts, window transparency, pick menus and saving part of a drawing as a picture file, for
// the skinned dialogs, the main window and the page builders. Colours are COLORREF values.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <span>
#include <string>
#include <string_view>

#include "foundation/draw/Color.h"

// Makes a font with the given height and width in pixels (0: the default; a negative height
// counts as its size), weight bold or normal, the italic and underline flags, for Hebrew text.
// The face name is Windows-1255. False when no such font can be made.
bool MakeHebrewFont(wxFont& font, std::string_view faceName, bool bold, bool underline, bool italic, int height,
                    int width);
bool CreateHebrewFont(wxFont& font, std::string_view faceName, bool bold, bool underline, bool italic, int height,
                      int width);

// Makes a top-level window percent transparent (clamped to 0..100: 0 opaque, 100 invisible but
// still there). A colour key (a colour that shows through) is not available on this platform:
// asking for one gives false and changes nothing, as does a window or display that cannot be
// made transparent.
bool SetWindowTransparency(wxWindow* window, int percent, COLORREF colourKey = kNoColor);

// The width and height of a picture file in pixels; (0, 0) when it cannot be read.
wxSize GetPictureSize(std::string_view path);

// The menu PickFromPopupMenu shows: one entry per item, an empty item a separator; the
// command of item i is i + 1.
wxMenu* BuildPickMenu(std::span<const std::string> items);
// The same menu laid out right to left or left to right, with a check mark on the entries whose
// item index is in checked.
wxMenu* BuildPickMenu(std::span<const std::string> items, bool rightToLeft, std::span<const int> checked);
// The index of an item from its menu command; -1 for none.
int PickedIndexFromCommand(int command);
// Shows the items as a popup menu at the mouse position, 8 pixels lower, owned by owner (the
// program's top window when null). Returns the chosen item's index, or -1 when the menu was
// dismissed.
int PickFromPopupMenu(std::span<const std::string> items, wxWindow* owner = nullptr);

// Saves the rectangle of sourceDc that begins at sourceRect's top-left corner, width by height
// pixels, scaled to scalePercent, as a picture file: JPEG for ".jpg" and ".jpeg", PNG for ".png"
// and for a path without extension (letter case ignored), any other type that an image handler
// knows by its extension. The picture is first filled with the background colour. The file is
// written through a temporary file; the result is the encoder's own. captureLayered has no
// meaning here: the source device context is copied as it is.
bool SaveDcAreaAsImage(std::string_view path, int scalePercent, int width, int height, COLORREF backgroundColour,
                       wxDC& sourceDc, const wxRect& sourceRect, bool captureLayered = false);
