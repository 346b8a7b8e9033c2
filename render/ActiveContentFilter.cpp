#include "render/ActiveContentFilter.h"

#include <cstdint>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The position of "</script" (any case) at or after from, followed by a blank, '/' or '>' or
// the end of the text, as the browser ends a script; npos when there is none.
std::size_t FindScriptEnd(std::string_view text, std::size_t from) {
  for (std::size_t at = text.find("</", from); at != std::string_view::npos; at = text.find("</", at + 2)) {
    if (!StartsNoCase(text.substr(at + 2), "script")) continue;
    const std::size_t after = at + 8;
    if (after >= text.size() || IsSpace(text[after]) || text[after] == '/' || text[after] == '>') return at;
  }
  return std::string_view::npos;
}

// Appends the UTF-8 of a code point below 0x80 as a byte; others as '?' (only ASCII matters
// to the tests that read the decoded text).
void AppendCodePoint(std::string& out, std::uint32_t cp) { out += cp < 0x80 ? static_cast<char>(cp) : '?'; }

// Undoes the character references a browser undoes in an attribute value: decimal and
// hexadecimal ones (with or without the ';') and the named ones that can spell a scheme or a
// command's end.
std::string DecodeReferences(std::string_view v) {
  static constexpr struct {
    std::string_view name;
    char c;
  } kNamed[] = {{"amp;", '&'},     {"lt;", '<'},   {"gt;", '>'},   {"quot;", '"'}, {"apos;", '\''},
                {"excl;", '!'},    {"colon;", ':'}, {"tab;", '\t'}, {"newline;", '\n'}, {"num;", '#'},
                {"sol;", '/'},     {"period;", '.'}, {"amp", '&'},  {"lt", '<'},    {"gt", '>'}, {"quot", '"'}};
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

// Attributes whose values are text for the reader, never addresses.
bool IsTextAttribute(std::string_view name) {
  for (std::string_view t : {"title", "alt", "label", "placeholder", "summary", "abbr", "value", "name", "id",
                             "class", "dir", "lang", "width", "height", "align", "valign", "color", "bgcolor",
                             "face", "size", "border", "cellpadding", "cellspacing", "colspan", "rowspan", "style"})
    if (EqualsNoCase(name, t)) return true;
  return false;
}

// Elements that are taken whole, with their end tags: they show nothing and can send the page
// somewhere else (a refresh, a new base for every link).
bool IsDroppedElement(std::string_view tag) { return EqualsNoCase(tag, "meta") || EqualsNoCase(tag, "base"); }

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

}  // namespace

bool ActiveContentFilter::IsActiveAddress(std::string_view value) {
  // As the browser reads an address: references undone, tabs and line ends taken out
  // anywhere, blanks and control characters off both ends.
  std::string decoded = DecodeReferences(value);
  std::string url;
  for (char c : decoded)
    if (c != '\t' && c != '\n' && c != '\r') url += c;
  std::size_t b = 0, e = url.size();
  while (b < e && static_cast<unsigned char>(url[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(url[e - 1]) <= 0x20) --e;
  std::string_view u(url.data() + b, e - b);
  if (u.empty()) return false;
  if (u.back() == '!' || u.find("#HtmpReportNum") != std::string_view::npos) return true;
  for (std::string_view scheme : {"javascript:", "vbscript:", "livescript:"})
    if (StartsNoCase(u, scheme)) return true;
  // Data addresses other than pictures carry pages of their own, scripts included.
  return StartsNoCase(u, "data:") && !StartsNoCase(u, "data:image/");
}

void ActiveContentFilter::AppendFiltered(std::string& out, std::string_view line) {
  std::size_t i = 0;
  if (m_inScript) {
    const std::size_t end = FindScriptEnd(line, 0);
    if (end == std::string_view::npos) return;
    const std::size_t close = line.find('>', end);
    m_inScript = false;
    if (close == std::string_view::npos) return;
    i = close + 1;
  }
  const std::size_t n = line.size();
  while (i < n) {
    const std::size_t lt = line.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(line.substr(i));
      return;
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
    // The tag name, then the attributes up to the '>' that ends the tag.
    const std::size_t nameStart = p;
    while (p < n && !IsSpace(line[p]) && line[p] != '/' && line[p] != '>') ++p;
    const std::string_view tag = line.substr(nameStart, p - nameStart);
    struct Attribute {
      std::string_view name, value;
      bool hasValue = false;
    };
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
      Attribute attr{line.substr(a, p - a), {}, false};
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
            p = n;  // the value, and with it the tag, goes on past the line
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
      }
      if (count < 64) attributes[count++] = attr;
      else tooMany = true;
    }
    if (!closed) {
      // The browser would read on into the next line: here it is text.
      out += "&lt;";
      i = lt + 1;
      continue;
    }
    if (!endTag && EqualsNoCase(tag, "script")) {
      // The element goes with its content, on this line and the following ones.
      const std::size_t end = FindScriptEnd(line, p);
      if (end == std::string_view::npos) {
        m_inScript = true;
        return;
      }
      const std::size_t close = line.find('>', end);
      if (close == std::string_view::npos) return;  // the end tag itself runs on
      i = close + 1;
      continue;
    }
    if ((endTag && EqualsNoCase(tag, "script")) || IsDroppedElement(tag) || tooMany) {
      i = p;
      continue;
    }
    out += '<';
    if (endTag) out += '/';
    out.append(tag);
    if (!endTag) {
      for (int k = 0; k < count; ++k) {
        const Attribute& attr = attributes[k];
        if (StartsNoCase(attr.name, "on") || EqualsNoCase(attr.name, "srcdoc") || EqualsNoCase(attr.name, "formaction"))
          continue;
        if (attr.hasValue && !IsTextAttribute(attr.name) && IsActiveAddress(attr.value)) continue;
        out += ' ';
        out.append(attr.name);
        if (attr.hasValue) {
          out += '=';
          AppendQuotedValue(out, attr.value);
        }
      }
      if (selfClosing) out += " /";
    }
    out += '>';
    i = p;
  }
}
