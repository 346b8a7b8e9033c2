// The letter-skip research as a plug-in service (ServiceType 7): reads the books and the
// research parameters of a request, asks about the memory and the time a run needs, writes the
// head of the report page (the parameters comment that the detail report reads back, the
// navigation line, the book comments) and runs the research behind the progress display.
#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class ConfigFile;
class HtmlReport;
class SkipResearchEngine;

// The most books a research lists.
constexpr int kMaxResearchBooks = 4096;
// Above this estimate the memory question is asked even without PrimaryProgressCheck.
constexpr long long kResearchMemoryAskBytes = 100000000;

// The table settings of the last research, remembered for the detail reports (0: none yet).
extern int g_DilugTableFontSize;
extern int g_DilugTableLineSpacePercents;

// The folder "<user data>/PlugInsData" and its external-books folder of a letter (A to D).
std::string PlugInsDataFolder();
std::string ExternalBooksFolder(char letter);

// Whether a file can be researched as a book: it can be read, is not empty and looks like
// Windows-1255 text (no NUL byte, no UTF-8 or UTF-16 byte-order mark). *reason gets why not.
bool IsResearchableBookFile(const std::string& path, std::string* reason = nullptr);

// Reads [BooksList] and the external-books folders the request asks for. Returns the count;
// *mainIndex gets the longest book (-1: none) and *mainSize its size in bytes. External files
// that cannot be researched are left out and named in *rejected.
int ReadResearchBooks(ConfigFile& request, std::vector<std::string>& paths, std::vector<std::string>& names,
                      int capacity, int* mainIndex, long long* mainSize, std::vector<std::string>* rejected = nullptr);

// Every key of the request's [Parameters] section that the research reads, with its default.
struct ResearchParameters {
  int BeginOffset = 0, EndOffset = 10000, ExpressionLength = 20, MinSkip = 2, MaxSkip = 500;
  int MinSubstringLen = 3, MaxSubstringLen = 7, WindowWidth = 50, WindowHeight = 50;
  int MaxDilugDiv = 12, MaxDilugMul = 12, MaxSentenceResults = 50000, MaxSubstringResults = 500000;
  double SubstringGradeThreshold = 0.5, SentenceGradeThreshold = 0.5;
  int IgnoreMultFoundIntoSentence = 0, SortMainResults = 1, TableFontSize = 14, TableLineSpacePercents = 95;
  int CheckDictionary = 0, UseIgnoredList = 0, RejectPartialOverlappedResult = 1, IgnoreIdenticalFinalResult = 1;
  int OutputStyle = 0, EnableBigMemory = 1;
  double SM = 0, SMThreshold = 0.1;
  int SMMinLen = 4, SMMaxLen = 4;
};
// Reads the keys; an EndOffset of 0 becomes mainSize - 1.
ResearchParameters ReadResearchParameterValues(ConfigFile& request, long long mainSize);
// The parameters comment's text (without "<!-- parameters: " and "-->").
std::string FormatResearchParameters(const ResearchParameters& p);

// Fills the engine for an ordinary request (focusSkip 0) or a focused one and the parameters
// text; returns the memory estimate in bytes.
long long ReadResearchParameters(ConfigFile& request, SkipResearchEngine& engine, const std::string& mainBookPath,
                                 long long mainBookSize, std::string& parametersText, int focusOffset, int focusSkip);

// A duration of seconds as the time question shows it: "%d ימים ו %02u:%02u:%02u" with days,
// else "%02u:%02u:%02u"; "לא ידוע" for a negative (failed) evaluation. Windows-1255.
std::string FormatResearchDuration(long long seconds);

// The real cycle of one run: the books, the page's output file and the trace settings.
struct ResearchRun {
  int booksCount = 0;
  std::vector<std::string> paths, names;
  std::FILE* out = nullptr;
  long long logStart = 0, logMaxLines = 0, hookIndex = 0;
  unsigned traceFlags = 0;
  bool interleave = false;
};
// Runs the research of a run to its end. The user interface installs the progress dialog;
// without one the research runs on the calling thread.
using ResearchRunner = std::function<void(SkipResearchEngine& engine, const ResearchRun& run)>;
ResearchRunner SetResearchRunner(ResearchRunner runner);
void RunResearch(SkipResearchEngine& engine, const ResearchRun& run);

// The service of ServiceType 7 (the executor's contract; the result is always empty).
std::string RunSkipResearchService(const std::string& bookName, const std::string& bookId, std::FILE* bookFile,
                                   HtmlReport* report, ConfigFile* request, int bookIndex, const std::string& value,
                                   std::string* pendingHeader, const std::string& bookPath);

// The navigation links every research page and report carries (Windows-1255).
std::string ResearchSaveLinkMarkup();
std::string ResearchFocusLinkMarkup();

// The time of day of a moment as the progress display shows a finish time ("%2u:%02u:%02u").
std::string FormatClockTime(std::time_t when);
// The progress display's state text of a running engine (its atomics only) at now, for a run
// that started at start: the preparation text before the first offset is done.
std::string FormatResearchProgressState(const SkipResearchEngine& engine, std::time_t start, std::time_t now,
                                        double* percent = nullptr);

// Whether a book path read from a page is one the research could have listed: an existing file
// of the library's books, the user's books or an external-books folder (no ".." step).
bool IsResearchBookPath(const std::string& path);

// The detail report of a result link ("dilug_<book>_<skip>_<offset>_<length>_<number>") into
// the begun page's report channel; pageText is the research page from its parameters comment.
// False (nothing researched) for a malformed command or comment, or a book not listed.
bool WriteDilugResultReport(const std::string& command, HtmlReport& report, std::string_view pageText);
// The head of the detail and focused reports (big: the focused report's larger title).
std::string DilugReportHead(int skip, int offset, bool focused);

// The focused report: its program-wide request counter (the first report uses 1000001), the
// skip and offset texts last accepted in its dialog, and its request and report files in Temp.
extern int g_FocusedReportCounter;
extern std::string g_DilugFocusSkipText, g_DilugFocusOffsetText;
std::string FocusedReportFile(std::time_t now, int counter, bool report);
// Checks the dialog's choice against the books: "" when valid (skip and offset set), else the
// message to show (Windows-1255).
std::string CheckFocusInput(const std::vector<std::string>& paths, int index, const std::string& skipText,
                            const std::string& offsetText, int* skip, int* offset);
// Writes the focused report of one skip and offset of a book into a new page at reportPath,
// with the request's other parameters. False when the page cannot be begun.
bool WriteFocusedDilugReport(ConfigFile& request, const std::string& bookPath, const std::string& bookName, int skip,
                             int offset, const std::string& reportPath, const std::string& fontName);
