/*
 * Turns a RichDocument into HTML, turns HTML back into text and formats, and applies formatting
 * commands to the selection. Both writers walk the document from start to end, keep track of the
 * tags that are open, and write a tag only where a format changes. LoadHtml walks its input twice
 * with the same TagWalker: first to set the plain text, then to place formats at positions counted
 * in that text. Text is held one byte per character, so a byte count serves as a document
 * position. The functions keep no state between calls.
 */
#include "personal/RichTextHtml.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/CodePage.h"

namespace richhtml {

namespace {

// Run lengths to try, longest first. The final 1 guarantees that the walk moves on. For 300
// characters of one format with another format after them, the pieces are 256, 16, 16, 4, 4 and 4.
constexpr long kProbes[] = {1024, 256, 64, 16, 4, 1};

// Only three sizes survive in the book dialect: heights between the two limits get no tag, and
// larger or smaller ones fold into big or small. LoadHtml treats the second of the doubled tags as
// no change.
void AppendSizeOpen(std::string& out, int height) {
  if (height >= kRichBigHeight) out += "<big><big>";
  else if (height <= kRichSmallHeight) out += "<small><small>";
}

// Needs the height that was given to AppendSizeOpen, or the closing tags will not match.
void AppendSizeClose(std::string& out, int height) {
  if (height >= kRichBigHeight) out += "</big></big>";
  else if (height <= kRichSmallHeight) out += "</small></small>";
}

// '<', '>' and '&' as entities; each line break as "\r\n" (or breakTag and "\r\n").
void AppendText(std::string& out, std::string_view text, const char* breakTag) {
  // Dropping '\r' makes "\r\n" and '\n' give the same output. Escaping '&' keeps a literal "&lt;"
  // in the text intact, as "&amp;lt;".
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '\r': break;
      case '\n':
        out += breakTag;
        out += "\r\n";
        break;
      default: out += c;
    }
  }
}

// The effects and size of a run as the book dialect writes them.
struct DialectState {
  // Describes what is open in the output so far, not the run being read. The initial values stand
  // for no open tags: the normal height and colour 0 are written without any.
  bool bold = false, italic = false, underline = false;
  int height = kRichNormalHeight;
  COLORREF color = 0;
  bool span = false;
};

// Closes in the reverse of the order in which ToBookHtml opens: italic, underline, bold.
void CloseEffects(std::string& out, DialectState& s) {
  if (s.bold) out += "</b>";
  if (s.underline) out += "</u>";
  if (s.italic) out += "</i>";
  s.bold = s.underline = s.italic = false;
}

}  // namespace

// Leaves three div elements open, which PageTail closes, so the two must change together. The
// charset named here has to agree with the text bytes, which the writers copy unconverted.
std::string PageHead() {
  return "<html>"
         "<head> \t<meta http-equiv=Content-Type content=\"text/html; charset=windows-1255\"> </head>\n"
         "<style body-\"text/css\"> body{border-width: 1px;border-style:solid;border-color: #e6f1ff; "
         "background-color: #ffffff; font-family:David; } hr{height:2; color:RGB(173,200,234);} </style>\n"
         "<title>RitchText</title>\n"
         "<body lang=EN-US link=\"#3377cc\" vlink=\"#3377cc\" alink=\"#1464e6\" style=\"tab-interval:36.0pt; "
         "font-family: David;\" >\n"
         "<div class=Section1 dir=LTR > <div class=Section2 dir=RTL >\n"
         "<div style='text-align: justify; padding:15;'>";
}

std::string PageTail() { return "</div></div></div></body></html>"; }

// Takes the longest probed piece of one format at a time. Pieces that follow each other in the
// same format get no tags between them, because the state carries over.
std::string ToBookHtml(RichDocument& doc, bool wholePage) {
  std::string out;
  if (wholePage) out = PageHead();
  const long length = doc.Length();
  DialectState s;
  int brackets = 0;
  long pos = 0;
  while (pos < length) {
    long run = 1;
    for (long probe : kProbes) {
      // The cut at the end of the text keeps the last probe inside it. A single character needs no
      // query.
      run = std::min(probe, length - pos);
      if (run == 1 || doc.IsUniform(pos, run)) break;
    }
    const std::string text = doc.Text(pos, run);
    const RichFormat f = doc.FormatAt(pos);
    int height = f.height;
    // Brackets are counted only when they form a run of their own; inside a longer run they pass
    // as ordinary text.
    const char single = run == 1 && !text.empty() ? text[0] : 0;
    if (single == '[' || single == '(' || single == '{') ++brackets;
    // The height is chosen before a closing bracket lowers the count, so that bracket is still
    // written small. The count stays at zero when a closing bracket has no partner.
    if (brackets > 0) height = kRichSmallHeight;
    if ((single == ']' || single == '}' || single == ')') && brackets > 0) --brackets;

    if (f.color != s.color) {
      // The colour span is the outermost tag, so effects and size must be closed before it.
      // Resetting the height to normal lets the size be opened again inside the new span.
      CloseEffects(out, s);
      AppendSizeClose(out, s.height);
      s.height = kRichNormalHeight;
      if (s.span) out += "</span>";
      s.span = false;
      if (f.color != 0) {
        // The tag is always 29 characters long, as each colour part is one byte. Red, bold "ab" of
        // normal height becomes "<span style='color:#ff0000;'><b>ab</b></span>".
        char span[64];
        std::snprintf(span, sizeof span, "<span style='color:#%02x%02x%02x;'>", GetRValue(f.color), GetGValue(f.color),
                      GetBValue(f.color));
        out += span;
        s.span = true;
      }
      s.color = f.color;
    } else {
      if (s.bold && !f.bold) out += "</b>", s.bold = false;
      if (s.underline && !f.underline) out += "</u>", s.underline = false;
      if (s.italic && !f.italic) out += "</i>", s.italic = false;
      if (height != s.height) AppendSizeClose(out, s.height);
    }
    // Reached from both branches with the old size already closed, so only the opening tag is due.
    if (height != s.height) {
      AppendSizeOpen(out, height);
      s.height = height;
    }
    if (f.italic && !s.italic) out += "<i>", s.italic = true;
    if (f.underline && !s.underline) out += "<u>", s.underline = true;
    if (f.bold && !s.bold) out += "<b>", s.bold = true;
    AppendText(out, text, wholePage ? "<br>" : "");
    pos += run;
  }
  CloseEffects(out, s);
  AppendSizeClose(out, s.height);
  if (s.span) out += "</span>";
  if (wholePage) out += PageTail();
  return out;
}

// Goes character by character and puts colour, size and face into one span. A change in any of the
// three closes the effects and the span, and the effects still in force are opened again inside
// the next one.
std::string GetHtml(RichDocument& doc, bool wholePage) {
  std::string out;
  if (wholePage) out = PageHead();
  const long length = doc.Length();
  bool bold = false, italic = false, underline = false, span = false;
  COLORREF color = 0;
  int points = 0;
  std::string face;
  bool first = true;
  for (long pos = 0; pos < length; ++pos) {
    const RichFormat f = doc.FormatAt(pos);
    // Twips to whole points: 300 gives 15. Heights that differ only in the remainder share a span.
    const int pt = f.height / 20;
    const bool spanChanged = first || f.color != color || pt != points || f.face != face;
    if (spanChanged) {
      if (bold) out += "</b>";
      if (underline) out += "</u>";
      if (italic) out += "</i>";
      bold = underline = italic = false;
      if (span) out += "</span>";
      span = false;
      color = f.color;
      points = pt;
      face = f.face;
      if (color != 0 || points != 0 || !face.empty()) {
        char open[256];
        std::snprintf(open, sizeof open, "<span style='color:#%02x%02x%02x; font-size:%dpx; font-family:%s;'>",
                      GetRValue(color), GetGValue(color), GetBValue(color), points, face.c_str());
        out += open;
        span = true;
      }
    } else {
      if (bold && !f.bold) out += "</b>", bold = false;
      if (underline && !f.underline) out += "</u>", underline = false;
      if (italic && !f.italic) out += "</i>", italic = false;
    }
    first = false;
    if (f.italic && !italic) out += "<i>", italic = true;
    if (f.underline && !underline) out += "<u>", underline = true;
    if (f.bold && !bold) out += "<b>", bold = true;
    AppendText(out, doc.Text(pos, 1), wholePage ? "<p>" : "");
  }
  if (bold) out += "</b>";
  if (underline) out += "</u>";
  if (italic) out += "</i>";
  if (span) out += "</span>";
  if (wholePage) out += PageTail();
  return out;
}

namespace {

// The character an entity at text[i] ('&') stands for, and its length; 0 when it is none.
std::size_t DecodeEntity(std::string_view text, std::size_t i, std::string& out) {
  // Returning 0 leaves out untouched, and the caller then copies the '&' as plain text. The
  // distance limit keeps a stray '&' from pairing with a semicolon far away.
  std::size_t semi = text.find(';', i);
  if (semi == std::string_view::npos || semi - i > 10) return 0;
  std::string_view name = text.substr(i + 1, semi - i - 1);
  if (name == "lt") out += '<';
  else if (name == "gt") out += '>';
  else if (name == "amp") out += '&';
  else if (name == "quot") out += '"';
  else if (name == "nbsp") out += static_cast<char>(0xA0);
  else if (name.size() >= 2 && name[0] == '#') {
    char* end = nullptr;
    // "&#1488;" gives the digits "1488", the code point of alef, and a length of 7. The size check
    // above ensures that digits[0] exists.
    std::string digits(name.substr(1));
    long cp = (digits[0] == 'x' || digits[0] == 'X') ? std::strtol(digits.c_str() + 1, &end, 16)
                                                     : std::strtol(digits.c_str(), &end, 10);
    // Rejects trailing characters, zero, negatives and values beyond Unicode. A valid code point
    // that the code page lacks becomes '?' instead.
    if (!end || *end || cp <= 0 || cp > 0x10FFFF) return 0;
    int byte = cp1255::FromCodePoint(static_cast<char32_t>(cp));
    out += byte < 0 ? '?' : static_cast<char>(byte);
  } else {
    return 0;
  }
  return semi - i + 1;
}

// One step of the tag walk: the text before the next tag is appended (decoded), and the tag
// given; false at the end.
struct TagWalker {
  // A view: the HTML must outlive the walker and the tags it hands out.
  std::string_view html;
  std::size_t i = 0;
  // Text is appended and never cleared, so its size after each call is the position of the tag.
  // Text after the last tag is added by the call that returns false.
  bool Next(std::string& text, std::string_view& tag) {
    tag = {};
    while (i < html.size()) {
      char c = html[i];
      if (c == '<') {
        std::size_t close = html.find('>', i);
        if (close == std::string_view::npos) {
          // A '<' that is never closed ends the walk, and the rest of the input is dropped.
          i = html.size();
          return false;
        }
        tag = html.substr(i, close - i + 1);
        i = close + 1;
        return true;
      }
      if (c == '&') {
        if (std::size_t n = DecodeEntity(html, i, text)) {
          i += n;
          continue;
        }
      }
      if (c == '\r') {
        // "\r\n" and a lone '\r' both become one '\n', so each line break takes one position.
        if (i + 1 < html.size() && html[i + 1] == '\n') ++i;
        text += '\n';
      } else {
        text += c;
      }
      ++i;
    }
    return false;
  }
};

}  // namespace

std::string HtmlToPlainText(std::string_view html) {
  std::string text;
  TagWalker walk{html};
  std::string_view tag;
  // The body is empty because Next gathers the text itself and the tags are not wanted. A break
  // tag therefore adds no line; only line breaks in the source do.
  while (walk.Next(text, tag)) {
  }
  return text;
}

// The text must be set before the batch begins, since the formats refer to positions in it.
// Between BeginBatch and EndBatch the document may gather the formats and style the control once.
void LoadHtml(RichDocument& doc, std::string_view html) {
  doc.SetText(HtmlToPlainText(html));
  doc.BeginBatch();
  // One attribute's current value and the position from which it holds. Each attribute is tracked
  // alone, so overlapping tags do no harm, but nesting is not counted: one closing tag ends the
  // effect.
  struct Value {
    int value;
    long start = 0;
  };
  Value bold{0}, italic{0}, underline{0}, color{0}, size{kRichNormalHeight};
  // Writes the stretch that ends here with the old value, then starts a new one. For
  // "ab<b>cd</b>", "<b>" at 2 sets characters 0 to 1 not bold, and "</b>" at 4 sets 2 to 3 bold.
  auto change = [&](Value& v, int now, long pos, unsigned mask) {
    if (now == v.value) return;
    if (pos > v.start) {
      RichFormat f;
      // The one number fills every field; the mask decides which of them counts.
      f.bold = f.italic = f.underline = v.value != 0;
      f.color = static_cast<COLORREF>(v.value);
      f.height = v.value;
      doc.SetFormat(v.start, pos - v.start, mask, f);
    }
    v.value = now;
    v.start = pos;
  };
  std::string text;
  TagWalker walk{html};
  std::string_view tag;
  while (walk.Next(text, tag)) {
    const long pos = static_cast<long>(text.size());
    // Tags must match exactly, in lower case and without attributes; only the span test below
    // accepts more. Unknown tags are skipped.
    if (tag == "<b>") change(bold, 1, pos, kRichBold);
    else if (tag == "</b>") change(bold, 0, pos, kRichBold);
    else if (tag == "<i>") change(italic, 1, pos, kRichItalic);
    else if (tag == "</i>") change(italic, 0, pos, kRichItalic);
    else if (tag == "<u>") change(underline, 1, pos, kRichUnderline);
    else if (tag == "</u>") change(underline, 0, pos, kRichUnderline);
    else if (tag == "<small>") change(size, kRichSmallHeight, pos, kRichHeight);
    else if (tag == "</small>" || tag == "</big>") change(size, kRichNormalHeight, pos, kRichHeight);
    else if (tag == "<big>") change(size, kRichBigHeight, pos, kRichHeight);
    else if (tag == "</span>") change(color, 0, pos, kRichColor);
    else if (tag.substr(0, 4) == "<spa") {
      // A span without a readable six-digit colour counts as colour 0.
      int value = 0;
      std::size_t hash = tag.find('#');
      unsigned r = 0, g = 0, b = 0;
      if (hash != std::string_view::npos &&
          std::sscanf(std::string(tag.substr(hash + 1, 6)).c_str(), "%02x%02x%02x", &r, &g, &b) == 3)
        value = static_cast<int>(RGB(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)));
      change(color, value, pos, kRichColor);
    }
  }
  doc.EndBatch();
}

// Gives the format of the first selected character; a bit in consistent stays set only while the
// whole selection agrees on that attribute. With nothing selected it gives the typing format, with
// every bit set.
RichFormat SelectionFormat(RichDocument& doc, unsigned* consistent) {
  long from = 0, to = 0;
  doc.GetSelection(from, to);
  if (from > to) std::swap(from, to);
  const long length = doc.Length();
  to = std::min(to, length);
  if (consistent) *consistent = kRichAll;
  if (from >= to) return doc.TypingFormat();
  RichFormat f = doc.FormatAt(from);
  // One query spares the character loop for a uniform selection.
  if (consistent && !doc.IsUniform(from, to - from)) {
    for (long p = from + 1; p < to; ++p) {
      RichFormat g = doc.FormatAt(p);
      if (g.bold != f.bold) *consistent &= ~kRichBold;
      if (g.italic != f.italic) *consistent &= ~kRichItalic;
      if (g.underline != f.underline) *consistent &= ~kRichUnderline;
      if (g.height != f.height) *consistent &= ~kRichHeight;
      if (g.color != f.color) *consistent &= ~kRichColor;
      if (g.face != f.face) *consistent &= ~kRichFace;
    }
  }
  return f;
}

// On a mixed selection the attribute counts as off, so toggling bold with one of two characters
// bold makes both bold. An unknown command returns false and changes nothing.
bool ApplyFormat(RichDocument& doc, bool toggle, int command, bool query, int value, COLORREF* outColor) {
  unsigned consistent = 0;
  const RichFormat f = SelectionFormat(doc, &consistent);
  bool on = false;
  unsigned mask = 0;
  switch (command) {
    case kRichCmdBold:
      on = (consistent & kRichBold) && f.bold;
      mask = kRichBold;
      break;
    case kRichCmdItalic:
      on = (consistent & kRichItalic) && f.italic;
      mask = kRichItalic;
      break;
    case kRichCmdUnderline:
      on = (consistent & kRichUnderline) && f.underline;
      mask = kRichUnderline;
      break;
    case kRichCmdBig:
      on = (consistent & kRichHeight) && f.height == kRichBigHeight;
      mask = kRichHeight;
      break;
    case kRichCmdSmall:
      on = (consistent & kRichHeight) && f.height == kRichSmallHeight;
      mask = kRichHeight;
      break;
    case kRichCmdNormal:
      on = (consistent & kRichHeight) && f.height == kRichNormalHeight;
      mask = kRichHeight;
      break;
    case kRichCmdColor:
      on = (consistent & kRichColor) && f.color == static_cast<COLORREF>(value);
      mask = kRichColor;
      break;
    case kRichCmdAnySize:
      on = (consistent & kRichHeight) && f.height != 0;
      mask = kRichHeight;
      break;
    default: return false;
  }
  // Comes before toggle, so a query never changes the document. The colour given is that of the
  // first selected character, whatever the command.
  if (query) {
    if (outColor) *outColor = f.color;
    return on;
  }
  if (toggle) {
    switch (command) {
      case kRichCmdBold:
      case kRichCmdItalic:
      case kRichCmdUnderline: value = on ? 0 : 1; break;
      case kRichCmdBig: value = on ? kRichNormalHeight : kRichBigHeight; break;
      case kRichCmdSmall: value = on ? kRichNormalHeight : kRichSmallHeight; break;
      case kRichCmdNormal: value = kRichNormalHeight; break;
      case kRichCmdColor: value = on ? 0 : value; break;
      default: break;
    }
  }
  // Without toggle, value is used as it is: for the size commands it is the height in twips, not
  // an on or off flag.
  RichFormat set;
  set.bold = set.italic = set.underline = value != 0;
  set.height = value;
  set.color = static_cast<COLORREF>(value);
  long from = 0, to = 0;
  doc.GetSelection(from, to);
  if (from > to) std::swap(from, to);
  to = std::min(to, doc.Length());
  // With nothing selected the format is kept for the text typed next.
  if (from < to) doc.SetFormat(from, to - from, mask, set);
  else doc.SetTypingFormat(mask, set);
  return true;
}

}  // namespace richhtml
