// The research engine: parameters, grading, the memory estimate, bad input, the stop request,
// the trace, and the same report from every core as from one worker.
#include "research/SkipResearchEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/Clock.h"
#include "research/SkipDictionary.h"
#include "research/SkipPlainScan.h"
#include "tests/research/ResearchTestSupport.h"

using rtest::H;

namespace {

// The request's defaults, with the given skip and offset ranges.
void Defaults(SkipResearchEngine& e, int minSkip, int maxSkip, int endOffset) {
  // The arguments are positional. The counts in the tests below rest on the expression length 20,
  // by which an expression at skip S spans 19 x S letters. The two 12s bound the divisors and
  // multipliers of the derived skips, and both grade thresholds are 0.5.
  e.SetParameters(0, endOffset, -1, 20, minSkip, maxSkip, 3, 7, 50, 50, 12, 12, true, 50000, 500000, 0.5, 0.5, true, 1,
                  14, 95, 0, "", 0, false, true, 1, 0, 0.0, 0.1, 4, 4);
}

// Runs the engine into a page and returns it.
std::string RunTo(const std::function<long long(std::FILE*)>& run, long long* result = nullptr) {
  // The temporary file is removed when it is closed, so the page has to be read back first.
  std::FILE* f = std::tmpfile();
  long long r = run(f);
  if (result) *result = r;
  std::fflush(f);
  std::string page;
  // The position after the run is taken as the page size, which holds as long as the engine leaves
  // the file at its end. A run that wrote nothing gives 0 and an empty page.
  long size = std::ftell(f);
  page.resize(size > 0 ? size : 0);
  std::rewind(f);
  if (size > 0) page.resize(std::fread(page.data(), 1, page.size(), f));
  std::fclose(f);
  return page;
}

std::string RunOne(SkipResearchEngine& e, const std::string& book, long long logStart = 0, long long logMaxLines = 0,
                   long long hook = 0, unsigned flags = 0, long long* result = nullptr) {
  return RunTo(
      [&](std::FILE* f) {
        // One book goes through the list entry point, with neither the evaluation run nor
        // interleaving. The default of 0 trace lines keeps the trace off whatever the flags are.
        return e.RunBooks(1, {book}, {"book"}, false, f, logStart, logMaxLines, hook, flags, false);
      },
      result);
}

int Count(const std::string& page, const std::string& what) {
  int n = 0;
  // The search moves on by one character, so overlapping occurrences count too: "aa" is found
  // twice in "aaa".
  for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(SkipResearchEngineTest, ParameterClampsAndFocusMode) {
  SkipResearchEngine e;
  std::string note = "old";
  // A multiplier outside 1..100 is moved to the nearer end and the call returns 2; an accepted one
  // returns 1. The last case expects an empty note, which shows that the note is replaced on each
  // call, not added to.
  struct Case {
    int mul, expectMul, ret;
    const char* note;
  } cases[] = {{0, 1, 2, "MaxDilugMul changed from 0 to 1 <br>\n"},
               {150, 100, 2, "MaxDilugMul changed from 150 to 100 <br>\n"},
               {12, 12, 1, ""}};
  for (const Case& c : cases) {
    int r = e.SetParameters(0, 100, -1, 20, 2, 5, 1, 7, 50, 50, 12, c.mul, true, 10, 10, 0.5, 0.5, true, 1, 14, 95, 0,
                            "", 0, false, true, 0, 0, 0, 0.1, 4, 4, &note);
    EXPECT_EQ(r, c.ret);
    EXPECT_EQ(e.MaxDilugMul, c.expectMul);
    EXPECT_EQ(note, c.note);
  }
  // The calls asked for a minimum of 1 letter, and it was raised to 3.
  EXPECT_EQ(e.MinSubstringLen, 3);
  EXPECT_FALSE(e.FocusMode());
  // Focus mode is on here with 7 in place of -1 as the third argument and the same skip, 5, at
  // both ends of the range. The minimum length 2 is raised to 3 in this mode as well.
  e.SetParameters(0, 100, 7, 20, 5, 5, 2, 7, 50, 50, 12, 12, true, 10, 10, 0.5, 0.5, true, 1, 14, 95, 0, "", 0, false,
                  true, 0, 0, 0, 0.1, 4, 4);
  EXPECT_EQ(e.MinSubstringLen, 3);
  EXPECT_TRUE(e.FocusMode());
}

TEST(SkipResearchEngineTest, CombinedProbability) {
  const double half[] = {0.5, 0.5};
  // The product p is 0.25 and x = -ln p = ln 4, about 1.386. Two grades use the first two terms of
  // the series, so the result is 0.25 x (1 + 1.386) = 0.5966. Without grades the result is 1.
  EXPECT_NEAR(SkipResearchEngine::CombinedProbability(2, half), 0.25 * (1 + std::log(4.0)), 1e-15);
  EXPECT_NEAR(SkipResearchEngine::CombinedProbability(2, half), 0.5965736, 1e-7);
  EXPECT_EQ(SkipResearchEngine::CombinedProbability(0, half), 1.0);
  // Beyond the range of the plain sum: 200 grades of 0.01.
  std::vector<double> many(200, 0.01);
  double g = SkipResearchEngine::CombinedProbability(200, many.data());
  ASSERT_TRUE(std::isfinite(g));
  EXPECT_NEAR(std::log10(g), std::log10(2.5e-183), 0.05);
  // Where the plain sum is finite the log-space sum agrees with it.
  for (int n : {3, 20, 100, 140}) {
    std::vector<double> grades(n);
    // The grades run from 0.3 to just under 0.9, so even a product of 140 of them stays well
    // inside the range of a double.
    for (int i = 0; i < n; ++i) grades[i] = 0.3 + 0.6 * ((i * 37) % 101) / 101.0;
    double p = 1, x, sum = 1, pow = 1, fact = 1;
    for (double v : grades) p *= v;
    x = -std::log(p);
    // This adds x^i / i! for i up to n - 1, with the power and the factorial kept apart. At n =
    // 140 the factorial reaches 139!, about 1e239, which still fits.
    for (int i = 1; i < n; ++i) {
      pow *= x;
      fact *= i;
      sum += pow / fact;
    }
    ASSERT_TRUE(std::isfinite(p * sum)) << n;
    EXPECT_NEAR(SkipResearchEngine::CombinedProbability(n, grades.data()) / (p * sum), 1.0, 1e-12) << n;
  }
}

TEST(SkipResearchEngineTest, MemoryEstimate) {
  rtest::Scratch dir("estimate");
  // The file holds 12000 alefs and a newline, so its letter count is known exactly.
  std::string book = dir.Write("book.txt", std::string(12000, static_cast<char>(0xE0)) + "\n");
  SkipResearchEngine e;
  e.SetThreadCount(1);
  // The total is pinned to the byte for one worker. A change to the size of anything the estimate
  // counts has to be matched here.
  EXPECT_EQ(e.EstimateMemory(book, 12, 12, true, 10001, 2, 500, 50000, 500000), 115433345);
  // The first worker is part of the base figure, so four workers add three times the extra amount.
  e.SetThreadCount(4);
  EXPECT_EQ(e.EstimateMemory(book, 12, 12, true, 10001, 2, 500, 50000, 500000),
            115433345 + 3 * SkipResearchEngine::kExtraThreadBytes);
}

TEST(SkipResearchEngineTest, BadBooksAndRefusedRequestsWriteNothing) {
  rtest::Scratch dir("badbooks");
  std::string utf16("\xFF\xFE", 2);
  // Each letter byte is followed by a NUL, which makes two-byte units after the byte order mark.
  for (char c : H("אבגדהוזחטי")) utf16 += std::string{c, '\0'};
  const std::string books[] = {plat::JoinPath(dir.Path(), "missing.txt"), dir.Write("empty.txt", ""),
                               dir.Write("noletters.txt", "$ x\nabc 123\n"), dir.Write("utf16.txt", utf16)};
  for (const std::string& b : books) {
    SkipResearchEngine e;
    Defaults(e, 2, 3, 100);
    // The result starts at 0, so the -1 must come from the run.
    long long r = 0;
    std::string page = RunTo([&](std::FILE* f) { return e.RunBook(b, "x", false, f, 0, 0, 0, 0); }, &r);
    EXPECT_EQ(r, -1) << b;
    EXPECT_EQ(page, "") << b;
  }
  SkipResearchEngine e;
  // A largest skip of 12000 is above the limit of 10000 that the message has to mention. The book
  // itself is good, so the refusal comes from the range, and the progress counter shows that no
  // work was begun.
  Defaults(e, 2, 12000, 100);
  std::string message;
  e.MessageHook = [&](std::string_view m) { message = std::string(m); };
  long long r = 0;
  std::string page =
      RunTo([&](std::FILE* f) { return e.RunBook(rtest::SampleBook("01_בראשית"), "x", false, f, 0, 0, 0, 0); }, &r);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(page, "");
  EXPECT_NE(message.find("10000"), std::string::npos);
  EXPECT_EQ(e.ProgressCounter, 0);
}

TEST(SkipResearchEngineTest, GradingEdges) {
  std::string book = rtest::SampleBook("01_בראשית");
  // No derived skips: no sub-results, every expression grades 1 and none is accepted, even at
  // the threshold 1.0.
  SkipResearchEngine e;
  e.SetThreadCount(2);
  // The bounds 20 and 13 are the pair for which the letter index derives no skips. The sentence
  // threshold is 1.0, equal to the grade each expression gets.
  e.SetParameters(0, 400, -1, 20, 2, 4, 3, 7, 50, 50, 20, 13, true, 50000, 500000, 0.5, 1.0, true, 1, 14, 95, 0, "", 0,
                  false, true, 0, 0, 0.0, 0.1, 4, 4);
  RunOne(e, book);
  EXPECT_TRUE(e.Sentences().empty());
  // A skip S has 400 - 19 x S offsets: 362 + 343 + 324 = 1029 for the skips 2, 3 and 4.
  EXPECT_EQ(e.EvaluationCounter(), 3 * (400 - 1 + 1) - 19 * (2 + 3 + 4));
  // A skip whose span exceeds the offset range adds one progress step and does no work.
  Defaults(e, 30, 32, 600);
  RunOne(e, book);
  // Skip 30 has 30 offsets and skip 31 has 11. Skip 32 would need 608 letters of the 600, so it
  // counts as the single step, 42 in all. The engine is used a second time here, so this also
  // shows that the counter starts again with each run.
  EXPECT_EQ(e.ProgressCounter, (600 - 19 * 30) + (600 - 19 * 31) + 1);
  EXPECT_EQ(e.ProgressCounter, e.TotalWork);
}

TEST(SkipResearchEngineTest, IdenticalFilterComparesGradesBitForBit) {
  // Two accepted offsets whose sub-results are the same apart from the last bit of a grade are
  // different results under mode 1: checked on a real run by comparing with mode 0.
  std::string book = rtest::SampleBook("01_בראשית");
  SkipResearchEngine a, b;
  Defaults(a, 2, 6, 1500);
  Defaults(b, 2, 6, 1500);
  // The mode is set after Defaults, because SetParameters would overwrite it with 1.
  a.IgnoreIdenticalFinalResult = 0;
  b.IgnoreIdenticalFinalResult = 1;
  RunOne(a, book);
  RunOne(b, book);
  // If nothing had been dropped, the loop below would check nothing.
  ASSERT_GT(a.Sentences().size(), b.Sentences().size());
  // Every dropped sentence has an identical earlier one within ExpressionLength x skip results.
  for (const SentenceResult& s : a.Sentences()) {
    bool kept = false;
    for (const SentenceResult& t : b.Sentences()) kept = kept || (t.offset == s.offset && t.skip == s.skip);
    if (kept) continue;
    bool twin = false;
    for (const SentenceResult& t : a.Sentences()) {
      // The grades are compared for exact equality on purpose: a tolerance would accept a twin
      // that mode 1 must treat as different.
      if (t.skip != s.skip || t.offset >= s.offset || t.grade != s.grade) continue;
      twin = true;
    }
    EXPECT_TRUE(twin) << s.offset << " " << s.skip;
  }
}

// ---- One worker and every core ----------------------------------------------------------

namespace {

// Under a sanitizer the engine runs ten to twenty times slower (a threaded run more so under
// ThreadSanitizer): there the same comparison runs over a fifth of the offsets.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports its sanitizers through __has_feature. The call sits in an inner #if because a
// preprocessor without that operator could not parse it on the same line as the defined() test.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr int kCoresEndOffset = kSanitized ? 200 : 1000;
constexpr int kFocusEndOffset = kSanitized ? 600 : 3000;

// One setting under which the two runs are compared. The set function changes an engine that
// already has the defaults. The trace fields take effect only with one book, and any other book
// count runs the fixed list of three.
struct Variant {
  const char* name;
  std::function<void(SkipResearchEngine&)> set;
  int books = 1;
  bool interleave = false;
  long long logStart = 0, logMaxLines = 0;
  unsigned flags = 0;
};

std::string RunVariant(const Variant& v, int threads, const std::string& dataFolder, const std::string& listFolder) {
  SkipResearchEngine e;
  e.SetThreadCount(threads);
  Defaults(e, 2, 8, kCoresEndOffset);
  e.PlugInsDataFolder = dataFolder;
  e.ListFolder = listFolder;
  // The variant comes last, so that it can override the defaults and the folders set above.
  v.set(e);
  if (v.books == 1)
    return RunTo([&](std::FILE* f) {
      return e.RunBooks(1, {rtest::TorahBook()}, {H("תורה")}, false, f, v.logStart, v.logMaxLines, 0, v.flags, false);
    });
  std::vector<std::string> paths = {rtest::SampleBook("01_בראשית"), rtest::SampleBook("02_שמות"),
                                    rtest::SampleBook("03_ויקרא")};
  std::vector<std::string> names = {H("בראשית"), H("שמות"), H("ויקרא")};
  // The trace arguments are zero here, whatever the variant says.
  return RunTo([&](std::FILE* f) { return e.RunBooks(3, paths, names, false, f, 0, 0, 0, 0, v.interleave); });
}

}  // namespace

TEST(SkipResearchEngineTest, EveryCoreWritesTheReportOfOneWorker) {
  ASSERT_FALSE(rtest::TorahBook().empty());
  rtest::Scratch dir("cores");
  // A small dictionary of frequent words and a masked list.
  dir.Write(std::string(kSkipDictionaryFolder) + "/words.txt", H("אשר את אלה הוא היא כל על אל לא יהוה בני משה ארץ"));
  dir.Write(std::string(kMaskedWordsFolder) + "/masked.txt", H("יהו הוה ויא"));
  // Each run gets a list folder of its own, so the run on every core cannot meet anything the
  // single worker left there.
  plat::MakeFolders(plat::JoinPath(dir.Path(), "one"));
  plat::MakeFolders(plat::JoinPath(dir.Path(), "all"));
  const unsigned allBits = 0x800F;
  const Variant variants[] = {
      {"defaults", [](SkipResearchEngine&) {}},
      {"identical 0", [](SkipResearchEngine& e) { e.IgnoreIdenticalFinalResult = 0; }},
      {"identical 2", [](SkipResearchEngine& e) { e.IgnoreIdenticalFinalResult = 2; }},
      {"dictionary 1", [](SkipResearchEngine& e) { e.CheckDictionary = 1; }},
      {"dictionary 2", [](SkipResearchEngine& e) { e.CheckDictionary = 2; }},
      {"dictionary 3", [](SkipResearchEngine& e) { e.CheckDictionary = 3; }},
      {"dictionary 4", [](SkipResearchEngine& e) { e.CheckDictionary = 4; }},
      {"masked", [](SkipResearchEngine& e) { e.UseIgnoredList = true; }},
      {"SM", [](SkipResearchEngine& e) { e.SM = 0.5; }},
      {"small index", [](SkipResearchEngine& e) { e.EnableBigMemory = false; }},
      {"substring overflow", [](SkipResearchEngine& e) { e.MaxSubstringResults = 300; }},
      {"sentence overflow", [](SkipResearchEngine& e) { e.MaxSentenceResults = 5; }},
      {"trace", [](SkipResearchEngine&) {}, 1, false, 100, 400, allBits},
      {"style 1", [](SkipResearchEngine& e) { e.OutputStyle = 1; }},
      {"style 2", [](SkipResearchEngine& e) { e.OutputStyle = 2; }},
      {"list interleaved", [](SkipResearchEngine&) {}, 3, true},
      {"list", [](SkipResearchEngine&) {}, 3, false},
      {"focus",
       [](SkipResearchEngine& e) {
         // Equal skips and a third argument of 120 put the engine in focus mode, and the trace
         // covers the run from its first item.
         e.SetParameters(0, kFocusEndOffset, 120, 20, 7, 7, 3, 7, 50, 50, 12, 12, true, 100000, 20000, 0.5, 1.0, true,
                         1, 14, 95, 0, "", 0, false, true, 1, 0, 0.0, 0.1, 4, 4);
       },
       1, false, 0, 2147483647, allBits},
  };
  for (const Variant& v : variants) {
    std::string one = RunVariant(v, 1, dir.Path(), plat::JoinPath(dir.Path(), "one"));
    // A thread count of 0 asks for every core.
    std::string all = RunVariant(v, 0, dir.Path(), plat::JoinPath(dir.Path(), "all"));
    // Two empty or broken pages would also be equal, so the page must have some length first.
    ASSERT_GT(one.size(), 1000u) << v.name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing both whole pages; the message
    // gives their sizes instead.
    EXPECT_TRUE(one == all) << v.name << ": the pages differ (" << one.size() << " and " << all.size() << " bytes)";
    EXPECT_NE(one.find(v.interleave ? "<span title='" : "MaskedList"), std::string::npos) << v.name;
  }
}

TEST(SkipResearchEngineTest, TheIndexGivesTheReportOfAPlainScan) {
  for (bool big : {true, false}) {
    SkipResearchEngine indexed, plain;
    Defaults(indexed, 2, 5, 400);
    Defaults(plain, 2, 5, 400);
    indexed.EnableBigMemory = plain.EnableBigMemory = big;
    // The override has the same signature as the index look-up and takes its place, so everything
    // after the look-up is shared by the two engines.
    plain.FindOverride = PlainScanFind;
    std::string a = RunOne(indexed, rtest::SampleBook("02_שמות"));
    std::string b = RunOne(plain, rtest::SampleBook("02_שמות"));
    EXPECT_GT(indexed.Sentences().size(), 10u);
    EXPECT_TRUE(a == b) << big;
  }
}

TEST(SkipResearchEngineTest, StopKeepsExactlyTheMergedOffsets) {
  ASSERT_FALSE(rtest::TorahBook().empty());
  SkipResearchEngine full, part;
  Defaults(full, 2, 8, 1500);
  Defaults(part, 2, 8, 1500);
  // Unsorted results stay in the order in which offsets are merged. Only then is a stopped run a
  // prefix of the full one.
  full.SortMainResults = part.SortMainResults = false;
  full.SetThreadCount(0);
  part.SetThreadCount(0);
  RunOne(full, rtest::TorahBook());
  // Stop from another thread once some offsets are merged.
  std::thread stopper([&] {
    while (part.ProgressCounter < 2500 && !part.Done) std::this_thread::yield();
    part.StopRequest = true;
  });
  std::string page = RunOne(part, rtest::TorahBook());
  // Setting Done ends the waiting loop of the stopper if the run finished before 2500 steps;
  // without it the join could hang.
  part.Done = true;
  stopper.join();
  ASSERT_TRUE(part.Stopped);
  EXPECT_NE(page.find(H("דוח זה אינו מלא  - הופסק לבקשת המשתמש")), std::string::npos);
  const long long done = part.ProgressCounter;
  EXPECT_GE(done, 2500);
  EXPECT_LT(done, full.ProgressCounter);
  // The results are those of the full run up to the last merged offset.
  long long seen = 0;
  std::size_t expected = 0;
  for (int S = 2; S <= 8; ++S) {
    // Offsets are numbered through all skips in turn. Skip 2 has 1500 - 38 = 1462 of them, so
    // offset 100 of skip 3 is number 1562 and is expected only if more than 1562 steps were
    // merged.
    long long offsets = 1500 - 19 * S;
    for (const SentenceResult& s : full.Sentences())
      if (s.skip == S && seen + s.offset < done) ++expected;
    seen += offsets;
  }
  ASSERT_EQ(part.Sentences().size(), expected);
  for (std::size_t i = 0; i < expected; ++i) {
    EXPECT_EQ(part.Sentences()[i].offset, full.Sentences()[i].offset);
    EXPECT_EQ(part.Sentences()[i].grade, full.Sentences()[i].grade);
  }
  // In a list run no further book is started.
  SkipResearchEngine list;
  Defaults(list, 2, 4, 800);
  list.MessageHook = [&](std::string_view) {};
  std::vector<std::string> paths = {rtest::SampleBook("01_בראשית"), rtest::SampleBook("02_שמות")};
  std::thread stop2([&] {
    while (list.ProgressCounter < 100) std::this_thread::yield();
    // The waiting loop has no other way out, so the run must make 100 steps. The first book alone
    // offers 762 + 743 + 724 = 2229, which also leaves time to stop inside it.
    list.StopRequest = true;
  });
  std::string listPage =
      RunTo([&](std::FILE* f) { return list.RunBooks(2, paths, {"a", "b"}, false, f, 0, 0, 0, 0, false); });
  stop2.join();
  // The stopped book still writes its final report; a second one would mean that the next book had
  // been started.
  EXPECT_EQ(Count(listPage, "<a name='FinalReport'>"), 1);
}

TEST(SkipResearchEngineTest, TraceWindowAndHook) {
  std::string book = rtest::SampleBook("01_בראשית");
  const unsigned all = 0x800F;
  SkipResearchEngine e;
  Defaults(e, 2, 3, 300);
  // LogMaxLines 0: no trace line at all.
  std::string plain = RunOne(e, book, 0, 0, 0, all);
  EXPECT_EQ(plain.find("MAIN SKIP"), std::string::npos);
  EXPECT_EQ(plain.find("Ski:"), std::string::npos);
  // A window with a hook inside it.
  int hooks = 0;
  e.MessageHook = [&](std::string_view m) { hooks += m == "HOOK"; };
  // The window starts at item 100 and is limited to 400 lines. Item 250 lies inside it and must
  // call the hook exactly once, while items 99 and 501 must leave no line.
  std::string traced = RunOne(e, book, 100, 400, 250, all);
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(traced.find("MAIN SKIP = 2"), std::string::npos);  // item 0 lies before the window
  EXPECT_NE(traced.find("00250: &nbsp Ski: 0002"), std::string::npos);
  EXPECT_EQ(traced.find("00099: &nbsp Ski:"), std::string::npos);
  EXPECT_EQ(traced.find("00501: &nbsp Ski:"), std::string::npos);
  // Reference numbers of results after the window exceed the last traced item.
  long long lastRef = 0;
  for (const SubstringResult& s : e.Substrings()) lastRef = std::max(lastRef, s.reference);
  EXPECT_GT(lastRef, 500);
  EXPECT_GT(e.EvaluationCounter(), 500);
  e.MessageHook = nullptr;
  std::string fromStart = RunOne(e, book, 0, 3000, 0, all);
  EXPECT_NE(fromStart.find("<a name='skip_2'><big><big><br>MAIN SKIP = 2</BIG></BIG><BR>"), std::string::npos);
  EXPECT_NE(fromStart.find("<br><big><big><hr><br>MAIN OFFSET = 0 (on skip 2)</BIG></BIG><BR>"), std::string::npos);
  EXPECT_NE(fromStart.find("Total grade for sentecne"), std::string::npos);
  // The limit of 3000 lines is used up before the trace gets to the second main skip.
  EXPECT_EQ(fromStart.find("MAIN SKIP = 3"), std::string::npos);
  // Traced from the first item to the last: the counted evaluations agree with the count per
  // offset that the untraced offsets use, also with the symbolic-number pass.
  for (double sm : {0.0, 0.5}) {
    SkipResearchEngine t;
    Defaults(t, 2, 3, 120);
    t.SM = sm;
    // The largest int as the line limit keeps the trace open to the last item, so every evaluation
    // is really counted and can be set against the computed number.
    std::string whole = RunOne(t, book, 0, 2147483647, 0, all);
    EXPECT_TRUE(t.EvaluationCountsAgreed()) << sm;
    EXPECT_NE(whole.find("Total grade for sentecne"), std::string::npos);
  }
  e.MessageHook = [&](std::string_view m) { hooks += m == "HOOK"; };
  // A list run writes no trace.
  std::string list =
      RunTo([&](std::FILE* f) { return e.RunBooks(2, {book, book}, {"a", "b"}, false, f, 100, 400, 250, all, false); });
  EXPECT_EQ(list.find("Ski:"), std::string::npos);
  // The count still stands at 1 from the first traced run. The list run was given the same hook
  // item, so a 2 would mean that it traced.
  EXPECT_EQ(hooks, 1);
}

namespace {

// A clock that moves 100 ms every time it is read.
class SteppingClock : public plat::Clock {
 public:
  // The new value is returned, so the first reading is 100. The counter is atomic because worker
  // threads may read the clock at the same time.
  std::int64_t NowMs() override { return now_ += 100; }
  std::time_t WallTime() override { return 1000000 + now_ / 1000; }
  // A sleep returns at once and only moves the time forward, so nothing in the test really waits.
  void SleepMs(int ms) override { now_ += ms; }

 private:
  std::atomic<std::int64_t> now_{0};
};

}  // namespace

TEST(SkipResearchEngineTest, EvaluationRunEstimatesTheWholeRun) {
  SteppingClock clock;
  // The clock is set for the whole process and lives on this stack frame. It has to be taken out
  // again before the test returns, or later code would use a dead object.
  plat::SetClock(&clock);
  SkipResearchEngine e;
  Defaults(e, 2, 4, 800);
  e.SetThreadCount(2);
  long long r = 0;
  std::string page = RunTo(
      [&](std::FILE* f) { return e.RunBooks(1, {rtest::SampleBook("01_בראשית")}, {"a"}, true, f, 0, 0, 0, 0, false); },
      &r);
  plat::SetClock(nullptr);
  EXPECT_TRUE(e.EvaluationEnded);
  EXPECT_NE(page.find("<a name='PrimaryFinalReport'>"), std::string::npos);
  EXPECT_NE(page.find(H("דוח זה אינו מלא אלא רק הערכת מצב ראשונית")), std::string::npos);
  // About ten offsets in the first second of 100 ms each: 0.1 s an offset over 3 x 801 offsets.
  EXPECT_GT(r, 200);
  // 3 x 801 offsets at 0.1 s each make about 240 s, and the bounds leave room for a few extra
  // clock readings.
  EXPECT_LT(r, 300);
  EXPECT_LT(e.ProgressCounter, 20);
}
