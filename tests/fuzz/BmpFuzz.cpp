// The BMP reader: any bytes decode or are refused without reading outside them; a decoded
// picture writes back as a 24-bit file that reads back to the same pixels, and draws as a
// nine-part bitmap with bounds and middle taken from the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "skin/BmpFile.h"
#include "skin/DibCanvas.h"
#include "skin/XdlValues.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
using fuzz::Check;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  int columns = -1, rows = -1;
  if (ParseBmpGridInfo(data, size, &columns, &rows)) Check(columns >= 0 && columns < 256 && rows >= 0 && rows < 256);
  DibCanvas picture;
  if (!DecodeBmp(bytes, picture, 1 << 20)) {
    Check(!picture.IsActive());
    return 0;
  }
  Check(picture.Width() > 0 && picture.Height() > 0);
  std::string written = EncodeDibAreaAsBmp(picture, XRect{-5, -5, picture.Width() + 5, picture.Height() + 5});
  DibCanvas back;
  Check(DecodeBmp(written, back, 1 << 20));
  Check(back.Width() == picture.Width() && back.Height() == picture.Height());
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) Check(back.GetPixel(x, y) == picture.GetPixel(x, y));
  // Bounds and middle from the first bytes of the input.
  float bounds[8];
  for (int i = 0; i < 8; ++i)
    bounds[i] =
        static_cast<float>(static_cast<std::int8_t>(size > static_cast<std::size_t>(54 + i) ? data[54 + i] : 10));
  int middle = size > 62 ? static_cast<std::int8_t>(data[62]) % 5 - 3 : -1;
  DibCanvas target;
  Check(target.Create(40, 30, RGB(1, 2, 3)));
  BitmapView view{&picture, 0, 0, picture.Width(), picture.Height()};
  if (columns > 0 && rows > 0) {
    int cw = (picture.Width() - columns - 1) / columns, ch = (picture.Height() - rows - 1) / rows;
    view = BitmapView{&picture, 1, 1, cw, ch};
  }
  DrawNineSliceView(&target, view, 40, 30, 0, 0, bounds, middle, (size & 1) != 0);
  DrawNineSliceView(&target, view, 3, 2, 30, 20, nullptr, -1, true);
  return 0;
}
