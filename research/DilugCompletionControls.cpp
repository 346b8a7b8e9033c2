// The controls of the letter-skip results view: the buttons, edits and check boxes, the keys,
// the wheel, the scroll bar and the mouse, the jumps from hit to hit, AutoWidth, the snapshots,
// the report text of "OK" and the JPEG export. Handlers change the view state and either ask
// for a redraw (served by the next tick) or render and paint at once where a picture must be
// seen right away (the flash of a jump, the blink step).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "research/DilugCompletionView.h"
#include "research/HtmlImageSnapshot.h"
#include "research/JpegFile.h"

using cp1255::W;

namespace {

// A row stride far beyond any book, kept so that the layout's arithmetic (up to 60 rows of
// strides, ten-row steps) stays within an int.
constexpr int kMaxRowStride = 10000000;
constexpr int kMinRowStride = 3;
constexpr int kMaxDisplayWidth = 200, kMinDisplayWidth = 1;
constexpr int kMaxDisplayHeight = 60, kMinDisplayHeight = 10;
constexpr int kMinBrightness = 50, kMaxBrightness = 100;
constexpr int kWheelRows = 3;
constexpr int kAutoWidthLimit = 30;
// Only a backstop: at 4 a step, a stride of 3 reaches 30 in seven steps and a width of 1 in eight.
constexpr int kAutoWidthSteps = 30;
constexpr int kAutoWidthGrowth = 4;
// A flag carried in the same byte as the hit's style number. Code that calculates with the style
// must mask it off first, as the two legend handlers do.
constexpr std::uint8_t kFlashBit = 0x80;
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::string Number(long long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", value);
  return buf;
}

// The number an edit holds: optional blanks and sign, then digits; anything after them is
// ignored and no digits read as 0. Values beyond an int are held to its range.
int EditNumber(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  // strtoll stops at its own limits on overflow, so a very long number still arrives here with the
  // right sign and is cut to the int range. "12abc" gives 12.
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Each CR LF of a caption becomes two blanks (a caption is one line).
std::string OneLine(std::string text) {
  std::string::size_type at;
  while ((at = text.find("\r\n")) != std::string::npos) text.replace(at, 2, "  ");
  return text;
}

// The right and bottom edges belong to the rectangle here, so a point lying exactly on them still
// hits a legend entry.
bool InInclusiveRect(const XRect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

int RegionWidth(const XRect& r) { return r.right - r.left; }
int RegionHeight(const XRect& r) { return r.bottom - r.top; }

}  // namespace

// ---- Setters ----

void DilugCompletionView::DeselectSnapshot() {
  // A selection means that the view shows that snapshot, so the setters of centre, stride and
  // height call this before anything else, even when the value turns out unchanged.
  if (selected_ < 0) return;
  selected_ = -1;
  // The snapshot boxes show the selection: paint them again.
  Request();
  if (host_) host_->PaintNow();
}

int DilugCompletionView::ClampToBook(int letter) const {
  const int last = search_.LetterCount() - 1;
  // The order of min and max matters for an empty book: last is -1, min gives at most -1, and max
  // lifts it to 0. std::clamp must not be given an upper bound below the lower one. With 1,000
  // letters, 5,000 becomes 999.
  return std::max(0, std::min(letter, last));
}

void DilugCompletionView::SetCentre(int letter, bool updateEdit) {
  DeselectSnapshot();
  if (letter == state_.centre) return;
  letter = ClampToBook(letter);
  if (updateEdit && host_) host_->SetEditText(dilug::kCentreEdit, Number(letter));
  // Compared a second time because clamping may lead back to the present centre. At letter 999 of
  // a 1,000-letter book, a request for 1,000 corrects the edit to 999 but needs no new picture.
  if (letter == state_.centre) return;
  state_.centre = letter;
  MarkRender();
  Request();
  UpdateScrollBar();
}

void DilugCompletionView::SetRowStride(int stride, bool updateEdit) {
  DeselectSnapshot();
  stride = std::clamp(stride, kMinRowStride, kMaxRowStride);
  // Nothing is marked for rendering when the stride stays the same, so callers that need a new
  // picture regardless call MarkRender themselves.
  if (stride == state_.rowStride) return;
  state_.rowStride = stride;
  UpdateScrollBar();
  if (updateEdit && host_) host_->SetEditText(dilug::kStrideEdit, Number(ShownStride()));
  MarkRender();
  Request();
}

int DilugCompletionView::ShownStride() const {
  // The edit never shows more than the book can hold in one row (a book of fewer letters than
  // the smallest stride shows the stride itself).
  const int letters = search_.LetterCount();
  // Only the displayed number is limited. With 101 letters and a stride of 500 the edit shows 100
  // while state_.rowStride stays 500.
  return letters - 1 >= kMinRowStride ? std::min(state_.rowStride, letters - 1) : state_.rowStride;
}

void DilugCompletionView::SetStrideFromHit(int skip, int termLength) {
  // The number of letters from the hit's first to its last, in 64 bits because the product may
  // pass an int. Skip 5 with 4 letters spans 16, which fits a width of 40, so the stride becomes
  // 40. Skip 50 spans 151, so the stride becomes 50 and each letter stands one row below the one
  // before.
  const long long span = static_cast<long long>(skip) * (termLength - 1) + 1;
  if (span < state_.displayWidth) SetRowStride(state_.displayWidth, true);  // the hit lies in one row
  else SetRowStride(skip, true);                                            // the hit stands in one column
  MarkRender();
}

void DilugCompletionView::UpdateScrollBar() {
  if (!host_) return;
  const int stride = std::max(state_.rowStride, 1);
  // The scroll bar counts rows, not letters: 10,000 letters at a stride of 50 make 200 rows, and
  // centre 1,234 stands in row 24. OnScroll turns a thumb row back into a letter with the same
  // stride, so every change of stride must come through here.
  host_->SetScrollBar(std::max(search_.LetterCount(), 0) / stride, std::max(state_.centre, 0) / stride);
}

void DilugCompletionView::StepCentre(int delta) {
  // The sum is formed in 64 bits and held to an int before SetCentre limits it to the book, so a
  // huge step cannot wrap round to the other end.
  SetCentre(static_cast<int>(std::clamp<long long>(static_cast<long long>(state_.centre) + delta, INT_MIN, INT_MAX)),
            true);
}

void DilugCompletionView::StepStride(int delta) {
  SetRowStride(
      static_cast<int>(std::clamp<long long>(static_cast<long long>(state_.rowStride) + delta, INT_MIN, INT_MAX)),
      true);
  MarkRender();
}

void DilugCompletionView::StepWidth(int delta) {
  const int width = std::clamp(state_.displayWidth + delta, kMinDisplayWidth, kMaxDisplayWidth);
  if (width == state_.displayWidth) return;
  state_.displayWidth = width;
  MarkRender();
  Request();
  UpdateScrollBar();
}

void DilugCompletionView::StepHeight(int delta) {
  DeselectSnapshot();
  const int height = std::clamp(state_.displayHeight + delta, kMinDisplayHeight, kMaxDisplayHeight);
  if (height == state_.displayHeight) return;
  state_.displayHeight = height;
  MarkRender();
  Request();
}

bool DilugCompletionView::CtrlDown() { return host_ && host_->CtrlHeld(); }

// ---- Jumps ----

void DilugCompletionView::FlashHit(SkipHit* hit) {
  if (!hit) return;
  // The mark lives for one picture: the hit is drawn with its flash frame now, and the next
  // rendering shows it plainly again.
  hit->style = static_cast<std::uint8_t>(hit->style | kFlashBit);
  // Needed even after a jump: when the hit is already at the centre and the stride fits, SetCentre
  // and SetRowStride change nothing, and without this mark no new picture would be due to show the
  // flash.
  MarkRender();
  Redraw();
  hit->style = static_cast<std::uint8_t>(hit->style & ~kFlashBit);
}

bool DilugCompletionView::JumpTo(const SkipSortedHit& item) {
  SkipHit* hit = search_.GetHit(item.term, item.hit);
  // Centre and stride are set before the flash, so the one picture that carries the frame already
  // has the final layout. A hit that cannot be found still moves the centre and counts as a jump.
  SetCentre(item.middle, true);
  if (state_.autoWidth && hit) SetStrideFromHit(hit->skip, hit->length);
  FlashHit(hit);
  return true;
}

bool DilugCompletionView::GoToNextHit(bool enabledOnly) {
  const std::vector<SkipSortedHit>& sorted = graphs_.Sorted();
  // The search relies on Sorted() being ordered by middle. It takes the first hit strictly after
  // the centre, so repeated presses move on: with middles 10, 40, 40 and 90, centre 40 leads to
  // 90. After the last hit there is no return to the start.
  auto it = std::upper_bound(sorted.begin(), sorted.end(), state_.centre,
                             [](int centre, const SkipSortedHit& h) { return centre < h.middle; });
  for (; it != sorted.end(); ++it)
    if (!enabledOnly || it->enabled) return JumpTo(*it);
  return false;
}

bool DilugCompletionView::GoToPreviousHit(bool enabledOnly) {
  const std::vector<SkipSortedHit>& sorted = graphs_.Sorted();
  // Finds the first hit not before the centre; the loop then steps back before it looks, so a hit
  // at the centre itself is passed over. With middles 10, 40, 40 and 90, centre 40 leads to 10. If
  // the search lands on the first hit, nothing lies before it and the view stays.
  auto it = std::lower_bound(sorted.begin(), sorted.end(), state_.centre,
                             [](const SkipSortedHit& h, int centre) { return h.middle < centre; });
  while (it != sorted.begin()) {
    --it;
    if (!enabledOnly || it->enabled) return JumpTo(*it);
  }
  return false;
}

// ---- AutoWidth ----

void DilugCompletionView::ApplyAutoWidth() {
  // The redraws below would come back here through the tick's redraw.
  if (!state_.autoWidth || inAutoWidth_) return;
  inAutoWidth_ = true;
  // The loops below test legend_, so it must first belong to the present layout and not to one
  // that is waiting to be rendered.
  if (renderAgain_) RenderMatrix();
  // Widens the stride by 4 at a time while the legend stays empty, redrawing at each step so that
  // legend_ is judged on the new picture. The last step is cut to the limit: 27 goes to 30, not
  // 31. Only if the legend is still empty does the second loop widen the display.
  for (int step = 0; step < kAutoWidthSteps && legend_.empty() && state_.rowStride < kAutoWidthLimit; ++step) {
    SetRowStride(std::min(state_.rowStride + kAutoWidthGrowth, kAutoWidthLimit), true);
    MarkRender();
    Redraw();
    UpdateScrollBar();
  }
  for (int step = 0; step < kAutoWidthSteps && legend_.empty() && state_.displayWidth < kAutoWidthLimit; ++step) {
    // StepWidth takes a difference, so the target width is worked out first: from 28 the target is
    // 30 and the step is 2.
    StepWidth(std::min(state_.displayWidth + kAutoWidthGrowth, kAutoWidthLimit) - state_.displayWidth);
    Redraw();
  }
  inAutoWidth_ = false;
}

// ---- Snapshots ----

void DilugCompletionView::AddSnapshot() {
  if (static_cast<int>(snapshots_.size()) >= dilug::kMaxSnapshots) {
    ShowUserMessage(W("אין אפשרות לצלם יותר עבור חיפוש זה"), {}, kMsgOk);
    return;
  }
  // The snapshot stores region_ along with the view's numbers; a pending rendering is done first
  // so that both describe the same picture.
  if (renderAgain_) RenderMatrix();
  snapshots_.push_back({state_.centre, state_.rowStride, state_.displayWidth, state_.displayHeight, region_});
  selected_ = static_cast<int>(snapshots_.size()) - 1;
  Request();
}

void DilugCompletionView::RemoveSnapshot() {
  if (selected_ < 0 || selected_ >= static_cast<int>(snapshots_.size())) return;
  // The later snapshots move down by one, so an index kept from before this call no longer names
  // the same snapshot.
  snapshots_.erase(snapshots_.begin() + selected_);
  selected_ = -1;
  Request();
}

void DilugCompletionView::SelectSnapshot(int n) {
  if (n < 0 || n >= static_cast<int>(snapshots_.size())) return;
  const DilugSnapshot s = snapshots_[static_cast<std::size_t>(n)];
  state_.displayWidth = s.displayWidth;
  state_.displayHeight = s.displayHeight;
  region_ = s.region;
  if (host_) host_->PaintNow();
  // The stored stride and centre are applied as they are, also when the view already shows
  // them, so the picture is exactly the one the snapshot was taken of.
  selected_ = -1;
  state_.rowStride = std::clamp(s.rowStride, kMinRowStride, kMaxRowStride);
  state_.centre = s.centre;
  if (host_) {
    host_->SetEditText(dilug::kStrideEdit, Number(ShownStride()));
    host_->SetEditText(dilug::kCentreEdit, Number(state_.centre));
  }
  UpdateScrollBar();
  MarkRender();
  Request();
  // Set last, because any path through SetCentre or SetRowStride on the way here would clear the
  // selection again.
  selected_ = n;
}

// ---- Report text ----

std::string DilugCompletionView::RegionPicture() {
  // Cuts the region out of the rendered matrix and returns it as a piece of HTML. An empty region
  // or a canvas that cannot be had gives an empty string, which callers must take as "no picture".
  const int w = RegionWidth(region_), h = RegionHeight(region_);
  if (w <= 0 || h <= 0) return {};
  DibCanvas* dc = BeginHtmlImageSnapshot(w, h, kWhite);
  if (!dc) return {};
  dc->BitBlt(0, 0, w, h, matrix_.Surface(), region_.left, region_.top);
  std::string tag;
  return EndHtmlImageSnapshot(tag);
}

void DilugCompletionView::MakeReportText() {
  report_.clear();
  // Without snapshots the report is the present picture. Otherwise each snapshot is rendered anew
  // by writing its values into the view's own state, which is not put back: afterwards the view
  // stands at the last snapshot. That fits its use by the OK command, which closes the view next.
  if (snapshots_.empty()) {
    if (renderAgain_) RenderMatrix();
    report_ = RegionPicture();
    return;
  }
  for (const DilugSnapshot& s : snapshots_) {
    state_.centre = s.centre;
    state_.rowStride = std::clamp(s.rowStride, kMinRowStride, kMaxRowStride);
    state_.displayWidth = s.displayWidth;
    state_.displayHeight = s.displayHeight;
    RenderMatrix();
    // The picture is the region the snapshot was taken with.
    region_ = s.region;
    std::string tag = RegionPicture();
    if (tag.empty()) continue;  // a picture that could not be written leaves no trace
    // The separator goes in only before a further picture, so a skipped one leaves no doubled or
    // trailing rule: three pictures have two.
    if (!report_.empty()) report_ += "<BR><HR><BR>";
    report_ += tag;
  }
}

// ---- Export ----

void DilugCompletionView::ExportJpeg() {
  if (renderAgain_) RenderMatrix();
  const int rw = RegionWidth(region_), rh = RegionHeight(region_);
  // Debug mode saves without asking, and its picture is a composite of the graph strip, the matrix
  // region and a line of figures. Otherwise the user chooses the file and gets the region alone.
  if (g_DebugMode) {
    const std::string folder = plat::JoinPath(g_UserDataFolder, "DilugResearch");
    // Made before Ctrl is looked at, so that there is a folder to open even when nothing has been
    // exported yet.
    if (!plat::FolderExists(folder)) plat::MakeFolders(folder);
    if (CtrlDown()) {
      plat::OpenDocument(folder);
      return;
    }
    const std::tm t = plat::LocalTime(plat::WallTime());
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections: a tm_year of 125 is
    // written as 25. The fields run from year to second, so names sort by time within a century.
    std::snprintf(name, sizeof name, "image_%02u%02u%02u_%02u%02u%02u.jpg", static_cast<unsigned>(t.tm_year - 100),
                  static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday),
                  static_cast<unsigned>(t.tm_hour), static_cast<unsigned>(t.tm_min), static_cast<unsigned>(t.tm_sec));
    if (rw <= 0) return;
    const int width = rw;
    const int height = rh + graphHeight_ + 2 * 10 + 33;
    MemoryCanvas picture;
    picture.Create(width, height, kWhite);
    DibCanvas* dc = picture.GetDC();
    const int oldMode = dc->SetStretchBltMode(kHalftone);
    dc->StretchBlt(0, 0, width, graphHeight_, graph_.Surface(), 0, 0, graph_.GetWidth(), graph_.GetHeight());
    dc->SetStretchBltMode(oldMode);
    if (state_.centre >= 0) {
      // A book of one letter has no range to map: its letter stands at the right end.
      const int last = search_.LetterCount() - 1;
      // The target range is reversed because the text runs right to left: letter 0 lies at the
      // right edge. In a picture 800 wide, letter 250 of a 1,001-letter book lands at x = 600.
      const int x = last > 0 ? static_cast<int>(MapRange(static_cast<float>(state_.centre), 0.0f,
                                                         static_cast<float>(last), static_cast<float>(width), 0.0f))
                             : width;
      DrawIcon(dc, dilug::kIconCentre, x - 16, graphHeight_ - 5);
    }
    dc->BitBlt(0, graphHeight_ + 10, rw, rh, matrix_.Surface(), region_.left, region_.top);
    std::string line =
        "Offset = " + Number(state_.centre) + "    BookLen = " + Number(search_.LetterCount()) + "   Found = ";
    for (int t2 = 0; t2 < search_.TermCount(); ++t2) {
      if (t2 > 0) line += ", ";
      line += Number(static_cast<long long>(search_.Term(t2).hits.size()));
    }
    dc->SetTextColor(kBlack);
    dc->SetBkMode(kTransparent);
    dc->TextOut(20, region_.bottom + graphHeight_ + 20, line);
    SaveCanvasAsJpeg(plat::JoinPath(folder, name), &picture, width, height, true, 100);
    return;
  }
  const std::optional<std::string> file =
      PromptForFile(false, "*.jpg", W("בחר שם קובץ לשמירת התוצאה").c_str(), nullptr, nullptr);
  if (!file || file->empty() || rw <= 0 || rh <= 0) return;
  MemoryCanvas picture;
  picture.Create(rw, rh, kWhite);
  picture.GetDC()->BitBlt(0, 0, rw, rh, matrix_.Surface(), region_.left, region_.top);
  SaveCanvasAsJpeg(*file, &picture, rw, rh, true, 75);
}

// ---- Commands, edits, keys, wheel, scroll bar ----

void DilugCompletionView::RenderAndPresentMatrix() {
  RenderMatrix();
  if (host_) host_->PaintNow();
}

void DilugCompletionView::RedrawGraphStrip() {
  // The strip is wiped first, since the graph is drawn again on the same canvas and old bars would
  // otherwise show beside shorter or paler new ones.
  if (graph_.IsActive()) graph_.GetDC()->FillSolidRect(0, 0, graph_.GetWidth(), graph_.GetHeight(), dilug::kGraphClear);
  DrawGraph(true, state_.proximityShown);
  Request();
}

void DilugCompletionView::OnCommand(int id, bool checked) {
  using namespace dilug;
  switch (id) {
    // Ctrl turns a step of 1 into 100 for centre and stride, and into 10 for width, height and
    // rows. OnKey sends the arrow keys through these same commands, so they follow Ctrl too.
    case kCentrePlus: StepCentre(CtrlDown() ? 100 : 1); break;
    case kCentreMinus: StepCentre(CtrlDown() ? -100 : -1); break;
    case kStridePlus: StepStride(CtrlDown() ? 100 : 1); break;
    case kStrideMinus: StepStride(CtrlDown() ? -100 : -1); break;
    case kWidthPlus: StepWidth(CtrlDown() ? 10 : 1); break;
    case kWidthMinus: StepWidth(CtrlDown() ? -10 : -1); break;
    case kHeightPlus: StepHeight(CtrlDown() ? 10 : 1); break;
    case kHeightMinus: StepHeight(CtrlDown() ? -10 : -1); break;
    case kRowDown:
      // Moving by a whole stride keeps the centre in its column; near the end of the book
      // SetCentre's clamp may shift it.
      StepCentre(static_cast<int>(
          std::min<long long>(static_cast<long long>(state_.rowStride) * (CtrlDown() ? 10 : 1), INT_MAX)));
      break;
    case kRowUp:
      StepCentre(-static_cast<int>(
          std::min<long long>(static_cast<long long>(state_.rowStride) * (CtrlDown() ? 10 : 1), INT_MAX)));
      break;
    case kNextMeet: GoToNextHit(false); break;
    case kPrevMeet: GoToPreviousHit(false); break;
    case kNextImportant:
      if (CtrlDown()) {
        state_.barBrightness = std::max(kMinBrightness, state_.barBrightness - 10);
        RedrawGraphStrip();
      } else {
        GoToNextHit(true);
      }
      break;
    case kPrevImportant:
      if (CtrlDown()) {
        state_.barBrightness = std::min(kMaxBrightness, state_.barBrightness + 10);
        RedrawGraphStrip();
      } else {
        GoToPreviousHit(true);
      }
      break;
    case kCopyWidthToSkip:
      // With the stride equal to the width, each row goes on where the one before ended. AutoWidth
      // is then switched off, or the next jump to a hit could replace this stride.
      SetRowStride(state_.displayWidth, true);
      MarkRender();
      state_.autoWidth = false;
      if (host_) host_->SetCheck(kAutoWidth, false);
      break;
    case kSpacing:
      spacing_ = checked;
      MarkRender();
      Request();
      break;
    case kAutoWidth:
      state_.autoWidth = checked;
      ApplyAutoWidth();
      break;
    case kBlinkOverlapped:
      state_.blinkOverlapped = checked;
      RenderAndPresentMatrix();
      break;
    case kWeakColors:
      state_.weakColours = checked;
      RenderAndPresentMatrix();
      break;
    case kAddToReport: AddSnapshot(); break;
    case kRemoveSnapshot: RemoveSnapshot(); break;
    case kExportJpeg: ExportJpeg(); break;
    case kOk:
      // The text has to be complete before EndView closes the view. The exit without text clears
      // it instead, so nothing from earlier is handed on.
      MakeReportText();
      if (host_) host_->EndView(kOk);
      break;
    case kExitWithoutText:
      report_.clear();
      if (host_) host_->EndView(kExitWithoutText);
      break;
    default: break;
  }
}

void DilugCompletionView::OnEditChanged(int id, const std::string& text) {
  // An emptied edit reads as 0: clearing the centre goes to the first letter, and clearing the
  // stride sets the smallest one, 3.
  const int value = EditNumber(text);
  if (id == dilug::kCentreEdit) {
    // A number beyond the book is shown clamped; one inside it is left as the user types it.
    SetCentre(value, ClampToBook(value) != value);
  } else if (id == dilug::kStrideEdit) {
    // The edit keeps what is typed (a stride of 1 on the way to 150 must not become 3 there).
    SetRowStride(value, false);
    MarkRender();
  }
}

bool DilugCompletionView::OnKey(DilugKey key) {
  // A page is one row less than the height, so one row of the old picture stays in sight: height
  // 20 at a stride of 50 moves 950 letters. The 64-bit type keeps the product with the stride from
  // overflowing before it is cut to an int.
  const long long pageRows = std::max(state_.displayHeight - 1, 1);
  switch (key) {
    case DilugKey::kUp: OnCommand(dilug::kRowUp); return true;
    case DilugKey::kDown: OnCommand(dilug::kRowDown); return true;
    case DilugKey::kPageUp:
      StepCentre(static_cast<int>(std::max<long long>(-pageRows * state_.rowStride, INT_MIN)));
      return true;
    case DilugKey::kPageDown:
      StepCentre(static_cast<int>(std::min<long long>(pageRows * state_.rowStride, INT_MAX)));
      return true;
    case DilugKey::kHome: SetCentre(0, true); return true;
    case DilugKey::kEnd: SetCentre(search_.LetterCount() - 1, true); return true;
    // The text runs right to left: the right arrow goes back in the book.
    case DilugKey::kRight: OnCommand(dilug::kCentreMinus); return true;
    case DilugKey::kLeft: OnCommand(dilug::kCentrePlus); return true;
    case DilugKey::kEscape:
    case DilugKey::kEnter: return true;  // the view stays open
    case DilugKey::kX:
      ++blinkPhase_;
      RenderAndPresentMatrix();
      return true;
    case DilugKey::kOther: break;
  }
  return false;
}

void DilugCompletionView::OnWheel(int delta) {
  if (delta == 0) return;
  // Only the sign of delta counts: any turn moves three rows, 150 letters at a stride of 50, and a
  // positive one goes back in the book.
  const long long move = static_cast<long long>(kWheelRows) * state_.rowStride;
  StepCentre(static_cast<int>(delta > 0 ? std::max(-move, static_cast<long long>(INT_MIN))
                                        : std::min(move, static_cast<long long>(INT_MAX))));
}

void DilugCompletionView::OnScroll(DilugScroll request, int thumbRow) {
  const long long letters = search_.LetterCount();
  if (letters <= 0) return;
  const long long stride = std::max(state_.rowStride, 1);
  const long long centre = std::max(state_.centre, 0);
  const long long column = centre % stride;
  const long long lastRow = (letters - 1) / stride;
  // The letter of row in the centre's column, kept inside the book.
  auto inColumn = [&](long long row) {
    row = std::clamp(row, 0LL, lastRow);
    long long letter = row * stride + column;
    // The last row may be too short for the column. With 1,000 letters, stride 300 and column 250,
    // row 3 would give 1,150, so row 2 is used and gives 850. One row back is enough, because row
    // is at most lastRow and so begins inside the book.
    if (letter >= letters) letter = row > 0 ? letter - stride : letters - 1;
    return static_cast<int>(letter);
  };
  switch (request) {
    case DilugScroll::kLineUp:
      // A line step that would leave the book is dropped, whereas StepCentre would slide to the
      // first or last letter and lose the column.
      if (centre - stride >= 0) SetCentre(static_cast<int>(centre - stride), true);
      break;
    case DilugScroll::kLineDown:
      if (centre + stride < letters) SetCentre(static_cast<int>(centre + stride), true);
      break;
    case DilugScroll::kPageUp:
      SetCentre(inColumn(centre / stride - std::max(state_.displayHeight - 1, 1)), true);
      break;
    case DilugScroll::kPageDown:
      SetCentre(inColumn(centre / stride + std::max(state_.displayHeight - 1, 1)), true);
      break;
    case DilugScroll::kThumb: SetCentre(inColumn(thumbRow), true); break;
    case DilugScroll::kTop:
    case DilugScroll::kBottom: break;
  }
}

// ---- Mouse ----

int DilugCompletionView::SnapshotBoxAt(int x, int y) const {
  // Bounded by both lists, so a box with no snapshot behind it is never returned.
  for (int n = 0; n < static_cast<int>(snapshotBoxes_.size()) && n < static_cast<int>(snapshots_.size()); ++n)
    if (PointInExclusiveRect(snapshotBoxes_[static_cast<std::size_t>(n)], x, y)) return n;
  return -1;
}

int DilugCompletionView::TermBoxAt(int x, int y) const {
  if (!PointInExclusiveRect(stripRect_, x, y)) return -1;
  // The term boxes are stored relative to the strip, so the point is shifted first. The legend
  // entries are handled the same way against the matrix.
  const int cx = x - stripRect_.left, cy = y - stripRect_.top;
  for (int n = 0; n < static_cast<int>(termBoxes_.size()); ++n)
    if (PointInExclusiveRect(termBoxes_[static_cast<std::size_t>(n)], cx, cy)) return n;
  return -1;
}

int DilugCompletionView::LegendEntryAt(int x, int y) const {
  if (!PointInExclusiveRect(matrixRect_, x, y)) return -1;
  const int cx = x - matrixRect_.left, cy = y - matrixRect_.top;
  for (int n = 0; n < static_cast<int>(legend_.size()); ++n)
    if (InInclusiveRect(legend_[static_cast<std::size_t>(n)].rect, cx, cy)) return n;
  return -1;
}

void DilugCompletionView::ToggleTermBox(int box) {
  if (box < 0) return;
  if (box == 0) {
    state_.proximityShown = !state_.proximityShown;
  } else {
    // Box 0 is the proximity graph, so box n stands for term n - 1.
    const int term = box - 1;
    if (term >= search_.TermCount() || term >= static_cast<int>(state_.termEnabled.size())) return;
    std::uint8_t& flag = state_.termEnabled[static_cast<std::size_t>(term)];
    flag = flag ? 0 : 1;
    // The enabled flag is kept twice, in the view state and in the search's term, and both must
    // change together.
    search_.Term(term).enabled = flag != 0;
  }
  // Ctrl on the proximity box computes the proximity graph again; otherwise only the list.
  const bool recompute = box == 0 && CtrlDown();
  DrawTermStrip();
  // The graphs are computed before the strip is drawn, as the strip shows their result.
  ComputeGraphs(true, false, recompute);
  RedrawGraphStrip();
  MarkRender();
  if (host_) host_->PaintNow();
}

void DilugCompletionView::CentreFromGraph(int x) {
  const int letters = search_.LetterCount();
  if (letters <= 0) return;
  // The reverse of the text's direction: the right edge is letter 0. With edges at 100 and 900 and
  // 1,001 letters, x = 700 gives letter 250.
  const float at = MapRange(static_cast<float>(x), static_cast<float>(graphInner_.right),
                            static_cast<float>(graphInner_.left), 0.0f, static_cast<float>(letters - 1));
  SetCentre(static_cast<int>(at), true);
}

void DilugCompletionView::AdvanceLegendStyle(int entry) {
  if (entry < 0 || entry >= static_cast<int>(legend_.size())) return;
  const DilugLegendEntry& e = legend_[static_cast<std::size_t>(entry)];
  SkipHit* hit = search_.GetHit(e.term, e.hit);
  if (!hit) return;
  // Goes round the colour styles: the modulo sends the last one to 0, and the next line lifts 0
  // and the other low values to the first colour. A hidden or plainly framed hit thus gets a
  // colour again.
  int style = ((hit->style & ~kFlashBit) + 1) % kSkipStyleCount;
  if (style < kSkipFirstHitStyle) style = kSkipFirstHitStyle;
  hit->style = static_cast<std::uint8_t>(style);
  MarkRender();
  Request();
}

void DilugCompletionView::ToggleLegendHighlight(int entry) {
  if (entry < 0 || entry >= static_cast<int>(legend_.size())) return;
  const DilugLegendEntry& e = legend_[static_cast<std::size_t>(entry)];
  SkipHit* hit = search_.GetHit(e.term, e.hit);
  if (!hit) return;
  // Style 0 hides the highlight, 1 is the plain frame; any colour style is hidden.
  hit->style = static_cast<std::uint8_t>((hit->style & ~kFlashBit) == 0 ? 1 : 0);
  MarkRender();
  Request();
}

void DilugCompletionView::OnLeftDown(int x, int y) {
  // The areas are tried in turn and the first that matches takes the click, so one click has one
  // effect. A miss everywhere reaches the legend handler as -1, which does nothing.
  const int snapshot = SnapshotBoxAt(x, y);
  if (snapshot >= 0) {
    SelectSnapshot(snapshot);
    return;
  }
  const int box = TermBoxAt(x, y);
  if (box >= 0) {
    ToggleTermBox(box);
    return;
  }
  if (PointInExclusiveRect(graphInner_, x, y)) {
    CentreFromGraph(x);
    return;
  }
  AdvanceLegendStyle(LegendEntryAt(x, y));
}

void DilugCompletionView::OnMouseMove(int x, int y, bool leftHeld) {
  // While a redraw is still waiting, further moves are ignored, so a fast drag over the graph does
  // not queue up work for each point it passes.
  if (!leftHeld || redrawRequest_) return;
  if (PointInExclusiveRect(graphInner_, x, y)) CentreFromGraph(x);
}

void DilugCompletionView::OnLeftDoubleClick(int x, int y) {
  const int letter = LetterAt(x, y);
  if (letter >= 0) {
    SetCentre(letter, true);
    const SkipLetterInfo* info = search_.Info(letter);
    if (info && info->refs) {
      SkipHit* hit = search_.GetHit(info->refs->term, info->refs->hit);
      if (hit) {
        // Applied whether or not AutoWidth is on, unlike in JumpTo: a double click on a letter of
        // a hit asks for that hit's layout. When several hits share the letter, the first in its
        // list is taken.
        SetStrideFromHit(hit->skip, hit->length);
        FlashHit(hit);
      }
    }
  }
  AdvanceLegendStyle(LegendEntryAt(x, y));
  ToggleTermBox(TermBoxAt(x, y));
}

void DilugCompletionView::ShowMeasure(int letter) {
  int refs = 0;
  // A letter's hits form a linked list, so their number is found by walking it; a letter in no hit
  // gives 0.
  if (const SkipLetterInfo* info = search_.Info(letter))
    for (const SkipHitRef* r = info->refs; r; r = r->next) ++refs;
  std::string text = "  ";
  if (previousRightClick_ < 0) {
    text += W("מיקום=") + Number(letter) + " \r\n" + W("תוצאות=") + Number(refs);
  } else {
    text += W("מיקום=") + Number(letter) + "\r\n " + W("תוצאות=") + Number(refs) + " \r\n" + W("הקודם=") +
            Number(previousRightClick_) + "\r\n" + W("הפרש=") +
            Number(static_cast<long long>(letter) - previousRightClick_);
  }
  // Each measured letter becomes the start of the next measurement: a right click on 1,150 and
  // then on 1,200 shows a difference of 50, and the opposite order shows -50.
  previousRightClick_ = letter;
  measureTime_ = host_ ? host_->NowMs() : 0;
  measuring_ = true;
  if (host_) host_->SetCaption(OneLine(text));
}

void DilugCompletionView::OnRightDown(int x, int y) {
  // Both actions may follow from one click: the legend toggle does not end the handler, and a
  // letter under the same point is still measured.
  ToggleLegendHighlight(LegendEntryAt(x, y));
  const int letter = LetterAt(x, y);
  if (letter >= 0) ShowMeasure(letter);
}
