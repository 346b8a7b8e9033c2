// The search line made into the search text and parsed: the text stays within its 250
// characters, the parse stores at most 64 words, each with an origin among the line's words and
// without a '+', and the limits keep their bounds. The first byte picks the mode and the options.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/messages/UserMessage.h"
#include "search/SearchParams.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    SetUserMessageHandler([](std::string_view, std::string_view, unsigned) { return kIdOk; });
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const std::uint8_t options = data[0];
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  SearchInputs in;
  in.text = PrepareSearchText(line);
  fuzz::Check(in.text.size() <= kMaxSearchTextLength);
  in.mode = options % kSearchModeCount;
  in.ktivHaser = (options & 0x10) != 0;
  in.wholeWord = (options & 0x20) != 0;
  in.maxResults = (options & 0x40) ? 2147483647 : 100;
  in.combWidth = (options & 0x80) ? 100000 : 200;
  in.findResultWidth = options & 0x0F;
  const bool ok = ParseSearchText(in);
  fuzz::Check(g_SearchWordCount >= 0 && g_SearchWordCount <= kMaxSearchWords);
  fuzz::Check(!ok || g_SearchWordCount > 0);
  fuzz::Check(g_SearchResultLimit >= 1 && g_SearchMaxDistance <= kMaxSearchDistance);
  fuzz::Check(g_SearchSnippetWidth >= kMinSearchSnippetWidth || !ok);
  const int origins = g_SearchKtivHaser ? g_SearchLineWordCount : kMaxSearchWords * 8;
  for (int i = 0; i < g_SearchWordCount; ++i) {
    fuzz::Check(g_SearchWords[i].find('+') == std::string::npos);
    fuzz::Check(g_SearchWordOrigin[i] >= 0 && g_SearchWordOrigin[i] < origins);
  }
  fuzz::Check(in.text.find('+') == std::string::npos);
  return 0;
}
