#include "foundation/text/HebrewNumber.h"

#include <string>

#include "platform/CodePage.h"

namespace {

// The value of each byte 0xE0 (alef) to 0xFA (tav), in code-page order.
constexpr int kLetterValue[27] = {
    1,  2,  3,  4,  5,  6,   7,   8,   9,    // א ב ג ד ה ו ז ח ט
    10, 20, 20, 30, 40, 40,  50,  50,  60,   // י ך כ ל ם מ ן נ ס
    70, 80, 80, 90, 90, 100, 200, 300, 400,  // ע ף פ ץ צ ק ר ש ת
};

int LetterValue(unsigned char c) { return cp1255::IsHebrewLetter(c) ? kLetterValue[c - 0xE0] : 0; }

// The letters of the digits, as Windows-1255 bytes.
struct NumeralLetters {
  std::string units = cp1255::W("אבגדהוזחט");
  std::string tens = cp1255::W("יכלמנסעפצ");
  std::string hundreds = cp1255::W("קרשת");
  std::string fifteen = cp1255::W("טו");
  std::string sixteen = cp1255::W("טז");
};

const NumeralLetters& Letters() {
  static const NumeralLetters letters;
  return letters;
}

}  // namespace

std::string HebrewNumber(int n) {
  std::string out;
  if (n <= 0) return out;
  const NumeralLetters& l = Letters();
  n %= 1000;
  int h = n / 100, t = (n / 10) % 10, u = n % 10;
  // 500 to 900: a tav for each 400, then the rest of the hundreds.
  for (; h > 4; h -= 4) out += l.hundreds[3];
  if (h > 0) out += l.hundreds[static_cast<std::size_t>(h - 1)];
  if (t == 1 && (u == 5 || u == 6)) return out + (u == 5 ? l.fifteen : l.sixteen);
  if (t > 0) out += l.tens[static_cast<std::size_t>(t - 1)];
  if (u > 0) out += l.units[static_cast<std::size_t>(u - 1)];
  return out;
}

int GematriaOfWord(std::string_view text, bool skipLeading) {
  std::size_t i = 0;
  if (skipLeading)
    while (i < text.size() && !cp1255::IsHebrewLetter(static_cast<unsigned char>(text[i]))) ++i;
  int sum = 0;
  for (; i < text.size() && cp1255::IsHebrewLetter(static_cast<unsigned char>(text[i])); ++i)
    sum += LetterValue(static_cast<unsigned char>(text[i]));
  return sum;
}

int GematriaOfText(std::string_view text) {
  int sum = 0;
  for (char c : text) sum += LetterValue(static_cast<unsigned char>(c));
  return sum;
}
