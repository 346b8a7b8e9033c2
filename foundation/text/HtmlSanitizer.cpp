#include "foundation/text/HtmlSanitizer.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<bool> g_enabled{true};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string LowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

bool OneOf(std::string_view lower, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (lower == n) return true;
  return false;
}

// noscript is kept for the downloaded pages, whose converters know a section's end by it; with
// scripts on, the browser reads what it holds as plain text, so nothing in it can act.
bool IsKeptElement(std::string_view lower) {
  return OneOf(
      lower,
      {"noscript",   "a",      "abbr",   "address", "article", "aside", "b",          "bdi",    "bdo",      "big",
       "blockquote", "body",   "br",     "caption", "center",  "cite",  "code",       "col",    "colgroup", "dd",
       "del",        "dfn",    "div",    "dl",      "dt",      "em",    "figcaption", "figure", "font",     "footer",
       "h1",         "h2",     "h3",     "h4",      "h5",      "h6",    "head",       "header", "hr",       "html",
       "i",          "img",    "ins",    "kbd",     "li",      "main",  "mark",       "nav",    "nobr",     "ol",
       "p",          "pre",    "q",      "rp",      "rt",      "ruby",  "s",          "samp",   "section",  "small",
       "span",       "strike", "strong", "sub",     "sup",     "table", "tbody",      "td",     "tf",       "tfoot",
       "th",         "thead",  "title",  "tr",      "tt",      "u",     "ul",         "var",    "wbr"});
}

// Elements that go with their content: what they hold is code, not the reader's text.
bool IsDroppedWithContent(std::string_view lower) { return OneOf(lower, {"script", "style", "template"}); }

bool IsDisplayAttribute(std::string_view lower) {
  return OneOf(lower,
               {"id",      "name",   "class",   "title", "dir",     "lang",   "align",       "valign",      "width",
                "height",  "color",  "bgcolor", "face",  "size",    "border", "cellpadding", "cellspacing", "colspan",
                "rowspan", "nowrap", "span",    "start", "type",    "value",  "clear",       "noshade",     "hspace",
                "vspace",  "alt",    "summary", "abbr",  "headers", "scope",  "datetime"});
}

// The position of "</name" (any case) at or after from, followed by a blank, '/' or '>' or the
// end of the text, as the browser ends a raw-text element; npos when there is none.
std::size_t FindEndTag(std::string_view text, std::size_t from, std::string_view name) {
  for (std::size_t at = text.find("</", from); at != std::string_view::npos; at = text.find("</", at + 2)) {
    if (!StartsNoCase(text.substr(at + 2), name)) continue;
    const std::size_t after = at + 2 + name.size();
    if (after >= text.size() || IsSpace(text[after]) || text[after] == '/' || text[after] == '>') return at;
  }
  return std::string_view::npos;
}

// Appends the UTF-8 of a code point below 0x80 as a byte; others as '?' (only ASCII matters to
// the checks that read the decoded text).
void AppendCodePoint(std::string& out, std::uint32_t cp) { out += cp < 0x80 ? static_cast<char>(cp) : '?'; }

// Undoes the character references a browser undoes in an attribute value: decimal and
// hexadecimal ones (with or without the ';') and the named ones that can spell a scheme, an
// address's parts or a command's end.
std::string DecodeReferences(std::string_view v) {
  static constexpr struct {
    std::string_view name;
    char c;
  } kNamed[] = {{"amp;", '&'},    {"lt;", '<'},     {"gt;", '>'},   {"quot;", '"'},     {"apos;", '\''},
                {"excl;", '!'},   {"colon;", ':'},  {"tab;", '\t'}, {"newline;", '\n'}, {"num;", '#'},
                {"sol;", '/'},    {"period;", '.'}, {"lpar;", '('}, {"rpar;", ')'},     {"bsol;", '\\'},
                {"commat;", '@'}, {"ast;", '*'},    {"amp", '&'},   {"lt", '<'},        {"gt", '>'},
                {"quot", '"'}};
  std::string out;
  for (std::size_t i = 0; i < v.size();) {
    if (v[i] != '&') {
      out += v[i++];
      continue;
    }
    std::size_t j = i + 1;
    if (j < v.size() && v[j] == '#') {
      ++j;
      const bool hex = j < v.size() && (v[j] == 'x' || v[j] == 'X');
      if (hex) ++j;
      std::uint32_t cp = 0;
      std::size_t digits = 0;
      while (j < v.size()) {
        const char c = v[j];
        int d = c >= '0' && c <= '9' ? c - '0' : hex && Lower(c) >= 'a' && Lower(c) <= 'f' ? Lower(c) - 'a' + 10 : -1;
        if (d < 0) break;
        if (cp < 0x110000) cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        ++j;
        ++digits;
      }
      if (digits > 0) {
        if (j < v.size() && v[j] == ';') ++j;
        AppendCodePoint(out, cp);
        i = j;
        continue;
      }
    } else {
      bool found = false;
      for (const auto& n : kNamed)
        if (StartsNoCase(v.substr(j), n.name)) {
          out += n.c;
          i = j + n.name.size();
          found = true;
          break;
        }
      if (found) continue;
    }
    out += v[i++];
  }
  return out;
}

// The address as the browser reads it: references undone, tabs and line ends taken out
// anywhere, blanks and control characters off both ends.
std::string BrowserAddress(std::string_view value) {
  std::string decoded = DecodeReferences(value);
  std::string url;
  for (char c : decoded)
    if (c != '\t' && c != '\n' && c != '\r') url += c;
  std::size_t b = 0, e = url.size();
  while (b < e && static_cast<unsigned char>(url[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(url[e - 1]) <= 0x20) --e;
  return url.substr(b, e - b);
}

// The scheme of an address in lower case with its ':' ("http:"), or empty for a relative one,
// read as the browser's address parser reads it: a letter, then letters, digits, '+', '-' or
// '.', up to a ':'; any other character before a ':' makes the address relative.
std::string SchemeOf(std::string_view url) {
  if (url.empty() || !IsLetter(url[0])) return "";
  for (std::size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':') return LowerText(url.substr(0, i + 1));
    if (!(IsLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return "";
  }
  return "";
}

bool IsCommandAddress(std::string_view url) {
  return !url.empty() && (url.back() == '!' || url.find("#HtmpReportNum") != std::string_view::npos);
}

// A style that sets only how the text looks: no address (url(), image-set()), import, script
// expression or binding, and no escape or comment that could spell one.
bool IsPlainStyle(std::string_view value) {
  const std::string s = LowerText(DecodeReferences(value));
  for (std::string_view bad :
       {"url", "image", "@import", "expression", "javascript", "vbscript", "behavior", "binding", "\\", "/*", "<"})
    if (s.find(bad) != std::string::npos) return false;
  return true;
}

void AppendQuotedValue(std::string& out, std::string_view value) {
  out += '"';
  for (char c : value) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  out += '"';
}

struct Attribute {
  std::size_t start = 0, end = 0;  // the attribute as written, from its name
  std::string_view name, value;
  bool hasValue = false;
};

bool KeepsAttribute(std::string_view tag, const Attribute& attr) {
  const std::string name = LowerText(attr.name);
  if (name == "href") return tag == "a" && attr.hasValue && HtmlSanitizer::IsAllowedLink(attr.value);
  if (name == "src") return tag == "img" && attr.hasValue && HtmlSanitizer::IsAllowedPicture(attr.value);
  if (name == "style") return !attr.hasValue || IsPlainStyle(attr.value);
  return IsDisplayAttribute(name);
}

}  // namespace

bool HtmlSanitizer::IsAllowedLink(std::string_view value) {
  const std::string url = BrowserAddress(value);
  if (IsCommandAddress(url)) return false;
  const std::string scheme = SchemeOf(url);
  return scheme.empty() || OneOf(scheme, {"file:", "http:", "https:", "mailto:"});
}

bool HtmlSanitizer::IsAllowedPicture(std::string_view value) {
  const std::string url = BrowserAddress(value);
  const std::string scheme = SchemeOf(url);
  return scheme.empty() || scheme == "file:" || StartsNoCase(url, "data:image/");
}

bool HtmlSanitizer::IsActiveAddress(std::string_view value) {
  const std::string url = BrowserAddress(value);
  if (url.empty()) return false;
  if (IsCommandAddress(url)) return true;
  for (std::string_view scheme : {"javascript:", "vbscript:", "livescript:"})
    if (StartsNoCase(url, scheme)) return true;
  // Data addresses other than pictures carry pages of their own, scripts included.
  return StartsNoCase(url, "data:") && !StartsNoCase(url, "data:image/");
}

void HtmlSanitizer::SetEnabledForTesting(bool enabled) { g_enabled = enabled; }

std::string HtmlSanitizer::Pass(std::string_view line, std::string& open) const {
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  if (!open.empty()) {
    const std::size_t end = FindEndTag(line, 0, open);
    if (end == std::string_view::npos) return out;
    const std::size_t close = line.find('>', end);
    open.clear();
    if (close == std::string_view::npos) return out;
    i = close + 1;
  }
  const std::size_t n = line.size();
  while (i < n) {
    const std::size_t lt = line.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(line.substr(i));
      break;
    }
    out.append(line.substr(i, lt - i));
    std::size_t p = lt + 1;
    const bool endTag = p < n && line[p] == '/';
    if (endTag) ++p;
    if (p >= n || !IsLetter(line[p])) {
      // Not a tag for the browser either ("<", "< b", "<!--", "<?").
      out += '<';
      i = lt + 1;
      continue;
    }
    // The tag name, then the attributes up to the '>' that ends the tag, read as the
    // browser's tokenizer reads them.
    const std::size_t nameStart = p;
    while (p < n && !IsSpace(line[p]) && line[p] != '/' && line[p] != '>') ++p;
    const std::string_view tag = line.substr(nameStart, p - nameStart);
    const std::string lowerTag = LowerText(tag);
    Attribute attributes[64];
    int count = 0;
    bool closed = false, selfClosing = false, tooMany = false;
    while (p < n) {
      while (p < n && (IsSpace(line[p]) || line[p] == '/')) {
        selfClosing = line[p] == '/';
        ++p;
      }
      if (p >= n) break;
      if (line[p] == '>') {
        closed = true;
        ++p;
        break;
      }
      selfClosing = false;
      // A name runs to a blank, '/', '>' or '=' (a leading '=' belongs to the name).
      const std::size_t a = p++;
      while (p < n && !IsSpace(line[p]) && line[p] != '/' && line[p] != '>' && line[p] != '=') ++p;
      Attribute attr{a, p, line.substr(a, p - a), {}, false};
      std::size_t q = p;
      while (q < n && IsSpace(line[q])) ++q;
      if (q < n && line[q] == '=') {
        ++q;
        while (q < n && IsSpace(line[q])) ++q;
        attr.hasValue = true;
        if (q < n && (line[q] == '"' || line[q] == '\'')) {
          const char quote = line[q];
          const std::size_t close = line.find(quote, q + 1);
          if (close == std::string_view::npos) {
            p = n;  // the value, and with it the tag, goes on past the text
            break;
          }
          attr.value = line.substr(q + 1, close - q - 1);
          p = close + 1;
        } else {
          const std::size_t v = q;
          while (q < n && !IsSpace(line[q]) && line[q] != '>') ++q;
          attr.value = line.substr(v, q - v);
          p = q;
        }
        attr.end = p;
      }
      if (count < 64) attributes[count++] = attr;
      else tooMany = true;
    }
    if (!closed) {
      // The browser would read on past the text: here it is text.
      out += "&lt;";
      i = lt + 1;
      continue;
    }
    if (IsDroppedWithContent(lowerTag)) {
      i = p;
      if (endTag) continue;
      // The element goes with its content, in this text and the following ones.
      const std::size_t end = FindEndTag(line, p, lowerTag);
      if (end == std::string_view::npos) {
        open = lowerTag;
        break;
      }
      const std::size_t close = line.find('>', end);
      if (close == std::string_view::npos) break;  // the end tag itself runs on
      i = close + 1;
      continue;
    }
    i = p;
    if (!IsKeptElement(lowerTag) || tooMany) continue;
    out += '<';
    if (endTag) out += '/';
    out.append(tag);
    if (!endTag) {
      for (int k = 0; k < count; ++k) {
        const Attribute& attr = attributes[k];
        if (!KeepsAttribute(lowerTag, attr)) continue;
        out += ' ';
        if (m_values == Values::kAsWritten && attr.value.find('<') == std::string_view::npos) {
          out.append(line.substr(attr.start, attr.end - attr.start));
          continue;
        }
        out.append(attr.name);
        if (attr.hasValue) {
          out += '=';
          AppendQuotedValue(out, attr.value);
        }
      }
      if (selfClosing) out += " /";
    }
    out += '>';
  }
  return out;
}

void HtmlSanitizer::Append(std::string& out, std::string_view text) {
  if (!g_enabled) {
    out.append(text);
    return;
  }
  std::string current = Pass(text, m_open);
  if (current == text) {
    out += current;
    return;
  }
  // What was taken out may have joined its neighbours into a new tag: the text is gone over
  // again until a pass changes nothing. Each pass that changes the text leaves fewer '<' in it,
  // or as many and fewer bytes, so the passes end. A dropped element that a later pass finds
  // open stays open for the following texts.
  for (;;) {
    std::string open;
    std::string next = Pass(current, open);
    if (!open.empty()) m_open = open;
    if (next == current) break;
    current = std::move(next);
  }
  out += current;
}

std::string SanitizeOutsideHtml(std::string_view text) {
  HtmlSanitizer sanitizer(HtmlSanitizer::Values::kAsWritten);
  return sanitizer.Sanitized(text);
}
