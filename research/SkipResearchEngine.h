// The parallel letter-skip research: for every main skip and start offset it reads a main
// expression, looks for each of its substrings again near it at derived skips, grades the
// reappearances by their chance, combines the grades and keeps the rare expressions. Writes the
// report page (parameters, letter frequencies, final report, merged page of a list run), the
// trace of a chosen window of items, the offset histogram and, in focus mode, letter tables.
//
// The offsets of one main skip are researched on every core: workers compute each offset into a
// record and one merge, in offset order, applies everything that depends on order (capacities,
// the identical filter, the stop request, the output), so that the report is byte for byte the
// report of a run on one worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "research/OffsetHistogram.h"
#include "research/SkipLetterIndex.h"

struct SentenceResult {
  int offset = 0;
  int endPosition = 0;
  int skip = 0;
  int firstSubstring = 0;
  int lastSubstring = 0;
  double grade = 0;
};

struct SubstringResult {
  int occurrence = 0;     // start of the reappearance (of its reversed reading when backward)
  int position = 0;       // the substring's first letter inside the main expression
  int occurrenceEnd = 0;  // occurrence + (length - 1) * derived skip
  int length = 0;
  int derivedSkip = 0;
  double grade = 0;
  int rowLength = 0;        // kSymbolicRowLength marks a symbolic-number result
  long long reference = 0;  // the evaluation counter when it was found
};

struct LetterCell {
  unsigned background = 0xFFFFFF;  // 0xRRGGBB
  unsigned text = 0x000000;
  bool bold = false;
  std::uint32_t mainMarkers = 0;
  std::uint32_t subMarkers = 0;
  int lowestMain = 99;  // 99: no main marker has touched the cell
  int highestMain = 255;
  int highestSub = 255;
};

struct PaletteEntry {
  unsigned background, substringText, text;
};
// The 26 marker colours: 0 the main expression, 1-24 the substring results, 25 any other.
const PaletteEntry& ResearchPalette(int entry);

class SkipResearchEngine {
 public:
  static constexpr int kSymbolicRowLength = -9999;
  static constexpr int kFactorials = 16384;
  static constexpr int kMaxGrades = 4096;
  static constexpr int kMaxListBooks = 1001;
  static constexpr int kMaxListEntries = 100000;
  static constexpr int kMaxMergedEntries = 10000;
  static constexpr int kMaxReported = 1000;
  static constexpr std::size_t kMaxCopiedLine = 64999;
  static constexpr long long kExtraThreadBytes = 1 << 20;

  // Trace flags.
  static constexpr unsigned kTraceReasons = 1, kTraceScores = 2, kTraceGrades = 4, kTraceLists = 8,
                            kTraceHeadings = 0x8000;

  SkipResearchEngine();
  ~SkipResearchEngine();
  SkipResearchEngine(const SkipResearchEngine&) = delete;
  SkipResearchEngine& operator=(const SkipResearchEngine&) = delete;

  // ---- Parameters ------------------------------------------------------------------------
  int BeginOffset = 0;
  int EndOffset = 10000;
  int FocusOffset = -1;
  int ExpressionLength = 20;
  int MinSkip = 2, MaxSkip = 500;
  int MinSubstringLen = 3, MaxSubstringLen = 7;
  int WindowWidth = 50, WindowHeight = 50;
  int MaxDilugDiv = 6;
  int MaxDilugMul = 10;
  bool EnableBigMemory = true;
  int MaxSentenceResults = 50000;
  int MaxSubstringResults = 500000;
  double SubstringGradeThreshold = 0.5;
  double SentenceGradeThreshold = 0.5;
  bool SortMainResults = true;
  int FirstResultNumber = 1;
  int TableFontSize = 14, TableLineSpacePercents = 95;
  int IgnoreMultFoundIntoSentence = 0;
  int CheckDictionary = 0;
  bool UseIgnoredList = false;
  bool RejectPartialOverlappedResult = true;
  int IgnoreIdenticalFinalResult = 0;
  int OutputStyle = 0;
  double SM = 0.0;
  double SMThreshold = 0.1;
  int SMMinLen = 4, SMMaxLen = 4;
  std::string ListFolder;
  // The PlugInsData folder whose word lists the research reads (set by the service).
  std::string PlugInsDataFolder;

  // Returns 1, or 2 when MaxDilugMul was clamped to 1..100 (a note for each clamp is appended to
  // *message, which is emptied first).
  int SetParameters(int beginOffset, int endOffset, int focusOffset, int expressionLength, int minSkip, int maxSkip,
                    int minSubstringLen, int maxSubstringLen, int windowWidth, int windowHeight, int maxDilugDiv,
                    int maxDilugMul, bool enableBigMemory, int maxSentenceResults, int maxSubstringResults,
                    double substringGradeThreshold, double sentenceGradeThreshold, bool sortMainResults,
                    int firstResultNumber, int tableFontSize, int tableLineSpacePercents,
                    int ignoreMultFoundIntoSentence, std::string_view listFolder, int checkDictionary,
                    bool useIgnoredList, bool rejectPartialOverlappedResult, int ignoreIdenticalFinalResult,
                    int outputStyle, double sm, double smThreshold, int smMinLen, int smMaxLen,
                    std::string* message = nullptr);
  bool FocusMode() const { return focusMode_; }

  // Worker threads of a run (0: every core). Not a user setting.
  void SetThreadCount(int threads) { threads_ = threads; }
  int ThreadCount() const;

  // Called with a text to show the user (the trace's "HOOK", a refused request, a load failure).
  // It may be called on the thread that runs the research; the caller shows it on its own.
  std::function<void(std::string_view)> MessageHook;

  // Replaces the letter index's look-up (the benchmark's plain scan); empty: the index.
  using Finder = std::function<int(const SkipLetterIndex&, std::string_view, int derivedIndex, int windowStart,
                                   int windowEnd, std::vector<int>& out)>;
  Finder FindOverride;

  long long EstimateMemory(std::string_view bookPath, int maxDilugDiv, int maxDilugMul, bool enableBigMemory,
                           int lastOffsetPlusOne, int minSkip, int maxSkip, int maxSentenceResults,
                           int maxSubstringResults) const;

  // Researches one book; returns the elapsed seconds (the estimated seconds of the whole run when
  // evaluating) or -1 when the memory or the book could not be had, or the request is refused.
  long long RunBook(std::string_view bookPath, std::string_view bookName, bool evaluate, std::FILE* out,
                    long long logStart, long long logMaxLines, long long hookIndex, unsigned traceFlags);
  long long RunBooks(int count, const std::vector<std::string>& paths, const std::vector<std::string>& names,
                     bool evaluate, std::FILE* out, long long logStart, long long logMaxLines, long long hookIndex,
                     unsigned traceFlags, bool interleave);

  // ---- Pieces the reports use (public for the reports and the tests) -------------------
  static double CombinedProbability(int n, const double* grades);
  double ScoreOccurrence(int rowLength, int p, int l1, int s, int q, int l2, int k, double fm2, bool improved,
                         std::FILE* trace = nullptr) const;
  std::string GetElsText(long long start, long long skip, int count, long long highlightStart, int highlightLength,
                         bool bold, bool underline) const;
  std::string GetElsLetters(long long start, int count, long long step) const;
  void WriteParameters(std::FILE* out, std::string_view bookName, long long bookSize) const;
  void WriteFrequencies(std::FILE* out) const;
  void WriteFinalReport(std::FILE* out);
  void MarkLetters(long long start, long long step, int count, int entry, bool sub);
  struct CellView {
    std::string text, title;
    unsigned background = 0xFFFFFF, textColour = 0;
    bool bold = false;
  };
  CellView DescribeLetterCell(long long position) const;
  // Loads a book's letters (unfolded ones too) and fresh letter cells, for marking and tables
  // outside a run.
  bool LoadBookForTables(std::string_view bookPath);
  // One sub-result line of the final report.
  static std::string SubResultLine(const std::string& marker, const SubstringResult& s, const std::string& text);
  void WriteLetterTable(std::FILE* out, long long offset, long long skip, int width, int height, int rowLength) const;
  const SkipLetterIndex* Index() const { return index_.get(); }

  // ---- Run state (read by the progress display from another thread) ---------------------
  std::atomic<int> CurrentSkip{0}, CurrentOffset{0};
  std::atomic<long long> ProgressCounter{0}, TotalWork{0};
  std::atomic<long long> StartTime{0};
  std::atomic<int> BookIndex{0}, BooksCount{1};
  std::atomic<bool> Interleave{false};
  std::atomic<int> SentenceCount{0}, SubstringCount{0};
  std::atomic<bool> StopRequest{false}, Done{false}, Overflow{false}, Stopped{false}, EvaluationEnded{false};
  std::string BookDisplayName() const;
  void SetBookDisplayName(std::string_view name);
  int SentenceCapacity() const { return MaxSentenceResults; }
  int SubstringCapacity() const { return MaxSubstringResults; }

  // Results of the last RunBook.
  const std::vector<SentenceResult>& Sentences() const { return sentences_; }
  const std::vector<SubstringResult>& Substrings() const { return substrings_; }
  long long EvaluationCounter() const { return evaluations_; }
  // False when a traced offset counted another number of evaluations than the count per offset.
  bool EvaluationCountsAgreed() const { return countsAgreed_; }
  // Figures of the last run: the largest number of bytes the run held for its index, results and
  // workers, the bytes its Build calls wrote, and the milliseconds they took.
  long long PeakRunBytes() const { return peakBytes_; }
  unsigned long long BuiltIndexBytes() const { return builtBytes_; }
  long long BuildMilliseconds() const { return buildMs_; }
  // The per-book histograms of the last interleaved list run.
  std::vector<OffsetHistogram>& BookHistograms() { return listHistograms_; }
  // Writes the per-book histogram table and its 1/N line (the end of the merged page).
  void WriteListHistograms(std::FILE* out, const std::vector<std::string>& names, int books) const;

  struct Worker;  // per-thread state of a run
  struct OffsetRecord;

 private:
  struct SkipPlan;
  void ComputeOffset(const SkipPlan& plan, int offset, Worker& w, OffsetRecord& rec, int baseSubstrings,
                     int substringCapacity, std::FILE* trace);
  bool EvaluateSubstring(const SkipPlan& plan, int offset, int length, int position, const DerivedSkip& record,
                         int windowStart, int windowEnd, int s0, int sL, Worker& w, OffsetRecord& rec,
                         int baseSubstrings, int capacity, std::FILE* trace, SubstringResult& candidate);
  void FinishOffset(const SkipPlan& plan, OffsetRecord& rec, std::FILE* trace);
  bool Identical(const OffsetRecord& rec) const;
  long long EvaluationsPerOffset(const SkipPlan& plan) const;
  bool TraceItem(long long item, std::FILE*& trace);
  void Message(std::string_view text);
  void WriteMergedPage(std::FILE* out, const std::vector<std::string>& names, int books,
                       const std::vector<std::string>& pages, struct ListEntryVec& entries) const;
  void NoteBytes();

  bool focusMode_ = false;
  int threads_ = 0;
  std::unique_ptr<SkipLetterIndex> index_;
  const double* freq_ = nullptr;
  std::vector<double> factorials_;
  std::vector<SentenceResult> sentences_;
  std::vector<SubstringResult> substrings_;
  std::vector<LetterCell> cells_;
  OffsetHistogram histogram_;
  std::vector<OffsetHistogram> listHistograms_;
  long long evaluations_ = 0;
  bool countsAgreed_ = true;
  // Trace state of the current RunBook.
  std::FILE* traceOut_ = nullptr;
  long long logStart_ = 0, logEnd_ = 0, hookIndex_ = 0;
  unsigned traceFlags_ = 0;
  mutable std::mutex nameMutex_;
  std::string bookDisplayName_;
  long long peakBytes_ = 0, buildMs_ = 0;
  unsigned long long builtBytes_ = 0;
  std::size_t workerBytes_ = 0;
  class Pool;
  std::unique_ptr<Pool> pool_;
};
