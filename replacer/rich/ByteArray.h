// A growable array of bytes: the rich-text model's text and attribute arrays. Growth that
// fails leaves the array empty (Reserve) or drops the byte (Push), never throws.
#pragma once

#include <cstddef>

namespace replacer {

class ByteArray {
 public:
  ByteArray() = default;
  ~ByteArray();
  ByteArray(const ByteArray&) = delete;
  ByteArray& operator=(const ByteArray&) = delete;

  // Room for n bytes; with setLength the length becomes n first. n = 0 returns null; a block
  // large enough already is kept; otherwise it is reallocated to n + 32 bytes. On failure the
  // length and capacity become 0 and null is returned.
  unsigned char* Reserve(int n, bool setLength);
  void Assign(const unsigned char* data, int n);
  // Appends a byte, growing by 1,000,000 bytes when full; a failed growth drops the byte.
  void Push(unsigned char byte);
  // Appends the byte at pos, or 0 when pos is outside the array.
  void PushCopyOf(int pos);
  // Shortens to n when 0 <= n < length.
  void Truncate(int n);
  void Clear() { length_ = 0; }
  // Positions 1 .. length-1 whose byte differs from the one before; *nonZero gets the number
  // of bytes that are not 0.
  int CountChanges(int* nonZero) const;
  unsigned char* Data() { return data_; }
  const unsigned char* Data() const { return data_; }
  int Length() const { return length_; }
  unsigned char operator[](int i) const { return data_[i]; }
  unsigned char& operator[](int i) { return data_[i]; }

  // Makes the next n growths fail (tests of the out-of-memory paths).
  static void FailNextReserves(int n);

 private:
  unsigned char* data_ = nullptr;
  int length_ = 0;
  int capacity_ = 0;
};

}  // namespace replacer
