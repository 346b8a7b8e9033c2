// The pixel surface: its pixel order, the dummy pixel, and the drawing rules of its primitives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/DibCanvas.h"
#include "skin/XRegion.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The painted pixels of a canvas as text rows: '#' where the pixel has colour c, '.' elsewhere.
std::vector<std::string> Picture(const DibCanvas& c, COLORREF colour) {
  std::vector<std::string> rows;
  for (int y = 0; y < c.Height(); ++y) {
    std::string row;
    for (int x = 0; x < c.Width(); ++x) row += c.GetPixel(x, y) == colour ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

int CountColour(const DibCanvas& c, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) n += c.GetPixel(x, y) == colour;
  return n;
}

TEST(DibCanvas, CreateFillsWhiteAndKeepsTopLeftInTheLastMemoryRow) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(10, 5, kNoColor));
  EXPECT_EQ(CountColour(c, kWhite), 50);
  c.SetPixel(0, 0, kRed);
  EXPECT_EQ(c.GetPixel(0, 0), kRed);
  // Bottom-up memory: the picture's first row is the memory's last, in blue, green, red order.
  EXPECT_EQ(c.MemoryRow(4)[0], 0x00FF0000u);
  EXPECT_EQ(c.MemoryRow(0)[0], 0x00FFFFFFu);
  EXPECT_EQ(c.PixelAt(0, 0), c.MemoryRow(4));
}

TEST(DibCanvas, OutsideReadsTheDummyPixelAndWritesChangeNothing) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(10, 5, RGB(1, 2, 3)));
  std::uint32_t* dummy = c.PixelAt(-1, 0);
  EXPECT_EQ(c.PixelAt(10, 0), dummy);
  EXPECT_EQ(c.PixelAt(0, 5), dummy);
  EXPECT_EQ(c.PixelAt(0, -1), dummy);
  *dummy = 0x123456;
  EXPECT_EQ(c.GetPixel(-1, 0), PixelToColor(0x123456));
  for (auto [x, y] : {std::pair{-1, 0}, {10, 0}, {0, 5}, {3, -7}}) c.SetPixel(x, y, kRed);
  EXPECT_EQ(CountColour(c, RGB(1, 2, 3)), 50);
  // An inactive canvas answers the dummy pixel for every point and touches no memory.
  DibCanvas none;
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(none.PixelAt(0, 0), none.PixelAt(5, 5));
  none.SetPixel(0, 0, kRed);
  EXPECT_FALSE(none.Create(0, 5, kRed));
}

TEST(DibCanvas, BeginOnATargetCopiesInAndBack) {
  DibCanvas target;
  ASSERT_TRUE(target.Create(6, 4, kBlue));
  target.SetPixel(1, 1, kRed);
  {
    DibCanvas c;
    ASSERT_TRUE(c.Begin(&target, true, 0, 0));  // the target's size
    EXPECT_EQ(c.Width(), 6);
    EXPECT_EQ(c.Height(), 4);
    EXPECT_EQ(c.GetPixel(1, 1), kRed);
    c.SetPixel(2, 2, kRed);
  }
  EXPECT_EQ(target.GetPixel(2, 2), kRed);
  DibCanvas noCopy;
  ASSERT_TRUE(noCopy.Begin(&target, false, 3, 3));
  noCopy.SetPixel(0, 0, kWhite);
  noCopy.End();
  EXPECT_EQ(target.GetPixel(0, 0), kBlue);
}

TEST(DibCanvas, FillSolidRectExcludesRightAndBottomAndNormalisesNegativeSizes) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(6, 4, kWhite));
  c.FillSolidRect(XRect{1, 1, 4, 3}, kRed);
  EXPECT_EQ(Picture(c, kRed), (std::vector<std::string>{"......", ".###..", ".###..", "......"}));
  DibCanvas d;
  ASSERT_TRUE(d.Create(6, 4, kWhite));
  d.FillSolidRect(5, 3, -2, -1, kRed);  // x 3..4, y 2
  EXPECT_EQ(Picture(d, kRed), (std::vector<std::string>{"......", "......", "...##.", "......"}));
  // Rectangles reaching outside are cut to the canvas.
  d.FillSolidRect(-100, -100, 1000, 1000, kBlue);
  EXPECT_EQ(CountColour(d, kBlue), 24);
}

TEST(DibCanvas, ClipRegionLimitsEveryPrimitive) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(8, 4, kWhite));
  c.IntersectClipRect(2, 0, 6, 4);
  c.ExcludeClipRect(3, 1, 5, 3);
  EXPECT_EQ(c.GetClipBox(), (XRect{2, 0, 6, 4}));
  c.FillSolidRect(0, 0, 8, 4, kRed);
  EXPECT_EQ(Picture(c, kRed), (std::vector<std::string>{"..####..", "..#..#..", "..#..#..", "..####.."}));
  DibCanvas src;
  ASSERT_TRUE(src.Create(8, 4, kBlue));
  c.BitBlt(0, 0, 8, 4, src, 0, 0);
  EXPECT_EQ(Picture(c, kBlue), (std::vector<std::string>{"..####..", "..#..#..", "..#..#..", "..####.."}));
  c.SelectClipRgn(nullptr);
  EXPECT_EQ(c.GetClipBox(), (XRect{0, 0, 8, 4}));
}

TEST(DibCanvas, LinesLeaveOutTheirEndPointAndDotsAlternate) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(8, 5, kWhite));
  c.SelectPen(XPen{kPenSolid, 1, kRed});
  c.MoveTo(1, 1);
  c.LineTo(6, 1);  // 1..5
  c.MoveTo(1, 2);
  c.LineTo(1, 2);  // nothing
  c.MoveTo(0, 4);
  c.LineTo(3, 1);  // diagonal (0,4) (1,3) (2,2)
  EXPECT_EQ(Picture(c, kRed), (std::vector<std::string>{"........", ".#####..", "..#.....", ".#......", "#......."}));
  DibCanvas d;
  ASSERT_TRUE(d.Create(8, 1, kWhite));
  d.SelectPen(XPen{kPenDot, 1, kRed});
  d.MoveTo(0, 0);
  d.LineTo(8, 0);
  EXPECT_EQ(Picture(d, kRed)[0], "#.#.#.#.");
}

TEST(DibCanvas, WidePensAreCentredOnTheirPath) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(12, 9, kWhite));
  c.SelectPen(XPen{kPenSolid, 3, kRed});
  c.MoveTo(3, 4);
  c.LineTo(8, 4);
  // Three rows thick, round ends one pixel beyond the path.
  for (int y : {3, 4, 5}) EXPECT_EQ(c.GetPixel(5, y), kRed) << y;
  EXPECT_NE(c.GetPixel(5, 2), kRed);
  EXPECT_NE(c.GetPixel(5, 6), kRed);
  EXPECT_EQ(c.GetPixel(2, 4), kRed);
  EXPECT_EQ(c.GetPixel(9, 4), kRed);
  EXPECT_NE(c.GetPixel(10, 4), kRed);
  DibCanvas d;
  ASSERT_TRUE(d.Create(12, 9, kWhite));
  d.SelectPen(XPen{kPenSolid, 2, kRed});
  d.MoveTo(3, 4);
  d.LineTo(8, 4);
  int rows = 0;
  for (int y = 0; y < 9; ++y) rows += d.GetPixel(5, y) == kRed;
  EXPECT_EQ(rows, 2);
}

TEST(DibCanvas, RectangleFillsInsideAndNullPenDrawsOnePixelSmaller) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(7, 5, kWhite));
  c.SelectPen(XPen{kPenSolid, 1, kRed});
  c.SelectBrush(XBrush{false, kBlue});
  c.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(Picture(c, kRed), (std::vector<std::string>{".......", ".#####.", ".#...#.", ".#...#.", ".#####."}));
  EXPECT_EQ(CountColour(c, kBlue), 6);
  DibCanvas d;
  ASSERT_TRUE(d.Create(7, 5, kWhite));
  d.SelectPen(XPen{kPenNull, 1, kRed});
  d.SelectBrush(XBrush{false, kBlue});
  d.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(Picture(d, kBlue), (std::vector<std::string>{".......", ".####..", ".####..", ".####..", "......."}));
}

TEST(DibCanvas, PolygonsFillPixelsWhoseCentresLieInside) {
  // A polygon region over a rectangle's corners is that rectangle, right and bottom excluded.
  const XPoint square[4] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  EXPECT_EQ(XRegion::FromPolygon(square, 4), XRegion::FromRect(1, 1, 5, 4));
  DibCanvas c;
  ASSERT_TRUE(c.Create(6, 5, kWhite));
  c.SelectPen(XPen{kPenNull, 1, 0});
  c.SelectBrush(XBrush{false, kRed});
  const XPoint tri[3] = {{0, 0}, {6, 0}, {0, 6}};
  c.Polygon(tri, 3);
  EXPECT_EQ(Picture(c, kRed), (std::vector<std::string>{"#####.", "####..", "###...", "##....", "#....."}));
}

TEST(DibCanvas, EllipseAndArcStayInTheirBox) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(12, 12, kWhite));
  c.SelectPen(XPen{kPenSolid, 1, kRed});
  c.SelectBrush(XBrush{false, kBlue});
  c.Ellipse(1, 1, 11, 11);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      if (x < 1 || y < 1 || x >= 11 || y >= 11) {
        EXPECT_EQ(c.GetPixel(x, y), kWhite) << x << "," << y;
      }
    }
  EXPECT_EQ(c.GetPixel(5, 1), kRed);   // top of the edge
  EXPECT_EQ(c.GetPixel(1, 5), kRed);   // left
  EXPECT_EQ(c.GetPixel(10, 6), kRed);  // right
  EXPECT_EQ(c.GetPixel(6, 6), kBlue);  // inside
  // An arc from the right to the top runs counter-clockwise: the upper right quarter only.
  DibCanvas a;
  ASSERT_TRUE(a.Create(12, 12, kWhite));
  a.SelectPen(XPen{kPenSolid, 1, kRed});
  a.Arc(1, 1, 11, 11, 11, 6, 6, 1);
  int upperRight = 0, elsewhere = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if (a.GetPixel(x, y) == kRed) (x >= 6 && y < 6 ? upperRight : elsewhere)++;
  EXPECT_GT(upperRight, 4);
  EXPECT_EQ(elsewhere, 0);
}

TEST(DibCanvas, CopiesNeverReadOutsideTheSource) {
  DibCanvas src;
  ASSERT_TRUE(src.Create(4, 4, kRed));
  DibCanvas c;
  ASSERT_TRUE(c.Create(8, 8, kWhite));
  // Half of the source area lies outside the source: only the part that exists is copied.
  EXPECT_TRUE(c.BitBlt(0, 0, 8, 8, src, 2, 2));
  EXPECT_EQ(CountColour(c, kRed), 4);
  EXPECT_EQ(c.GetPixel(1, 1), kRed);
  EXPECT_EQ(c.GetPixel(2, 2), kWhite);
  EXPECT_FALSE(c.BitBlt(0, 0, 4, 4, src, 4, 0));
  // An overlapping copy within one canvas takes the source first.
  DibCanvas s;
  ASSERT_TRUE(s.Create(5, 1, kWhite));
  s.SetPixel(0, 0, kRed);
  s.SetPixel(1, 0, kBlue);
  s.BitBlt(1, 0, 4, 1, s, 0, 0);
  EXPECT_EQ(s.GetPixel(1, 0), kRed);
  EXPECT_EQ(s.GetPixel(2, 0), kBlue);
}

TEST(DibCanvas, StretchingSamplesOrAverages) {
  DibCanvas src;
  ASSERT_TRUE(src.Create(2, 1, kWhite));
  src.SetPixel(0, 0, RGB(0, 0, 0));
  DibCanvas c;
  ASSERT_TRUE(c.Create(4, 1, kRed));
  c.StretchBlt(0, 0, 4, 1, src, 0, 0, 2, 1);
  EXPECT_EQ(Picture(c, RGB(0, 0, 0))[0], "##..");
  // Shrinking 2:1 in halftone mode averages the two pixels.
  DibCanvas h;
  ASSERT_TRUE(h.Create(1, 1, kRed));
  h.SetStretchBltMode(kHalftone);
  h.StretchBlt(0, 0, 1, 1, src, 0, 0, 2, 1);
  EXPECT_EQ(h.GetPixel(0, 0), RGB(128, 128, 128));
  // Nearest sampling of a 2:1 shrink takes the second pixel of each pair (pixel centres).
  DibCanvas n;
  ASSERT_TRUE(n.Create(1, 1, kRed));
  n.StretchBlt(0, 0, 1, 1, src, 0, 0, 2, 1);
  EXPECT_EQ(n.GetPixel(0, 0), kWhite);
  // A source area reaching past the source repeats its edge pixels.
  DibCanvas e;
  ASSERT_TRUE(e.Create(3, 1, kRed));
  e.StretchBlt(0, 0, 3, 1, src, 1, 0, 3, 1);
  EXPECT_EQ(Picture(e, kWhite)[0], "###");
  EXPECT_FALSE(e.StretchBlt(0, 0, 0, 1, src, 0, 0, 2, 1));
}

TEST(XRegion, CombinesRunsRowByRow) {
  XRegion a = XRegion::FromRect(0, 0, 4, 2);
  a.Union(XRegion::FromRect(2, 1, 6, 3));
  EXPECT_EQ(a.Area(), 8 + 8 - 2);
  EXPECT_EQ(a.Box(), (XRect{0, 0, 6, 3}));
  EXPECT_EQ(a.Row(1).size(), 1u);  // the overlap merges into one run
  XRegion b = a;
  b.Subtract(XRegion::FromRect(1, 0, 5, 3));
  EXPECT_EQ(b.Rects().size(), 4u);
  EXPECT_TRUE(b.Contains(0, 0));
  EXPECT_FALSE(b.Contains(1, 1));
  b.Intersect(XRegion::FromRect(100, 100, 101, 101));
  EXPECT_TRUE(b.IsEmpty());
  XRegion e = XRegion::FromEllipse(0, 0, 10, 6);
  e.Offset(5, 5);
  EXPECT_EQ(e.Box(), (XRect{5, 5, 15, 11}));
  // An ellipse is symmetric about its centre.
  XRegion f = XRegion::FromEllipse(0, 0, 9, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(f.Contains(x, y), f.Contains(8 - x, 6 - y)) << x << "," << y;
}

// Every combination of two shapes holds the pixels that the same operation on the two shapes'
// pixel sets gives, and regions of the same pixels compare equal however they were built:
// rectangles that stay rectangles (nested, stacked, cut at the top or bottom), rectangles that
// do not, and shapes of many runs.
TEST(XRegion, CombinationsHoldThePixelsOfTheOperation) {
  constexpr int kSide = 24;
  const XPoint star[] = {{12, 1}, {15, 20}, {2, 8}, {22, 8}, {9, 20}};
  const std::vector<std::pair<const char*, XRegion>> shapes = {
      {"empty", XRegion()},
      {"rect", XRegion::FromRect(4, 4, 14, 12)},
      {"inside", XRegion::FromRect(6, 6, 10, 9)},
      {"same columns below", XRegion::FromRect(4, 12, 14, 18)},
      {"same columns overlapping", XRegion::FromRect(4, 8, 14, 20)},
      {"wider, over the top", XRegion::FromRect(2, 0, 16, 7)},
      {"wider, whole", XRegion::FromRect(0, 0, 20, 20)},
      {"beside", XRegion::FromRect(14, 4, 20, 12)},
      {"apart", XRegion::FromRect(18, 18, 23, 23)},
      {"crossing", XRegion::FromRect(8, 2, 11, 22)},
      {"ellipse", XRegion::FromEllipse(3, 5, 21, 19)},
      {"star", XRegion::FromPolygon(star, 5, false)},
      {"star winding", XRegion::FromPolygon(star, 5, true)},
  };
  using Pixels = std::vector<bool>;
  auto pixels = [&](const XRegion& r) {
    Pixels p(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) p[y * kSide + x] = r.Contains(x, y);
    return p;
  };
  // The same pixels as runs added one by one, bottom row first.
  auto rebuilt = [&](const Pixels& p) {
    XRegion r;
    for (int y = kSide; y-- > 0;)
      for (int x = 0; x < kSide; ++x)
        if (p[y * kSide + x]) r.AddSpan(y, x, x + 1);
    return r;
  };
  for (const auto& [nameA, a] : shapes)
    for (const auto& [nameB, b] : shapes)
      for (int op = 0; op < 4; ++op) {
        XRegion r = a;
        if (op == 0) r.Union(b);
        if (op == 1) r.Intersect(b);
        if (op == 2) r.Subtract(b);
        if (op == 3) r.Xor(b);
        const Pixels pa = pixels(a), pb = pixels(b), got = pixels(r);
        Pixels want(pa.size());
        long long area = 0;
        for (std::size_t i = 0; i < pa.size(); ++i) {
          const bool in[4] = {pa[i] || pb[i], pa[i] && pb[i], pa[i] && !pb[i], pa[i] != pb[i]};
          want[i] = in[op];
          area += want[i];
        }
        const std::string what = std::string(nameA) + " op " + std::to_string(op) + " " + nameB;
        EXPECT_EQ(got, want) << what;
        EXPECT_EQ(r.Area(), area) << what;
        EXPECT_TRUE(r == rebuilt(want)) << what;
        EXPECT_EQ(r.IsEmpty(), area == 0) << what;
        if (!r.IsEmpty()) {
          EXPECT_FALSE(r.Row(r.Top()).empty()) << what;
          EXPECT_FALSE(r.Row(r.Bottom() - 1).empty()) << what;
        }
        // Each row's runs are sorted and neither overlap nor touch.
        for (int y = r.Top(); y < r.Bottom(); ++y) {
          const auto row = r.Row(y);
          for (std::size_t k = 0; k < row.size(); ++k) {
            EXPECT_LT(row[k].x0, row[k].x1) << what;
            if (k > 0) {
              EXPECT_LT(row[k - 1].x1, row[k].x0) << what;
            }
          }
        }
      }
  // Two halves of a rectangle make the rectangle; a cut rectangle keeps what is left.
  XRegion halves = XRegion::FromRect(0, 0, 8, 3);
  halves.Union(XRegion::FromRect(0, 3, 8, 6));
  EXPECT_TRUE(halves == XRegion::FromRect(0, 0, 8, 6));
  EXPECT_TRUE(halves.IsRect());
  halves.Subtract(XRegion::FromRect(-1, 4, 9, 9));
  EXPECT_TRUE(halves == XRegion::FromRect(0, 0, 8, 4));
  XRegion notched = halves;
  notched.Subtract(XRegion::FromRect(2, 1, 3, 2));
  EXPECT_FALSE(notched.IsRect());
  EXPECT_FALSE(notched == halves);
  notched.Offset(3, -2);
  EXPECT_EQ(notched.Box(), (XRect{3, -2, 11, 2}));
  EXPECT_FALSE(notched.Contains(5, -1));
  EXPECT_TRUE(notched.Contains(4, -1));
  // A region combined with itself.
  XRegion self = notched;
  self.Subtract(self);
  EXPECT_TRUE(self.IsEmpty());
  self = notched;
  self.Union(self);
  EXPECT_TRUE(self == notched);
}

TEST(DibCanvas, LoadImageFileRefusesWhatItCannotRead) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(4, 4, kRed));
  EXPECT_FALSE(c.LoadImageFile("/nonexistent/picture.bmp", 4, 4));
  EXPECT_FALSE(c.LoadImageFile("", 4, 4));
  EXPECT_EQ(CountColour(c, kRed), 16);
}

}  // namespace
