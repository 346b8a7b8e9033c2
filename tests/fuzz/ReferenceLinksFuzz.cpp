// The verse reference links' rewrite of a commentary line over any bytes, with an empty verse
// table: it never crashes, every byte outside the link groups it parses comes out as it was,
// and each link group comes out as a link group with the same quotation.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "authoring/VerseReferenceLinks.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
using fuzz::Check;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  static const VerseKeyTable empty;
  const std::string out = AddReferenceLinksToLine(in, &empty, {});
  std::size_t i = 0, o = 0;
  while (i < in.size()) {
    if (in[i] == '<' || in[i] == '{') {
      if (auto link = ParseLinkConstruct(in, i)) {
        auto written = ParseLinkConstruct(out, o);
        Check(written.has_value());
        Check(written->quotation == link->quotation);
        i = link->end;
        o = written->end;
        continue;
      }
    }
    Check(o < out.size() && out[o] == in[i]);
    ++i;
    ++o;
  }
  Check(o == out.size());
  // Once rebuilt, a line stays as it is.
  Check(AddReferenceLinksToLine(out, &empty, {}) == out);
  return 0;
}
