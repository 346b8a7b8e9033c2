// bench_htmlimprover: a word processor's page through the HTML improver.
//
// A page of 10 MB is made in the build tree once: paragraphs of nested spans with long "mso-"
// styles, Hebrew text (Windows-1255), 300 distinct values of sizes, colours and faces. The
// improver loads it, improves it and writes its output (zoom and tooltips on, a bold mark, one
// free mark), against `xmllint --html --noout` over the same file. Target: at most xmllint's
// time. Best of 3 runs each (the improver's record arrays are reused from run to run, as the
// window keeps them); the improver's peak memory is printed per MB of input.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "authoring/HtmlImprover.h"
#include "authoring/ToolHost.h"
#include "bench/BenchTiming.h"
#include "bench/BenchToolHost.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

constexpr std::size_t kPageBytes = 10 * 1000 * 1000;

std::string MakePage() {
  const std::string words = cp1255::FromUtf8("בראשית ברא אלהים את השמים ואת הארץ (והארץ היתה) תהו ובהו ");
  std::string page =
      "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><meta http-equiv=Content-Type "
      "content=\"text/html; charset=windows-1255\"><style>p.MsoNormal {margin:0cm;}</style></head>"
      "<body lang=HE style='tab-interval:36.0pt'><div class=WordSection1 dir=rtl>\n";
  for (int i = 0; page.size() < kPageBytes; ++i) {
    const int v = i % 300;
    char para[1024];
    std::snprintf(para, sizeof para,
                  "<p class=MsoNormal dir=RTL style='text-align:justify;line-height:150%%;mso-pagination:none'>"
                  "<span lang=HE style='font-size:%d.%dpt;font-family:\"Font%d\",serif;mso-ascii-font-family:"
                  "Arial;mso-hansi-font-family:Arial;color:#%06x;mso-bidi-language:HE'>",
                  8 + v / 10, v % 10, v, v * 4099);
    page += para;
    page += words;
    std::snprintf(para, sizeof para,
                  "<b style='mso-bidi-font-weight:normal'><span style='background:#%06x;mso-highlight:yellow'>",
                  (v * 77) & 0xFFFFFF);
    page += para;
    page += words;
    page += "</span></b>&nbsp; <i>";
    page += words;
    page += "</i><o:p></o:p></span></p>\n";
  }
  page += "</div></body></html>";
  return page;
}

long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

}  // namespace

int main() {
  const std::string work = std::string(DI7_BENCH_DIR) + "/work";
  plat::MakeFolders(work);
  const std::string input = work + "/input.txt", output = work + "/output.txt";
  if (!plat::FileExists(input)) plat::WriteFileAtomic(input, MakePage());
  const double mb = static_cast<double>(plat::Stat(input).size) / 1e6;

  BenchToolHost host(kIdOk, 0);
  ResetPeak();
  const long before = PeakKb();
  std::size_t records = 0;
  double loadTime = 1e30, writeTime = 1e30;
  const double ours = Best(3, [&] {
    HtmlImprover imp(host);
    imp.settings.m_bold_begin = "<B>";
    imp.settings.m_bold_end = "</B>";
    imp.settings.markId[0] = "12.5";
    imp.settings.markBegin[0] = "~";
    imp.settings.m_copy_attrib_around_inside_sogars = 1;
    imp.settings.m_copy_identical_attrib_around_inside_bold = 1;
    const double t0 = Now();
    imp.LoadInput(input, true);
    const double t1 = Now();
    imp.WriteOutput(input, output, true);
    const double t2 = Now();
    if (t2 - t0 < loadTime + writeTime) loadTime = t1 - t0, writeTime = t2 - t1;
    records = g_ImproverRecords.size();
  });
  const long peak = PeakKb();
  const std::string xmllint = "xmllint --html --noout '" + input + "' 2>/dev/null";
  const double peer = Best(3, [&] {
    if (std::system(xmllint.c_str()) == -1) std::fprintf(stderr, "xmllint could not be run\n");
  });
  std::printf("htmlimprover: %.1f MB page, %zu records\n", mb, records);
  std::printf("  load + improve + write: %.3f s\n", ours);
  std::printf("    of which load %.3f s, improve again and write %.3f s\n", loadTime, writeTime);
  std::printf("  xmllint --html --noout: %.3f s\n", peer);
  std::printf("  ratio: %.2f (target: at most 1)\n", ours / peer);
  std::printf("  peak memory: %.1f MB per MB of input\n", (peak - before) / 1024.0 / mb);
  return 0;
}
