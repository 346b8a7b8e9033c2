// The drawing half of the letter-skip results view: opening, the size rule, the tick, the three
// canvases (term strip, graph strip, matrix with its legend) and presenting them to the window.
#include "research/DilugCompletionView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "foundation/draw/DrawUtils.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/HebrewNumber.h"
#include "platform/CodePage.h"
#include "skin/XDialogCore.h"

using cp1255::W;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
// The pictures' transparent colour (no picture uses it).
constexpr COLORREF kIconKey = RGB(255, 0, 255);
constexpr int kIconSize = 32;

// Indexed by the style number of a hit. DrawStyle leaves out any part that is kNoColor, so the
// first row shows a letter as it was, with no fill, frame or colour of its own.
const DilugStyle kStyles[kSkipStyleCount] = {
    {kNoColor, kNoColor, kNoColor},
    {kNoColor, kNoColor, RGB(0x00, 0x00, 0x00)},
    {RGB(0xFF, 0x00, 0x00), RGB(0xFF, 0xFF, 0x00), kNoColor},
    {RGB(0xFF, 0xFF, 0x00), RGB(0x00, 0x00, 0x00), RGB(0x60, 0x29, 0x00)},
    {RGB(0xFF, 0x00, 0xFF), RGB(0xFF, 0xFF, 0xFF), kNoColor},
    {RGB(0x00, 0xFF, 0x00), RGB(0x00, 0x00, 0x00), kNoColor},
    {RGB(0x96, 0xBC, 0xFF), RGB(0x00, 0x00, 0x00), RGB(0x00, 0x00, 0x00)},
    {RGB(0xFF, 0x64, 0x00), RGB(0xFF, 0xFF, 0xFF), kNoColor},
    {RGB(0x00, 0x00, 0xFF), RGB(0xFF, 0xFF, 0xFF), kNoColor},
    {RGB(0x46, 0x46, 0x46), RGB(0xFF, 0xFF, 0xFF), kNoColor},
    {RGB(0x75, 0x98, 0xFF), RGB(0xFF, 0xFF, 0xFF), kNoColor},
    {RGB(0x91, 0x00, 0xB3), RGB(0xFF, 0xFF, 0x00), kNoColor},
    {RGB(0x00, 0x8D, 0x8D), RGB(0xFF, 0xFF, 0xFF), kNoColor},
};
const DilugStyle kOverlap = {RGB(0x00, 0x00, 0x00), RGB(0xFF, 0xFF, 0x00), RGB(0x00, 0x00, 0x00)};

const COLORREF kTermColours[dilug::kTermColourCount] = {
    RGB(0x00, 0xFF, 0x00), RGB(0xFF, 0x00, 0x00), RGB(0xFF, 0xFF, 0x00), RGB(0xFF, 0x00, 0xFF), RGB(0x79, 0xB3, 0xFF),
    RGB(0xFF, 0xC1, 0x00), RGB(0xB4, 0xB4, 0xB9), RGB(0xFF, 0xBE, 0xBE), RGB(0x00, 0xFF, 0x00), RGB(0xFF, 0xC8, 0xFF),
    RGB(0xFF, 0xC1, 0x00), RGB(0xAA, 0xAA, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0xFF, 0x00, 0x64), RGB(0x00, 0x64, 0xFF),
    RGB(0x32, 0x32, 0x32),
    // six white, then 25 black
    RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF),
    RGB(0xFF, 0xFF, 0xFF)};  // the rest stay 0, black

std::string Number(int n) {
  // The longest int, -2147483648, takes 11 characters and the terminator, so 16 is enough.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", n);
  return buf;
}

// The final form of a letter that ends a word (כ, מ, נ, פ, צ), else the letter.
char FinalForm(unsigned char letter) {
  switch (letter) {
    case 0xEB: return static_cast<char>(0xEA);  // כ -> ך
    case 0xEE: return static_cast<char>(0xED);  // מ -> ם
    case 0xF0: return static_cast<char>(0xEF);  // נ -> ן
    case 0xF4: return static_cast<char>(0xF3);  // פ -> ף
    case 0xF6: return static_cast<char>(0xF5);  // צ -> ץ
    default: return static_cast<char>(letter);
  }
}

int RefCount(const SkipLetterInfo* info) {
  int n = 0;
  for (const SkipHitRef* r = info ? info->refs : nullptr; r; r = r->next) ++n;
  return n;
}

// The pictures, read once for each path (a missing file is remembered as missing).
const DibCanvas* IconPicture(int icon) {
  // The cache owns the pictures until the program ends, so callers may keep the returned pointer
  // but must not delete it. Null means that the picture could not be made or read.
  static std::map<std::string, std::unique_ptr<DibCanvas>> cache;
  // The key is the whole path, so another skin folder gets its own pictures instead of those
  // already read.
  const std::string path = XDialogCore::ProgramSkinFolder() + "DilugIcon" + Number(icon) + ".bmp";
  auto found = cache.find(path);
  if (found == cache.end()) {
    auto picture = std::make_unique<DibCanvas>();
    if (!picture->Create(kIconSize, kIconSize, kIconKey) || !picture->LoadImageFile(path, kIconSize, kIconSize))
      picture.reset();
    found = cache.emplace(path, std::move(picture)).first;
  }
  return found->second.get();
}

}  // namespace

const DilugStyle& DilugHitStyle(int style) {
  // Bit 0x80 marks a flashing hit and is no part of the number: 0x83 is style 3 with a flash. A
  // number beyond the table falls back to style 0.
  style &= 0x7F;
  if (style < 0 || style >= kSkipStyleCount) style = 0;
  return kStyles[style];
}

const DilugStyle& DilugOverlapStyle() { return kOverlap; }

COLORREF DilugTermColour(int term) {
  if (term < 0) term = 0;
  // Terms beyond the table start again from its first colour; a negative number counts as term 0.
  return kTermColours[term % dilug::kTermColourCount];
}

// The search and the state are held by reference and must outlive the view. The host may be null,
// in which case the methods draw into the canvases but ask nothing of a window.
DilugCompletionView::DilugCompletionView(SkipSearch& search, DilugCompletionHost* host, SkipViewState& state)
    : search_(search), host_(host), state_(state) {}

DilugCompletionView::~DilugCompletionView() = default;

// ---- Opening, size, tick and presenting ----

void DilugCompletionView::Open(int canvasWidth, int matrixHeight) {
  // The sizes given here count only when OnSize has not run yet; once it has, its sizes stand.
  if (!sizeRuleRan_) {
    canvasWidth_ = std::min(canvasWidth, kSkipGraphColumns);
    matrixHeight_ = matrixHeight;
  }
  previousRightClick_ = -1;
  snapshots_.clear();
  selected_ = -1;
  snapshotBoxes_.clear();
  redrawRequest_ = false;
  renderAgain_ = true;
  legend_.clear();
  region_ = XRect{};
  termBoxes_.clear();
  spacing_ = false;
  measuring_ = false;
  // The state is prepared before any drawing, since the strip, the graphs and the matrix all read
  // it.
  OpenSkipViewState(state_, search_.BookName());

  auto font = [](int height, int width, bool bold) {
    SkinFont f;
    f.face = "arial";
    f.height = height;
    f.width = width;
    f.bold = bold;
    return f;
  };
  // Fonts and graph height must be set before CreateCanvases, which draws the term strip and sizes
  // the graph with them.
  numberFont_ = font(13, 0, false);
  letterFont_ = font(25, 8, true);
  smallFont_ = font(16, 0, true);
  graphHeight_ = dilug::kGraphHeight;

  // The canvases come first because they also compute the graphs: RenderMatrix needs
  // largestProximity_ from there to tell which hits are weak.
  CreateCanvases();
  RenderMatrix();
  // Until this is set OnTick draws nothing and OnSize only notes sizes, so neither touches
  // canvases that do not exist yet.
  active_ = true;
  if (host_) {
    host_->SetCheck(dilug::kSpacing, spacing_);
    host_->SetCheck(dilug::kAutoWidth, state_.autoWidth);
    host_->SetCheck(dilug::kBlinkOverlapped, state_.blinkOverlapped);
    host_->SetCheck(dilug::kWeakColors, state_.weakColours);
  }
  UpdateCaption();
  if (host_) {
    // The scroll bar counts rows, not letters: 1000 letters at a stride of 50 with the centre at
    // letter 120 give range 20 and position 2. The lower limit of one prevents a division by zero.
    const int stride = std::max(1, state_.rowStride);
    host_->SetScrollBar(search_.LetterCount() / stride, std::max(0, state_.centre) / stride);
    host_->SetEditText(dilug::kCentreEdit, Number(state_.centre));
    host_->SetEditText(dilug::kStrideEdit, Number(state_.rowStride));
  }
}

// Chooses between two fixed rules, one for a maximised window and one for any other; the window's
// own size plays no part. While the view is open, a call that does not change the maximised flag
// is therefore dropped once the rule has run.
void DilugCompletionView::OnSize(XSize desktop, bool maximised) {
  // The first size after an opening that had none is always taken.
  if (active_ && sizeRuleRan_ && maximised == lastMaximised_) return;
  lastMaximised_ = maximised;
  // Before the opening the state is left alone, since it still holds the choice by which the
  // window is to be opened.
  if (active_) state_.maximised = maximised;
  if (maximised) {
    // A display area of 1920 x 1080 gives 1807 x 860 for the pictures, before the limit on the
    // width below.
    canvasWidth_ = desktop.cx - 113;
    matrixHeight_ = desktop.cy - 220;
  } else {
    canvasWidth_ = 906;
    matrixHeight_ = 527;
  }
  // The graphs keep at most this many columns, one for each pixel of width in the proximity line,
  // so a wider canvas would have nothing to show there.
  canvasWidth_ = std::min(canvasWidth_, kSkipGraphColumns);
  sizeRuleRan_ = true;
  if (active_) {
    if (host_) host_->BeginWaitCursor();
    Request();
    MarkRender();
    // The new matrix canvas is empty and CreateCanvases does not fill it. The letters come back
    // through Redraw, which renders when renderAgain_ is set.
    CreateCanvases();
    if (host_) host_->EndWaitCursor();
  }
}

void DilugCompletionView::OnAnyEvent() {
  // A measurement stays in force for five seconds. Any dialog event may find it expired, and the
  // caption is then put together again without it.
  if (measuring_ && host_ && host_->NowMs() - measureTime_ > 5000) {
    measuring_ = false;
    UpdateCaption();
  }
}

void DilugCompletionView::OnTick() {
  OnAnyEvent();
  if (!active_) return;
  // A waiting redraw comes before blinking. It renders the matrix with the present phase, and the
  // blink is looked at again on a later tick.
  if (redrawRequest_) {
    Redraw();
    return;
  }
  // RenderMatrix sets overlappedVisible_ only when it has drawn a letter shared by several hits,
  // so a matrix without one is not rendered again for nothing.
  if (overlappedVisible_ && state_.blinkOverlapped && host_) {
    const std::int64_t now = host_->NowMs();
    if (now - lastBlink_ >= 501) {
      // Holding Ctrl stops the phase, so the hit now shown on a shared letter stays there for as
      // long as the key is down.
      if (!host_->CtrlHeld()) ++blinkPhase_;
      RenderMatrix();
      host_->PaintNow();
      lastBlink_ = now;
    }
  }
}

void DilugCompletionView::Redraw() {
  // Cleared before the work, so that a request made during the steps below is kept for the next
  // tick.
  redrawRequest_ = false;
  if (renderAgain_) RenderMatrix();
  if (host_) host_->PaintNow();
  UpdateCaption();
  ApplyAutoWidth();
}

void DilugCompletionView::Present(DibCanvas* dc, bool termStrip, bool graph, bool matrix, bool extras) {
  // The rectangles are set before the test of dc, so a call without a canvas still brings them up
  // to date; LetterAt relies on matrixRect_.
  stripRect_ = {15, 12, 15 + strip_.GetWidth(), 12 + strip_.GetHeight()};
  graphRect_ = {15, 32, 15 + graph_.GetWidth(), 32 + graph_.GetHeight()};
  graphInner_ = {graphRect_.left + 7, graphRect_.top + 7, graphRect_.right - 7, graphRect_.bottom - 3};
  // DilugCompletionDlg.cpp places its scroll bar with the same sum, so a change here must be made
  // there too.
  const int matrixTop = 32 + graphHeight_ + 8 + 35;
  matrixRect_ = {15, matrixTop, 15 + matrix_.GetWidth(), matrixTop + matrix_.GetHeight()};
  if (!dc) return;
  if (termStrip)
    dc->BitBlt(stripRect_.left, stripRect_.top, strip_.GetWidth(), strip_.GetHeight(), strip_.Surface(), 0, 0);
  if (graph) {
    dc->BitBlt(graphRect_.left, graphRect_.top, graph_.GetWidth(), graph_.GetHeight(), graph_.Surface(), 0, 0);
    if (state_.centre >= 0) {
      // The text runs from right to left: letter 0 is at the right edge and the last at the left.
      // For a canvas of 906 the inner edges are 22 and 914, so letter 500 of 1001 falls at 468.
      const int x = static_cast<int>(
          MapRange(static_cast<float>(state_.centre), 0.0f, static_cast<float>(search_.LetterCount() - 1),
                   static_cast<float>(graphInner_.right), static_cast<float>(graphInner_.left)));
      // The mark goes on the destination and not on the graph canvas, so it can move with the
      // centre without the graph being drawn again. Half the icon's width is taken off to centre
      // it.
      DrawIcon(dc, dilug::kIconCentre, x - 16, graphInner_.bottom - 5);
    }
  }
  if (matrix)
    dc->BitBlt(matrixRect_.left, matrixRect_.top, matrix_.GetWidth(), matrix_.GetHeight(), matrix_.Surface(), 0, 0);
  if (extras) {
    // The snapshot boxes and the hint share one place above the matrix, so the hint shows only
    // while there are no snapshots.
    if (!snapshots_.empty()) {
      DrawSnapshotBoxes(dc);
    } else {
      const SkinFont* oldFont = dc->SelectFont(&smallFont_);
      const unsigned oldAlign = dc->SetTextAlign(kTaRight | kTaTop);
      const int oldMode = dc->SetBkMode(kTransparent);
      const COLORREF oldColour = dc->SetTextColor(RGB(0x65, 0x7F, 0xBF));
      // Right-aligned at x 565, moved right as far as the text needs to be read whole.
      const std::string hint =
          W("לחיצה כפולה על אות צבועה תמרכז סביב לערך, לחיצה על ערך בשורת הפירוט האחרונה - תחליף צבע");
      // The extent is right only with the small font selected above. A text 700 wide gets its
      // right edge at 715 and so begins at 15.
      dc->TextOut(std::max(565, dc->GetTextExtent(hint).cx + 15), 122, hint);
      dc->SetTextColor(oldColour);
      dc->SetBkMode(oldMode);
      dc->SetTextAlign(oldAlign);
      dc->SelectFont(oldFont);
    }
  }
}

// ---- Drawing ----

void DilugCompletionView::CreateCanvases() {
  strip_.End();
  graph_.End();
  matrix_.End();
  strip_.Create(canvasWidth_, 18, dilug::kStripColour);
  graph_.Create(canvasWidth_, graphHeight_, dilug::kGraphBackground);
  // The 22 pixels left free on the right are where the window puts the scroll bar.
  matrix_.Create(canvasWidth_ - 22, matrixHeight_, dilug::kMatrixBackground);
  graph_.GetDC()->FillSolidRect(0, 0, canvasWidth_, graphHeight_, dilug::kGraphClear);
  DrawTermStrip();
  // The graphs must be computed before DrawGraph, which reads the columns and scales the proximity
  // line by largestProximity_.
  ComputeGraphs(true, true, true);
  DrawGraph(true, state_.proximityShown);
}

void DilugCompletionView::DrawTermStrip() {
  termBoxes_.clear();
  DibCanvas* dc = strip_.GetDC();
  const SkinFont* oldFont = dc->SelectFont(&smallFont_);
  const unsigned oldAlign = dc->SetTextAlign(kTaRight | kTaTop);
  const int oldMode = dc->SetBkMode(kTransparent);
  const COLORREF oldColour = dc->TextColor();
  int x = strip_.GetWidth() - 5;
  // Box 0 switches the proximity graph and box n stands for term n - 1, hence the <=. termBoxes_
  // is filled in the same order, so an index in it tells the term.
  for (int box = 0; box <= search_.TermCount(); ++box) {
    std::string label;
    COLORREF colour;
    bool on;
    if (box == 0) {
      label = W("גרף קירבה");
      colour = RGB(0xF0, 0xF0, 0xFF);
      on = state_.proximityShown;
    } else {
      const SkipTerm& term = search_.Term(box - 1);
      label = term.displayText + "-" + Number(static_cast<int>(term.hits.size()));
      colour = DilugTermColour(box - 1);
      // Terms from the 256th on share the last flag.
      on = state_.termEnabled[static_cast<std::size_t>(std::min(box - 1, 255))] != 0;
    }
    const int boxWidth = dc->GetTextExtent(label).cx + 6;
    // The strip ends at the first box that would come too near the left edge. Breaking off, and
    // not trying a narrower one, keeps the indexes in termBoxes_ unbroken.
    if (x - 3 - boxWidth < 50) break;
    const XRect rect{x - boxWidth, 1, x, 16};
    const COLORREF fill = BlendColors(colour, dilug::kStripColour, on ? 50 : 95);
    const COLORREF frame = on ? colour : BlendColors(colour, dilug::kStripColour, 90);
    const COLORREF text = on ? colour : BlendColors(colour, dilug::kStripColour, 20);
    dc->FillSolidRect(rect, fill);
    dc->FrameRect(rect, frame);
    dc->SetTextColor(text);
    dc->TextOut(x - 3, 0, label);
    termBoxes_.push_back(rect);
    // Boxes are laid from right to left with 13 pixels between them: after one from 821 to 901 the
    // next ends at 808. The proximity box is set further apart by another 20.
    x = x - 3 - boxWidth - 10;
    if (box == 0) x -= 20;
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  dc->SelectFont(oldFont);
}

// The three flags let a caller renew only what has changed. The enabled terms are passed to the
// sorted list alone, so after a change in them the list has to be rebuilt before the graphs are
// computed.
void DilugCompletionView::ComputeGraphs(bool rebuildList, bool quantity, bool proximity) {
  if (rebuildList) graphs_.BuildSortedList(search_, state_.termEnabled);
  if (quantity) graphs_.ComputeQuantity(search_, canvasWidth_);
  if (proximity) {
    if (host_) host_->BeginWaitCursor();
    // Holds the whole second in which the caption was last written, so that the progress below
    // changes it at most once a second however often it is called.
    progressSecond_ = host_ ? host_->NowMs() / 1000 : -1;
    const std::string question = W("האם לעצור באמצע ציור גרף הקירבה ?");
    const std::string title = W("מה לעשות");
    graphs_.ComputeProximity(search_, canvasWidth_, state_.proximityLimit, [&](int percent) {
      if (!host_) return false;
      bool stop = false;
      // The key only brings up the question; the work stops if the answer is yes. The repaint
      // afterwards restores what the message covered, since no event loop runs here.
      if (host_->EscapeHeld()) {
        stop = ShowUserMessage(question, title, kMsgYesNo | kMsgIconQuestion | kMsgRightToLeft) == kIdYes;
        host_->PaintNow();
      }
      const std::int64_t second = host_->NowMs() / 1000;
      if (second != progressSecond_) {
        progressSecond_ = second;
        host_->SetCaption(W("מבצע בניית גרף קירבה - ") + Number(std::min(percent, 100)) + W("% בוצע"));
      }
      return stop;
    });
    // Puts the usual caption back in place of the progress text, also after a stop.
    UpdateCaption();
    if (host_) host_->EndWaitCursor();
  }
  // The scale of the proximity line, also the measure of the weak colours.
  const int m = state_.graphMargin;
  // Measured at every call, whichever flags are set, and only between the margins, where the line
  // is drawn.
  float largest = 0.0f;
  for (int k = m; k < canvasWidth_ - m && k < kSkipGraphColumns; ++k)
    largest = std::max(largest, graphs_.Proximity()[static_cast<std::size_t>(k)].sum);
  // With no proximity at all the scale is 1, so that MapRange in DrawGraph never gets an empty
  // range.
  largestProximity_ = largest > 0.0f ? largest : 1.0f;
}

// Draws over what the canvas already holds and clears nothing; CreateCanvases fills the background
// before calling it.
void DilugCompletionView::DrawGraph(bool quantity, bool proximity) {
  DibCanvas* dc = graph_.GetDC();
  const int m = state_.graphMargin;
  const int width = graph_.GetWidth();
  const int height = graph_.GetHeight();
  const int bottom = height - m + 1;  // the bars' lower edge (exclusive)
  if (quantity) {
    // A bin is two pixels wide, so the margins are halved to count in bins. With a margin of 10
    // and a width of 906, bins 5 to 447 are drawn, at x 10 to 895.
    const int firstBin = m / 2;
    const int endBin = std::min((width - m) / 2, kSkipGraphColumns);
    // Starting from one keeps the scale below from dividing by zero when every bin is empty.
    int most = 1;
    for (int j = std::max(firstBin, 0); j < endBin; ++j)
      most = std::max(most, static_cast<int>(graphs_.Quantity()[static_cast<std::size_t>(j)].count));
    for (int j = std::max(firstBin, 0); j < endBin; ++j) {
      const SkipQuantityColumn& col = graphs_.Quantity()[static_cast<std::size_t>(j)];
      const int x = 2 * j;
      dc->FillSolidRect(x, bottom - 1, 2, 1, RGB(0xB4, 0xB4, 0xB4));
      int total = 0;
      int below = bottom - 1;
      // The slots are stacked: total grows, and each slot paints only from its own top down to the
      // one before. With the base at 100, the margin at 10 and a highest count of 10, counts of 2
      // and 3 fill 82 to 100 and then 55 to 82.
      for (int slot = 0; slot < 16; ++slot) {
        const int count = col.perTerm[static_cast<std::size_t>(slot)];
        if (count == 0 || state_.termEnabled[static_cast<std::size_t>(slot)] == 0) continue;
        total += count;
        const int top = static_cast<int>(MapRange(static_cast<float>(total), 0.0f, static_cast<float>(most),
                                                  static_cast<float>(bottom - 1), static_cast<float>(m)));
        COLORREF colour = DilugTermColour(slot);
        if (state_.barBrightness != 100) colour = BlendColors(dilug::kGraphBackground, colour, state_.barBrightness);
        // A count too small to raise the bar by a whole pixel paints nothing, but it stays in
        // total and so lifts the slots above it.
        if (top < below) dc->FillSolidRect(x, top, 2, below - top, colour);
        below = std::min(below, top);
      }
    }
  }
  if (proximity) {
    const XPen oldPen = dc->SelectPen(XPen{kPenSolid, 1, RGB(0xFE, 0xFE, 0xFF)});
    // One vertical line for each pixel, drawn after the bars and therefore lying over them.
    for (int k = m; k < width - m && k < kSkipGraphColumns; ++k) {
      const float sum = graphs_.Proximity()[static_cast<std::size_t>(k)].sum;
      const int top = static_cast<int>(
          MapRange(sum, 0.0f, largestProximity_, static_cast<float>(height - m), static_cast<float>(m)));
      dc->MoveTo(k, height - m + 1);
      dc->LineTo(k, top);
    }
    dc->SelectPen(oldPen);
  }
}

std::string DilugCompletionView::LetterGlyph(int index) const {
  const SkipLetterInfo* info = search_.Info(index);
  // Indexes before the text or after its end have no info and show as a dot. A word of one letter
  // has its last letter at position 0, so it too gets the final form where there is one.
  if (!info) return ".";
  const unsigned char letter = search_.Letter(index);
  return std::string(1, info->position == info->wordLength - 1 ? FinalForm(letter) : static_cast<char>(letter));
}

// Draws the whole matrix and renews everything that depends on it: the layout and row starts that
// LetterAt reads, the legend with its rectangles, the region in use, and whether shared letters
// are in sight.
void DilugCompletionView::RenderMatrix() {
  renderAgain_ = false;
  legend_.clear();
  overlappedVisible_ = false;
  // 255 means not in the legend. Old slots would point into the list just cleared, so every hit is
  // reset, also those no longer in view. As a slot is one byte, kMaxLegend must not go above 255.
  for (int t = 0; t < search_.TermCount(); ++t)
    for (SkipHit& h : search_.Term(t).hits) h.legendSlot = 255;
  rowStarts_.clear();
  DibCanvas* dc = matrix_.GetDC();
  // At least 3,000 x 3,000, and the whole canvas when it is larger, so that nothing of an
  // earlier picture stays beside a wide matrix.
  dc->FillSolidRect(0, 0, std::max(3000, matrix_.GetWidth()), std::max(3000, matrix_.GetHeight()), kWhite);

  layout_ = LayoutSkipMatrix(state_, matrix_.GetWidth());
  const SkipMatrixLayout& L = layout_;
  const int c = L.columns;
  const int r = std::min(L.rows, dilug::kMaxRows);
  const int letters = search_.LetterCount();
  const int left = L.textLeft, right = L.textRight;

  const SkinFont* oldFont = dc->SelectFont(&letterFont_);
  const unsigned oldAlign = dc->SetTextAlign(kTaRight | kTaTop);
  const int oldMode = dc->SetBkMode(kTransparent);
  const COLORREF oldColour = dc->TextColor();

  if (L.framed) dc->FrameRect(XRect{L.frameLeft, L.frameTop, L.frameRight, L.frameBottom}, RGB(0xFF, 0xC8, 0xC8));
  const int markerY = (r / 2) * 20 + 31;
  DrawIcon(dc, L.leftIcon, left, markerY);
  DrawIcon(dc, L.rightIcon, right - 78, markerY);

  // Header: the book (or "all" for the combined book), the stride, the terms.
  dc->SetTextColor(RGB(0x00, 0x64, 0xFF));
  dc->TextOut(right - 15, 8, SkipMatrixTitle(search_));
  dc->TextOut(right - 75, 8, Number(state_.rowStride));
  std::string terms;
  for (int t = 0; t < search_.TermCount(); ++t) {
    if (t) terms += " , ";
    terms += search_.Term(t).displayText;
    if (search_.Term(t).stopAtFirstSkip) terms += W("-מ");
  }
  dc->SetTextColor(kBlack);
  dc->TextOut(right - 130, 7, terms);

  const int labelX = L.x0 + SkipMatrixLayout::kCellWidth * c + SkipMatrixLayout::kLabelSpace;
  for (int i = 0; i < r; ++i) {
    const int y = SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * i;
    const int s = L.firstLetter + i * state_.rowStride;
    // Rows that start before the text or after its end are recorded too, so that an index in
    // rowStarts_ is always the row's number on the screen.
    rowStarts_.push_back(s);
    if (s >= 0 && s < letters) {
      // The label at the right gives the place of the row's first letter, which is also the one
      // nearest to it.
      const SkipLetterInfo* info = search_.Info(s);
      dc->SetTextAlign(kTaRight | kTaTop);
      dc->SetTextColor(RGB(0xFF, 0x98, 0x00));
      dc->TextOut(labelX - 16, y + 1, HebrewNumber(info->chapter) + "-" + HebrewNumber(info->verse));
      if (letters > 100000) dc->TextOut(labelX, y + 1, HebrewNumber(info->book));
    }
    dc->SetTextAlign(kTaCenter | kTaTop);
    for (int j = 0; j < c; ++j) {
      // The row reads from right to left, so the leftmost cell has its last letter: with 30
      // columns and a start of 300, j = 0 shows letter 329 and j = 29 letter 300.
      const int index = s + (c - 1 - j);
      int x = L.x0 + SkipMatrixLayout::kCellWidth * j;
      const SkipLetterInfo* info = search_.Info(index);
      if (!info) {
        dc->SetTextColor(RGB(0x80, 0x80, 0x80));
        dc->TextOut(x, y, ".");
        continue;
      }
      // Draws the letters of a word together and so opens a gap between words. In a word of five
      // the first letter, at the right, moves 4 pixels left and the last moves 4 right.
      if (spacing_) x += 2 * (info->position - info->wordLength / 2);
      // The two colours follow the parity of the word, so that neighbouring words can be told
      // apart without spaces.
      const COLORREF wordColour = info->wordParity ? RGB(0x80, 0x80, 0xFF) : RGB(0x80, 0x80, 0x80);
      dc->SetTextColor(wordColour);
      const std::string glyph = LetterGlyph(index);
      if (!info->refs) {
        dc->TextOut(x, y, glyph);
        continue;
      }
      DrawLetterCell(dc, index, XRect{x - 5, y + 4, x + 7, y + 22}, x, y, glyph);
      const bool overlapped = RefCount(info) >= 2;
      for (const SkipHitRef* ref = info->refs; ref; ref = ref->next) {
        SkipHit* hit = search_.GetHit(ref->term, ref->hit);
        if (!hit) continue;
        if (hit->legendSlot == 255) {
          // When the legend is full the hit goes unlisted and keeps 255, while its letters are
          // still drawn in its style.
          if (static_cast<int>(legend_.size()) >= dilug::kMaxLegend) continue;
          const SkipTerm& term = search_.Term(ref->term);
          DilugLegendEntry entry;
          entry.text = term.displayText + ": " + (hit->foundAtFirstSkip ? W("מ ") : std::string()) + Number(hit->skip) +
                       (hit->reversed ? "-" : "");
          entry.term = ref->term;
          entry.hit = ref->hit;
          entry.style = hit->style;
          entry.overlapped = overlapped;
          // Taken before the push, the size is the index that the new entry will get.
          hit->legendSlot = static_cast<std::uint8_t>(legend_.size());
          legend_.push_back(std::move(entry));
        } else if (overlapped) {
          // A hit may be listed from a letter of its own and share a later one, so the mark for
          // overlapping can still be added here.
          legend_[hit->legendSlot].overlapped = true;
        }
      }
    }
  }

  // The legend of the listed hits below the matrix.
  dc->SelectFont(&smallFont_);
  dc->SetTextAlign(kTaRight | kTaTop);
  const int y0 = SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * r + 10;
  int widest = 0;
  for (const DilugLegendEntry& e : legend_) widest = std::max(widest, dc->GetTextExtent(e.text).cx);
  // The columns are as wide as the longest entry plus 25, and what is left over is spread among
  // them: in 800 pixels, entries of up to 155 need 180, which gives 4 on a line at a spacing of
  // 200.
  const int columnWidth = std::max(10, widest + 25);
  const int perLine = std::max(1, (right - left) / columnWidth);
  const int spacing = (right - left) / perLine;
  int bottom = y0;
  for (std::size_t n = 0; n < legend_.size(); ++n) {
    DilugLegendEntry& e = legend_[n];
    // Entries fill each line from right to left before the next line begins.
    const int column = static_cast<int>(n) % perLine;
    const int line = static_cast<int>(n) / perLine;
    const int x = right - column * spacing - 10;
    const int y = y0 + 16 * line + 2;
    const XSize extent = dc->GetTextExtent(e.text);
    e.rect = XRect{x - extent.cx - 8, y + 2, x + 5, y + extent.cy - 1};
    dc->SetTextColor(kBlack);
    DrawStyledText(dc, e.rect, x - 2, y, e.text, e.style, false);
    if (e.overlapped) {
      const COLORREF star = DilugHitStyle(e.style).text;
      // A style without a text colour gets a black star, since kNoColor is a marker and not a
      // colour to draw with.
      dc->SetTextColor(star == kNoColor ? kBlack : star);
      dc->TextOut(x + 3, y, "*");
    }
    bottom = y + extent.cy + 10;
  }
  // The part of the canvas in use, down to the last legend line, or to the top of the legend when
  // nothing is listed.
  region_ = XRect{left - 2, 0, right, bottom};

  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  dc->SelectFont(oldFont);
}

void DilugCompletionView::DrawStyle(DibCanvas* dc, XRect rect, int x, int y, const std::string& text,
                                    const DilugStyle& style, bool weak, bool flash) {
  const COLORREF oldColour = dc->TextColor();
  // A weak hit keeps its frame, but its fill is blended with white and its text stays in the
  // colour the caller had set.
  if (style.fill != kNoColor) dc->FillSolidRect(rect, weak ? BlendColors(kWhite, style.fill, 30) : style.fill);
  if (style.frame != kNoColor) dc->FrameRect(rect, style.frame);
  if (!weak && style.text != kNoColor) dc->SetTextColor(style.text);
  // A hyphen, such as the one after the skip of a reversed hit, is replaced by a space and drawn
  // by itself near the left end of the rectangle. However many the text holds, only one is shown.
  if (text.find('-') != std::string::npos) {
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '-', ' ');
    dc->TextOut(x + 4, y, shown);
    dc->TextOut(rect.left + 9, y - 2, "-");
  } else {
    dc->TextOut(x, y, text);
  }
  dc->SetTextColor(oldColour);
  // The flash frame lies 10 pixels outside the rectangle, so it reaches over neighbouring cells.
  if (flash) dc->FrameRect(XRect{rect.left - 10, rect.top - 10, rect.right + 10, rect.bottom + 10}, kRed);
}

void DilugCompletionView::DrawStyledText(DibCanvas* dc, XRect rect, int x, int y, const std::string& text, int style,
                                         bool weak) {
  // A negative style means plain text in the present colour, without fill or frame.
  if (style < 0) {
    dc->TextOut(x, y, text);
    return;
  }
  DrawStyle(dc, rect, x, y, text, DilugHitStyle(style), weak, (style & 0x80) != 0);
}

void DilugCompletionView::DrawLetterCell(DibCanvas* dc, int letter, XRect rect, int x, int y,
                                         const std::string& glyph) {
  const SkipLetterInfo* info = search_.Info(letter);
  const int refs = RefCount(info);
  if (refs == 0) {
    dc->TextOut(x, y, glyph);
    return;
  }
  // Noted whether or not blinking is on; OnTick tests the option itself.
  if (refs >= 2) overlappedVisible_ = true;
  if (refs >= 2 && !state_.blinkOverlapped) {
    // A flashing hit keeps its frame on the letters it shares with others.
    bool flash = false;
    for (const SkipHitRef* ref = info->refs; ref; ref = ref->next)
      if (const SkipHit* hit = search_.GetHit(ref->term, ref->hit)) flash = flash || (hit->style & 0x80) != 0;
    rect.top -= 2;
    rect.bottom += 2;
    // The overlap rectangle grows sideways only with normal spacing; with words drawn together the
    // neighbouring letters stand closer.
    if (!spacing_) {
      rect.left -= 1;
      rect.right += 1;
    }
    DrawStyle(dc, rect, x, y, glyph, DilugOverlapStyle(), false, flash);
    return;
  }
  const SkipHitRef* shown = info->refs;
  if (refs >= 2)
    for (int k = blinkPhase_ % refs; k > 0; --k) shown = shown->next;
  const SkipHit* hit = search_.GetHit(shown->term, shown->hit);
  if (!hit) {
    dc->TextOut(x, y, glyph);
    return;
  }
  const bool weak =
      state_.weakColours && hit->proximity < largestProximity_ * static_cast<float>(state_.weakPercent) / 100.0f;
  DrawStyledText(dc, rect, x, y, glyph, hit->style, weak);
}

void DilugCompletionView::DrawSnapshotBoxes(DibCanvas* dc) {
  snapshotBoxes_.clear();
  if (!dc) return;
  const SkinFont* oldFont = dc->SelectFont(&numberFont_);
  const unsigned oldAlign = dc->SetTextAlign(kTaCenter | kTaTop);
  const int oldMode = dc->SetBkMode(kTransparent);
  const COLORREF oldColour = dc->SetTextColor(RGB(0x56, 0x6E, 0xB0));
  const int count = std::min(static_cast<int>(snapshots_.size()), dilug::kMaxSnapshots);
  const int y = 125;
  for (int n = 0; n < count; ++n) {
    // The first snapshot is at the right and each next one 26 pixels further left: at a width of
    // 906 they stand at 570, 544 and so on.
    const int x = canvasWidth_ - 336 - 26 * n;
    if (n == selected_) dc->FillSolidRect(XRect{x - 7, y - 7, x + 16, y + 19}, RGB(0x56, 0xFF, 0xCB));
    else dc->FillSolidRect(x, y, 15, 18, RGB(0x56, 0x83, 0xCB));
    dc->FillSolidRect(x - 2, y - 2, 15, 18, RGB(0x56, 0x6E, 0xB0));
    dc->FillSolidRect(x - 3, y - 3, 15, 18, kWhite);
    dc->TextOut(x + 4, y, Number(n + 1));
    // The stored rectangle is that of the white face, without the shadow or the selection's
    // border. The order is that of the snapshots, so the index of a box is the snapshot's.
    snapshotBoxes_.push_back(XRect{x - 3, y - 3, x + 12, y + 15});
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  dc->SelectFont(oldFont);
}

void DilugCompletionView::DrawIcon(DibCanvas* dc, int icon, int x, int y) {
  const DibCanvas* picture = dc ? IconPicture(icon) : nullptr;
  if (!picture) return;
  for (int py = 0; py < picture->Height(); ++py)
    for (int px = 0; px < picture->Width(); ++px) {
      const COLORREF c = picture->GetPixel(px, py);
      // Pixels in the key colour are left as they were, and those outside the visible area are
      // passed over, since an icon centred near an edge reaches past it. A picture that could not
      // be read draws nothing.
      if (c != kIconKey && dc->IsVisible(x + px, y + py)) dc->SetPixel(x + px, y + py, c);
    }
}

void DilugCompletionView::UpdateCaption() {
  if (!host_) return;
  const std::string caption = SkipViewCaption(state_, search_.TotalHits());
  // The title is set only when it differs, so callers may ask for an update freely without the
  // window's title being written each time.
  if (host_->Caption() != caption) host_->SetCaption(caption);
}

// Finds the letter under a point by going back over the layout of the last RenderMatrix, so a
// change to the cells there must be followed here. The result is -1 wherever there is no letter.
int DilugCompletionView::LetterAt(int x, int y) const {
  if (!PointInExclusiveRect(matrixRect_, x, y)) return -1;
  const int c = layout_.columns;
  // Only rows that were really drawn have a start recorded, so the smaller count keeps the index
  // below within rowStarts_.
  const int r = std::min(layout_.rows, static_cast<int>(rowStarts_.size()));
  if (c <= 0 || r <= 0) return -1;
  const float clickLeft = static_cast<float>(layout_.x0 - 5);
  const float clickRight = clickLeft + static_cast<float>(SkipMatrixLayout::kCellWidth * c);
  const float clickBottom =
      static_cast<float>(SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * layout_.rows + 3);
  // The right edge maps to 0 and the left edge to the number of columns, because a row begins at
  // the right. The half pixel takes the middle of the pixel pointed at.
  const float fx = MapRange(static_cast<float>(x) + 0.5f - static_cast<float>(matrixRect_.left), clickRight, clickLeft,
                            0.0f, static_cast<float>(c));
  const float fy = MapRange(static_cast<float>(y) + 0.5f - static_cast<float>(matrixRect_.top), 39.0f, clickBottom,
                            0.0f, static_cast<float>(layout_.rows));
  // A point just outside the area maps to a small negative value, which is no column or row.
  if (fx < 0.0f || fy < 0.0f) return -1;
  const int column = static_cast<int>(fx);
  const int row = static_cast<int>(fy);
  if (column >= c || row >= r || row > dilug::kMaxRows) return -1;
  // The column counted from the right is the letter's distance from the start of its row: column 4
  // of a row that starts at 300 is letter 304. Cells that show a dot fall outside the text and are
  // refused below.
  const int index = rowStarts_[static_cast<std::size_t>(row)] + column;
  if (index < 0 || index >= search_.LetterCount()) return -1;
  return index;
}
