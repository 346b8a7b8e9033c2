// SHA-256 digests as 64 lower-case hexadecimal digits (the form update pages publish).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A digest of data given in pieces of any size.
class Sha256 {
 public:
  Sha256();
  void Update(std::string_view data);
  // The digest of the bytes given so far (more may follow).
  std::string Hex() const;

 private:
  std::uint32_t state_[8];
  std::uint64_t length_ = 0;  // the bytes given
  unsigned char block_[64];   // the start of a block not yet mixed in
  std::size_t used_ = 0;      // its bytes
};

std::string Sha256Hex(std::string_view data);
// The digest of a file's bytes; "" when it cannot be read.
std::string FileSha256Hex(std::string_view path);
// Whether the text is 64 hexadecimal digits.
bool IsSha256Hex(std::string_view text);
// Two digests are the same one (letter case aside); an empty or malformed one matches nothing.
bool SameSha256(std::string_view a, std::string_view b);
