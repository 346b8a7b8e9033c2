// The operation dispatcher and the operations that rewrite text without knowing its
// structure: replacing (plain, with wildcards, by the replace table), wrapping, removing,
// calling another script, removing points, and reversing.
#include <cstdio>

#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/ExecutionLevel.h"
#include "replacer/engine/TextHelpers.h"

namespace replacer {

void ExecutionLevel::RunOperation(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  switch (line.action.operation) {
    case kOpReplace: Replace(line, segment, out); break;
    case kOpWrap: WrapScope(line, segment, out); break;
    case kOpRemove: break;
    case kOpCallScript: CallScriptOperation(line, segment, out); break;
    case kOpRemoveNikud: RemoveNikud(line, segment, out); break;
    case kOpImproveDoc: ImproveDocTags(line, segment, out); break;
    case kOpSetWildcard:
      SetWildcard(line.action);
      out.Append(segment);
      break;
    case kOpReverseText:
      for (std::size_t i = segment.size(); i-- > 0;) out.AppendChar(segment[i]);
      break;
    case kOpPrefixesToTags: ConvertPrefixesToTags(line, segment, out); break;
    case kOpAddTitlesToNotes: AddTitlesToNotes(line, segment, out); break;
    case kOpSplitMultilineTags: SplitMultilineTags(line, segment, out); break;
    case kOpMergeComments: MergeComments(line, segment, out); break;
    case kOpRemoveExtraEndScope: RemoveExtraEndScope(line, segment, out); break;
    case kOpMoveToStart: MoveAreasToStart(line, segment, out); break;
    case kOpCopyToEnd: CopyAreasToEnd(line, segment, out); break;
    case kOpCheckNotes: CheckNotes(line, segment, out); break;
    case kOpDebug: DebugCheckLine(line, segment, out); break;
    case kOpCompare: CompareWithSecondText(line, segment, out); break;
    case kOpMergeCorrections: MergeCorrections(line, segment, out); break;
    case kOpBalanceTags: BalanceTags(line, segment, out); break;
    case kOpAddNumerator: AddNumerator(line, segment, out); break;
    case kOpCorrectBrackets: CorrectBrackets(line, segment, out); break;
    case kOpMergeTwoLevelTitles: MergeTwoLevelTitles(line, segment, out); break;
    case kOpReplaceTableExecute: ExecuteReplaceTable(line, segment, out); break;
    default:
      // 8 (bounds are replaced by the scope), 10, 25 and 26 (they act at load), and unknown
      // codes leave the segment as it is.
      out.Append(segment);
      break;
  }
}

void ExecutionLevel::Replace(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const ScriptAction& a = line.action;
  if (a.oldHasWildcard) ReplaceWithWildcards(segment, out, a.oldText, a.newText, line.oldStartsWithWildcard);
  else if (!ReplaceAll(segment, out, a.oldText, a.newText, a.ensureRepeat != 0)) ReportRepeatStopped(line);
}

void ExecutionLevel::ReportRepeatStopped(const ScriptLine& line) {
  if (line.repeatStopShown) return;
  line.repeatStopShown = true;
  char text[256];
  std::snprintf(text, sizeof text,
                "ERROR: The repeated replace on line %d still found its text after %d passes and was stopped!",
                line.lineNumber, kMaxRepeatPasses);
  ShowEngineMessage(text);
}

bool ExecutionLevel::ReplaceAll(std::string_view segment, CharBuffer& out, std::string_view oldText,
                                std::string_view newText, bool repeat) {
  if (oldText.empty()) {
    out.Append(segment);
    return true;
  }
  // A new text that holds the old one would never stop changing.
  if (repeat && newText.find(oldText) != std::string_view::npos) repeat = false;
  const std::int32_t start = out.Length();
  const std::size_t oldLen = oldText.size();
  std::string_view cur = segment;
  for (int pass = 1;; ++pass) {
    std::size_t i = 0;
    while (true) {
      std::size_t hit = cur.find(oldText, i);
      if (hit == std::string_view::npos) {
        out.Append(cur.substr(i));
        break;
      }
      out.Append(cur.substr(i, hit - i));
      out.Append(newText);
      if (pass > 1) {
        // A run of overlapping occurrences collapses at once: the scan resumes behind the
        // last of them.
        std::size_t last = hit;
        while (last + 1 + oldLen <= cur.size() && cur.compare(last + 1, oldLen, oldText) == 0) ++last;
        i = last + oldLen;
      } else {
        i = hit + oldLen;
      }
    }
    if (!repeat || out.Failed()) return true;
    std::string_view produced = out.View().substr(static_cast<std::size_t>(start));
    if (produced.find(oldText) == std::string_view::npos) return true;
    // From the sixth pass on, a user's Ctrl+Shift stops the repeating; what this pass produced
    // stays.
    if (pass >= 6 && IsCtrlShiftDown()) {
      g_BreakRequested = true;
      return true;
    }
    // A new text shorter than the old one shortens the segment at every pass, so that repeating
    // ends by itself; any other can go on for ever.
    if (newText.size() >= oldLen && pass >= kMaxRepeatPasses) return false;
    scratch_.Clear();
    scratch_.Append(produced);
    if (scratch_.Failed()) {
      out.MarkFailed();
      return true;
    }
    out.Truncate(start);
    cur = scratch_.View();
  }
}

void ExecutionLevel::ReplaceWithWildcards(std::string_view segment, CharBuffer& out, std::string_view pattern,
                                          std::string_view replacement, bool startsWithWildcard) const {
  if (pattern.empty()) {
    out.Append(segment);
    return;
  }
  const WildcardTables& t = *tables_;
  const unsigned char first = static_cast<unsigned char>(pattern[0]);
  // Positions tried: every position when the pattern starts with a wildcard code (as far as the
  // code's set lets a match begin there), else those holding the pattern's first byte.
  const bool literalFirst = !startsWithWildcard || t.maxLen[first] == 0;
  const std::array<std::uint8_t, 256>& firstSet = t.member[first];
  const unsigned char* s = reinterpret_cast<const unsigned char*>(segment.data());
  const std::size_t n = segment.size();
  std::string result;
  RunCache cache(pattern.size());
  std::size_t flushed = 0;
  std::size_t i = 0;
  while (i < n) {
    if (literalFirst) {
      std::size_t hit = segment.find(static_cast<char>(first), i);
      if (hit == std::string_view::npos) break;
      i = hit;
    } else if (!firstSet[s[i]]) {
      ++i;
      continue;
    }
    std::size_t next;
    std::size_t m = MatchAt(pattern, segment, i, &replacement, &result, &next, &cache);
    if (m > 0) {
      out.Append(segment.substr(flushed, i - flushed));
      out.Append(result);
      i += m;
      flushed = i;
    } else {
      i = next;
    }
  }
  out.Append(segment.substr(flushed));
}

void ExecutionLevel::ExecuteReplaceTable(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const auto& table = ReplaceTable();
  if (table.empty()) {
    out.Append(segment);
    return;
  }
  // Each entry works on what the previous one made of the segment.
  CharBuffer buffers[2];
  std::string_view cur = segment;
  int k = 0;
  for (const ReplaceTableEntry& e : table) {
    CharBuffer& target = buffers[k++ & 1];
    target.Clear();
    if (e.oldHasWildcard) ReplaceWithWildcards(cur, target, e.oldText, e.newText, e.oldStartsWithWildcard);
    else if (!ReplaceAll(cur, target, e.oldText, e.newText, line.action.ensureRepeat != 0)) ReportRepeatStopped(line);
    if (target.Failed()) {
      out.MarkFailed();
      return;
    }
    cur = target.View();
  }
  out.Append(cur);
}

void ExecutionLevel::WrapScope(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const ScriptAction& a = line.action;
  out.Append(a.oldText);
  if (a.scopeKind == kScopeLineByLine && !segment.empty() && segment.back() == '\n') {
    out.Append(segment.substr(0, segment.size() - 1));
    out.Append(a.newText);
    out.AppendChar('\n');
  } else {
    out.Append(segment);
    out.Append(a.newText);
  }
}

void ExecutionLevel::RemoveNikud(const ScriptLine&, std::string_view segment, CharBuffer& out) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(segment[i]);
    if (c >= 0xC0 && c <= 0xD3) {
      out.Append(segment.substr(run, i - run));
      run = i + 1;
    }
  }
  out.Append(segment.substr(run));
}

namespace {
// A called script is a file of the scripts folder: its name holds no folder part.
bool IsPlainScriptName(std::string_view name) {
  return name.find_first_of("/\\") == std::string_view::npos && name.find("..") == std::string_view::npos;
}
}  // namespace

void ExecutionLevel::CallScriptOperation(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  if (depth_ >= kMaxCallDepth) {
    out.Append(segment);
    return;
  }
  const std::string& name = line.action.oldText;
  if (!IsPlainScriptName(name)) {
    if (!line.callRefusalShown) {
      line.callRefusalShown = true;
      char number[32];
      std::snprintf(number, sizeof number, "%d", line.lineNumber);
      ShowEngineMessage("ERROR: The script name '" + name + "' on line " + number +
                        " is refused: a called script must be a file of the Scripts folder!");
    }
    out.Append(segment);
    return;
  }
  std::string result;
  if (!CallScript(name, segment, depth_, result)) {
    out.Append(segment);
    return;
  }
  // The called level answers CR LF line ends; inside the engine they are LF.
  std::size_t pos = 0;
  while (pos < result.size()) {
    std::size_t cr = result.find('\r', pos);
    if (cr == std::string::npos) cr = result.size();
    out.Append(std::string_view(result).substr(pos, cr - pos));
    pos = cr + 1;
  }
}

}  // namespace replacer
