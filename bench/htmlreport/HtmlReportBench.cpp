// Writing a 20 MB page through the five channels of HtmlReport and merging it, against
// copying the same bytes with cp in the same run. Prints both times and their ratio.
//   bench_htmlreport [folder]   (default: the system's temporary folder)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/pages/HtmlReport.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Lines as a book page has them: Hebrew text with a little markup, about 100 bytes each.
std::vector<std::string> MakeLines() {
  const std::string verse = cp1255::W("בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ");
  std::vector<std::string> lines;
  for (int i = 0; i < 64; ++i)
    lines.push_back("<span class=v>" + std::to_string(i) + "</span> " + verse.substr(0, 40 + i % 30) + "<BR>\n");
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : plat::SystemTempFolder();
  const std::string base = plat::JoinPath(folder, "bench_htmlreport_" + std::to_string(::getpid()));
  const std::string page = base + ".htm", copy = base + "_copy.htm";
  const std::size_t target = 20u * 1000 * 1000;
  const std::vector<std::string> lines = MakeLines();

  std::vector<double> ours, peer;
  std::uint64_t pageSize = 0;
  for (int round = 0; round < 5; ++round) {
    auto t0 = Clock::now();
    HtmlReport r;
    HtmlReportParams p;
    p.outputPath = page;
    p.title = "bench";
    if (!r.BeginPage(p)) {
      std::fprintf(stderr, "cannot begin the page in %s\n", folder.c_str());
      return 1;
    }
    std::size_t written = 0;
    for (std::size_t i = 0; written < target; ++i) {
      const std::string& line = lines[i % lines.size()];
      // Most of the text goes into channel 0; the contents and summaries into the others.
      int channel = i % 16 == 0 ? static_cast<int>(1 + i / 16 % 4) : 0;
      r.WriteText(line, channel);
      written += line.size();
    }
    if (!r.EndPage()) return 1;
    ours.push_back(Ms(Clock::now() - t0));
    pageSize = plat::Stat(page).size;

    auto t1 = Clock::now();
    auto cp = plat::RunProcess({"cp", page, copy}, false, plat::kWaitForever);
    peer.push_back(Ms(Clock::now() - t1));
    if (cp.state != plat::ProcessState::Ended || cp.exitCode != 0) {
      std::fprintf(stderr, "cp failed\n");
      return 1;
    }
  }
  std::sort(ours.begin(), ours.end());
  std::sort(peer.begin(), peer.end());
  double a = ours[ours.size() / 2], b = peer[peer.size() / 2];
  std::printf("page of %.1f MB through 5 channels and merged: %.1f ms (median of %zu)\n", pageSize / 1e6, a,
              ours.size());
  std::printf("cp of the same bytes:                          %.1f ms\n", b);
  std::printf("ratio: %.2f (target <= 4)\n", a / b);

  plat::RemoveFile(page);
  plat::RemoveFile(copy);
  for (int i = 0; i < 5; ++i) plat::RemoveFile(page + ".HtmlReportTempFile" + std::to_string(i) + "_c0");
  return 0;
}
