// The logic of the two pick-list dialogs, without their windows: the record file of the
// one-column list and its rows, the reordering of the caller's arrays, the choice on OK; and for
// the list of check boxes, its checks, the copy into the caller's flags, "Copy to all" and the
// placement of the dialog at the mouse cursor. Texts are Windows-1255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/draw/Color.h"

// The rows of a record file: a record starts with a '#' that follows a line feed (the text's very
// first character never starts one) and ends before the next "^^"; a record without its "^^"
// ends the parsing. Text outside records is ignored. The text is taken by its length, so NUL
// bytes inside it neither end the parsing nor are lost.
std::vector<std::string> ParseSelectionRecords(std::string_view text);

// Reads the record file whole into the shared text buffer and parses it. A missing file, one that
// cannot be read whole, one shorter than 10 bytes, or no buffer gives no rows.
std::vector<std::string> LoadSelectionRecordFile(std::string_view path);

// Where a dialog of width w and height h opens at the cursor: its right edge at cursor x + 16 and
// its top at cursor y + 16; when its bottom would then pass the desktop's height less 32, it opens
// above the cursor, its bottom at cursor y - 8. A desktop height of 0 or less is unknown.
struct CursorPlacement {
  int left = 0;
  int top = 0;
};
CursorPlacement PlaceAtCursor(int w, int h, int cursorX, int cursorY, int desktopHeight);

class SelectionListCore {
 public:
  static constexpr unsigned kDialogId = 185;
  static constexpr int kListId = 1002;
  static constexpr int kUpId = 1307;
  static constexpr int kDownId = 1001;
  static constexpr int kColumnWidth = 1024;

  enum Mode : int { kPickRecord = 0, kReorder = 1, kPickEntry = 2 };

  // Set by the caller before the dialog runs.
  int mode = kPickRecord;
  std::string* names = nullptr;    // modes 1 and 2; reordered in place in mode 1
  std::int32_t* values = nullptr;  // the same length as names (may be null)
  int count = 0;
  std::string initialSelection;  // mode 0: the row with this text is selected
  std::string filePath;          // mode 0: the record file
  std::string title;

  // Results of modes 0 and 2.
  std::string chosenText;
  int chosenRow = -1;

  // Fills rows (and initialRow) as the dialog opens.
  void BuildRows();
  const std::vector<std::string>& Rows() const { return rows_; }
  // The row to select at the start: the last row equal to the initial selection (mode 0), or -1.
  int InitialRow() const { return initialRow_; }

  bool ShowsMoveButtons() const { return mode == kReorder; }
  bool DoubleClickActsAsOk() const { return mode != kReorder; }
  // OK with the selected row (-1 for none): true when the dialog closes with OK. Modes 0 and 2
  // stay open without a selection.
  bool Confirm(int selectedRow);
  // Move the selected row up or down in mode 1: the pair in the caller's arrays and the rows
  // are exchanged. Returns the row to select now, or -1 when nothing moved.
  int MoveUp(int selectedRow);
  int MoveDown(int selectedRow);

  static std::string OkText();
  static std::string CancelText();

 private:
  int Swap(int a, int b);
  std::vector<std::string> rows_;
  int initialRow_ = -1;
};

// "Copy to all": the handler that applies the choice to the book and its commentary set. The
// main window installs the renderer's GlobalSetUndisplayedCommentaries at start-up; without a
// handler the button only keeps the checks.
using CopyToAllHandler = std::function<void(const std::string* names, const bool* shown, int count, int bookId)>;
CopyToAllHandler SetCopyToAllHandler(CopyToAllHandler handler);

class GenSelectionListCore {
 public:
  static constexpr unsigned kDialogId = 175;
  static constexpr int kListId = 1182;
  static constexpr int kAllId = 1004;
  static constexpr int kNoneId = 1003;
  static constexpr int kSaveAndExitId = 1070;
  static constexpr int kCopyToAllId = 1316;
  static constexpr int kColumnWidth = 160;
  static constexpr COLORREF kListColor = RGB(220, 233, 255);

  // Set by the caller.
  std::string title;
  std::string* names = nullptr;
  bool* checked = nullptr;  // one flag per name; written on OK and on "Copy to all"
  int count = 0;
  bool optionFlag = false;  // shows "SaveOnly" and "CopyToAll"
  int bookId = 0;
  // Result: the dialog was closed with "Save and exit".
  bool saveAndExit = false;

  // As the dialog opens: the flag cleared, one check per name from the caller's flags.
  void Init();
  int RowCount() const { return static_cast<int>(checks_.size()); }
  bool Check(int row) const { return row >= 0 && row < RowCount() && checks_[static_cast<std::size_t>(row)]; }
  void SetCheck(int row, bool on);
  void CheckAll(bool on);
  // OK: the checks into the caller's flags.
  void Accept();
  // "Save and exit": the flag set, then as OK.
  void SaveAndExit();
  // "Copy to all": the checks into the caller's flags and on to the handler; the dialog stays.
  void CopyToAll();

 private:
  void CopyChecksOut();
  std::vector<bool> checks_;
};
