// Hebrew numerals and gematria over Windows-1255 text (the letters are the bytes 0xE0 to 0xFA,
// final forms included; a final letter has the value of its ordinary form).
#pragma once

#include <string>
#include <string_view>

// The numeral of n modulo 1,000 (empty for 0 and below): hundreds, tens and units as letters,
// 15 and 16 as "טו" and "טז", no geresh or gershayim. The hundreds from 500 up are written with
// ת and the rest: 500 "תק", 600 "תר", 700 "תש", 800 "תת", 900 "תתק".
std::string HebrewNumber(int n);
// The value of the first word: with skipLeading the bytes before the first Hebrew letter are
// passed over; the letters are added up to the first byte that is not a letter.
int GematriaOfWord(std::string_view text, bool skipLeading);
// The sum of the values of every Hebrew letter in the text; other bytes are ignored.
int GematriaOfText(std::string_view text);
