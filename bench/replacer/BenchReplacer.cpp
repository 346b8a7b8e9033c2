// Replacer's engine against GNU sed on the same work, in the same run.
//
// A book of at least 20 MB is made from the Tanakh corpus (Windows-1255 with points, CR LF,
// repeated). A script of 200 plain replacements of frequent words runs through the engine
// (read the file, run the script, write the result) and through `sed -f` with the same 200
// substitutions; both times, their ratio and whether the outputs agree are printed. Then a
// script of 20 wildcard replacements runs through the engine alone, and the wildcard "a$Cb" over
// 100 KB, 200 KB and 1 MB of "a" beside sed on the same search.
//
// bench_replacer [corpus folder] [megabytes]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/ExecutionLevel.h"
#include "replacer/engine/ScriptAction.h"

using namespace replacer;
using Clock = std::chrono::steady_clock;

namespace {

std::string FindCorpus(int argc, char** argv) {
  if (argc > 1) return argv[1];
  return std::string(DI7_SOURCE_DIR) + "/samples/corpus/tanakh";
}

// A verse line of the corpus in Windows-1255: cantillation marks, which the code page lacks, go.
std::string ToBookLine(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    int n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c >> 5) == 6) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0F;
      n = 3;
    } else {
      cp = c & 0x07;
      n = 4;
    }
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    i += n;
    int byte = cp1255::FromCodePoint(cp);
    if (byte >= 0) out += static_cast<char>(byte);
  }
  return out;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

ScriptAction Replace(const std::string& from, const std::string& to) {
  ScriptAction a;
  a.operation = kOpReplace;
  a.oldText = from;
  a.newText = to;
  return a;
}

bool WriteText(const std::string& path, std::string_view data) {
  std::FILE* f = plat::OpenFile(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && ok;
}

// Reads the book, runs the script, writes the result: what a run over a file costs.
double RunEngine(const std::string& script, const std::string& book, const std::string& out) {
  auto t0 = Clock::now();
  std::string text;
  plat::ReadFile(book, text);
  ExecutionLevel level;
  level.Start(script, text);
  while (!level.IsFinished()) level.Step();
  WriteText(out, level.GetResultText());
  return Seconds(t0, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string corpus = FindCorpus(argc, argv);
  const std::size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20;
  const std::string work = plat::JoinPath(plat::SystemTempFolder(), "bench-replacer");
  plat::MakeFolders(work);

  // ---- The book ---------------------------------------------------------------------
  std::string once;
  bool ok = false;
  for (const auto& e : plat::ListFolder(plat::JoinPath(corpus, "*.txt"), &ok)) {
    std::string data;
    if (!plat::ReadFile(plat::JoinPath(corpus, e.name), data)) continue;
    once += "~ " + e.name.substr(0, e.name.size() - 4) + "\r\n";
    std::size_t pos = 0;
    while (pos < data.size()) {
      std::size_t lf = data.find('\n', pos);
      if (lf == std::string::npos) lf = data.size();
      std::string_view l(data.data() + pos, lf - pos);
      if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
      once += ToBookLine(l) + "\r\n";
      pos = lf + 1;
    }
  }
  if (once.empty()) {
    std::fprintf(stderr, "no corpus in %s\n", corpus.c_str());
    return 1;
  }
  std::string bookText;
  while (bookText.size() < megabytes * 1000000) bookText += once;
  const std::string book = plat::JoinPath(work, "book.txt");
  WriteText(book, bookText);

  // ---- 200 plain replacements of frequent words --------------------------------------
  std::map<std::string, int> freq;
  {
    std::size_t i = 0;
    while (i < once.size()) {
      std::size_t j = i;
      while (j < once.size() && static_cast<unsigned char>(once[j]) >= 0xC0) ++j;
      if (j - i >= 3) ++freq[once.substr(i, j - i)];
      i = j + 1;
    }
  }
  std::vector<std::pair<int, std::string>> ranked;
  for (auto& [w, n] : freq) ranked.emplace_back(n, w);
  std::sort(ranked.rbegin(), ranked.rend());
  std::string plainScript, sedScript;
  int plainCount = 0;
  for (std::size_t k = 10; k < ranked.size() && plainCount < 200; k += 3, ++plainCount) {
    const std::string& w = ranked[k].second;
    plainScript += Replace(w, "#" + w).FormatActionLine() + "\r\n";
    sedScript += "s/" + w + "/#" + w + "/g\n";
  }
  const std::string plainRep = plat::JoinPath(work, "plain.rep");
  const std::string plainSed = plat::JoinPath(work, "plain.sed");
  WriteText(plainRep, plainScript);
  WriteText(plainSed, sedScript);

  // ---- 20 wildcard replacements -------------------------------------------------------
  std::vector<ScriptAction> wild;
  auto setw = [&wild](const char* codes, const char* def) {
    ScriptAction a;
    a.operation = kOpSetWildcard;
    a.oldText = codes;
    a.newText = def;
    wild.push_back(a);
  };
  setw("$A", "1,1,<UPPER>");
  setw("$B", "1,255,<HEBREW>");
  setw("$F", "1,255,<NIKUD>");
  const char* const pairs[][2] = {
      {"$D:$D", "$D.$D"},    {"{$A}", "<$A>"},
      {"$H\xD3", "$H."},     {"\xE5$H", "\xE5-$H"},
      {"$D\t", "$D "},       {"$h$h$h$h$h$h$h$h$h$h$h$h", "$h"},
      {"\xE4$B", "$B"},      {"$B\xC8$B", "$B$B"},
      {"\xEC$h", "\xEC"},    {"$C $C $C $C $C $C $C $C $C $C", "$C"},
      {"$e$e", "$e"},        {"\xF9$F", "\xF9"},
      {"~ $C", "# $C"},      {"$B$F$B$F$B", "$B$B$B"},
      {"$d$d$d", "$d$d"},    {"\xE0$H \xE0$H", "$H/$H"},
      {"$h\xCE$h", "$h-$h"}, {"$H\r", "$H"},
      {"\xE9$h$h", "$h"},    {"$C:", "$C;"},
  };
  for (const auto& p : pairs) wild.push_back(Replace(p[0], p[1]));
  std::string wildScript;
  for (const auto& a : wild) wildScript += a.FormatActionLine() + "\r\n";
  const std::string wildRep = plat::JoinPath(work, "wild.rep");
  WriteText(wildRep, wildScript);

  // ---- Runs ---------------------------------------------------------------------------
  const std::string engineOut = plat::JoinPath(work, "engine.out");
  const std::string sedOut = plat::JoinPath(work, "sed.out");
  const std::string wildOut = plat::JoinPath(work, "wild.out");
  std::printf("book: %.1f MB (%s), %d plain and %zu wildcard replacements\n", bookText.size() / 1e6, corpus.c_str(),
              plainCount, std::size(pairs));
  std::fflush(stdout);
  double engine = RunEngine(plainRep, book, engineOut);
  std::printf("engine, %d plain replacements:  %8.3f s\n", plainCount, engine);
  std::fflush(stdout);
  std::string command = "LC_ALL=C sed -f '" + plat::ToSystemPath(plainSed) + "' '" + plat::ToSystemPath(book) +
                        "' > '" + plat::ToSystemPath(sedOut) + "'";
  auto t0 = Clock::now();
  int rc = std::system(command.c_str());
  double sed = Seconds(t0, Clock::now());
  std::printf("GNU sed -f, same replacements:  %8.3f s%s\n", sed, rc == 0 ? "" : "  (sed failed)");
  std::printf("ratio engine / sed:             %8.3f\n", engine / sed);
  std::string a, b;
  plat::ReadFile(engineOut, a);
  plat::ReadFile(sedOut, b);
  std::printf("outputs identical:              %s (%zu bytes)\n", a == b ? "yes" : "NO", a.size());
  std::fflush(stdout);
  double w = RunEngine(wildRep, book, wildOut);
  std::printf("engine, %zu wildcard replacements: %6.3f s\n", std::size(pairs), w);
  std::fflush(stdout);

  // ---- A wildcard that could match from every position ---------------------------------
  // "a$Cb" over a text of "a" alone: every "a" starts a try whose $C takes the rest of the
  // text. The time should grow with the text, not with its square; sed does the same search.
  const std::string runRep = plat::JoinPath(work, "run.rep");
  const std::string runSed = plat::JoinPath(work, "run.sed");
  WriteText(runRep, Replace("a$Cb", "X").FormatActionLine() + "\r\n");
  WriteText(runSed, "s/a[!-\\xff]*b/X/g\n");
  const std::string runText = plat::JoinPath(work, "run.txt");
  const std::string runOut = plat::JoinPath(work, "run.out");
  double first = 0;
  for (std::size_t kb : {100, 200, 1000}) {
    WriteText(runText, std::string(kb * 1000, 'a'));
    double e = RunEngine(runRep, runText, runOut);
    if (first == 0) first = e;
    std::string cmd = "LC_ALL=C sed -f '" + plat::ToSystemPath(runSed) + "' '" + plat::ToSystemPath(runText) + "' > '" +
                      plat::ToSystemPath(sedOut) + "'";
    auto s0 = Clock::now();
    int src = std::system(cmd.c_str());
    double sd = Seconds(s0, Clock::now());
    std::printf("engine, a$Cb over %4zu KB of a: %8.3f s (x%.1f of 100 KB), sed %8.3f s%s, ratio engine / sed %7.3f\n",
                kb, e, e / first, sd, src == 0 ? "" : " (sed failed)", e / sd);
    std::fflush(stdout);
  }
  for (const auto& p : {runRep, runSed, runText, runOut}) plat::RemoveFile(p);
  for (const auto& p : {book, plainRep, plainSed, wildRep, engineOut, sedOut, wildOut}) plat::RemoveFile(p);
  plat::RemoveFolder(work);
  return a == b ? 0 : 2;
}
