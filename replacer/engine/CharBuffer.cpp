#include "replacer/engine/CharBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace replacer {

namespace {
std::int64_t g_sizeLimit = std::numeric_limits<std::int32_t>::max() - 1;
}

void CharBuffer::SetSizeLimit(std::int64_t bytes) {
  const std::int64_t top = std::numeric_limits<std::int32_t>::max() - 1;
  g_sizeLimit = bytes <= 0 || bytes > top ? top : bytes;
}

std::int64_t CharBuffer::SizeLimit() { return g_sizeLimit; }

CharBuffer::~CharBuffer() { std::free(data_); }

CharBuffer::CharBuffer(CharBuffer&& other) noexcept { Swap(other); }

CharBuffer& CharBuffer::operator=(CharBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = nullptr;
    length_ = capacity_ = 0;
    failed_ = false;
    Swap(other);
  }
  return *this;
}

void CharBuffer::Swap(CharBuffer& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(length_, other.length_);
  std::swap(capacity_, other.capacity_);
  std::swap(failed_, other.failed_);
}

char* CharBuffer::Reserve(std::int64_t n) {
  if (n <= 0) return nullptr;
  if (capacity_ >= n) return data_;
  if (n > g_sizeLimit) {
    failed_ = true;
    return nullptr;
  }
  char* grown = static_cast<char*>(std::realloc(data_, static_cast<std::size_t>(n) + 1));
  if (!grown) {
    // The old content stays; the caller stores nothing more.
    failed_ = true;
    return nullptr;
  }
  data_ = grown;
  capacity_ = static_cast<std::int32_t>(n);
  data_[capacity_] = 0;
  return data_;
}

bool CharBuffer::Grow(std::int64_t needed) {
  if (needed <= capacity_) return true;
  // Steps of a million bytes, or half the present size for large texts, so that a long run of
  // appends does not copy the whole content again and again.
  std::int64_t step = capacity_ / 2;
  if (step < kGrowStep) step = kGrowStep;
  std::int64_t want = capacity_ + step;
  if (want < needed) want = needed;
  // Near the limit, grow to the limit at once rather than one append at a time.
  if (want > g_sizeLimit) want = needed > g_sizeLimit ? needed : g_sizeLimit;
  return Reserve(want) != nullptr;
}

void CharBuffer::Assign(const char* bytes, std::int64_t n) {
  if (n <= 0) return;
  if (!Reserve(n)) return;
  std::memmove(data_, bytes, static_cast<std::size_t>(n));
  length_ = static_cast<std::int32_t>(n);
}

void CharBuffer::Append(const char* bytes, std::int64_t n) {
  if (n <= 0) return;
  if (!Grow(std::int64_t{length_} + n)) return;
  std::memcpy(data_ + length_, bytes, static_cast<std::size_t>(n));
  length_ += static_cast<std::int32_t>(n);
}

void CharBuffer::AppendChar(char c) {
  if (length_ >= capacity_ && !Grow(std::int64_t{length_} + 1)) return;
  data_[length_++] = c;
}

void CharBuffer::AppendString(const char* text) {
  if (text) Append(text, static_cast<std::int64_t>(std::strlen(text)));
}

void CharBuffer::TrimTrailingNuls() {
  while (length_ > 0 && data_[length_ - 1] == 0) --length_;
}

void CharBuffer::Truncate(std::int64_t n) {
  if (n >= 0 && n < length_) length_ = static_cast<std::int32_t>(n);
}

}  // namespace replacer
