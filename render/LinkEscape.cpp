/*
 * Turns a book line that holds a link escape into HTML. RenderLinkEscape calls ParseLinkEscape,
 * which cuts the line at the letter and the "-->", decodes the field between them with
 * LinkEscapeTranscode and splits the result at its first two bars. The flags then select the tags,
 * which are closed in the reverse of the order in which they were opened, so that they nest.
 */
#include "render/LinkEscape.h"

#include <cstdio>

std::string LinkEscapeTranscode(std::string_view text, bool decode) {
  std::string out;
  if (!decode) {
    out.reserve(text.size() * 2);
    for (unsigned char b : text) {
      if (b == 0) break;  // the text ends at its NUL byte
      // The low nibble goes first: 'a' is 0x61, so it becomes 'B' (1) and then 'G' (6).
      out += static_cast<char>('A' + (b & 15));
      out += static_cast<char>('A' + (b >> 4));
    }
    return out;
  }
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    unsigned c1 = static_cast<unsigned char>(text[i]), c2 = static_cast<unsigned char>(text[i + 1]);
    // Letters outside 'A' to 'P' are not rejected: the unsigned subtraction wraps and the mask
    // keeps the low byte, so each pair yields some byte. "BG" gives 1 | (6 << 4), which is 0x61.
    unsigned char b = static_cast<unsigned char>(((c1 - 'A') | ((c2 - 'A') << 4)) & 0xFF);
    if (b == 0) break;
    out += static_cast<char>(b);
  }
  return out;
}

long ReadEscapeFlags(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Once the value reaches 100000000, further digits are passed over without being added. The
    // largest result is therefore 999999999, which fits a 32-bit long.
    if (value < 100000000L) value = value * 10 + (s[i] - '0');
  }
  return negative ? -value : value;
}

LinkEscapeFields ParseLinkEscape(std::string_view line) {
  LinkEscapeFields f;
  if (line.substr(0, kLinkEscapeLeadIn.size()) != kLinkEscapeLeadIn) return f;
  f.isEscape = true;
  std::size_t cut = line.find_first_of("\r\n");
  // The line end is cut off before the search for "-->", so that a later line cannot close this
  // escape and the visible text carries no CR or LF.
  if (cut != std::string_view::npos) line = line.substr(0, cut);
  if (line.size() > kLinkEscapeLeadIn.size()) f.letter = line[kLinkEscapeLeadIn.size()];
  const std::size_t fieldStart = kLinkEscapeLeadIn.size() + 1;
  if (line.size() < fieldStart) return f;
  // The search starts after the letter. In "<!--ex-->" the first '-' counts as the letter, and the
  // "->" that remains does not close the escape.
  std::size_t close = line.find("-->", fieldStart);
  if (close == std::string_view::npos) return f;
  f.closed = true;
  f.visibleText = std::string(line.substr(close + 3));
  std::string plain = LinkEscapeTranscode(line.substr(fieldStart, close - fieldStart), true);
  // Without a bar the whole field is read as the flags and the link stays empty. "5|12" gives
  // flags 5 and link "12"; bars after the second one belong to the tooltip.
  std::size_t bar1 = plain.find('|');
  f.flags = ReadEscapeFlags(std::string_view(plain).substr(0, bar1));
  if (bar1 != std::string::npos) {
    std::size_t bar2 = plain.find('|', bar1 + 1);
    if (bar2 == std::string::npos) {
      f.link = plain.substr(bar1 + 1);
    } else {
      f.link = plain.substr(bar1 + 1, bar2 - bar1 - 1);
      f.tooltip = plain.substr(bar2 + 1);
    }
  }
  return f;
}

namespace {

void AppendAttributeText(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

}  // namespace

std::string RenderLinkEscape(std::string_view line) {
  LinkEscapeFields f = ParseLinkEscape(line);
  if (!f.isEscape) return std::string(line);
  if (!f.closed) {
    std::size_t cut = line.find_first_of("\r\n");
    return std::string(line.substr(0, cut));
  }
  // A negative number wraps to its two's complement bits, so -1 turns on every style.
  const unsigned flags = static_cast<unsigned>(f.flags);
  std::string out;
  out.reserve(f.visibleText.size() + f.link.size() + 96);
  if (flags & kEscBold) out += "<b>";
  if (flags & kEscUnderline) out += "<u>";
  if (flags & kEscItalic) out += "<i>";
  if (flags & kEscSmall) out += "<small>";
  if (flags & kEscBig) out += "<big>";
  // The three colour bits mix into one colour: red with blue gives #ff00ff, green alone gives
  // #00b200.
  const bool coloured = (flags & (kEscRed | kEscGreen | kEscBlue)) != 0;
  if (coloured) {
    char span[48];
    std::snprintf(span, sizeof span, "<span style=\"color:#%02x%02x%02x;\">", (flags & kEscRed) ? 0xFF : 0,
                  (flags & kEscGreen) ? 0xB2 : 0, (flags & kEscBlue) ? 0xFF : 0);
    out += span;
  }
  const bool linked = !f.link.empty();
  if (linked) {
    out += "<a href=\"#";
    AppendAttributeText(out, f.link);
    out += "!\">";
  }
  out += f.visibleText;
  if (linked) out += "</a>";
  if (coloured) out += "</span>";
  if (flags & kEscBig) out += "</big>";
  if (flags & kEscSmall) out += "</small>";
  if (flags & kEscItalic) out += "</i>";
  if (flags & kEscUnderline) out += "</u>";
  if (flags & kEscBold) out += "</b>";
  return out;
}
