/*
 * Turns a research request into an HTML report: it collects the book files, fills an engine with
 * the request's parameters and lets the engine write its findings into the page's output file. The
 * page head also serves as storage, because the parameters comment and the BookFile/BookName
 * comments written by RunSkipResearchService are parsed again by WriteDilugResultReport when a
 * result link is opened. Ordinary and focused runs share ReadResearchParameters, which also
 * updates the two table globals that later detail reports use. The real cycle goes through
 * RunResearch, so an installed runner can take it over, while evaluation and report runs call the
 * engine directly.
 */
#include "research/SkipResearchService.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <memory>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "research/ServiceExecutor.h"
#include "research/SkipDictionary.h"
#include "research/SkipResearchEngine.h"

// ReadResearchParameters overwrites both values on each call, for focused reports as well as
// ordinary runs. While one is still 0, WriteDilugResultReport takes the corresponding value from
// the page's parameters comment instead.
int g_DilugTableFontSize = 0;
int g_DilugTableLineSpacePercents = 0;

namespace {

std::string Text(ConfigFile& c, const char* section, const std::string& key) {
  // A null result has to become "" here, since constructing a std::string from a null pointer is
  // undefined.
  const char* v = c.GetString(section, key, "");
  return v ? v : "";
}

// A key left empty (an edit row of the form that was cleared) counts as missing.
const char* Value(ConfigFile& c, const char* key, const char* def) {
  const char* v = c.GetString("Parameters", key, def);
  // Only an empty value falls back to the default; a written "0" is kept. For EndOffset the two
  // differ: empty gives 10000, while "0" means the end of the main book.
  return v && *v ? v : def;
}
int Int(ConfigFile& c, const char* key, const char* def) { return std::atoi(Value(c, key, def)); }
double Real(ConfigFile& c, const char* key, const char* def) { return std::atof(Value(c, key, def)); }

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Holds the one runner shared by SetResearchRunner and RunResearch. As a function-local static it
// is constructed on first use, so it can be called even during the static initialization of
// another source file.
ResearchRunner& Runner() {
  static ResearchRunner runner;
  return runner;
}

constexpr const char* kCaption = "מה לעשות";
// Used by the detail and focused reports, which trace a single skip. The service starts from the
// same set without kTraceHeadings and adds that flag only when LogMaxLines is not 0.
constexpr unsigned kAllTraceFlags = SkipResearchEngine::kTraceReasons | SkipResearchEngine::kTraceScores |
                                    SkipResearchEngine::kTraceGrades | SkipResearchEngine::kTraceLists |
                                    SkipResearchEngine::kTraceHeadings;

// Returns the id of the pressed button. Callers compare it with kIdYes and treat every other
// result as a refusal.
int Ask(const std::string& text) {
  return ShowUserMessage(text, cp1255::W(kCaption), kMsgYesNo | kMsgIconQuestion | kMsgRightToLeft);
}

}  // namespace

std::string PlugInsDataFolder() { return g_UserDataFolder + "/PlugInsData"; }
std::string ExternalBooksFolder(char letter) {
  return PlugInsDataFolder() + "/DilugExternFiles-" + std::string(1, letter);
}

// Loads the whole file and stops at the first failed test, so *reason names one cause only. On
// success *reason is left as it was.
bool IsResearchableBookFile(const std::string& path, std::string* reason) {
  std::string data;
  auto fail = [&](const char* why) {
    if (reason) *reason = why;
    return false;
  };
  if (!plat::ReadFile(path, data)) return fail("cannot be read");
  if (data.empty()) return fail("is empty");
  // The byte-order marks are tested before the NUL search because UTF-16 text usually contains NUL
  // bytes; in the other order it would be reported merely as not being a text file.
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) return fail("is UTF-8 text (not ANSI hebrew)");
  if (data.size() >= 2 && ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '\xFE' && data[1] == '\xFF')))
    return fail("is UTF-16 text (not ANSI hebrew)");
  if (data.find('\0') != std::string::npos) return fail("is not a text file");
  return true;
}

int ReadResearchBooks(ConfigFile& request, std::vector<std::string>& paths, std::vector<std::string>& names,
                      int capacity, int* mainIndex, long long* mainSize, std::vector<std::string>* rejected) {
  paths.clear();
  names.clear();
  // The caller can lower the limit but not raise it above kMaxResearchBooks.
  capacity = std::min(capacity, kMaxResearchBooks);
  // 1. The [BooksList] pairs.
  const int listed = request.GetInt("BooksList", "BooksListSize", "0");
  // The limit counts accepted books, not list rows, so a row skipped for lacking a file or a name
  // uses up no place. Listed files are not passed through IsResearchableBookFile; only the files
  // from the external folders are.
  for (int j = 0; j < listed && static_cast<int>(paths.size()) < capacity; ++j) {
    const std::string file = Text(request, "BooksList", "book_" + std::to_string(j) + "_file");
    const std::string name = Text(request, "BooksList", "book_" + std::to_string(j) + "_name");
    if (file.empty() || name.empty()) continue;
    paths.push_back(file);
    names.push_back(name);
  }
  // 2.-3. The external-books folders, sorted by full path; names up to the first '.'.
  std::vector<std::string> external;
  const char* keys[] = {"ExtBooksA", "ExtBooksB", "ExtBooksC", "ExtBooksD"};
  for (int k = 0; k < 4; ++k) {
    // Each folder is switched on by its own key, and k gives the matching letter: ExtBooksC is k =
    // 2, hence 'A' + 2 = 'C'.
    if (request.GetInt("Parameters", keys[k], "0") == 0) continue;
    const std::string folder = ExternalBooksFolder(static_cast<char>('A' + k));
    for (const plat::FolderEntry& e : plat::ListFolder(folder)) {
      // Accepted external files wait in their own vector, so both sizes count towards the limit.
      // The break leaves only the current folder, but any later folder stops at its first entry
      // for the same reason.
      if (static_cast<int>(paths.size() + external.size()) >= capacity) break;
      // In the external folders a leading '_' excludes a file entirely. A listed book with such a
      // name stays in the research and is merely barred from being the main book below.
      if (e.isFolder || e.name.empty() || e.name[0] == '_') continue;
      const std::string path = folder + "/" + e.name;
      std::string why;
      if (!IsResearchableBookFile(path, &why)) {
        if (rejected) rejected->push_back(path + " " + why);
        continue;
      }
      external.push_back(path);
    }
  }
  // Sorting makes the book numbers independent of the order in which the folder listing returns
  // its entries. Only the external part is sorted; listed books keep the request's order and come
  // first.
  std::sort(external.begin(), external.end());
  for (const std::string& path : external) {
    const std::string name = FileNameOf(path);
    paths.push_back(path);
    // "Genesis.v2.txt" becomes "Genesis". Without a dot, find returns npos and substr keeps the
    // whole name.
    names.push_back(name.substr(0, name.find('.')));
  }
  // 4. The main book: the longest whose file name does not begin with '_'.
  int best = -1;
  long long bestSize = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string name = FileNameOf(paths[i]);
    if (name.empty() || name[0] == '_') continue;
    const plat::FileInfo info = plat::Stat(paths[i]);
    if (!info.exists || info.isFolder) continue;
    const long long size = static_cast<long long>(info.size);
    // The strict comparison keeps the earlier of two equally long books. The best < 0 test lets
    // even an empty file become the main book, with size 0, which RunSkipResearchService then
    // refuses through its mainSize check.
    if (best < 0 || size > bestSize) {
      best = static_cast<int>(i);
      bestSize = size;
    }
  }
  if (mainIndex) *mainIndex = best;
  if (mainSize) *mainSize = bestSize;
  return static_cast<int>(paths.size());
}

// Numbers are parsed with atoi and atof, so text that does not start with a number gives 0 rather
// than the default. The defaults repeat the member initializers of ResearchParameters, and the two
// sets must be changed together.
ResearchParameters ReadResearchParameterValues(ConfigFile& r, long long mainSize) {
  ResearchParameters p;
  p.BeginOffset = Int(r, "BeginOffset", "0");
  p.EndOffset = Int(r, "EndOffset", "10000");
  // Offsets count from 0 and the end is inclusive, so a main book of 5000 bytes gives 4999. The
  // min caps the value at the largest int before the cast.
  if (p.EndOffset == 0) p.EndOffset = static_cast<int>(std::min<long long>(mainSize - 1, 0x7FFFFFFF));
  p.ExpressionLength = Int(r, "ExpressionLength", "20");
  p.MinSkip = Int(r, "MinSkip", "2");
  p.MaxSkip = Int(r, "MaxSkip", "500");
  p.MinSubstringLen = Int(r, "MinSubstringLen", "3");
  p.MaxSubstringLen = Int(r, "MaxSubstringLen", "7");
  p.WindowWidth = Int(r, "WindowWidth", "50");
  p.WindowHeight = Int(r, "WindowHeight", "50");
  p.MaxDilugDiv = Int(r, "MaxDilugDiv", "12");
  p.MaxDilugMul = Int(r, "MaxDilugMul", "12");
  p.MaxSentenceResults = Int(r, "MaxSentenceResults", "50000");
  p.MaxSubstringResults = Int(r, "MaxSubstringResults", "500000");
  p.SubstringGradeThreshold = Real(r, "SubstringGradeThreshold", "0.5");
  p.SentenceGradeThreshold = Real(r, "SentenceGradeThreshold", "0.5");
  p.IgnoreMultFoundIntoSentence = Int(r, "IgnoreMultFoundIntoSentence", "0");
  p.SortMainResults = Int(r, "SortMainResults", "1");
  p.TableFontSize = Int(r, "TableFontSize", "14");
  p.TableLineSpacePercents = Int(r, "TableLineSpacePercents", "95");
  p.CheckDictionary = Int(r, "CheckDictionary", "0");
  p.UseIgnoredList = Int(r, "UseIgnoredList", "0");
  p.RejectPartialOverlappedResult = Int(r, "RejectPartialOverlappedResult", "1");
  p.IgnoreIdenticalFinalResult = Int(r, "IgnoreIdenticalFinalResult", "1");
  p.OutputStyle = Int(r, "OutputStyle", "0");
  p.EnableBigMemory = Int(r, "EnableBigMemory", "1");
  p.SM = Real(r, "SM", "0");
  p.SMThreshold = Real(r, "SMThreshold", "0.1");
  // Read as a real number and cut towards zero, so "4.9" gives 4.
  p.SMMinLen = static_cast<int>(Real(r, "SMMinLen", "4"));
  p.SMMaxLen = static_cast<int>(Real(r, "SMMaxLen", "4"));
  return p;
}

// The field order, labels and separators must match the sscanf format in WriteDilugResultReport,
// which needs all 25 numbers. The values of %e are read back there with %lf. SortMainResults,
// EnableBigMemory and the two result limits are not written, so a detail report cannot recover
// them from the page and passes constants of its own.
std::string FormatResearchParameters(const ResearchParameters& p) {
  return StringPrintf(
      "be:%d eo:%d el:%d mins:%d maxs:%d minl:%d maxl:%d winw:%d winh:%d mdd:%d mdm:%d subgt:%e "
      "sengt:%e tfs:%d "
      "tls:%d imf:%d cdic:%d uil:%d rpor:%d iifr:%d os:%d SM:%e SmT:%e SMn:%d SMx:%d, book: %s;%s;",
      p.BeginOffset, p.EndOffset, p.ExpressionLength, p.MinSkip, p.MaxSkip, p.MinSubstringLen, p.MaxSubstringLen,
      p.WindowWidth, p.WindowHeight, p.MaxDilugDiv, p.MaxDilugMul, p.SubstringGradeThreshold, p.SentenceGradeThreshold,
      p.TableFontSize, p.TableLineSpacePercents, p.IgnoreMultFoundIntoSentence, p.CheckDictionary, p.UseIgnoredList,
      p.RejectPartialOverlappedResult, p.IgnoreIdenticalFinalResult, p.OutputStyle, p.SM, p.SMThreshold, p.SMMinLen,
      p.SMMaxLen, "", "");
}

// Does three jobs in one call: it sets the table globals, fills the engine and produces the
// comment text. The text and the memory estimate come from the request's own values even in the
// focused case, so they show its MinSkip and MaxSkip rather than focusSkip.
long long ReadResearchParameters(ConfigFile& request, SkipResearchEngine& engine, const std::string& mainBookPath,
                                 long long mainBookSize, std::string& parametersText, int focusOffset, int focusSkip) {
  const ResearchParameters p = ReadResearchParameterValues(request, mainBookSize);
  g_DilugTableFontSize = p.TableFontSize;
  g_DilugTableLineSpacePercents = p.TableLineSpacePercents;
  engine.PlugInsDataFolder = PlugInsDataFolder();
  // focusSkip alone selects the mode, and focusOffset is ignored when it is 0. Callers wanting a
  // focused run must therefore pass a nonzero skip, which CheckFocusInput ensures for texts it
  // accepts.
  if (focusSkip == 0) {
    engine.SetParameters(p.BeginOffset, p.EndOffset, -1, p.ExpressionLength, p.MinSkip, p.MaxSkip, p.MinSubstringLen,
                         p.MaxSubstringLen, p.WindowWidth, p.WindowHeight, p.MaxDilugDiv, p.MaxDilugMul,
                         p.EnableBigMemory != 0, p.MaxSentenceResults, p.MaxSubstringResults, p.SubstringGradeThreshold,
                         p.SentenceGradeThreshold, p.SortMainResults != 0, 1, p.TableFontSize, p.TableLineSpacePercents,
                         p.IgnoreMultFoundIntoSentence, g_TempFolder, p.CheckDictionary, p.UseIgnoredList != 0,
                         p.RejectPartialOverlappedResult != 0, p.IgnoreIdenticalFinalResult, p.OutputStyle, p.SM,
                         p.SMThreshold, p.SMMinLen, p.SMMaxLen);
  } else {
    // Passing focusSkip as both minimum and maximum narrows the run to one skip. The request's
    // result limits, sentence threshold, sorting and big-memory choice give way to fixed values
    // here, and the temporary folder is passed as empty.
    engine.SetParameters(p.BeginOffset, p.EndOffset, focusOffset, p.ExpressionLength, focusSkip, focusSkip,
                         p.MinSubstringLen, p.MaxSubstringLen, p.WindowWidth, p.WindowHeight, p.MaxDilugDiv,
                         p.MaxDilugMul, true, 100000, 20000, p.SubstringGradeThreshold, 1.0, true, 1, p.TableFontSize,
                         p.TableLineSpacePercents, p.IgnoreMultFoundIntoSentence, "", p.CheckDictionary,
                         p.UseIgnoredList != 0, p.RejectPartialOverlappedResult != 0, p.IgnoreIdenticalFinalResult,
                         p.OutputStyle, p.SM, p.SMThreshold, p.SMMinLen, p.SMMaxLen);
  }
  parametersText = FormatResearchParameters(p);
  return engine.EstimateMemory(mainBookPath, p.MaxDilugDiv, p.MaxDilugMul, p.EnableBigMemory != 0, p.EndOffset + 1,
                               p.MinSkip, p.MaxSkip, p.MaxSentenceResults, p.MaxSubstringResults);
}

// Splits off whole days first, so the hours stay below 24. For 93784 seconds, d is 1 and s is
// 7384, which gives 1 day and 02:03:04; 7384 alone gives "02:03:04".
std::string FormatResearchDuration(long long t) {
  if (t < 0) return cp1255::W("לא ידוע");
  const long long d = t / 86400;
  const unsigned s = static_cast<unsigned>(t % 86400);
  if (d > 0)
    return StringPrintf(cp1255::W("%d ימים ו %02u:%02u:%02u").c_str(), static_cast<int>(d), s / 3600, (s % 3600) / 60,
                        s % 60);
  return StringPrintf("%02u:%02u:%02u", s / 3600, (s % 3600) / 60, s % 60);
}

ResearchRunner SetResearchRunner(ResearchRunner runner) {
  // The old runner is moved out before the new one is stored and is handed back, so a caller can
  // reinstall it later. A moved-from std::function has an unspecified state, which is why the
  // assignment follows at once.
  ResearchRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

void RunResearch(SkipResearchEngine& engine, const ResearchRun& run) {
  // An installed runner takes over the whole run, including the TotalWork and Done handling that
  // the direct path does below. An empty std::function tests false, so setting an empty runner
  // restores the direct path.
  if (Runner()) {
    Runner()(engine, run);
    return;
  }
  // Both are reset before the start because the same engine may already have done the evaluation
  // cycle. Done becomes true only after RunBooks has returned.
  engine.TotalWork = 0;
  engine.Done = false;
  engine.RunBooks(run.booksCount, run.paths, run.names, false, run.out, run.logStart, run.logMaxLines, run.hookIndex,
                  run.traceFlags, run.interleave);
  engine.Done = true;
}

std::string ResearchSaveLinkMarkup() {
  return cp1255::W(
      "<a href='#save_result_ParDilugGen!' title='לחיצה תוך כדי החזקת מקש קונטרול תפתח את הספריה בה נשמרים "
      "הקבצים'><b>שמירה ממוספרת</b></a>&nbsp&nbsp&nbsp&nbsp");
}

std::string ResearchFocusLinkMarkup() {
  return cp1255::W(
      "<a href='#dilug_0_0_0_0_0!' title='פתח חלון להזנת ספר-דילוג-אופסט ובנה דוח ממוקד'><b>דוח ממוקד</b></a>");
}

std::string RunSkipResearchService(const std::string&, const std::string&, std::FILE*, HtmlReport* report,
                                   ConfigFile* request, int, const std::string&, std::string* pendingHeader,
                                   const std::string&) {
  // Every exit returns an empty string, so the caller cannot tell a refused or impossible run from
  // a finished one by the result.
  if (!report || !request) return {};
  // 1. The books.
  std::vector<std::string> paths, names, rejected;
  int mainIndex = -1;
  long long mainSize = 0;
  const int count = ReadResearchBooks(*request, paths, names, kMaxResearchBooks, &mainIndex, &mainSize, &rejected);
  // The warning appears before the check for usable books, so the user learns why files are
  // missing even when nothing is left to research.
  if (!rejected.empty()) {
    std::string text = "These files were left out of the research:\n";
    for (const std::string& r : rejected) text += r + "\n";
    ShowUserMessage(text, FailureTitle(), kMsgOk | kMsgIconWarning);
  }
  // A research can have books and still no main one, for example when every file name begins with
  // '_'. Without a main book there is no size for an EndOffset of 0 and no path for the memory
  // estimate.
  if (count == 0 || mainIndex < 0 || mainSize <= 0) return {};
  // 2. The engine and its parameters.
  const bool primaryCheck = Int(*request, "PrimaryProgressCheck", "1") != 0;
  const bool interleave = Int(*request, "InterleaveResults", "1") != 0;
  unsigned traceFlags = SkipResearchEngine::kTraceReasons | SkipResearchEngine::kTraceScores |
                        SkipResearchEngine::kTraceGrades | SkipResearchEngine::kTraceLists;
  auto engine = std::make_unique<SkipResearchEngine>();
  engine->MessageHook = [](std::string_view text) { ShowUserMessage(text); };
  std::string parameters;
  // The -1 and 0 select an ordinary run. The text filled in here is written to the page next,
  // ahead of everything else from this function, since the detail report expects its page text to
  // begin with that comment.
  const long long estimate = ReadResearchParameters(*request, *engine, paths[static_cast<std::size_t>(mainIndex)],
                                                    mainSize, parameters, -1, 0);
  // 3. The parameters comment.
  WriteServiceText(*report, "<!-- parameters: " + parameters + "-->\n");
  WriteServiceText(*report, "<a name='home'></a>");
  // 4. The memory question.
  if (primaryCheck || estimate > kResearchMemoryAskBytes) {
    // Rounds up to whole millions of bytes: an estimate of 100000001 is shown as 101.
    const long long mb = (estimate + 999999) / 1000000;
    const std::string q = StringPrintf(
        cp1255::W("גודל הזכרון הנדרש לביצוע הפעולה : %d מגבייטס,  האם לבצע את הפעולה ?").c_str(), static_cast<int>(mb));
    // On a refusal the parameters comment and the home anchor are already in the page; nothing is
    // taken back.
    if (Ask(q) != kIdYes) return {};
  }
  // 5. The trace window.
  const long long logStart = Int(*request, "LogStart", "50");
  const long long logMaxLines = Int(*request, "LogMaxLines", "50");
  const long long hookIndex = Int(*request, "HookIndex", "50");
  if (logMaxLines != 0) traceFlags |= SkipResearchEngine::kTraceHeadings;
  // 6. The navigation line.
  std::string nav = "<center><small>";
  if (primaryCheck) nav += cp1255::W("<a href='#PrimaryFinalReport'><b>תוצאות הערכת מצב</b></a>&nbsp&nbsp&nbsp&nbsp");
  nav += cp1255::W("<a href='#FinalReport'><b>תוצאות סופיות</b></a>&nbsp&nbsp&nbsp&nbsp");
  nav += ResearchSaveLinkMarkup() + ResearchFocusLinkMarkup() + "</small></center>" + "<hr><br>\n\n";
  WriteServiceText(*report, nav);
  // 7. The book list (paths and names are copied, never formats).
  if (count < 2) {
    // BookFile and BookName carry the index that result links use as their book number. PageValue
    // reads each value from after '=' up to the next ';', so labels and semicolons must stay the
    // same in both branches.
    WriteServiceText(*report, "<!-- BooksSize=" + std::to_string(count) + " -->\n");
    WriteServiceText(*report, "<!-- BookFile0=" + paths[0] + ";BookName0=" + names[0] + "; -->\n\n");
  } else {
    WriteServiceText(*report, cp1255::W("<big><b>רשימת ספרים</b><br><br></big>\n\n"));
    WriteServiceText(*report, "<!-- BooksSize=" + std::to_string(count) + " -->\n");
    for (int i = 0; i < count; ++i) {
      const std::string n = std::to_string(i);
      WriteServiceText(*report, StringPrintf("%03d", i) + ") &nbsp<b>" + names[i] + "</b><br><!-- BookFile" + n + "=" +
                                    paths[i] + ";BookName" + n + "=" + names[i] + "; -->\n");
    }
    WriteServiceText(*report, "\n<br><hr><br>");
  }
  // Obtained once and used for both cycles. The engine writes to this handle directly, and the
  // flushes around each run push buffered page text out before and after it.
  std::FILE* out = report->GetChannelFile(g_ReportChannel);
  // 8. The evaluation cycle.
  if (primaryCheck) {
    WriteServiceText(*report, "<div dir=\"ltr\"> <center>**** EVALUATION CYCLE ****</center><BR><BR><small>");
    if (out) std::fflush(out);
    // The fourth argument, true, makes this the evaluation; RunResearch passes false for the real
    // cycle. The result is the expected duration in seconds, and a negative one is shown as
    // unknown while the question is still asked.
    const long long seconds =
        engine->RunBooks(count, paths, names, true, out, logStart, logMaxLines, hookIndex, traceFlags, false);
    if (out) std::fflush(out);
    WriteServiceText(*report, "</small></div><hr><br><br>");
    const std::string q = StringPrintf(cp1255::W("זמן הפעולה הצפוי: %s,  האם לבצע את הפעולה ?").c_str(),
                                       FormatResearchDuration(seconds).c_str());
    if (Ask(q) != kIdYes) {
      // The navigation line above already links to #FinalReport, so a declined run still writes
      // that anchor, with a note that only an evaluation was done.
      WriteServiceText(*report, "<div dir=\"ltr\"><a name='FinalReport'>");
      WriteServiceText(*report, cp1255::W("<center><big><big><br><hr><br>לא בוצעה בדיקה שלימה אלא רק הערכת "
                                          "מצב</big></big></center>"));
      return {};
    }
    // The evaluation changed the run's parameters (the capped end); read them again.
    ReadResearchParameters(*request, *engine, paths[static_cast<std::size_t>(mainIndex)], mainSize, parameters, -1, 0);
  }
  // 9. The real cycle.
  WriteServiceText(*report, primaryCheck ? "<div dir=\"ltr\"> <center>**** REAL CYCLE ****</center><BR><BR><small>"
                                         : "<div dir=\"ltr\"> <small>");
  if (out) std::fflush(out);
  ResearchRun run;
  run.booksCount = count;
  run.paths = paths;
  run.names = names;
  run.out = out;
  run.logStart = logStart;
  run.logMaxLines = logMaxLines;
  run.hookIndex = hookIndex;
  run.traceFlags = traceFlags;
  run.interleave = interleave;
  // The page is closed and the pending header cleared only after this returns, so an installed
  // runner has to finish the research before it returns.
  RunResearch(*engine, run);
  if (out) std::fflush(out);
  WriteServiceText(*report, "</small></div><hr><br><br>");
  if (pendingHeader) pendingHeader->clear();
  return {};
}

std::string FormatClockTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // The hour is padded with a space and the other fields with zeros, for example " 9:05:07".
  return StringPrintf("%2u:%02u:%02u", static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
                      static_cast<unsigned>(local.tm_sec));
}

std::string FormatResearchProgressState(const SkipResearchEngine& engine, std::time_t start, std::time_t now,
                                        double* percent) {
  // The engine's total work already covers every book of a list; the product is kept in 64
  // bits and the share in floating point, so large lists neither overflow nor round to 0.
  const long long progress = engine.ProgressCounter.load();
  const long long total = engine.TotalWork.load();
  // Also keeps a total of 0 from reaching the division below.
  if (progress == 0 || total == 0) {
    if (percent) *percent = 0;
    return "\n\n\n\n\n\n\n\n\n\n DICTIONARY AND OTHER PREPERATIONS EXECUTED ...";
  }
  // Progress can pass the total, so the share is capped; the remaining time below would otherwise
  // become negative.
  const double p = std::min(100.0, static_cast<double>(progress) * 100.0 / static_cast<double>(total));
  if (percent) *percent = p;
  // At least one second is assumed, so a call within the starting second still gives a nonzero
  // time estimate.
  const long long elapsed = std::max<long long>(1, static_cast<long long>(now - start));
  // Assumes the rest runs at the average speed so far: 25% done after 60 seconds gives 60 / 25 *
  // 75 = 180 seconds still to go.
  const double remaining = p > 0 ? static_cast<double>(elapsed) / p * (100.0 - p) : 0;
  const std::string finish = FormatClockTime(now + static_cast<std::time_t>(remaining));
  const int books = engine.BooksCount.load();
  std::string line;
  if (books <= 1) {
    line = StringPrintf("Skip: %d           Offset: %d", engine.CurrentSkip.load(), engine.CurrentOffset.load());
  } else {
    std::string name = engine.BookDisplayName();
    // The cut counts bytes, so a 40-byte name shows its first 32 followed by three dots.
    if (name.size() > 32) name = name.substr(0, 32) + "...";
    line = StringPrintf("Skip: %d                Offset: %d      \n Book %d / %d      %s ", engine.CurrentSkip.load(),
                        engine.CurrentOffset.load(), engine.BookIndex.load() + 1, books, "") +
           name;
  }
  // The counts and capacities are read once into locals, so each number and its percentage agree
  // although the engine may be running. A capacity of 0 shows 0.0% instead of dividing by zero.
  const int subs = engine.SubstringCount.load(), subCap = engine.SubstringCapacity();
  const int sents = engine.SentenceCount.load(), sentCap = engine.SentenceCapacity();
  return StringPrintf(
             "\n %1.1f%% done      %d minutes elapsed        EstFinish: %s\n\n\n %d / %d used  "
             "(%1.1f%%)\n\n\n %d "
             "/ %d used  (%1.1f%%)\n\n\n ",
             p, static_cast<int>(elapsed / 60), finish.c_str(), subs, subCap, subCap ? subs * 100.0 / subCap : 0.0,
             sents, sentCap, sentCap ? sents * 100.0 / sentCap : 0.0) +
         line;
}

bool IsResearchBookPath(const std::string& path) {
  if (path.empty() || !plat::FileExists(path)) return false;
  // The root test below compares plain text, so a path such as root + "../x" would match its
  // prefix while pointing elsewhere. Only a whole ".." step is refused: "/../" is, whereas a name
  // like "a..b" passes. Both slash kinds count as separators.
  for (std::size_t at = path.find(".."); at != std::string::npos; at = path.find("..", at + 1)) {
    const bool startsStep = at == 0 || path[at - 1] == '/' || path[at - 1] == '\\';
    const bool endsStep = at + 2 == path.size() || path[at + 2] == '/' || path[at + 2] == '\\';
    if (startsStep && endsStep) return false;
  }
  std::vector<std::string> roots;
  // Empty folders must be skipped: they would give the roots "/Books/" and "/", and the latter
  // matches every absolute path. The closing slash keeps a neighbouring folder such as "BooksOld"
  // from matching "Books".
  if (!g_AppPaths.programFolder.empty()) roots.push_back(g_AppPaths.programFolder + "/Books/");
  if (!g_MyBooksFolder.empty()) roots.push_back(g_MyBooksFolder + "/");
  for (char c = 'A'; c <= 'D'; ++c) roots.push_back(ExternalBooksFolder(c) + "/");
  for (const std::string& root : roots)
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0) return true;
  return false;
}

// Leaves the outer div open for the engine's output; both report writers close it after the run.
std::string DilugReportHead(int skip, int offset, bool focused) {
  std::string head = "<a name='home'>\n</a><div dir='ltr'>";
  head += focused
              ? StringPrintf(cp1255::W("<center><BIG><BIG><BIG><BIG>דוח דילוג בהקבלה<br></big></big>דילוג: %d &nbsp "
                                       "אופסט: %d</big></big><br><br></center><hr>")
                                 .c_str(),
                             skip, offset)
              : StringPrintf(cp1255::W("<center><BIG><BIG><BIG>דוח דילוג בהקבלה<br></big></big>דילוג: %d &nbsp אופסט: "
                                       "%d</big><br><br></center><hr><small>")
                                 .c_str(),
                             skip, offset);
  head += "<center>" + cp1255::W("<a href='#FinalReport'><b>תוצאות סופיות</b></a>&nbsp&nbsp&nbsp&nbsp") +
          ResearchSaveLinkMarkup() + ResearchFocusLinkMarkup() + "</center><hr><br>";
  return head;
}

namespace {

// The value of "<key><index>=" in the page text, up to the next ';'.
bool PageValue(std::string_view text, const std::string& key, std::string& value) {
  // The key ends with '=', so "BookFile1=" does not match inside "BookFile12=". The first
  // occurrence counts, and value stays unchanged when the key or the closing ';' is absent.
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return false;
  const std::size_t from = at + key.size();
  const std::size_t end = text.find(';', from);
  if (end == std::string_view::npos) return false;
  value.assign(text.substr(from, end - from));
  return true;
}

}  // namespace

bool WriteDilugResultReport(const std::string& command, HtmlReport& report, std::string_view pageText) {
  LoadSkipDictionary(PlugInsDataFolder());
  int book = 0, skip = 0, offset = 0, length = 0, number = 0;
  // All five numbers must be present, although the length is only parsed and not used further.
  if (std::sscanf(command.c_str(), "dilug_%d_%d_%d_%d_%d", &book, &skip, &offset, &length, &number) < 5) return false;
  ResearchParameters p;
  // A string_view need not end in a NUL, which sscanf requires, so the start of the page is
  // copied. The parameters comment has to lie within these 4096 bytes, while the book comments are
  // searched in the full text.
  const std::string text(pageText.substr(0, std::min<std::size_t>(pageText.size(), 4096)));
  if (std::sscanf(text.c_str(),
                  "<!-- parameters: be:%d eo:%d el:%d mins:%d maxs:%d minl:%d maxl:%d winw:%d winh:%d mdd:%d mdm:%d "
                  "subgt:%lf sengt:%lf tfs:%d tls:%d imf:%d cdic:%d uil:%d rpor:%d iifr:%d os:%d SM:%lf SmT:%lf "
                  "SMn:%d SMx:%d",
                  &p.BeginOffset, &p.EndOffset, &p.ExpressionLength, &p.MinSkip, &p.MaxSkip, &p.MinSubstringLen,
                  &p.MaxSubstringLen, &p.WindowWidth, &p.WindowHeight, &p.MaxDilugDiv, &p.MaxDilugMul,
                  &p.SubstringGradeThreshold, &p.SentenceGradeThreshold, &p.TableFontSize, &p.TableLineSpacePercents,
                  &p.IgnoreMultFoundIntoSentence, &p.CheckDictionary, &p.UseIgnoredList,
                  &p.RejectPartialOverlappedResult, &p.IgnoreIdenticalFinalResult, &p.OutputStyle, &p.SM,
                  &p.SMThreshold, &p.SMMinLen, &p.SMMaxLen) < 25)
    return false;
  std::string path, name;
  if (!PageValue(pageText, "BookFile" + std::to_string(book) + "=", path)) return false;
  if (!PageValue(pageText, "BookName" + std::to_string(book) + "=", name)) return false;
  // The path comes from a page: only a book the research could have listed is read.
  if (!IsResearchBookPath(path)) return false;
  std::FILE* out = report.GetChannelFile(g_ReportChannel);
  if (!out) return false;
  WriteServiceText(report, DilugReportHead(skip, offset, false));
  SkipResearchEngine engine;
  engine.PlugInsDataFolder = PlugInsDataFolder();
  engine.MessageHook = [](std::string_view message) { ShowUserMessage(message); };
  // The link's skip serves as both minimum and maximum, and its last number goes where
  // ReadResearchParameters passes 1. Table settings of the latest run win over those stored in the
  // page, so an older page is drawn with the current ones.
  engine.SetParameters(
      p.BeginOffset, p.EndOffset, offset, p.ExpressionLength, skip, skip, p.MinSubstringLen, p.MaxSubstringLen,
      p.WindowWidth, p.WindowHeight, p.MaxDilugDiv, p.MaxDilugMul, true, 100000, 20000, p.SubstringGradeThreshold, 1.0,
      true, number, g_DilugTableFontSize ? g_DilugTableFontSize : p.TableFontSize,
      g_DilugTableLineSpacePercents ? g_DilugTableLineSpacePercents : p.TableLineSpacePercents,
      p.IgnoreMultFoundIntoSentence, "", p.CheckDictionary, p.UseIgnoredList != 0, p.RejectPartialOverlappedResult != 0,
      p.IgnoreIdenticalFinalResult, p.OutputStyle, p.SM, p.SMThreshold, p.SMMinLen, p.SMMaxLen);
  std::fflush(out);
  engine.RunBook(path, name, false, out, 0, 2147483647LL, 0, kAllTraceFlags);
  std::fflush(out);
  WriteServiceText(report, "</small></div>");
  return true;
}

int g_FocusedReportCounter = 1000000;
std::string g_DilugFocusSkipText, g_DilugFocusOffsetText;

std::string FocusedReportFile(std::time_t now, int counter, bool report) {
  // The time in hexadecimal and the counter form a shared prefix for a request and its report. The
  // counter's width is only a minimum: 1000001 is written in full, as in
  // "65000000_1000001_ext_report.txt".
  return g_TempFolder + "/" +
         StringPrintf(report ? "%08x_%02d_ext_report.txt" : "%08x_%02d_ext_request.txt", static_cast<unsigned>(now),
                      counter);
}

std::string CheckFocusInput(const std::vector<std::string>& paths, int index, const std::string& skipText,
                            const std::string& offsetText, int* skip, int* offset) {
  if (index < 0 || index >= static_cast<int>(paths.size())) return cp1255::W("בחירת הספר אינה תקינה");
  const plat::FileInfo info = plat::Stat(paths[static_cast<std::size_t>(index)]);
  // A missing file gets size 0, so every skip and offset then fails the range test.
  const long long size = info.exists ? static_cast<long long>(info.size) : 0;
  // Parsed in 64 bits so that large inputs meet the range test before being narrowed to int. For a
  // book of 1000 bytes, skips 1 to 999 and offsets 0 to 999 pass. Text without a number parses as
  // 0, which is refused as a skip but valid as an offset.
  const long long s = std::atoll(skipText.c_str());
  const long long o = std::atoll(offsetText.c_str());
  // A skip of 0 would run the whole request's range with every trace line: it is refused.
  if (s < 1 || s >= size || o < 0 || o >= size) return cp1255::W("הפרמטרים שהוזנו מחוץ לתחום");
  if (skip) *skip = static_cast<int>(s);
  if (offset) *offset = static_cast<int>(o);
  return {};
}

bool WriteFocusedDilugReport(ConfigFile& request, const std::string& bookPath, const std::string& bookName, int skip,
                             int offset, const std::string& reportPath, const std::string& fontName) {
  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = reportPath;
  params.title = cp1255::W("דוח ממוקד");
  params.linkColor = "blue";
  params.activeLinkColor = "purple";
  params.fontFamily = fontName;
  if (!report.BeginPage(params)) return false;
  WriteServiceText(report, DilugReportHead(skip, offset, true));
  const plat::FileInfo info = plat::Stat(bookPath);
  SkipResearchEngine engine;
  engine.MessageHook = [](std::string_view message) { ShowUserMessage(message); };
  std::string parameters;
  // A nonzero skip selects the focused settings. The call also sets the engine's data folder and
  // the table globals; its estimate is ignored, since no memory question is asked here. The book's
  // own size is passed so that an EndOffset of 0 refers to this book.
  ReadResearchParameters(request, engine, bookPath, static_cast<long long>(info.size), parameters, offset, skip);
  // Without a report channel the research is skipped, but the page is still closed and ended
  // below.
  if (std::FILE* out = report.GetChannelFile(g_ReportChannel)) {
    std::fflush(out);
    engine.RunBook(bookPath, bookName, false, out, 0, 2147483647LL, 0, kAllTraceFlags);
    std::fflush(out);
  }
  WriteServiceText(report, "</small></div>");
  return report.EndPage(false);
}
