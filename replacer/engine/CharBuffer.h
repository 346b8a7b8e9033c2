// The engine's growable byte buffer. Its storage always has one zero byte behind the
// capacity, so Data() is also a zero-terminated text. Lengths are 32-bit, as the script
// engine's texts are; a request beyond that, or a failed allocation, stores nothing and marks
// the buffer failed, so that the step that built it can keep the text it had.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace replacer {

class CharBuffer {
 public:
  // Appending grows the storage in steps of at least this many bytes.
  static constexpr std::int32_t kGrowStep = 1000000;

  CharBuffer() = default;
  ~CharBuffer();
  CharBuffer(const CharBuffer&) = delete;
  CharBuffer& operator=(const CharBuffer&) = delete;
  CharBuffer(CharBuffer&& other) noexcept;
  CharBuffer& operator=(CharBuffer&& other) noexcept;
  void Swap(CharBuffer& other) noexcept;

  // Room for n bytes; the data, or nullptr for n = 0 or when the storage cannot be had.
  char* Reserve(std::int64_t n);
  // The content becomes the n bytes (n = 0 leaves the old content).
  void Assign(const char* bytes, std::int64_t n);
  void Assign(std::string_view bytes) { Assign(bytes.data(), static_cast<std::int64_t>(bytes.size())); }
  void Append(const char* bytes, std::int64_t n);
  void Append(std::string_view bytes) { Append(bytes.data(), static_cast<std::int64_t>(bytes.size())); }
  void AppendChar(char c);
  // A zero-terminated text without its zero.
  void AppendString(const char* text);
  // Length 0; the storage is kept.
  void Clear() {
    length_ = 0;
    failed_ = false;
  }
  // Drops zero bytes from the end of the content.
  void TrimTrailingNuls();
  // Length n when 0 <= n < length.
  void Truncate(std::int64_t n);

  const char* Data() const { return data_ ? data_ : ""; }
  std::int32_t Length() const { return length_; }
  std::int32_t Capacity() const { return capacity_; }
  bool Empty() const { return length_ == 0; }
  std::string_view View() const { return {Data(), static_cast<std::size_t>(length_)}; }
  std::string Str() const { return std::string(View()); }
  // An append or a reservation failed since the last Clear.
  bool Failed() const { return failed_; }
  // Marks the content as incomplete (an intermediate buffer failed).
  void MarkFailed() { failed_ = true; }

  // Largest capacity any buffer may take (default: the 32-bit limit). Fuzzing lowers it to
  // keep runaway scripts within memory; the engine itself never changes it.
  static void SetSizeLimit(std::int64_t bytes);
  static std::int64_t SizeLimit();

 private:
  bool Grow(std::int64_t needed);

  char* data_ = nullptr;
  std::int32_t length_ = 0;
  std::int32_t capacity_ = 0;
  bool failed_ = false;
};

}  // namespace replacer
