// The sanitiser of outside book text: any bytes give a text that a second pass leaves as it is,
// and neither a tag of an element it takes out (script, style, iframe...) nor an event
// attribute left in it.
#include <cctype>
#include <cstdint>
#include <string>

#include "downloads/BookTextSanitizer.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string once = SanitizeOutsideBookText(text);
  fuzz::Check(SanitizeOutsideBookText(once) == once);
  // The element names of the tags as the browser's tokenizer reads them: a '<' and a letter start
  // a tag, whose name runs to a blank, '/' or '>'; quoted values are passed over to the '>'.
  const std::string lower = Lower(once);
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (lower[i] != '<') continue;
    std::size_t n = i + 1;
    if (n < lower.size() && lower[n] == '/') ++n;
    if (n >= lower.size() || !std::isalpha(static_cast<unsigned char>(lower[n]))) continue;
    std::size_t e = n;
    while (e < lower.size() && std::string_view("\t\n\f\r />").find(lower[e]) == std::string_view::npos) ++e;
    const std::string name = lower.substr(n, e - n);
    for (const char* dropped :
         {"script", "style", "iframe", "object", "embed", "applet", "form", "meta", "link", "base"})
      fuzz::Check(name != dropped || lower[i + 1] == '/');
    // The attributes as the tokenizer reads them, up to the '>' that ends the tag.
    enum { kBefore, kName, kAfterName, kBeforeValue, kQuoted, kUnquoted } state = kBefore;
    char quote = 0;
    auto blank = [](char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; };
    for (; e < lower.size(); ++e) {
      const char c = lower[e];
      if (state == kQuoted) {
        if (c == quote) state = kBefore;
        continue;
      }
      if (c == '>' && state != kQuoted) break;
      // No event attribute is left ("on..." as the name's start).
      if (state == kBefore && !blank(c) && c != '/')
        fuzz::Check(!(c == 'o' && e + 1 < lower.size() && lower[e + 1] == 'n'));
      switch (state) {
        case kBefore:
          if (!blank(c) && c != '/') state = kName;
          break;
        case kName:
          if (blank(c)) state = kAfterName;
          else if (c == '/') state = kBefore;
          else if (c == '=') state = kBeforeValue;
          break;
        case kAfterName:
          if (c == '/') state = kBefore;
          else if (c == '=') state = kBeforeValue;
          else if (!blank(c)) state = kName;
          break;
        case kBeforeValue:
          if (c == '"' || c == '\'') quote = c, state = kQuoted;
          else if (!blank(c)) state = kUnquoted;
          break;
        case kUnquoted:
          if (blank(c)) state = kBefore;
          break;
        case kQuoted: break;
      }
    }
    // A tag without its end is written as text by the sanitiser.
    fuzz::Check(e < lower.size());
    i = e;
  }
  return 0;
}
