/*
 * Drives a tree of items that either offers a single choice or carries a check flag for each item.
 * Init prepares the shown texts and starts a timer that keeps ticking. Key presses and MarkAll
 * change the caller's flags and the mark words in the shown texts together, then ChangeStep shows
 * a wait word and moves the focus to it. OnTick later clears the word and returns the focus to the
 * tree.
 */
#include "skin/dialogs/TreeSelection.h"

#include <algorithm>

#include "foundation/text/utils.h"
#include "platform/CodePage.h"

namespace {}  // namespace

// The clamp keeps every loop and index test within the fixed arrays, whatever count the caller
// sets.
int TreeSelectionCore::ItemCount() const { return std::clamp(count, 0, kMaxItems); }

std::string TreeSelectionCore::DisplayText(const std::string& text) { return ReplaceAllText(text, "''", "\""); }

std::string TreeSelectionCore::Caption() const { return title.empty() ? cp1255::W("בחר חלון") : title; }

void TreeSelectionCore::Init() {
  for (int i = 0; i < ItemCount(); ++i)
    shown_[static_cast<std::size_t>(i)] = DisplayText(texts[static_cast<std::size_t>(i)]);
  status_.clear();
  countdown_ = 0;
  StartDialogTimer(kTimerId, kTimerMs);
}

void TreeSelectionCore::Mark(int index, bool checked) {
  std::string& text = shown_[static_cast<std::size_t>(index)];
  // The check state is visible only as a word in the text, so one mark is replaced by the other; a
  // text without the old mark stays as it is.
  text = checked ? ReplaceAllText(text, uncheckedMark, checkedMark) : ReplaceAllText(text, checkedMark, uncheckedMark);
  SetTreeItemText(index, text);
}

void TreeSelectionCore::ChangeStep() {
  status_ = WaitText();
  SetStatusField(status_);
  FocusStatus();
  // Three ticks of 100 ms, so about 0.3 seconds; another change meanwhile starts the count again.
  countdown_ = kStatusTicks;
}

void TreeSelectionCore::MarkAll(bool checked) {
  if (!checkFlags) return;
  for (int i = 0; i < ItemCount(); ++i) {
    Mark(i, checked);
    checkFlags[i] = checked;
  }
  ChangeStep();
}

bool TreeSelectionCore::OnKeyDown(int key, bool ctrl, int selectedIndex) {
  if (key == kKeyEnter) {
    // Enter is consumed even when no valid item is selected and the dialog stays open.
    Confirm(selectedIndex);
    return true;
  }
  if (!checkFlags) return false;
  if (key == kKeySpace) {
    if (selectedIndex < 0 || selectedIndex >= ItemCount()) return true;
    if (!ctrl) {
      checkFlags[selectedIndex] = !checkFlags[selectedIndex];
      Mark(selectedIndex, checkFlags[selectedIndex]);
    } else {
      // Ctrl+Space gives all items the opposite of the selected item's flag. It is read before the
      // loop, which overwrites that flag too.
      const bool state = !checkFlags[selectedIndex];
      for (int i = 0; i < ItemCount(); ++i) {
        Mark(i, state);
        checkFlags[i] = state;
      }
    }
    ChangeStep();
    return true;
  }
  if (key == kKeyAll || key == kKeyNone) {
    MarkAll(key == kKeyAll);
    return true;
  }
  return false;
}

bool TreeSelectionCore::Confirm(int selectedIndex) {
  if (selectedIndex < 0 || selectedIndex >= ItemCount()) return false;
  // Written only on a valid OK, so Cancel leaves the caller's initial index untouched.
  initialIndex = selectedIndex;
  EndDialogWith(kIdOk);
  return true;
}

void TreeSelectionCore::OnTick() {
  // Zero means that no status is showing; without this test the idle ticks would count below zero.
  if (countdown_ == 0) return;
  if (--countdown_ == 0) {
    FocusTree();
    status_.clear();
    SetStatusField(status_);
  }
}

std::string TreeSelectionCore::OkText() { return cp1255::W("בצע"); }
std::string TreeSelectionCore::CancelText() { return cp1255::W("בטל"); }
std::string TreeSelectionCore::AllText() { return cp1255::W("הכל"); }
std::string TreeSelectionCore::NoneText() { return cp1255::W("כלום"); }
std::string TreeSelectionCore::WaitText() { return cp1255::W("המתן"); }
