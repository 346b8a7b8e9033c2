#include "downloads/BookTextSanitizer.h"

#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <vector>

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string LowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

bool IsDroppedWithContent(std::string_view name) { return name == "script" || name == "style"; }
bool IsDroppedTag(std::string_view name) {
  static const char* const kNames[] = {"iframe", "frame", "object", "embed", "applet", "form", "meta", "link", "base"};
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

// The address as the browser reads it: character references decoded, ASCII blanks and control
// characters (which the browser drops from a scheme) removed, lower case.
std::string BrowserAddress(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '&') {
      std::size_t semi = value.find(';', i);
      std::size_t end = semi == std::string_view::npos ? value.size() : semi;
      std::string_view ref = value.substr(i + 1, end - i - 1);
      long code = -1;
      if (!ref.empty() && ref[0] == '#') {
        std::string digits(ref.substr(1));
        bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
        std::string num = hex ? digits.substr(1) : digits;
        std::size_t n = 0;
        while (n < num.size() && (hex ? std::isxdigit(static_cast<unsigned char>(num[n])) : std::isdigit(static_cast<unsigned char>(num[n])))) ++n;
        if (n > 0 && n < 10) {
          code = std::strtol(num.substr(0, n).c_str(), nullptr, hex ? 16 : 10);
          // A reference without ';' ends at its last digit.
          if (semi == std::string_view::npos || n != num.size()) end = i + 1 + 1 + (hex ? 1 : 0) + n - 1;
        }
      } else {
        std::string lower = LowerText(ref);
        if (lower == "colon") code = ':';
        else if (lower == "tab") code = '\t';
        else if (lower == "newline") code = '\n';
        else if (lower == "excl") code = '!';
        else if (lower == "amp") code = '&';
      }
      if (code >= 0) {
        if (code > 0x20 && code < 0x7F) out += Lower(static_cast<char>(code));
        i = semi == std::string_view::npos || end != semi ? end : semi;
        continue;
      }
    }
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) continue;
    out += Lower(c);
  }
  return out;
}

bool HasScriptScheme(std::string_view value) {
  const std::string a = BrowserAddress(value);
  return a.rfind("javascript:", 0) == 0 || a.rfind("vbscript:", 0) == 0 || a.rfind("data:", 0) == 0;
}

bool IsCommandLink(std::string_view value) {
  const std::string a = BrowserAddress(value);
  return !a.empty() && a.back() == '!';
}

struct Attribute {
  std::size_t start = 0;  // first blank before the name
  std::size_t end = 0;    // just after the value
  std::string name;       // lower case
  std::string_view value;
};

// Reads the tag that begins at text[lt] == '<' with a letter (or '/' and a letter) after it,
// the way the browser's tokenizer reads it: the name runs to a blank, '/' or '>'; an attribute
// name takes its first character whatever it is and runs to a blank, '/', '>' or '='; a value
// is quoted only when a quote is the first character after '=' and its blanks. Fills the name
// (lower case), the attributes and the position just after '>'; false when the tag has no end.
bool ReadTag(std::string_view text, std::size_t lt, std::string& name, bool& closing,
             std::vector<Attribute>& attributes, std::size_t& after) {
  auto endOfName = [](char c) { return IsSpace(c) || c == '/' || c == '>'; };
  std::size_t i = lt + 1;
  closing = false;
  if (i < text.size() && text[i] == '/') {
    closing = true;
    ++i;
  }
  std::size_t nameStart = i;
  while (i < text.size() && !endOfName(text[i])) ++i;
  name = LowerText(text.substr(nameStart, i - nameStart));
  attributes.clear();
  for (;;) {
    std::size_t blanks = i;
    while (i < text.size() && (IsSpace(text[i]) || text[i] == '/')) ++i;
    if (i >= text.size()) return false;
    if (text[i] == '>') {
      after = i + 1;
      return true;
    }
    Attribute a;
    a.start = blanks;
    std::size_t ns = i++;
    while (i < text.size() && !endOfName(text[i]) && text[i] != '=') ++i;
    a.name = LowerText(text.substr(ns, i - ns));
    std::size_t j = i;
    while (j < text.size() && IsSpace(text[j])) ++j;
    if (j < text.size() && text[j] == '=') {
      ++j;
      while (j < text.size() && IsSpace(text[j])) ++j;
      if (j >= text.size()) return false;
      if (text[j] == '"' || text[j] == '\'') {
        char q = text[j];
        std::size_t close = text.find(q, j + 1);
        if (close == std::string_view::npos) return false;
        a.value = text.substr(j + 1, close - j - 1);
        i = close + 1;
      } else {
        std::size_t vs = j;
        while (j < text.size() && !IsSpace(text[j]) && text[j] != '>') ++j;
        a.value = text.substr(vs, j - vs);
        i = j;
      }
    }
    a.end = i;
    attributes.push_back(a);
  }
}

bool IsDroppedAttribute(const Attribute& a) {
  if (a.name.size() >= 2 && a.name[0] == 'o' && a.name[1] == 'n') return true;
  const bool isHref = a.name == "href" || a.name == "xlink:href";
  if ((isHref || a.name == "src" || a.name == "action") && HasScriptScheme(a.value)) return true;
  return isHref && IsCommandLink(a.value);
}

// The position after the closing tag of name (lower case) from pos, or the end of the text.
std::size_t AfterClosingTag(std::string_view text, std::size_t pos, std::string_view name) {
  for (std::size_t i = text.find("</", pos); i != std::string_view::npos; i = text.find("</", i + 2)) {
    std::size_t n = i + 2;
    if (text.size() - n < name.size() || LowerText(text.substr(n, name.size())) != name) continue;
    std::size_t k = n + name.size();
    if (k < text.size() && !IsSpace(text[k]) && text[k] != '/' && text[k] != '>') continue;
    std::size_t gt = text.find('>', k);
    return gt == std::string_view::npos ? text.size() : gt + 1;
  }
  return text.size();
}

}  // namespace

namespace {

// One pass over the text.
std::string SanitizePass(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;  // text before this position is in out
  std::size_t pos = text.find('<');
  std::string name;
  bool closing = false;
  std::vector<Attribute> attributes;
  while (pos != std::string_view::npos) {
    std::size_t next = pos + 1;
    const bool tagStart = next < text.size() &&
                          (IsAsciiLetter(text[next]) || (text[next] == '/' && next + 1 < text.size() && IsAsciiLetter(text[next + 1])));
    std::size_t after = 0;
    if (tagStart && ReadTag(text, pos, name, closing, attributes, after)) {
      if (IsDroppedWithContent(name)) {
        out.append(text, copied, pos - copied);
        copied = closing ? after : AfterClosingTag(text, after, name);
      } else if (IsDroppedTag(name)) {
        out.append(text, copied, pos - copied);
        copied = after;
      } else {
        for (const Attribute& a : attributes) {
          if (!IsDroppedAttribute(a)) continue;
          out.append(text, copied, a.start - copied);
          copied = a.end;
        }
      }
      next = std::max(after, copied);
    } else if (tagStart) {
      // A tag without its end would take in whatever the page writes after the book: its '<'
      // is written as a character reference, so that it stays text.
      out.append(text, copied, pos - copied);
      out += "&lt;";
      copied = pos + 1;
    }
    pos = next < text.size() ? text.find('<', next) : std::string_view::npos;
  }
  out.append(text, std::min(copied, text.size()), std::string_view::npos);
  return out;
}

}  // namespace

std::string SanitizeOutsideBookText(std::string_view text) {
  // What is taken out may join the text around it into a new tag ("<<iframe>script>"): passes
  // are repeated until one changes nothing. Each pass that changes the text leaves fewer '<' in
  // it, or as many and fewer bytes, so the passes end.
  std::string out = SanitizePass(text);
  if (out == text) return out;
  for (;;) {
    std::string next = SanitizePass(out);
    if (next == out) return out;
    out = std::move(next);
  }
}
