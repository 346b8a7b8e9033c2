/*
 * Keeps values with their times and finds the one in effect at a given time by moving a cursor.
 * Add appends and marks the list unsorted, and the next Seek sorts it. After that cursor_ is the
 * number of entries passed.
 */
#include "foundation/presentation/TimeIndex.h"

#include <algorithm>
#include <new>
#include <stdexcept>

TimeIndex::TimeIndex() { TimeIndex::Reset(true); }

void TimeIndex::Reset(bool clearAll) {
  lastPosition_ = -1;
  cursor_ = 0;
  currentValue_ = 0;
  found_ = false;
  if (clearAll) count_ = 0;
}

bool TimeIndex::Add(double timeSeconds, Value value) {
  // The array grows 100 elements at a time; those from count_ on are spare.
  if (count_ >= capacity_) {
    try {
      entries_.resize(static_cast<std::size_t>(capacity_) + kGrowBy);
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
    capacity_ += kGrowBy;
  }
  Entry& e = entries_[static_cast<std::size_t>(count_++)];
  e.value = value;
  e.predecessor = 0;
  e.time = timeSeconds * 10.0;
  unsorted_ = true;
  return true;
}

void TimeIndex::Sort(Value startValue) {
  if (capacity_ == 0) return;
  std::stable_sort(entries_.begin(), entries_.begin() + count_,
                   [](const Entry& a, const Entry& b) { return a.time < b.time; });
  for (int i = 0; i < count_; ++i)
    entries_[static_cast<std::size_t>(i)].predecessor =
        i == 0 ? startValue : entries_[static_cast<std::size_t>(i - 1)].value;
  Reset(false);
  unsorted_ = false;
}

TimeIndex::SeekResult TimeIndex::Seek(double timeSeconds, Value startValue) {
  if (unsorted_) Sort(startValue);
  // Cut to whole tenths: 2.57 seconds gives 25.
  const int t = static_cast<int>(timeSeconds * 10.0);
  if (t < lastPosition_) {
    // Stepping back over an entry restores its predecessor: with A at 10 and B at 20, going from
    // 25 to 15 takes cursor_ from 2 to 1 and gives A.
    while (cursor_ > 0 && t < entries_[static_cast<std::size_t>(cursor_ - 1)].time) {
      --cursor_;
      currentValue_ = entries_[static_cast<std::size_t>(cursor_)].predecessor;
      found_ = true;
    }
  } else {
    while (cursor_ < count_ && t >= entries_[static_cast<std::size_t>(cursor_)].time) {
      currentValue_ = entries_[static_cast<std::size_t>(cursor_)].value;
      ++cursor_;
      found_ = true;
    }
  }
  lastPosition_ = t;
  if (found_) return {currentValue_, true};
  return {startValue, false};
}
