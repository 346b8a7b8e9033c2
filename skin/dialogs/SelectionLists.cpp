/*
 * Holds the state and decisions behind two list dialogs. In the first, BuildRows takes the rows
 * from a record file or from the caller's names; Confirm then stores the choice, while MoveUp and
 * MoveDown exchange entries in the caller's arrays and in the rows together. In the second, Init
 * copies the caller's flags into private checks, which are edited there and written back only by
 * Accept, SaveAndExit or CopyToAll. One process-wide handler, set through SetCopyToAllHandler,
 * receives the flags on CopyToAll.
 */
#include "skin/dialogs/SelectionLists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/text/SharedTextBuffer.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

constexpr std::size_t kMinRecordFileSize = 10;

CopyToAllHandler& CopyHandler() {
  static CopyToAllHandler handler;
  return handler;
}

}  // namespace

std::vector<std::string> ParseSelectionRecords(std::string_view text) {
  std::vector<std::string> rows;
  // Starts at 1 because the test below looks at the character before.
  std::size_t i = 1;
  while (i < text.size()) {
    if (text[i] == '#' && text[i - 1] == '\n') {
      const std::size_t end = text.find("^^", i + 1);
      if (end == std::string_view::npos) break;
      // For "\n#ab^^" the '#' is at 1 and end is 4, so the row is the 2 characters from index 2,
      // "ab", and the scan resumes at 6.
      rows.emplace_back(text.substr(i + 1, end - i - 1));
      i = end + 2;
      continue;
    }
    ++i;
  }
  return rows;
}

std::vector<std::string> LoadSelectionRecordFile(std::string_view path) {
  const plat::FileInfo info = plat::Stat(path);
  // The upper bound keeps size + 10 within an int for the buffer request below.
  if (!info.exists || info.isFolder || info.size < kMinRecordFileSize || info.size > 0x7FFFFF00u) return {};
  const std::size_t size = static_cast<std::size_t>(info.size);
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return {};
  char* buffer = GetSharedTextBuffer(static_cast<int>(size + 10));
  std::size_t got = 0;
  if (buffer) got = std::fread(buffer, 1, size, f);
  std::fclose(f);
  if (!buffer || got != size) return {};
  std::memset(buffer + size, 0, 10);
  // The rows are copies, so they stay valid when the shared buffer is used again.
  return ParseSelectionRecords(std::string_view(buffer, size));
}

CursorPlacement PlaceAtCursor(int w, int h, int cursorX, int cursorY, int desktopHeight) {
  CursorPlacement p;
  p.left = cursorX - w + 17;
  p.top = cursorY + 16;
  // With h 200, cursor y 700 and a desktop of 900, the top would be 716 and the bottom 916, past
  // 868, so the top becomes 700 - 200 - 8 = 492.
  if (desktopHeight > 0 && p.top + h > desktopHeight - 32) p.top = cursorY - h - 8;
  return p;
}

// ---- SelectionListCore ----

void SelectionListCore::BuildRows() {
  rows_.clear();
  initialRow_ = -1;
  if (mode == kPickRecord) {
    rows_ = LoadSelectionRecordFile(filePath);
    for (std::size_t r = 0; r < rows_.size(); ++r)
      if (rows_[r] == initialSelection) initialRow_ = static_cast<int>(r);
  } else if (names) {
    for (int r = 0; r < count; ++r) rows_.push_back(names[r]);
  }
}

bool SelectionListCore::Confirm(int selectedRow) {
  // Moves have already changed the caller's arrays, so there is nothing to store and no selection
  // is needed.
  if (mode == kReorder) return true;
  if (selectedRow < 0 || selectedRow >= static_cast<int>(rows_.size())) return false;
  chosenText = rows_[static_cast<std::size_t>(selectedRow)];
  chosenRow = selectedRow;
  return true;
}

// Exchanges two entries in the caller's arrays and in rows_, so that a row's index stays valid for
// all three. Both indexes must already be in range; MoveUp and MoveDown check them.
int SelectionListCore::Swap(int a, int b) {
  if (names) std::swap(names[a], names[b]);
  if (values) std::swap(values[a], values[b]);
  std::swap(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
  return b;
}

int SelectionListCore::MoveUp(int selectedRow) {
  // The smaller of the two sizes bounds both the caller's arrays and rows_; without names there
  // are no rows and nothing moves.
  const int n = std::min(count, static_cast<int>(rows_.size()));
  if (mode != kReorder || selectedRow < 1 || selectedRow >= n) return -1;
  return Swap(selectedRow, selectedRow - 1);
}

int SelectionListCore::MoveDown(int selectedRow) {
  const int n = std::min(count, static_cast<int>(rows_.size()));
  if (mode != kReorder || selectedRow < 0 || selectedRow >= n - 1) return -1;
  return Swap(selectedRow, selectedRow + 1);
}

std::string SelectionListCore::OkText() { return cp1255::W("אשר"); }
std::string SelectionListCore::CancelText() { return cp1255::W("בטל"); }

// ---- GenSelectionListCore ----

CopyToAllHandler SetCopyToAllHandler(CopyToAllHandler handler) {
  // The old handler is handed back so that a caller can put it back later.
  CopyToAllHandler previous = std::move(CopyHandler());
  CopyHandler() = std::move(handler);
  return previous;
}

void GenSelectionListCore::Init() {
  saveAndExit = false;
  // A negative count gives no checks, and a null flag array leaves every check off.
  checks_.assign(static_cast<std::size_t>(std::max(count, 0)), false);
  for (int r = 0; r < count; ++r) checks_[static_cast<std::size_t>(r)] = checked && checked[r];
}

void GenSelectionListCore::SetCheck(int row, bool on) {
  if (row >= 0 && row < RowCount()) checks_[static_cast<std::size_t>(row)] = on;
}

void GenSelectionListCore::CheckAll(bool on) { checks_.assign(checks_.size(), on); }

void GenSelectionListCore::CopyChecksOut() {
  if (!checked) return;
  // Runs over the checks made by Init, so the caller's array must still hold that many flags.
  for (int r = 0; r < RowCount(); ++r) checked[r] = checks_[static_cast<std::size_t>(r)];
}

void GenSelectionListCore::Accept() { CopyChecksOut(); }

void GenSelectionListCore::SaveAndExit() {
  saveAndExit = true;
  Accept();
}

void GenSelectionListCore::CopyToAll() {
  // The handler reads the caller's flags, since a std::vector<bool> has no bool array to pass;
  // they must be brought up to date first.
  CopyChecksOut();
  if (!names || !checked) return;
  // The renderer's store of hidden commentaries lies above the dialogs: the program installs
  // it as the handler at start-up.
  if (CopyHandler()) CopyHandler()(names, checked, count, bookId);
}
