// bench_pageconvert: downloaded pages into a book.
//
// 100 pages of 2 MB each (UTF-8 Hebrew text in paragraphs and list items, links, tables, bold
// text, rejected ranges, a start and an end mark) are made in the build tree once. ConvertGeneral
// turns them into one book (titles for every page, copied table and bold tags, no final pass),
// against `cp` of the same pages into a folder. Target: at most 5 times. Best of 3 runs each.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchTiming.h"
#include "downloads/PageConverter.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

constexpr int kPages = 100;
constexpr std::size_t kPageBytes = 2 * 1000 * 1000;

std::string MakePage(int n) {
  const std::string words = cp1255::ToUtf8(cp1255::FromUtf8("בראשית ברא אלהים את השמים ואת הארץ והארץ היתה תהו ובהו "));
  std::string page = "<html><head><title>page " + std::to_string(n) + "</title></head><body><div id=menu>menu</div>";
  page += "<div id=text>";
  for (int i = 0; page.size() < kPageBytes; ++i) {
    switch (i % 6) {
      case 0: page += "<p class=\"par\">" + words + words + "</p>\n"; break;
      case 1: page += "<li><a href=\"x" + std::to_string(i) + ".htm\">" + words + "</a></li>\n"; break;
      case 2: page += "<table border=1 class=t><tr><td>" + words + "</td></tr></table>\n"; break;
      case 3: page += "<span class=ad>advert " + std::to_string(i) + "</span>" + words + "\n"; break;
      case 4: page += "<b>" + words + "</b><br>\n"; break;
      default: page += "<div>" + words + "^ ~ " + words + "</div>\n"; break;
    }
  }
  page += "</div><div id=footer>footer</div></body></html>";
  return page;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main() {
  const std::string work = std::string(DI7_BENCH_DIR) + "/work";
  plat::MakeFolders(work + "/pages");
  plat::MakeFolders(work + "/copy");
  DownloadsBookRecord book;
  book.BookName = "bench";
  DownloadsSubRecord sub;
  sub.Book = &book;
  sub.Convertor = "General";
  sub.Utf8Covertion = 2;
  sub.RelevantTextStart = {{"<div id=text>", 0}};
  sub.RelevantTextEnd = {{"<div id=footer>", 0}};
  sub.RejectedRange = {{"<div id=menu>", 0, "</div>", 0}, {"<span class=ad>", 0, "</span>", 0}};
  sub.CopiedAsIsTabs = {"<table", "</table", "<b", "</b"};
  std::uint64_t bytes = 0;
  for (int i = 0; i < kPages; ++i) {
    const std::string path = work + "/pages/p" + std::to_string(i) + ".htm";
    if (!plat::FileExists(path)) plat::WriteFileAtomic(path, MakePage(i));
    sub.PageFiles.push_back(path);
    sub.Title.push_back("page " + std::to_string(i));
    sub.Title2.push_back("part " + std::to_string(i / 10));
    bytes += plat::Stat(path).size;
  }
  ConversionSettings settings;
  settings.programFolder = work;
  settings.tempFolder = work;
  const std::string out = work + "/book.txt";
  std::string error;
  bool ok = true;
  const double convertTime = Best(3, [&] { ok = ConvertGeneral(&sub, error, work, out, settings) && ok; });
  if (!ok) {
    std::fprintf(stderr, "the conversion failed: %s\n", error.c_str());
    return 1;
  }
  const double cpTime = Best(3, [&] { Shell("cp '" + work + "/pages/'*.htm '" + work + "/copy/'"); });
  std::printf("%d pages, %.1f MB; book %.1f MB\n", kPages, bytes / 1e6, plat::Stat(out).size / 1e6);
  std::printf("convert %.3f s   cp %.3f s   ratio %.2f (target 5)\n", convertTime, cpTime, convertTime / cpTime);
  return 0;
}
