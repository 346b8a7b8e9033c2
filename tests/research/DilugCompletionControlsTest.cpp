// The results view's controls driven without a window: a recording host stands for the window
// (caption, edits, check boxes, scroll bar, painting, Ctrl, the clock) and paints onto a canvas
// of its own, so clicks land where the parts were presented.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "research/DilugCompletionView.h"
#include "research/HtmlImageSnapshot.h"
#include "skin/SkinText.h"
#include "tests/research/ResearchTestSupport.h"

namespace {

using rtest::H;

// Drives the results view through its commands, keys, mouse and scroll requests, then checks the
// view state, the hits of the search and what the host was told. DilugControls searches a planted
// book, so the expected centres and strides can be worked out by hand. The tests write into the
// shared state directly and call Place or Sync to bring the picture up to date, because clicks are
// resolved against the picture last rendered. DilugReport and DilugExport add folders of their
// own, a fixed clock and recorded dialogs, and decode the JPEG files that come out.
class RecordingHost : public DilugCompletionHost {
 public:
  std::string Caption() override { return caption; }
  void SetCaption(const std::string& text) override {
    caption = text;
    captions.push_back(text);
  }
  void SetEditText(int id, const std::string& text) override { edits[id] = text; }
  void SetCheck(int id, bool on) override { checks[id] = on; }
  void SetScrollBar(int r, int p) override {
    range = r;
    position = p;
  }
  // Counts each request for an immediate paint, so a test can tell a paint made inside a call from
  // one left to the next tick. Without a view it only counts.
  void PaintNow() override {
    ++paints;
    if (view) view->PresentAll(screen.GetDC());
  }
  bool CtrlHeld() override { return ctrl; }
  bool EscapeHeld() override { return false; }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void EndView(int code) override { ended.push_back(code); }
  std::int64_t NowMs() override { return now; }

  DilugCompletionView* view = nullptr;
  MemoryCanvas screen;
  std::string caption;
  std::vector<std::string> captions;
  std::map<int, std::string> edits;
  std::map<int, bool> checks;
  // -1 stands for a scroll bar that was not set yet.
  int range = -1, position = -1;
  int paints = 0;
  std::vector<int> ended;
  bool ctrl = false;
  // Milliseconds that move only when a test adds to them, so the timed caption can be checked
  // without waiting.
  std::int64_t now = 1000;
};

// Measures text as 8 pixels a character and 16 high and draws nothing, so that the legend
// entries and term boxes get the sizes they have on the screen.
class MeasuringPainter : public TextPainter {
 public:
  bool DrawText(DibCanvas&, int, int, std::string_view) override { return true; }
  // size() counts bytes, which equals characters for the single-byte Hebrew text used here: a
  // five-letter label measures 40 by 16.
  XSize MeasureText(const SkinFont*, std::string_view text) override { return {static_cast<int>(text.size()) * 8, 16}; }
};

// Collects user messages and answers them with OK for as long as it lives, then puts the previous
// handler back. The handler holds a pointer to this object, so the object must stay where it was
// made.
class MessageRecorder {
 public:
  MessageRecorder() {
    previous_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned flags) {
      texts.emplace_back(text);
      // The parameter hides the member of the same name, hence this->.
      this->flags.push_back(flags);
      return kIdOk;
    });
  }
  ~MessageRecorder() { SetUserMessageHandler(previous_); }
  std::vector<std::string> texts;
  std::vector<unsigned> flags;

 private:
  UserMessageHandler previous_;
};

struct Decoded {
  bool ok = false;
  int width = 0, height = 0, components = 0;
  int quantDc = -1;                   // the first step of the luminance table: 1 at quality 100, 8 at quality 75
  std::vector<unsigned char> pixels;  // rows from the top, red, green, blue
  // Three bytes a pixel, row after row: in a picture 100 wide, the point (2, 1) starts at byte
  // 306. There is no bounds check, so x and y must lie inside the picture.
  COLORREF At(int x, int y) const {
    const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    return RGB(p[0], p[1], p[2]);
  }
  // Pixels within 40 of colour on every channel.
  int CountNear(COLORREF colour) const {
    // The tolerance is needed because JPEG is lossy: a cell filled with pure red comes back only
    // near to it, and less so at its edges.
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const COLORREF c = At(x, y);
        if (std::abs(GetRValue(c) - GetRValue(colour)) <= 40 && std::abs(GetGValue(c) - GetGValue(colour)) <= 40 &&
            std::abs(GetBValue(c) - GetBValue(colour)) <= 40)
          ++n;
      }
    return n;
  }
};

// Reads a JPEG file into plain RGB rows and keeps the facts the tests compare. ok stays false when
// the file cannot be opened or its header is not accepted. On a fatal error inside the data,
// libjpeg's standard error handler ends the whole process instead of returning here.
Decoded Decode(const std::string& path) {
  Decoded d;
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return d;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
    d.components = cinfo.num_components;
    // The quantisation tables are known once the header is read. Table 0 is the luminance table by
    // convention, and its first step grows as the quality falls, which makes it a measure of the
    // quality the file was written with.
    if (cinfo.quant_tbl_ptrs[0]) d.quantDc = cinfo.quant_tbl_ptrs[0]->quantval[0];
    // Must come after the header, which sets the default, and before decompression starts. The
    // output sizes below are valid only after that start.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    d.width = static_cast<int>(cinfo.output_width);
    d.height = static_cast<int>(cinfo.output_height);
    d.pixels.resize(static_cast<std::size_t>(d.width) * d.height * 3);
    // The library advances output_scanline by the rows it delivers, one at a time here, so the
    // same counter gives the place of the next row in the buffer.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = d.pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * d.width * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    d.ok = true;
  }
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return d;
}

// The search goes on one character after each find, so overlapping places count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A book of 2,000 letters of one filler letter with two terms planted: "אבג" at 100 with skip 5
// (a short hit) and "דהו" at 1000 with skip 40 (a long one). Each planted letter occurs once,
// so each term has exactly that one hit.
constexpr int kLetters = 2000;
// The middle letters follow from the skips: 100 + 5 for the short hit, 1000 + 40 and 1000 + 80 for
// the long one. From first to last letter the hits span 11 and 81 letters, which decides how
// AutoWidth lays them out.
constexpr int kShortMiddle = 105, kLongFirst = 1000, kLongMiddle = 1040, kLongLast = 1080;

std::string FixtureBook() {
  std::string letters(kLetters, '\xfa');  // ת
  const std::string shortTerm = H("אבג"), longTerm = H("דהו");
  for (int i = 0; i < 3; ++i) {
    // Places 100, 105 and 110 for the short term, and 1000, 1040 and 1080 for the long one.
    letters[static_cast<std::size_t>(100 + 5 * i)] = shortTerm[static_cast<std::size_t>(i)];
    letters[static_cast<std::size_t>(kLongFirst + 40 * i)] = longTerm[static_cast<std::size_t>(i)];
  }
  // The heading line adds no letters: SetUp expects a count of exactly 2,000, so place 0 is the
  // first letter after it.
  std::string book = "$ x\n";
  for (int at = 0; at < kLetters; at += 50) book += letters.substr(static_cast<std::size_t>(at), 50) + "\n";
  return book;
}

class DilugControls : public ::testing::Test {
 protected:
  // The order matters. The search is loaded and run first, the painter is set so that the view
  // measures text with it, and the screen and the host's view pointer are ready before Open, so
  // that a paint asked for from then on reaches a real canvas.
  void SetUp() override {
    ASSERT_TRUE(search.LoadBook(dir.Write("book.txt", FixtureBook()), "fixture"));
    ASSERT_EQ(search.LetterCount(), kLetters);
    // The skips 5 and 40 both lie in the range 1 to 50 given here, and the two checks after Run
    // make sure that no stray hit joins the planted ones; the jump tests rely on that.
    search.AddTerm(H("אבג"), 1, 50, false, 100, false);
    search.AddTerm(H("דהו"), 1, 50, false, 100, false);
    ASSERT_TRUE(search.Run());
    ASSERT_EQ(search.Term(0).hits.size(), 1u);
    ASSERT_EQ(search.Term(1).hits.size(), 1u);
    previousPainter_ = GetTextPainter();
    SetTextPainter(&painter_);
    state.autoWidth = false;  // tests of AutoWidth turn it on
    host.screen.Create(1000, 900, static_cast<COLORREF>(-1));
    host.view = &view;
    view.Open(600, 480);
  }
  void TearDown() override {
    host.view = nullptr;
    // The global painter points at a member of this fixture, so it must be put back before the
    // fixture is destroyed.
    SetTextPainter(previousPainter_);
  }

  // What the tick does after a change: render when marked and paint.
  void Sync() { view.Redraw(); }
  // Puts the view at centre and stride and brings the picture up to date.
  void Place(int centre, int stride) {
    // Writing the state alone marks nothing, so a stride step up and one down follow; they cancel
    // out, even at 3, which goes to 4 and back. A stride step also drops the selected snapshot, so
    // none is selected afterwards.
    state.centre = centre;
    state.rowStride = stride;
    view.OnCommand(dilug::kStridePlus);  // marks the matrix for rendering, moves the scroll bar
    view.OnCommand(dilug::kStrideMinus);
    Sync();
  }
  // A window point on the given letter of the current picture.
  std::optional<XPoint> PointOf(int letter) {
    // Scans from the top left and returns the first pixel that answers to the letter, so the point
    // lies on the edge of its cell. The answer comes from the rendered picture: call Sync after a
    // change, and expect nothing for a letter outside the picture.
    const XRect& r = view.MatrixRect();
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (view.LetterAt(x, y) == letter) return XPoint{x, y};
    return std::nullopt;
  }
  // Turns the middle of a rectangle on a part's own canvas into a window point by adding the
  // part's corner: 10 to 30 on a part that starts at 100 gives x = 120.
  XPoint CentreOf(const XRect& canvasRect, const XRect& partRect) {
    return {partRect.left + (canvasRect.left + canvasRect.right) / 2,
            partRect.top + (canvasRect.top + canvasRect.bottom) / 2};
  }
  // An exact match is right here because the canvas is compared directly, without the loss of a
  // JPEG file.
  int CountColour(MemoryCanvas& canvas, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < canvas.GetHeight(); ++y)
      for (int x = 0; x < canvas.GetWidth(); ++x)
        if (canvas.Surface().GetPixel(x, y) == colour) ++n;
    return n;
  }

  MeasuringPainter painter_;
  TextPainter* previousPainter_ = nullptr;
  rtest::Scratch dir{"dilugcontrols"};
  SkipSearch search;
  SkipViewState state;
  RecordingHost host;
  // Declared last because it is built from the three members above; members are destroyed in
  // reverse order, so it also goes first.
  DilugCompletionView view{search, &host, state};
};

TEST_F(DilugControls, EditsClampAndRaiseWhatIsTyped) {
  Place(500, 100);
  struct Case {
    int edit;
    const char* typed;
    int centre, stride;
    const char* shown;  // the edit's text afterwards; null: not rewritten
  } cases[] = {
      {dilug::kStrideEdit, "1", 500, 3, nullptr},  // kept while the user types on
      {dilug::kStrideEdit, "2", 500, 3, nullptr},
      {dilug::kStrideEdit, "150", 500, 150, nullptr},
      {dilug::kStrideEdit, "", 500, 3, nullptr},
      {dilug::kCentreEdit, "700", 700, 3, nullptr},
      {dilug::kCentreEdit, "99999", kLetters - 1, 3, "1999"},
      {dilug::kCentreEdit, "99999999999999", kLetters - 1, 3, "1999"},
      {dilug::kCentreEdit, "-5", 0, 3, "0"},
      {dilug::kCentreEdit, "12abc", 12, 3, nullptr},
  };
  // Each case goes on from the state the one before it left: the stride stays 3 after the empty
  // edit, and the centre stays 500 until "700" is typed. The long row of nines does not fit in 32
  // bits and must still end at the last letter, not wrap round.
  for (const Case& c : cases) {
    host.edits.clear();
    view.OnEditChanged(c.edit, c.typed);
    EXPECT_EQ(state.centre, c.centre) << c.typed;
    EXPECT_EQ(state.rowStride, c.stride) << c.typed;
    // Only a centre outside the book is written back into its edit. A stride of 1 counts as 3 but
    // its text is left alone, otherwise nobody could type the "1" of "150".
    if (c.shown) EXPECT_EQ(host.edits[dilug::kCentreEdit], c.shown) << c.typed;
    else EXPECT_EQ(host.edits.count(c.edit), 0u) << c.typed;
  }
}

TEST_F(DilugControls, KeysMoveTheCentreAndEscapeAndEnterKeepTheViewOpen) {
  struct Case {
    DilugKey key;
    bool ctrl;
    int centre;  // from 500 at stride 100, 21 rows
    bool handled;
  } cases[] = {
      {DilugKey::kRight, false, 499, true},  // the text runs right to left
      {DilugKey::kLeft, false, 501, true},   {DilugKey::kRight, true, 400, true},
      {DilugKey::kLeft, true, 600, true},    {DilugKey::kUp, false, 400, true},
      {DilugKey::kDown, false, 600, true},   {DilugKey::kDown, true, 1500, true},
      {DilugKey::kUp, true, 0, true},  // held inside the book
      {DilugKey::kPageUp, false, 0, true},   {DilugKey::kPageDown, false, kLetters - 1, true},
      {DilugKey::kHome, false, 0, true},     {DilugKey::kEnd, false, kLetters - 1, true},
      {DilugKey::kEscape, false, 500, true}, {DilugKey::kEnter, false, 500, true},
      {DilugKey::kOther, false, 500, false},
  };
  for (const Case& c : cases) {
    // Placed anew for each key, so a move is measured from 500. With 21 rows Ctrl and Down go ten
    // rows, 10 * 100 = 1000 letters, to 1500; Ctrl and Up would give -500 and are held at 0.
    Place(500, 100);
    host.ctrl = c.ctrl;
    EXPECT_EQ(view.OnKey(c.key), c.handled) << static_cast<int>(c.key);
    host.ctrl = false;
    EXPECT_EQ(state.centre, c.centre) << static_cast<int>(c.key) << " ctrl " << c.ctrl;
  }
  // Escape and Enter were reported as handled above, yet neither asked the host to end the view
  // nor made a report text.
  EXPECT_TRUE(host.ended.empty());
  EXPECT_TRUE(view.ReportText().empty());
}

TEST_F(DilugControls, TheXKeyStepsTheBlinkAndPaintsAtOnce) {
  Place(500, 100);
  const int phase = view.BlinkPhase(), paints = host.paints;
  EXPECT_TRUE(view.OnKey(DilugKey::kX));
  EXPECT_EQ(view.BlinkPhase(), phase + 1);
  EXPECT_GT(host.paints, paints);
  // The mark is gone already, so the new blink phase was rendered inside the key call and not left
  // to the next tick.
  EXPECT_FALSE(view.RenderMarked());
}

TEST_F(DilugControls, ButtonsStepTheViewWithinItsLimits) {
  struct Case {
    int id;
    bool ctrl;
    int width, height;  // before
    int centre, stride, expectWidth, expectHeight;
  } cases[] = {
      {dilug::kCentrePlus, false, 30, 21, 501, 100, 30, 21}, {dilug::kCentreMinus, true, 30, 21, 400, 100, 30, 21},
      {dilug::kStridePlus, false, 30, 21, 500, 101, 30, 21}, {dilug::kStridePlus, true, 30, 21, 500, 200, 30, 21},
      {dilug::kStrideMinus, true, 30, 21, 500, 3, 30, 21},  // never below 3
      {dilug::kWidthPlus, true, 195, 21, 500, 100, 200, 21}, {dilug::kWidthPlus, false, 200, 21, 500, 100, 200, 21},
      {dilug::kWidthMinus, false, 1, 21, 500, 100, 1, 21},   {dilug::kWidthMinus, true, 30, 21, 500, 100, 20, 21},
      {dilug::kHeightPlus, true, 30, 55, 500, 100, 30, 60},  {dilug::kHeightMinus, false, 30, 10, 500, 100, 30, 10},
      {dilug::kHeightMinus, true, 30, 21, 500, 100, 30, 11}, {dilug::kRowDown, false, 30, 21, 600, 100, 30, 21},
      {dilug::kRowUp, true, 30, 21, 0, 100, 30, 21},
  };
  for (const Case& c : cases) {
    // Set before Place, so that the picture is rendered with the size the case starts from.
    state.displayWidth = c.width;
    state.displayHeight = c.height;
    // Place ends with a redraw that clears the marks, so those checked below come from the command
    // alone. The cases show the limits: width 195 + 10 is held at 200, height 55 + 10 at 60, and
    // stride 100 - 100 is raised to 3.
    Place(500, 100);
    host.ctrl = c.ctrl;
    view.OnCommand(c.id);
    host.ctrl = false;
    EXPECT_EQ(state.centre, c.centre) << c.id << " ctrl " << c.ctrl;
    EXPECT_EQ(state.rowStride, c.stride) << c.id << " ctrl " << c.ctrl;
    EXPECT_EQ(state.displayWidth, c.expectWidth) << c.id << " ctrl " << c.ctrl;
    EXPECT_EQ(state.displayHeight, c.expectHeight) << c.id << " ctrl " << c.ctrl;
    // A command held at its limit changes nothing, such as width 200 and one more, and is not
    // asked for a redraw here.
    if (c.centre != 500 || c.stride != 100 || c.expectWidth != c.width || c.expectHeight != c.height) {
      EXPECT_TRUE(view.RedrawRequested()) << c.id;
      EXPECT_TRUE(view.RenderMarked()) << c.id;
    }
  }
  Place(500, 100);
  view.OnCommand(dilug::kCentrePlus);
  EXPECT_EQ(host.edits[dilug::kCentreEdit], "501");
  view.OnCommand(dilug::kStridePlus);
  EXPECT_EQ(host.edits[dilug::kStrideEdit], "101");
}

TEST_F(DilugControls, CopyWidthToSkipAndTheBarBrightness) {
  Place(500, 100);
  state.autoWidth = true;
  view.OnCommand(dilug::kCopyWidthToSkip);
  // The stride takes the display width, 30 columns. AutoWidth goes off together with its check
  // box, since it would otherwise pick a stride of its own at the next jump.
  EXPECT_EQ(state.rowStride, 30);
  EXPECT_FALSE(state.autoWidth);
  EXPECT_FALSE(host.checks.at(dilug::kAutoWidth));

  host.ctrl = true;
  const int centre = state.centre;
  // With Ctrl the jump buttons change the bar brightness by 10, between 50 and 100. Seven steps
  // are more than the five between the two ends, so the limit is reached from any start in that
  // range.
  for (int i = 0; i < 7; ++i) view.OnCommand(dilug::kNextImportant);
  EXPECT_EQ(state.barBrightness, 50);
  view.OnCommand(dilug::kPrevImportant);
  EXPECT_EQ(state.barBrightness, 60);
  for (int i = 0; i < 7; ++i) view.OnCommand(dilug::kPrevImportant);
  EXPECT_EQ(state.barBrightness, 100);
  host.ctrl = false;
  EXPECT_EQ(state.centre, centre);  // with Ctrl these are no jumps
}

TEST_F(DilugControls, TheWheelMovesThreeRows) {
  Place(1000, 100);
  // Three rows at stride 100 are 300 letters, so the centre goes from 1000 to 700. Only the sign
  // of the wheel value counts: the doubled value below goes back no further.
  view.OnWheel(120);
  EXPECT_EQ(state.centre, 700);
  view.OnWheel(-240);  // one message, three rows
  EXPECT_EQ(state.centre, 1000);
  view.OnWheel(0);
  EXPECT_EQ(state.centre, 1000);
}

TEST_F(DilugControls, ScrollBarRequests) {
  struct Case {
    int centre, stride;
    DilugScroll request;
    int thumbRow;
    int expected;
  } cases[] = {
      {500, 100, DilugScroll::kLineUp, 0, 400},
      {500, 100, DilugScroll::kLineDown, 0, 600},
      {50, 100, DilugScroll::kLineUp, 0, 50},  // would leave the book
      {1950, 100, DilugScroll::kLineDown, 0, 1950},
      {1950, 100, DilugScroll::kPageUp, 0, 50},    // 20 rows up, held at the first row
      {50, 100, DilugScroll::kPageDown, 0, 1950},  // the same column on the last row
      {523, 100, DilugScroll::kThumb, 7, 723},
      {523, 100, DilugScroll::kThumb, 50, 1923},    // beyond the last row
      {250, 300, DilugScroll::kPageDown, 0, 1750},  // the last row has no letter 250 in it
      {523, 100, DilugScroll::kTop, 0, 523},
      {523, 100, DilugScroll::kBottom, 0, 523},
  };
  for (const Case& c : cases) {
    Place(c.centre, c.stride);
    // The thumb keeps the column: 523 lies in column 23, so row 7 gives 7 * 100 + 23 = 723, and a
    // row beyond the end gives 1923 on row 19. At stride 300 the last row starts at 1800 and 1800
    // + 250 is outside the book, so the centre stops one row higher, at 1750.
    view.OnScroll(c.request, c.thumbRow);
    EXPECT_EQ(state.centre, c.expected) << c.centre << " " << static_cast<int>(c.request);
    // Whole rows only: 2000 / 300 gives a range of 6, and the centre 1750 gives position 5. The
    // bar is set even when the request moved nothing.
    EXPECT_EQ(host.range, kLetters / c.stride);
    EXPECT_EQ(host.position, c.expected / c.stride);
  }
}

TEST_F(DilugControls, RightClicksMeasureAndTheCaptionComesBack) {
  Place(500, 100);
  // Centre 500 in the middle of 30 columns leaves both letters on its row.
  const std::optional<XPoint> a = PointOf(490), b = PointOf(507);
  ASSERT_TRUE(a && b);
  view.OnRightDown(a->x, a->y);
  // The first click has nothing to compare with, so the caption ends after the hit count. The
  // second adds the previous place and the distance, 507 - 490 = 17.
  EXPECT_EQ(host.caption, "  " + H("מיקום=") + "490   " + H("תוצאות=") + "0");
  host.now += 2000;
  view.OnRightDown(b->x, b->y);
  EXPECT_EQ(host.caption,
            "  " + H("מיקום=") + "507   " + H("תוצאות=") + "0   " + H("הקודם=") + "490  " + H("הפרש=") + "17");
  const std::string measured = host.caption;
  // One second after the click the measurement still stands; six seconds after it, any event
  // brings the usual caption back. The clock is looked at only when an event arrives.
  host.now += 1000;
  view.OnAnyEvent();
  EXPECT_EQ(host.caption, measured);
  host.now += 5000;
  view.OnAnyEvent();
  EXPECT_EQ(host.caption, SkipViewCaption(state, search.TotalHits()));

  // A letter of a hit counts its references; the difference may be negative.
  Place(kLongMiddle, 40);
  const std::optional<XPoint> c = PointOf(kLongFirst);
  ASSERT_TRUE(c);
  view.OnRightDown(c->x, c->y);
  // Letter 1000 belongs to the long hit, hence a count of 1. The previous click is remembered
  // across the change of view, so the distance is 1000 - 507 = 493.
  EXPECT_NE(host.caption.find(H("תוצאות=") + "1"), std::string::npos);
  EXPECT_NE(host.caption.find(H("הפרש=") + "493"), std::string::npos);
}

TEST_F(DilugControls, JumpsWithAutoWidthAndNothingBeyondTheLastHit) {
  state.autoWidth = true;
  Place(0, 100);
  const int paints = host.paints;
  // A jump centres on the middle letter of the next hit, here from 0 to 105.
  EXPECT_TRUE(view.GoToNextHit(false));
  EXPECT_EQ(state.centre, kShortMiddle);
  EXPECT_EQ(state.rowStride, 30);  // 11 letters fit in the 30 columns: one row
  EXPECT_GT(host.paints, paints);  // painted at once, with the flash
  // The top bit of the style must be clear when the jump returns; the legend clicks step through
  // the small numbers below it.
  EXPECT_EQ(search.GetHit(0, 0)->style & 0x80, 0);

  view.OnCommand(dilug::kNextMeet);
  EXPECT_EQ(state.centre, kLongMiddle);
  // The 81 letters do not fit in 30 columns, so the stride becomes the skip itself, 40, which puts
  // the three letters under each other.
  EXPECT_EQ(state.rowStride, 40);  // 81 letters: one column
  EXPECT_EQ(search.GetHit(1, 0)->style & 0x80, 0);

  // At the last hit the jump reports false and leaves centre and stride alone; it does not start
  // again from the first hit.
  EXPECT_FALSE(view.GoToNextHit(false));
  view.OnCommand(dilug::kNextMeet);
  EXPECT_EQ(state.centre, kLongMiddle);
  EXPECT_EQ(state.rowStride, 40);

  view.OnCommand(dilug::kPrevMeet);
  EXPECT_EQ(state.centre, kShortMiddle);
  EXPECT_EQ(state.rowStride, 30);
  EXPECT_FALSE(view.GoToPreviousHit(false));
  EXPECT_EQ(state.centre, kShortMiddle);

  state.autoWidth = false;
  // Makes the stride 31, which AutoWidth would have turned into 40 at the long hit. That it stays
  // 31 shows the jump left it alone.
  view.OnCommand(dilug::kStridePlus);
  view.OnCommand(dilug::kNextMeet);
  EXPECT_EQ(state.centre, kLongMiddle);
  EXPECT_EQ(state.rowStride, 31);  // without AutoWidth the stride stays
}

TEST_F(DilugControls, ImportantJumpsSkipADisabledTerm) {
  Place(0, 100);
  ASSERT_GE(view.TermBoxes().size(), 3u);
  // Box 0 belongs to the proximity line, so the box of term n is n + 1.
  const XPoint box1 = CentreOf(view.TermBoxes()[1], view.TermStripRect());
  view.OnLeftDown(box1.x, box1.y);  // term 0 off
  EXPECT_EQ(state.termEnabled[0], 0);
  view.OnCommand(dilug::kNextImportant);
  EXPECT_EQ(state.centre, kLongMiddle);
  // The only earlier hit belongs to the term switched off, so the centre stays. The plain jump
  // below ignores the switch and still finds it.
  view.OnCommand(dilug::kPrevImportant);
  EXPECT_EQ(state.centre, kLongMiddle);
  view.OnCommand(dilug::kPrevMeet);  // every term
  EXPECT_EQ(state.centre, kShortMiddle);
}

TEST_F(DilugControls, TheProximityBoxHidesTheLineAndCtrlComputesItAgain) {
  Place(0, 100);
  const COLORREF line = RGB(0xFE, 0xFE, 0xFF);
  ASSERT_TRUE(state.proximityShown);
  ASSERT_GT(CountColour(view.GraphStrip(), line), 0);
  ASSERT_FALSE(view.TermBoxes().empty());
  const XPoint box0 = CentreOf(view.TermBoxes()[0], view.TermStripRect());
  const float computed = search.GetHit(0, 0)->proximity;
  ASSERT_GT(computed, 0.0f);
  // A value no computation here gives: as long as it stands, the clicks only switched the display.
  search.GetHit(0, 0)->proximity = -7.0f;  // a computation would overwrite it

  view.OnLeftDown(box0.x, box0.y);
  EXPECT_FALSE(state.proximityShown);
  EXPECT_EQ(CountColour(view.GraphStrip(), line), 0);
  EXPECT_EQ(search.GetHit(0, 0)->proximity, -7.0f);

  view.OnLeftDown(box0.x, box0.y);
  EXPECT_TRUE(state.proximityShown);
  EXPECT_GT(CountColour(view.GraphStrip(), line), 0);
  EXPECT_EQ(search.GetHit(0, 0)->proximity, -7.0f);

  host.ctrl = true;
  view.OnLeftDown(box0.x, box0.y);
  // With Ctrl the box still switches, so the first click hides the line and the second shows it
  // again; by then the planted value is replaced by the one computed at the start.
  view.OnLeftDown(box0.x, box0.y);
  host.ctrl = false;
  EXPECT_TRUE(state.proximityShown);
  EXPECT_FLOAT_EQ(search.GetHit(0, 0)->proximity, computed);
}

TEST_F(DilugControls, TheGraphSetsTheCentre) {
  Place(500, 100);
  const XRect inner = view.GraphInnerRect();
  ASSERT_FALSE(RectIsEmpty(inner));
  view.OnLeftDown(inner.left, inner.top + 2);
  EXPECT_EQ(state.centre, kLetters - 1);  // the graph runs right to left
  const int mid = (inner.left + inner.right) / 2;
  view.OnLeftDown(mid, inner.top + 2);
  // The right edge stands for letter 0 and the left edge for letter 1999, and the fraction is cut
  // off. The test repeats the same float steps, so that rounding cannot make the two differ by
  // one.
  const int expected = static_cast<int>(MapRange(static_cast<float>(mid), static_cast<float>(inner.right),
                                                 static_cast<float>(inner.left), 0.0f, kLetters - 1.0f));
  EXPECT_EQ(state.centre, expected);
  // Dragging follows the mouse, but not while a redraw is pending.
  Sync();
  view.OnMouseMove(inner.left, inner.top + 2, true);
  EXPECT_EQ(state.centre, kLetters - 1);
  view.OnMouseMove(mid, inner.top + 2, true);
  // The move before this one asked for a redraw, so this one is dropped and the centre stays at
  // the left edge's letter.
  EXPECT_EQ(state.centre, kLetters - 1);
  Sync();
  // No redraw is pending now; the move does nothing because the button is not held.
  view.OnMouseMove(mid, inner.top + 2, false);
  EXPECT_EQ(state.centre, kLetters - 1);
  // Below the inner rectangle nothing moves.
  view.OnLeftDown(mid, inner.bottom + 1);
  EXPECT_EQ(state.centre, kLetters - 1);
}

TEST_F(DilugControls, LegendClicksRecolourAndHideAHit) {
  Place(kShortMiddle, 30);
  ASSERT_FALSE(view.Legend().empty());
  // A copy, so the entry stays valid whatever the clicks do to the view's own list.
  const DilugLegendEntry entry = view.Legend()[0];
  const XPoint p = CentreOf(entry.rect, view.MatrixRect());
  SkipHit* hit = search.GetHit(entry.term, entry.hit);
  struct Case {
    bool right;
    int before, after;
  } cases[] = {
      {false, 2, 3}, {false, 11, 12}, {false, 12, 2}, {false, 0, 2}, {false, 1, 2},
      {true, 5, 0},  {true, 0, 1},    {true, 1, 0},   {true, 12, 0},
  };
  for (const Case& c : cases) {
    // A left click steps through the colours 2 to 12 and starts again at 2, also from 0 and 1. A
    // right click sets 0, or 1 when the style is 0 already. Nothing is rendered between the cases,
    // so the entry stays under the point p.
    hit->style = static_cast<std::uint8_t>(c.before);
    if (c.right) view.OnRightDown(p.x, p.y);
    else view.OnLeftDown(p.x, p.y);
    EXPECT_EQ(hit->style, c.after) << c.right << " " << c.before;
    EXPECT_TRUE(view.RedrawRequested());
    EXPECT_TRUE(view.RenderMarked());
  }
}

TEST_F(DilugControls, DoubleClickCentresOnALetterAndTakesTheStrideFromItsHit) {
  // At stride 100 letter 1000 stands one row above the centre, so it can be clicked.
  Place(1100, 100);
  const std::optional<XPoint> p = PointOf(kLongFirst);
  ASSERT_TRUE(p);
  const int paints = host.paints;
  view.OnLeftDoubleClick(p->x, p->y);
  EXPECT_EQ(state.centre, kLongFirst);
  EXPECT_EQ(state.rowStride, 40);
  // The paint count has grown by the time the call returns: the double click paints at once and
  // does not wait for the tick.
  EXPECT_GT(host.paints, paints);
  EXPECT_EQ(search.GetHit(1, 0)->style & 0x80, 0);

  // A letter without a hit only centres.
  Sync();
  const std::optional<XPoint> q = PointOf(kLongFirst + 3);
  ASSERT_TRUE(q);
  view.OnLeftDoubleClick(q->x, q->y);
  EXPECT_EQ(state.centre, kLongFirst + 3);
  EXPECT_EQ(state.rowStride, 40);
}

TEST_F(DilugControls, AutoWidthWidensUntilAHitShows) {
  state.displayWidth = 3;
  // 21 rows of 3 letters at stride 3 cover 63 letters round 1200, well away from the last planted
  // letter at 1080, so the legend starts empty.
  Place(1200, 3);
  ASSERT_TRUE(view.Legend().empty());
  view.OnCommand(dilug::kAutoWidth, true);
  EXPECT_TRUE(state.autoWidth);
  // Stride 15 is the first to bring letter 1080 into the picture (row 2 holds 1078 to 1080).
  EXPECT_EQ(state.rowStride, 15);
  // The stride alone was enough to bring a hit into the picture, so the display width did not have
  // to grow.
  EXPECT_EQ(state.displayWidth, 3);
  ASSERT_EQ(view.Legend().size(), 1u);
  EXPECT_EQ(view.Legend()[0].term, 1);
  EXPECT_TRUE(PointOf(kLongLast));

  // Far from every hit both grow to 30.
  state.autoWidth = false;
  Place(1700, 3);
  view.OnCommand(dilug::kAutoWidth, true);
  // Even 21 rows of 30 letters reach only about 315 letters to each side of 1700, still far from
  // 1080, so both values stop at their limit with no hit found.
  EXPECT_EQ(state.rowStride, 30);
  EXPECT_EQ(state.displayWidth, 30);
  EXPECT_TRUE(view.Legend().empty());
  // Off, nothing grows.
  view.OnCommand(dilug::kAutoWidth, false);
  state.displayWidth = 3;
  Place(1700, 3);
  // Called directly, it obeys the switch in the state and changes nothing.
  view.ApplyAutoWidth();
  EXPECT_EQ(state.rowStride, 3);
  EXPECT_EQ(state.displayWidth, 3);
}

TEST_F(DilugControls, CheckBoxesAreRemembered) {
  Place(500, 100);
  view.OnCommand(dilug::kSpacing, true);
  EXPECT_TRUE(view.Spacing());
  // Spacing only marks the picture and leaves the rendering to the next redraw, while the weak
  // colours below are rendered inside the command.
  EXPECT_TRUE(view.RenderMarked());
  view.OnCommand(dilug::kBlinkOverlapped, true);
  EXPECT_TRUE(state.blinkOverlapped);
  view.OnCommand(dilug::kWeakColors, true);
  EXPECT_TRUE(state.weakColours);
  EXPECT_FALSE(view.RenderMarked());  // rendered and painted at once
  view.OnCommand(dilug::kBlinkOverlapped, false);
  view.OnCommand(dilug::kWeakColors, false);
  EXPECT_FALSE(state.blinkOverlapped);
  EXPECT_FALSE(state.weakColours);
}

TEST_F(DilugControls, TheTwentyThirdSnapshotIsRefused) {
  MessageRecorder messages;
  Place(500, 100);
  for (int i = 0; i < dilug::kMaxSnapshots; ++i) {
    // Moves on by one letter each time, so the snapshots have the centres 501 to 522 and the last
    // one can be recognised after the refusal.
    view.OnCommand(dilug::kCentrePlus);
    view.OnCommand(dilug::kAddToReport);
  }
  ASSERT_EQ(view.Snapshots().size(), 22u);
  EXPECT_EQ(view.SelectedSnapshot(), 21);
  EXPECT_TRUE(messages.texts.empty());
  const int centre = state.centre;
  view.OnCommand(dilug::kAddToReport);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], H("אין אפשרות לצלם יותר עבור חיפוש זה"));
  // Only the low four bits are compared, so other flags of the message do not matter.
  EXPECT_EQ(messages.flags[0] & 0xF, static_cast<unsigned>(kMsgOk));
  // The refusal costs nothing: the list, the selection and the view stay as they were.
  EXPECT_EQ(view.Snapshots().size(), 22u);
  EXPECT_EQ(view.SelectedSnapshot(), 21);
  EXPECT_EQ(state.centre, centre);
  EXPECT_EQ(view.Snapshots().back().centre, centre);
}

TEST_F(DilugControls, ASelectedSnapshotIsClearedByOtherChanges) {
  Place(500, 100);
  for (int i = 0; i < 4; ++i) {
    // Each snapshot gets values of its own: number 2 has height 12, centre 520 and stride 52, so a
    // wrong or half restored one shows.
    state.displayHeight = 10 + i;
    Place(500 + 10 * i, 50 + i);
    view.OnCommand(dilug::kAddToReport);
  }
  // Away from all four, so the values checked next can only come from the selected snapshot.
  Place(900, 100);
  view.SelectSnapshot(2);
  EXPECT_EQ(view.SelectedSnapshot(), 2);
  EXPECT_EQ(state.centre, 520);
  EXPECT_EQ(state.rowStride, 52);
  EXPECT_EQ(state.displayHeight, 12);
  EXPECT_EQ(host.edits[dilug::kCentreEdit], "520");
  EXPECT_EQ(host.edits[dilug::kStrideEdit], "52");

  view.OnCommand(dilug::kCentrePlus);
  EXPECT_EQ(view.SelectedSnapshot(), -1);
  // With nothing selected, Remove leaves all four in the list.
  view.OnCommand(dilug::kRemoveSnapshot);
  EXPECT_EQ(view.Snapshots().size(), 4u);

  struct Case {
    const char* what;
    // The lambdas capture nothing, so each converts to a plain function pointer and gets its view
    // as an argument.
    void (*act)(DilugCompletionView&);
    bool clears;
  } cases[] = {
      {"stride +", [](DilugCompletionView& v) { v.OnCommand(dilug::kStridePlus); }, true},
      {"height +", [](DilugCompletionView& v) { v.OnCommand(dilug::kHeightPlus); }, true},
      {"row down", [](DilugCompletionView& v) { v.OnCommand(dilug::kRowDown); }, true},
      {"wheel", [](DilugCompletionView& v) { v.OnWheel(-120); }, true},
      {"home", [](DilugCompletionView& v) { v.OnKey(DilugKey::kHome); }, true},
      {"width +", [](DilugCompletionView& v) { v.OnCommand(dilug::kWidthPlus); }, false},
  };
  for (const Case& c : cases) {
    // Selected again for each case, because the case before may have cleared it. Of the changes
    // tried, only a wider picture leaves the selection alone.
    view.SelectSnapshot(1);
    ASSERT_EQ(view.SelectedSnapshot(), 1);
    c.act(view);
    EXPECT_EQ(view.SelectedSnapshot(), c.clears ? -1 : 1) << c.what;
  }

  // Remove takes the selected one out and moves the later ones down.
  view.SelectSnapshot(1);
  view.OnCommand(dilug::kRemoveSnapshot);
  ASSERT_EQ(view.Snapshots().size(), 3u);
  EXPECT_EQ(view.SelectedSnapshot(), -1);
  // The snapshot with centre 510 is gone, so 520 and 530 moved from places 2 and 3 to 1 and 2.
  EXPECT_EQ(view.Snapshots()[1].centre, 520);
  EXPECT_EQ(view.Snapshots()[2].centre, 530);
  view.SelectSnapshot(7);  // no such snapshot
  EXPECT_EQ(view.SelectedSnapshot(), -1);
}

TEST_F(DilugControls, ASnapshotBoxSelectsItsSnapshot) {
  Place(500, 100);
  view.OnCommand(dilug::kAddToReport);
  Place(700, 60);
  view.OnCommand(dilug::kAddToReport);
  Place(900, 100);
  ASSERT_GE(view.SnapshotBoxes().size(), 2u);
  const XRect box = view.SnapshotBoxes()[0];
  // Snapshot boxes are window rectangles already, unlike the term boxes and legend entries, whose
  // part's corner must be added first.
  view.OnLeftDown((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  EXPECT_EQ(view.SelectedSnapshot(), 0);
  EXPECT_EQ(state.centre, 500);
  EXPECT_EQ(state.rowStride, 100);
}

// Sends the pictures of a report into a Temp folder of the test's own. The folder is set before
// the base fixture opens the view, and given back only after the view's test is over and the
// picture collection has been ended and reset, so nothing carries over into another test.
class DilugReport : public DilugControls {
 protected:
  void SetUp() override {
    savedTemp_ = g_TempFolder;
    g_TempFolder = plat::JoinPath(dir.Path(), "Temp");
    plat::MakeFolders(g_TempFolder);
    ResetHtmlImageSnapshotForTest();
    DilugControls::SetUp();
  }
  void TearDown() override {
    DilugControls::TearDown();
    std::string dropped;
    EndHtmlImageSnapshot(dropped);
    g_TempFolder = savedTemp_;
    ResetHtmlImageSnapshotForTest();
  }
  // The files an img tag names, in order.
  static std::vector<std::string> Sources(const std::string& report) {
    std::vector<std::string> out;
    const std::string key = "src=\"";
    // Takes the text between the quotes after each src, which is the full path of the picture, so
    // it can be opened and its folder compared.
    for (std::size_t at = report.find(key); at != std::string::npos; at = report.find(key, at + 1)) {
      const std::size_t begin = at + key.size(), end = report.find('"', begin);
      out.push_back(report.substr(begin, end - begin));
    }
    return out;
  }
  std::string savedTemp_;
};

TEST_F(DilugReport, OkWithTwoSnapshotsGivesTwoPicturesBetweenRules) {
  const COLORREF red = RGB(0xFF, 0, 0), blue = RGB(0, 0, 0xFF);
  search.GetHit(0, 0)->style = 2;  // fill #FF0000
  search.GetHit(1, 0)->style = 8;  // fill #0000FF
  // The two views have 10 and 30 rows, so their pictures differ in height and a swapped order
  // would show below.
  state.displayHeight = 10;
  Place(kShortMiddle, 30);
  view.OnCommand(dilug::kAddToReport);
  const XRect first = view.Region();
  state.displayHeight = 30;
  Place(kLongMiddle, 40);
  view.OnCommand(dilug::kAddToReport);
  const XRect second = view.Region();
  ASSERT_NE(first.bottom - first.top, second.bottom - second.top);
  // Moves the view to another place and stride, so a report made from the current view would not
  // match the snapshots.
  Place(1900, 100);

  view.OnCommand(dilug::kOk);
  ASSERT_EQ(host.ended, std::vector<int>{dilug::kOk});
  const std::string& report = view.ReportText();
  EXPECT_EQ(CountOf(report, "<img "), 2);
  EXPECT_EQ(CountOf(report, "<BR><HR><BR>"), 1);
  // The single rule must stand between the two pictures, not before the first or after the last.
  const std::size_t rule = report.find("<BR><HR><BR>");
  EXPECT_GT(rule, report.find("<img "));
  EXPECT_LT(rule, report.rfind("<img "));
  const std::vector<std::string> files = Sources(report);
  ASSERT_EQ(files.size(), 2u);
  const XRect regions[] = {first, second};
  for (int i = 0; i < 2; ++i) {
    const Decoded d = Decode(files[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(d.ok) << files[static_cast<std::size_t>(i)];
    EXPECT_EQ(d.width, regions[i].right - regions[i].left);
    EXPECT_EQ(d.height, regions[i].bottom - regions[i].top);
    EXPECT_EQ(plat::FolderOf(files[static_cast<std::size_t>(i)]), g_TempFolder);
  }
  // Each picture is its snapshot's view rendered again: the short hit's red cells in the
  // first, the long hit's blue ones in the second (the view itself shows neither).
  const Decoded one = Decode(files[0]), two = Decode(files[1]);
  EXPECT_GT(one.CountNear(red), 100);
  EXPECT_EQ(one.CountNear(blue), 0);
  EXPECT_GT(two.CountNear(blue), 100);
  EXPECT_EQ(two.CountNear(red), 0);
}

TEST_F(DilugReport, OkWithoutSnapshotsIsOnePictureAndExitGivesNoText) {
  Place(kShortMiddle, 30);
  view.OnCommand(dilug::kOk);
  EXPECT_EQ(CountOf(view.ReportText(), "<img "), 1);
  EXPECT_EQ(CountOf(view.ReportText(), "<BR><HR><BR>"), 0);
  const std::vector<std::string> files = Sources(view.ReportText());
  ASSERT_EQ(files.size(), 1u);
  const Decoded d = Decode(files[0]);
  EXPECT_EQ(d.width, view.Region().right - view.Region().left);

  // A snapshot is waiting and the report text of the first ending is still there; leaving without
  // text must drop both from the result.
  view.OnCommand(dilug::kAddToReport);
  view.OnCommand(dilug::kExitWithoutText);
  EXPECT_EQ(host.ended, (std::vector<int>{dilug::kOk, dilug::kExitWithoutText}));
  EXPECT_EQ(view.ReportText(), "");
}

// Replaces what an export reaches outside the view: the clock, the opener of documents and the
// file dialog. Requests are recorded, and the dialog replies with answer, where no value means
// cancelled. The lambdas and the clock belong to this fixture, so TearDown puts the earlier ones
// back before it is destroyed.
class DilugExport : public DilugControls {
 protected:
  void SetUp() override {
    savedDebug_ = g_DebugMode;
    savedUserData_ = g_UserDataFolder;
    g_UserDataFolder = plat::JoinPath(dir.Path(), "UserData");
    plat::MakeFolders(g_UserDataFolder);
    clock_.wall = 1767225600 + 3 * 86400 + 5 * 3600 + 7 * 60 + 9;  // early in January 2026
    plat::SetClock(&clock_);
    oldOpener_ = plat::SetDocumentOpener([this](std::string_view path) {
      opened.emplace_back(path);
      return true;
    });
    oldRunner_ = SetFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<std::string> {
      requests.push_back(request);
      return answer;
    });
    DilugControls::SetUp();
  }
  void TearDown() override {
    DilugControls::TearDown();
    SetFileDialogRunner(oldRunner_);
    plat::SetDocumentOpener(oldOpener_);
    plat::SetClock(nullptr);
    g_DebugMode = savedDebug_;
    g_UserDataFolder = savedUserData_;
  }
  std::string Folder() const { return plat::JoinPath(g_UserDataFolder, "DilugResearch"); }
  std::string ExpectedName() {
    // Goes through the same local time conversion as the program's clock, so the name holds in any
    // time zone. tm_year counts from 1900 and tm_mon from 0, hence - 100 for a two-digit year and
    // + 1 for the month.
    const std::tm t = plat::LocalTime(clock_.WallTime());
    char name[64];
    std::snprintf(name, sizeof name, "image_%02d%02d%02d_%02d%02d%02d.jpg", t.tm_year - 100, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return name;
  }
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const plat::FolderEntry& e : plat::ListFolder(folder)) names.push_back(e.name);
    return names;
  }

  plat::FakeClock clock_;
  std::vector<std::string> opened;
  std::vector<FileDialogRequest> requests;
  std::optional<std::string> answer;
  bool savedDebug_ = false;
  std::string savedUserData_;
  plat::DocumentOpener oldOpener_;
  FileDialogRunner oldRunner_;
};

TEST_F(DilugExport, DeveloperModeWritesTheComposedPictureIntoDilugResearch) {
  g_DebugMode = true;
  Place(kShortMiddle, 30);
  // The folder does not exist yet, so the export has to make it before it writes.
  ASSERT_FALSE(plat::FolderExists(Folder()));
  view.OnCommand(dilug::kExportJpeg);
  EXPECT_TRUE(requests.empty());
  const std::string file = plat::JoinPath(Folder(), ExpectedName());
  const Decoded d = Decode(file);
  ASSERT_TRUE(d.ok) << file;
  EXPECT_EQ(d.components, 3);
  EXPECT_EQ(d.quantDc, 1);  // quality 100
  EXPECT_EQ(d.width, view.Region().right - view.Region().left);
  // Taller than the matrix region alone: the graph strip and the margins are added, while the
  // width stays that of the region.
  EXPECT_EQ(d.height, view.Region().bottom - view.Region().top + dilug::kGraphHeight + 2 * 10 + 33);
  // The graph strip across the top rows, the matrix's region below it.
  const COLORREF graph = d.At(d.width / 2, dilug::kGraphHeight / 2);
  EXPECT_LT(GetRValue(graph), 60);
  EXPECT_GT(GetBValue(graph), 120);
  const COLORREF gap = d.At(d.width / 2, dilug::kGraphHeight + 5);
  EXPECT_GT(GetRValue(gap), 230);
  EXPECT_GT(GetGValue(gap), 230);
  const COLORREF matrix = d.At(2, dilug::kGraphHeight + 10 + 60);
  EXPECT_GT(GetRValue(matrix), 230);
  EXPECT_GT(GetGValue(matrix), 230);
  EXPECT_EQ(Names(Folder()).size(), 1u);
  EXPECT_TRUE(opened.empty());
}

TEST_F(DilugExport, DeveloperModeWithCtrlOpensTheFolderAndWritesNothing) {
  g_DebugMode = true;
  Place(kShortMiddle, 30);
  host.ctrl = true;
  view.OnCommand(dilug::kExportJpeg);
  host.ctrl = false;
  EXPECT_EQ(opened, std::vector<std::string>{Folder()});
  // The folder is made even though no picture is written, so there is something to open.
  EXPECT_TRUE(plat::FolderExists(Folder()));
  EXPECT_TRUE(Names(Folder()).empty());
}

TEST_F(DilugExport, OtherwiseTheRegionGoesWhereTheUserSays) {
  g_DebugMode = false;
  Place(kShortMiddle, 30);
  answer = plat::JoinPath(dir.Path(), "chosen.jpg");
  view.OnCommand(dilug::kExportJpeg);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].open);
  EXPECT_EQ(requests[0].title, H("בחר שם קובץ לשמירת התוצאה"));
  EXPECT_NE(requests[0].filter.find("*.jpg"), std::string::npos);
  const Decoded d = Decode(*answer);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.components, 3);
  EXPECT_EQ(d.quantDc, 8);  // quality 75
  EXPECT_EQ(d.width, view.Region().right - view.Region().left);
  EXPECT_EQ(d.height, view.Region().bottom - view.Region().top);
  // Here the picture goes only to the chosen path; the DilugResearch folder is not even made.
  EXPECT_FALSE(plat::FolderExists(Folder()));

  // Cancelled, or an empty answer: nothing is written.
  for (std::optional<std::string> a : {std::optional<std::string>(), std::optional<std::string>("")}) {
    answer = a;
    view.OnCommand(dilug::kExportJpeg);
  }
  // One request from the export above and one from each of these two: the dialog was asked each
  // time, and only the answer stopped the writing.
  EXPECT_EQ(requests.size(), 3u);
  std::vector<std::string> names = Names(dir.Path());
  EXPECT_EQ(std::count(names.begin(), names.end(), "chosen.jpg"), 1);
  EXPECT_EQ(names.size(), 3u);  // book.txt, chosen.jpg, UserData
}

// A book that could not be opened gives a view on no letters, and a book of one letter a view
// whose graph has no range: every control must take them calmly.
TEST(DilugControlsOnTinyBooks, EveryControlKeepsTheCentreInsideTheBook) {
  // No fixture is used, because each book needs a search and a view of its own. The temporary
  // folder and the dialog runner are therefore set here and put back by hand at the end.
  rtest::Scratch dir("dilugtiny");
  const std::string savedTemp = g_TempFolder;
  g_TempFolder = plat::JoinPath(dir.Path(), "Temp");
  plat::MakeFolders(g_TempFolder);
  ResetHtmlImageSnapshotForTest();
  MessageRecorder messages;
  FileDialogRunner oldRunner =
      SetFileDialogRunner([](const FileDialogRequest&) { return std::optional<std::string>(); });
  struct Book {
    const char* name;
    std::string path;
    int letters;
  } books[] = {
      {"missing", plat::JoinPath(dir.Path(), "missing.txt"), 0},
      {"one letter", dir.Write("one.txt", "$ x\n" + H("א") + "\n"), 1},
  };
  for (const Book& b : books) {
    SkipSearch search;
    // The result is not checked, since the missing book is meant to fail; the letter count below
    // tells the two books apart.
    search.LoadBook(b.path, b.name);
    ASSERT_EQ(search.LetterCount(), b.letters);
    search.AddTerm(H("א"), 0, 5, false, 10, false);
    search.Run();
    SkipViewState state;
    RecordingHost host;
    host.screen.Create(1000, 900, static_cast<COLORREF>(-1));
    DilugCompletionView view(search, &host, state);
    host.view = &view;
    view.Open(600, 480);
    view.Redraw();
    const int ids[] = {dilug::kCentrePlus,     dilug::kCentreMinus,     dilug::kStridePlus,      dilug::kStrideMinus,
                       dilug::kWidthPlus,      dilug::kWidthMinus,      dilug::kHeightPlus,      dilug::kHeightMinus,
                       dilug::kRowDown,        dilug::kRowUp,           dilug::kNextMeet,        dilug::kPrevMeet,
                       dilug::kNextImportant,  dilug::kPrevImportant,   dilug::kCopyWidthToSkip, dilug::kSpacing,
                       dilug::kAutoWidth,      dilug::kBlinkOverlapped, dilug::kWeakColors,      dilug::kAddToReport,
                       dilug::kRemoveSnapshot, dilug::kExportJpeg};
    // Each command runs without and then with Ctrl, its box switched on, followed by a tick that
    // works on whatever it left behind. OK and the exit are not in the list because they end the
    // view; OK comes last, on its own.
    for (bool ctrl : {false, true})
      for (int id : ids) {
        host.ctrl = ctrl;
        view.OnCommand(id, true);
        view.OnTick();
      }
    host.ctrl = false;
    for (DilugKey key : {DilugKey::kUp, DilugKey::kDown, DilugKey::kPageUp, DilugKey::kPageDown, DilugKey::kHome,
                         DilugKey::kEnd, DilugKey::kLeft, DilugKey::kRight, DilugKey::kX})
      view.OnKey(key);
    // Row 5 lies beyond the end of both books, so the thumb request has to be held back too.
    for (DilugScroll r : {DilugScroll::kLineUp, DilugScroll::kLineDown, DilugScroll::kPageUp, DilugScroll::kPageDown,
                          DilugScroll::kThumb})
      view.OnScroll(r, 5);
    view.OnWheel(120);
    view.OnWheel(-120);
    view.Redraw();
    const XRect inner = view.GraphInnerRect();
    const XRect matrix = view.MatrixRect();
    // Both ends of the graph and a point on the matrix; each gets a click, a drag, a double click
    // and a right click.
    for (XPoint p : {XPoint{inner.left, inner.top + 1}, XPoint{inner.right - 1, inner.top + 1},
                     XPoint{(matrix.left + matrix.right) / 2, matrix.top + 250}}) {
      view.OnLeftDown(p.x, p.y);
      view.OnMouseMove(p.x, p.y, true);
      view.OnLeftDoubleClick(p.x, p.y);
      view.OnRightDown(p.x, p.y);
    }
    view.SelectSnapshot(0);
    EXPECT_GE(state.centre, 0) << b.name;
    // For no letters max(0, -1) is 0 and for one letter it is 0 as well, so together with the
    // check above the centre must be exactly 0.
    EXPECT_LE(state.centre, std::max(0, b.letters - 1)) << b.name;
    EXPECT_GE(state.rowStride, 3) << b.name;
    // After all these steps the edit still shows the stride that is in force.
    EXPECT_EQ(host.edits[dilug::kStrideEdit], std::to_string(state.rowStride)) << b.name;
    view.OnCommand(dilug::kOk);
    // Exactly one ending, so none of the controls before OK closed the view, and a report from a
    // tiny book still ends normally.
    EXPECT_EQ(host.ended, std::vector<int>{dilug::kOk}) << b.name;
    host.view = nullptr;
  }
  SetFileDialogRunner(oldRunner);
  std::string dropped;
  // Ends the picture collection while the test's Temp folder is still set; the text it gives back
  // is not needed.
  EndHtmlImageSnapshot(dropped);
  g_TempFolder = savedTemp;
  ResetHtmlImageSnapshotForTest();
}

}  // namespace
