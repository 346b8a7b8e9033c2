/*
 * Holds one line of text as a global table of letters, draws it as two HTML pages and applies the
 * clicks made on them. ParseTaamimLetters fills the table, the two page builders only read it, and
 * SerializeTaamimLetters turns it back into a line. The pages and ApplyTaamimPaneCommand are tied
 * by the link texts: the number after "#select_" is a table index, the one after "#sel_taam_" a
 * mark's code point or 0. Parsing does not reset the selection, so the caller has to.
 */
#include "bibletools/cantillation/TaamimEditorPages.h"

#include <cstdio>

#include "render/BookTextFilters.h"

std::vector<TaamimLetter> g_TaamimLetters;
int g_TaamimLetterCount = 0;
int g_TaamimSelected = -1;
int g_TaamimFontSize = 40;

namespace {

bool IsLetter(unsigned char c) { return c >= 0xE0 && c <= 0xFA; }
bool IsPoint(unsigned char c) { return c >= 0xC0 && c <= 0xD3; }

// Testing against the count as well makes an index left from a longer line count as no selection.
bool HasSelection() { return g_TaamimSelected >= 0 && g_TaamimSelected < g_TaamimLetterCount; }

std::string Px(int size) { return std::to_string(size) + "px"; }

// A page declares its code page right after its opening element, as every page of the program.
std::string WithCharset(std::string_view html, std::string_view body) {
  std::string page(html);
  page += "<meta http-equiv='Content-Type' content='text/html; charset=windows-1255'>";
  page += body;
  return page;
}

}  // namespace

void ParseTaamimLetters(std::string_view text) {
  g_TaamimLetters.clear();
  int symbols = 0;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (IsLetter(c) || c == ' ') {
      g_TaamimLetters.push_back({ch, {}, 0, true});
      symbols = 0;
    } else if (IsPoint(c)) {
      // Points join the latest entry, whatever its kind, so they come back in the same place when
      // the line is written.
      if (!g_TaamimLetters.empty()) g_TaamimLetters.back().marks += ch;
    } else if (c == '+' || c == '\\') {
      if (g_TaamimLetters.empty()) continue;
      // The symbols are bits, lowest first: '+' sets its bit and a backslash only moves on, so
      // plus, backslash, plus gives 1 + 4 = 5. Counting goes on past six, which keeps later
      // symbols from changing the code.
      if (symbols < 6 && c == '+') g_TaamimLetters.back().code += 1 << symbols;
      ++symbols;
    } else {
      // Anything else becomes an entry that cannot be clicked, so that the serialized line still
      // contains it.
      g_TaamimLetters.push_back({ch, {}, 0, false});
      symbols = 0;
    }
  }
  g_TaamimLetterCount = static_cast<int>(g_TaamimLetters.size());
}

std::string SerializeTaamimLetters() {
  std::string out;
  for (int i = 0; i < g_TaamimLetterCount; ++i) {
    const TaamimLetter& l = g_TaamimLetters[i];
    out += l.character;
    out += l.marks;
    out += TaamCodeToSymbols(l.code);
  }
  return out;
}

std::string BuildTaamimTextPage() {
  const std::string fs = Px(g_TaamimFontSize), fs2 = Px(g_TaamimFontSize / 2);
  std::string page = WithCharset(
      "<html dir='rtl' style='border-style:none; padding:4px; margin:0px; overflow:hidden; font-family:Ezra SIL SR; "
      "font-size:40px;'>",
      "<body style='border-style:none; padding:4px; margin:0px;  font-family:Ezra SIL SR; font-size:" + fs + ";'>");
  for (int i = 0; i < g_TaamimLetterCount; ++i) {
    const TaamimLetter& l = g_TaamimLetters[i];
    const bool link = l.clickable && l.character != ' ';
    // The index in the link is what ApplyTaamimPaneCommand reads back for pane 1. Blanks are
    // parsed as clickable but get no link here, so they are drawn small and grey like the other
    // characters.
    if (link) page += "<a href='#select_" + std::to_string(i) + "!' style='text-decoration:none; color:black;'>";
    else page += "<span style='color:#aaaaaa; font-size:" + fs2 + ";'>";
    if (i == g_TaamimSelected) page += "<span style='background-color:RGB(190,238,255); '>";
    // Angle brackets in the line would otherwise be read by the browser as tags.
    if (l.character == '<') page += "&lt;";
    else if (l.character == '>') page += "&gt;";
    else page += l.character;
    page += l.marks;
    if (l.code != 0) {
      // The mark's own code point (the upper and lower dots among the numbers 1 to 10 too).
      const int codePoint = TaamCodeToUnicode(l.code, false);
      // When the lookup gives 0, the number is the code plus 1400, so code 25 becomes 1425.
      page += "&#" + std::to_string(codePoint ? codePoint : l.code + 1400);
    }
    if (i == g_TaamimSelected) page += "</span>";
    page += link ? "</a>" : "</span>";
  }
  page += "</body></html>";
  return page;
}

std::string BuildTaamimMarkTablePage() {
  std::string page =
      WithCharset("<html dir='rtl' style='border-style:none; padding:4px; margin:0px; overflow:hidden;'>",
                  "<body style='padding:4px; margin:0px; overflow:hidden;'>");
  page +=
      "<center><table width='100%' style = 'margin:0px; padding:0px; font-size:42px; text-align:right; "
      "font-family:Ezra SIL SR; overflow:hidden;'><tr>";
  const bool selected = HasSelection();
  // With nothing selected, the marks are shown on an alef.
  const char letter = selected ? g_TaamimLetters[g_TaamimSelected].character : static_cast<char>(0xE0);
  char cell[512];
  // There are two rows of 16 cells, 1425 to 1440 and 1441 to 1456. The last number is not drawn as
  // a mark: its place holds the red cell, whose link number 0 clears the mark.
  for (int v = 1425; v <= 1456; ++v) {
    if (v == 1441) page += "</tr><tr>";
    if (v == 1456) {
      std::snprintf(cell, sizeof cell,
                    "<td width='6%%' style='background-color:RGB(255,50,50); color:white;'><center>%sx%s</center></td>",
                    "<a href='#sel_taam_0!' style='text-decoration:none; color:RGB(255,255,255); font-family:arial;'>",
                    "</a>");
      page += cell;
      break;
    }
    // Code 30 lights cell 1430. Codes 1 to 10 match no cell, because the table starts at 1425.
    const bool current = selected && g_TaamimLetters[g_TaamimSelected].code + 1400 == v;
    const std::string link =
        "<a href='#sel_taam_" + std::to_string(v) + "!' style='text-decoration:none; color:RGB(0,102,204);'>";
    std::snprintf(cell, sizeof cell,
                  "<td width='6%%' style='background-color:%s; color:%s;'><center>%s%c&#%d%s</center></td>",
                  current ? "RGB(255,200,65)" : "#eeeeee", current ? "RGB(255,14,159)" : "RGB(0,102,204)", link.c_str(),
                  letter, v, "</a>");
    page += cell;
  }
  page += "</tr></table></center></body></html>";
  return page;
}

bool ApplyTaamimPaneCommand(int pane, std::string_view command) {
  const std::size_t start = command.find_first_of("0123456789");
  if (start == std::string_view::npos) return false;
  long n = 0;
  // Digits stop being added once n reaches 100,000,000, so n stays below 1,000,000,000 and fits a
  // 32-bit long.
  for (std::size_t i = start; i < command.size() && command[i] >= '0' && command[i] <= '9'; ++i)
    if (n < 100000000) n = n * 10 + (command[i] - '0');
  if (pane == 0) {
    // A mark click while no letter is selected changes nothing.
    if (HasSelection()) g_TaamimLetters[g_TaamimSelected].code = n == 0 ? 0 : static_cast<int>(n - 1400);
    return true;
  }
  // A letter number outside the table is ignored.
  if (n >= g_TaamimLetterCount) return false;
  g_TaamimSelected = static_cast<int>(n);
  return true;
}
