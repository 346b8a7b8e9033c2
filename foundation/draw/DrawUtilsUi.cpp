/*
 * Turns plain requests for fonts, window opacity, picture sizes, popup menus and picture files
 * into wxWidgets calls. Menu items travel as command numbers one above their index, and
 * PickedIndexFromCommand turns the answer back. Saving copies the device context into a bitmap,
 * scales it as an image, then hands it to the JPEG writer or to a wx image handler, chosen by the
 * file extension. Nothing here keeps state between calls.
 */
#include "foundation/draw/DrawUtilsUi.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/draw/DrawUtils.h"
#include "platform/Files.h"
#include "platform/WxText.h"

bool MakeHebrewFont(wxFont& font, std::string_view faceName, bool bold, bool underline, bool italic, int height,
                    int width) {
  int h = std::abs(height), w = std::abs(width);
  // A width counts only together with a height: with height 0 the default font size is used and
  // the width is ignored.
  wxFontInfo info = h > 0 ? wxFontInfo(wxSize(w, h)) : wxFontInfo();
  if (!faceName.empty()) info.FaceName(plat::ToWx(faceName));
  info.Bold(bold).Italic(italic).Underlined(underline).Strikethrough(false);
  font = wxFont(info);
  return font.IsOk();
}

bool CreateHebrewFont(wxFont& font, std::string_view faceName, bool bold, bool underline, bool italic, int height,
                      int width) {
  return MakeHebrewFont(font, faceName, bold, underline, italic, height, width);
}

bool SetWindowTransparency(wxWindow* window, int percent, COLORREF colourKey) {
  if (!window || colourKey != kNoColor) return false;
  if (!window->CanSetTransparent()) return false;
  int p = std::clamp(percent, 0, 100);
  // The opacity is truncated to a byte: 0 percent gives 255, 50 percent gives 127 (from 127.5) and
  // 100 percent gives 0.
  wxByte alpha = static_cast<wxByte>((100 - p) / 100.0 * 255);
  return window->SetTransparent(alpha);
}

wxSize GetPictureSize(std::string_view path) {
  std::string data;
  if (!plat::ReadFile(path, data)) return wxSize(0, 0);
  wxMemoryInputStream in(data.data(), data.size());
  // Keeps wx from showing its own error message when the data is no picture; the caller gets (0,
  // 0) instead.
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(in, wxBITMAP_TYPE_ANY)) return wxSize(0, 0);
  return image.GetSize();
}

wxMenu* BuildPickMenu(std::span<const std::string> items) { return BuildPickMenu(items, true, {}); }

// Separators use up their index too, so commands stay in step with the items: "Open", "", "Quit"
// get 1, none and 3, and 3 leads back to index 2. The caller owns the returned menu.
wxMenu* BuildPickMenu(std::span<const std::string> items, bool rightToLeft, std::span<const int> checked) {
  auto* menu = new wxMenu;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int index = static_cast<int>(i);
    if (items[i].empty()) {
      menu->AppendSeparator();
    } else if (std::find(checked.begin(), checked.end(), index) != checked.end()) {
      menu->AppendCheckItem(index + 1, plat::ToWx(items[i]))->Check(true);
    } else {
      menu->Append(index + 1, plat::ToWx(items[i]));
    }
  }
  if (rightToLeft) plat::SetMenuRightToLeft(*menu);
  return menu;
}

int PickedIndexFromCommand(int command) { return command >= 1 ? command - 1 : -1; }

int PickFromPopupMenu(std::span<const std::string> items, wxWindow* owner) {
  if (!owner && wxTheApp) owner = wxTheApp->GetTopWindow();
  if (!owner || items.empty()) return -1;
  // The menu is only needed while it is on screen, so it is freed here on every way out.
  std::unique_ptr<wxMenu> menu(BuildPickMenu(items));
  wxPoint at = owner->ScreenToClient(wxGetMousePosition()) + wxPoint(0, 8);
  int command = owner->GetPopupMenuSelectionFromUser(*menu, plat::RightToLeftMenuPoint(*menu, at, owner));
  if (command == wxID_NONE) return -1;
  return PickedIndexFromCommand(command);
}

namespace {

std::string LowerExtension(std::string_view path) {
  std::string name = plat::FileNameOf(path);
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot + 1);
  // The cast matters because tolower is undefined for negative char values, which letters above
  // 127 can be.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Encodes into memory first, so a failing encoder leaves an existing target file untouched.
bool WriteThroughHandler(std::string_view path, const wxImage& image, wxBitmapType type) {
  wxMemoryOutputStream buffer;
  {
    wxLogNull quiet;
    if (!image.SaveFile(buffer, type)) return false;
  }
  std::string bytes(buffer.GetLength(), '\0');
  buffer.CopyTo(bytes.data(), bytes.size());
  return plat::WriteFileAtomic(path, bytes);
}

}  // namespace

bool SaveDcAreaAsImage(std::string_view path, int scalePercent, int width, int height, COLORREF backgroundColour,
                       wxDC& sourceDc, const wxRect& sourceRect, bool captureLayered) {
  (void)captureLayered;
  if (path.empty() || width <= 0 || height <= 0 || scalePercent <= 0) return false;
  // Integer division truncates: 101 pixels at 75 percent become 75, and 1 pixel at 50 percent
  // becomes 0, which is refused below.
  const int scaledWidth = width * scalePercent / 100, scaledHeight = height * scalePercent / 100;
  if (scaledWidth <= 0 || scaledHeight <= 0) return false;

  const std::string ext = LowerExtension(path);
  wxBitmapType type = wxBITMAP_TYPE_INVALID;
  bool jpeg = ext == "jpg" || ext == "jpeg";
  if (!jpeg) {
    if (ext.empty() || ext == "png") {
      // The PNG handler is registered on first need; wxImage then owns it.
      if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
      type = wxBITMAP_TYPE_PNG;
    } else if (wxImageHandler* h = wxImage::FindHandler(wxString::FromUTF8(ext.c_str()), wxBITMAP_TYPE_ANY)) {
      type = h->GetType();
    } else {
      return false;  // no encoder for this kind of file
    }
  }

  // Copy the area whole, then scale the picture smoothly.
  wxBitmap bitmap(width, height, 24);
  if (!bitmap.IsOk()) return false;
  {
    wxMemoryDC mem(bitmap);
    if (!mem.IsOk()) return false;
    // The fill shows wherever the copy below brings no pixels.
    mem.SetBackground(
        wxBrush(wxColour(GetRValue(backgroundColour), GetGValue(backgroundColour), GetBValue(backgroundColour))));
    mem.Clear();
    mem.Blit(0, 0, width, height, &sourceDc, sourceRect.GetX(), sourceRect.GetY());
  }
  // The block above has ended, so the memory context has let go of the bitmap before it is read.
  wxImage image = bitmap.ConvertToImage();
  if (!image.IsOk()) return false;
  if (scaledWidth != width || scaledHeight != height) image.Rescale(scaledWidth, scaledHeight, wxIMAGE_QUALITY_HIGH);

  if (jpeg) return WriteJpegFile(path, image.GetData(), image.GetWidth(), image.GetHeight());
  return WriteThroughHandler(path, image, type);
}
