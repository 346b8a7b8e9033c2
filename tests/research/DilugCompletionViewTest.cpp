// The letter-skip results view's pictures without a window: the matrix, the term strip, the
// graphs, the legend, the parts placed in the window, the size rule, the tick and the caption,
// driven through a recording host. No text painter is installed, so the tests look at fills,
// frames and lines.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/draw/DrawUtils.h"
#include "foundation/messages/UserMessage.h"
#include "research/DilugCompletionView.h"
#include "skin/XDialogCore.h"
#include "tests/research/ResearchTestSupport.h"

namespace {

using rtest::H;
using rtest::Scratch;

class RecordingHost : public DilugCompletionHost {
 public:
  std::string Caption() override { return caption; }
  void SetCaption(const std::string& text) override {
    caption = text;
    captions.push_back(text);
  }
  void SetEditText(int id, const std::string& text) override { edits[id] = text; }
  void SetCheck(int id, bool on) override { checks[id] = on; }
  void SetScrollBar(int range, int position) override {
    scrollRange = range;
    scrollPosition = position;
  }
  void PaintNow() override { ++paints; }
  bool CtrlHeld() override { return ctrl; }
  bool EscapeHeld() override { return escape; }
  void BeginWaitCursor() override { ++waitBegins; }
  void EndWaitCursor() override { ++waitEnds; }
  void EndView(int code) override { ended = code; }
  std::int64_t NowMs() override {
    const std::int64_t t = now;
    now += tickPerCall;
    return t;
  }

  std::string caption;
  std::vector<std::string> captions;
  std::map<int, std::string> edits;
  std::map<int, bool> checks;
  int scrollRange = -1, scrollPosition = -1;
  int paints = 0, waitBegins = 0, waitEnds = 0, ended = -1;
  bool ctrl = false, escape = false;
  std::int64_t now = 0, tickPerCall = 0;
};

// A book of one line: filler letters (ט) with the given letters at their places.
std::string LineBook(Scratch& dir, const std::string& name, int length,
                     const std::vector<std::pair<int, std::string>>& placed) {
  std::string line(static_cast<std::size_t>(length), H("ט")[0]);
  for (const auto& [at, letter] : placed) line[static_cast<std::size_t>(at)] = H(letter)[0];
  return dir.Write(name, "$ x\n" + line + "\n");
}

// The fill of matrix cell (row, column): the middle of the cell's rectangle.
COLORREF CellFill(DilugCompletionView& v, int row, int column) {
  const int x = v.Layout().x0 + SkipMatrixLayout::kCellWidth * column;
  const int y = SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * row;
  return v.Matrix().GetDC()->GetPixel(x + 1, y + 13);
}

struct Cell {
  int row, column;
  friend auto operator<=>(const Cell&, const Cell&) = default;
};

std::vector<Cell> CellsFilled(DilugCompletionView& v, COLORREF fill) {
  std::vector<Cell> cells;
  for (int i = 0; i < v.Layout().rows; ++i)
    for (int j = 0; j < v.Layout().columns; ++j)
      if (CellFill(v, i, j) == fill) cells.push_back({i, j});
  return cells;
}

class DilugView : public ::testing::Test {
 protected:
  void SetUp() override {
    g_SkipCurrentStyle = kSkipFirstHitStyle;
    state.autoWidth = false;  // the pictures stay as the tests set them
  }

  // Loads a book and terms (text, skip) searched forwards at that skip only.
  void Load(const std::string& path, const std::string& name, const std::vector<std::pair<std::string, int>>& terms) {
    ASSERT_TRUE(search.LoadBook(path, name));
    for (const auto& [text, skip] : terms) search.AddTerm(H(text), skip, skip, false, 10000, false);
    if (!terms.empty()) {
      ASSERT_TRUE(search.Run());
    }
  }
  // Opens the view centred on letter centre with a stride, as a reopening on the same book.
  void OpenAt(int centre, int stride) {
    state.lastBookName = search.BookName();
    state.centre = centre;
    state.rowStride = stride;
    view.Open(600, 480);
  }

  Scratch dir{"dilugview"};
  SkipSearch search;
  SkipViewState state;
  RecordingHost host;
  DilugCompletionView view{search, &host, state};
};

// ש, ל, מ at skip 8: one hit, middle letter 108.
class DilugOneHit : public DilugView {
 protected:
  void SetUp() override {
    DilugView::SetUp();
    Load(LineBook(dir, "one.txt", 300, {{100, "ש"}, {108, "ל"}, {116, "מ"}}), "one", {{"שלם", 8}});
    ASSERT_EQ(search.Term(0).hits.size(), 1u);
    ASSERT_EQ(search.Term(0).hits[0].middle, 108);
  }
  SkipHit& Hit() { return search.Term(0).hits[0]; }
};

TEST_F(DilugOneHit, CentredWithTheStrideOfItsSkipTheHitStandsInTheCentreColumn) {
  OpenAt(108, 8);
  const int c = view.Layout().columns;
  ASSERT_EQ(c, 8);
  const std::vector<Cell> red = CellsFilled(view, RGB(0xFF, 0x00, 0x00));  // style 2
  const int centreRow = view.Layout().rows / 2;
  const int centreColumn = c - 1 - (c + 1) / 2;
  const std::vector<Cell> expected = {
      {centreRow - 1, centreColumn}, {centreRow, centreColumn}, {centreRow + 1, centreColumn}};
  EXPECT_EQ(std::set<Cell>(red.begin(), red.end()), std::set<Cell>(expected.begin(), expected.end()));
  EXPECT_EQ(view.RowStarts()[static_cast<std::size_t>(centreRow)] + (c - 1 - centreColumn), 108);
  // The other letters stand on the white canvas without a fill.
  EXPECT_EQ(CellFill(view, centreRow, centreColumn + 1), RGB(255, 255, 255));
}

TEST_F(DilugOneHit, AFlashFramesTheHitInRedTenPixelsOutsideItsCells) {
  OpenAt(108, 8);
  const int c = view.Layout().columns;
  const int row = view.Layout().rows / 2;
  const int x = view.Layout().x0 + SkipMatrixLayout::kCellWidth * (c - 1 - (c + 1) / 2);
  const int y = SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * row;
  auto frame = [&]() { return view.Matrix().GetDC()->GetPixel(x - 5 - 10, y + 13); };
  EXPECT_NE(frame(), RGB(255, 0, 0));
  Hit().style |= 0x80;
  view.RenderMatrix();
  EXPECT_EQ(frame(), RGB(255, 0, 0));
  EXPECT_EQ(view.Matrix().GetDC()->GetPixel(x + 7 + 9, y + 13), RGB(255, 0, 0));  // right side
  EXPECT_EQ(CellFill(view, row, c - 1 - (c + 1) / 2), RGB(255, 0, 0));            // still style 2
  Hit().style &= 0x7F;
  view.RenderMatrix();
  EXPECT_NE(frame(), RGB(255, 0, 0));
}

TEST_F(DilugOneHit, WeakColoursPaleAHitOfLittleProximity) {
  state.weakColours = true;
  OpenAt(108, 8);  // one term: no pairs, the hit's proximity is 0
  const int c = view.Layout().columns;
  EXPECT_EQ(CellFill(view, view.Layout().rows / 2, c - 1 - (c + 1) / 2),
            BlendColors(RGB(255, 255, 255), RGB(255, 0, 0), 30));
}

// א ב ג ד at 50..53: "אב", "בג" at skip 1 and "בד" at skip 2 all hold the ב at 51.
class DilugThreeHits : public DilugView {
 protected:
  void SetUp() override {
    DilugView::SetUp();
    Load(LineBook(dir, "three.txt", 200, {{50, "א"}, {51, "ב"}, {52, "ג"}, {53, "ד"}}), "three",
         {{"אב", 1}, {"בג", 1}, {"בד", 2}});
    for (int t = 0; t < 3; ++t) ASSERT_EQ(search.Term(t).hits.size(), 1u);
  }
  // The cell of letter 51 with the centre on it and whole rows of 30.
  Cell Shared() {
    const int c = view.Layout().columns;
    return {view.Layout().rows / 2, c - 1 - (c + 1) / 2};
  }
  std::set<COLORREF> HitFills() {
    std::set<COLORREF> fills;
    for (int t = 0; t < 3; ++t) fills.insert(DilugHitStyle(search.Term(t).hits[0].style).fill);
    return fills;
  }
};

TEST_F(DilugThreeHits, WithoutBlinkingASharedLetterTakesTheOverlapStyleInALargerCell) {
  state.blinkOverlapped = false;
  OpenAt(51, 100);
  const Cell cell = Shared();
  ASSERT_EQ(view.RowStarts()[static_cast<std::size_t>(cell.row)] + (view.Layout().columns - 1 - cell.column), 51);
  EXPECT_EQ(CellFill(view, cell.row, cell.column), RGB(0, 0, 0));
  const int x = view.Layout().x0 + SkipMatrixLayout::kCellWidth * cell.column;
  const int y = SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * cell.row;
  DibCanvas* dc = view.Matrix().GetDC();
  EXPECT_EQ(dc->GetPixel(x, y + 2), RGB(0, 0, 0));       // 2 pixels higher
  EXPECT_EQ(dc->GetPixel(x, y + 23), RGB(0, 0, 0));      // and lower
  EXPECT_EQ(dc->GetPixel(x - 6, y + 13), RGB(0, 0, 0));  // 1 pixel wider
  EXPECT_TRUE(view.OverlappedVisible());
  // The neighbours of only one hit keep their hit's style.
  EXPECT_EQ(CellFill(view, cell.row, cell.column + 1), DilugHitStyle(search.Term(0).hits[0].style).fill);
  // Each hit is listed once in the legend, marked as overlapped.
  ASSERT_EQ(view.Legend().size(), 3u);
  for (const DilugLegendEntry& e : view.Legend()) EXPECT_TRUE(e.overlapped);
}

TEST_F(DilugThreeHits, BlinkingTurnsTheStylesEveryHalfSecondAndCtrlFreezesTheTurn) {
  state.blinkOverlapped = true;
  OpenAt(51, 100);
  const Cell cell = Shared();
  std::set<COLORREF> seen{CellFill(view, cell.row, cell.column)};
  const int paints = host.paints;
  host.now = 10000;
  for (int k = 0; k < 2; ++k) {
    const COLORREF before = CellFill(view, cell.row, cell.column);
    view.OnTick();
    const COLORREF after = CellFill(view, cell.row, cell.column);
    EXPECT_NE(after, before);
    seen.insert(after);
    host.now += 300;  // too soon for the next turn
    view.OnTick();
    EXPECT_EQ(CellFill(view, cell.row, cell.column), after);
    host.now += 201;  // 501 since the turn
  }
  EXPECT_EQ(seen, HitFills());
  EXPECT_EQ(host.paints, paints + 2);
  const int phase = view.BlinkPhase();
  const COLORREF held = CellFill(view, cell.row, cell.column);
  host.ctrl = true;
  host.now += 1000;
  view.OnTick();
  host.now += 1000;
  view.OnTick();
  EXPECT_EQ(view.BlinkPhase(), phase);
  EXPECT_EQ(CellFill(view, cell.row, cell.column), held);
  host.ctrl = false;
  host.now += 1000;
  view.OnTick();
  EXPECT_EQ(view.BlinkPhase(), phase + 1);
}

TEST_F(DilugThreeHits, ADisabledTermsBoxHasThePaleBlendOfItsColour) {
  OpenAt(51, 100);
  state.termEnabled[1] = 0;
  view.DrawTermStrip();
  ASSERT_GE(view.TermBoxes().size(), 4u);  // the proximity box and three terms
  DibCanvas* dc = view.TermStrip().GetDC();
  auto middle = [&](int box) {
    const XRect& r = view.TermBoxes()[static_cast<std::size_t>(box)];
    return dc->GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  EXPECT_EQ(middle(2), BlendColors(DilugTermColour(1), dilug::kStripColour, 95));
  EXPECT_EQ(dc->GetPixel(view.TermBoxes()[2].left, 8), BlendColors(DilugTermColour(1), dilug::kStripColour, 90));
  EXPECT_EQ(middle(1), BlendColors(DilugTermColour(0), dilug::kStripColour, 50));
  EXPECT_EQ(dc->GetPixel(view.TermBoxes()[1].left, 8), DilugTermColour(0));
  EXPECT_EQ(middle(0), BlendColors(RGB(0xF0, 0xF0, 0xFF), dilug::kStripColour, 50));
  state.proximityShown = false;
  view.DrawTermStrip();
  EXPECT_EQ(middle(0), BlendColors(RGB(0xF0, 0xF0, 0xFF), dilug::kStripColour, 95));
  // Boxes are laid from the right, box 0 rightmost, with a wider gap after it.
  EXPECT_EQ(view.TermBoxes()[0].right, view.TermStrip().GetWidth() - 5);
  EXPECT_GT(view.TermBoxes()[0].left - view.TermBoxes()[1].right, view.TermBoxes()[1].left - view.TermBoxes()[2].right);
}

TEST(DilugStyledText, FillsFramesWeakFormsFlashAndUnknownStyles) {
  SkipSearch search;
  SkipViewState state;
  DilugCompletionView view(search, nullptr, state);
  struct Case {
    int style;
    bool weak;
    COLORREF inside, edge, flash;
  } cases[] = {
      {2, false, RGB(0xFF, 0, 0), RGB(0xFF, 0, 0), RGB(255, 255, 255)},
      {2, true, BlendColors(RGB(255, 255, 255), RGB(0xFF, 0, 0), 30),
       BlendColors(RGB(255, 255, 255), RGB(0xFF, 0, 0), 30), RGB(255, 255, 255)},
      {3, false, RGB(0xFF, 0xFF, 0), RGB(0x60, 0x29, 0x00), RGB(255, 255, 255)},
      {1, false, RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)},
      {0x80 | 6, false, RGB(0x96, 0xBC, 0xFF), RGB(0, 0, 0), RGB(0xFF, 0, 0)},
      {40, false, RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)},  // drawn as style 0
      {-1, false, RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)},  // plain text
  };
  for (const Case& c : cases) {
    DibCanvas dc;
    ASSERT_TRUE(dc.Create(60, 60, kNoColor));
    const XRect rect{20, 20, 32, 38};
    view.DrawStyledText(&dc, rect, 26, 16, "x", c.style, c.weak);
    EXPECT_EQ(dc.GetPixel(26, 29), c.inside) << c.style;
    EXPECT_EQ(dc.GetPixel(20, 29), c.edge) << c.style;
    EXPECT_EQ(dc.GetPixel(10, 29), c.flash) << c.style;
    EXPECT_EQ(dc.GetPixel(41, 47), c.flash) << c.style;  // the flash's bottom-right corner
    EXPECT_EQ(dc.TextColor(), 0u) << "the text colour is restored";
  }
}

TEST_F(DilugView, TheSizeRuleFollowsTheDesktopWhileMaximised) {
  Load(LineBook(dir, "size.txt", 100, {}), "size", {});
  struct Step {
    XSize desktop;
    bool maximised;
    int width, height;
    bool changes;
  } steps[] = {
      {{1280, 1024}, true, 1807, 860, false},  // active and still maximised: nothing changes
      {{1280, 1024}, false, 906, 527, true},
      {{1600, 1200}, false, 906, 527, false},
      {{9000, 2000}, true, 5000, 1780, true},  // the width is cut to 5,000
  };
  view.OnSize({1920, 1080}, true);  // before opening: the sizes are taken
  view.Open(600, 480);              // and kept by the opening
  EXPECT_EQ(view.CanvasWidth(), 1807);
  EXPECT_EQ(view.Matrix().GetWidth(), 1807 - 22);
  for (const Step& s : steps) {
    const int waits = host.waitBegins;
    while (view.RedrawRequested()) view.OnTick();
    view.OnSize(s.desktop, s.maximised);
    EXPECT_EQ(view.CanvasWidth(), s.width);
    EXPECT_EQ(view.MatrixCanvasHeight(), s.height);
    EXPECT_EQ(view.Matrix().GetWidth(), s.width - 22);
    EXPECT_EQ(view.Matrix().GetHeight(), s.height);
    EXPECT_EQ(view.GraphStrip().GetWidth(), s.width);
    EXPECT_EQ(view.TermStrip().GetWidth(), s.width);
    EXPECT_EQ(view.RedrawRequested(), s.changes);
    EXPECT_EQ(view.RenderMarked(), s.changes);
    EXPECT_EQ(host.waitBegins > waits, s.changes);
    EXPECT_EQ(host.waitEnds, host.waitBegins);
    EXPECT_EQ(state.maximised, s.maximised);
  }
}

TEST_F(DilugView, AViewOpenedBeforeAnySizeTakesTheFirstSizeItGets) {
  Load(LineBook(dir, "first.txt", 100, {}), "first", {});
  view.Open(600, 480);
  EXPECT_EQ(view.CanvasWidth(), 600);
  EXPECT_EQ(view.MatrixCanvasHeight(), 480);
  view.OnSize({1280, 1024}, false);  // not maximised, as the view was never told otherwise
  EXPECT_EQ(view.CanvasWidth(), 906);
  EXPECT_EQ(view.Matrix().GetHeight(), 527);
  EXPECT_TRUE(view.RedrawRequested());
}

TEST_F(DilugView, ARenderingClearsAllOfAWideMatrixCanvas) {
  Load(LineBook(dir, "wide.txt", 100, {}), "wide", {});
  view.OnSize({9000, 2000}, true);
  view.Open(600, 480);
  ASSERT_EQ(view.Matrix().GetWidth(), 5000 - 22);
  DibCanvas* dc = view.Matrix().GetDC();
  dc->SetPixel(4900, 10, RGB(1, 2, 3));
  dc->SetPixel(100, 1700, RGB(1, 2, 3));
  view.RenderMatrix();
  EXPECT_EQ(dc->GetPixel(4900, 10), RGB(255, 255, 255));
  EXPECT_EQ(dc->GetPixel(100, 1700), RGB(255, 255, 255));
}

TEST_F(DilugView, ReopeningKeepsThePlaceOnTheSameBookAndForgetsItOnAnother) {
  Load(LineBook(dir, "a.txt", 400, {}), "a", {});
  OpenAt(200, 40);
  state.displayWidth = 25;
  state.displayHeight = 15;
  state.autoWidth = false;
  state.blinkOverlapped = true;
  state.weakColours = true;
  state.termEnabled[3] = 0;
  {
    RecordingHost again;
    DilugCompletionView second(search, &again, state);
    second.Open(600, 480);
    EXPECT_EQ(state.centre, 200);
    EXPECT_EQ(state.rowStride, 40);
    EXPECT_EQ(state.displayWidth, 25);
    EXPECT_EQ(state.displayHeight, 15);
    EXPECT_EQ(state.termEnabled[3], 1);  // set again at every opening
    EXPECT_EQ(again.checks[dilug::kAutoWidth], false);
    EXPECT_EQ(again.checks[dilug::kBlinkOverlapped], true);
    EXPECT_EQ(again.checks[dilug::kWeakColors], true);
    EXPECT_EQ(again.checks[dilug::kSpacing], false);
    EXPECT_EQ(again.edits[dilug::kCentreEdit], "200");
    EXPECT_EQ(again.edits[dilug::kStrideEdit], "40");
    EXPECT_EQ(again.scrollRange, 10);
    EXPECT_EQ(again.scrollPosition, 5);
    EXPECT_EQ(again.caption, SkipViewCaption(state, 0));
    EXPECT_TRUE(second.Active());
  }
  SkipSearch other;
  ASSERT_TRUE(other.LoadBook(LineBook(dir, "b.txt", 400, {}), "b"));
  RecordingHost third;
  DilugCompletionView view(other, &third, state);
  view.Open(600, 480);
  EXPECT_EQ(state.centre, -1);
  EXPECT_EQ(third.edits[dilug::kCentreEdit], "-1");
  EXPECT_EQ(state.rowStride, 40);
  view.Present(nullptr, true, true, true, true);
  // The top rows lie before the book: no letter under their cells.
  ASSERT_LT(view.RowStarts()[0] + view.Layout().columns - 1, 0);
  const int x = view.MatrixRect().left + view.Layout().x0;
  for (int row = 0; row < view.Layout().rows / 2; ++row)
    EXPECT_EQ(view.LetterAt(x, view.MatrixRect().top + SkipMatrixLayout::kTop + 20 * row + 13), -1) << row;
  // The row below the centre holds the first letters.
  EXPECT_NE(view.LetterAt(x, view.MatrixRect().top + SkipMatrixLayout::kTop + 20 * (view.Layout().rows / 2 + 1) + 13),
            -1);
}

// אב written at every other letter: a hit at every even letter, far more than the legend lists.
TEST_F(DilugView, TheLegendListsAtMost128HitsWithTheirTexts) {
  std::string line;
  for (int i = 0; i < 400; ++i) line += H("אב");
  ASSERT_TRUE(search.LoadBook(dir.Write("ab.txt", "$ x\n" + line + "\n"), "ab"));
  search.AddTerm(H("אב"), 1, 1, true, 10000, false);   // stops at its first skip
  search.AddTerm(H("בא"), 1, 3, false, 10000, false);  // at skips 1 and 3
  ASSERT_TRUE(search.Run());
  state.displayWidth = 60;
  state.displayHeight = 30;
  OpenAt(400, 60);
  ASSERT_EQ(view.Legend().size(), static_cast<std::size_t>(dilug::kMaxLegend));
  std::set<std::string> texts;
  for (const DilugLegendEntry& e : view.Legend()) {
    texts.insert(e.text);
    const SkipHit* hit = search.GetHit(e.term, e.hit);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&view.Legend()[hit->legendSlot], &e);
    EXPECT_EQ(e.style, hit->style);
    EXPECT_TRUE(e.overlapped);  // every letter is in an אב and a בא
  }
  EXPECT_TRUE(texts.count(H("אב: מ 1")));
  EXPECT_TRUE(texts.count(H("בא: מ 1")));  // its first skip with hits
  EXPECT_TRUE(texts.count(H("בא: 3")));
  // Hits beyond the 128th have no slot but their letters are still drawn.
  int unlisted = 0;
  for (int t = 0; t < 2; ++t)
    for (const SkipHit& h : search.Term(t).hits) unlisted += h.legendSlot == 255;
  EXPECT_EQ(unlisted, search.TotalHits() - dilug::kMaxLegend);
  EXPECT_EQ(view.Region().left, view.Layout().textLeft - 2);
  EXPECT_EQ(view.Region().right, view.Layout().textRight);
  EXPECT_GT(view.Region().bottom, SkipMatrixLayout::kTop + 20 * 30 + 10);
}

TEST(DilugLegendText, AReversedHitEndsWithADash) {
  Scratch dir("diluglegend");
  SkipSearch search;
  ASSERT_TRUE(search.LoadBook(dir.Write("r.txt", "$ x\n" + H("טטבאטט") + "\n"), "r"));
  search.AddTerm(H("אב"), 1, 1, false, 10, true);
  ASSERT_TRUE(search.Run());
  ASSERT_EQ(search.Term(0).hits.size(), 1u);
  ASSERT_TRUE(search.Term(0).hits[0].reversed);
  SkipViewState state;
  state.lastBookName = "r";
  state.centre = 3;
  DilugCompletionView view(search, nullptr, state);
  view.Open(600, 480);
  ASSERT_EQ(view.Legend().size(), 1u);
  EXPECT_EQ(view.Legend()[0].text, H("אב: מ 1-"));
  EXPECT_FALSE(view.Legend()[0].overlapped);
}

TEST_F(DilugOneHit, LetterAtFindsTheCellUnderAWindowPoint) {
  OpenAt(108, 8);
  DibCanvas window;
  ASSERT_TRUE(window.Create(1000, 800, kNoColor));
  view.Present(&window, true, true, true, true);
  const XRect m = view.MatrixRect();
  EXPECT_EQ(m.left, 15);
  EXPECT_EQ(m.top, 32 + 70 + 8 + 35);
  const int c = view.Layout().columns;
  auto at = [&](int row, int column, int dx = 0) {
    return view.LetterAt(m.left + view.Layout().x0 + 12 * column + dx, m.top + SkipMatrixLayout::kTop + 20 * row + 13);
  };
  const int centreRow = view.Layout().rows / 2;
  const int centreColumn = c - 1 - (c + 1) / 2;
  struct Case {
    int row, column, dx, letter;
  } cases[] = {
      {centreRow, centreColumn, 0, 108},
      {centreRow - 1, centreColumn, 0, 100},
      {centreRow + 1, centreColumn, 0, 116},
      {centreRow, c - 1, 0, 108 - (c - 1 - centreColumn)},  // the row's first letter
      {centreRow, 0, -6, -1},                               // left of the clickable area
      {centreRow, c - 1, 7, -1},                            // right of it
      {-1, centreColumn, 0, -1},                            // above the first row
      {view.Layout().rows, centreColumn, 0, -1},            // below the last
  };
  for (const Case& k : cases) EXPECT_EQ(at(k.row, k.column, k.dx), k.letter) << k.row << "," << k.column;
  // The leftmost column holds the row's last letter, the rightmost its first.
  EXPECT_EQ(at(centreRow, 0), view.RowStarts()[static_cast<std::size_t>(centreRow)] + c - 1);
  EXPECT_EQ(at(centreRow, c - 1), view.RowStarts()[static_cast<std::size_t>(centreRow)]);
  EXPECT_EQ(view.LetterAt(m.left - 1, m.top + 100), -1);
}

TEST_F(DilugOneHit, PresentPlacesThePartsAndTheCentreArrow) {
  XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", "");
  OpenAt(108, 8);
  DibCanvas window;
  ASSERT_TRUE(window.Create(1000, 800, kNoColor));
  view.Present(&window, true, true, true, true);
  EXPECT_EQ(view.TermStripRect(), (XRect{15, 12, 615, 30}));
  EXPECT_EQ(view.GraphRect(), (XRect{15, 32, 615, 102}));
  EXPECT_EQ(view.GraphInnerRect(), (XRect{22, 39, 608, 99}));
  EXPECT_EQ(window.GetPixel(15, 12), dilug::kStripColour);
  EXPECT_EQ(window.GetPixel(16, 33), dilug::kGraphClear);
  EXPECT_EQ(window.GetPixel(15 + 3, 145 + 3), RGB(255, 255, 255));
  // The green arrow under the graph at the centre letter's place: its shaft at x, below the graph.
  const int x = static_cast<int>(MapRange(108, 0, 299, 608, 22));
  EXPECT_EQ(window.GetPixel(x, 99 - 5 + 14), RGB(0, 170, 40));
  EXPECT_EQ(window.GetPixel(x - 10, 99 - 5 + 14), RGB(255, 255, 255));  // the key colour is not copied
  // Whole rows (stride 8 within the width of 30): the short bars mark the centre row.
  const int markerY = (view.Layout().rows / 2) * 20 + 31 + 16;
  EXPECT_NE(view.Matrix().GetDC()->GetPixel(view.Layout().textLeft + 5, markerY), RGB(255, 255, 255));
}

TEST_F(DilugOneHit, TheCentreRowsMarkersShowWhetherRowsAreCut) {
  XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", "");
  const COLORREF white = RGB(255, 255, 255);
  struct Case {
    int stride;
    bool cut;  // triangles (212, 213) when the stride exceeds the display width, else bars (214)
  } cases[] = {{8, false}, {30, false}, {31, true}, {100, true}};
  for (const Case& c : cases) {
    OpenAt(108, c.stride);
    DibCanvas* dc = view.Matrix().GetDC();
    const int top = (view.Layout().rows / 2) * 20 + 31;
    const int left = view.Layout().textLeft, right = view.Layout().textRight - 78;
    EXPECT_NE(dc->GetPixel(left + 5, top + 16), white) << c.stride;  // both drawings
    EXPECT_NE(dc->GetPixel(right + 5, top + 16), white) << c.stride;
    // The triangles' points reach further than the bar: the left one's tip at its column 1,
    // the right one's flat side there.
    EXPECT_EQ(dc->GetPixel(left + 1, top + 16) != white, c.cut) << c.stride;
    EXPECT_EQ(dc->GetPixel(right + 1, top + 10) != white, c.cut) << c.stride;
    EXPECT_EQ(dc->GetPixel(left + 9, top + 10) != white, c.cut) << c.stride;
  }
}

TEST_F(DilugOneHit, AMissingPictureDrawsNothing) {
  XDialogCore::SetSkinFolders(dir.Path(), "");
  OpenAt(108, 8);
  const int markerY = (view.Layout().rows / 2) * 20 + 31 + 16;
  EXPECT_EQ(view.Matrix().GetDC()->GetPixel(view.Layout().textLeft + 5, markerY), RGB(255, 255, 255));
  XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", "");
}

TEST_F(DilugOneHit, TheCaptionIsSetOnlyWhenItDiffers) {
  OpenAt(108, 8);
  const std::size_t sets = host.captions.size();
  EXPECT_EQ(host.caption, SkipViewCaption(state, 1));
  view.UpdateCaption();
  EXPECT_EQ(host.captions.size(), sets);
  host.caption = "other";
  view.UpdateCaption();
  EXPECT_EQ(host.captions.size(), sets + 1);
  EXPECT_EQ(host.caption, SkipViewCaption(state, 1));
}

TEST_F(DilugOneHit, ARedrawRequestIsServedByTheNextTick) {
  OpenAt(108, 8);
  view.OnSize({1400, 900}, true);  // requests a redraw and marks the matrix
  ASSERT_TRUE(view.RedrawRequested());
  const int paints = host.paints;
  state.displayHeight = 11;
  view.OnTick();
  EXPECT_FALSE(view.RedrawRequested());
  EXPECT_FALSE(view.RenderMarked());
  EXPECT_EQ(host.paints, paints + 1);
  EXPECT_EQ(view.Layout().rows, 11);
  EXPECT_EQ(host.caption, SkipViewCaption(state, 1));
  view.OnTick();  // nothing more to do
  EXPECT_EQ(host.paints, paints + 1);
}

TEST_F(DilugOneHit, TheQuantityBarStandsInTheHitsBinInItsTermsColour) {
  OpenAt(108, 8);
  const int bin = SkipGraphs::ColumnOf(108, 300, 600) / 2;
  DibCanvas* g = view.GraphStrip().GetDC();
  const int h = view.GraphStrip().GetHeight();
  EXPECT_EQ(g->GetPixel(2 * bin, h - 7), RGB(0xB4, 0xB4, 0xB4));  // the baseline
  EXPECT_EQ(g->GetPixel(2 * bin, h - 8), DilugTermColour(0));
  EXPECT_EQ(g->GetPixel(2 * bin + 1, 8), DilugTermColour(0));  // the only hit: full height
  EXPECT_EQ(g->GetPixel(2 * bin + 4, h - 8), dilug::kGraphClear);
  // A disabled term's bars are not drawn.
  state.termEnabled[0] = 0;
  g->FillSolidRect(0, 0, 600, 70, dilug::kGraphClear);
  view.DrawGraph(true, false);
  EXPECT_EQ(g->GetPixel(2 * bin, h - 8), dilug::kGraphClear);
}

// Two terms along a book of אב: many pairs, so the proximity graph asks and reports.
class DilugManyPairs : public DilugView {
 protected:
  void SetUp() override {
    DilugView::SetUp();
    std::string line;
    for (int i = 0; i < 1000; ++i) line += H("אב");
    ASSERT_TRUE(search.LoadBook(dir.Write("pairs.txt", "$ x\n" + line + "\n"), "pairs"));
    search.AddTerm(H("אב"), 1, 1, false, 10000, false);
    search.AddTerm(H("בא"), 1, 1, false, 10000, false);
    ASSERT_TRUE(search.Run());
  }
  void TearDown() override { SetUserMessageHandler({}); }
};

TEST_F(DilugManyPairs, EscapeAsksWhetherToStopAndYesKeepsThePartialGraph) {
  struct Case {
    int answer;
    bool stopped;
  } cases[] = {{kIdYes, true}, {kIdNo, false}};
  SkipGraphs full;
  std::array<std::uint8_t, 256> all{};
  all.fill(1);
  full.BuildSortedList(search, all);
  full.ComputeProximity(search, 600, 5000);
  int fullPairs = 0;
  for (const SkipProximityColumn& col : full.Proximity()) fullPairs += col.pairs;
  for (const Case& c : cases) {
    OpenAt(1000, 100);
    int asked = 0;
    SetUserMessageHandler([&](std::string_view text, std::string_view title, unsigned flags) {
      ++asked;
      EXPECT_EQ(text, H("האם לעצור באמצע ציור גרף הקירבה ?"));
      EXPECT_EQ(title, H("מה לעשות"));
      EXPECT_EQ(flags, static_cast<unsigned>(kMsgYesNo | kMsgIconQuestion | kMsgRightToLeft));
      return c.answer;
    });
    host.escape = true;
    host.tickPerCall = 1000;  // a new clock second at every look
    host.captions.clear();
    const int paints = host.paints;
    view.ComputeGraphs(true, true, true);
    host.escape = false;
    host.tickPerCall = 0;
    int pairs = 0;
    for (const SkipProximityColumn& col : view.Graphs().Proximity()) pairs += col.pairs;
    if (c.stopped) {
      EXPECT_EQ(asked, 1);
      EXPECT_GT(pairs, 0);
      EXPECT_LT(pairs, fullPairs);
    } else {
      EXPECT_GT(asked, 1);
      EXPECT_EQ(pairs, fullPairs);
    }
    EXPECT_EQ(host.paints, paints + asked);  // the window is redrawn after each answer
    ASSERT_FALSE(host.captions.empty());
    EXPECT_EQ(host.captions[0].rfind(H("מבצע בניית גרף קירבה - "), 0), 0u) << host.captions[0];
    EXPECT_NE(host.captions[0].find(H("% בוצע")), std::string::npos);
    EXPECT_EQ(host.caption, SkipViewCaption(state, search.TotalHits()));  // the standard one at the end
    EXPECT_GT(host.waitBegins, 0);
    EXPECT_EQ(host.waitBegins, host.waitEnds);
  }
}

TEST_F(DilugManyPairs, TheProximityLineIsDrawnOnlyWhenShown) {
  OpenAt(1000, 100);
  DibCanvas* g = view.GraphStrip().GetDC();
  int column = -1;
  for (int k = 7; k < 593; ++k)
    if (view.Graphs().Proximity()[static_cast<std::size_t>(k)].pairs > 0) {
      column = k;
      break;
    }
  ASSERT_GE(column, 0);
  const int h = view.GraphStrip().GetHeight();
  g->FillSolidRect(0, 0, 600, 70, dilug::kGraphClear);
  view.DrawGraph(false, true);
  EXPECT_EQ(g->GetPixel(column, h - 7), RGB(0xFE, 0xFE, 0xFF));
  g->FillSolidRect(0, 0, 600, 70, dilug::kGraphClear);
  view.DrawGraph(false, false);
  EXPECT_EQ(g->GetPixel(column, h - 7), dilug::kGraphClear);
}

// ---- With the controls: the measuring caption and the snapshot boxes ----

TEST_F(DilugOneHit, AMeasuringCaptionOlderThanFiveSecondsGivesWayToTheStandardOne) {
  OpenAt(108, 8);
  DibCanvas window;
  ASSERT_TRUE(window.Create(1000, 800, kNoColor));
  view.Present(&window, true, true, true, true);
  const XRect m = view.MatrixRect();
  const int c = view.Layout().columns;
  const int column = c - 1 - (c + 1) / 2;
  host.now = 1000;
  view.OnRightDown(m.left + view.Layout().x0 + 12 * column,
                   m.top + SkipMatrixLayout::kTop + 20 * (view.Layout().rows / 2) + 13);
  const std::string measuring = host.caption;
  ASSERT_NE(measuring.find(H("מיקום=108")), std::string::npos) << measuring;
  host.now = 6000;  // exactly five seconds: not yet
  view.OnAnyEvent();
  EXPECT_EQ(host.caption, measuring);
  host.now = 6001;
  view.OnAnyEvent();
  EXPECT_EQ(host.caption, SkipViewCaption(state, 1));
  // The tick looks at it too.
  host.now = 7000;
  view.OnRightDown(m.left + view.Layout().x0 + 12 * column,
                   m.top + SkipMatrixLayout::kTop + 20 * (view.Layout().rows / 2) + 13);
  ASSERT_NE(host.caption, SkipViewCaption(state, 1));
  host.now = 12001;
  view.OnTick();
  EXPECT_EQ(host.caption, SkipViewCaption(state, 1));
}

TEST_F(DilugOneHit, SnapshotBoxesStandRightToLeftWithTheSelectedOneMarked) {
  OpenAt(108, 8);
  for (int k = 0; k < 3; ++k) view.OnCommand(dilug::kAddToReport);
  ASSERT_EQ(view.Snapshots().size(), 3u);
  view.SelectSnapshot(1);
  DibCanvas window;
  ASSERT_TRUE(window.Create(1000, 800, kNoColor));
  view.Present(&window, false, false, false, true);
  ASSERT_EQ(view.SnapshotBoxes().size(), 3u);
  const int y = 125;
  for (int n = 0; n < 3; ++n) {
    const int x = view.CanvasWidth() - 336 - 26 * n;
    EXPECT_EQ(view.SnapshotBoxes()[static_cast<std::size_t>(n)], (XRect{x - 3, y - 3, x + 12, y + 15}));
    EXPECT_EQ(window.GetPixel(x, y), RGB(255, 255, 255));               // the white face
    EXPECT_EQ(window.GetPixel(x + 12, y + 15), RGB(0x56, 0x6E, 0xB0));  // its first shadow
    EXPECT_EQ(window.GetPixel(x + 14, y + 17), n == 1 ? RGB(0x56, 0xFF, 0xCB) : RGB(0x56, 0x83, 0xCB));
    EXPECT_EQ(window.GetPixel(x - 6, y - 6), n == 1 ? RGB(0x56, 0xFF, 0xCB) : RGB(255, 255, 255));
  }
}

}  // namespace
