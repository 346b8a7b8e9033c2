/*
 * Turns pasted HTML into runs of text in a single forward pass. ParsePastedHtml walks the bytes
 * with one current format and a stack of open tags, each remembering the format to return to;
 * opening tags change the format and closing tags restore it. Text, decoded entities and line
 * breaks go to a Builder, which collapses white space and starts a run only when the format
 * changes. FormatOfPastedRun later lays one finished run over a base format.
 */
#include "foundation/text/HtmlPasteRuns.h"

#include <cstdlib>
#include <cstring>

#include "platform/CodePage.h"

namespace {

// The format in force at one point of the page. Zero points and an empty face mean that the page
// has given none so far, and they pass into the runs unchanged.
struct Format {
  bool bold = false, italic = false, underline = false;
  COLORREF color = 0;
  int points = 0;
  std::string face;
  bool Same(const PastedRun& r) const {
    return bold == r.bold && italic == r.italic && underline == r.underline && color == r.color && points == r.points &&
           face == r.face;
  }
};

// Keeps the whole format from before the tag, so one assignment at the closing tag undoes
// everything its name, attributes and style changed.
struct OpenTag {
  std::string name;
  Format before;
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string LowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

// The value of an attribute of a tag (lower-cased name), quotes taken off; "" when missing.
std::string Attribute(std::string_view tag, std::string_view name) {
  // The search runs on a lower-cased copy, so name must be given in lower case. The copy has the
  // same length, so its offsets also fit tag, from which the value is taken with its case kept.
  const std::string lower = LowerText(tag);
  std::size_t at = 0;
  while ((at = lower.find(name, at)) != std::string::npos) {
    // White space must stand before the name, so a search for "color" passes over "bgcolor".
    const bool start =
        at > 0 && (lower[at - 1] == ' ' || lower[at - 1] == '\t' || lower[at - 1] == '\n' || lower[at - 1] == '\r');
    std::size_t i = at + name.size();
    while (i < lower.size() && lower[i] == ' ') ++i;
    if (!start || i >= lower.size() || lower[i] != '=') {
      at += name.size();
      continue;
    }
    ++i;
    while (i < lower.size() && lower[i] == ' ') ++i;
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
      const char q = tag[i];
      // Without a closing quote the value runs to the end of the tag.
      const std::size_t end = tag.find(q, i + 1);
      return std::string(tag.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
    }
    std::size_t end = i;
    while (end < tag.size() && tag[end] != ' ' && tag[end] != '>') ++end;
    return std::string(tag.substr(i, end - i));
  }
  return {};
}

// Leaves out untouched when it returns false, so ApplyStyle can pass the current colour directly
// and an unknown colour changes nothing.
bool ParseColor(std::string value, COLORREF& out) {
  value = LowerText(Trim(value));
  if (value.size() == 7 && value[0] == '#') {
    const long v = std::strtol(value.c_str() + 1, nullptr, 16);
    out = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return true;
  }
  // Each short digit stands for itself doubled, which is a multiplication by 17: "#f80" gives 255,
  // 136, 0.
  if (value.size() == 4 && value[0] == '#') {
    const long v = std::strtol(value.c_str() + 1, nullptr, 16);
    out = RGB(((v >> 8) & 0xF) * 17, ((v >> 4) & 0xF) * 17, (v & 0xF) * 17);
    return true;
  }
  if (value.rfind("rgb", 0) == 0) {
    // Takes the first three groups of digits, whatever stands between them; a missing one becomes
    // 0. For "rgba(10, 20, 30, 0.5)" the fourth value is never read.
    int c[3] = {0, 0, 0};
    const char* p = value.c_str();
    for (int& v : c) {
      while (*p && !(*p >= '0' && *p <= '9')) ++p;
      v = std::atoi(p);
      while (*p >= '0' && *p <= '9') ++p;
    }
    out = RGB(c[0], c[1], c[2]);
    return true;
  }
  static const struct {
    const char* name;
    COLORREF color;
  } named[] = {{"black", RGB(0, 0, 0)},      {"white", RGB(255, 255, 255)},  {"red", RGB(255, 0, 0)},
               {"green", RGB(0, 128, 0)},    {"blue", RGB(0, 0, 255)},       {"yellow", RGB(255, 255, 0)},
               {"gray", RGB(128, 128, 128)}, {"grey", RGB(128, 128, 128)},   {"maroon", RGB(128, 0, 0)},
               {"navy", RGB(0, 0, 128)},     {"purple", RGB(128, 0, 128)},   {"teal", RGB(0, 128, 128)},
               {"olive", RGB(128, 128, 0)},  {"silver", RGB(192, 192, 192)}, {"lime", RGB(0, 255, 0)},
               {"aqua", RGB(0, 255, 255)},   {"fuchsia", RGB(255, 0, 255)},  {"orange", RGB(255, 165, 0)}};
  for (const auto& n : named)
    if (value == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

// A size in points from a CSS length ("14pt", "16px", "1.5em" of 12pt) or a font tag's 1 to 7.
int ParsePoints(std::string value, bool fontTag) {
  // A result of 0 means no usable size, and the callers then keep the size they have. That covers
  // empty text, words, and style lengths without one of the three units.
  value = LowerText(Trim(value));
  const double v = std::atof(value.c_str());
  if (fontTag) {
    static const int sizes[] = {8, 10, 12, 14, 18, 24, 36};
    // Size "3" picks the third entry, 12 points; anything outside 1 to 7 gives 0.
    const int i = static_cast<int>(v);
    return i >= 1 && i <= 7 ? sizes[i - 1] : 0;
  }
  if (v <= 0) return 0;
  int pt = 0;
  // Adding 0.5 before the cast rounds to the nearest point: "13px" is 9.75 points and gives 10.
  // The units are searched for in this order, so "16px/1.5em" counts as pixels and gives 12.
  if (value.find("pt") != std::string::npos) pt = static_cast<int>(v + 0.5);
  else if (value.find("px") != std::string::npos) pt = static_cast<int>(v * 0.75 + 0.5);
  else if (value.find("em") != std::string::npos) pt = static_cast<int>(v * 12 + 0.5);
  return pt > 0 && pt <= 400 ? pt : 0;
}

// The first family of a font-family list, without quotes.
std::string FirstFace(std::string value) {
  const std::size_t comma = value.find(',');
  if (comma != std::string::npos) value.resize(comma);
  value = Trim(value);
  std::string out;
  for (char c : value)
    if (c != '"' && c != '\'') out += c;
  // Trimmed a second time because blanks inside the quotes become outer blanks only once the
  // quotes are gone.
  return Trim(out);
}

// Applies the declarations from left to right onto f, so a later one overrides an earlier one.
// Properties not handled here leave f as it is.
void ApplyStyle(const std::string& style, Format& f) {
  std::size_t i = 0;
  while (i < style.size()) {
    std::size_t semi = style.find(';', i);
    if (semi == std::string::npos) semi = style.size();
    const std::string item = style.substr(i, semi - i);
    // Moved on before the checks below, so that an item without a colon, such as the empty one in
    // ";;", cannot stall the loop.
    i = semi + 1;
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = LowerText(Trim(item.substr(0, colon)));
    const std::string value = Trim(item.substr(colon + 1));
    const std::string lower = LowerText(value);
    // Any other value turns bold off, which lets a style cancel an enclosing tag: "700" sets it,
    // while "400" and "normal" (read as 0) clear it.
    if (name == "font-weight") f.bold = lower == "bold" || lower == "bolder" || std::atoi(lower.c_str()) >= 600;
    else if (name == "font-style") f.italic = lower == "italic" || lower == "oblique";
    else if (name == "text-decoration" || name == "text-decoration-line")
      f.underline = lower.find("underline") != std::string::npos;
    else if (name == "color") ParseColor(value, f.color);
    else if (name == "font-size") {
      if (int pt = ParsePoints(value, false)) f.points = pt;
    } else if (name == "font-family") {
      const std::string face = FirstFace(value);
      if (!face.empty()) f.face = face;
    } else if (name == "font") {
      // The shorthand: its sizes and its family after the size.
      std::size_t sp = 0;
      while (sp < value.size()) {
        std::size_t next = value.find(' ', sp);
        if (next == std::string::npos) next = value.size();
        const std::string word = value.substr(sp, next - sp);
        // The first word that yields a size ends the search. In "bold 12pt/14pt David" the word
        // "bold" gives 0, "12pt/14pt" gives 12, and the rest becomes the face. A weight such as
        // 700 has no unit and is passed over.
        if (int pt = ParsePoints(word, false)) {
          f.points = pt;
          const std::string face = FirstFace(value.substr(next));
          if (!face.empty()) f.face = face;
          break;
        }
        sp = next + 1;
      }
    }
  }
}

// Table cells are not in the list, so they add no line break of their own; rows do.
bool IsBlockTag(const std::string& name) {
  static const char* const blocks[] = {"p",  "div",        "li", "tr", "h1",    "h2",  "h3", "h4", "h5",
                                       "h6", "blockquote", "ul", "ol", "table", "pre", "dd", "dt"};
  for (const char* b : blocks)
    if (name == b) return true;
  return false;
}

// Collects characters into runs. White space outside pre is only noted as pending and written when
// a visible character follows on the same line, so blanks at the start or end of a line vanish.
// Put is the one place that adds text.
class Builder {
 public:
  std::vector<PastedRun> runs;
  void Text(std::string_view text, const Format& f) {
    for (char c : text) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u <= ' ') {
        if (!pre_) {
          // The blank has the format where the white space stood.
          if (!pendingBlank_) blankFormat_ = f;
          pendingBlank_ = true;
          continue;
        }
      }
      // A stretch of white space becomes one blank even when tags interrupt it: "a <b> b</b>"
      // gives "a " plain and "b" bold.
      if (pendingBlank_) {
        pendingBlank_ = false;
        if (!AtLineStart()) Put(' ', blankFormat_);
      }
      Put(c, f);
    }
  }
  // Unconditional, so two br tags in a row leave an empty line. A blank already written before the
  // break, as pre text can have, is taken off.
  void Break(const Format& f) {
    pendingBlank_ = false;
    if (!runs.empty() && !runs.back().text.empty() && runs.back().text.back() == ' ') runs.back().text.pop_back();
    Put('\n', f);
  }
  // A line break that a block needs unless one stands there already.
  void BlockBreak(const Format& f) {
    // In "<p>a</p> <p>b</p>" the first closing tag writes the break and the second opening tag
    // finds itself at a line start, so the result is "a\nb" with no empty line between.
    if (!AtLineStart()) Break(f);
    pendingBlank_ = false;
  }
  bool pre_ = false;

 private:
  // Break can empty a run by taking its only blank, so empty runs are passed over to find the last
  // character written. With no text at all the answer is true, which prevents a break at the top.
  bool AtLineStart() const {
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
      if (!it->text.empty()) return it->text.back() == '\n';
    return true;
  }
  void Put(char c, const Format& f) {
    // Comparing with the last run is enough to join neighbours: in "<b>a</b><b>b</b>" both letters
    // land in one run.
    if (runs.empty() || !f.Same(runs.back())) {
      PastedRun r;
      r.bold = f.bold;
      r.italic = f.italic;
      r.underline = f.underline;
      r.color = f.color;
      r.points = f.points;
      r.face = f.face;
      runs.push_back(std::move(r));
    }
    runs.back().text += c;
  }
  bool pendingBlank_ = false;
  Format blankFormat_;
};

// The character an entity stands for, and its length; 0 when it is none.
std::size_t Entity(std::string_view html, std::size_t i, std::string& out) {
  // At most nine characters may stand between '&' and ';', so a bare '&' is not paired with a
  // distant semicolon.
  const std::size_t semi = html.find(';', i);
  if (semi == std::string_view::npos || semi - i > 10) return 0;
  const std::string name(html.substr(i + 1, semi - i - 1));
  // Names are matched with their case. The no-break space byte lies above ' ', so Text treats it
  // as a visible character and does not collapse it.
  if (name == "lt") out = "<";
  else if (name == "gt") out = ">";
  else if (name == "amp") out = "&";
  else if (name == "quot") out = "\"";
  else if (name == "apos") out = "'";
  else if (name == "nbsp") out = "\xA0";
  else if (name.size() >= 2 && name[0] == '#') {
    char* end = nullptr;
    const long cp = (name[1] == 'x' || name[1] == 'X') ? std::strtol(name.c_str() + 2, &end, 16)
                                                       : std::strtol(name.c_str() + 1, &end, 10);
    // Trailing characters that are not digits, as in "&#12x;", refuse the entity, and so does a
    // missing number, which reads as 0.
    if (!end || *end || cp <= 0 || cp > 0x10FFFF) return 0;
    const int byte = cp1255::FromCodePoint(static_cast<char32_t>(cp));
    out = std::string(1, byte < 0 ? '?' : static_cast<char>(byte));
  } else {
    return 0;
  }
  // Counts both the '&' and the ';', so "&lt;" gives 4 and the caller can step straight past it.
  return semi - i + 1;
}

}  // namespace

std::vector<PastedRun> ParsePastedHtml(std::string_view html) {
  Builder b;
  std::vector<OpenTag> open;
  Format f;
  // A fragment of a page starts after its body tag, when there is one.
  std::size_t i = 0;
  {
    // Only the first 1,048,576 bytes are searched. If no body tag is found there, reading starts
    // at the top and skipDepth keeps the head's content out.
    const std::string lower = LowerText(html.substr(0, std::min<std::size_t>(html.size(), 1 << 20)));
    const std::size_t body = lower.find("<body");
    if (body != std::string::npos) {
      const std::size_t gt = html.find('>', body);
      if (gt != std::string_view::npos) i = gt + 1;
    }
  }
  int skipDepth = 0;  // inside <style>, <script>, <head> or <title>
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      if (html.compare(i, 4, "<!--") == 0) {
        // An unterminated comment swallows the rest of the page.
        const std::size_t end = html.find("-->", i + 4);
        i = end == std::string_view::npos ? html.size() : end + 3;
        continue;
      }
      const std::size_t gt = html.find('>', i);
      if (gt == std::string_view::npos) break;
      const std::string_view tag = html.substr(i + 1, gt - i - 1);
      i = gt + 1;
      const bool closing = !tag.empty() && tag[0] == '/';
      std::size_t n = closing ? 1 : 0;
      std::size_t e = n;
      while (e < tag.size() && ((tag[e] >= 'a' && tag[e] <= 'z') || (tag[e] >= 'A' && tag[e] <= 'Z') ||
                                (tag[e] >= '0' && tag[e] <= '9') || tag[e] == ':'))
        ++e;
      const std::string name = LowerText(tag.substr(n, e - n));
      // Declarations such as "<!DOCTYPE html>" have no name, because '!' is not a name character,
      // and are dropped whole.
      if (name.empty()) continue;
      const bool skipper = name == "style" || name == "script" || name == "head" || name == "title";
      // Counted rather than flagged because these nest: head, title, then their closing tags give
      // 1, 2, 1, 0. A stray closing tag must not take the count below zero, or the text after it
      // would be skipped.
      if (skipper) {
        if (closing) {
          if (skipDepth > 0) --skipDepth;
        } else if (tag.empty() || tag.back() != '/') {
          ++skipDepth;
        }
        continue;
      }
      if (skipDepth) continue;
      if (name == "br") {
        b.Break(f);
        continue;
      }
      if (closing) {
        // Done before the format is restored, so the line break carries the format of the block it
        // ends.
        if (IsBlockTag(name)) b.BlockBreak(f);
        if (name == "pre") b.pre_ = false;
        // Searches from the innermost tag outwards and drops the tags left open inside the match.
        // In "<b>x<i>y</b>z" the z is plain again, and a later "</i>" finds no match and changes
        // nothing.
        for (std::size_t k = open.size(); k-- > 0;)
          if (open[k].name == name) {
            f = open[k].before;
            open.resize(k);
            break;
          }
        continue;
      }
      if (IsBlockTag(name)) b.BlockBreak(f);
      if (name == "pre") b.pre_ = true;
      static const char* const voids[] = {"img", "hr", "meta", "link", "input", "col", "area", "base", "wbr"};
      bool isVoid = !tag.empty() && tag.back() == '/';
      for (const char* v : voids) isVoid = isVoid || name == v;
      // These have no closing tag to wait for, so they must not go on the stack or alter the
      // format.
      if (isVoid) continue;
      // Must come before the changes below, since the stored format is the one the closing tag
      // brings back.
      open.push_back({name, f});
      if (name == "b" || name == "strong") f.bold = true;
      else if (name == "i" || name == "em") f.italic = true;
      else if (name == "u" || name == "ins") f.underline = true;
      else if (name == "h1" || name == "h2" || name == "h3" || name == "h4" || name == "th") f.bold = true;
      // Missing attributes come back empty, which the three parsers turn into "no value", so the
      // inherited format stays.
      if (name == "font") {
        COLORREF color;
        if (ParseColor(Attribute(tag, "color"), color)) f.color = color;
        if (int pt = ParsePoints(Attribute(tag, "size"), true)) f.points = pt;
        const std::string face = FirstFace(Attribute(tag, "face"));
        if (!face.empty()) f.face = face;
      }
      const std::string style = Attribute(tag, "style");
      // Applied last, so the style wins over the tag's own effect: a b tag with
      // "font-weight:normal" is not bold.
      if (!style.empty()) ApplyStyle(style, f);
      continue;
    }
    if (skipDepth) {
      ++i;
      continue;
    }
    if (c == '&') {
      std::string ch;
      // A length of 0 means no entity, and the '&' falls through to be written as ordinary text.
      if (const std::size_t len = Entity(html, i, ch)) {
        b.Text(ch, f);
        i += len;
        continue;
      }
    }
    std::size_t end = i;
    while (end < html.size() && html[end] != '<' && html[end] != '&') ++end;
    // Happens at an '&' that is no entity, where the scan above stops at once. Taking that one
    // byte keeps the loop moving.
    if (end == i) end = i + 1;
    b.Text(html.substr(i, end - i), f);
    i = end;
  }
  // No line break at the very end.
  while (!b.runs.empty() && (b.runs.back().text.empty() || b.runs.back().text.back() == '\n')) {
    // Each turn takes one line break or drops an empty run, so breaks spread over several runs go
    // as well and the last run left has text.
    if (!b.runs.back().text.empty()) b.runs.back().text.pop_back();
    if (b.runs.back().text.empty()) b.runs.pop_back();
  }
  return b.runs;
}

// Bold, italic, underline and colour replace the base even at their defaults, so text without a
// colour of its own comes out with colour 0, black.
RichFormat FormatOfPastedRun(const PastedRun& run, RichFormat base) {
  base.bold = run.bold;
  base.italic = run.italic;
  base.underline = run.underline;
  base.color = run.color;
  // The height counts in twentieths of a point: 12 points give 240.
  if (run.points) base.height = run.points * 20;
  if (!run.face.empty()) base.face = run.face;
  return base;
}
