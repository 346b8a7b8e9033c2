// The letters of the letter-skip code: the Windows-1255 bytes 0xE0-0xFA, final forms folded into
// their ordinary letters, and their codes 1-22 in alphabet order (every other byte has code 0).
#pragma once

#include <cstdint>

namespace skipletters {

// The byte the research buffers hold outside the text: not a letter (code 0).
constexpr std::uint8_t kFiller = 251;

inline bool IsLetter(std::uint8_t c) { return c >= 0xE0 && c <= 0xFA; }

// ך→כ, ם→מ, ן→נ, ף→פ, ץ→צ; every other byte as it is.
inline std::uint8_t Fold(std::uint8_t c) {
  switch (c) {
    case 0xEA: return 0xEB;
    case 0xED: return 0xEE;
    case 0xEF: return 0xF0;
    case 0xF3: return 0xF4;
    case 0xF5: return 0xF6;
    default: return c;
  }
}

// 1 (א) to 22 (ת); a final form has the code of its ordinary letter; 0 for any other byte.
inline int Code(std::uint8_t c) {
  static constexpr std::uint8_t kCodes[27] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 11, 12, 13,
                                              13, 14, 14, 15, 16, 17, 17, 18, 18, 19, 20, 21, 22};
  return IsLetter(c) ? kCodes[c - 0xE0] : 0;
}

}  // namespace skipletters
