// The letter-skip results view's letters with the wx text painter: a hit's letters take their
// style's text colour on its fill, the other letters their word colour, and the parts keep the
// place the drawing gives them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "research/DilugCompletionView.h"
#include "skin/WxSkinServices.h"
#include "skin/XDialogCore.h"
#include "tests/research/ResearchTestSupport.h"

namespace {

using rtest::H;

// Counts the pixels of a colour inside an exclusive rectangle of the canvas.
int CountColour(DibCanvas& dc, const XRect& r, COLORREF colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += dc.GetPixel(x, y) == colour;
  return n;
}

TEST(DilugCompletionViewUi, HitLettersTakeTheirStylesTextColourAndOthersTheirWordColour) {
  InstallWxSkinServices();
  XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", "");
  SkipSearch search;
  ASSERT_TRUE(search.LoadBook(rtest::SampleBook("01_בראשית"), H("בראשית")));
  g_SkipCurrentStyle = kSkipFirstHitStyle;
  search.AddTerm(H("משה"), 5, 60, true, 100, false);
  ASSERT_TRUE(search.Run());
  ASSERT_FALSE(search.Term(0).hits.empty());
  const SkipHit hit = search.Term(0).hits[0];
  ASSERT_EQ(hit.style, 2);

  SkipViewState state;
  state.lastBookName = H("בראשית");
  state.centre = hit.middle;
  state.rowStride = hit.skip;
  state.displayWidth = 30;
  DilugCompletionView view(search, nullptr, state);
  view.Open(906, 527);

  const SkipMatrixLayout& L = view.Layout();
  const int c = L.columns;
  const int centreRow = L.rows / 2;
  const int column = c - 1 - (c + 1) / 2;
  DibCanvas* dc = view.Matrix().GetDC();
  const int x = L.x0 + SkipMatrixLayout::kCellWidth * column;
  for (int row = centreRow - 1; row <= centreRow + 1; ++row) {
    const int y = SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * row;
    const XRect cell{x - 5, y + 4, x + 7, y + 22};
    EXPECT_GT(CountColour(*dc, cell, RGB(0xFF, 0xFF, 0x00)), 3) << "row " << row;   // yellow letter
    EXPECT_GT(CountColour(*dc, cell, RGB(0xFF, 0x00, 0x00)), 40) << "row " << row;  // on red
  }
  // A letter of no hit: grey or blue-grey, never yellow, no fill.
  const int y = SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * (centreRow - 3);
  const XRect plain{x - 5, y, x + 7, y + 26};
  EXPECT_EQ(CountColour(*dc, plain, RGB(0xFF, 0xFF, 0x00)), 0);
  EXPECT_GT(CountColour(*dc, plain, RGB(0x80, 0x80, 0x80)) + CountColour(*dc, plain, RGB(0x80, 0x80, 0xFF)), 0);
  // The legend lists the hits shown, with a width that the painter measured.
  ASSERT_FALSE(view.Legend().empty());
  const XRect& entry = view.Legend()[0].rect;
  EXPECT_GT(entry.right - entry.left, 20);
  EXPECT_GT(view.Region().bottom, SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * L.rows + 10 + 16);
  // The term strip measured its labels: two boxes wider than their padding.
  ASSERT_GE(view.TermBoxes().size(), 2u);
  for (const XRect& box : view.TermBoxes()) EXPECT_GT(box.right - box.left, 20);
}

// The orange pixels of a row's label that lie right of the chapter and verse (where the book
// numeral stands).
int BookNumeralPixels(DilugCompletionView& view, int row) {
  const SkipMatrixLayout& L = view.Layout();
  const int labelX = L.x0 + SkipMatrixLayout::kCellWidth * L.columns + SkipMatrixLayout::kLabelSpace;
  const int y = SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * row;
  return CountColour(*view.Matrix().GetDC(), XRect{labelX - 14, y, labelX, y + 24}, RGB(0xFF, 0x98, 0x00));
}

TEST(DilugCompletionViewUi, RowLabelsOfTheCombinedBookCarryTheBookNumeral) {
  InstallWxSkinServices();
  const std::string torah = rtest::TorahBook();
  ASSERT_FALSE(torah.empty());
  struct Case {
    std::string path;
    int centre;
    bool numeral;
  } cases[] = {{torah, 200000, true}, {rtest::SampleBook("01_בראשית"), 20000, false}};
  for (const Case& c : cases) {
    SkipSearch search;
    ASSERT_TRUE(search.LoadBook(c.path, "book"));
    ASSERT_EQ(search.LetterCount() > 100000, c.numeral);
    SkipViewState state;
    state.lastBookName = "book";
    state.centre = c.centre;
    DilugCompletionView view(search, nullptr, state);
    view.Open(906, 527);
    EXPECT_EQ(BookNumeralPixels(view, view.Layout().rows / 2) > 0, c.numeral) << c.path;
  }
}

}  // namespace
