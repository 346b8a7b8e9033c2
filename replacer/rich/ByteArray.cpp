/*
 * Holds bytes in one heap block that grows through Reserve; Assign and Push call it and take a
 * null return as failure. Clear and Truncate lower the length and leave the capacity, so later
 * writes reuse the block.
 */
#include "replacer/rich/ByteArray.h"

#include <cstdlib>
#include <cstring>

namespace replacer {

namespace {
int g_failReserves = 0;
}

void ByteArray::FailNextReserves(int n) { g_failReserves = n; }

ByteArray::~ByteArray() { std::free(data_); }

unsigned char* ByteArray::Reserve(int n, bool setLength) {
  if (setLength) length_ = n;
  if (n <= 0) return nullptr;
  if (capacity_ >= n) return data_;
  void* grown = nullptr;
  if (g_failReserves > 0) {
    --g_failReserves;
  } else {
    grown = std::realloc(data_, static_cast<std::size_t>(n) + 32);
  }
  // A failed realloc leaves the old block allocated, so it is freed here; the bytes held before
  // are lost with it.
  if (!grown) {
    std::free(data_);
    data_ = nullptr;
    length_ = 0;
    capacity_ = 0;
    return nullptr;
  }
  data_ = static_cast<unsigned char*>(grown);
  // Records n, not n + 32, so the 32 spare bytes are not counted as room.
  capacity_ = n;
  return data_;
}

void ByteArray::Assign(const unsigned char* data, int n) {
  if (n <= 0) {
    length_ = 0;
    return;
  }
  if (!Reserve(n, true)) return;
  std::memcpy(data_, data, static_cast<std::size_t>(n));
}

void ByteArray::Push(unsigned char byte) {
  if (length_ >= capacity_) {
    const int keep = length_;
    if (!Reserve(length_ + 1000000, false)) return;
    length_ = keep;
  }
  data_[length_++] = byte;
}

void ByteArray::PushCopyOf(int pos) { Push(pos >= 0 && pos < length_ ? data_[pos] : 0); }

void ByteArray::Truncate(int n) {
  if (n >= 0 && n < length_) length_ = n;
}

int ByteArray::CountChanges(int* nonZero) const {
  int changes = 0, set = 0;
  for (int i = 0; i < length_; ++i) {
    if (data_[i]) ++set;
    if (i > 0 && data_[i] != data_[i - 1]) ++changes;
  }
  if (nonZero) *nonZero = set;
  return changes;
}

}  // namespace replacer
