// Operation 18: marks lines whose last Hebrew word is not followed by punctuation, so that an
// editor finds sentences that a conversion cut or joined wrongly.
#include "platform/CodePage.h"
#include "replacer/engine/ExecutionLevel.h"

namespace replacer {

void ExecutionLevel::DebugCheckLine(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  static const std::string kEndOfChapter = cp1255::W("הדרן עלך");
  bool punctuationAfter = false;
  bool insideBraces = false;
  bool lastHebrewInsideBraces = true;
  std::size_t run = 0;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(segment[i]);
    if (c == '{') {
      insideBraces = true;
    } else if (c == '}') {
      insideBraces = false;
    } else if (cp1255::IsHebrewLetter(c) || cp1255::IsNiqqud(c)) {
      lastHebrewInsideBraces = insideBraces;
      punctuationAfter = false;
    } else if (c == '.' || c == ',' || c == ':' || c == '?' || c == '!' || c == '-') {
      punctuationAfter = true;
    }
    if (c == '\r' || c == '\n') {
      out.Append(segment.substr(run, i - run));
      run = i + 1;
    }
  }
  out.Append(segment.substr(run));
  const bool exempt = segment.find(kEndOfChapter) != std::string_view::npos ||
                      segment.find('&') != std::string_view::npos ||
                      (!segment.empty() && (segment[0] == '~' || segment[0] == '^')) || segment.size() <= 10;
  if (!exempt && !punctuationAfter) out.Append(lastHebrewInsideBraces ? "<!>" : "<?>");
  // Line by line every line keeps its own end: the last line of a text, after its final LF or
  // without one, gains none (else every run would add an empty line to the text).
  if (line.action.scopeKind != kScopeLineByLine || (!segment.empty() && segment.back() == '\n')) out.AppendChar('\n');
}

}  // namespace replacer
