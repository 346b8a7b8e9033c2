// Link escapes: a book line "<!--ex", an escape letter, an encoded field, "-->" and the visible
// text. The field encodes "%d|%s|%s": style flags, a link target and a tooltip. Every byte of
// the plain field becomes two letters, 'A' + low nibble then 'A' + high nibble.
#pragma once

#include <string>
#include <string_view>

// Style flags of an escape.
enum LinkEscapeFlags : unsigned {
  kEscBold = 1,
  kEscUnderline = 2,
  kEscItalic = 4,
  kEscSmall = 8,
  kEscBig = 16,
  kEscRed = 32,
  kEscGreen = 64,
  kEscBlue = 128,
};

inline constexpr std::string_view kLinkEscapeLeadIn = "<!--ex";

// Encodes (decode false) or decodes (decode true) a text. Decoding takes the letters in pairs;
// a single letter left at the end is ignored, and the decoded text ends at its first NUL byte
// as the field's reader sees it.
std::string LinkEscapeTranscode(std::string_view text, bool decode);

struct LinkEscapeFields {
  bool isEscape = false;  // the line begins with "<!--ex"
  bool closed = false;    // a "-->" follows the escape letter
  char letter = 0;
  long flags = 0;
  std::string link;
  std::string tooltip;
  std::string visibleText;  // after "-->" up to the first CR or LF
};

// Reads an escape line (its line end may be part of it).
LinkEscapeFields ParseLinkEscape(std::string_view line);
// The flags number of a decoded field, read like C atol (blanks, a sign, digits; 0 for none).
long ReadEscapeFlags(std::string_view decodedField);

// The HTML of one book line: a line that is no escape comes back unchanged (line end included);
// an escape without "-->" comes back cut at its first CR or LF; an escape gives its style tags,
// colour span and link around the visible text. The link target is written inside the
// attribute with '"', '&', '<' and '>' as character references, so that whatever bytes the
// field decodes to, the page gets exactly one link whose target is the encoded text.
std::string RenderLinkEscape(std::string_view line);
