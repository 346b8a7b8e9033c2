// The effect lists of skin bitmaps: greying, ghosting and drop shadows, tints, blends with what
// lies under the object, mask pictures, a four-colour curve, recolouring by hue, the distance
// effects (glows, shades, soft edges) and edge anti-aliasing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "skin/SkinBitmap.h"

namespace {

using Word = std::uint32_t;

inline int Rw(Word w) { return static_cast<int>((w >> 16) & 0xFF); }
inline int Gw(Word w) { return static_cast<int>((w >> 8) & 0xFF); }
inline int Bw(Word w) { return static_cast<int>(w & 0xFF); }
// A Word keeps red in bits 16 to 23 and blue in the low byte, the reverse of a COLORREF. Channels
// are masked, not saturated, so 256 would wrap to 0; callers must keep them within 0..255.
inline Word MakeWord(int r, int g, int b) {
  return (static_cast<Word>(r & 0xFF) << 16) | (static_cast<Word>(g & 0xFF) << 8) | static_cast<Word>(b & 0xFF);
}
// blend(A, B, p): p percent of B.
inline Word BlendWords(Word a, Word b, int p) {
  // Percentages outside 0..100 are cut here, so callers may pass a computed value, such as one
  // with an offset added, without checking it.
  p = std::clamp(p, 0, 100);
  // Integer division drops the fraction: 25 percent of 190 over 0 gives 47. The top byte of both
  // words is lost.
  return MakeWord((Rw(a) * (100 - p) + Rw(b) * p) / 100, (Gw(a) * (100 - p) + Gw(b) * p) / 100,
                  (Bw(a) * (100 - p) + Bw(b) * p) / 100);
}

// The transparent colour as the pixel tests see it: most compare its low 24 bits (so -1 makes
// white transparent), a few the value itself (so -1 matches nothing).
struct Key {
  // Compared by Is with the top byte of both sides ignored.
  Word low24;
  // False when the colour given was kNoColor or had something in its top byte; IsExact then
  // matches no pixel, so the whole picture counts as opaque for the tests that use it.
  bool exactValid;
  Word exact;
  explicit Key(COLORREF t)
      : low24(ColorToPixel(t & 0xFFFFFFu)), exactValid(t != kNoColor && (t >> 24) == 0), exact(ColorToPixel(t)) {}
  bool Is(Word w) const { return (w & 0xFFFFFFu) == low24; }
  bool IsExact(Word w) const { return exactValid && (w & 0xFFFFFFu) == exact; }
};

// The pixels of the area (0, 0, w, h) of a canvas, top row first.
struct Area {
  DibCanvas* c;
  int w, h;
  Word& At(int x, int y) { return *c->PixelAt(x, y); }
};

// Cuts w and h to the canvas in place and tells whether anything is left to work on. With
// defaults, a size below 1 means the whole canvas; without it, such a size makes the call fail.
bool ClampArea(const DibCanvas& c, int& w, int& h, bool defaults) {
  if (defaults) {
    if (w < 1) w = c.Width();
    if (h < 1) h = c.Height();
  }
  w = std::min(w, c.Width());
  h = std::min(h, c.Height());
  return c.IsActive() && w >= 1 && h >= 1;
}

// Reads numbers "a,b,c..." into out; stops at the first one that cannot be read.
int ReadNumbers(std::string_view s, int* out, int max) {
  std::size_t i = 0;
  int n = 0;
  while (n < max) {
    std::size_t j = i;
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
    bool neg = false;
    // The sign is consumed here, so a lone "-" fails the digit test that follows and ends the
    // reading.
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) neg = s[j++] == '-';
    // An empty or unreadable field ends the whole list, and later slots keep what the caller put
    // there: "3,,5" yields just the 3.
    if (j >= s.size() || s[j] < '0' || s[j] > '9') break;
    long long v = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      // Stops growing the value once it is past the int range, so a long run of digits can't
      // overflow; the remaining digits are still skipped.
      if (v < 100000000000LL) v = v * 10 + (s[j] - '0');
      ++j;
    }
    v = neg ? -v : v;
    out[n++] = static_cast<int>(std::clamp(v, static_cast<long long>(INT32_MIN), static_cast<long long>(INT32_MAX)));
    while (j < s.size() && s[j] != ',') ++j;
    // Text after the digits has been skipped up to the comma, so "12px,4" reads as 12 and 4.
    if (j >= s.size()) break;
    i = j + 1;
  }
  return n;
}

// Three numbers R, G, B as a colour; red -1 takes the base colour.
COLORREF Triple(const int* v, COLORREF base) {
  // With red at -1 the other two numbers are ignored. A missing base colour becomes white.
  if (v[0] == -1) return base == kNoColor ? RGB(255, 255, 255) : (base & 0xFFFFFFu);
  return RGB(v[0] & 0xFF, v[1] & 0xFF, v[2] & 0xFF);
}

}  // namespace

// ---- The interpreter ----

void SkinBitmap::ApplyEffects(std::string_view effects, const EffectLook* look, int width, int height) {
  // Runs the items of a ';'-separated list from left to right, each on the result of the ones
  // before it, so their order changes the picture. Without a look, green is the transparent
  // colour, black the base colour, and there is no background.
  if (effects.empty() || !canvas_.IsActive()) return;
  const COLORREF transparent = look ? look->transparent : 0x00FF00u;
  const COLORREF base = look ? look->base : RGB(0, 0, 0);
  const DibCanvas* bg = look ? look->background : nullptr;
  // An inactive background counts as none, so the later tests need to check just the pointer.
  if (bg && !bg->IsActive()) bg = nullptr;
  std::size_t pos = 0;
  // pos may equal the size, after a trailing ';' or at the end of the text; the item is then empty
  // and skipped, and pos moves past the size to end the loop.
  while (pos <= effects.size()) {
    std::size_t end = effects.find(';', pos);
    if (end == std::string_view::npos) end = effects.size();
    std::string_view item = effects.substr(pos, end - pos);
    pos = end + 1;
    if (item.empty()) continue;
    auto starts = [&](std::string_view key) { return item.substr(0, key.size()) == key; };
    // Fills out with the defaults, then overwrites as many as the item supplies. The number of
    // defaults is also the most that is read, so it must not exceed the size of v.
    auto numbers = [&](std::string_view key, std::initializer_list<int> defaults, int* out) {
      int i = 0;
      for (int d : defaults) out[i++] = d;
      ReadNumbers(item.substr(key.size()), out, i);
    };
    int v[20];
    if (starts("bw=")) {
      numbers("bw=", {0}, v);
      // The number is the share of the original colour to keep: 0 gives full grey, 100 leaves the
      // picture as it was.
      Grey(v[0], transparent, FullWidth(), FullHeight());
    }
    if (starts("bws")) Ghost(true, transparent, FullWidth(), FullHeight());
    if (starts("s")) Ghost(false, transparent, FullWidth(), FullHeight());
    // The distance effects: a glow or shadow band of one or two colours along the edge. The soft
    // edges blend toward what lies under the object; without it there is nothing to blend with,
    // and those are left out.
    struct DistanceKey {
      std::string_view key;
      // Passed to DistanceEffect as its kind, which selects the pixels touched and how they are
      // coloured.
      int mode;
      bool twoColours;
      bool needsBackground;
    };
    // The '=' belongs to the key, which is what keeps "bl=" from matching an item that begins with
    // "blt=".
    static constexpr DistanceKey kDistanceKeys[] = {
        {"bl=", 0, true, false},   {"blt=", 4, false, true}, {"sl=", 1, true, false},
        {"slt=", 5, false, false}, {"se=", 3, true, false},  {"set=", 7, false, true},
    };
    for (const DistanceKey& d : kDistanceKeys) {
      if (!starts(d.key) || (d.needsBackground && !bg)) continue;
      // Slots 0, 1 and 2 are the size, direction and curve; colours start at slot 4, three numbers
      // each.
      if (d.twoColours) numbers(d.key, {3, 0, 0, 0, 190, 190, 190, 255, 255, 0}, v);
      else numbers(d.key, {3, 0, 0, 0, 190, 190, 190}, v);
      const COLORREF inner = d.twoColours ? Triple(v + 4, base) : 0;
      const COLORREF outer = d.twoColours ? Triple(v + 7, base) : Triple(v + 4, base);
      // No source colour is given, so the effect starts from the object's outline, and the missing
      // edge colour falls back to the outer one.
      DistanceEffect(v[0], inner, outer, kNoColor, kNoColor, transparent, d.mode, width, height, bg, v[1], v[2]);
    }
    if (starts("mbg=") && bg) {
      numbers("mbg=", {0}, v);
      BlendBackground(*bg, v[0], transparent, width, height);
    }
    if (starts("mbgm=") && bg) {
      numbers("mbgm=", {0, 0, 0, 0}, v);
      MaskWithPicture(bg, v[0], v[1], v[2], v[3], transparent, width, height);
    }
    if (starts("mc=")) {
      numbers("mc=", {50, 255, 255, 255}, v);
      Tint(Triple(v + 1, base), v[0], transparent, width, height);
    }
    if (starts("fl=")) {
      // The last triple begins with -1, so the edge takes the look's base colour unless the item
      // names one. The triple before it is the colour whose pixels the band grows from.
      numbers("fl=", {3, 0, 0, 0, 190, 190, 190, 255, 255, 0, 0, 0, 0, -1, 0, 0}, v);
      DistanceEffect(v[0], Triple(v + 4, base), Triple(v + 7, base), Triple(v + 10, base), Triple(v + 13, base),
                     transparent, 2, width, height, bg, v[1], v[2]);
    }
    if (starts("flt=")) {
      numbers("flt=", {3, 0, 0, 0, 190, 190, 190, 255, 255, 0, 0, 0, 0}, v);
      // This kind blends toward one colour, so the first colour argument is unused and passed as
      // 0; the triples are the band, the source and the edge.
      DistanceEffect(v[0], 0, Triple(v + 4, base), Triple(v + 7, base), Triple(v + 10, base), transparent, 6, width,
                     height, bg, v[1], v[2]);
    }
    if (starts("ant=")) {
      numbers("ant=", {0, 0, 190, 190, 190}, v);
      // The loop below includes its upper bound, so "ant=0" makes one pass and 20 makes
      // twenty-one. A later pass takes the pixels softened by the earlier one as part of the
      // object, which widens the soft rim.
      int passes = std::clamp(v[0], 0, 20);
      COLORREF colour = Triple(v + 2, base);
      for (int i = 0; i <= passes; ++i) AntiAlias(colour, transparent, width, height, nullptr);
    }
    if (starts("antt=")) {
      numbers("antt=", {0, 0}, v);
      int passes = std::clamp(v[0], 0, 20);
      // Without a fixed colour the rim fades into the background pixel beneath it, or into black
      // when there is no background.
      for (int i = 0; i <= passes; ++i) AntiAlias(kNoColor, transparent, width, height, bg);
    }
    if (starts("cc=")) {
      numbers("cc=", {3, 0, 0, 0, 190, 190, 190, 255, 255, 0, 0, 0, 0, -1, 0, 0}, v);
      COLORREF colours[4] = {Triple(v + 4, base), Triple(v + 7, base), Triple(v + 10, base), Triple(v + 13, base)};
      ColorCurve(v[3], colours, transparent, width, height);
    }
    if (starts("rc=")) {
      numbers("rc=", {3, 0, 0, 0, 190, 190, 190, 255, 255, 0}, v);
      Recolor(v[0], v[1], Triple(v + 4, base), Triple(v + 7, base), transparent, width, height);
    }
  }
}

// ---- Simple effects ----

void SkinBitmap::Grey(int percent, COLORREF transparent, int width, int height) {
  if (!ClampArea(canvas_, width, height, true)) return;
  Key key(transparent);
  Area a{&canvas_, width, height};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Word& p = a.At(x, y);
      if (key.Is(p)) continue;
      int g = (Rw(p) + Gw(p) + Bw(p)) / 3;
      p = BlendWords(MakeWord(g, g, g), p, percent);
    }
}

// Either washes out the object (ghosting) or leaves its pixels alone; in both cases a one-pixel
// shadow is drawn to the lower right.
void SkinBitmap::Ghost(bool ghosting, COLORREF transparent, int width, int height) {
  if (!ClampArea(canvas_, width, height, true)) return;
  Key key(transparent);
  Area a{&canvas_, width, height};
  const Word shadow = MakeWord(100, 100, 100);
  // The scan runs from the lower right so that the upper-left neighbour tested for the shadow is
  // still unchanged. Scanning the other way, a shadow pixel just drawn would count as opaque and
  // cast a shadow itself, dragging a streak across the background.
  for (int x = width - 1; x >= 0; --x)
    for (int y = height - 1; y >= 0; --y) {
      Word& p = a.At(x, y);
      if (!key.IsExact(p)) {
        if (ghosting) {
          int r = Rw(p), g = Gw(p), b = Bw(p);
          // Keeps a third of each channel and lifts it by a share that grows with brightness.
          // Black gets k = 2 * 128 / 3 = 85 and becomes 85; white gets k = 127 and becomes 85 +
          // 127 = 212, so the sum stays within a byte.
          int k = 2 * ((r + g + b) / 12 + 128) / 3;
          p = MakeWord(r / 3 + k, g / 3 + k, b / 3 + k);
        }
      } else if (x > 0 && y > 0 && !key.IsExact(a.At(x - 1, y - 1))) {
        p = shadow;
      }
    }
}

void SkinBitmap::Tint(COLORREF colour, int percent, COLORREF transparent, int width, int height) {
  if (!ClampArea(canvas_, width, height, true)) return;
  Key key(transparent);
  Word c = ColorToPixel(colour);
  Area a{&canvas_, width, height};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Word& p = a.At(x, y);
      if (!key.Is(p)) p = BlendWords(p, c, percent);
    }
}

void SkinBitmap::BlendBackground(const DibCanvas& background, int percent, COLORREF transparent, int width,
                                 int height) {
  if (!ClampArea(canvas_, width, height, true)) return;
  Key key(transparent);
  Area a{&canvas_, width, height};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Word& p = a.At(x, y);
      // The background is read at the same coordinates, and the area was cut to this bitmap alone,
      // so the background has to cover that area.
      if (!key.Is(p)) p = BlendWords(p, *background.PixelAt(x, y), percent);
    }
}

// Cuts or fades the object by a mask picture numbered n in the bitmap's folder: black in the mask
// keeps a pixel, white makes it transparent, and greys let the background through in proportion. A
// threshold above 0 replaces the fading with a hard cut.
void SkinBitmap::MaskWithPicture(const DibCanvas* background, int invert, int threshold, int offset, int n,
                                 COLORREF transparent, int width, int height) {
  if (!background || !ClampArea(canvas_, width, height, true)) return;
  char name[300];
  std::snprintf(name, sizeof name, "%smask%d.bmp", folder_.c_str(), n);
  SkinBitmap mask;
  // Created at the size of the area so that the mask can be read at the same x and y as the
  // object.
  if (!mask.Create(width, height)) return;
  mask.LoadImageFile(name);
  Key key(transparent);
  const Word t = ColorToPixel(transparent);
  Area a{&canvas_, width, height};
  // The threshold is a percentage of 255: 50 gives a limit of 127.
  const int limit = threshold * 255 / 100;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Word& p = a.At(x, y);
      if (key.Is(p)) continue;
      Word m = *mask.GetDC()->PixelAt(x, y) & 0xFFFFFFu;
      // Swaps the roles of black and white before either mode looks at the mask.
      if (invert) m ^= 0xFFFFFFu;
      if (threshold > 0) {
        // Just the blue byte is compared, which is enough for a grey mask.
        if (Bw(m) > limit) p = t;
        continue;
      }
      // Pure black and pure white are settled before the offset is added, so the offset shifts
      // only the shades between them.
      if (m == 0) continue;
      if (m == 0xFFFFFFu) {
        p = t;
        continue;
      }
      // Brightness as a percentage, plus the offset: a mask of 0x808080 gives 384 * 100 / 765 =
      // 50, and an offset of 10 makes that 60 percent background. A negative result is cut to 0 in
      // BlendWords and leaves the pixel as it was.
      int e = (Rw(m) + Gw(m) + Bw(m)) * 100 / 765 + offset;
      if (e >= 100) p = t;
      else p = BlendWords(p, *background->PixelAt(x, y), e);
    }
}

void SkinBitmap::ColorCurve(int gain, const COLORREF colours[4], COLORREF transparent, int width, int height) {
  if (!ClampArea(canvas_, width, height, true)) return;
  // Control points at 0, 85, 170, 255: colour 4, 3, 2, 1.
  const COLORREF points[4] = {colours[3], colours[2], colours[1], colours[0]};
  // The curve is worked out once for the 256 greys, so the pixel loop needs just a lookup.
  Word table[256];
  for (int i = 0; i < 256; ++i) {
    double pos = i * 3.0 / 255.0;
    // For i = 255 pos is 3, and the segment must stay 2 or points[a + 1] would run past the array;
    // f is then 1, which gives the last point exactly. For i = 100, pos is about 1.18, so the
    // colour lies 18 percent of the way from points[1] to points[2].
    int a = std::min(static_cast<int>(pos), 2);
    double f = pos - a;
    int ch[3];
    for (int c = 0; c < 3; ++c) {
      // The points are COLORREFs, so c = 0 is red, in the low byte.
      double va = (points[a] >> (8 * c)) & 0xFF, vb = (points[a + 1] >> (8 * c)) & 0xFF;
      ch[c] = static_cast<int>(va + (vb - va) * f);
    }
    table[i] = MakeWord(ch[0], ch[1], ch[2]);
  }
  Key key(transparent);
  Area a{&canvas_, width, height};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Word& p = a.At(x, y);
      if (key.Is(p)) continue;
      // Gain is a percentage added to the brightness: 50 turns a grey of 100 into 150, and -100
      // sends every grey to 0. The result can leave the table's range, hence the clamp in the
      // lookup.
      long long g = static_cast<long long>((Rw(p) + Gw(p) + Bw(p)) / 3) * (gain + 100) / 100;
      p = table[std::clamp(g, 0LL, 255LL)];
    }
}

// Moves pixels whose hue resembles the reference toward the target while keeping their brightness.
// Unlike the simple effects above, a width or height below 1 means nothing is done rather than the
// whole canvas.
void SkinBitmap::Recolor(int sensitivity, int minimum, COLORREF reference, COLORREF target, COLORREF transparent,
                         int width, int height) {
  if (width < 1 || height < 1 || !ClampArea(canvas_, width, height, false)) return;
  // Expresses a colour as the percentage by which each channel departs from its grey, which makes
  // it independent of brightness: (200, 100, 0) and (100, 50, 0) both give 100, 0, -100. A grey of
  // 0 is raised to 1, so neither this division nor the one by refGrey can be by zero.
  auto deviations = [](int r, int g, int b, double* dev) {
    int grey = (r + g + b) / 3;
    if (grey == 0) grey = 1;
    dev[0] = (r - grey) * 100.0 / grey;
    dev[1] = (g - grey) * 100.0 / grey;
    dev[2] = (b - grey) * 100.0 / grey;
    return grey;
  };
  double refDev[3];
  int refGrey = deviations(GetRValue(reference), GetGValue(reference), GetBValue(reference), refDev);
  Key key(transparent);
  Area a{&canvas_, width, height};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Word& p = a.At(x, y);
      if (key.Is(p)) continue;
      double dev[3];
      int grey = deviations(Rw(p), Gw(p), Bw(p), dev);
      double diff = std::fabs(dev[0] - refDev[0]) + std::fabs(dev[1] - refDev[1]) + std::fabs(dev[2] - refDev[2]);
      // The match falls from 100 as the deviations differ: a difference of 40 at sensitivity 100
      // leaves 60, at sensitivity 200 it leaves 20. Sensitivity 0 makes every pixel a full match.
      double m = std::clamp(100.0 - diff * sensitivity / 100.0, 0.0, 100.0);
      int mi = static_cast<int>(m);
      // A minimum of 0 turns the lower limit off; otherwise weaker matches are left untouched
      // instead of being tinted faintly.
      if (mi == 0 || (minimum != 0 && mi < minimum)) continue;
      // Carries the pixel's shading over to the target: half as bright as the reference gives a
      // target half as bright.
      double ratio = static_cast<double>(grey) / refGrey;
      int tr = std::clamp(static_cast<int>(GetRValue(target) * ratio), 0, 255);
      int tg = std::clamp(static_cast<int>(GetGValue(target) * ratio), 0, 255);
      int tb = std::clamp(static_cast<int>(GetBValue(target) * ratio), 0, 255);
      p = BlendWords(p, MakeWord(tr, tg, tb), mi);
    }
}

// ---- Distance effects ----

void SkinBitmap::DistanceEffect(int size, COLORREF b, COLORREF c, COLORREF source, COLORREF edge, COLORREF transparent,
                                int kind, int width, int height, const DibCanvas* background, int direction,
                                int curve) {
  // A positive size is a percentage of the height as passed in, before it is cut to the canvas; a
  // negative one is a count of pixels. Size 3 at height 200 reaches 6 pixels, size -5 reaches 5.
  int r = size > 0 ? static_cast<int>(static_cast<long long>(size) * height / 100) : -size;
  if (size == INT32_MIN) r = 254;
  r = std::min(r, 254);
  if (r < 1) return;
  if (!ClampArea(canvas_, width, height, true)) return;
  // Kinds that blend with the background need one of the area's size.
  if ((kind == 4 || kind == 7) && !background) return;

  // Profile across the reach.
  std::vector<int> profile(static_cast<std::size_t>(r) + 1);
  if (curve == 0) {
    // Curve 0 leaves the distance as it is, so the effect fades evenly.
    for (int d = 0; d <= r; ++d) profile[static_cast<std::size_t>(d)] = d;
  } else {
    static const double kCurves[8][8] = {{100, 100, 100, 100, 100, 100, 0, 0},  {100, 100, 100, 100, 100, 100, 100, 0},
                                         {100, 100, 100, 100, 100, 0, 0, 0},    {100, 100, 0, 0, 100, 100, 0, 0},
                                         {100, 0, 0, 100, 50, 100, 75, 100},    {100, 75, 100, 50, 100, 25, 100, 0},
                                         {100, 100, 0, 100, 100, 50, 100, 100}, {100, 100, 0, 100, 100, 50, 100, 100}};
    // Wraps any curve number onto the eight rows: 1 and 9 both pick row 0, and -1 picks row 6.
    int index = (((curve - 1) % 8) + 8) % 8;
    std::vector<double> resampled(static_cast<std::size_t>(r) + 1);
    if (!ResamplePoints(kCurves[index], 8, 100, resampled.data(), r + 1, r)) return;
    for (int d = 0; d <= r; ++d)
      profile[static_cast<std::size_t>(d)] = static_cast<int>(resampled[static_cast<std::size_t>(d)]);
  }
  if (direction < 0 || direction > 8) direction = 0;

  const Word edgeWord = ColorToPixel(edge == kNoColor ? c : edge);
  // Colours by profile value: 0 is the edge colour, then a mix running from c toward b. With r = 4
  // the shares of b are 20, 40, 60 and 80 percent, so b is approached but not reached.
  std::vector<Word> ramp(static_cast<std::size_t>(r) + 1);
  ramp[0] = edgeWord;
  for (int k = 1; k <= r; ++k)
    ramp[static_cast<std::size_t>(k)] = BlendWords(ColorToPixel(c), ColorToPixel(b), k * 100 / (r + 1));

  Key key(transparent);
  Area a{&canvas_, width, height};
  // The tests below must see the picture as it was, since the canvas is repainted while sources
  // are still being searched for.
  std::vector<Word> original(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) original[static_cast<std::size_t>(y) * width + x] = a.At(x, y) & 0xFFFFFFu;
  auto orig = [&](int x, int y) { return original[static_cast<std::size_t>(y) * width + x]; };

  // Greater than any possible reach, so pixels no source has touched fail the d > r test when
  // painting.
  constexpr int kFar = 16777215;
  std::vector<int> dist(static_cast<std::size_t>(width) * height, kFar);
  auto D = [&](int x, int y) -> int& { return dist[static_cast<std::size_t>(y) * width + x]; };

  // Which sides of a source the reach extends to.
  int up = 1, down = 1, left = 1, right = 1;
  // Directions run clockwise from 1, straight up: 2 is up and right, 3 right, 5 down, 7 left.
  // Direction 0 keeps the four sides open. A straight direction leaves a strip one pixel wide per
  // source.
  switch (direction) {
    case 1: down = left = right = 0; break;
    case 2: down = left = 0; break;
    case 3: up = down = left = 0; break;
    case 4: up = left = 0; break;
    case 5: up = left = right = 0; break;
    case 6: up = right = 0; break;
    case 7: up = down = right = 0; break;
    case 8: down = right = 0; break;
    default: break;
  }
  const bool diagonal = direction == 2 || direction == 4 || direction == 6 || direction == 8;
  // Lowers the distance of the pixels within reach of one source. As the smallest value is kept,
  // the order of the sources doesn't matter, but the work grows with the square of the reach.
  auto spread = [&](int sx, int sy, bool weighted) {
    int x0 = std::max(0, sx - r * left), x1 = std::min(width - 1, sx + r * right);
    int y0 = std::max(0, sy - r * up), y1 = std::min(height - 1, sy + r * down);
    for (int cy = y0; cy <= y1; ++cy)
      for (int cx = x0; cx <= x1; ++cx) {
        int dx = cx - sx, dy = cy - sy;
        int d = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        // For a diagonal direction the distance is stretched the further a pixel lies off the
        // 45-degree line, which narrows the band toward that line. With dx = 4 and dy = 2, d is 4
        // and the factor is 2 to the power 0.7, giving 6. Distances 0 and 1 are kept, so the
        // outline stays closed.
        if (weighted && diagonal && d > 1) {
          if (dx == 0 || dy == 0) {
            // Beyond the largest reach, so pixels straight above or beside the source are left
            // out.
            d = 9999;
          } else {
            double s = std::fabs(static_cast<double>(dx) / dy);
            if (s < 1) s = 1 / s;
            d = std::min(254, static_cast<int>(d * std::pow(s, 0.7)));
          }
        }
        int& m = D(cx, cy);
        if (d < m) m = d;
      }
  };

  const bool marked = source != kNoColor;
  const Word sourceWord = ColorToPixel(source);
  // The outermost rows and columns are skipped because the outline test reads the four direct
  // neighbours.
  for (int y = 1; y <= height - 2; ++y)
    for (int x = 1; x <= width - 2; ++x) {
      Word p = orig(x, y);
      bool isSource;
      if (marked) {
        isSource = p == sourceWord;
        if (isSource) a.At(x, y) = edgeWord;
      } else {
        // An outline pixel is an opaque one with a transparent pixel directly beside, above or
        // below it; touching one diagonally is not enough.
        isSource = !key.Is(p) && (key.Is(orig(x - 1, y)) || key.Is(orig(x + 1, y)) || key.Is(orig(x, y - 1)) ||
                                  key.Is(orig(x, y + 1)));
      }
      if (isSource) spread(x, y, true);
    }
  // These kinds colour the inside of the object, so where it runs up to the border of the area,
  // that border must count as outline too; the loop above can't find it there.
  if (!marked && (kind == 1 || kind == 3 || kind == 5 || kind == 7)) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (y != 0 && y != height - 1 && x != 0 && x != width - 1) continue;
        if (!key.IsExact(orig(x, y))) spread(x, y, false);
      }
  }

  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int d = D(x, y);
      if (d > r) continue;
      Word& p = a.At(x, y);
      Word p0 = orig(x, y);
      bool transparentPixel = key.Is(p0);
      int prof = profile[static_cast<std::size_t>(d)];
      // Percentage of the reach, 0 at the outline and 100 at the far end. The kinds that use 100 -
      // q are therefore strongest at the outline: with r = 10 and a profile of 3 the colour gets
      // 70 percent.
      int q = prof * 100 / r;
      switch (kind) {
        case 0:
          // The clamp keeps the index inside the ramp whatever value the resampled curve gave.
          if (transparentPixel) p = ramp[static_cast<std::size_t>(std::clamp(prof, 0, r))];
          break;
        case 1:
          if (!transparentPixel) p = ramp[static_cast<std::size_t>(std::clamp(prof, 0, r))];
          break;
        case 2: p = ramp[static_cast<std::size_t>(std::clamp(prof, 0, r))]; break;
        case 3:
          if (!transparentPixel) p = BlendWords(p0, ColorToPixel(b), 100 - q);
          break;
        case 4:
          if (transparentPixel) p = BlendWords(*background->PixelAt(x, y), ColorToPixel(c), 100 - q);
          break;
        case 5:
          if (!transparentPixel) p = BlendWords(p, ColorToPixel(c), 100 - q);
          break;
        case 6:
          if (!key.Is(p)) p = d > 0 ? BlendWords(p, ColorToPixel(c), 100 - q) : edgeWord;
          break;
        case 7:
          // At the outline q is 0 and the background shows alone; at the full reach the object's
          // own colour is back, so the edge seems to dissolve.
          if (!transparentPixel) p = BlendWords(*background->PixelAt(x, y), p0, q);
          break;
        default: break;
      }
    }
}

// ---- Anti-aliasing ----

void SkinBitmap::AntiAlias(COLORREF target, COLORREF transparent, int width, int height, const DibCanvas* background) {
  if (!ClampArea(canvas_, width, height, true)) return;
  Key key(transparent);
  // The working copies have a frame one cell wide in the transparent colour, so neighbours can be
  // read and marked without bounds tests. Cell (x + 1, y + 1) stands for canvas pixel (x, y).
  const int W = width + 2, H = height + 2;
  const Word frame = ColorToPixel(transparent);
  std::vector<Word> S(static_cast<std::size_t>(W) * H, frame);
  std::vector<int> M(static_cast<std::size_t>(W) * H, 0);
  Area a{&canvas_, width, height};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) S[static_cast<std::size_t>(y + 1) * W + x + 1] = a.At(x, y) & 0xFFFFFFu;
  // S stays as the picture was and supplies colours and shapes; T takes the softened pixels and
  // shows which cells are already used.
  std::vector<Word> T = S;
  auto at = [&](std::vector<Word>& v, int x, int y) -> Word& { return v[static_cast<std::size_t>(y) * W + x]; };
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; };

  // Bits seen from a cell: where an opaque neighbour lies.
  static const int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  static const int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  // The bits follow the 3 by 3 block row by row, with 0x10 for the cell itself. Opposite
  // neighbours have indices that add up to 7, which is what kBit[7 - k] relies on.
  static const int kBit[8] = {0x01, 0x02, 0x04, 0x08, 0x20, 0x40, 0x80, 0x100};
  for (int y = 1; y < H - 1; ++y)
    for (int x = 1; x < W - 1; ++x) {
      if (key.Is(at(S, x, y))) continue;
      M[static_cast<std::size_t>(y) * W + x] |= 0x10;
      for (int k = 0; k < 8; ++k) {
        // The neighbour at (dx, dy) sees this pixel on the opposite side.
        int nx = x + kDx[k], ny = y + kDy[k];
        M[static_cast<std::size_t>(ny) * W + nx] |= kBit[7 - k];
      }
    }

  // Maps a neighbour pattern to a treatment and is filled on the first call. Classes 1 to 8 are
  // steps in a slanted edge, told apart by where the run starts and which way it goes; 9, 10 and
  // 11 are cells with two, three or four direct opaque neighbours that fit no step. Opaque cells
  // at left, below and upper left (0x89) give class 1.
  static int classes[512];
  static bool classesMade = false;
  if (!classesMade) {
    for (int m = 0; m < 512; ++m) {
      auto has = [m](int bit) { return (m & bit) != 0; };
      const bool UL = has(0x01), U = has(0x02), UR = has(0x04), L = has(0x08), R = has(0x20), DL = has(0x40),
                 Dn = has(0x80), DR = has(0x100);
      int cls = 0;
      if (L && Dn) {
        if (UL && !DR && !U) cls = 1;
        else if (DR && !R && !UL) cls = 2;
      }
      if (L && U) {
        if (DL && !UR && !Dn) cls = 3;
        else if (UR && !DL && !R) cls = 4;
      }
      if (R && Dn) {
        if (UR && !DL && !U) cls = 5;
        else if (DL && !L && !UR) cls = 6;
      }
      if (R && U) {
        if (DR && !UL && !Dn) cls = 7;
        else if (UL && !DR && !L) cls = 8;
      }
      if (cls == 0) {
        int n = U + L + R + Dn;
        if (n == 2) cls = 9;
        if (n == 3) cls = 10;
        if (n == 4) cls = 11;
      }
      classes[m] = cls;
    }
    classesMade = true;
  }
  // For classes 1 to 8, kOffset leads from the cell to the opaque wall beside it and kStep is the
  // direction of the run along that wall. Class 1 has its wall at the left and runs upward.
  static const int kOffset[9][2] = {{0, 0}, {-1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}, {1, 0}, {0, -1}};
  static const int kStep[9][2] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}, {-1, 0}};
  const Word fixedTarget = ColorToPixel(target);

  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int m = M[static_cast<std::size_t>(y) * W + x];
      // Just transparent cells that touch the object are softened; opaque pixels keep their
      // colour.
      if (m == 0 || (m & 0x10)) continue;
      int cls = classes[m & 0x1FF];
      if (cls == 0) continue;
      int sr = 0, sg = 0, sb = 0, n = 0;
      static const int k4[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
      for (const auto& o : k4) {
        int nx = x + o[0], ny = y + o[1];
        if (!inside(nx, ny)) continue;
        Word w = at(S, nx, ny);
        if (key.Is(w)) continue;
        sr += Rw(w), sg += Gw(w), sb += Bw(w), ++n;
      }
      if (n == 0) continue;
      // The object's colour at this spot, averaged over the direct opaque neighbours in S, so
      // pixels softened in this pass don't feed into it.
      Word avg = MakeWord(sr / n, sg / n, sb / n);
      Word blendTarget = fixedTarget;
      if (background) {
        int bx = x - 1, by = y - 1;
        blendTarget = (bx >= 0 && by >= 0 && bx < background->Width() && by < background->Height())
                          ? (*background->PixelAt(bx, by) & 0xFFFFFFu)
                          : 0;
      } else if (target == kNoColor) {
        blendTarget = 0;
      }
      if (cls <= 8) {
        // An earlier run may already have coloured this cell; starting again here would overwrite
        // its gradient.
        if (!key.IsExact(at(T, x, y))) continue;
        const int ox = kOffset[cls][0], oy = kOffset[cls][1], dx = kStep[cls][0], dy = kStep[cls][1];
        int j = 1;
        int px = x + ox + dx, py = y + oy + dy, qx = x + dx, qy = y + dy;
        bool blocked = false;
        // Follows the wall and counts the free cells beside it. The run ends where the wall stops,
        // or is blocked where the path itself meets an opaque or already softened cell.
        for (;;) {
          if (!inside(px, py) || !inside(qx, qy)) break;
          if (key.IsExact(at(S, px, py))) break;
          if (!key.IsExact(at(T, qx, qy))) {
            blocked = true;
            break;
          }
          ++j;
          px += dx, py += dy, qx += dx, qy += dy;
        }
        for (int k = 0; k < j; ++k) {
          int cx = x + k * dx, cy = y + k * dy;
          if (!inside(cx, cy)) break;
          // The object's colour fades out along the run: three cells take 25, 50 and 75 percent of
          // the target. A blocked run meets something at its far end too, so it turns back after
          // the middle: 25, 50, 25.
          int w = (k + 1) * 100 / (j + 1);
          if (blocked && w > 50) w = 100 - w;
          at(T, cx, cy) = BlendWords(avg, blendTarget, w);
        }
      } else {
        // An inner corner is filled mostly with the object's colour, 70 percent of it.
        at(T, x, y) = BlendWords(avg, blendTarget, 30);
      }
    }
  // Copies back without the frame, so whatever was softened in the frame cells is dropped.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) a.At(x, y) = at(T, x + 1, y + 1);
}
