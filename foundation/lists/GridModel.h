// The rules of the editable grid: rows of cells, the cells' text lines, colours, fonts, icons,
// editors and bound variables, the marked row, the font table and the reports to the owner.
// The window that shows a grid (`MyListCtrl`, foundation/lists/MyListCtrl.h) derives from this class
// and supplies the window side through the protected hooks; everything here runs without a
// display. Every operation takes the column before the row; row -1 stands for the titles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/draw/Color.h"
#include "foundation/draw/DrawUtils.h"

class MyListCtrl;

constexpr int kGridMaxColumns = 256;
constexpr int kGridMaxFonts = 32;
constexpr int kGridTextLines = 4;
constexpr int kGridDefaultColumnWidth = 64;

// The editor a cell carries (the mark the user clicks to change it).
enum GridEditorKind : std::uint8_t {
  kGridEditNone = 0,
  kGridEditCheckBox = 1,
  kGridEditOptionList = 2,
  kGridEditText = 3,
  kGridEditColor = 4,
  kGridEditRadio = 5,
  kGridEditByOwner = 6,
};

// The kind of program variable bound to a cell.
enum GridBoundType : std::uint8_t {
  kGridBoundNone = 0,
  kGridBoundInt32 = 1,       // std::int32_t
  kGridBoundInt8 = 2,        // std::uint8_t (or bool, through the bool overload)
  kGridBoundFloat = 3,       // float
  kGridBoundCharBuffer = 4,  // char buffer of a known capacity, zero-terminated
  kGridBoundString = 5,      // std::string
};

// One cell. The cells of a row are kept in column order, exactly one per column.
struct MyListCtrlCell {
  int fontIndex = 0;
  COLORREF backColor = kNoColor;  // kNoColor: the grid's background (fixed at first drawing)
  COLORREF textColor = RGB(0, 0, 0);
  int icon = -1;  // icon number of the window (-1: none)
  std::uint8_t iconWidth = 0;
  std::uint8_t iconHeight = 0;
  std::int8_t indent = 0;  // pixels
  std::uint8_t checked = 0;
  std::uint8_t lineCount = 1;  // index of the last non-empty text line + 1, at least 1
  std::uint8_t active = 0;     // the editor is open or the mark is pressed
  std::int32_t number = -1;    // the value number (option number, typed number, ...)
  std::uint8_t boundType = kGridBoundNone;
  std::uint8_t editorKind = kGridEditNone;
  std::uint8_t activeLook = 1;  // mark drawn in the active colour (0: inactive colour)
  void* boundVariable = nullptr;
  std::size_t boundCapacity = 0;  // bytes of a bound character buffer, terminator included
  bool boundIsBool = false;       // an 8-bit binding that stores into a bool
  std::string tooltip;
  COLORREF drawnBackground = kNoColor;  // background of the text in the last drawing
  std::uint8_t radioGroup = 255;
  std::uint8_t radioMayUncheck = 0;
  std::string options;  // "|name^number|name^number|"
  std::string lines[kGridTextLines];
};

// How line i of a multi-line cell is drawn.
struct MyListCtrlLineStyle {
  int fontIndex = 0;
  COLORREF color = 0;
  int xOffset = 0;
  int yOffset = 0;
  bool rightAligned = false;
};

// The record handed to the owner callback.
struct MyListCtrlEvent {
  int code = 0;  // 0: a cell's value changed; 1: an owner-edit cell asks the owner for a value
  MyListCtrl* list = nullptr;
  MyListCtrlCell* cell = nullptr;
  int column = 0;
  int row = 0;
  int kind = 0;          // the cell's editor kind
  int intValue = 0;      // code 0 only
  float floatValue = 0;  // code 0 only
  std::string text;      // the value text (code 0 only)
  std::string newText;   // filled by the owner for code 1
};

// For code 1 a non-zero result accepts newText; for code 0 the result is ignored.
using MyListCtrlCallback = int (*)(MyListCtrlEvent* event, void* userData);

struct GridFontInfo {
  std::string face;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  int height = 0;  // pixels (cell height)
  int width = 0;   // 0: the face's own proportions
  bool operator==(const GridFontInfo&) const = default;
};

// The grid's look and behaviour settings.
struct GridLook {
  int rowHeight = 20;
  bool rightToLeft = false;
  int defaultIconSize = 16;
  COLORREF activeMarkColor = 0xDF967A;
  COLORREF inactiveMarkColor = 0xBEBEBE;
  bool thickMarks = false;
  bool flatMarks = false;
  int markBoxWidth = 0;  // 0: row height + 1
  int markMargin = 0;
  float scale = 0.8f;
  COLORREF background = 0xFFFFFF;
  int valueLine = 1;
  COLORREF selectionColor = kNoColor;
  bool inverseText = true;
  COLORREF rowFrameColor = kNoColor;
  COLORREF cellFrameColor = kNoColor;
  int blendPercent = 0;
  bool highlightMarkedRow = false;
  int swatchLeft = 90, swatchRight = 100, swatchTop = -1, swatchBottom = 100;  // percent
  int fontNameLine = -1;
  int previewLine = -1;
  int cellBorderStyle = 0;  // 0: rectangle per cell, 1: horizontal lines, other: none
  MyListCtrlLineStyle lineStyles[kGridTextLines];

  // The width of a mark box in pixels.
  int MarkWidth() const { return markBoxWidth != 0 ? markBoxWidth : rowHeight + 1; }
};

// What a click on a cell's mark did, and what the window does next.
enum class GridMarkAction {
  kNone,          // no mark there
  kToggled,       // a check box or radio button changed; the window selects the row after
  kOpenEditor,    // option list or text: the window selects the row, then opens the editor
  kPickColor,     // the window runs the colour dialog (the cell is active meanwhile)
  kEditedByOwner  // the owner callback did the editing
};

// The 200 ms / 30 s rules of the grid's tooltip.
class GridTooltipTimer {
 public:
  enum class Action { kNone, kUpdate, kRecreate };
  // Decides what a new tooltip text at time nowMs asks of the tooltip window and remembers it.
  Action Decide(const std::string& text, std::int64_t nowMs);
  const std::string& LastText() const { return m_lastText; }

 private:
  std::int64_t m_lastUpdate = 0;
  std::string m_lastText;
};

// ---- helpers -------------------------------------------------------------------------------

// The decimal number at the start of a text (leading blanks and a sign allowed; 0 when none).
int GridReadInt(std::string_view text);
// The floating-point number at the start of a text (0 when none).
float GridReadFloat(std::string_view text);
// "%f" without regard to the locale: 1.5 gives "1.500000".
std::string GridFormatFloat(float value);
// What is left of typing into a cell bound to a number: digits, a '-' in the first position
// and '.' in any later position.
std::string GridFilterNumberText(std::string_view text);
// The face of a font-name line: the text before its first " - ".
std::string GridPreviewFaceName(std::string_view fontNameLine);

// The entries of an option list ("|name^number|..."), in order.
struct GridOption {
  std::string name;
  int number = 0;
  bool operator==(const GridOption&) const = default;
};
std::vector<GridOption> GridParseOptions(std::string_view options);

// ---- the shared colours of the colour dialogs ----------------------------------------------

// The 16 custom colours every colour dialog of the program shares. The first call loads them
// from g_ColorPalette; afterwards they keep what the user set during the run.
COLORREF* SharedCustomColors();
// Forgets the loaded colours, so that the next SharedCustomColors() loads them again (tests).
void ResetSharedCustomColorsForTests();

// ---- the main window's title in developer mode ---------------------------------------------

// The main window installs the function that sets its title (Windows-1255); an empty function
// removes it. Returns the previous one.
using MainTitleSetter = std::function<void(const std::string& title)>;
MainTitleSetter SetMainTitleSetter(MainTitleSetter setter);
// In developer mode (g_DebugMode) with Ctrl held, shows a picked colour in the main window's
// title as "Color: %d  (0x%x)". Returns whether the title was set.
bool ShowColorInMainTitle(COLORREF color, bool ctrlDown);

// ---- the grid ------------------------------------------------------------------------------

class GridModel {
 public:
  GridModel();
  virtual ~GridModel();
  GridModel(const GridModel&) = delete;
  GridModel& operator=(const GridModel&) = delete;

  // Prepares the grid once (the window adds its own steps). header is -1 for no coloured
  // header, background and cellFrame kNoColor for none.
  virtual bool Init(bool checkBoxes, int columns, int rowHeight, bool rightToLeft, int iconSize, int header,
                    COLORREF background, COLORREF cellFrame);
  bool IsInitialised() const { return m_initialised; }

  // Adds a font to the table and returns its index. An identical font returns the index it
  // has already; a new font when the table holds 32 is refused with -1. An empty or null face
  // is "arial".
  int AddFont(const char* face, bool bold, bool underline, bool italic, int height, int width);
  int FontCount() const { return static_cast<int>(m_fonts.size()); }
  const GridFontInfo& Font(int index) const;  // font 0 for an index outside the table
  int FontHeight(int index) const { return Font(index).height; }

  void SetRowHeight(int height);
  void SetValueLine(int line);
  void SetScale(float factor);
  void SetGridStyle(COLORREF activeColor, COLORREF inactiveColor, bool thick, bool flat, int boxSize, int margin);
  void SetColumnStyle(int line, COLORREF color, int fontIndex, int xOffset, int yOffset, bool rightAligned);
  void SetSelectionLook(COLORREF selectionColor, bool inverseText, COLORREF rowFrameColor, int blendPercent);
  void SetHighlightMarkedRow(bool on);
  void SetFontPreviewColumns(int fontNameLine, int previewLine);
  void SetEditorRectPercent(int left, int right, int top, int bottom);
  void SetCellBorderStyle(int style);
  void SetOwnerCallback(MyListCtrlCallback callback, void* userData);
  // The grid's background colour (cells without a colour of their own take it when drawn).
  void SetBackgroundColor(COLORREF color);
  const GridLook& Look() const { return m_look; }

  // ---- columns and rows ----
  void SetColumnCount(int n);
  int GetColumnCount() const { return m_columnCount; }
  void SetColumnWidth(int column, int width);
  int GetStoredColumnWidth(int column) const;  // negative: right-aligned
  const std::string& GetColumnTitle(int column) const;
  // Applies the stored titles, widths and alignments to the window's columns.
  virtual void RebuildColumns() {}
  // Inserts a row at row (-1: after the last) and returns its index, -1 when row is invalid.
  int AddItem(int row = -1);
  int GetItemCount() const { return static_cast<int>(m_rows.size()); }
  void DeleteItem(int row);
  void DeleteAllItems();

  // ---- cells ----
  // The cell at a position; outside the table the blank cell (reset first) with orBlank,
  // nullptr without. Writes into the blank cell never reach the table.
  MyListCtrlCell* GetCell(int column, int row, bool orBlank = true);
  const MyListCtrlCell* FindCell(int column, int row) const;  // nullptr outside the table
  void SetText(int column, int row, const std::string& text, int line = 0);
  std::string GetText(int column, int row, int line = 0) const;
  bool SetCellTextColor(int column, int row, COLORREF color);
  bool SetCellBackColor(int column, int row, COLORREF color);
  bool SetCellFont(int column, int row, int index);
  bool SetCellIndent(int column, int row, int steps);
  // The icon numbers are the window's; width 0 (and height 0) give the default icon size.
  bool SetCellIconNumber(int column, int row, int icon, int width, int height);
  void SetCellTooltip(int column, int row, const std::string& text);
  std::string GetCellTooltip(int column, int row) const;

  // ---- marked row ----
  int GetMarkedRow() const { return m_markedRow; }
  void SetMarkedRow(int row) { m_markedRow = row; }

  // ---- editors and values ----
  void SetCellCheckBox(int column, int row, bool activeLook);
  void SetCellOptionList(int column, int row, bool activeLook);
  void SetCellTextEdit(int column, int row, bool activeLook);
  void SetCellColorPicker(int column, int row, bool activeLook);
  void SetCellRadio(int column, int row, bool activeLook, int group, bool mayUncheck);
  void SetCellCallbackEditor(int column, int row, bool activeLook);
  // A null name empties the option list; otherwise "name^number|" is appended.
  void SetCellOptions(int column, int row, const char* name, int number);
  // Binds a variable (no exchange yet). A character buffer (type 4) needs its capacity in
  // bytes; a binding that cannot be made safely is refused with false.
  bool BindCellData(int column, int row, void* variable, int type, std::size_t capacity = 0);
  bool BindCellData(int column, int row, std::int32_t* variable);
  bool BindCellData(int column, int row, std::uint8_t* variable);
  bool BindCellData(int column, int row, bool* variable);
  bool BindCellData(int column, int row, float* variable);
  bool BindCellData(int column, int row, std::string* variable);
  bool BindCellBuffer(int column, int row, char* buffer, std::size_t capacity);

  void SetCellChecked(int column, int row, bool checked);
  void SetCheckedQuietly(int column, int row, bool checked);
  bool IsCheckBoxChecked(int column, int row) const;
  bool IsRadioChecked(int column, int row) const;
  int GetCellValue(int column, int row) const;
  void SetCellNumber(int column, int row, int number);
  static std::string OptionNameForNumber(std::string_view options, int number);
  void CommitCellValue(int column, int row, const std::string& text, int number);
  void CellChanged(int column, int row);
  void ExchangeCellData(int column, int row, bool toVariable, bool notify);
  void UpdateBoundData(bool toVariables, bool notify);
  int NotifyOwner(int code, int column, int row, MyListCtrlCell* cell, MyListCtrlEvent* event);
  void EditByCallback(int column, int row);
  // A colour chosen in the colour dialog for a colour cell: the value line becomes the colour
  // in decimal and the change is reported; in developer mode with Ctrl the main window's title
  // shows it.
  void ApplyPickedColor(int column, int row, COLORREF color, bool ctrlDown);

  // Whether x pixels into a cell lie on its mark.
  bool IsOnMark(const MyListCtrlCell& cell, int xInCell) const;
  // Sets or clears the flag that draws a cell's mark pressed.
  void SetCellActive(int column, int row, bool active);
  // A click on the mark of a cell: toggles check boxes and radio buttons (with Ctrl a check
  // box gives its new state to the same column of every other selected row), sets the active
  // flag of the other kinds and tells the window what to open.
  GridMarkAction ClickMark(int column, int row, bool ctrlDown);

  // ---- the in-place editor ----
  int EditingColumn() const { return m_editColumn; }
  int EditingRow() const { return m_editRow; }
  const MyListCtrlCell* EditingCell() const { return m_editCell; }
  // Records the cell whose editor opens (closing an open one with its value first).
  void BeginEditing(int column, int row);
  // Ends the editor: with commit the editor's value (from the window) is committed, with close
  // the editing state ends and the editor window is hidden.
  void EndCellEdit(bool commit, bool close);
  // The text editor's text changed. Returns the text the field must show when it differs from
  // text (filtered, or without line breaks); the value follows the typing.
  struct EditChange {
    bool replaceText = false;
    std::string text;
  };
  EditChange OnEditTextChanged(const std::string& text);

  // ---- the quiet flag ----
  bool IsQuiet() const { return m_quiet; }

  // Asks the window to repaint a row (the drawing moves the marked row this way).
  void RequestRowRepaint(int row) { GridRepaintRow(row); }

 protected:
  // Window side. The defaults do nothing, so the model works on its own.
  virtual void GridRepaint(bool /*erase*/) {}
  virtual void GridRepaintCell(int /*column*/, int /*row*/, bool /*erase*/) {}
  virtual void GridRepaintRow(int /*row*/) {}
  virtual void GridRedrawMark(int /*column*/, int /*row*/, bool /*now*/) {}
  virtual void GridRowInserted(int /*row*/) {}
  virtual void GridRowDeleted(int /*row*/) {}
  // The window's columns follow the count (new ones with an empty title and the stored width).
  virtual void GridColumnCountChanged(int /*count*/) {}
  virtual void GridColumnWidthChanged(int /*column*/, int /*width*/) {}
  virtual void GridRowHeightChanged() {}
  // The open editor's value: the option list's chosen text and number, or the text field's
  // text. False when the option list has no chosen item.
  virtual bool GridEditorValue(int /*kind*/, std::string& /*text*/, int& /*number*/) { return false; }
  virtual void GridEditorClosed(int /*kind*/) {}
  virtual bool GridIsRowSelected(int /*row*/) const { return false; }
  virtual MyListCtrl* GridList() { return nullptr; }

 private:
  struct Row {
    std::vector<MyListCtrlCell> cells;
  };
  MyListCtrlCell* CellAt(int column, int row);
  void SetEditor(int column, int row, bool activeLook, std::uint8_t kind);
  void StoreValueLine(int column, int row, const std::string& text);
  void RecountLines(MyListCtrlCell& cell);
  void EnsureInitialised();

  GridLook m_look;
  bool m_initialised = false;
  int m_columnCount = 0;
  std::string m_titles[kGridMaxColumns];
  int m_widths[kGridMaxColumns];
  std::vector<GridFontInfo> m_fonts;
  std::vector<std::unique_ptr<Row>> m_rows;
  MyListCtrlCell m_blank;
  int m_markedRow = -1;
  bool m_quiet = false;
  MyListCtrlCallback m_callback = nullptr;
  void* m_userData = nullptr;
  int m_editColumn = -1;
  int m_editRow = -1;
  MyListCtrlCell* m_editCell = nullptr;
};
