// The letter-skip results view without its window: the searched book as a matrix of letters in
// rows of a chosen stride, the term strip and the graph strip above it, the hits drawn in their
// styles with their legend, the snapshots composed for the report, and every control's action.
// Everything is drawn into three MemoryCanvas surfaces; the window (DilugCompletionDlg) copies
// them to the screen and hands its controls' events in. What the view needs of the window (its
// caption, the edits, the scroll bar, painting at once, the keys held) goes through
// DilugCompletionHost, so the whole view runs and is tested without a display.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "research/MemoryCanvas.h"
#include "research/SkipResultsModel.h"
#include "research/SkipSearch.h"
#include "skin/Geometry.h"
#include "skin/SkinText.h"

// Control ids of dialog 209.
namespace dilug {
constexpr unsigned kDialogId = 209;
constexpr int kOk = 1, kExitWithoutText = 2;
constexpr int kCentreEdit = 1366, kStrideEdit = 1367;
constexpr int kCentrePlus = 1369, kCentreMinus = 1370;
constexpr int kStridePlus = 1371, kStrideMinus = 1372;
constexpr int kWidthPlus = 1373, kWidthMinus = 1374;
constexpr int kRemoveSnapshot = 1375, kExportJpeg = 1376;
constexpr int kHeightPlus = 1377, kHeightMinus = 1378;
constexpr int kRowDown = 1379, kRowUp = 1380;
constexpr int kPrevMeet = 1383, kNextMeet = 1384;
constexpr int kSpacing = 1385, kAutoWidth = 1386, kScrollBar = 1387;
constexpr int kPrevImportant = 1388, kNextImportant = 1389;
constexpr int kBlinkOverlapped = 1390, kWeakColors = 1391, kCopyWidthToSkip = 1392;
constexpr int kAddToReport = 1001;
// The view's pictures (resources/skins/DilugIcon<id>.bmp).
constexpr int kIconCentre = 211, kIconLeft = 212, kIconRight = 213, kIconBar = 214;

constexpr int kMaxSnapshots = 22;
constexpr int kMaxLegend = 128;
constexpr int kMaxRows = 1000;
constexpr int kGraphHeight = 70;
constexpr COLORREF kStripColour = RGB(0x0A, 0x30, 0x67);
constexpr COLORREF kGraphBackground = RGB(0x00, 0x30, 0xAC);
constexpr COLORREF kGraphClear = RGB(0x0A, 0x30, 0xAC);
constexpr COLORREF kMatrixBackground = RGB(0xFF, 0xFA, 0xFA);
constexpr int kTermColourCount = 47;
}  // namespace dilug

// One hit style: fill, text and frame colour, kNoColor where not drawn.
struct DilugStyle {
  COLORREF fill = kNoColor;
  COLORREF text = kNoColor;
  COLORREF frame = kNoColor;
};
// Styles 0 to 12, and the style of a letter in several hits while blinking is off.
const DilugStyle& DilugHitStyle(int style);
const DilugStyle& DilugOverlapStyle();
COLORREF DilugTermColour(int term);

// Keys the view handles itself (the window maps its own key codes to these).
enum class DilugKey { kUp, kDown, kPageUp, kPageDown, kHome, kEnd, kLeft, kRight, kEscape, kEnter, kX, kOther };
// Scroll-bar requests.
enum class DilugScroll { kLineUp, kLineDown, kPageUp, kPageDown, kThumb, kTop, kBottom };

// What the view asks of its window. Texts are Windows-1255.
class DilugCompletionHost {
 public:
  virtual ~DilugCompletionHost() = default;
  virtual std::string Caption() = 0;
  virtual void SetCaption(const std::string& text) = 0;
  // Edit 1366 or 1367 shows text (without a change event reaching the view).
  virtual void SetEditText(int id, const std::string& text) = 0;
  virtual void SetCheck(int id, bool on) = 0;
  virtual void SetScrollBar(int range, int position) = 0;
  // Copies what Present draws to the screen now.
  virtual void PaintNow() = 0;
  virtual bool CtrlHeld() = 0;
  virtual bool EscapeHeld() = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  // Ends the modal loop with kOk or kExitWithoutText.
  virtual void EndView(int code) = 0;
  // Milliseconds of a steady clock.
  virtual std::int64_t NowMs() = 0;
};

// A snapshot: what the view showed when it was taken.
struct DilugSnapshot {
  int centre = 0, rowStride = 0, displayWidth = 0, displayHeight = 0;
  XRect region;
};

// One entry of the hit legend below the matrix.
struct DilugLegendEntry {
  std::string text;
  XRect rect;  // click rectangle, canvas coordinates, inclusive
  int term = 0;
  int hit = 0;
  int style = 0;
  bool overlapped = false;
};

class DilugCompletionView {
 public:
  // The view over a finished search; host may be null only in tests that never ask the window.
  DilugCompletionView(SkipSearch& search, DilugCompletionHost* host, SkipViewState& state = g_SkipViewState);
  ~DilugCompletionView();

  // ---- Opening, size, tick and presenting ----
  // Resets the per-opening state, makes the fonts, the canvases and the graphs, renders the
  // matrix and becomes active; sets the caption, the edits, the check boxes and the scroll bar.
  // canvasWidth and matrixHeight come from the service (600, 480) unless the size rule has run.
  void Open(int canvasWidth, int matrixHeight);
  // The size rule: desktop is the display's client size, maximised the window's state now.
  void OnSize(XSize desktop, bool maximised);
  // The 50 ms tick (every other window event only restores an expired measuring caption).
  void OnTick();
  void OnAnyEvent();
  // The tick's redraw: render when marked, paint, caption, AutoWidth.
  void Redraw();
  // Draws the parts into dc (the window's paint surface, client coordinates).
  void Present(DibCanvas* dc, bool termStrip, bool graph, bool matrix, bool extras);
  void PresentAll(DibCanvas* dc) {
    if (active_) Present(dc, true, true, true, true);
  }

  // ---- Drawing ----
  void CreateCanvases();
  void DrawTermStrip();
  void ComputeGraphs(bool rebuildList, bool quantity, bool proximity);
  void DrawGraph(bool quantity, bool proximity);
  void RenderMatrix();
  // style < 0: plain text. weak: the pale form of the style.
  void DrawStyledText(DibCanvas* dc, XRect rect, int x, int y, const std::string& text, int style, bool weak);
  void DrawLetterCell(DibCanvas* dc, int letter, XRect rect, int x, int y, const std::string& glyph);
  void DrawSnapshotBoxes(DibCanvas* dc);
  void UpdateCaption();
  // The letter under a point of the window, or -1.
  int LetterAt(int x, int y) const;

  // ---- Controls ----
  void SetCentre(int letter, bool updateEdit);
  void SetRowStride(int stride, bool updateEdit);
  void SetStrideFromHit(int skip, int termLength);
  bool GoToNextHit(bool enabledOnly);
  bool GoToPreviousHit(bool enabledOnly);
  void ApplyAutoWidth();
  void SelectSnapshot(int n);
  void ExportJpeg();
  // A button or check box of dialog 209 (check boxes pass their new state).
  void OnCommand(int id, bool checked = false);
  // The edits' texts after a change.
  void OnEditChanged(int id, const std::string& text);
  // True when the key was handled here (not passed on).
  bool OnKey(DilugKey key);
  void OnWheel(int delta);
  void OnScroll(DilugScroll request, int thumbRow);
  void OnLeftDown(int x, int y);
  void OnMouseMove(int x, int y, bool leftHeld);
  void OnLeftDoubleClick(int x, int y);
  void OnRightDown(int x, int y);
  // The report text made by "OK" (empty after "Exit Without Text").
  const std::string& ReportText() const { return report_; }
  void MakeReportText();

  // ---- State, for the window and the tests ----
  bool Active() const { return active_; }
  SkipViewState& State() { return state_; }
  const SkipSearch& Search() const { return search_; }
  MemoryCanvas& TermStrip() { return strip_; }
  MemoryCanvas& GraphStrip() { return graph_; }
  MemoryCanvas& Matrix() { return matrix_; }
  const SkipGraphs& Graphs() const { return graphs_; }
  int CanvasWidth() const { return canvasWidth_; }
  int MatrixCanvasHeight() const { return matrixHeight_; }
  const SkipMatrixLayout& Layout() const { return layout_; }
  const std::vector<int>& RowStarts() const { return rowStarts_; }
  const std::vector<DilugLegendEntry>& Legend() const { return legend_; }
  // Box n of the term strip (0 the proximity graph, k term k - 1), strip coordinates, exclusive.
  const std::vector<XRect>& TermBoxes() const { return termBoxes_; }
  const std::vector<DilugSnapshot>& Snapshots() const { return snapshots_; }
  int SelectedSnapshot() const { return selected_; }
  const XRect& Region() const { return region_; }
  bool RedrawRequested() const { return redrawRequest_; }
  bool RenderMarked() const { return renderAgain_; }
  bool OverlappedVisible() const { return overlappedVisible_; }
  int BlinkPhase() const { return blinkPhase_; }
  bool Spacing() const { return spacing_; }
  // Where Present put the parts (window coordinates, exclusive), for clicks.
  const XRect& TermStripRect() const { return stripRect_; }
  const XRect& GraphRect() const { return graphRect_; }
  const XRect& GraphInnerRect() const { return graphInner_; }
  const XRect& MatrixRect() const { return matrixRect_; }
  const std::vector<XRect>& SnapshotBoxes() const { return snapshotBoxes_; }

 private:
  void Request() { redrawRequest_ = true; }
  void MarkRender() { renderAgain_ = true; }
  void DeselectSnapshot();
  void UpdateScrollBar();
  void StepCentre(int delta);
  void StepStride(int delta);
  void StepWidth(int delta);
  void StepHeight(int delta);
  void AddSnapshot();
  void RemoveSnapshot();
  void ToggleTermBox(int box);
  void CentreFromGraph(int x);
  int LegendEntryAt(int x, int y) const;
  int TermBoxAt(int x, int y) const;
  int SnapshotBoxAt(int x, int y) const;
  void AdvanceLegendStyle(int entry);
  void ShowMeasure(int letter);
  void DrawIcon(DibCanvas* dc, int icon, int x, int y);
  void RenderAndPresentMatrix();
  std::string LetterGlyph(int index) const;

  SkipSearch& search_;
  DilugCompletionHost* host_;
  SkipViewState& state_;
  SkipGraphs graphs_;

  int canvasWidth_ = 600;
  int graphHeight_ = dilug::kGraphHeight;
  int matrixHeight_ = 480;
  bool active_ = false;
  bool spacing_ = false;
  bool redrawRequest_ = false;
  bool renderAgain_ = true;
  bool overlappedVisible_ = false;
  std::string report_;

  MemoryCanvas strip_;
  MemoryCanvas graph_;
  MemoryCanvas matrix_;
  SkinFont numberFont_;  // 13 px (snapshot numbers)
  SkinFont letterFont_;  // bold 25 px, 8 px wide (letters, title, row labels)
  SkinFont smallFont_;   // bold 16 px (term strip, legend, hint)

  SkipMatrixLayout layout_;
  std::vector<int> rowStarts_;
  std::vector<DilugLegendEntry> legend_;
  std::vector<XRect> termBoxes_;
  std::vector<DilugSnapshot> snapshots_;
  int selected_ = -1;
  XRect region_;
  std::vector<XRect> snapshotBoxes_;
  XRect stripRect_, graphRect_, graphInner_, matrixRect_;

  int previousRightClick_ = -1;
  std::int64_t measureTime_ = 0;
  bool measuring_ = false;
  int blinkPhase_ = 0;
  std::int64_t lastBlink_ = 0;
  bool lastMaximised_ = false;

  // Controls
  int ClampToBook(int letter) const;
  // What edit 1367 shows of the row stride.
  int ShownStride() const;
  bool CtrlDown();
  // Draws hit with its flash frame in one picture painted at once.
  void FlashHit(SkipHit* hit);
  bool JumpTo(const SkipSortedHit& item);
  // The region of the matrix canvas as a report picture: its img tag, or empty.
  std::string RegionPicture();
  void RedrawGraphStrip();
  void ToggleLegendHighlight(int entry);
  bool inAutoWidth_ = false;

  // Drawing
  // One styled text: the style's fill (pale when weak), frame and text colour; flash adds the
  // red frame 10 pixels outside the rectangle.
  void DrawStyle(DibCanvas* dc, XRect rect, int x, int y, const std::string& text, const DilugStyle& style, bool weak,
                 bool flash);
  bool sizeRuleRan_ = false;       // Open keeps the sizes the size rule chose
  float largestProximity_ = 1.0f;  // the largest column sum of the proximity graph (at least 1)
  std::int64_t progressSecond_ = -1;
};
