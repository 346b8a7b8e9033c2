// Windows-1255, the Hebrew code page of every book, settings file and generated page.
// The core keeps text as the file holds it (one byte a character); the user interface and the
// file system speak Unicode. These functions are the only place where the two meet.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cp1255 {

// The Unicode code point of one Windows-1255 byte. Every byte decodes to exactly one code
// point: letters, points and accents stay separate (nothing is composed). Bytes the code page
// leaves unassigned decode to the C1 or Latin-1 code point of the same value, so that any byte
// string survives a round trip.
char32_t ToCodePoint(unsigned char byte);

// The byte for a code point, or -1 when the code page has none.
int FromCodePoint(char32_t cp);

// Windows-1255 bytes to UTF-8.
std::string ToUtf8(std::string_view text);

// UTF-8 to Windows-1255. A character the code page cannot hold, and every byte of a malformed
// UTF-8 sequence, becomes '?'; their number is added to *unmappable when it is given.
std::string FromUtf8(std::string_view utf8, std::size_t* unmappable = nullptr);

// Windows-1255 bytes to UTF-32 and back (same rules as above).
std::u32string ToUtf32(std::string_view text);
std::string FromUtf32(std::u32string_view text, std::size_t* unmappable = nullptr);

// Converts a fixed UTF-8 text of the source code (a Hebrew message, a page text) to the
// bytes the files and pages hold. Source files are UTF-8; this is the one way such texts
// enter the Windows-1255 world.
inline std::string W(std::string_view utf8) { return FromUtf8(utf8); }

// Classification of Windows-1255 bytes.
inline bool IsHebrewLetter(unsigned char c) { return c >= 0xE0 && c <= 0xFA; }
inline bool IsNiqqud(unsigned char c) { return c >= 0xC0 && c <= 0xD3; }

}  // namespace cp1255

// cp1255::W of a fixed text that is used again and again (a page built line by line): converted
// at its first use and kept for the rest of the run, one copy for each place it stands.
#define W1255(utf8)                                       \
  ([]() -> const std::string& {                           \
    static const std::string converted = cp1255::W(utf8); \
    return converted;                                     \
  }())
