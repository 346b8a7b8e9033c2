/*
 * Computes the numeric value of Hebrew text by several methods and finds the places in a book
 * where that value equals a target. RunGematriaService turns the searched value into a number,
 * reads the book once through a ServiceTextScan, and compares words, whole lines and runs of
 * neighbouring words with it, taking the values from GematriaByMethod. Word hits go to the report
 * during the scan, while verse hits gather in a string written after it. The pending header is
 * handed over only when there is a hit, so a search without one writes nothing.
 */
#include "research/GematriaService.h"

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/HebrewNumber.h"
#include "platform/CodePage.h"
#include "research/AcronymServices.h"
#include "research/ServiceExecutor.h"

using cp1255::W;

namespace {

constexpr int kSimpleInAlphabet[22] = {1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  20,
                                       30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400};
// Spelled-out values, in the order of the alphabet text (22 letters, then ם ן ץ ף ך).
constexpr int kMilui[27] = {111, 412, 83, 434, 6,   12,  67,  418, 409, 20,  100, 74, 80, 106,
                            120, 130, 81, 104, 186, 510, 360, 406, 80,  106, 104, 81, 100};
// The ordinary letter of each final form, as an alphabet position.
constexpr int kFinalOrdinary[5] = {12, 13, 17, 16, 10};

// Per-byte value tables of the methods that are table sums; index byte - 0xE0.
struct MethodTables {
  // Byte order differs from alphabet order because Windows-1255 puts each final form just before
  // its ordinary letter, so the constructor finds every slot from the encoded byte and not from
  // the alphabet position.
  std::array<int, 27> simple{}, milui{}, units{}, squares{}, kidmi{};
  MethodTables() {
    const std::string alphabet = W("אבגדהוזחטיכלמנסעפצקרשתםןץףך");
    int cumulative[22];
    int sum = 0;
    // Running totals of the simple values: 1, 3, 6, 10 for the first four letters.
    for (int i = 0; i < 22; ++i) cumulative[i] = sum += kSimpleInAlphabet[i];
    for (int pos = 0; pos < 27 && pos < static_cast<int>(alphabet.size()); ++pos) {
      // A final form takes the values of its ordinary letter: position 22 maps to 12, which is
      // worth 40. Only kMilui is read by pos itself, since it has entries of its own for the final
      // forms.
      const int ordinary = pos < 22 ? pos : kFinalOrdinary[pos - 22];
      const int at = static_cast<unsigned char>(alphabet[static_cast<std::size_t>(pos)]) - 0xE0;
      if (at < 0 || at >= 27) continue;
      const int value = kSimpleInAlphabet[ordinary];
      simple[at] = value;
      milui[at] = kMilui[pos];
      // Drops the trailing zeros, leaving one digit: 7 stays 7, 40 gives 4 and 300 gives 3.
      units[at] = value % 10 != 0 ? value % 10 : (value >= 100 ? value / 100 : value / 10);
      squares[at] = value * value;
      kidmi[at] = cumulative[ordinary];
    }
  }
};

const MethodTables& Tables() {
  // Built on the first call, so the encoding of the alphabet text does not run during static
  // initialization.
  static const MethodTables tables;
  return tables;
}

int TableSum(std::string_view text, const std::array<int, 27>& table) {
  int sum = 0;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Blanks, punctuation and other bytes outside the letter range add nothing. The test needs the
    // unsigned byte, as a plain char may be negative here.
    if (u >= 0xE0 && u <= 0xFA) sum += table[u - 0xE0];
  }
  return sum;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

int LeadingDigits(std::string_view text) {
  // The total is capped at the largest int after each digit, so the next multiplication by ten
  // still fits in a long long. Text with no leading digit gives 0.
  long long n = 0;
  for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i)
    n = std::min<long long>(n * 10 + (text[i] - '0'), 2147483647);
  return static_cast<int>(n);
}

// Reduces a number to 1 to 9: 20 gives 2 and 18 gives 9. Zero gives 9 as well, so the service
// tests for zero before calling it.
int ModNine(int v) {
  const int r = v % 9;
  return r == 0 ? 9 : r;
}

int HebrewLetterCount(std::string_view text) {
  int n = 0;
  for (char c : text) n += cp1255::IsHebrewLetter(static_cast<unsigned char>(c)) ? 1 : 0;
  return n;
}

std::string Number(int v) { return std::to_string(v); }

std::string SectionTitle(const std::string& name, const std::string& what, int v, const char* breaks) {
  return "<br><a href=\"#xxxxxx\"><Big><Big><b>" + name + " - " + what + " " + Number(v) + "</b></big></big></a>" +
         breaks;
}

}  // namespace

const std::string& GematriaMethodName(int method) {
  static const std::vector<std::string> names = {
      W("גימטריה פשוטה"), W("גימטריה קטנה"), W("גימטריה עם הכולל"), W("גימטריה במילוי"),   W("גימטריה עם מספר האותיות"),
      W("מספר מעוגל"),    W("מספר מרובע"),   W("מספר קדמי"),        W("כל סוגי הגימטריות")};
  static const std::string none;
  return method >= 0 && method < kGematriaMethodCount ? names[static_cast<std::size_t>(method)] : none;
}

int SimpleGematria(std::string_view text) {
  text = SkipBlanks(text);
  if (!text.empty() && IsDigit(text[0])) return LeadingDigits(text);
  return GematriaOfText(text);
}

int MiluiGematria(std::string_view text) { return TableSum(text, Tables().milui); }
int SmallNumberGematria(std::string_view text) { return TableSum(text, Tables().units); }
int SquareGematria(std::string_view text) { return TableSum(text, Tables().squares); }
int KidmiGematria(std::string_view text) { return TableSum(text, Tables().kidmi); }

// Two letters worth 10 and 8 give 18 by method 0, 9 by 1, 19 by 2, 438 by 3, 20 by 4, 9 by 5, 164
// by 6 and 91 by 7. Methods 1 and 2 change numbers too, so they are handled before the shortcut
// that returns a leading number as it stands.
int GematriaByMethod(std::string_view text, int method) {
  text = SkipBlanks(text);
  const bool digit = !text.empty() && IsDigit(text[0]);
  switch (method) {
    case 0: return SimpleGematria(text);
    case 1:
      if (digit) return ModNine(LeadingDigits(text));
      // Text that starts with neither a digit nor a letter has no value by this method, even if
      // letters follow.
      if (!text.empty() && cp1255::IsHebrewLetter(static_cast<unsigned char>(text[0])))
        return ModNine(SimpleGematria(text));
      return 0;
    case 2: return SimpleGematria(text) + 1;
    // 8 names a set of methods and has no value of its own; a caller has to run the members one at
    // a time.
    case 8: return 0;
    default: break;
  }
  if (digit) return LeadingDigits(text);
  switch (method) {
    case 3: return MiluiGematria(text);
    case 4: return SimpleGematria(text) + HebrewLetterCount(text);
    case 5: return SmallNumberGematria(text);
    case 6: return SquareGematria(text);
    case 7: return KidmiGematria(text);
    default: return 0;
  }
}

std::string RunGematriaService(const std::string&, const std::string& bookId, std::FILE* bookFile, HtmlReport* report,
                               ConfigFile* request, int, const std::string& value, int method,
                               std::string* pendingHeader) {
  // 1. The options.
  if (bookFile) std::rewind(bookFile);
  // With no request every option is off.
  auto option = [request](const char* key) { return request && request->GetInt("Parameters", key, "0") != 0; };
  const bool words = option("SearchedWords");
  const bool parts = option("SearchParts");
  const bool verses = option("SearchPsukim");
  const bool byMethod = option("FirstTranslationDependsMode");
  // 2.-3. The target and the method's name.
  int v = 0;
  if (!value.empty() && cp1255::IsHebrewLetter(static_cast<unsigned char>(value[0]))) {
    // A target given in letters is read by its simple value unless the option asks for the chosen
    // method. Method 1 always reduces the target, here and for a number below, because its word
    // values stay within 1 to 9: a typed 26 becomes 8.
    v = byMethod || method == 1 ? GematriaByMethod(value, method) : SimpleGematria(value);
  } else {
    v = LeadingDigits(value);
    if (method == 1 && v != 0) v = ModNine(v);
  }
  const std::string& name = GematriaMethodName(method);
  // 4. The head's description.
  if (!report) {
    std::string d = name + ", ";
    if (words) d += W("מילים בודדות. ");
    if (parts) d += W("חלקי פסוקים ופסוקים שלמים. ");
    if (verses) d += W("פסוקים שלמים. ");
    return d;
  }
  // 5.
  if (v == 0 || !bookFile) return {};
  // 6.-7. One pass over the book: single words are written as they are found, the verse
  // results are kept and written after them, as two passes in that order would write them.
  // The word values of a line serve both (for a line without '"' the blank-separated words are
  // the service words).
  std::string line, word, verseOut;
  std::vector<std::string> found;
  std::unordered_set<std::string> seen;
  std::vector<int> values;
  // One title serves both kinds of verse hit; whole verses decide the wording when both options
  // are on.
  const std::string title =
      SectionTitle(name, verses ? W("פסוקים שלמים בערך") : W("חלקי פסוקים בערך"), v, "<BR><BR><BR>");
  ServiceTextScan scan(bookFile);
  // The link is made from the scan's current position, so this has to run while the scan is still
  // on the line of the hit.
  auto verseHit = [&](const std::string& text) {
    if (verseOut.empty()) verseOut = title;
    verseOut += FormatServiceHitLink(bookId, scan.Level2(), scan.Level1());
    verseOut += text;
  };
  // Lists a word once, at its first appearance. The limit is tested before the insertion, so the
  // set stops growing with the list.
  auto foundWord = [&](const std::string& w) {
    if (found.size() >= kGematriaMaxFoundWords || !seen.insert(w).second) return;
    WritePendingServiceHeader(*report, pendingHeader);
    if (found.empty()) WriteServiceText(*report, SectionTitle(name, W("מילים בערך"), v, "<BR><BR>"));
    found.push_back(w);
    WriteServiceText(*report, w + "  <br>");
  };
  while (scan.Next(line)) {
    // Lines that begin with anything but a Hebrew letter are left out of the word search, yet
    // still count for verses and parts.
    const bool wordLine = words && !line.empty() && cp1255::IsHebrewLetter(static_cast<unsigned char>(line[0]));
    const bool quoted = line.find('"') != std::string::npos;
    values.clear();
    if (wordLine && quoted) {
      const char* cursor = line.c_str();
      while (NextServiceWord(cursor, word, " ", "", ""))
        if (GematriaByMethod(word, method) == v) foundWord(word);
    }
    if ((wordLine && !quoted) || parts) {
      std::size_t at = 0;
      // The word search needs every word of the line, whereas parts alone can stop at the limit.
      const std::size_t limit = wordLine && !quoted ? std::string::npos : kGematriaMaxPartWords;
      while (values.size() < limit) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) break;
        const std::size_t end = std::min(line.find(' ', at), line.size());
        const std::string_view w = std::string_view(line).substr(at, end - at);
        // This value hides the parameter of the same name; the target is in v.
        const int value = GematriaByMethod(w, method);
        if (wordLine && !quoted && value == v) foundWord(std::string(w));
        values.push_back(value);
        at = end;
      }
      // Trims what the unlimited word search collected, which bounds the nested loops over parts
      // below.
      if (values.size() > kGematriaMaxPartWords) values.resize(kGematriaMaxPartWords);
    }
    if (verses && GematriaByMethod(line, method) == v)
      verseHit("<span style='background-color:#FFF532';> " + line + ":</span><br><br><BR>");
    if (!parts) continue;
    // Tries each start word and extends the part to the right. With values 3, 5, 2, 0 and target
    // 7, the first start stops at 8, the second hits at 5 + 2 and again with the zero word added.
    for (std::size_t i = 0; i < values.size(); ++i) {
      long long sum = 0;
      for (std::size_t j = i; j < values.size(); ++j) {
        sum += values[j];
        // The sum is reduced at every step, 8 + 7 giving 6, so it can fall again and the early
        // exit below does not apply. An empty sum stays 0 instead of turning into 9.
        if (method == 1 && sum != 0) sum = ModNine(static_cast<int>(sum));
        if (sum == v)
          verseHit(HighlightServiceHit(1, line, static_cast<int>(i), static_cast<int>(j)) + ":<br><br><BR>");
        // Values are never negative: past the target a longer part only grows.
        if (method != 1 && sum > v) break;
      }
    }
  }
  if (!found.empty()) WriteServiceText(*report, "<BR>");
  // The header is handed over here too, since there may have been no word hit to do it.
  if (!verseOut.empty()) {
    WritePendingServiceHeader(*report, pendingHeader);
    WriteServiceText(*report, verseOut);
  }
  return {};
}
