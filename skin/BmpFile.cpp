/*
 * Turns BMP bytes into canvas pixels and a canvas area into a 24-bit BMP, and reads a column and
 * row count kept in a BMP's resolution fields. The decoder ends the output canvas first and checks
 * the header, the pixel limit, the palette and, for uncompressed data, the length before it begins
 * a new one, so bad input costs no allocation. The encoder builds the whole file in memory, and
 * the saver hands that to an atomic write. The grid reader loads just the start of a file and
 * leaves the decision to the parser.
 */
#include "skin/BmpFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "skin/DibCanvas.h"

namespace {

// Numbers are put together byte by byte, which works at odd addresses and on hosts of either byte
// order.
std::uint32_t U16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }
std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One channel of a bit-field mask scaled to 0..255.
struct Field {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // Finds the lowest set bit and the length of the unbroken run above it: 0x03E0 gives shift 5 and
  // 5 bits. A zero mask leaves bits at 0, and Get then returns 0 for that channel.
  static Field Of(std::uint32_t mask) {
    Field f;
    f.mask = mask;
    if (!mask) return f;
    while (!((mask >> f.shift) & 1u)) ++f.shift;
    while (f.shift + f.bits < 32 && ((mask >> (f.shift + f.bits)) & 1u)) ++f.bits;
    return f;
  }
  std::uint32_t Get(std::uint32_t v) const {
    if (!bits) return 0;
    std::uint32_t x = (v & mask) >> shift;
    // Wide channels lose their low bits: a 10-bit value is shifted right by 2.
    if (bits >= 8) return x >> (bits - 8);
    // Spread a narrow channel over 8 bits (for 5 bits: x * 255 / 31).
    return (x * 255u + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
  }
};

}  // namespace

bool DecodeBmp(std::string_view bytes, DibCanvas& out, long long maxPixels) {
  out.End();
  const auto* d = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  // 26 bytes hold the file header and the smallest info header; this also keeps size - 14 below
  // from wrapping around.
  if (size < 14 + 12 || d[0] != 'B' || d[1] != 'M') return false;
  const std::uint32_t pixelOffset = U32(d + 10);
  const std::uint32_t headerSize = U32(d + 14);
  if (headerSize < 12 || headerSize > size - 14) return false;
  long long width, height;
  int bpp;
  std::uint32_t compression = 0, colorsUsed = 0;
  int paletteEntrySize = 4;
  std::uint32_t masks[3] = {0, 0, 0};
  // The old 12-byte header has 16-bit sizes, no compression field and palette entries of three
  // bytes instead of four.
  if (headerSize == 12) {
    width = U16(d + 18);
    height = static_cast<std::int16_t>(U16(d + 20));
    if (U16(d + 22) != 1) return false;
    bpp = static_cast<int>(U16(d + 24));
    paletteEntrySize = 3;
  } else {
    if (headerSize < 40) return false;
    width = S32(d + 18);
    height = S32(d + 22);
    if (U16(d + 26) != 1) return false;
    bpp = static_cast<int>(U16(d + 28));
    compression = U32(d + 30);
    colorsUsed = U32(d + 46);
    if (compression == 3 || compression == 6) {
      // Masks follow a 40-byte header, or stand inside a larger one.
      std::size_t at = 14 + 40;
      if (at + 12 > size) return false;
      masks[0] = U32(d + at);
      masks[1] = U32(d + at + 4);
      masks[2] = U32(d + at + 8);
    }
  }
  // A negative height means the rows are stored from the top. Height is a long long, so even the
  // lowest 32-bit value can be negated.
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
  // Both sides are at most 32767 here, so the product can't overflow.
  if (width * height > maxPixels) return false;
  if (!(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) return false;
  bool rle = false;
  switch (compression) {
    case 0: break;
    case 1:
      rle = bpp == 8;
      if (!rle) return false;
      break;
    case 2:
      rle = bpp == 4;
      if (!rle) return false;
      break;
    case 3:
    case 6:
      if (bpp != 16 && bpp != 32) return false;
      break;
    default: return false;
  }
  // Run-length data is defined for bottom-up rows only.
  if (rle && topDown) return false;

  // Palette.
  std::vector<std::uint32_t> palette;
  if (bpp <= 8) {
    // A count of 0 in the header stands for the full palette of the depth: 16 entries at 4 bits.
    // It is then cut to what the file holds.
    std::size_t count = colorsUsed ? colorsUsed : (1u << bpp);
    if (count > 256) count = 256;
    std::size_t at = 14 + static_cast<std::size_t>(headerSize);
    std::size_t avail = at < size ? (size - at) / static_cast<std::size_t>(paletteEntrySize) : 0;
    count = std::min(count, avail);
    if (count == 0) return false;
    // Sized for any byte value, so a pixel index beyond the stored entries gives black instead of
    // reading outside the vector.
    palette.resize(256, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* p = d + at + i * static_cast<std::size_t>(paletteEntrySize);
      palette[i] = (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
    }
  }
  if (pixelOffset >= size) return false;
  const std::uint8_t* pix = d + pixelOffset;
  const std::size_t pixSize = size - pixelOffset;
  const int w = static_cast<int>(width), h = static_cast<int>(height);

  // Uncompressed data must be all there before anything is allocated.
  const std::size_t rowSize = ((static_cast<std::size_t>(w) * static_cast<std::size_t>(bpp) + 31) / 32) * 4;
  if (!rle) {
    // The last row may lack its padding.
    std::size_t need = rowSize * static_cast<std::size_t>(h - 1) + (static_cast<std::size_t>(w) * bpp + 7) / 8;
    if (need > pixSize) return false;
  }
  if (!out.Begin(nullptr, false, w, h)) return false;
  // Run-length data may jump over pixels or stop early; those stay black.
  out.FillWords(0);

  if (rle) {
    // Run-length encoded rows, bottom row first.
    int x = 0, y = 0;  // y counts rows from the bottom
    std::size_t i = 0;
    // Writes a pixel if it falls inside the picture and moves on either way, so an overlong run is
    // cut at the right edge without wrapping to the next row.
    auto put = [&](int index) {
      if (x < w && y < h) out.MemoryRow(y)[x] = palette[static_cast<std::size_t>(index) & 0xFF];
      ++x;
    };
    while (i + 1 < pixSize) {
      int count = pix[i], value = pix[i + 1];
      i += 2;
      if (count > 0) {
        for (int k = 0; k < count; ++k) {
          // At 4 bits the byte holds two alternating colours: count 3 with 0x12 gives 1, 2, 1.
          int index = bpp == 8 ? value : ((k % 2) == 0 ? value >> 4 : value & 0x0F);
          put(index);
        }
      } else if (value == 0) {
        // After a zero count the second byte is a code: 0 ends the row, 1 ends the picture, 2
        // moves right and up by the two bytes that follow, and a larger value is a number of
        // literal pixels.
        x = 0;
        ++y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (i + 1 >= pixSize) break;
        x += pix[i];
        y += pix[i + 1];
        i += 2;
      } else {
        int n = value;
        std::size_t bytesUsed = bpp == 8 ? static_cast<std::size_t>(n) : static_cast<std::size_t>((n + 1) / 2);
        if (i + bytesUsed > pixSize) break;
        for (int k = 0; k < n; ++k) {
          int index = bpp == 8 ? pix[i + static_cast<std::size_t>(k)]
                               : ((k % 2) == 0 ? pix[i + static_cast<std::size_t>(k / 2)] >> 4
                                               : pix[i + static_cast<std::size_t>(k / 2)] & 0x0F);
          put(index);
        }
        // Literal pixels are padded to an even number of bytes: 5 pixels take 6 bytes at 8 bits,
        // and 3 rounded to 4 at 4 bits.
        i += (bytesUsed + 1) & ~static_cast<std::size_t>(1);
      }
      if (y >= h) break;
    }
    // Data that ends early still counts as a success; the rows decoded so far are kept.
    return true;
  }

  Field fr, fg, fb;
  if (bpp == 16) {
    if (compression == 3 || compression == 6) {
      fr = Field::Of(masks[0]);
      fg = Field::Of(masks[1]);
      fb = Field::Of(masks[2]);
    } else {
      // Without masks, 16-bit pixels have five bits per channel, red highest.
      fr = Field::Of(0x7C00);
      fg = Field::Of(0x03E0);
      fb = Field::Of(0x001F);
    }
  } else if (bpp == 32 && (compression == 3 || compression == 6)) {
    fr = Field::Of(masks[0]);
    fg = Field::Of(masks[1]);
    fb = Field::Of(masks[2]);
  }
  for (int r = 0; r < h; ++r) {
    const std::uint8_t* src = pix + rowSize * static_cast<std::size_t>(r);
    // Memory row 0 is the bottom of the picture, so bottom-up files are copied in order and
    // top-down ones reversed.
    std::uint32_t* dst = out.MemoryRow(topDown ? h - 1 - r : r);
    for (int x = 0; x < w; ++x) {
      std::uint32_t word = 0;
      switch (bpp) {
        // The leftmost pixel is in the highest bit.
        case 1: word = palette[(src[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: word = palette[(x % 2 == 0) ? src[x / 2] >> 4 : src[x / 2] & 0x0F]; break;
        case 8: word = palette[src[x]]; break;
        case 16: {
          std::uint32_t v = U16(src + 2 * x);
          word = (fr.Get(v) << 16) | (fg.Get(v) << 8) | fb.Get(v);
          break;
        }
        case 24: {
          const std::uint8_t* p = src + 3 * x;
          word = (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
          break;
        }
        case 32: {
          std::uint32_t v = U32(src + 4 * x);
          // With no masks the pixel already has the canvas layout, and its top byte is dropped.
          if (fr.mask || fg.mask || fb.mask) word = (fr.Get(v) << 16) | (fg.Get(v) << 8) | fb.Get(v);
          else word = v & 0xFFFFFF;
          break;
        }
      }
      dst[x] = word;
    }
  }
  return true;
}

std::string EncodeDibAreaAsBmp(const DibCanvas& canvas, const XRect& area) {
  // The inclusive area, cut to the canvas so that nothing outside its pixels is read.
  int left = std::max(area.left, 0), top = std::max(area.top, 0);
  int right = std::min(area.right, canvas.Width() - 1), bottom = std::min(area.bottom, canvas.Height() - 1);
  // An empty string tells the caller that nothing of the area lies on the canvas.
  if (!canvas.IsActive() || right < left || bottom < top) return {};
  const std::uint32_t w = static_cast<std::uint32_t>(right - left + 1);
  const std::uint32_t h = static_cast<std::uint32_t>(bottom - top + 1);
  // The row is rounded up to 32 bits: 5 pixels give 16 bytes, of which 15 are colour and one is
  // padding.
  const std::uint32_t rowSize = ((w * 24 + 31) & ~31u) / 8;
  const std::uint32_t imageSize = rowSize * h;
  std::string out;
  out.reserve(54 + imageSize);
  out += "BM";
  Put32(out, 54 + imageSize);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, w);
  Put32(out, h);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, imageSize);
  // The two resolution fields, in pixels per metre; ParseBmpGridInfo looks at these same offsets,
  // 38 and 42.
  Put32(out, 3780);
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  // A positive height in the header promises rows from the bottom up.
  for (int y = bottom; y >= top; --y) {
    const std::uint32_t* p = canvas.PixelAt(left, y);
    for (std::uint32_t x = 0; x < w; ++x) {
      out.push_back(static_cast<char>(p[x] & 0xFF));
      out.push_back(static_cast<char>((p[x] >> 8) & 0xFF));
      out.push_back(static_cast<char>((p[x] >> 16) & 0xFF));
    }
    out.append(rowSize - 3 * w, '\0');
  }
  return out;
}

bool SaveDibAreaAsBmp(const DibCanvas* canvas, const XRect* area, std::string_view path) {
  if (!canvas || !area || path.empty()) return false;
  std::string bytes = EncodeDibAreaAsBmp(*canvas, *area);
  // Nothing to save counts as a failure, and the file at the path is left alone.
  if (bytes.empty()) return false;
  return plat::WriteFileAtomic(path, bytes);
}

bool ParseBmpGridInfo(const std::uint8_t* data, std::size_t size, int* columns, int* rows) {
  int c = 0, r = 0;
  bool ok = false;
  // The second field ends at byte 45, so 46 bytes are the least that will do.
  if (data && size >= 46 && data[0] == 'B' && data[1] == 'M') {
    std::uint32_t marker = U32(data + 38), grid = U32(data + 42);
    // With the marker in the horizontal field, the vertical one packs columns in its low half and
    // rows in its high half: 0x00030004 is 4 columns and 3 rows. A count above 255 is refused. A
    // BMP without the marker succeeds with 0 columns and 1 row.
    if (marker == kBmpGridMarker) {
      c = static_cast<int>(grid & 0xFFFF);
      r = static_cast<int>(grid >> 16);
      ok = c < 256 && r < 256;
    } else {
      c = 0;
      r = 1;
      ok = true;
    }
  }
  // Either pointer may be null; on failure both results are 0.
  if (columns) *columns = ok ? c : 0;
  if (rows) *rows = ok ? r : 0;
  return ok;
}

bool ReadBmpGridInfo(std::string_view path, int* columns, int* rows) {
  // Cleared first so that a file that can't be opened also gives zeros.
  if (columns) *columns = 0;
  if (rows) *rows = 0;
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return false;
  std::array<std::uint8_t, 46> head{};
  std::size_t n = std::fread(head.data(), 1, head.size(), f);
  std::fclose(f);
  // A short read needs no test of its own, since the parser refuses fewer than 46 bytes.
  return ParseBmpGridInfo(head.data(), n, columns, rows);
}
