// The occurrence count (ServiceType 5, Partial on) of "ישראל" through ExecuteServiceRequest over
// copies of the five plain Torah books, against `LC_ALL=C grep -o -F | wc -l` over the same
// files; then the gematria search (mode 0, single words and verse parts, value 26) against a
// plain loop that sums the values of every word run of each line. Prints times, counts and
// ratios. Usage: bench_services [copies] (200 by default).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/text/HebrewNumber.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "research/ServiceExecutor.h"

namespace {

// UTF-8 file stems; Book turns them into Windows-1255 paths before they reach the file functions.
const char* const kBooks[] = {"01_בראשית", "02_שמות", "03_ויקרא", "04_במדבר", "05_דברים"};

std::string Book(const char* stem) {
  return plat::JoinPath(DI7_SOURCE_DIR "/samples/Books", cp1255::W(std::string("01_תנך/01_תורה/") + stem + ".txt"));
}

// Counts the occurrences the service wrote on its page ("הופיע <b><big>N</big></b>").
long long SumCounts(const std::string& page) {
  // The words are converted to Windows-1255 because the page is searched as raw bytes, and the
  // markup after them is part of the match. If the service's wording or tags change, nothing
  // matches and the sum is 0.
  const std::string mark = cp1255::W("הופיע") + " <b><big>";
  long long sum = 0;
  // The number starts right after the mark and atoll stops at the '<' that follows it, so
  // "12</big>" adds 12.
  for (std::size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1))
    sum += std::atoll(page.c_str() + at + mark.size());
  return sum;
}

// Each call writes the same request.txt and names the same report.htm. A request must therefore be
// run, and its page read, before the next one is written.
std::string WriteRequest(const std::string& folder, const std::vector<std::string>& files, int type,
                         const std::string& value, const std::string& parameters) {
  ConfigFile r;
  r.SetString("General", "ServiceName", "bench");
  r.SetInt("General", "ServiceType", type);
  r.SetString("General", "OutputFile", plat::JoinPath(folder, "report.htm"));
  r.SetString("Parameters", "SearchedValue", value);
  r.LoadFromText(parameters, true);
  r.SetInt("BooksList", "BooksListSize", static_cast<int>(files.size()));
  // Keys count from 0 up to BooksListSize - 1: the first book's file is under "book_0_file".
  for (std::size_t b = 0; b < files.size(); ++b) {
    const std::string key = "book_" + std::to_string(b) + "_";
    r.SetString("BooksList", key + "file", files[b]);
    r.SetString("BooksList", key + "name", "b" + std::to_string(b));
    r.SetString("BooksList", key + "id", "0000001");
  }
  const std::string path = plat::JoinPath(folder, "request.txt");
  r.Save(path);
  return path;
}

// The plain loop: every word run of every verse line after the first chapter line.
long long PlainGematriaLoop(const std::vector<std::string>& files, int target) {
  long long hits = 0;
  std::vector<int> values;
  for (const std::string& f : files) {
    std::string text;
    plat::ReadFile(f, text);
    bool started = false;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + at, end - at);
      // Steps past the line feed; for a last line without one this passes the text's size and ends
      // the loop.
      at = end + 1;
      if (!line.empty() && line[0] == '~') started = true;
      if (!started || line.empty() || line[0] == '~' || line[0] == '!') continue;
      // Keeps the verse up to its first CR, colon or semicolon. With none of them find_first_of
      // gives npos and the whole line stays.
      line = line.substr(0, line.find_first_of("\r:;"));
      values.clear();
      std::size_t w = 0;
      while (w < line.size()) {
        while (w < line.size() && line[w] == ' ') ++w;
        if (w >= line.size()) break;
        std::size_t e = line.find(' ', w);
        if (e == std::string_view::npos) e = line.size();
        const int v = GematriaOfText(line.substr(w, e - w));
        values.push_back(v);
        hits += v == target;
        w = e;
      }
      // Sums the runs starting at each word, one-word runs included, so a word equal to the target
      // counts here and above. With target 26, the values 10, 16, 26 give three hits: the word 26,
      // the run 10+16 and the run of 26 alone. The stop once the sum passes the target relies on
      // values that are never negative; at equality it goes on, since a following word worth 0
      // makes another run.
      for (std::size_t i = 0; i < values.size(); ++i) {
        long long sum = 0;
        for (std::size_t j = i; j < values.size() && sum <= target; ++j) hits += (sum += values[j]) == target;
      }
    }
  }
  return hits;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0, which is raised to 1; the default makes 5 x 200 = 1,000
  // files.
  const int copies = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const std::string folder = plat::JoinPath(DI7_BENCH_DIR, "services-data");
  plat::MakeFolders(folder);
  std::vector<std::string> files;
  for (const char* stem : kBooks) {
    std::string text;
    if (!plat::ReadFile(Book(stem), text)) {
      std::fprintf(stderr, "bench_services: the sample library is missing (scripts/make-sample-library)\n");
      return 1;
    }
    for (int c = 0; c < copies; ++c) {
      // Numbered across all five books, so with 200 copies the second book starts at t200.txt. The
      // "t" keeps request.txt and pattern.txt out of grep's t*.txt.
      const std::string path = plat::JoinPath(folder, "t" + std::to_string(files.size()) + ".txt");
      if (!plat::FileExists(path)) plat::WriteFileAtomic(path, text);
      files.push_back(path);
    }
  }
  g_TempFolder = folder;
  const std::string israel = cp1255::W("ישראל");
  // The occurrence count.
  const std::string request = WriteRequest(folder, files, 5, israel, "[Parameters]\nPartial=1\n");
  std::string page;
  const double service = Best(3, [&] { ExecuteServiceRequest(request); });
  // Read outside the timing, and before the gematria request reuses report.htm.
  plat::ReadFile(plat::JoinPath(folder, "report.htm"), page);
  const long long serviceCount = SumCounts(page);
  const std::string pattern = plat::JoinPath(folder, "pattern.txt");
  plat::WriteFileAtomic(pattern, israel);
  // LC_ALL=C makes grep compare bytes, as the texts are not UTF-8. -o puts each match on its own
  // line, so wc -l counts occurrences and not matching lines.
  const std::string command = "LC_ALL=C grep -o -F -f '" + plat::ToSystemPath(pattern) + "' '" +
                              plat::ToSystemPath(folder) + "'/t*.txt | wc -l > '" +
                              plat::ToSystemPath(plat::JoinPath(folder, "grep.out")) + "'";
  const double grep = Best(3, [&] { (void)std::system(command.c_str()); });
  std::string grepOut;
  plat::ReadFile(plat::JoinPath(folder, "grep.out"), grepOut);
  std::printf(
      "occurrences of ישראל in %zu books: service %.3f s (%lld), grep %.3f s (%lld), ratio %.2f (target 1.5: %s)\n",
      files.size(), service, serviceCount, grep, std::atoll(grepOut.c_str()), service / grep,
      service / grep <= 1.5 ? "met" : "missed");
  // The gematria search.
  const std::string gematria =
      WriteRequest(folder, files, 1, "26", "[Parameters]\nmode=0\nSearchedWords=1\nSearchParts=1\n");
  const double search = Best(3, [&] { ExecuteServiceRequest(gematria); });
  long long loopHits = 0;
  // The file reading is inside the timing. The hits are assigned and not added, so repeated rounds
  // still leave one pass's count.
  const double loop = Best(3, [&] { loopHits = PlainGematriaLoop(files, 26); });
  std::printf("gematria 26, words and parts: service %.3f s, plain loop %.3f s (%lld runs), ratio %.2f (target 3)\n",
              search, loop, loopHits, search / loop);
  return 0;
}
