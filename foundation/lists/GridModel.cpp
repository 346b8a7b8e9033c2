/*
 * Holds the rows, cells, fonts and look of a grid and decides what clicks and typing do to them,
 * leaving the drawing and the editor controls to the Grid... methods it calls. A change by the
 * user goes through ClickMark, OnEditTextChanged or EndCellEdit into the cell, then through
 * CellChanged to ExchangeCellData, which writes the bound variable and tells the owner. SetText
 * and SetCellNumber change a cell without that report. The owner's callback may add or delete
 * rows, so cells are looked up again by column and row after such calls. The text helpers at the
 * top do the number and option parsing used along the way.
 */
#include "foundation/lists/GridModel.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "foundation/config/AppGlobals.h"

// ---- helpers -------------------------------------------------------------------------------

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::size_t SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// Limits instead of wrapping, so a number too large for int stays at the nearest end of the range.
int ClampToInt(long long v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// A float truncated toward zero, kept inside the range of int.
int TruncateToInt(float v) {
  if (!(v == v)) return 0;  // NaN
  if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

// Reads blanks, one optional sign and then digits, and stops at the first other character: "
// -12px" gives -12, and text without a leading number gives 0.
int GridReadInt(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Capping in every turn keeps v * 10 from overflowing however long the text is. The cap lies
    // beyond both ends of int, so "-99999999999" still ends at the smallest int.
    if (v > 4294967296LL) v = 4294967296LL;  // far enough for the clamp below
  }
  return ClampToInt(negative ? -v : v);
}

// Works like GridReadInt for fractions: "1.5kg" gives 1.5 and text without a number gives 0. The
// decimal sign is a point whatever the locale.
float GridReadFloat(std::string_view text) {
  std::size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // from_chars takes a minus sign itself, so without this check a second sign would be read as
  // part of the number.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) return 0;  // "--5" is no number
  float v = 0;
  auto r = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) v = std::numeric_limits<float>::infinity();
  else if (r.ec != std::errc()) return 0;
  return negative ? -v : v;
}

// Writes six decimals with a point whatever the locale: 1.5 becomes "1.500000". The largest float
// needs 39 digits before the point, so the buffer has room to spare.
std::string GridFormatFloat(float value) {
  char buf[80];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return "0.000000";
  return std::string(buf, r.ptr);
}

std::string GridFilterNumberText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Positions count in the unfiltered text: a minus is kept only as the very first character and
    // a point only after it. "-1.5" passes unchanged, while "1-2" becomes "12".
    if ((c >= '0' && c <= '9') || (c == '-' && i == 0) || (c == '.' && i > 0)) out += c;
  }
  return out;
}

std::string GridPreviewFaceName(std::string_view fontNameLine) {
  // Without the separator, find returns npos and the whole line is the face name; "Arial - Bold"
  // gives "Arial".
  std::size_t cut = fontNameLine.find(" - ");
  return std::string(fontNameLine.substr(0, cut));
}

// Reads the form that SetCellOptions builds: "|Red^1|Blue^2|" gives Red with 1 and Blue with 2.
// Text that does not begin with a bar gives no options, and an entry without a caret ends the
// list.
std::vector<GridOption> GridParseOptions(std::string_view options) {
  std::vector<GridOption> out;
  if (options.empty() || options[0] != '|') return out;
  std::size_t p = 1;
  while (p < options.size()) {
    std::size_t caret = options.find('^', p);
    if (caret == std::string_view::npos) break;
    GridOption o;
    o.name = std::string(options.substr(p, caret - p));
    // The rest of the string is passed on whole, because GridReadInt stops at the bar after the
    // digits.
    o.number = GridReadInt(options.substr(caret + 1));
    out.push_back(std::move(o));
    std::size_t bar = options.find('|', caret + 1);
    if (bar == std::string_view::npos) break;
    p = bar + 1;
  }
  return out;
}

// Repeated calls with the same text within 200 ms do nothing, a changed text always gets through,
// and a pause of more than 30 seconds asks for a new tooltip. With the last update at 1000, the
// same text gives kNone at 1150 and kUpdate at 1201.
GridTooltipTimer::Action GridTooltipTimer::Decide(const std::string& text, std::int64_t nowMs) {
  std::int64_t since = nowMs - m_lastUpdate;
  // The stored time stays as it was here, so a steady stream of calls still gets an update once
  // 200 ms have passed.
  if (since <= 200 && text == m_lastText) return Action::kNone;
  Action a = since > 30000 ? Action::kRecreate : Action::kUpdate;
  m_lastUpdate = nowMs;
  m_lastText = text;
  return a;
}

// ---- shared colours and the title hook ------------------------------------------------------

namespace {
COLORREF g_customColors[kPaletteSize];
bool g_customColorsLoaded = false;

// Guards g_titleSetter, which SetMainTitleSetter replaces and ShowColorInMainTitle reads.
std::mutex g_titleMutex;
MainTitleSetter g_titleSetter;
}  // namespace

// The palette is copied on the first call only. Callers get the shared array itself, so what one
// of them changes is what the next one sees.
COLORREF* SharedCustomColors() {
  if (!g_customColorsLoaded) {
    std::copy(g_ColorPalette, g_ColorPalette + kPaletteSize, g_customColors);
    g_customColorsLoaded = true;
  }
  return g_customColors;
}

// Only the flag is cleared; the palette is copied over the array at the next SharedCustomColors
// call.
void ResetSharedCustomColorsForTests() { g_customColorsLoaded = false; }

// Returns the former setter so that a caller can put it back later.
MainTitleSetter SetMainTitleSetter(MainTitleSetter setter) {
  std::lock_guard<std::mutex> lock(g_titleMutex);
  MainTitleSetter old = std::move(g_titleSetter);
  g_titleSetter = std::move(setter);
  return old;
}

bool ShowColorInMainTitle(COLORREF color, bool ctrlDown) {
  if (!g_DebugMode || !ctrlDown) return false;
  MainTitleSetter setter;
  {
    std::lock_guard<std::mutex> lock(g_titleMutex);
    // The setter is copied under the lock but called after it is released, because a setter that
    // called SetMainTitleSetter would otherwise wait for a lock its own thread holds.
    setter = g_titleSetter;
  }
  if (!setter) return false;
  char title[64];
  // Red, with value 255, reads "Color: 255  (0xff)".
  std::snprintf(title, sizeof title, "Color: %d  (0x%x)", static_cast<int>(color), static_cast<unsigned>(color));
  setter(title);
  return true;
}

// ---- the grid: setup -------------------------------------------------------------------------

GridModel::GridModel() { std::fill(std::begin(m_widths), std::end(m_widths), kGridDefaultColumnWidth); }

GridModel::~GridModel() = default;

// Sets the look, makes the columns if there are none yet, and registers the standard fonts. A
// second call keeps existing columns and rows, and fonts already in the table are not added again.
bool GridModel::Init(bool /*checkBoxes*/, int columns, int rowHeight, bool rightToLeft, int iconSize, int /*header*/,
                     COLORREF background, COLORREF cellFrame) {
  m_look.cellFrameColor = cellFrame;
  // kNoColor leaves the background as it is, whereas the cell frame colour above is stored even
  // when it is kNoColor.
  if (background != kNoColor) m_look.background = background;
  m_look.rightToLeft = rightToLeft;
  m_look.defaultIconSize = iconSize;
  m_look.rowHeight = rowHeight;
  // Must be set before SetColumnCount, which calls EnsureInitialised and would otherwise come back
  // here without end.
  m_initialised = true;
  if (m_columnCount < 1) SetColumnCount(columns);
  // In a model without fonts these six get the indexes 0 to 5, so their order matters to whoever
  // refers to them by number.
  AddFont("arial", false, false, false, 15, 0);
  AddFont("arial", true, false, false, 17, 0);
  AddFont("arial", false, false, true, 17, 0);
  AddFont("arial", false, false, false, 18, 0);
  AddFont("arial", true, false, false, 20, 0);
  AddFont("arial", false, false, true, 20, 0);
  m_markedRow = -1;
  m_look.swatchLeft = 90;
  m_look.swatchRight = 100;
  return true;
}

// Lets a grid be used without an explicit Init: it gets one column, rows 19 high and icons of 16.
void GridModel::EnsureInitialised() {
  if (!m_initialised) Init(false, 1, 19, false, 16, -1, kNoColor, kNoColor);
}

// Returns the index of an equal font if there is one, otherwise that of the new entry, or -1 when
// the table is full. Entries are not removed here, so an index stays valid.
int GridModel::AddFont(const char* face, bool bold, bool underline, bool italic, int height, int width) {
  GridFontInfo font;
  font.face = (face == nullptr || *face == '\0') ? "arial" : face;
  font.bold = bold;
  font.underline = underline;
  font.italic = italic;
  font.height = height;
  font.width = width;
  auto it = std::find(m_fonts.begin(), m_fonts.end(), font);
  if (it != m_fonts.end()) return static_cast<int>(it - m_fonts.begin());
  if (static_cast<int>(m_fonts.size()) >= kGridMaxFonts) return -1;
  m_fonts.push_back(std::move(font));
  return static_cast<int>(m_fonts.size()) - 1;
}

// An unknown index falls back to the first font, or to plain Arial 15 while the table is empty, so
// callers always get a usable font.
const GridFontInfo& GridModel::Font(int index) const {
  static const GridFontInfo fallback{"arial", false, false, false, 15, 0};
  if (index >= 0 && index < static_cast<int>(m_fonts.size())) return m_fonts[index];
  return m_fonts.empty() ? fallback : m_fonts[0];
}

void GridModel::SetRowHeight(int height) {
  m_look.rowHeight = height;
  GridRowHeightChanged();
  GridRepaint(false);
}

void GridModel::SetValueLine(int line) {
  // Other numbers are ignored because valueLine is later used as an index into a cell's lines
  // without another check.
  if (line >= 0 && line < kGridTextLines) m_look.valueLine = line;
}

void GridModel::SetScale(float factor) {
  m_look.scale = factor;
  GridRepaint(false);
}

void GridModel::SetGridStyle(COLORREF activeColor, COLORREF inactiveColor, bool thick, bool flat, int boxSize,
                             int margin) {
  m_look.activeMarkColor = activeColor;
  m_look.inactiveMarkColor = inactiveColor;
  m_look.thickMarks = thick;
  m_look.flatMarks = flat;
  m_look.markMargin = margin;
  // The box gets 5 more pixels than asked for, so 12 becomes 17; size 0 stays 0.
  m_look.markBoxWidth = boxSize != 0 ? boxSize + 5 : 0;
  GridRepaint(false);
}

void GridModel::SetColumnStyle(int line, COLORREF color, int fontIndex, int xOffset, int yOffset, bool rightAligned) {
  if (line < 0 || line >= kGridTextLines) return;
  MyListCtrlLineStyle& s = m_look.lineStyles[line];
  // The index is checked against the table's limit, not against the fonts present, so a style may
  // be set before its font is added; Font() falls back until then.
  s.fontIndex = (fontIndex < 0 || fontIndex >= kGridMaxFonts) ? 0 : fontIndex;
  s.color = color;
  s.xOffset = xOffset;
  s.yOffset = yOffset;
  s.rightAligned = rightAligned;
  GridRepaint(false);
}

void GridModel::SetSelectionLook(COLORREF selectionColor, bool inverseText, COLORREF rowFrameColor, int blendPercent) {
  m_look.selectionColor = selectionColor;
  m_look.inverseText = inverseText;
  m_look.rowFrameColor = rowFrameColor;
  m_look.blendPercent = blendPercent;
  GridRepaint(false);
}

void GridModel::SetHighlightMarkedRow(bool on) { m_look.highlightMarkedRow = on; }

void GridModel::SetFontPreviewColumns(int fontNameLine, int previewLine) {
  m_look.fontNameLine = fontNameLine;
  m_look.previewLine = previewLine;
  GridRepaint(false);
}

void GridModel::SetEditorRectPercent(int left, int right, int top, int bottom) {
  m_look.swatchLeft = left;
  m_look.swatchRight = right;
  m_look.swatchTop = top;
  m_look.swatchBottom = bottom;
  GridRepaint(false);
}

void GridModel::SetCellBorderStyle(int style) {
  m_look.cellBorderStyle = style;
  GridRepaint(false);
}

// The callback gets userData back unchanged with each event; a null callback turns the reports
// off.
void GridModel::SetOwnerCallback(MyListCtrlCallback callback, void* userData) {
  m_callback = callback;
  m_userData = userData;
}

void GridModel::SetBackgroundColor(COLORREF color) {
  if (color == kNoColor) return;
  m_look.background = color;
  GridRepaint(false);
}

// ---- columns and rows ------------------------------------------------------------------------

void GridModel::SetColumnCount(int n) {
  EnsureInitialised();
  // Rows go first because each row's cells were sized for the old column count. This happens
  // before n is checked, so a count above the maximum leaves the old columns without rows.
  DeleteAllItems();
  if (n < 1) n = 1;
  if (n > kGridMaxColumns) return;
  m_columnCount = n;
  GridColumnCountChanged(n);
}

void GridModel::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= m_columnCount) return;
  // The sign is kept in the stored width, while the control is told the absolute value: -80 is
  // stored as -80 and reported as 80.
  m_widths[column] = width;
  GridColumnWidthChanged(column, width < 0 ? -width : width);
  RebuildColumns();
}

int GridModel::GetStoredColumnWidth(int column) const {
  if (column < 0 || column >= kGridMaxColumns) return kGridDefaultColumnWidth;
  return m_widths[column];
}

const std::string& GridModel::GetColumnTitle(int column) const {
  static const std::string empty;
  if (column < 0 || column >= kGridMaxColumns) return empty;
  return m_titles[column];
}

// Row -1 appends, and any position up to the current count is accepted. Returns the row's index,
// or -1 when the position is out of range.
int GridModel::AddItem(int row) {
  EnsureInitialised();
  int count = GetItemCount();
  if (row == -1) row = count;
  if (row < 0 || row > count) return -1;
  auto r = std::make_unique<Row>();
  r->cells.resize(static_cast<std::size_t>(m_columnCount));
  // The vector holds pointers to rows, so an insertion moves the pointers but not the cells, and
  // m_editCell stays valid.
  m_rows.insert(m_rows.begin() + row, std::move(r));
  // The mark and the open editor stay with their rows.
  if (m_markedRow >= row) ++m_markedRow;
  // An editor in row 3 moves to 4 when a row is inserted at 3 or above it.
  if (m_editCell != nullptr && m_editRow >= row) ++m_editRow;
  GridRowInserted(row);
  return row;
}

void GridModel::DeleteItem(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  // Commits while the row still exists, so that text typed so far reaches its cell and the owner.
  if (m_editCell != nullptr) EndCellEdit(true, true);
  // The commit may have reached the owner, who may have changed the rows.
  if (row >= GetItemCount()) return;
  // The owner may have opened an editor on this very row during the commit; its cell pointer would
  // dangle after the erase.
  if (m_editCell != nullptr && m_editRow == row) {
    m_editCell = nullptr;
    m_editColumn = m_editRow = -1;
  }
  m_rows.erase(m_rows.begin() + row);
  // Deleting row 2 moves a mark on row 5 to 4.
  if (m_markedRow == row) m_markedRow = -1;
  else if (m_markedRow > row) --m_markedRow;
  if (m_editCell != nullptr && m_editRow > row) --m_editRow;
  GridRowDeleted(row);
}

// Rows go one at a time so that each passes through DeleteItem, with its commit, its bookkeeping
// and its message to the control.
void GridModel::DeleteAllItems() {
  while (GetItemCount() > 0) DeleteItem(0);
}

// ---- cells -----------------------------------------------------------------------------------

MyListCtrlCell* GridModel::CellAt(int column, int row) {
  if (row < 0 || row >= GetItemCount() || column < 0) return nullptr;
  auto& cells = m_rows[static_cast<std::size_t>(row)]->cells;
  if (column >= static_cast<int>(cells.size())) return nullptr;
  return &cells[static_cast<std::size_t>(column)];
}

const MyListCtrlCell* GridModel::FindCell(int column, int row) const {
  // The cast only lets both versions share one check; CellAt changes nothing.
  return const_cast<GridModel*>(this)->CellAt(column, row);
}

MyListCtrlCell* GridModel::GetCell(int column, int row, bool orBlank) {
  if (MyListCtrlCell* c = CellAt(column, row)) return c;
  if (!orBlank) return nullptr;
  // Callers that ask for a blank get one shared scratch cell, emptied each time, so what they
  // write to it is lost and an earlier blank pointer sees the new contents.
  m_blank = MyListCtrlCell{};
  return &m_blank;
}

// The count is the index of the last filled line plus one: empty lines above it count, and a
// wholly empty cell still has one line.
void GridModel::RecountLines(MyListCtrlCell& cell) {
  int last = 0;
  for (int i = 0; i < kGridTextLines; ++i)
    if (!cell.lines[i].empty()) last = i;
  cell.lineCount = static_cast<std::uint8_t>(last + 1);
}

// Row -1 addresses the column title, for which the line number is not used. The cell's number and
// bound variable stay as they were and the owner is not told; CommitCellValue is the way that
// reports.
void GridModel::SetText(int column, int row, const std::string& text, int line) {
  if (line < 0) line = 0;
  if (line >= kGridTextLines) return;
  if (column < 0 || column >= m_columnCount || row < -1 || row >= GetItemCount()) return;
  if (row == -1) {
    m_titles[column] = text;
    RebuildColumns();
    return;
  }
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return;
  cell->lines[line] = text;
  RecountLines(*cell);
  GridRepaintCell(column, row, false);
}

std::string GridModel::GetText(int column, int row, int line) const {
  if (line < 0) line = 0;
  if (line >= kGridTextLines) return {};
  const MyListCtrlCell* cell = FindCell(column, row);
  return cell != nullptr ? cell->lines[line] : std::string();
}

bool GridModel::SetCellTextColor(int column, int row, COLORREF color) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return false;
  cell->textColor = color;
  GridRepaintCell(column, row, false);
  return true;
}

bool GridModel::SetCellBackColor(int column, int row, COLORREF color) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return false;
  // With kNoColor the cell takes a copy of the grid's present background, which a later
  // SetBackgroundColor does not change.
  cell->backColor = color == kNoColor ? m_look.background : color;
  GridRepaintCell(column, row, false);
  return true;
}

bool GridModel::SetCellFont(int column, int row, int index) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return false;
  cell->fontIndex = (index < 0 || index >= kGridMaxFonts) ? 0 : index;
  GridRepaintCell(column, row, false);
  return true;
}

bool GridModel::SetCellIndent(int column, int row, int steps) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return false;
  // One step is 10 pixels, limited to what the signed byte holds: 3 steps give 30, 13 steps give
  // 127.
  cell->indent = static_cast<std::int8_t>(std::clamp(steps * 10, -128, 127));
  GridRepaintCell(column, row, false);
  return true;
}

bool GridModel::SetCellIconNumber(int column, int row, int icon, int width, int height) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return false;
  // Zero or negative sizes mean the default icon size; the result is cut to 255 because it is kept
  // in a byte.
  if (width <= 0) width = m_look.defaultIconSize;
  if (height <= 0) height = m_look.defaultIconSize;
  cell->icon = icon;
  cell->iconWidth = static_cast<std::uint8_t>(std::clamp(width, 0, 255));
  cell->iconHeight = static_cast<std::uint8_t>(std::clamp(height, 0, 255));
  GridRepaintCell(column, row, false);
  return true;
}

void GridModel::SetCellTooltip(int column, int row, const std::string& text) {
  if (MyListCtrlCell* cell = CellAt(column, row)) cell->tooltip = text;
}

std::string GridModel::GetCellTooltip(int column, int row) const {
  const MyListCtrlCell* cell = FindCell(column, row);
  return cell != nullptr ? cell->tooltip : std::string();
}

// ---- editors ---------------------------------------------------------------------------------

void GridModel::SetEditor(int column, int row, bool activeLook, std::uint8_t kind) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return;
  cell->editorKind = kind;
  cell->activeLook = activeLook ? 1 : 0;
  GridRepaintCell(column, row, false);
}

void GridModel::SetCellCheckBox(int column, int row, bool activeLook) {
  SetEditor(column, row, activeLook, kGridEditCheckBox);
}
void GridModel::SetCellOptionList(int column, int row, bool activeLook) {
  SetEditor(column, row, activeLook, kGridEditOptionList);
}
void GridModel::SetCellTextEdit(int column, int row, bool activeLook) {
  SetEditor(column, row, activeLook, kGridEditText);
}
void GridModel::SetCellColorPicker(int column, int row, bool activeLook) {
  SetEditor(column, row, activeLook, kGridEditColor);
}
void GridModel::SetCellCallbackEditor(int column, int row, bool activeLook) {
  SetEditor(column, row, activeLook, kGridEditByOwner);
}

void GridModel::SetCellRadio(int column, int row, bool activeLook, int group, bool mayUncheck) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return;
  // Group and uncheck flag are stored before SetEditor, whose repaint then finds the cell
  // complete.
  cell->radioGroup = static_cast<std::uint8_t>(group);
  cell->radioMayUncheck = mayUncheck ? 1 : 0;
  SetEditor(column, row, activeLook, kGridEditRadio);
}

// Adds one choice per call and clears the list when name is null. Red with 1 and then Blue with 2
// build "|Red^1|Blue^2|". A name must not contain a caret or a bar, since they separate the parts.
void GridModel::SetCellOptions(int column, int row, const char* name, int number) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return;
  if (name == nullptr) {
    cell->options.clear();
    return;
  }
  if (cell->options.empty()) cell->options = "|";
  cell->options += name;
  cell->options += '^';
  cell->options += std::to_string(number);
  cell->options += '|';
}

// Ties a cell to a variable of the caller. Only the pointer is kept, so the variable must live as
// long as the binding. Nothing is copied yet; UpdateBoundData or the next change does that.
bool GridModel::BindCellData(int column, int row, void* variable, int type, std::size_t capacity) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr || type < kGridBoundNone || type > kGridBoundString) return false;
  // A character buffer is only written with its capacity known.
  if (type == kGridBoundCharBuffer && (variable == nullptr || capacity == 0)) return false;
  cell->boundVariable = variable;
  cell->boundType = static_cast<std::uint8_t>(type);
  cell->boundCapacity = type == kGridBoundCharBuffer ? capacity : 0;
  // Cleared for every kind of binding, so the bool overload has to set it after this call.
  cell->boundIsBool = false;
  return true;
}

bool GridModel::BindCellData(int column, int row, std::int32_t* variable) {
  return BindCellData(column, row, variable, kGridBoundInt32);
}
bool GridModel::BindCellData(int column, int row, std::uint8_t* variable) {
  return BindCellData(column, row, variable, kGridBoundInt8);
}
// Shares the 8-bit type but is flagged, so that ExchangeCellData reads and writes it through a
// bool pointer.
bool GridModel::BindCellData(int column, int row, bool* variable) {
  if (!BindCellData(column, row, variable, kGridBoundInt8)) return false;
  CellAt(column, row)->boundIsBool = true;
  return true;
}
bool GridModel::BindCellData(int column, int row, float* variable) {
  return BindCellData(column, row, variable, kGridBoundFloat);
}
bool GridModel::BindCellData(int column, int row, std::string* variable) {
  return BindCellData(column, row, variable, kGridBoundString);
}
bool GridModel::BindCellBuffer(int column, int row, char* buffer, std::size_t capacity) {
  return BindCellData(column, row, buffer, kGridBoundCharBuffer, capacity);
}

void GridModel::SetCellChecked(int column, int row, bool checked) {
  // For a cell that does not exist the state goes into the blank cell, and CellChanged then finds
  // nothing to report.
  MyListCtrlCell* cell = GetCell(column, row, true);
  cell->checked = checked ? 1 : 0;
  // Comes after the new state is stored, because the exchange reads it from the cell.
  CellChanged(column, row);
  GridRedrawMark(column, row, false);
}

// Changes the mark without telling the owner or writing the variable. The cell's binding is also
// dropped, so later changes report to the owner but no longer reach the variable.
void GridModel::SetCheckedQuietly(int column, int row, bool checked) {
  m_quiet = true;
  if (MyListCtrlCell* cell = CellAt(column, row)) cell->boundType = kGridBoundNone;
  SetCellChecked(column, row, checked);
  m_quiet = false;
}

bool GridModel::IsCheckBoxChecked(int column, int row) const {
  const MyListCtrlCell* cell = FindCell(column, row);
  return cell != nullptr && cell->editorKind == kGridEditCheckBox && cell->checked != 0;
}

bool GridModel::IsRadioChecked(int column, int row) const {
  const MyListCtrlCell* cell = FindCell(column, row);
  return cell != nullptr && cell->editorKind == kGridEditRadio && cell->checked != 0;
}

// The result is -1 for a missing cell, which a stored number of -1 looks the same as.
int GridModel::GetCellValue(int column, int row) const {
  const MyListCtrlCell* cell = FindCell(column, row);
  return cell != nullptr ? cell->number : -1;
}

void GridModel::SetCellNumber(int column, int row, int number) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return;
  cell->number = number;
  // A cell with options shows the name that belongs to the number; without options the text is
  // left alone.
  if (!cell->options.empty()) {
    cell->lines[m_look.valueLine] = OptionNameForNumber(cell->options, number);
    RecountLines(*cell);
  }
  GridRepaintCell(column, row, false);
}

std::string GridModel::OptionNameForNumber(std::string_view options, int number) {
  // The closing bar is part of the key, so that 1 does not match an entry numbered 12.
  std::string key = "^" + std::to_string(number) + "|";
  std::size_t pos = options.find(key);
  if (pos == std::string_view::npos) return "????";
  std::size_t bar = pos == 0 ? std::string_view::npos : options.rfind('|', pos - 1);
  std::size_t start = bar == std::string_view::npos ? 0 : bar + 1;
  return std::string(options.substr(start, pos - start));
}

void GridModel::StoreValueLine(int column, int row, const std::string& text) {
  SetText(column, row, text, m_look.valueLine);
}

void GridModel::CommitCellValue(int column, int row, const std::string& text, int number) {
  MyListCtrlCell* cell = CellAt(column, row);
  // Unchanged text ends here, so the owner hears nothing and the number is not touched; this also
  // keeps the closing of an editor from repeating a value already committed.
  if (cell == nullptr || cell->lines[m_look.valueLine] == text) return;
  StoreValueLine(column, row, text);
  // The number has to be in place before CellChanged, because option cells report the number and
  // not the text.
  if (MyListCtrlCell* c = CellAt(column, row)) c->number = number;
  CellChanged(column, row);
}

void GridModel::CellChanged(int column, int row) {
  // While m_quiet is set, neither the bound variable nor the owner learns of the change.
  if (CellAt(column, row) == nullptr || m_quiet) return;
  ExchangeCellData(column, row, true, true);
}

namespace {

struct CellValue {
  int type = 1;
  int intValue = 0;
  float floatValue = 0;
  std::string text;
};

// The value of a cell as its bound type sees it.
CellValue ValueOf(const MyListCtrlCell& cell, int valueLine) {
  CellValue v;
  // An unbound cell is read as a 32-bit integer, so the owner still gets a value for it.
  v.type = cell.boundType == kGridBoundNone ? static_cast<int>(kGridBoundInt32) : cell.boundType;
  v.text = cell.lines[valueLine];
  const bool checkBox = cell.editorKind == kGridEditCheckBox;
  const bool textCell = cell.editorKind == kGridEditText;
  switch (v.type) {
    case kGridBoundInt32:
      // The source depends on the editor: check boxes give 0 or 1, typed text and colours are
      // parsed from the value line, and other cells give their stored number. Colours need the
      // text because ApplyPickedColor stores them only there.
      if (checkBox) v.intValue = cell.checked != 0;
      else if (textCell || cell.editorKind == kGridEditColor) v.intValue = GridReadInt(v.text);
      else v.intValue = cell.number;
      break;
    case kGridBoundInt8:
      if (checkBox) v.intValue = cell.checked != 0;
      else if (textCell) v.intValue = GridReadInt(v.text);
      else v.intValue = cell.number & 0xFF;
      break;
    case kGridBoundFloat:
      if (checkBox) v.floatValue = cell.checked != 0 ? 1.0f : 0.0f;
      else if (textCell) v.floatValue = GridReadFloat(v.text);
      else v.floatValue = static_cast<float>(cell.number);
      break;
    default: break;
  }
  return v;
}

}  // namespace

// Copies between a cell and its bound variable in the given direction, then reports the value if
// notify is set. Without a binding only the report remains. Loading from the variable goes through
// SetText and SetCellNumber, which do not call CellChanged, so it cannot set off another exchange.
void GridModel::ExchangeCellData(int column, int row, bool toVariable, bool notify) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return;
  const int line = m_look.valueLine;
  CellValue v = ValueOf(*cell, line);
  void* p = cell->boundVariable;
  if (p != nullptr && cell->boundType != kGridBoundNone) {
    if (toVariable) {
      switch (cell->boundType) {
        case kGridBoundInt32: *static_cast<std::int32_t*>(p) = v.intValue; break;
        case kGridBoundInt8:
          if (cell->boundIsBool) *static_cast<bool*>(p) = (v.intValue & 0xFF) != 0;
          else *static_cast<std::uint8_t*>(p) = static_cast<std::uint8_t>(v.intValue & 0xFF);
          break;
        case kGridBoundFloat: *static_cast<float*>(p) = v.floatValue; break;
        case kGridBoundCharBuffer: {
          // Leaves room for the terminator: with capacity 8, a text of 10 characters is cut to 7.
          // BindCellData refuses capacity 0, so the subtraction cannot wrap.
          std::size_t n = std::min(v.text.size(), cell->boundCapacity - 1);
          std::memcpy(p, v.text.data(), n);
          static_cast<char*>(p)[n] = '\0';
          break;
        }
        case kGridBoundString: *static_cast<std::string*>(p) = v.text; break;
        default: break;
      }
    } else {
      switch (cell->boundType) {
        case kGridBoundInt32: {
          int value = *static_cast<std::int32_t*>(p);
          if (cell->editorKind == kGridEditCheckBox) {
            cell->checked = value != 0;
            GridRedrawMark(column, row, false);
          } else if (cell->editorKind == kGridEditOptionList) {
            // Stores the number and shows its option name, where the other kinds show the digits.
            SetCellNumber(column, row, value);
          } else {
            StoreValueLine(column, row, std::to_string(value));
          }
          break;
        }
        case kGridBoundInt8: {
          int value = cell->boundIsBool ? (*static_cast<bool*>(p) ? 1 : 0) : *static_cast<std::uint8_t*>(p);
          if (cell->editorKind == kGridEditCheckBox) {
            cell->checked = value != 0;
            GridRedrawMark(column, row, false);
          } else {
            StoreValueLine(column, row, std::to_string(value));
          }
          break;
        }
        case kGridBoundFloat: StoreValueLine(column, row, GridFormatFloat(*static_cast<float*>(p))); break;
        case kGridBoundCharBuffer: {
          const char* b = static_cast<const char*>(p);
          // strnlen stops at the capacity, so a buffer without a terminator is not read past its
          // end.
          StoreValueLine(column, row, std::string(b, strnlen(b, cell->boundCapacity)));
          break;
        }
        case kGridBoundString: StoreValueLine(column, row, *static_cast<std::string*>(p)); break;
        default: break;
      }
      // The owner hears of the value the cell holds now.
      cell = CellAt(column, row);
      if (cell == nullptr) return;
      v = ValueOf(*cell, line);
    }
  }
  if (!notify) return;
  MyListCtrlEvent e;
  // The owner gets the value in each form: a bound float of 2.9 arrives as 2 and 2.9, and bound
  // text is parsed as a number. The comparison needs the two text types to stay the highest type
  // numbers.
  e.intValue = v.type == kGridBoundFloat        ? TruncateToInt(v.floatValue)
               : v.type >= kGridBoundCharBuffer ? GridReadInt(v.text)
                                                : v.intValue;
  e.floatValue = v.type == kGridBoundFloat ? v.floatValue : GridReadFloat(v.text);
  e.text = v.text;
  NotifyOwner(0, column, row, cell, &e);
}

void GridModel::UpdateBoundData(bool toVariables, bool notify) {
  // The row count is read again in every turn, since an owner told of one cell may change the
  // rows.
  for (int r = 0; r < GetItemCount(); ++r)
    for (int c = 0; c < m_columnCount; ++c) {
      const MyListCtrlCell* cell = CellAt(c, r);
      if (cell != nullptr && cell->boundVariable != nullptr) ExchangeCellData(c, r, toVariables, notify);
    }
}

// Fills in the common fields and returns the callback's answer, or 0 when there is no callback.
// Code 0 reports a value and code 1 asks the owner to edit the cell. A caller that needs data back
// passes its own event.
int GridModel::NotifyOwner(int code, int column, int row, MyListCtrlCell* cell, MyListCtrlEvent* event) {
  if (m_callback == nullptr) return 0;
  MyListCtrlEvent fresh;
  MyListCtrlEvent* e = event != nullptr ? event : &fresh;
  e->code = code;
  e->list = GridList();
  e->cell = cell;
  e->column = column;
  e->row = row;
  if (cell != nullptr) e->kind = cell->editorKind;
  return m_callback(e, m_userData);
}

void GridModel::EditByCallback(int column, int row) {
  MyListCtrlEvent e;
  // Only a nonzero answer takes over newText, so without a callback the cell keeps its value.
  if (NotifyOwner(1, column, row, CellAt(column, row), &e) != 0)
    CommitCellValue(column, row, e.newText, GridReadInt(e.newText));
}

void GridModel::ApplyPickedColor(int column, int row, COLORREF color, bool ctrlDown) {
  if (CellAt(column, row) == nullptr) return;
  // Written as a signed decimal, which GridReadInt turns back into the same bits. Unlike
  // CommitCellValue, picking the same colour again is also reported.
  StoreValueLine(column, row, std::to_string(static_cast<int>(color)));
  CellChanged(column, row);
  ShowColorInMainTitle(color, ctrlDown);
}

bool GridModel::IsOnMark(const MyListCtrlCell& cell, int xInCell) const {
  // Both ends are excluded: with a mark width of 17 and an indent of 10, x from 6 to 31 counts as
  // on the mark.
  return cell.editorKind != kGridEditNone && xInCell > 5 && xInCell < m_look.MarkWidth() + 5 + cell.indent;
}

void GridModel::SetCellActive(int column, int row, bool active) {
  if (MyListCtrlCell* cell = CellAt(column, row)) cell->active = active ? 1 : 0;
}

// Carries out a click on a cell's mark and tells the caller what remains to be done. Check boxes,
// radio marks and owner-edited cells are finished here; for text, option lists and colours the
// cell is only made active, and the caller opens the editor or picker.
GridMarkAction GridModel::ClickMark(int column, int row, bool ctrlDown) {
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return GridMarkAction::kNone;
  switch (cell->editorKind) {
    case kGridEditRadio: {
      const int group = cell->radioGroup;
      // A radio mark that is already set can be cleared by a click only if its cell allows it.
      if (cell->checked == 0 || cell->radioMayUncheck != 0) SetCellChecked(column, row, cell->checked == 0);
      GridRedrawMark(column, row, false);
      // SetCellChecked may have reached the owner, so the earlier pointer may no longer be good.
      cell = CellAt(column, row);
      if (cell != nullptr && cell->checked != 0) {
        for (int r = 0; r < GetItemCount(); ++r) {
          if (r == row) continue;
          const MyListCtrlCell* other = CellAt(column, r);
          // Radio marks belong together when they share column and group. The new mark is reported
          // first, then each of the others as unchecked.
          if (other != nullptr && other->editorKind == kGridEditRadio && other->radioGroup == group)
            SetCellChecked(column, r, false);
        }
      }
      return GridMarkAction::kToggled;
    }
    case kGridEditCheckBox: {
      const bool state = cell->checked == 0;
      SetCellChecked(column, row, state);
      GridRedrawMark(column, row, false);
      // With Ctrl, the other selected rows take the state of the clicked cell instead of each
      // flipping its own, so a mixed selection ends up alike.
      if (ctrlDown)
        for (int r = 0; r < GetItemCount(); ++r)
          if (r != row && GridIsRowSelected(r)) SetCellChecked(column, r, state);
      return GridMarkAction::kToggled;
    }
    case kGridEditOptionList:
    case kGridEditText:
      cell->active = 1;
      GridRedrawMark(column, row, true);
      return GridMarkAction::kOpenEditor;
    case kGridEditColor:
      cell->active = 1;
      GridRepaintRow(row);
      return GridMarkAction::kPickColor;
    case kGridEditByOwner:
      cell->active = 1;
      GridRepaintRow(row);
      // The owner edits during this call, so the cell looks active just as long. Afterwards it is
      // looked up by column and row again.
      EditByCallback(column, row);
      SetCellActive(column, row, false);
      GridRepaintRow(row);
      return GridMarkAction::kEditedByOwner;
    default: return GridMarkAction::kNone;
  }
}

// ---- the in-place editor ---------------------------------------------------------------------

void GridModel::BeginEditing(int column, int row) {
  // Only one cell is edited at a time. The old edit is committed before the new cell is looked up,
  // as that commit can change the rows.
  if (m_editCell != nullptr) EndCellEdit(true, true);
  MyListCtrlCell* cell = CellAt(column, row);
  if (cell == nullptr) return;
  m_editColumn = column;
  m_editRow = row;
  m_editCell = cell;
}

// With commit the editor's value goes into the cell, with close the editing ends; commit without
// close saves while the editor stays open. Kinds other than text and option list have nothing to
// fetch here.
void GridModel::EndCellEdit(bool commit, bool close) {
  if (m_editCell == nullptr) return;
  const int column = m_editColumn;
  const int row = m_editRow;
  MyListCtrlCell* cell = CellAt(column, row);
  // The position no longer leads to the cell the editing began on, so the edit is dropped without
  // storing anything. The old pointer is only compared, never followed.
  if (cell != m_editCell) {
    m_editCell = nullptr;
    m_editColumn = m_editRow = -1;
    return;
  }
  // Kept aside because the cell may be gone once the commit has reached the owner.
  const int kind = cell->editorKind;
  // The editing state is cleared before the commit, so that a callback that deletes rows or ends
  // editing finds no open editor and does not come back in here.
  if (close) {
    cell->active = 0;
    m_editCell = nullptr;
    m_editColumn = m_editRow = -1;
  }
  if (commit) {
    std::string text;
    int number = 0;
    if (kind == kGridEditOptionList) {
      // An option list supplies its own number along with the name, while a text editor's number
      // is parsed from what was typed.
      if (GridEditorValue(kind, text, number)) CommitCellValue(column, row, text, number);
    } else if (kind == kGridEditText) {
      if (GridEditorValue(kind, text, number)) CommitCellValue(column, row, text, GridReadInt(text));
    }
  }
  GridRepaintCell(column, row, false);
  if (close) GridEditorClosed(kind);
}

// Stores each change of the editor's text in the cell at once, and tells the caller through
// replaceText when the editor must show change.text instead of what was typed. Without a valid
// edit the result is an empty change.
GridModel::EditChange GridModel::OnEditTextChanged(const std::string& typed) {
  EditChange change;
  if (m_editCell == nullptr || CellAt(m_editColumn, m_editRow) != m_editCell) return change;
  const int column = m_editColumn;
  const int row = m_editRow;
  std::string text = typed;
  const int bound = m_editCell->boundType;
  // Cells bound to a number accept only number characters: "12a" becomes "12" and the editor is
  // told to show that.
  if (bound == kGridBoundInt32 || bound == kGridBoundInt8 || bound == kGridBoundFloat) {
    std::string filtered = GridFilterNumberText(text);
    if (filtered != text) {
      change.replaceText = true;
      text = filtered;
    }
  }
  // The value follows the typing.
  CommitCellValue(column, row, text, GridReadInt(text));
  GridRepaintCell(column, row, false);
  // A line break ends the editing: it is taken out, the text is stored without it, and the editor
  // is closed with no further commit.
  if (text.find('\n') != std::string::npos) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }), text.end());
    change.replaceText = true;
    CommitCellValue(column, row, text, GridReadInt(text));
    // The editing state may have ended in the owner's hands meanwhile.
    if (m_editCell != nullptr && m_editColumn == column && m_editRow == row) EndCellEdit(false, true);
  }
  change.text = text;
  return change;
}
