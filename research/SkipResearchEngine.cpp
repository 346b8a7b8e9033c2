/*
 * Searches the letters of a book for expressions whose substrings reappear at derived skips near
 * them, grades each find and writes an HTML report. For each main skip RunBook builds the letter
 * index, then ComputeOffset fills one OffsetRecord per main offset and FinishOffset merges the
 * records, strictly in offset order, into sentences_ and substrings_. ComputeOffset leaves those
 * shared lists alone, so pool threads can run it ahead of the merge, while traced offsets run in
 * order on the calling thread. RunBooks repeats this over a list of books and can re-read their
 * pages to merge the results by grade. The letter tables are drawn from marks kept per letter in
 * cells_.
 */
#include "research/SkipResearchEngine.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "research/SkipDictionary.h"
#include "research/SkipLetters.h"

namespace {

// Fixed Hebrew texts of the reports, converted once to the page's code page.
struct Texts {
  // bookSize is itself a printf format taking one int, so its %d has to survive any rewording. The
  // other texts go in as plain arguments or are joined to strings.
  std::string algorithm = cp1255::W("גירסאת אלגוריתם:"), bookName = cp1255::W("שם הספר:"),
              offsets = cp1255::W("תחום אופסט:"), bookSize = cp1255::W("(גודל הספר %d)"),
              exprLen = cp1255::W("אורך ביטוי:"), letters = cp1255::W("אותיות"), skips = cp1255::W("תחום דילוג:"),
              subLen = cp1255::W("גודל תת מחרוזת:"), window = cp1255::W("רוחב וגובה חלון:"), by = cp1255::W("על"),
              maxDiv = cp1255::W("מקסימום חלוקת הדילוג:"), maxMul = cp1255::W("מקסימום כפל הדילוג:"),
              subThr = cp1255::W("סף תוצאות ראשוניות:"), senThr = cp1255::W("סף תוצאות סופיות:"),
              ignoreMult = cp1255::W("התעלם ממציאה בתוך הביטוי:"), dictionary = cp1255::W("חיפוש באוצר המילים:"),
              masked = cp1255::W("התעלם ממילים חסומות:"), partial = cp1255::W("התעלם ממציאה אפ' בחפיפה חלקית:"),
              identical = cp1255::W("המנע מתוצאות סופיות זהות:"), style = cp1255::W("סגנון פלט:"),
              parameters = cp1255::W("פרמטרים"), byList = cp1255::W("לפי רשימה"), active = cp1255::W("פעיל"),
              inactive = cp1255::W("לא פעיל"), frequencies = cp1255::W("שכיחויות"),
              primaryBanner = cp1255::W("תוצאות הערכת מצב"), finalBanner = cp1255::W("תוצאות סופיות"),
              saveTitle = cp1255::W("לחיצה תוך כדי החזקת מקש קונטרול תפתח את הספריה בה נשמרים הקבצים"),
              saveText = cp1255::W("שמירה ממוספרת"), overflow = cp1255::W("דוח זה הופסק בגלל גלישת כמות הנתונים"),
              evaluation = cp1255::W("דוח זה אינו מלא אלא רק הערכת מצב ראשונית"),
              stopped = cp1255::W("דוח זה אינו מלא  - הופסק לבקשת המשתמש"), complete = cp1255::W("הדוח הופק בשלימותו"),
              grade = cp1255::W("ציון"), offset = cp1255::W("אופסט"), skip = cp1255::W("דילוג"),
              gradeColon = cp1255::W("ציון:"), offsetColon = cp1255::W("אופסט:"), skipColon = cp1255::W("דילוג:"),
              textColon = cp1255::W("טקסט:"),
              legend = cp1255::W(
                  "(רקע כחול - ביטוי ראשי, &nbspרקע שחור - ביטוי ראשי וגם תוצאה, &nbspרקע אפור - מפגש "
                  "תוצאות,&nbsp  טקסט שאינו לבן בביטוי ראשי - תת מחרוזת הטובה ביותר)"),
              results = cp1255::W("כמות תוצאות"),
              partialHistogram = cp1255::W("!!! הדוח אינו מלא ולכן ההיסטוגרמה אינה כוללת את כל התחום !!!"),
              originalIndex = cp1255::W("אינדקס מקורי"), perBook = cp1255::W("כמות בספר");
  // Indexed by IgnoreMultFoundIntoSentence, so the order must follow the tests in
  // EvaluateSubstring: 1 drops a repeat that lies later on the expression, 2 drops a repeat
  // anywhere on it.
  std::string ignoreMultModes[3] = {cp1255::W("לא פעיל"), cp1255::W("רק כפולה"), cp1255::W("תמיד")};
  // Indexed by CheckDictionary. In EvaluateSubstring modes 1 and 3 reject a substring the
  // dictionary lacks and modes 2 and 4 improve the grade of one it has; 3 and 4 also ask the
  // dictionary about partial strings.
  std::string dictionaryModes[5] = {
      cp1255::W("לא פעיל"), cp1255::W("התעלם ממה שלא נמצא"), cp1255::W("העלה ציון למה שנמצא"),
      cp1255::W("התעלם ממה שלא נמצאו אפילו תתי מחרוזות"), cp1255::W("העלה ציון אם נמצאו תתי מחרוזות")};
  // Indexed by IgnoreIdenticalFinalResult, as Identical reads it: 2 compares the first sub-result
  // alone, 1 the whole list.
  std::string identicalModes[3] = {cp1255::W("לא פעיל"), cp1255::W("כאשר תתי התוצאות זהים לגמרי"),
                                   cp1255::W("כאשר תת תוצאה ראשונה זהה")};
  // Indexed by OutputStyle: in WriteFinalReport 0 prints the sub-results, 1 leaves them out and 2
  // prints one comma-separated line per result.
  std::string styleModes[3] = {cp1255::W("רגיל"), cp1255::W("ללא תתי תוצאות"), cp1255::W("קומפקטי ליצוא")};
};

// The texts are converted at the first call, and the language guarantees that a local static is
// initialised once even when several threads arrive together.
const Texts& Tx() {
  static const Texts texts;
  return texts;
}

// Writes by length, so the view needs no terminating zero. A null file is accepted, which lets
// callers run without a report.
void Put(std::FILE* out, std::string_view s) {
  if (out && !s.empty()) std::fwrite(s.data(), 1, s.size(), out);
}

// A mode outside the label list is printed as its number instead of reading past the array.
std::string ModeLabel(const std::string* labels, int count, int mode) {
  if (mode >= 0 && mode < count) return "<b>" + labels[mode] + "</b>";
  return StringPrintf("<b>%d</b>", mode);
}

// The reference is left out on purpose: it is the evaluation number, which differs from offset to
// offset, so comparing it would make equal results look different. occurrenceEnd follows from the
// occurrence, the length and the skip. Grades are compared exactly, which works because equal
// inputs go through the same arithmetic.
bool SameSubstring(const SubstringResult& a, const SubstringResult& b) {
  return a.occurrence == b.occurrence && a.position == b.position && a.length == b.length &&
         a.derivedSkip == b.derivedSkip && a.grade == b.grade && a.rowLength == b.rowLength;
}

// The report stores a grade as its raw 64 bits, so RunBooks gets back the exact double and sorts
// by it without decimal rounding. memcpy is the defined way to view a double as an integer.
std::uint64_t GradeBits(double g) {
  std::uint64_t bits;
  std::memcpy(&bits, &g, sizeof bits);
  return bits;
}

// Entry 0 colours the main expression and entries 1 to 24 its sub-results in order of grade; entry
// 25 serves any number out of range. The values are 24-bit colours, printed with %06x behind a
// '#'.
constexpr PaletteEntry kPalette[26] = {
    {0x0000FF, 0x000000, 0xFFFFFF}, {0xFF0000, 0xFFCBC1, 0xFFFFFF}, {0xFF9800, 0xFFB329, 0xFFFFFF},
    {0xBE834C, 0xF8C1A9, 0xFFFFFF}, {0xFFFF4F, 0xFFFF4F, 0x000000}, {0x00C100, 0x00FF45, 0xFFFFFF},
    {0x00BA94, 0x00EEC4, 0xFFFFFF}, {0x00FFFF, 0x00FFFF, 0x000064}, {0xFF00D2, 0xFF9FFF, 0xFFFFFF},
    {0xFF8DFF, 0xFFB3FF, 0x000000}, {0xFFCF00, 0xFFB329, 0x000000}, {0xBE834C, 0xFFD9B7, 0xFFFF00},
    {0xFFFF4F, 0xFFFF4F, 0x0000FF}, {0x00C100, 0x00FF45, 0xFFFF00}, {0x00BA94, 0x00EEC4, 0xFFFF00},
    {0x00FFFF, 0x00FFFF, 0x000000}, {0xFF00D2, 0xFF86FF, 0xFFFF00}, {0xFF8DFF, 0xFFB3FF, 0x0000FF},
    {0xFF8DFF, 0xFFB3FF, 0x0000FF}, {0xFF8DFF, 0xFFB3FF, 0x008D94}, {0xFF8DFF, 0xFFB3FF, 0xC80000},
    {0xFFE7A2, 0xFFB3FF, 0x000000}, {0xFFE7A2, 0xFFB3FF, 0x0000FF}, {0xFFE7A2, 0xFFB3FF, 0x00FF00},
    {0xCFFFCF, 0xCFFFCF, 0x000000}, {0xE3D9E0, 0xFFFFFF, 0x0000FF},
};

// Lines of a page as a reader with a buffer of limit + 1 bytes sees them; calls fn(line, end).
template <class Fn>
void ForEachPageLine(std::string_view text, std::size_t from, std::size_t limit, Fn fn) {
  // A line longer than the limit arrives in pieces: with a limit of 4, "abcdef\n" gives "abcd" and
  // then "ef\n". The limit must be at least 1, or the position would not advance.
  std::size_t i = from;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && end - i < limit && text[end] != '\n') ++end;
    // The newline joins its piece only where there is still room, so no piece exceeds the limit;
    // "abcd\n" with a limit of 4 gives "abcd" and then a lone newline.
    if (end < text.size() && text[end] == '\n' && end - i < limit) ++end;
    // The callback ends the walk by returning false. The end it receives is the byte just past the
    // piece, which RunBooks keeps as the place where a result's body begins.
    if (!fn(text.substr(i, end - i), end)) return;
    i = end;
  }
}

}  // namespace

const PaletteEntry& ResearchPalette(int entry) { return kPalette[entry < 0 || entry > 25 ? 25 : entry]; }

// ---- Workers ---------------------------------------------------------------------------------

class SkipResearchEngine::Pool {
 public:
  // The threads start in the constructor's body, when the mutex, the conditions and the counters
  // declared after threads_ already exist. They sleep at once, because generation_ is still 0 like
  // their own count.
  explicit Pool(int n) {
    for (int i = 0; i < n; ++i) threads_.emplace_back([this, i] { Loop(i); });
  }
  // quit_ is set under the lock; otherwise a thread that has just tested it and is about to sleep
  // could miss the wake-up, and join would hang. A job already running is finished first, but a
  // thread that has not yet picked up its job leaves without running it, so callers Wait before
  // they drop the pool.
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
  }
  int Size() const { return static_cast<int>(threads_.size()); }
  // Gives the job to each thread once, with the thread's number as argument. The previous job must
  // have been waited for, since running_ and job_ are overwritten here. Whatever the job captures
  // by reference must live until Wait returns.
  void Start(std::function<void(int)> fn) {
    std::lock_guard<std::mutex> lock(m_);
    job_ = std::move(fn);
    running_ = Size();
    ++generation_;
    cv_.notify_all();
  }
  // Returns at once when no job was started, because running_ begins at 0.
  void Wait() {
    std::unique_lock<std::mutex> lock(m_);
    doneCv_.wait(lock, [&] { return running_ == 0; });
  }

 private:
  void Loop(int i) {
    // The number of the last job this thread ran. Comparing it with generation_ keeps a quick
    // thread from running the same job twice and lets a late one still find the job after the
    // notification has passed.
    long long seen = 0;
    for (;;) {
      std::function<void(int)> job;
      {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
        // The copy is made under the lock and called outside it, so the threads run side by side.
        // An exception leaving the job would end the program, as it would escape a thread's
        // function.
        job = job_;
      }
      job(i);
      std::lock_guard<std::mutex> lock(m_);
      // The last thread to finish wakes the waiter; the count drops under the same lock that Wait
      // holds while testing it, so the wake-up cannot be lost.
      if (--running_ == 0) doneCv_.notify_all();
    }
  }
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable cv_, doneCv_;
  std::function<void(int)> job_;
  long long generation_ = 0;
  int running_ = 0;
  bool quit_ = false;
};

// Scratch buffers of one thread, kept between offsets so that their memory is reused. Two threads
// must not share one: the calling thread has its own besides those of the pool.
struct SkipResearchEngine::Worker {
  std::vector<int> positions;
  std::string substring;
  std::vector<double> grades;
};

// Everything one offset produces before it is merged. Keeping it apart from sentences_ and
// substrings_ lets offsets be computed in any order and still be stored in offset order.
struct SkipResearchEngine::OffsetRecord {
  int offset = 0;
  bool accepted = false;
  bool overflow = false;
  // Set when ComputeOffset has opened the grade block in the trace, so that FinishOffset, which
  // knows the final verdict, writes the verdict and closes the block.
  bool gradeTraced = false;
  double grade = 1.0;
  std::size_t demand = 0;  // the most substring-result room the offset asked for at any moment
  std::vector<SubstringResult> results;
};

// What all offsets of one main skip share. It is filled before the workers start and read but not
// changed while they run, so it needs no lock.
struct SkipResearchEngine::SkipPlan {
  int skip = 0;
  // Both ends belong to the range. A skip without offsets has last = first - 1, which the defaults
  // also give.
  int first = 0, last = -1;
  long long evalBase = 0;  // the evaluation counter before the plan's first offset
  // Each offset takes the same number of evaluations, so any thread can work out an offset's
  // counter values without knowing how far the others have got.
  long long evalsPerOffset = 0;
  std::vector<DerivedSkip> records;
};

// ---- Construction and parameters ---------------------------------------------------------

SkipResearchEngine::SkipResearchEngine() : factorials_(kFactorials + 1) {
  factorials_[0] = 1.0;
  for (int i = 1; i <= kFactorials; ++i) factorials_[i] = factorials_[i - 1] * i;
  histogram_.Reset();
}

// Defined here, after Pool, because destroying the owning pointer needs the complete type.
SkipResearchEngine::~SkipResearchEngine() = default;

// A positive threads_ is taken as it is. Otherwise the hardware's count is used, and 1 where the
// library reports 0 because it cannot tell.
int SkipResearchEngine::ThreadCount() const {
  if (threads_ > 0) return threads_;
  unsigned n = std::thread::hardware_concurrency();
  return n ? static_cast<int>(n) : 1;
}

// Copies the settings for the following runs. Returns 1 when they were taken as given and 2 when
// the multiplier bound had to be changed, with a line about it in the message. The message is
// cleared first, so an empty one means nothing was reported.
int SkipResearchEngine::SetParameters(
    int beginOffset, int endOffset, int focusOffset, int expressionLength, int minSkip, int maxSkip,
    int minSubstringLen, int maxSubstringLen, int windowWidth, int windowHeight, int maxDilugDiv, int maxDilugMul,
    bool enableBigMemory, int maxSentenceResults, int maxSubstringResults, double substringGradeThreshold,
    double sentenceGradeThreshold, bool sortMainResults, int firstResultNumber, int tableFontSize,
    int tableLineSpacePercents, int ignoreMultFoundIntoSentence, std::string_view listFolder, int checkDictionary,
    bool useIgnoredList, bool rejectPartialOverlappedResult, int ignoreIdenticalFinalResult, int outputStyle, double sm,
    double smThreshold, int smMinLen, int smMaxLen, std::string* message) {
  if (message) message->clear();
  int result = 1;
  BeginOffset = beginOffset;
  EndOffset = endOffset;
  FocusOffset = focusOffset;
  ExpressionLength = expressionLength;
  MinSkip = minSkip;
  MaxSkip = maxSkip;
  // The index groups positions by their first three letters, so shorter substrings have no
  // look-up. The raise to 3 is silent and leaves the return value at 1.
  MinSubstringLen = std::max(3, minSubstringLen);
  MaxSubstringLen = maxSubstringLen;
  WindowWidth = windowWidth;
  WindowHeight = windowHeight;
  MaxDilugDiv = maxDilugDiv;
  // Asking for 250 gives 100, and 0 gives 1; both make the result 2.
  int mul = std::clamp(maxDilugMul, 1, 100);
  if (mul != maxDilugMul) {
    if (message) *message += StringPrintf("MaxDilugMul changed from %d to %d <br>\n", maxDilugMul, mul);
    result = 2;
  }
  MaxDilugMul = mul;
  EnableBigMemory = enableBigMemory;
  MaxSentenceResults = maxSentenceResults;
  MaxSubstringResults = maxSubstringResults;
  SubstringGradeThreshold = substringGradeThreshold;
  SentenceGradeThreshold = sentenceGradeThreshold;
  SortMainResults = sortMainResults;
  FirstResultNumber = firstResultNumber;
  TableFontSize = tableFontSize;
  TableLineSpacePercents = tableLineSpacePercents;
  IgnoreMultFoundIntoSentence = ignoreMultFoundIntoSentence;
  ListFolder = std::string(listFolder);
  CheckDictionary = checkDictionary;
  UseIgnoredList = useIgnoredList;
  RejectPartialOverlappedResult = rejectPartialOverlappedResult;
  IgnoreIdenticalFinalResult = ignoreIdenticalFinalResult;
  OutputStyle = outputStyle;
  SM = sm;
  SMThreshold = smThreshold;
  SMMinLen = smMinLen;
  SMMaxLen = smMaxLen;
  // One fixed skip and one fixed offset leave a single expression to show. Just in this mode the
  // letters are marked in cells_ and drawn as tables at the end of the report.
  focusMode_ = MinSkip == MaxSkip && FocusOffset >= 0;
  return result;
}

// Returns a copy made under the mutex, because RunBooks replaces the name at each book and a
// string cannot be read while another thread assigns it.
std::string SkipResearchEngine::BookDisplayName() const {
  std::lock_guard<std::mutex> lock(nameMutex_);
  return bookDisplayName_;
}

void SkipResearchEngine::SetBookDisplayName(std::string_view name) {
  std::lock_guard<std::mutex> lock(nameMutex_);
  bookDisplayName_ = std::string(name);
}

// Without a hook the text is dropped.
void SkipResearchEngine::Message(std::string_view text) {
  if (MessageHook) MessageHook(text);
}

long long SkipResearchEngine::EstimateMemory(std::string_view bookPath, int maxDilugDiv, int maxDilugMul,
                                             bool enableBigMemory, int lastOffsetPlusOne, int minSkip, int maxSkip,
                                             int maxSentenceResults, int maxSubstringResults) const {
  // A book that cannot be read counts as 0 letters, so the estimate then holds just the fixed
  // parts.
  long long letters = SkipLetterIndex::CountBookLetters(bookPath);
  // A bound below 2 means no bound, and one beyond the book's end changes nothing.
  if (lastOffsetPlusOne >= 2 && lastOffsetPlusOne < letters) letters = lastOffsetPlusOne;
  long long n = SkipLetterIndex::MaxDerivedSkipCount(maxDilugDiv, std::max(1, maxDilugMul), minSkip, maxSkip);
  // The index grows with letters times derived skips, at 16 bytes for each pair: 100,000 letters
  // and 5 derived skips take 8,000,000 bytes. Around that come a fixed cost per derived skip,
  // larger with the big index, and the room for the results.
  long long bytes = letters + (enableBigMemory ? n * 1168032 + 2188032 : n * 48668 + 1068668) + 16 * letters * n +
                    32LL * maxSentenceResults + 40LL * maxSubstringResults;
  // The first thread is not counted. RunBook charges the same amount for each further thread in
  // workerBytes_, which keeps the estimate and the measured peak comparable.
  return bytes + static_cast<long long>(ThreadCount() - 1) * kExtraThreadBytes;
}

// ---- Grading -------------------------------------------------------------------------------

double SkipResearchEngine::CombinedProbability(int n, const double* grades) {
  // The chance that n independent uniform values have a product as small as these grades have: p
  // times the sum of (-ln p)^i / i! for i from 0 to n - 1. Grades 0.1 and 0.1 give p = 0.01, -ln p
  // = 4.605 and 0.01 * 5.605 = 0.056, so two finds do not count as strongly as their bare product.
  // One grade comes back unchanged, and no grades give 1.
  if (n <= 0) return 1.0;
  // The table is built once under the language's guard for local statics, because worker threads
  // may arrive here together.
  static const std::vector<double> factorials = [] {
    std::vector<double> f(kFactorials + 1);
    f[0] = 1.0;
    for (int i = 1; i <= kFactorials; ++i) f[i] = f[i - 1] * i;
    return f;
  }();
  // The sum of logarithms is kept beside the product because many small grades underflow the
  // product to 0 while the sum stays accurate.
  double p = 1.0, sumLn = 0.0;
  for (int i = 0; i < n; ++i) {
    p *= grades[i];
    sumLn -= std::log(grades[i]);
  }
  // A grade of 0 makes the sum infinite. It is answered here, since the log-space branch would
  // compute infinity minus infinity.
  if (p == 0.0 && sumLn == std::numeric_limits<double>::infinity()) return 0.0;  // a grade of 0
  // The plain sum where all its terms are finite numbers; else the same sum in log space.
  if (p >= std::numeric_limits<double>::min() && n - 1 <= kFactorials) {
    double x = -std::log(p), sum = 1.0, power = 1.0;
    bool finite = true;
    for (int i = 1; i <= n - 1 && finite; ++i) {
      power *= x;
      double term = power / factorials[i];
      // A high power can overflow before its factorial brings the term down. The plain sum is then
      // given up for the log-space one instead of returning infinity.
      finite = std::isfinite(power) && std::isfinite(term);
      sum += term;
    }
    if (finite && std::isfinite(sum)) return p * sum;
  }
  // p * sum x^i / i! = sum exp(-x + i ln x - ln i!), added from the largest term.
  const double x = sumLn;
  // x is 0 when each grade is 1, and its logarithm would be minus infinity, so the product itself
  // is returned.
  if (x <= 0) return p;
  const double lx = std::log(x);
  std::vector<double> logs(n);
  double top = -std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i) {
    // lgamma(i + 1) is the logarithm of i!, so each term is held as a logarithm and neither the
    // power nor the factorial can overflow.
    logs[i] = -x + i * lx - std::lgamma(i + 1.0);
    top = std::max(top, logs[i]);
  }
  double s = 0.0;
  // Dividing by the largest term keeps the exponentials between 0 and 1 with at least one equal to
  // 1, so the sum cannot vanish although exp(-x) alone might. Adding top afterwards restores the
  // scale, and the cap at 1 removes rounding excess.
  for (int i = 0; i < n; ++i) s += std::exp(logs[i] - top);
  return std::min(1.0, std::exp(top + std::log(s)));
}

// Grades how surprising it is that L2 letters stand at q with step k, so near the word at P with
// step S, when the text is written in rows of R letters. It counts the placements N that would be
// at least as near, takes the chance that one of them holds the letters, and multiplies by 10 with
// a cap of 1. Smaller is rarer, hence better.
double SkipResearchEngine::ScoreOccurrence(int R, int P, int L1, int S, int q, int L2, int k, double FM2, bool improved,
                                           std::FILE* trace) const {
  // The signed distance to the nearest multiple of R, which is the number of columns between two
  // letters: with R = 10, 3 gives 3, 8 gives -2 and 5 gives 5.
  auto nearest = [R](long long x) {
    long long m = x % R;
    return R - m >= m ? m : m - R;
  };
  // The number of rows, rounded to the nearest with a half rounded down: with R = 10, 25 gives 2
  // and 26 gives 3.
  auto rows = [R](long long x) { return x / R + ((R - x % R) < x % R ? 1 : 0); };
  long long D = static_cast<long long>(q) - P;
  long long DW = 1 + std::llabs(nearest(std::llabs(D)));
  long long End1 = P + static_cast<long long>(S) * (L1 - 1);
  long long End2 = q + static_cast<long long>(k) * (L2 - 1);
  // The height of the smallest block of rows holding both words: the largest of each word's own
  // span and the two distances from the end of one to the start of the other. Distances are
  // rounded to rows, so the block follows the table's columns and not plain division.
  long long DH = 1 + std::max(std::max(rows(End1 - P), rows(End2 - q)),
                              std::max(rows(std::llabs(End2 - P)), rows(std::llabs(End1 - q))));
  long long DS1 = S / R, DH1 = DS1 * (L1 - 1) + 1, DS2 = k / R, DH2 = DS2 * (L2 - 1) + 1;
  // Take R = 10, P = 100, S = 10, L1 = 4 and q = 102, k = 10, L2 = 4. Then DW = 3, DH = 4 and DH1
  // = 4, so V = 8 - 4 = 4 rows and Hw = 5 columns. A = 2 * 4 - 3 = 5, and N = 5 * 10 - 4 * 2 * 5 =
  // 10 placements.
  double V = 2.0 * DH - DH1;
  double Hw = 2.0 * DW - 1;
  double A = (DS2 + 1.0) * V - ((DS2 + 1.0) * (L2 - 1) * DS2) / 2;
  // The second word's sideways step is taken as 0, so the full width Hw remains available at every
  // skip. The last term subtracts placements from the doubled count, which would otherwise include
  // them twice.
  double N = (Hw * 1.0 - ((L2 - 1) * 0.0 * 1.0) / 2) * (A + A) - V * 2.0 * Hw;
  double Score1 = 1 - std::pow(1 - FM2, N);
  // With N = 10 and FM2 = 0.00001, Score1 is about 0.0001 and the score about 0.001. The cap
  // matters for the next step: squaring can lower a score of at most 1 but cannot raise it.
  double Score = std::min(1.0, 10 * Score1);
  if (improved) Score = Score * Score;
  if (trace) {
    std::fputs("<span style='color:blue;'>", trace);
    std::fprintf(
        trace,
        "<P>&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp RL: <b>%d</b> &nbsp Ofs1: <b>%d</b>&nbsp Len1: <b>%d</b>&nbsp Skip1: "
        "<b>%d</b>&nbsp &nbsp&nbsp&nbsp Ofs2: <b style='background-color:#ffee88;'>%d</b>&nbsp, Len2: "
        "<b>%d</b>&nbsp Skip2: <b>%d</b>&nbsp, FM2: <b>%e</b><BR>\n",
        R, P, L1, S, q, L2, k, FM2);
    std::fprintf(
        trace,
        "&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp DW= <b>%lld</b>&nbsp End1=<b>%lld</b>&nbsp End2=<b>%lld</b>&nbsp "
        "DH=<b>%lld</b>&nbsp DS1=<b>%lld</b>&nbsp DH1=<b>%lld</b>&nbsp DS2=<b>%lld</b>&nbsp DH2=<b>%lld</b>&nbsp<BR>\n",
        DW, End1, End2, DH, DS1, DH1, DS2, DH2);
    std::fprintf(
        trace,
        "&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp V=<b>%e</b>&nbsp H=<b>%e</b>&nbsp R=<b>%e</b>&nbsp C=<b>%e</b>&nbsp "
        "L=<b>%e</b>&nbsp N=<b>%e</b>&nbsp<br>&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp Score1=<b>%e</b>&nbsp&nbsp "
        "Score=%s%e %s</b> <BR><BR>\n",
        V, Hw, static_cast<double>(DS2), 0.0, static_cast<double>(L2), N, Score1,
        Score <= SubstringGradeThreshold ? "<b style='color:green;'>" : "<b style='color:red;'>", Score,
        improved ? "&nbsp&nbsp&nbsp<span style='background-color:purple; color:white;'> improved </span>" : "");
    std::fputs("</span>", trace);
  }
  return Score;
}

// ---- Text of the letters -----------------------------------------------------------------

std::string SkipResearchEngine::GetElsText(long long start, long long skip, int count, long long highlightStart,
                                           int highlightLength, bool bold, bool underline) const {
  // Longer requests return a short mark instead of a long text. The limit applies to the highlight
  // as well as to the whole string.
  if (count > 500 || highlightLength > 500) return "???";
  if (!index_ || !index_->Loaded()) return "";
  // The highlight is given as a text position and turned into a letter number: start 100, skip 5
  // and highlight 110 give letter 2. A skip of 0 would divide by zero, so the highlight then
  // starts at letter 0.
  long long first = skip != 0 ? (highlightStart - start) / skip : 0;
  long long last = first + highlightLength - 1;
  std::string out;
  bool open = false;
  for (int n = 0; n < count; ++n) {
    if (highlightLength > 0 && n == first) {
      if (bold) out += "<b>";
      if (underline) out += "<u>";
      open = true;
    }
    out.push_back(static_cast<char>(index_->DisplayLetterAt(start + n * skip)));
    // Closing also at the last letter keeps the tags balanced when the highlight runs past the end
    // of the string.
    if (open && (n == last || n == count - 1)) {
      if (bold) out += "</b>";
      if (underline) out += "</u>";
      open = false;
      first = -1;
    }
  }
  return out;
}

// Gives the folded letters that the index searches, where GetElsText gives those meant for
// display. Positions outside the text yield the filler byte.
std::string SkipResearchEngine::GetElsLetters(long long start, int count, long long step) const {
  std::string out;
  if (!index_) return out;
  for (int n = 0; n < count; ++n) out.push_back(static_cast<char>(index_->LetterAt(start + n * step)));
  return out;
}

// ---- One main offset ----------------------------------------------------------------------

bool SkipResearchEngine::TraceItem(long long item, std::FILE*& trace) {
  // Decides whether one evaluation is traced; both ends of the range belong to it. Evaluations are
  // numbered from 1, because the counter is raised before this call, so a hook of 0 can mean that
  // none is set.
  if (!trace) return false;
  if (item < logStart_ || item > logEnd_) return false;
  if (hookIndex_ != 0 && item == hookIndex_) Message("HOOK");
  return true;
}

// Counts the steps ComputeOffset takes for an offset without doing the work. Its loops, bounds and
// breaks must stay the same as there: the reference numbers and the trace range of all later
// offsets rest on this count. RunBook compares the two after each traced offset and clears
// countsAgreed_ when they differ.
long long SkipResearchEngine::EvaluationsPerOffset(const SkipPlan& plan) const {
  long long n = 0;
  for (int L = MaxSubstringLen; L >= MinSubstringLen; --L) {
    long long positions = ExpressionLength - L + 1;
    if (positions <= 0) continue;
    long long perPosition = 0;
    for (const DerivedSkip& r : plan.records) {
      long long H = static_cast<long long>(WindowHeight / 2) * r.rowLength + WindowWidth / 2;
      // The widest skip at which L letters fit the window of half-width H. With H = 100 and L = 5
      // it is 199 / 4 = 49. A single letter has no span, hence no bound.
      long long kmax = L > 1 ? (2 * H - 1) / (L - 1) : std::numeric_limits<long long>::max();
      // A record that is too wide ends the list for this length, including the records after it.
      // ComputeOffset leaves its loop at the same place.
      if (kmax < r.skip) break;
      ++perPosition;
    }
    n += positions * perPosition;
  }
  // One step per place of each symbolic length; a length beyond the expression adds nothing.
  if (SM != 0)
    for (int L = SMMinLen; L <= SMMaxLen; ++L) n += std::max(0, ExpressionLength - L + 1);
  // The extra one is the grading step at the end of each offset.
  return n + 1;
}

// Judges one substring at one derived skip: reads its L letters at P, finds where they reappear
// inside [ws, we], drops the occurrences that the settings exclude and keeps the one with the
// lowest grade. Returns true when a candidate passed the threshold. The results from s0 up to sL
// are those of longer substrings, used to skip what they already cover. The caller fills in the
// candidate's reference.
bool SkipResearchEngine::EvaluateSubstring(const SkipPlan& plan, int O, int L, int P, const DerivedSkip& rd, int ws,
                                           int we, int s0, int sL, Worker& w, OffsetRecord& rec, int base, int capacity,
                                           std::FILE* trace, SubstringResult& candidate) {
  const int S = plan.skip, R = rd.rowLength, k = rd.skip;
  const SkipLetterIndex& ix = *index_;
  w.substring.clear();
  // The product of the letters' frequencies in the book, taken as the chance that these letters
  // stand at one given place.
  double FM = 1.0;
  for (int t = 0; t < L; ++t) {
    std::uint8_t c = ix.LetterAt(P + static_cast<long long>(t) * S);
    w.substring.push_back(static_cast<char>(c));
    FM *= freq_[c];
  }
  const bool headings = trace && (traceFlags_ & kTraceHeadings);
  if (headings) {
    std::fputs("<hr>", trace);
    std::fprintf(trace,
                 "%05lld: &nbsp Ski: %04d &nbsp Ofs: %05d &nbsp SubLen: %d &nbsp SubOfs: %05d &nbsp RL: %05d &nbsp "
                 "SubSkip: <b>%04d</b> &nbsp [%05d...%05d] &nbsp&nbsp %s<br>\n",
                 evaluations_, S, O, L, P, R, k, ws, we, GetElsText(O, S, ExpressionLength, P, L, true, true).c_str());
  }
  w.positions.clear();
  // A set FindOverride takes the place of the index look-up and must append start positions in the
  // same way.
  if (FindOverride) FindOverride(ix, w.substring, rd.index, ws, we, w.positions);
  else ix.Find(w.substring, rd.index, ws, we, w.positions);
  const std::size_t have = rec.results.size();
  // Recorded before the room test, so a worker running without a limit still reports how much room
  // the offset would have asked for.
  rec.demand = std::max(rec.demand, have + w.positions.size());
  // The room is measured with all positions found, before any filter: base 990, 4 results kept and
  // 7 positions make 1001, which overflows a capacity of 1000. The filtered number would be
  // smaller, but the decision must not depend on it, since the merge decides by the same demand.
  if (static_cast<long long>(base) + have + w.positions.size() > static_cast<unsigned long long>(capacity)) {
    rec.overflow = true;
    return false;
  }
  // At the main skip itself the look-up also finds the substring where it stands, and that has to
  // be told apart from a real reappearance.
  const bool other = k != S;
  if (trace && (traceFlags_ & kTraceLists) && !w.positions.empty()) {
    std::fputs("&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp <span style='color:brown';>", trace);
    for (int q : w.positions) std::fprintf(trace, (q == P && !other) ? "[%d] &nbsp " : "%d &nbsp ", q);
    std::fputs("<br></span>\n", trace);
  }
  const bool reasons = trace && (traceFlags_ & kTraceReasons);
  if (reasons) {
    // True for an empty list as well, so both finding nothing and finding just the substring
    // itself are reported as not found.
    bool onlySelf = std::all_of(w.positions.begin(), w.positions.end(), [&](int q) { return q == P && !other; });
    if (onlySelf) std::fputs("&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp <small>NOT-FOUND</small><br>\n", trace);
  }
  const long long E = O + static_cast<long long>(ExpressionLength - 1) * S;
  const long long PEnd = P + static_cast<long long>(L - 1) * S;
  bool dictionaryChecked = false, improved = false, have_candidate = false;
  double best = 0;
  int bestQ = 0;
  for (int q : w.positions) {
    const long long qEnd = q + static_cast<long long>(L - 1) * k;
    if (q == P && !other) continue;
    // Tells whether the occurrence starts on a letter of the expression itself. With S = 5, O =
    // 100 and 10 letters the expression ends at 145: 115 is on it, while 117 and 150 are not.
    const bool onLine = !other && (q - O) % S == 0 && q >= O && q <= E;
    // Mode 1 drops the occurrence that lies later, so a word standing twice on the expression is
    // judged from its later place alone and not counted twice.
    if (IgnoreMultFoundIntoSentence == 1 && onLine && q > P) {
      if (reasons)
        std::fputs("&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp <small>DUP-SUB-ON-MAIN-SNTNC-IGNORED(ש1)</small><br>\n", trace);
      continue;
    }
    // Mode 2 drops repeats on the expression in both directions.
    if (IgnoreMultFoundIntoSentence == 2 && onLine) {
      if (reasons)
        std::fputs("&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp <small>SUB-ON-MAIN-SNTNC-IGNORED(ש1)</small><br>\n", trace);
      continue;
    }
    // The window is a plain range of positions, so an occurrence can lie in the right rows and
    // still be too far to the side. With R = 10, positions 18 apart differ by 8 columns one way
    // and 2 the other, and dw becomes -2.
    long long m = std::llabs(static_cast<long long>(P) - q) % R;
    long long dw = (R - m < m) ? m - R : m;
    if (std::llabs(dw) > WindowWidth / 2) {
      if (reasons)
        std::fprintf(
            trace,
            "&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp <small>%d - IGNORED because DW=%lld and HalfWindowWidth=%d</small><br>\n",
            q, dw, WindowWidth / 2);
      continue;
    }
    bool longer = false;
    for (int r = s0; r < sL && !longer; ++r) {
      const SubstringResult& x = rec.results[r];
      // Two runs with the same skip share letters only if their starts differ by a multiple of it;
      // other starts interleave without touching.
      if (x.derivedSkip != k || (static_cast<long long>(x.occurrence) - q) % k != 0) continue;
      // Take a longer result from 100 to 125 at skip 5. An occurrence from 105 to 120 lies inside
      // it and is dropped under both settings. One from 115 to 130 overlaps it in part and is
      // dropped only when partial overlaps are rejected.
      bool hit = RejectPartialOverlappedResult ? (qEnd >= x.occurrence && x.occurrenceEnd >= q)
                                               : (q >= x.occurrence && x.occurrenceEnd >= qEnd);
      if (hit) {
        longer = true;
        if (reasons)
          std::fprintf(trace,
                       "&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp <small>%d - ALREADY EXIST on larger substring</small><br>\n",
                       x.occurrence);
      }
    }
    if (longer) continue;
    double FM2 = FM;
    // Tests whether both runs start in the same column and overlap, in which case they may share
    // letters. A shared letter matches itself and is no coincidence, so its frequency must not
    // count.
    if ((static_cast<long long>(P) - q) % R == 0 && ((q >= P && PEnd >= q) || (P >= q && qEnd >= P))) {
      FM2 = 1.0;
      for (int t = 0; t < L; ++t) {
        long long x = P + static_cast<long long>(t) * S;
        // With P = 100, S = 10, L = 4 and q = 100, k = 20, the letters at 100 and 120 belong to
        // both runs. FM2 is then the product for 110 and 130 alone, which makes the grade weaker.
        bool covered = x >= q && (x - q) % k == 0 && (x - q) / k <= L - 1;
        if (!covered) FM2 *= freq_[static_cast<std::uint8_t>(w.substring[t])];
      }
    }
    // The word is the same for every occurrence, so it is looked up once, and not before an
    // occurrence has survived the filters above. A rejection ends the whole call because no later
    // occurrence could change it.
    if (!dictionaryChecked) {
      dictionaryChecked = true;
      if (CheckDictionary == 1 || CheckDictionary == 3) {
        if (!IsInSkipDictionary(w.substring, CheckDictionary == 3)) {
          if (reasons) std::fputs("&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp <small>NOT-IN-DICTIONARY</small><br>\n", trace);
          return false;
        }
      }
      if (CheckDictionary == 2 || CheckDictionary == 4)
        improved = IsInSkipDictionary(w.substring, CheckDictionary == 4);
      if (UseIgnoredList && IsMaskedWord(w.substring)) {
        if (reasons) std::fputs("&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp <small>SUBSTRING-IS-MASKED</small><br>\n", trace);
        return false;
      }
    }
    double g =
        ScoreOccurrence(R, P, L, S, q, L, k, FM2, improved, trace && (traceFlags_ & kTraceScores) ? trace : nullptr);
    // The threshold itself still passes. At equal grades the occurrence found first stays, so the
    // order in which the look-up returns positions decides ties.
    if (g <= SubstringGradeThreshold && (!have_candidate || g < best)) {
      have_candidate = true;
      best = g;
      bestQ = q;
    }
  }
  if (!have_candidate) return false;
  candidate.occurrence = bestQ;
  candidate.position = P;
  candidate.occurrenceEnd = static_cast<int>(bestQ + static_cast<long long>(L - 1) * k);
  candidate.length = L;
  candidate.derivedSkip = k;
  candidate.grade = best;
  candidate.rowLength = R;
  return true;
}

// Computes one offset completely into rec, using w as scratch. It does not touch sentences_ or
// substrings_, and writes the engine's counter only when tracing, so untraced calls can run side
// by side with a worker and a record each. base is how many substring results are already stored
// and capacity the limit they share with this offset.
void SkipResearchEngine::ComputeOffset(const SkipPlan& plan, int O, Worker& w, OffsetRecord& rec, int base,
                                       int capacity, std::FILE* trace) {
  // Records are reused from earlier offsets, so every field is set again. Clearing the results
  // keeps their memory.
  rec.offset = O;
  rec.accepted = rec.overflow = rec.gradeTraced = false;
  rec.grade = 1.0;
  rec.demand = 0;
  rec.results.clear();
  const int S = plan.skip;
  const int letters = index_->LetterCount();
  // With evalBase 1000, first 50 and 300 evaluations per offset, offset 52 starts from 1600 and
  // its first evaluation is number 1601, whichever thread runs it.
  long long ev = plan.evalBase + static_cast<long long>(O - plan.first) * plan.evalsPerOffset;
  // In the traced (in-order) path the engine's counter is the same number and the trace prints it.
  auto step = [&] {
    ++ev;
    if (trace) evaluations_ = ev;
  };
  auto append = [&](const SubstringResult& r) {
    // The demand rises even when there is no room, so it tells the real need. The result itself is
    // stored only below the capacity.
    rec.demand = std::max(rec.demand, rec.results.size() + 1);
    if (static_cast<long long>(base) + static_cast<long long>(rec.results.size()) < capacity) rec.results.push_back(r);
    else rec.overflow = true;
  };
  // The window is centred on the expression's middle letter: O = 100, S = 10 and 9 letters give
  // 140. It is the same for all substrings of the offset.
  const long long C = O + static_cast<long long>(ExpressionLength / 2) * S;
  // Longest first: EvaluateSubstring skips what a longer result already covers, so the longer
  // results must exist before the shorter substrings are tried.
  for (int L = MaxSubstringLen; L >= MinSubstringLen; --L) {
    // Fixed before the length begins, so that substrings of equal length do not hide one another.
    const int sL = static_cast<int>(rec.results.size());
    // The last start still leaves room for L letters on the expression. When L exceeds the
    // expression the bound falls below O and the loop does not run.
    for (long long P = O; P <= O + static_cast<long long>(ExpressionLength - L) * S; P += S) {
      bool haveBest = false;
      SubstringResult best, cand;
      // All derived skips compete and one result at most is kept per place and length, so a
      // substring does not weigh more because it reappears at several skips.
      for (const DerivedSkip& rd : plan.records) {
        // Half the window as a count of letters: height 20, row length 50 and width 30 give 10 *
        // 50 + 15 = 515. The range is then cut to the text.
        long long H = static_cast<long long>(WindowHeight / 2) * rd.rowLength + WindowWidth / 2;
        int ws = static_cast<int>(std::max(0LL, C - H));
        int we = static_cast<int>(std::min<long long>(letters - 1, C + H));
        long long kmax = L > 1 ? (2 * H - 1) / (L - 1) : std::numeric_limits<long long>::max();
        // Must stay the same test as in EvaluationsPerOffset, and must come before the step, or
        // the counts would part.
        if (kmax < rd.skip) break;
        step();
        std::FILE* itemTrace = TraceItem(ev, trace) ? trace : nullptr;
        if (EvaluateSubstring(plan, O, L, static_cast<int>(P), rd, ws, we, 0, sL, w, rec, base, capacity, itemTrace,
                              cand)) {
          cand.reference = ev;
          // Equal grades keep the earlier record of the plan.
          if (!haveBest || cand.grade < best.grade) {
            best = cand;
            haveBest = true;
          }
        }
      }
      if (haveBest) append(best);
    }
  }
  // Words of the expression that stand in the dictionary count as results of their own here,
  // without any reappearance. This comes after the substring search, so they cannot hide shorter
  // substrings in it.
  if (SM != 0) {
    const bool section = trace && (traceFlags_ & kTraceLists) && ev >= logStart_ && ev <= logEnd_;
    if (section) std::fputs("\n<HR><B>Symbolic number checks:</B><BR><BR>\n", trace);
    for (int L = SMMinLen; L <= SMMaxLen; ++L)
      for (long long P = O; P <= O + static_cast<long long>(ExpressionLength - L) * S; P += S) {
        step();
        std::FILE* itemTrace = TraceItem(ev, trace) && (traceFlags_ & kTraceLists) ? trace : nullptr;
        w.substring.clear();
        double FM = 1.0;
        for (int t = 0; t < L; ++t) {
          std::uint8_t c = index_->LetterAt(P + static_cast<long long>(t) * S);
          w.substring.push_back(static_cast<char>(c));
          FM *= freq_[c];
        }
        if (IsInSkipDictionary(w.substring, false)) {
          // The form of ScoreOccurrence with SM in place of the number of placements: a chance of
          // 0.00001 and SM = 10 give about 0.001.
          double score = std::min(1.0, 10 * (1 - std::pow(1 - FM, SM)));
          SubstringResult r;
          r.occurrence = 0;
          r.position = static_cast<int>(P);
          r.occurrenceEnd = 0;
          r.length = L;
          r.derivedSkip = S;
          r.grade = score;
          // Marks the result as one without an occurrence. Grading, the report line and the letter
          // marks all test this value and not the zero positions.
          r.rowLength = kSymbolicRowLength;
          r.reference = ev;
          append(r);
          if (itemTrace)
            std::fprintf(itemTrace,
                         "%05lld: <span style='color:blue;'> &nbsp SM: '%s' found on dict, FM=%e Score=%e<br></span>",
                         ev, GetElsText(O, S, ExpressionLength, P, L, true, true).c_str(), FM, score);
        } else if (itemTrace) {
          std::fprintf(itemTrace, "%05lld: <span style='color:gray;'> &nbsp SM: '%s' NOT-FOUND on dict<br></span>", ev,
                       GetElsText(O, S, ExpressionLength, P, L, true, true).c_str());
        }
      }
    if (section) std::fputs("\n<BR>\n", trace);
  }
  // Grading.
  step();
  std::FILE* gradeTrace = TraceItem(ev, trace) && (traceFlags_ & kTraceGrades) ? trace : nullptr;
  rec.gradeTraced = gradeTrace != nullptr;
  w.grades.clear();
  // The first grade is built from results whose row length is not negative. Grades beyond
  // kMaxGrades are left out of the calculation, though their results stay in the record.
  for (const SubstringResult& r : rec.results)
    if (r.rowLength >= 0 && static_cast<int>(w.grades.size()) < kMaxGrades) w.grades.push_back(r.grade);
  double grade = CombinedProbability(static_cast<int>(w.grades.size()), w.grades.data());
  // With symbolic numbers in use this is a first test against SMThreshold; the test against
  // SentenceGradeThreshold follows once their grades have been added.
  bool accepted = grade < (SM == 0 ? SentenceGradeThreshold : SMThreshold);
  if (gradeTrace) {
    std::fprintf(gradeTrace, "<a name='skip_%d_offset_%d_res'></a>\n", S, O);
    std::fprintf(gradeTrace,
                 "<BR><div style='background-color:#555555; color:white; padding:5; "
                 "margine:0;'><b><center>&nbspTotal "
                 "grade for sentecne %s on offset %d on skip %d&nbsp&nbsp%s</center></b></div>",
                 GetElsText(O, S, ExpressionLength, O, ExpressionLength, true, true).c_str(), O, S,
                 StringPrintf("&nbsp&nbsp&nbsp&nbsp<a href='#skip_%d_offset_%d' "
                              "style='color:yellow;'>start</a>&nbsp&nbsp&nbsp&nbsp<a "
                              "href='#skip_%d_offset_%d_rep' "
                              "style='color:pink;'>rep</a>&nbsp&nbsp&nbsp&nbsp <a href='#home' "
                              "style='color:#aaaaaa;'>top</a>\n",
                              S, O, S, O)
                     .c_str());
    std::fputs("<div style='background-color:#dddddd; padding:5; margine:0;'>&nbspGrades: ", gradeTrace);
    for (double g : w.grades) std::fprintf(gradeTrace, "%e &nbsp ", g);
  }
  // Symbolic grades join only after the reappearances alone have passed. The combined grade is
  // computed afresh over the whole list, because a finished grade cannot simply be multiplied by
  // another.
  if (SM != 0 && accepted) {
    for (const SubstringResult& r : rec.results)
      if (r.rowLength == kSymbolicRowLength && static_cast<int>(w.grades.size()) < kMaxGrades) {
        w.grades.push_back(r.grade);
        if (gradeTrace) std::fprintf(gradeTrace, "(SM: %e) &nbsp ", r.grade);
      }
    grade = CombinedProbability(static_cast<int>(w.grades.size()), w.grades.data());
    accepted = grade < SentenceGradeThreshold;
  }
  // Identical compares the first result and the report lists them in this order, so the best must
  // lead. The stable sort leaves equal grades in the order they were found, which keeps repeated
  // runs alike. Rejected offsets need no order, as their results are dropped.
  if (accepted)
    std::stable_sort(rec.results.begin(), rec.results.end(),
                     [](const SubstringResult& a, const SubstringResult& b) { return a.grade < b.grade; });
  rec.grade = grade;
  rec.accepted = accepted;
}

// Tells whether a stored sentence already shows this result. It looks back over ExpressionLength
// times the skip entries, 50 for 10 letters at skip 5; an offset adds one sentence at most, so
// that covers every offset whose expression can still overlap this one.
bool SkipResearchEngine::Identical(const OffsetRecord& rec) const {
  const int count = static_cast<int>(sentences_.size());
  long long from = std::max<long long>(0, count - static_cast<long long>(ExpressionLength) * CurrentSkip.load());
  for (long long j = from; j < count; ++j) {
    const SentenceResult& s = sentences_[j];
    const int n = s.lastSubstring - s.firstSubstring + 1;
    if (IgnoreIdenticalFinalResult == 2) {
      // Mode 2 asks just whether the best sub-result is the same, even if the grades of the two
      // sentences differ.
      if (!rec.results.empty() && n > 0 && SameSubstring(rec.results[0], substrings_[s.firstSubstring])) return true;
      continue;
    }
    // Cheap tests first: lists of different grade, skip or length cannot be equal, and the element
    // loop relies on equal lengths.
    if (s.grade != rec.grade || s.skip != CurrentSkip.load() || n != static_cast<int>(rec.results.size())) continue;
    bool same = true;
    for (int t = 0; t < n && same; ++t) same = SameSubstring(rec.results[t], substrings_[s.firstSubstring + t]);
    if (same) return true;
  }
  return false;
}

// Stores one computed offset. Calls must come in offset order from one thread: the search for
// identical results, the storage limits and the order of the report all depend on what was stored
// before.
void SkipResearchEngine::FinishOffset(const SkipPlan& plan, OffsetRecord& rec, std::FILE* trace) {
  if (rec.overflow) Overflow = true;
  const int S = plan.skip;
  bool identical = rec.accepted && IgnoreIdenticalFinalResult != 0 && !sentences_.empty() && Identical(rec);
  if (rec.gradeTraced && trace) {
    if (rec.accepted)
      std::fprintf(
          trace, "<BR>&nbspTotal grade: <BIG><BIG><b style = 'color:green;'>%e</b> %s </BIG></BIG><BR></div><br>",
          rec.grade,
          identical ? "<span style='color:red;'>&nbsp (Ignored because identical to previous result)</span>" : "");
    else
      std::fprintf(trace, "<BR>&nbspTotal grade: <BIG><BIG><b style = 'color:red;'>%e</b></BIG></BIG><BR></div><br>",
                   rec.grade);
  }
  if (!rec.accepted || identical) return;  // this offset's substring results are dropped
  const int s0 = static_cast<int>(substrings_.size());
  substrings_.insert(substrings_.end(), rec.results.begin(), rec.results.end());
  // The published counts are copied from the list sizes after each change, so they can be read
  // without touching the vectors while those grow.
  SubstringCount = static_cast<int>(substrings_.size());
  // The substring results that fitted stay in the list, but no sentence refers to them.
  // beginOffset sees Overflow at the next offset and ends the run.
  if (Overflow) return;
  if (static_cast<int>(sentences_.size()) < MaxSentenceResults) {
    SentenceResult s;
    s.offset = rec.offset;
    s.endPosition = rec.offset + (ExpressionLength - 1) * S;
    s.skip = S;
    // Sentences refer to their sub-results by index and not by pointer. Both ends belong to the
    // range, so an empty list has lastSubstring one below firstSubstring.
    s.firstSubstring = s0;
    s.lastSubstring = static_cast<int>(substrings_.size()) - 1;
    s.grade = rec.grade;
    sentences_.push_back(s);
    SentenceCount = static_cast<int>(sentences_.size());
  } else {
    Overflow = true;
  }
}

// ---- The research of one book ------------------------------------------------------------

void SkipResearchEngine::NoteBytes() {
  // Uses capacities, because memory that was reserved counts whether or not it is filled. The peak
  // is sampled, so a call belongs wherever a large block has just been made.
  long long b = static_cast<long long>(sentences_.capacity() * sizeof(SentenceResult) +
                                       substrings_.capacity() * sizeof(SubstringResult) +
                                       cells_.capacity() * sizeof(LetterCell) + workerBytes_);
  if (index_) b += static_cast<long long>(index_->AllocatedBytes());
  peakBytes_ = std::max(peakBytes_, b);
}

long long SkipResearchEngine::RunBook(std::string_view bookPath, std::string_view bookName, bool evaluate,
                                      std::FILE* out, long long logStart, long long logMaxLines, long long hookIndex,
                                      unsigned traceFlags) {
  // In a list run the progress, the stop request, the word lists and the parameter section belong
  // to RunBooks; resetting them here would lose a stop request between two books.
  const bool single = BooksCount.load() <= 1;
  sentences_.clear();
  substrings_.clear();
  SentenceCount = 0;
  SubstringCount = 0;
  Overflow = false;
  Stopped = false;
  EvaluationEnded = false;
  evaluations_ = 0;
  countsAgreed_ = true;
  peakBytes_ = 0;
  builtBytes_ = 0;
  buildMs_ = 0;
  if (single) {
    ProgressCounter = 0;
    StopRequest = false;
  }
  // Checked before anything is loaded. SkipLetterIndex::Build refuses larger skips and would leave
  // the index of the previous skip in place.
  if (MinSkip < 1 || MaxSkip > SkipLetterIndex::kMaxBaseSkip || ExpressionLength < 1) {
    Message(
        StringPrintf("ERROR: the main skip must lie between 1 and %d (asked: %d to %d), and the expression must "
                     "have letters",
                     SkipLetterIndex::kMaxBaseSkip, MinSkip, MaxSkip));
    return -1;
  }
  try {
    // Reserving the full room now turns a lack of memory into a failed start instead of an
    // exception in the middle of the merge. Negative limits reserve nothing.
    sentences_.reserve(std::max(0, MaxSentenceResults));
    substrings_.reserve(std::max(0, MaxSubstringResults));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (!index_) index_ = std::make_unique<SkipLetterIndex>();
  SkipLetterIndex::LoadError error = SkipLetterIndex::LoadError::None;
  if (!index_->Load(bookPath, MaxDilugDiv, MaxDilugMul, EnableBigMemory, MinSkip, MaxSkip, focusMode_, &error)) {
    if (!(EnableBigMemory && error == SkipLetterIndex::LoadError::Memory &&
          index_->Load(bookPath, MaxDilugMul, 1, true, MinSkip, MaxSkip, false))) {
      index_.reset();
      return -1;
    }
  }
  // Points into the index's own array, so it holds as long as that index does.
  freq_ = index_->Frequencies();
  const int letters = index_->LetterCount();
  // Cuts the range to this book. The member itself changes, which is why RunBooks puts the asked
  // value back after each book.
  if (EndOffset > letters - 1) EndOffset = letters - 1;
  const std::int64_t startMs = plat::NowMs();
  StartTime = plat::WallTime();
  if (single) {
    std::string message;
    if (CheckDictionary != 0 && !LoadSkipDictionary(PlugInsDataFolder, &message)) {
      Message(message);
      index_.reset();
      return -1;
    }
    if (UseIgnoredList && !LoadMaskedWords(PlugInsDataFolder, &message)) {
      Message(message);
      index_.reset();
      return -1;
    }
    WriteParameters(out, bookName, letters);
    WriteFrequencies(out);
  }
  // Done before any worker starts, because the workers look words up at the same time. The
  // symbolic pass needs the dictionary even when CheckDictionary is 0.
  if (SM != 0 || CheckDictionary != 0) EnsureSkipDictionary();
  if (UseIgnoredList) IsMaskedWord("");  // makes the list exist before the workers read it
  if (focusMode_) {
    try {
      cells_.assign(letters, LetterCell{});
    } catch (const std::bad_alloc&) {
      index_.reset();
      return -1;
    }
  } else {
    cells_.clear();
  }
  // Total work of a single run: every main offset, and one step per empty skip.
  auto offsetsOf = [&](int endOffset) {
    long long n = 0;
    for (int S = MinSkip; S <= MaxSkip; ++S) {
      // The letters from the first of the expression to its last: skip 10 and 5 letters span 41.
      // With offsets from 0 and an end of 1000 the last start is 959, hence 960 offsets.
      long long span = static_cast<long long>(S) * (ExpressionLength - 1) + 1;
      long long first = FocusOffset >= 0 ? FocusOffset : BeginOffset;
      long long last = FocusOffset >= 0 ? FocusOffset : endOffset - span;
      // An empty skip counts as one step, as the main loop raises the progress once for it. The
      // progress could not reach the total otherwise.
      n += last < first ? 1 : last - first + 1;
    }
    return n;
  };
  if (single) TotalWork = offsetsOf(EndOffset);

  // Without lines to log, traceOut_ stays null and all offsets go to the workers.
  traceOut_ = out && logMaxLines != 0 ? out : nullptr;
  logStart_ = logStart;
  logEnd_ = logMaxLines != 0 ? logStart + logMaxLines : 0;
  hookIndex_ = hookIndex;
  traceFlags_ = traceFlags;

  const int threads = ThreadCount();
  // The threads are kept from one book to the next and replaced only when the asked number
  // changes.
  if (!pool_ || pool_->Size() != threads) {
    pool_.reset();
    pool_ = std::make_unique<Pool>(threads);
  }
  std::vector<Worker> workers(threads + 1);  // the last one is the merge's own
  workerBytes_ = static_cast<std::size_t>(threads - 1) * kExtraThreadBytes;
  SkipLetterIndex::ParallelFor parallel = [&](int n, const std::function<void(int)>& body) {
    // The threads draw numbers from one shared counter, so each index runs once and a slow one
    // does not hold up the rest. The locals are captured by reference, which works because Wait
    // comes before the return.
    std::atomic<int> next{0};
    pool_->Start([&](int) {
      for (int i; (i = next++) < n;) body(i);
    });
    pool_->Wait();
  };

  auto finish = [&](long long result) {
    // The report reads letters from the index, and the memory figure includes it, so both come
    // before the index is released. No worker may be running at this point.
    WriteFinalReport(out);
    NoteBytes();
    index_.reset();
    traceOut_ = nullptr;
    return result;
  };
  auto elapsed = [&] { return static_cast<long long>((plat::NowMs() - startMs) / 1000); };

  for (int S = MinSkip; S <= MaxSkip; ++S) {
    // Set before any offset is merged, since Identical takes the skip from here.
    CurrentSkip = S;
    const long long span = static_cast<long long>(S) * (ExpressionLength - 1) + 1;
    SkipPlan plan;
    plan.skip = S;
    plan.first = FocusOffset >= 0 ? FocusOffset : BeginOffset;
    long long lastOffset = FocusOffset >= 0 ? FocusOffset : EndOffset - span;
    // An expression that does not fit gives first - 1, the empty range that later tests look for,
    // however far below the difference falls.
    plan.last = static_cast<int>(std::max<long long>(lastOffset, plan.first - 1));
    if (traceOut_ && (traceFlags_ & kTraceHeadings) && evaluations_ >= logStart_ && evaluations_ <= logEnd_) {
      std::fprintf(traceOut_, "<a name='skip_%d'>", S);
      std::fprintf(traceOut_, "<big><big><br>MAIN SKIP = %d</BIG></BIG><BR>", S);
    }
    // The last window end any offset of this skip looks in; nothing beyond it is indexed.
    long long reach = plan.last >= plan.first ? plan.last + static_cast<long long>(ExpressionLength / 2) * S +
                                                    static_cast<long long>(WindowHeight / 2) * S + WindowWidth / 2
                                              : 0;
    const std::int64_t b0 = plat::NowMs();
    // A skip without offsets passes 0, which keeps its index small; its records are still made for
    // the trace.
    index_->Build(S, static_cast<int>(std::min<long long>(reach, letters - 1)), parallel);
    buildMs_ += plat::NowMs() - b0;
    builtBytes_ = index_->BuiltBytes();
    NoteBytes();
    // Build replaces the records, so they are copied after it and before the evaluations are
    // counted.
    plan.records = index_->Records();
    if (traceOut_ && (traceFlags_ & kTraceHeadings) && evaluations_ >= logStart_ && evaluations_ <= logEnd_) {
      std::fprintf(traceOut_, "BaseSkip: %d &nbsp&nbsp MaxDilugDivider: %d &nbsp&nbsp MaxDilugMultiplier: %d<br><br>",
                   S, MaxDilugDiv, MaxDilugMul);
      for (const DerivedSkip& r : plan.records)
        std::fprintf(traceOut_, "RowLength: %05d &nbsp&nbsp BaseSkip: %05d &nbsp&nbsp (SkipIndex: %02d)<br>\n",
                     r.rowLength, r.skip, r.index);
    }
    if (plan.last < plan.first) {
      ++ProgressCounter;
      continue;
    }
    plan.evalBase = evaluations_;
    plan.evalsPerOffset = EvaluationsPerOffset(plan);
    const std::int64_t skipStartMs = plat::NowMs();
    long long timed = 0;
    Worker& own = workers[threads];
    OffsetRecord ownRecord;

    // The steps every offset takes in order before its results are merged: false when the run
    // ends here (stopped, overflowed, or the evaluation has measured enough); endResult is then
    // the run's result, and the final report is written once no worker runs any more.
    long long endResult = -1;
    auto beginOffset = [&](int O) -> bool {
      // Overflow from an earlier merge ends the run here, at the next offset, so the offset that
      // overflowed is still finished in full.
      if (StopRequest || Overflow) {
        Stopped = true;
        endResult = elapsed();
        return false;
      }
      if (evaluate && O > BeginOffset) {
        // After more than a second the mean time per offset is carried over to the whole range:
        // 500 offsets in 1.25 seconds are 0.0025 seconds each, and 4 skips of 100,000 offsets then
        // give 1000 seconds. The first offset is left out of the count.
        std::int64_t ms = plat::NowMs() - skipStartMs;
        if (ms > 1000 && timed > 0) {
          double t = ms / 1000.0 / timed;
          EvaluationEnded = true;
          endResult = static_cast<long long>((MaxSkip - MinSkip + 1) * t * (EndOffset - BeginOffset + 1));
          return false;
        }
        ++timed;
      }
      // Pushes out what the trace has written so far, so the file can be followed while the run
      // continues.
      if (out) std::fflush(out);
      ++ProgressCounter;
      CurrentOffset = O;
      if (traceOut_ && evaluations_ >= logEnd_) traceOut_ = nullptr;
      if (traceOut_ && (traceFlags_ & kTraceHeadings) && evaluations_ >= logStart_ && evaluations_ <= logEnd_) {
        std::fprintf(traceOut_, "<a name='skip_%d_offset_%d'></a>\n", S, O);
        std::fprintf(traceOut_, "<br><big><big><hr><br>MAIN OFFSET = %d (on skip %d)</BIG></BIG><BR>", O, S);
        std::fprintf(traceOut_, "<a href='#skip_%d_offset_%d_res'><small>result</small></a><BR>\n", S, O);
      }
      return true;
    };
    auto merge = [&](OffsetRecord& rec) {
      // Workers compute as if the room were unlimited. When the offset could have exceeded the
      // real room, it is computed again with it, so it overflows at the same point as in a run on
      // one thread: with 9,990 stored, a demand of 15 and a limit of 10,000 the offset is
      // repeated.
      if (static_cast<long long>(substrings_.size()) + static_cast<long long>(rec.demand) > MaxSubstringResults)
        ComputeOffset(plan, rec.offset, own, rec, static_cast<int>(substrings_.size()), MaxSubstringResults, nullptr);
      FinishOffset(plan, rec, nullptr);
      // Moves the counter to the end of this offset, so the trace and the next skip's plan go on
      // from the number that one-by-one counting would give.
      evaluations_ = plan.evalBase + static_cast<long long>(rec.offset - plan.first + 1) * plan.evalsPerOffset;
    };

    int O = plan.first;
    // Offsets that the trace covers run in order on this thread.
    for (; O <= plan.last; ++O) {
      // Once the logged range is passed the trace is dropped, and the offsets left over go to the
      // workers below.
      if (traceOut_ && evaluations_ >= logEnd_) traceOut_ = nullptr;
      if (!traceOut_) break;
      if (!beginOffset(O)) return finish(endResult);
      std::FILE* trace = traceOut_;
      ComputeOffset(plan, O, own, ownRecord, static_cast<int>(substrings_.size()), MaxSubstringResults, trace);
      FinishOffset(plan, ownRecord, trace);
      // Saved before the next line overwrites the counter with the calculated value.
      const long long counted = evaluations_;
      evaluations_ = plan.evalBase + static_cast<long long>(O - plan.first + 1) * plan.evalsPerOffset;
      // A traced offset counted its evaluations one by one: the same number the other offsets
      // take from the count per offset.
      if (trace && counted != evaluations_) countsAgreed_ = false;
    }
    if (O > plan.last) continue;

    // The rest on every worker, merged here in offset order.
    const int count = plan.last - O + 1;
    // Small chunks and a short look-ahead: a run that ends early (stop, overflow, evaluation)
    // wastes little work computed past its end.
    const int chunk = std::clamp(count / (threads * 16), 1, 16);
    // Rounded up. With 4 threads, 1000 offsets make chunks of 15: 66 full ones and a last one of
    // 10.
    const int chunks = (count + chunk - 1) / chunk;
    // The number of chunks that may be finished or in work ahead of the merge. It bounds the
    // memory held in waiting results, 10 slots for 4 threads.
    const int window = 2 * threads + 2;
    std::vector<std::vector<OffsetRecord>> slots(window);
    // Holds the number of the chunk in each slot and not a plain flag, so a chunk from the
    // previous round cannot be taken for the one now awaited.
    std::vector<int> ready(window, -1);
    std::mutex m;
    std::condition_variable readyCv, roomCv;
    int merged = 0;
    bool abort = false;
    std::atomic<int> next{0};
    const int firstParallel = O;
    pool_->Start([&](int wi) {
      Worker& w = workers[wi];
      for (;;) {
        int c = next++;
        if (c >= chunks) return;
        {
          std::unique_lock<std::mutex> lock(m);
          // A slot is used again only after the chunk that filled it before has been merged.
          // Chunks are handed out in order, so the one the merge waits for always has room and the
          // two sides cannot block each other.
          roomCv.wait(lock, [&] { return abort || c < merged + window; });
          if (abort) return;
        }
        std::vector<OffsetRecord>& slot = slots[c % window];
        int a = firstParallel + c * chunk, b = std::min(plan.last, a + chunk - 1);
        // Resizing keeps the records already in the slot and the memory of their result lists for
        // the next round.
        slot.resize(b - a + 1);
        for (int o = a; o <= b; ++o) {
          if (StopRequest) break;  // the merge ends the run at the next offset anyway
          // How much room earlier offsets will take is not known yet, so the offset runs from 0
          // without a limit and reports its demand.
          ComputeOffset(plan, o, w, slot[o - a], 0, std::numeric_limits<int>::max(), nullptr);
        }
        {
          std::lock_guard<std::mutex> lock(m);
          // Set under the lock after the results are written; the same lock on the merging side
          // makes them visible there.
          ready[c % window] = c;
        }
        readyCv.notify_all();
      }
    });
    bool ended = false;
    for (int c = 0; c < chunks && !ended; ++c) {
      {
        std::unique_lock<std::mutex> lock(m);
        // Waits for exactly this chunk, even if later ones are ready, because the merge must
        // follow the offset order.
        readyCv.wait(lock, [&] { return ready[c % window] == c; });
      }
      for (OffsetRecord& rec : slots[c % window]) {
        if (!beginOffset(rec.offset)) {
          ended = true;
          break;
        }
        merge(rec);
      }
      {
        std::lock_guard<std::mutex> lock(m);
        // Releases the slot to the chunk one window further on. abort is set under the same lock,
        // so a worker waiting for room sees it instead of sleeping on.
        merged = c + 1;
        if (ended) abort = true;
      }
      roomCv.notify_all();
    }
    // The workers hold references to the slots, the mutex and the counters of this block, so they
    // must be done before it is left or the report is written.
    pool_->Wait();
    if (ended) return finish(endResult);
  }
  return finish(elapsed());
}

// ---- Lists of books ----------------------------------------------------------------------

struct ListEntryVec {
  // One result of one book for the merged page: its exact grade, the number of its book and the
  // byte in that book's page where the result's text begins.
  struct Entry {
    double grade;
    int book;
    std::size_t position;
  };
  std::vector<Entry> entries;
};

// Runs the books one after another and returns the seconds taken, -1 when a word list cannot be
// loaded and 0 when there is no book. With interleave each book writes a page of its own and the
// results are merged by grade; otherwise the reports follow each other in out. EndOffset is put
// back after each book, because RunBook cuts it to the book's length.
long long SkipResearchEngine::RunBooks(int count, const std::vector<std::string>& paths,
                                       const std::vector<std::string>& names, bool evaluate, std::FILE* out,
                                       long long logStart, long long logMaxLines, long long hookIndex,
                                       unsigned traceFlags, bool interleave) {
  listHistograms_.assign(kMaxListBooks, OffsetHistogram());
  std::string message;
  if (CheckDictionary != 0 && !LoadSkipDictionary(PlugInsDataFolder, &message)) {
    Message(message);
    return -1;
  }
  if (UseIgnoredList && !LoadMaskedWords(PlugInsDataFolder, &message)) {
    Message(message);
    return -1;
  }
  // Paths and names are read by the same index, so the shorter list sets the limit.
  count = std::min<int>(count, static_cast<int>(std::min(paths.size(), names.size())));
  if (count <= 0) return 0;
  auto offsetsPerBook = [&] {
    long long n = 0;
    for (int S = MinSkip; S <= MaxSkip; ++S) {
      long long span = static_cast<long long>(S) * (ExpressionLength - 1) + 1;
      long long first = FocusOffset >= 0 ? FocusOffset : BeginOffset;
      long long last = FocusOffset >= 0 ? FocusOffset : EndOffset - span;
      n += last < first ? 1 : last - first + 1;
    }
    return n;
  };
  // An estimate from the asked range; shorter books turn out to have less work, and runOne
  // corrects the total as they finish.
  TotalWork = offsetsPerBook() * count;
  const std::int64_t listStartMs = plat::NowMs();
  ProgressCounter = 0;
  StopRequest = false;
  BookIndex = 0;
  SetBookDisplayName(names[0]);
  const int savedEnd = EndOffset;
  if (count == 1) {
    long long r = RunBook(paths[0], names[0], evaluate, out, logStart, logMaxLines, hookIndex, traceFlags);
    EndOffset = savedEnd;
    SetBookDisplayName("");
    return r;
  }
  // An evaluation times the first book and multiplies by the number of books. A failure is passed
  // on unmultiplied.
  if (evaluate) {
    long long r = RunBook(paths[0], names[0], true, out, logStart, logMaxLines, hookIndex, traceFlags);
    EndOffset = savedEnd;
    SetBookDisplayName("");
    return r < 0 ? r : count * r;
  }
  // The size of -1 marks a list, as BooksCount is not set yet; the parameters then show no book
  // size.
  WriteParameters(out, Tx().byList, -1);
  BooksCount = count;
  // A book's own total work replaces the estimate once its letters are known.
  const long long perBook = offsetsPerBook();
  auto runOne = [&](int k, std::FILE* page) {
    SetBookDisplayName(names[k]);
    BookIndex = k;
    long long before = ProgressCounter;
    long long r = RunBook(paths[k], names[k], false, page, 0, 0, 0, 0);
    // A book that failed gives back its whole share of the total. One estimated at 5,000 steps
    // that took 3,200 lowers the total by 1,800. After a stop the total is left alone.
    if (r < 0) TotalWork -= perBook;
    else if (!Stopped) TotalWork += (ProgressCounter - before) - perBook;
    EndOffset = savedEnd;
    return r;
  };
  if (interleave) {
    Interleave = true;
    Put(out, "<div dir='rtl'><br>");
    // Each book gets an equal share of the entries, so the first books cannot fill the list alone.
    const int limitPerBook = kMaxListEntries / count;
    ListEntryVec entries;
    std::vector<std::string> pages;
    int k = 0;
    for (; k < count && !StopRequest; ++k) {
      std::string page = plat::JoinPath(ListFolder, StringPrintf("DilugExecuteListTemp_book_%d.html", k));
      std::FILE* f = plat::OpenFile(page, "w+b");
      // The books done so far are still merged, since k counts the finished pages.
      if (!f) break;
      runOne(k, f);
      std::fclose(f);
      pages.push_back(page);
      std::string text;
      plat::ReadFile(page, text);
      int perBookCount = 0;
      ForEachPageLine(text, 0, kMaxCopiedLine, [&](std::string_view line, std::size_t end) {
        if (line.empty() || line[0] != '<') return true;
        std::size_t at = line.find("<!-- ### START_RESULT ");
        if (at == std::string_view::npos) return true;
        std::size_t paren = line.find('(', at);
        if (paren == std::string_view::npos) return true;
        std::string rest(line.substr(paren + 1));
        unsigned lo = 0, hi = 0, offset = 0, last = 0;
        int skip = 0;
        // Reads the marker that WriteFinalReport puts before each result: the low and high half of
        // the grade's bits, the offset, the end offset and the skip. The two formats must change
        // together. A line without all five numbers is passed over.
        if (std::sscanf(rest.c_str(), "%u,%u,%u,%u,%d", &lo, &hi, &offset, &last, &skip) != 5) return true;
        std::uint64_t bits = (static_cast<std::uint64_t>(hi) << 32) | lo;
        double grade;
        std::memcpy(&grade, &bits, sizeof grade);
        if (perBookCount < limitPerBook && static_cast<int>(entries.entries.size()) < kMaxListEntries) {
          // end is the byte after the marker's line, so the copy in WriteMergedPage starts with
          // the result itself.
          entries.entries.push_back({grade, k, end});
          ++perBookCount;
        }
        // Results beyond the book's share of entries still count here, so the histogram covers
        // more than the merged list. Offset 0 is left out.
        if (k < kMaxListBooks && offset > 0) listHistograms_[k].Count(offset, static_cast<long long>(last) + 1, 16);
        return true;
      });
      BookIndex = k + 1;
    }
    // Equal grades are ordered by their place in the page and then by book, which gives a fixed
    // order for the same input.
    std::stable_sort(entries.entries.begin(), entries.entries.end(), [](const auto& a, const auto& b) {
      if (a.grade != b.grade) return a.grade < b.grade;
      if (a.position != b.position) return a.position < b.position;
      return a.book < b.book;
    });
    WriteMergedPage(out, names, k, pages, entries);
  } else {
    for (int k = 0; k < count && !StopRequest; ++k) {
      runOne(k, out);
      BookIndex = k + 1;
    }
  }
  // Puts the engine back to the state of a single book, so the next RunBook again resets the
  // progress and writes its own parameters.
  BooksCount = 1;
  SetBookDisplayName("");
  Interleave = false;
  return static_cast<long long>((plat::NowMs() - listStartMs) / 1000);
}

void SkipResearchEngine::WriteMergedPage(std::FILE* out, const std::vector<std::string>& names, int books,
                                         const std::vector<std::string>& pages, ListEntryVec& entries) const {
  if (!out) return;
  const Texts& t = Tx();
  Put(out, "<a name='FinalReport'></a>");
  std::fprintf(out,
               "<br><br><div "
               "style='background-color:#566B86;color:#ffffff'><br><big><big><big><center>%s</center></big></big></"
               "big><br></div>",
               t.finalBanner.c_str());
  if (StopRequest) std::fprintf(out, "<center><big style='color:red;'><b>%s</b></big></center>", t.stopped.c_str());
  else std::fprintf(out, "<center><b style='color:blue;'>%s</b></center>", t.complete.c_str());
  // A page is read when its first result is needed and then kept, because the entries jump between
  // the books in order of grade.
  std::vector<std::string> texts(pages.size());
  std::vector<bool> read(pages.size(), false);
  int running = 0, copied = 0;
  for (const auto& e : entries.entries) {
    if (copied++ >= kMaxMergedEntries) break;
    if (e.book >= static_cast<int>(pages.size())) continue;
    if (!read[e.book]) {
      plat::ReadFile(pages[e.book], texts[e.book]);
      read[e.book] = true;
    }
    ForEachPageLine(texts[e.book], e.position, kMaxCopiedLine, [&](std::string_view line, std::size_t) {
      // The end marker closes the copy of one result; without this the rest of the page would
      // follow.
      if (line.find("### END_RESULT") != std::string_view::npos) return false;
      // The result's number stands between the link's end and the next tag. It is replaced by the
      // running number of the merged list, with the original as a tooltip: 0007 of one book may
      // become 0001. Just the heading line of the full style starts with this markup; the lines of
      // the other styles are copied unchanged.
      std::size_t link = line.find("!'>");
      std::size_t lt = link == std::string_view::npos ? link : line.find('<', link + 3);
      if (line.substr(0, 13) == "<BR><BR><big>" && lt != std::string_view::npos) {
        int number = std::atoi(std::string(line.substr(link + 3, lt - link - 3)).c_str());
        Put(out, line.substr(0, link + 3));
        std::fprintf(out, "<span title='%s %04d'>%04d</span>", t.originalIndex.c_str(), number, ++running);
        Put(out, line.substr(lt));
      } else {
        Put(out, line);
      }
      return true;
    });
  }
  WriteListHistograms(out, names, books);
  // Closes the block that RunBooks opened before the books were run.
  Put(out, "<p></div><br>\n");
}

void SkipResearchEngine::WriteListHistograms(std::FILE* out, const std::vector<std::string>& names, int books) const {
  if (!out || listHistograms_.empty()) return;
  const int n = std::min(books, kMaxListBooks);
  // The largest values over all books are found first, so that the rows share one scale and can be
  // compared by eye.
  int largestBin = 0, largestTotal = 0;
  for (int b = 0; b < n; ++b) {
    largestBin = std::max(largestBin, listHistograms_[b].LargestBin());
    largestTotal = std::max(largestTotal, listHistograms_[b].Total());
  }
  // The first book's histogram also writes the shared opening, header and closing; the counts are
  // written per book in between.
  listHistograms_[0].Write(out, "", OffsetHistogram::kOpen | OffsetHistogram::kHeader);
  for (int b = 0; b < n; ++b) {
    std::string label =
        StringPrintf("<span title='%s'><small>%s</small><br>%03d</span>",
                     b < static_cast<int>(names.size()) ? names[b].c_str() : "", Tx().perBook.c_str(), b);
    listHistograms_[b].Write(out, label, OffsetHistogram::kCounts, largestBin, largestTotal);
  }
  listHistograms_[0].Write(out, "", OffsetHistogram::kClose);
  if (StopRequest) {
    std::fprintf(out, "<center style='color:red'><b>%s</b></center>", Tx().partialHistogram.c_str());
  } else {
    // Ranks the first book by its number of results: a book with more counts 1 and a book with the
    // same counts a half, the first book itself included. With 10 books, one of them higher and no
    // other tie, r is 1.5 and the line shows 1/7. r stays 0 when there are no books, which the
    // last line guards against.
    double r = 0;
    for (int b = 0; b < n; ++b) {
      if (listHistograms_[b].Total() == listHistograms_[0].Total()) r += 0.5;
      else if (listHistograms_[b].Total() > listHistograms_[0].Total()) r += 1;
    }
    std::fprintf(out, "<br><b>1/%1.0f</b><br>", r > 0 ? books / r : 0.0);
  }
}

// ---- Report markup -----------------------------------------------------------------------

void SkipResearchEngine::WriteParameters(std::FILE* out, std::string_view bookName, long long bookSize) const {
  // Builds the table in one string and writes it between the START_PARAMETERS and END_PARAMETERS
  // comments. Without a file nothing is done.
  if (!out) return;
  const Texts& t = Tx();
  std::string table = StringPrintf("<Big><b>%s</b></Big><BR><BR>\n<table <tbody>", t.parameters.c_str());
  auto row = [&](const std::string& label, const std::string& value, const char* end = "<BR>\n</td></tr>") {
    table += "<tr><td>" + label + "</td><td> " + value + end;
  };
  // A list has no single size, so the size is left out next to the offsets.
  const bool list = BooksCount.load() > 1 || bookSize < 0;
  row(t.algorithm, "<b>1.2</b>");
  row(t.bookName, "<b>" + std::string(bookName) + "</b>");
  row(t.offsets,
      StringPrintf("<b>%d ... %d</b> &nbsp&nbsp<span style='color:gray;'>%s</span>", BeginOffset, EndOffset,
                   !list && bookSize >= 0 ? StringPrintf(t.bookSize.c_str(), static_cast<int>(bookSize)).c_str() : ""));
  row(t.exprLen, StringPrintf("<b>%d</b> ", ExpressionLength) + t.letters);
  row(t.skips, StringPrintf("<b>%d ... %d</b> ", MinSkip, MaxSkip) + t.letters);
  row(t.subLen, StringPrintf("<b>%d ... %d</b> ", MinSubstringLen, MaxSubstringLen) + t.letters);
  row(t.window, StringPrintf("<b>%d ", WindowWidth) + t.by + StringPrintf(" %d</b> ", WindowHeight) + t.letters);
  row(t.maxDiv, StringPrintf("<b>%d</b>", MaxDilugDiv));
  row(t.maxMul, StringPrintf("<b>%d</b>", MaxDilugMul));
  row(t.subThr, StringPrintf("<b>%e</b>", SubstringGradeThreshold));
  row(t.senThr, StringPrintf("<b>%e</b>", SentenceGradeThreshold));
  row(t.ignoreMult, ModeLabel(t.ignoreMultModes, 3, IgnoreMultFoundIntoSentence));
  row(t.dictionary, ModeLabel(t.dictionaryModes, 5, CheckDictionary));
  row(t.masked, "<b>" + (UseIgnoredList ? t.active : t.inactive) + "</b>");
  row(t.partial, "<b>" + (RejectPartialOverlappedResult ? t.active : t.inactive) + "</b>");
  row("SM - Symbolic Number Factor:", StringPrintf("<b>%e</b>", SM));
  row("SM - Primatry threshold:", StringPrintf("<b>%e</b>", SMThreshold));
  row("SM - Symbolic Number Len Range:", StringPrintf("<b>%d ... %d</b>", SMMinLen, SMMaxLen));
  row(t.identical, ModeLabel(t.identicalModes, 3, IgnoreIdenticalFinalResult), "<BR>\n");
  row(t.style, ModeLabel(t.styleModes, 3, OutputStyle), "<BR>\n</tbody></table><BR><HR>\n");
  Put(out, "\n\n<!-- ### START_PARAMETERS -->\n");
  Put(out, "<div dir='rtl'><big>\n");
  Put(out, table);
  Put(out, "</big></div>");
  Put(out, "\n<!-- ### END_PARAMETERS -->\n\n");
}

void SkipResearchEngine::WriteFrequencies(std::FILE* out) const {
  if (!out || !freq_) return;
  std::fprintf(out, "<br><div dir='rtl'> <big><big><b>%s</b></big></big><br><br>", Tx().frequencies.c_str());
  int n = 0;
  for (int b = 0; b <= 254; ++b) {
    // Bytes that do not occur are skipped and not counted, so each line still holds six letters.
    if (freq_[b] == 0) continue;
    if (n % 6 == 0) Put(out, "<br>");
    std::fprintf(out, "<b>%c</b>=%f &nbsp &nbsp", static_cast<char>(b), freq_[b]);
    ++n;
  }
  Put(out, "<br><br></div><hr>");
}

// Writes the results, the letter tables or the histogram, and the word list, in that order. It
// sorts the sentences in place and, in focus mode, marks the letters as it prints them, so the
// tables must come after the results. The index must still be loaded, because the texts are read
// from it.
void SkipResearchEngine::WriteFinalReport(std::FILE* out) {
  if (!out) return;
  const Texts& t = Tx();
  // A fixed offset is always shown in full, whatever style was asked for.
  const int style = FocusOffset != -1 ? 0 : OutputStyle;
  const std::string name = BookDisplayName();
  const char* banner =
      "<br><br><div "
      "style='background-color:#566B86;color:#ffffff'><br><big><big><big><center>%s</center></big></big></big><br></"
      "div>";
  if (EvaluationEnded) {
    Put(out, "<div dir=\"rtl\"><a name='PrimaryFinalReport'>");
    std::fprintf(out, banner, t.primaryBanner.c_str());
  } else {
    Put(out, "<div dir=\"rtl\"><a name='FinalReport'>");
    std::fprintf(out, banner, name.empty() ? t.finalBanner.c_str() : (t.finalBanner + " - " + name).c_str());
  }
  if (FocusOffset == -1)
    std::fprintf(out,
                 "<small><a href='#save_result_ParDilugGen!' title='%s'><center>%s</center></a></small> &nbsp&nbsp",
                 t.saveTitle.c_str(), t.saveText.c_str());
  else
    std::fprintf(
        out, "<small><a href='#save_result_ParDilug_s_%d_o_%d!' title='%s'><center>%s</center></a></small> &nbsp&nbsp",
        MinSkip, FocusOffset, t.saveTitle.c_str(), t.saveText.c_str());
  // Overflow is tested first because beginOffset also sets Stopped when it ends a run that
  // overflowed; the other order would blame the user for it.
  if (Overflow) std::fprintf(out, "<b style='color:red;'><center>%s</center></b><br>", t.overflow.c_str());
  else if (EvaluationEnded)
    std::fprintf(out, "<b style='color:red;'><center>%s</center></b><br>", t.evaluation.c_str());
  else if (Stopped) std::fprintf(out, "<b style='color:red;'><center>%s</center></b><br>", t.stopped.c_str());
  else std::fprintf(out, "<b style='color:blue;'><center>%s</center></b><br>", t.complete.c_str());
  // Sorting moves the sentences alone; their index ranges still point at the right sub-results. A
  // list run to be merged is sorted in any case, since just the first results are reported and the
  // best must be among them.
  if (SortMainResults || Interleave)
    std::stable_sort(sentences_.begin(), sentences_.end(),
                     [](const SentenceResult& a, const SentenceResult& b) { return a.grade < b.grade; });
  histogram_.Reset();
  const int books = std::max(1, BooksCount.load());
  const int count = static_cast<int>(sentences_.size());
  // Besides the general limit, a book of a list reports about its share of the entries that
  // RunBooks can take in.
  int reported = 0;
  while (reported < count && reported < kMaxReported && (books <= 1 || reported <= kMaxListEntries / books)) ++reported;
  std::vector<int> rowLengths;
  const std::string focusMark =
      focusMode_ ? "<small style='background-color:#0000ff; color:#ffffff;'> &nbspA&nbsp</small>" : "";
  const int book = BookIndex.load();
  for (int j = 0; j < reported; ++j) {
    const SentenceResult& r = sentences_[j];
    histogram_.Count(r.offset, static_cast<long long>(EndOffset) + 1, 16);
    // The grade goes into the marker as two 32-bit halves, which the list merge puts together
    // again.
    std::uint64_t bits = GradeBits(r.grade);
    std::fprintf(out, "\n\n<!-- ### START_RESULT (%u,%u,%u,%u,%u) -->\n", static_cast<unsigned>(bits & 0xFFFFFFFFu),
                 static_cast<unsigned>(bits >> 32), static_cast<unsigned>(r.offset), static_cast<unsigned>(EndOffset),
                 static_cast<unsigned>(r.skip));
    std::fprintf(out, "<a name='skip_%d_offset_%d_rep'></a>\n", r.skip, r.offset);
    if (style == 0) Put(out, "<BR>");
    if (style == 2) {
      std::fprintf(out,
                   "<div dir=ltr> <big><big style='color:#4F60B3;'><a "
                   "href='#dilug_%d_%d_%d_%d_%d!'><b>%04d</b></a>%s,<b>%e</b>,%d,%d,%d</big></big></div>\n",
                   book, r.skip, r.offset, ExpressionLength, j + 1, j + FirstResultNumber, focusMark.c_str(), r.grade,
                   r.offset, r.skip, book);
    } else {
      std::fprintf(out,
                   "<BR><big><big style='color:#4F60B3;'><a href='#dilug_%d_%d_%d_%d_%d!'>%04d</a>. %s %s <b>%e</b> %s "
                   "%d %s %d : %s </big></big>\n",
                   book, r.skip, r.offset, ExpressionLength, j + 1, j + FirstResultNumber, focusMark.c_str(),
                   t.grade.c_str(), r.grade, t.offset.c_str(), r.offset, t.skip.c_str(), r.skip,
                   GetElsText(r.offset, r.skip, ExpressionLength, r.offset, ExpressionLength, true, false).c_str());
      if (books > 1) {
        if (book == 0)
          std::fprintf(out,
                       "<span style='background-color:#0000ff;color:#ffffff' title='%s'>&nbsp<b>%03d</b>&nbsp</span>",
                       name.c_str(), book);
        else
          std::fprintf(out,
                       "<span style='background-color:#FF8600;color:#ffffff' title='%s'>  &nbsp<b>%03d</b>&nbsp</span>",
                       name.c_str(), book);
      }
    }
    if (style == 0) Put(out, "<br>");
    // The expression is marked before its sub-results: MarkLetters turns a letter black when a
    // result falls on a cell already marked with entry 0, so the order decides the colours.
    if (focusMode_) MarkLetters(r.offset, r.skip, ExpressionLength, 0, false);
    if (style == 0) {
      for (int i = r.firstSubstring; i <= r.lastSubstring; ++i) {
        const SubstringResult& s = substrings_[i];
        const int k = i - r.firstSubstring;
        // Entry 0 belongs to the expression, so the first sub-result takes 1. All from the 24th on
        // share entry 24.
        const int entry = std::min(k + 1, 24);
        const bool symbolic = s.rowLength == kSymbolicRowLength;
        std::string marker;
        if (focusMode_)
          marker =
              StringPrintf("<small style='background-color:#%06x; color:#%06x;'> &nbsp<b>%c</b>&nbsp</small>",
                           ResearchPalette(entry).background, ResearchPalette(entry).text, static_cast<char>('B' + k));
        Put(out,
            SubResultLine(marker, s, GetElsText(r.offset, r.skip, ExpressionLength, s.position, s.length, true, true)));
        if (focusMode_) {
          // A symbolic result has no reappearance of its own to mark.
          if (!symbolic) MarkLetters(s.occurrence, s.derivedSkip, s.length, entry, false);
          // The substring inside the expression gets the same entry as its reappearance, so the
          // two can be matched in the table.
          MarkLetters(s.position, r.skip, s.length, entry, true);
          // Each row length is noted once and draws one table, however many sub-results use it.
          if (s.rowLength > 0 && std::find(rowLengths.begin(), rowLengths.end(), s.rowLength) == rowLengths.end())
            rowLengths.push_back(s.rowLength);
        }
        Put(out, "<br>");
      }
    }
    Put(out, "\n<!-- ### END_RESULT -->\n\n");
  }
  Put(out, "<a name='TheEnd'></a>");
  if (focusMode_) {
    // With nothing accepted the expression is still shown, in rows as long as its own skip, where
    // its letters stand one below the other.
    if (sentences_.empty()) {
      rowLengths.push_back(MinSkip);
      MarkLetters(FocusOffset, MinSkip, ExpressionLength, 0, false);
    }
    std::sort(rowLengths.begin(), rowLengths.end());
    for (int rl : rowLengths) {
      std::fprintf(out, "<BR><BR>RL = <b>%d</b> &nbsp&nbsp <small>%s</small>\n", rl, t.legend.c_str());
      WriteLetterTable(out, FocusOffset, MinSkip, WindowWidth, WindowHeight, rl);
    }
  } else {
    Put(out, "<br><br><br><div dir='ltr'>");
    histogram_.Write(out, t.results, 15);
    Put(out, "<br>\n");
    if (StopRequest) std::fprintf(out, "<center style='color:red'><b>%s</b></center>", t.partialHistogram.c_str());
    Put(out, "</div>");
  }
  Put(out, "</div>");
  // Lists the letters of all reported sub-results inside an HTML comment, which a browser does not
  // display. They are the folded letters, one word per line.
  Put(out, "\n<!--MaskedList:\n");
  for (int j = 0; j < reported; ++j) {
    const SentenceResult& r = sentences_[j];
    for (int i = r.firstSubstring; i <= r.lastSubstring; ++i) {
      const SubstringResult& s = substrings_[i];
      Put(out, GetElsLetters(s.position, s.length, r.skip) + "\n");
    }
  }
  Put(out, "-->\n");
  std::fflush(out);
}

// A symbolic result has no occurrence or skip of its own, so both are printed as 0 and a word
// takes the place of the row length.
std::string SkipResearchEngine::SubResultLine(const std::string& marker, const SubstringResult& s,
                                              const std::string& text) {
  const Texts& t = Tx();
  const bool symbolic = s.rowLength == kSymbolicRowLength;
  std::string rl = symbolic ? "<span style='color:blue'>DicCk</span>" : StringPrintf("%05d", s.rowLength);
  return StringPrintf(
      "&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp %s %s %1.15f &nbsp&nbsp %s %05d &nbsp&nbsp %s %05d "
      "&nbsp&nbsp "
      "<span style='color:#777777'>(RL=%s ref=%07lld)</span> &nbsp&nbsp %s %s\n",
      marker.c_str(), t.gradeColon.c_str(), s.grade, t.offsetColon.c_str(), symbolic ? 0 : s.occurrence,
      t.skipColon.c_str(), symbolic ? 0 : s.derivedSkip, rl.c_str(), s.reference, t.textColon.c_str(), text.c_str());
}

// ---- Letter tables -------------------------------------------------------------------------

bool SkipResearchEngine::LoadBookForTables(std::string_view bookPath) {
  // Prepares the tables without a research run. The unfolded letters are kept, so final forms are
  // displayed as in the book, and all earlier marks are wiped. On failure both the index and the
  // marks are emptied.
  if (!index_) index_ = std::make_unique<SkipLetterIndex>();
  if (!index_->Load(bookPath, MaxDilugDiv, MaxDilugMul, EnableBigMemory, MinSkip, MaxSkip, true)) {
    index_.reset();
    cells_.clear();
    return false;
  }
  freq_ = index_->Frequencies();
  cells_.assign(index_->LetterCount(), LetterCell{});
  return true;
}

// Colours the cells of one run of letters and notes the entry as a bit. With sub false it marks
// the expression or a reappearance by its background; with sub true it marks a substring on the
// expression by its text colour.
void SkipResearchEngine::MarkLetters(long long start, long long step, int count, int entry, bool sub) {
  if (entry < 0 || entry > 25) entry = 25;
  const PaletteEntry& p = ResearchPalette(entry);
  for (int n = 0; n < count; ++n) {
    long long pos = start + n * step;
    // A run can reach past the text, and such letters have no cell.
    if (pos < 0 || pos >= static_cast<long long>(cells_.size())) continue;
    LetterCell& c = cells_[pos];
    if (!sub) {
      // 99 stands for a cell without a main mark, and the first mark gives it the entry's colours.
      // A later one turns it black if the expression lies there, or grey with white text where two
      // results meet: 0 then 3 gives black, 3 then 5 gives grey.
      if (c.lowestMain == 99) {
        c.background = p.background;
        c.text = p.text;
      } else if (c.lowestMain == 0) {
        c.background = 0x000000;
      } else {
        c.background = 0x828282;
        c.text = 0xFFFFFF;
      }
      c.bold = true;
      // The lowest entry is kept, so a cell of the expression goes on counting as one however many
      // results cross it.
      c.lowestMain = std::min(c.lowestMain, entry);
      c.mainMarkers |= 1u << entry;
    } else {
      // Text that is no longer white keeps its colour. Sub-results are marked from the best grade
      // down, so the best one decides.
      if (c.text == 0xFFFFFF) {
        c.text = p.substringText;
        c.bold = true;
      }
      c.subMarkers |= 1u << entry;
    }
  }
}

// Turns a cell into what a table shows. A position outside the text becomes a dash, and a letter
// without a cell keeps the default look, so tables may reach past both ends of the book.
SkipResearchEngine::CellView SkipResearchEngine::DescribeLetterCell(long long position) const {
  CellView v;
  v.title = StringPrintf("  %lld  ", position);
  if (!index_ || position < 0 || position >= index_->LetterCount()) {
    v.text = "-";
    return v;
  }
  v.text = std::string(1, static_cast<char>(index_->DisplayLetterAt(position)));
  if (position >= static_cast<long long>(cells_.size())) return v;
  const LetterCell& c = cells_[position];
  v.background = c.background;
  v.textColour = c.text;
  v.bold = c.bold;
  std::string capitals, smalls;
  // Each bit becomes a letter, capital for main marks and small for substrings. A cell at 120 with
  // main entries 0 and 2 and substring entry 1 reads 120, then A C, then b in brackets.
  for (int i = 0; i < 32; ++i) {
    if (c.mainMarkers & (1u << i))
      capitals += (capitals.empty() ? "" : " ") + std::string(1, static_cast<char>('A' + i));
    if (c.subMarkers & (1u << i)) smalls += (smalls.empty() ? "" : " ") + std::string(1, static_cast<char>('a' + i));
  }
  if (!capitals.empty() && !smalls.empty())
    v.title = StringPrintf("  %lld   %s  ( %s )  ", position, capitals.c_str(), smalls.c_str());
  else if (!capitals.empty()) v.title = StringPrintf("  %lld   %s  ", position, capitals.c_str());
  else if (!smalls.empty()) v.title = StringPrintf("  %lld   (%s)  ", position, smalls.c_str());
  return v;
}

void SkipResearchEngine::WriteLetterTable(std::FILE* out, long long offset, long long skip, int width, int height,
                                          int rowLength) const {
  if (!out || rowLength <= 0) return;
  // A row cannot show more letters than it has; a wider table would repeat the start of the next
  // row.
  const int W = rowLength < width ? rowLength : width;
  const long long c = offset + skip * (ExpressionLength / 2);
  // The distance from the first cell to the middle letter. With rows of 50, height 20 and width 30
  // it is 10 * 50 + 15 = 515, so a middle at 1000 starts the table at 485 and the eleventh row,
  // from 985 to 1014, holds it.
  const long long g = static_cast<long long>(rowLength) * (height / 2) + W / 2;
  long long rowStart = c - g;
  Put(out,
      "<center> <div dir='ltr' style='border-style:solid; border-width:1px; border-color:#cccccc; padding:8; "
      "background-color:#fafafa;'>");
  std::fprintf(out,
               "<table border='0' width='%d' ALIGN=CENTER cellpadding='0' cellspacing='0' style='font:%dpx; "
               "font-family: Arial; font-weight:kkbold;'><tbody>",
               TableFontSize * W, TableFontSize);
  for (int row = 0; row < height; ++row, rowStart += rowLength) {
    std::fprintf(out, "<tr style='line-height:%d%%;'>\n", TableLineSpacePercents);
    // Cells are written from the highest position down, because the table runs left to right and
    // the text reads from right to left.
    for (long long pos = rowStart + W - 1; pos >= rowStart; --pos) {
      CellView v = DescribeLetterCell(pos);
      // White background and black text are the defaults and are not written, which keeps the page
      // small as most letters carry no mark.
      const bool bg = v.background != 0xFFFFFF, fg = v.textColour != 0x000000;
      const char* b1 = v.bold ? "<b>" : "";
      const char* b2 = v.bold ? "</b>" : "";
      if (bg && fg)
        std::fprintf(
            out, "<td width='%d' align='center' style='background-color:#%06x; color:#%06x;' title='%s'>%s%s%s</td>",
            TableFontSize, v.background, v.textColour, v.title.c_str(), b1, v.text.c_str(), b2);
      else if (bg)
        std::fprintf(out, "<td width='%d' align='center' style='background-color:#%06x' title='%s'>%s%s%s</td>",
                     TableFontSize, v.background, v.title.c_str(), b1, v.text.c_str(), b2);
      else if (fg)
        std::fprintf(out, "<td width='%d' align='center' style='color:#%06x;' title='%s'>%s%s%s</td>", TableFontSize,
                     v.textColour, v.title.c_str(), b1, v.text.c_str(), b2);
      else
        std::fprintf(out, "<td width='%d' align='center' title='%s'>%s%s%s</td>", TableFontSize, v.title.c_str(), b1,
                     v.text.c_str(), b2);
    }
    Put(out, "</tr>\n");
  }
  Put(out, "</tbody></table><BR>");
  Put(out, "</div></center>");
}
