// The logic of the tree selection dialog, without its window: up to 256 items with their shown
// texts, the check flags of the caller and the mark words exchanged in an item's text, the keys
// of the tree, and the short status word after each change. Texts are Windows-1255.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "skin/dialogs/DialogCore.h"

class TreeSelectionCore : public DialogCore {
 public:
  static constexpr unsigned kDialogId = 233;
  static constexpr int kMaxItems = 256;
  static constexpr int kTreeId = 1018;
  static constexpr int kAllId = 1004;
  static constexpr int kNoneId = 1003;
  static constexpr int kStatusId = 1550;
  static constexpr unsigned kTimerId = 0;
  static constexpr int kTimerMs = 100;
  static constexpr int kStatusTicks = 3;

  // The keys the dialog catches before the tree.
  enum Key : int { kKeyEnter = 13, kKeySpace = 32, kKeyAll = 'A', kKeyNone = 'N' };

  // Set by the caller.
  std::array<std::string, kMaxItems> texts;
  int count = 0;
  int initialIndex = 0;  // also the result after OK
  std::string title;
  std::string checkedMark;
  std::string uncheckedMark;
  bool* checkFlags = nullptr;  // one per item, changed in place; null for a single choice

  // The number of items shown: count within 0 to 256.
  int ItemCount() const;
  bool HasChecks() const { return checkFlags != nullptr; }
  // An item's text as the tree shows it: every "''" becomes '"'.
  static std::string DisplayText(const std::string& text);
  // The window's caption: the title, or the resource's "בחר חלון" when it is empty.
  std::string Caption() const;

  // As the dialog opens: the shown texts, the empty status, the 100 ms timer.
  void Init();
  const std::string& ShownText(int index) const { return shown_[static_cast<std::size_t>(index)]; }
  const std::string& StatusText() const { return status_; }
  int Countdown() const { return countdown_; }

  // A key pressed in the dialog with the tree's selected item (-1 for none): true when consumed.
  bool OnKeyDown(int key, bool ctrl, int selectedIndex);
  // OK (also Enter and a double click): true when the dialog closed.
  bool Confirm(int selectedIndex);
  void Cancel() { EndDialogWith(kIdCancel); }
  // "All" and "None".
  void MarkAll(bool checked);
  void OnTick();

  static std::string OkText();
  static std::string CancelText();
  static std::string AllText();
  static std::string NoneText();
  static std::string WaitText();

 protected:
  // The window: an item's text in the tree, the status field's text, the focus.
  virtual void SetTreeItemText(int index, const std::string& text) {
    (void)index;
    (void)text;
  }
  virtual void SetStatusField(const std::string& text) { (void)text; }
  virtual void FocusStatus() {}
  virtual void FocusTree() {}

 private:
  void Mark(int index, bool checked);
  void ChangeStep();
  std::array<std::string, kMaxItems> shown_;
  std::string status_;
  int countdown_ = 0;
};
