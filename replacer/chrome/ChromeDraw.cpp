/*
 * Draws colour-keyed copies and skin effects on DibCanvas surfaces and loads pictures from disk.
 * The gradient, bevel, speckle and effect-list functions are thin fronts for the skin's painters,
 * while BlitTransparent does its own pixel loop. Picture loading goes through ReadPicture, which
 * resolves a relative path against the shared picture folder before the bytes reach a decoder.
 */
#include "replacer/chrome/ChromeDraw.h"

#include <algorithm>

#include "platform/Files.h"
#include "skin/BmpFile.h"
#include "skin/Gradients.h"
#include "skin/SkinText.h"
#include "skin/XdlValues.h"

namespace replacer {

COLORREF ChromeSysColor(int index) { return SkinSysColor(index); }

void BlitTransparent(DibCanvas* dest, const DibCanvas* source, int x, int y, COLORREF key, int width, int height) {
  if (!dest || !source || !dest->IsActive() || !source->IsActive()) return;
  const std::uint32_t keyWord = ColorToPixel(key);
  // Limits the copy to the source's size; target pixels outside dest are skipped one by one, so x
  // = -2 drops the first two columns.
  width = std::min(width, source->Width());
  height = std::min(height, source->Height());
  for (int sy = 0; sy < height; ++sy) {
    int ty = y + sy;
    if (ty < 0 || ty >= dest->Height()) continue;
    const std::uint32_t* row = source->PixelAt(0, sy);
    for (int sx = 0; sx < width; ++sx) {
      int tx = x + sx;
      if (tx < 0 || tx >= dest->Width()) continue;
      // The top byte is masked off so that it cannot spoil the comparison with the key.
      std::uint32_t p = row[sx] & 0xFFFFFFu;
      if (p == keyWord) continue;
      if (dest->HasClipRegion() && !dest->IsVisible(tx, ty)) continue;
      *dest->PixelAt(tx, ty) = p;
    }
  }
}

void DrawBitmapTransparent(DibCanvas* dc, const DibCanvas* bitmap, int x, int y, COLORREF key) {
  if (!bitmap) return;
  BlitTransparent(dc, bitmap, x, y, key, bitmap->Width(), bitmap->Height());
}

double GradientChannel(double d1, double d2, double a, double b) { return RampChannel(d1, d2, a, b); }

// The call below needs its leading "::" to reach the skin's painter, since this function hides
// that name inside the namespace.
void FillGradientRect(DibCanvas* dc, const XRect* rect, COLORREF c1, COLORREF c2, int type, int steps) {
  if (!dc || !rect) return;
  // The skin's painter has the same bands; its reversed types (above 999) and refusal of
  // negative types are not ours: every type it does not know is the upper-left diagonal here.
  if (type != kGradientSolid && type != kGradientTopDown && type != kGradientLeftRight && type != kGradientDiagonalUp)
    type = kGradientDiagonal;
  ::FillGradientRect(dc, rect, c1, c2, type, steps, 0, 0);
}

void PaintEffectString(DibCanvas* dc, std::string_view text, const XRect* rect) {
  if (text.empty() || text[0] != '$') return;
  DrawShapeList(dc, text, rect);
}

void PaintPatternEffect(DibCanvas* dc, const XRect* rect, int /*kind*/, COLORREF colour, int size, COLORREF colour2) {
  DrawBevelledFrame(dc, rect, colour, size, colour2);
}

void PaintSpeckleEffect(DibCanvas* dc, const XRect* rect, COLORREF colour) { DrawSpeckles(dc, rect, colour); }

namespace {
// Set on first use, so it is ready even if another static object asks for it during start-up.
std::string& PictureFolderStore() {
  static std::string folder = plat::ExecutableFolder();
  return folder;
}

// Tries the path as written, then with the letter case resolved; the second read is skipped when
// that changes nothing.
bool ReadPicture(std::string_view path, std::string& bytes) {
  if (path.empty()) return false;
  std::string full = ResolvePicturePath(path);
  if (plat::ReadFile(full, bytes)) return true;
  std::string resolved = plat::ResolveCase(full);
  return resolved != full && plat::ReadFile(resolved, bytes);
}
}  // namespace

void SetPictureFolder(std::string_view folder) { PictureFolderStore() = std::string(folder); }
const std::string& PictureFolder() { return PictureFolderStore(); }

std::string ResolvePicturePath(std::string_view path) {
  std::string p = plat::NormalizeSeparators(path);
  if (p.empty() || plat::IsAbsolutePath(p)) return p;
  return plat::JoinPath(PictureFolder(), p);
}

// Uses the BMP reader alone, so a picture that LoadPictureFromFile opens through the installed
// decoder still gives (0, 0) here.
XSize GetBitmapFileSize(std::string_view path) {
  std::string bytes;
  if (!ReadPicture(path, bytes)) return {};
  DibCanvas picture;
  if (!DecodeBmp(bytes, picture)) return {};
  return {picture.Width(), picture.Height()};
}

std::unique_ptr<DibCanvas> LoadPictureFromFile(std::string_view path) {
  std::string bytes;
  if (!ReadPicture(path, bytes) || bytes.empty()) return nullptr;
  auto picture = std::make_unique<DibCanvas>();
  if (DecodeBmp(bytes, *picture)) return picture;
  // The decoder may be absent, and its success counts only if it left an active surface.
  PictureDecoder decode = GetPictureDecoder();
  if (decode && decode(bytes, *picture) && picture->IsActive()) return picture;
  return nullptr;
}

}  // namespace replacer
