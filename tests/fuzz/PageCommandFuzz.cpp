// In-page commands as a page's links can carry them: the dispatcher hands every acceptable
// command to exactly the owners its kind names and nobody sees a refused one; the parsers of
// search hits, letter-skip links, book references and search words keep within their input.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/BookContextMenu.h"
#include "app/PageCommandDispatcher.h"
#include "tests/fuzz/FuzzSupport.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int pane = data[0] & 1;
  const bool ctrl = (data[0] & 2) != 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  RecordingPageCommandTargets targets;
  PageCommandDispatcher dispatcher(targets);
  const PageCommandKind kind = dispatcher.Dispatch(text, pane, ctrl);
  Check(kind == ClassifyPageCommand(NormalisePageCommand(text)) || !IsAcceptablePageCommand(text));
  if (kind == PageCommandKind::kRefused) Check(targets.calls.empty());

  SearchHitTarget hit;
  if (ParseSearchHit(text, hit)) Check(hit.heading.size() <= text.size() && hit.tableIndex >= 0);

  int values[5] = {};
  if (ParseLetterSkipCommand(text, values)) {
    int again[5] = {};
    Check(ParseLetterSkipCommand(LetterSkipCommand(values), again));
    for (int i = 0; i < 5; ++i) Check(again[i] == values[i]);
  }

  const BookReference ref = ParseBookReference(text);
  Check(ref.text == text && ref.anchor.find(' ') == std::string::npos);

  const std::vector<std::string> words = ParseSearchTexts(text);
  Check(words.size() <= static_cast<std::size_t>(kMaxSearchTextWords));
  for (const std::string& w : words) Check(!w.empty() && w.size() <= text.size());

  const std::string key = MapBookmarkKeyToInstalledBook(text, [](int id) { return id % 2 == 0; });
  Check(key.size() <= text.size() + 8);
  return 0;
}
