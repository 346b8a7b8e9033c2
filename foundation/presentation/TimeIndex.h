// The events of a presentation sorted by time, and the event in effect at the current time of
// the lesson that plays with it. Seeking forward and backward walks only over the entries
// between the old and the new time, so following a playing lesson costs next to nothing.
#pragma once

#include <cstdint>
#include <vector>

class TimeIndex {
 public:
  // What an entry carries: a book id, an event index, a mark.
  using Value = int;

  struct Entry {
    Value value = 0;
    Value predecessor = 0;  // the value of the entry before it after sorting
    double time = 0;        // tenths of a second
  };

  struct SeekResult {
    Value value = 0;
    bool found = false;
  };

  static constexpr int kGrowBy = 100;

  TimeIndex();

  // Appends a value at a time in seconds and marks the index unsorted. False when memory for
  // the entries cannot be had (the entries added before are kept).
  bool Add(double timeSeconds, Value value);
  // Sorts by time (stable), links each entry to its predecessor (startValue for the first) and
  // resets the cursor. Nothing happens when no entry was ever added.
  void Sort(Value startValue);
  // The value of the last entry whose time is at or before the given time, with true;
  // startValue and false when no entry has been passed since the last reset. An unsorted index
  // is sorted first.
  SeekResult Seek(double timeSeconds, Value startValue);
  // The value alone.
  Value SeekValue(double timeSeconds, Value startValue) { return Seek(timeSeconds, startValue).value; }

  // Resets the cursor: last position -1, cursor 0, no current value, found flag clear; with
  // clearAll also no entries.
  void Reset(bool clearAll);

  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  bool IsUnsorted() const { return unsorted_; }
  int Cursor() const { return cursor_; }
  int LastPosition() const { return lastPosition_; }
  const Entry& EntryAt(int i) const { return entries_[static_cast<std::size_t>(i)]; }

 protected:
  std::vector<Entry> entries_;
  int count_ = 0;
  int capacity_ = 0;
  bool unsorted_ = true;
  int cursor_ = 0;
  int lastPosition_ = -1;
  Value currentValue_ = 0;
  bool found_ = false;
};
