// One loaded script with the text it works on. A level reads a script file, keeps its enabled
// actions with their escapes decoded, holds the wildcard tables, and executes the script one
// line per Step: each step runs one action over the whole current text (its scope cuts the
// text into segments, each qualifying segment goes to the action's operation) and the result
// becomes the text of the next step. Inside a level line ends are LF only; GetResultText puts
// a CR before every LF again.
//
// The operation "Call another script" starts further levels, runs them to the end at once and
// keeps them for the rest of the run (at most 32, nested at most three deep). The replace table
// of the operations 25-27 is one table for the whole process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "replacer/engine/CharBuffer.h"
#include "replacer/engine/ScriptAction.h"

namespace replacer {

// One kept action of a loaded script.
struct ScriptLine {
  // Texts decoded; oldHasWildcard, conditionHasWildcard, beginIsWildcard and endIsWildcard
  // computed at load.
  ScriptAction action;
  bool oldStartsWithWildcard = true;
  // 1-based number of the line in the script file.
  int lineNumber = 0;
  // Worked out once at load.
  std::int32_t sizeMin = 0;
  std::int32_t sizeMax = 0;  // 0: no maximum
  std::vector<std::string> conditionAlternatives;
  // A refused called-script name was reported for this line already.
  mutable bool callRefusalShown = false;
  // A repeated replace of this line was stopped at the pass limit and reported.
  mutable bool repeatStopShown = false;
};

struct ReplaceTableEntry {
  std::string oldText;
  std::string newText;
  bool oldHasWildcard = false;
  bool oldStartsWithWildcard = true;
  int oldLength = 0;
  int newLength = 0;
};

class ExecutionLevel {
 public:
  static constexpr int kMaxLines = 1000;
  static constexpr int kMaxCalledLevels = 32;
  // A level of this depth calls no further script.
  static constexpr int kMaxCallDepth = 3;
  static constexpr int kMaxReplaceTableEntries = 4096;
  // Passes of one repeated replace over one segment whose new text is not shorter than its old
  // text. A shorter new text shortens the segment at every pass and so ends by itself; a longer
  // or equally long one that makes its old text again (ab by bbaa) would never end, and one
  // that ends moves a text by at least a byte a pass, which in a real script is a few bytes,
  // never a thousand. Such a replace is stopped here with a message.
  static constexpr int kMaxRepeatPasses = 1000;
  // A wildcard code whose maximum is this has no length limit.
  static constexpr int kNoLimit = 255;

  ExecutionLevel();
  ~ExecutionLevel();
  ExecutionLevel(const ExecutionLevel&) = delete;
  ExecutionLevel& operator=(const ExecutionLevel&) = delete;

  // ---- Running ------------------------------------------------------------------------
  // Loads the script file (a missing file gives a level without lines) and takes the text
  // without its CR bytes.
  void Start(std::string_view scriptPath, std::string_view text);
  void LoadScriptFile(std::string_view path);
  // Parses and keeps one script line; true when loading must stop (a Break line).
  bool AddLine(std::string_view scriptLine, int lineNumber);
  // Executes the next line; false when there is none.
  bool Step();
  bool IsEmpty() const { return lines_.empty(); }
  bool IsFinished() const { return aborted_ || next_ >= static_cast<int>(lines_.size()); }
  void Clear();
  // Finishes the run at once (the next line stays known for the break message).
  void Abort();
  // "%d%% done (executing line %d)"; empty when no line is loaded.
  void GetProgressText(std::string& out) const;
  // "%d%% done".
  void GetPercentText(std::string& out) const;
  // "*** BREAKED BY THE USER ***\r\n\r\n(before execute line %d)".
  void GetBreakMessage(std::string& out) const;
  // The current text with a CR before every LF that has none.
  std::string GetResultText() const;
  // Restarts a loaded level at its first line with a new text.
  void SetText(std::string_view text);
  // Runs the called script name over text (operation 3); false when it cannot be run
  // (missing or empty script, 32 scripts cached already).
  bool CallScript(std::string_view name, std::string_view text, int callerDepth, std::string& result);

  // ---- Wildcards and the replace table --------------------------------------------------
  void ResetWildcards();
  // Operation 6: defines the codes of oldText by the definition in newText.
  void SetWildcard(const ScriptAction& action);
  static void ClearReplaceTable();
  static void AddToReplaceTable(const ScriptAction& action);
  static const std::vector<ReplaceTableEntry>& ReplaceTable();

  int WildcardMax(unsigned char code) const { return tables_->maxLen[code]; }
  int WildcardMin(unsigned char code) const { return tables_->minLen[code]; }
  bool WildcardHas(unsigned char code, unsigned char byte) const { return tables_->member[code][byte] != 0; }
  const std::vector<unsigned char>& DefinedWildcards() const { return tables_->defined; }

  // ---- Matching ------------------------------------------------------------------------
  // Matches pattern at text[pos]; the number of text bytes matched, 0 when it does not match.
  // With a replacement, *result receives it with every wildcard code taking what the same
  // code matched, in order ("???" when nothing is left).
  std::size_t MatchWildcard(std::string_view pattern, std::string_view text, std::size_t pos,
                            const std::string_view* replacement = nullptr, std::string* result = nullptr) const;
  // Finds pattern in text from position from (or, fromEnd, the last position from which it
  // matches); true with *pos and *len of the match.
  bool FindPattern(std::string_view pattern, std::string_view text, std::size_t from, bool useWildcards, bool fromEnd,
                   std::size_t* pos, std::size_t* len) const;
  bool TestCondition(const ScriptLine& line, std::string_view segment) const;

  // ---- Lines, scopes and operations ----------------------------------------------------
  // Runs one line over text into out; false when its scope kind makes no output.
  bool ExecuteLine(const ScriptLine& line, std::string_view text, CharBuffer& out);
  void RunOnPiece(const ScriptLine& line, std::string_view piece, CharBuffer& out);
  void RunLineByLine(const ScriptLine& line, std::string_view text, CharBuffer& out);
  void RunBetween(const ScriptLine& line, std::string_view text, CharBuffer& out);
  void ReplaceBounds(const ScriptLine& line, std::string_view text, CharBuffer& out);
  void RunLinesBetween(const ScriptLine& line, std::string_view text, CharBuffer& out);
  void RunWordByWord(const ScriptLine& line, std::string_view text, CharBuffer& out);
  void RunOperation(const ScriptLine& line, std::string_view segment, CharBuffer& out);

  void Replace(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  // False when a repeated replace was stopped at kMaxRepeatPasses (the last pass's result
  // stands).
  bool ReplaceAll(std::string_view segment, CharBuffer& out, std::string_view oldText, std::string_view newText,
                  bool repeat);
  void ReportRepeatStopped(const ScriptLine& line);
  void ReplaceWithWildcards(std::string_view segment, CharBuffer& out, std::string_view pattern,
                            std::string_view replacement, bool startsWithWildcard) const;
  void ExecuteReplaceTable(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void WrapScope(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void RemoveNikud(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void CallScriptOperation(const ScriptLine& line, std::string_view segment, CharBuffer& out);

  void ImproveDocTags(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void ConvertPrefixesToTags(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void SplitMultilineTags(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void RemoveExtraEndScope(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void BalanceTags(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void CorrectBrackets(const ScriptLine& line, std::string_view segment, CharBuffer& out);

  void DebugCheckLine(const ScriptLine& line, std::string_view segment, CharBuffer& out);

  void AddTitlesToNotes(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void MergeComments(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void CompareWithSecondText(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void MergeCorrections(const ScriptLine& line, std::string_view segment, CharBuffer& out);

  void MoveAreasToStart(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void CopyAreasToEnd(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void CheckNotes(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void AddNumerator(const ScriptLine& line, std::string_view segment, CharBuffer& out);
  void MergeTwoLevelTitles(const ScriptLine& line, std::string_view segment, CharBuffer& out);

  // ---- State ---------------------------------------------------------------------------
  const std::string& Name() const { return name_; }
  int Depth() const { return depth_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  int NextIndex() const { return next_; }
  const std::vector<ScriptLine>& Lines() const { return lines_; }
  std::string_view Text() const { return text_.View(); }
  int CalledLevelCount() const { return static_cast<int>(called_.size()); }
  bool HasSetWildcard() const { return hasSetWildcard_; }
  bool SetWildcardAfterOtherLines() const { return setWildcardAfterOthers_; }

 private:
  struct WildcardTables {
    std::array<std::array<std::uint8_t, 256>, 256> member;
    std::array<std::uint8_t, 256> maxLen;
    std::array<std::uint8_t, 256> minLen;
    std::vector<unsigned char> defined;
  };

  // The runs that the greedy codes of one pattern took in one text, one per pattern byte: the
  // members from `start` up to `end` (a byte that is none, or the end of the text). A search
  // that tries many positions of the same text finds a run's end here instead of walking the
  // run again from every position, so that trying every position stays linear in the text
  // (the positions that one pattern byte is tried at only grow, or only shrink, as the search
  // goes on, so a run is walked once).
  struct RunCache {
    struct Run {
      std::size_t start = 0;
      std::size_t end = 0;
    };
    std::vector<Run> runs;
    explicit RunCache(std::size_t patternLength) : runs(patternLength) {}
  };

  // MatchWildcard that also tells, after a failure, the first later position worth trying:
  // when the pattern starts with a greedy code, no start inside the same run can succeed.
  // cache (nullptr: none) holds the runs of earlier calls with the same pattern and text.
  std::size_t MatchAt(std::string_view pattern, std::string_view text, std::size_t pos,
                      const std::string_view* replacement, std::string* result, std::size_t* nextTry,
                      RunCache* cache = nullptr) const;
  void TakeText(std::string_view text);
  void RebuildDefinedCodes();
  void FreeCalledLevels();
  bool TestConditionText(const ScriptLine& line, std::string_view segment, std::string_view alternative) const;
  // Scope 2 over text with explicit bounds (scope 4 runs it over its marked copy).
  void RunBetweenWith(const ScriptLine& line, std::string_view text, CharBuffer& out, std::string_view begin,
                      std::string_view end, bool beginWild, bool endWild, bool excludeBegin, bool excludeEnd,
                      bool invert);

  std::string name_;
  int depth_ = 0;
  bool hasSetWildcard_ = false;
  bool setWildcardAfterOthers_ = false;
  int otherLines_ = 0;
  CharBuffer text_;
  CharBuffer work_;
  CharBuffer scratch_;
  std::vector<ScriptLine> lines_;
  int next_ = 0;
  bool aborted_ = false;
  std::vector<std::unique_ptr<ExecutionLevel>> called_;
  std::unique_ptr<WildcardTables> tables_;
};

// The main level, which the program's runs drive step by step.
extern ExecutionLevel g_MainLevel;

// The next line of text from *cursor (a CR at the cursor is skipped; CR and LF are removed);
// *cursor moves behind the LF. False once the text is used up (*active false).
bool ReadTextLine(std::string_view text, std::size_t* cursor, bool* active, std::string& line);
// From *cursor: the next reference (begin delimiter through end delimiter, the end at most
// 200 bytes after the begin) and the content after it up to the next begin delimiter.
bool NextReference(std::string_view text, std::size_t* cursor, bool* active, std::string_view begin,
                   std::string_view end, std::string& reference, std::string& content);
// The counter as a Hebrew numeral (Windows-1255), "OVR" from 1,300, empty below 1.
std::string HebrewNumeratorText(int n);

}  // namespace replacer
