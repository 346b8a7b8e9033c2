// Windows-1252, the Western code page: the one other code page that documents handed to the
// programs (rich text from a word processor) commonly use for their 8-bit text. Decoding only;
// the programs keep their text in Windows-1255 (CodePage.h).
#pragma once

namespace cp1252 {

// The Unicode code point of one Windows-1252 byte; the five unassigned bytes decode to the C1
// code point of the same value.
char32_t ToCodePoint(unsigned char byte);

}  // namespace cp1252
