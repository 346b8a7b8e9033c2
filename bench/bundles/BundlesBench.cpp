// bench_bundles: bundles of downloaded books.
//
// A library of 2,000 downloaded books of about 100 KB each (200 MB, text of the sample library's
// books behind a downloaded-book header line) is made in the build tree once.
// 1. The general backup: every book through DownloadsManagerDbase::WriteBundle, against `cat`
//    of the same files into one file. Target: at most 1.5 times.
// 2. The import of that bundle (read, sanitise, write each book through a temporary file, one
//    flush to disk for all, then rename each over its book), against `cp` of the bundle, against
//    the durable peer `cp` of the bundle followed by `sync` of the copy (the target counts
//    against it: at most 4 times), and against `cp` of the 2,000 books over copies of them
//    followed by `sync` (the same files replaced, as the import replaces them).
// Best of 3 runs each.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "downloads/BookBundles.h"
#include "downloads/BookTextSanitizer.h"
#include "downloads/DownloadsManagerDbase.h"
#include "platform/Files.h"

namespace {

constexpr int kBooks = 2000;
constexpr std::size_t kBookBytes = 100 * 1000;

// The text of the sample books, one after the other, for the books' bodies.
void AddSampleText(const std::string& folder, std::string& text) {
  for (const auto& e : plat::ListFolder(folder)) {
    if (text.size() > 4 * kBookBytes) return;
    const std::string path = plat::JoinPath(folder, e.name);
    std::string bytes;
    if (e.isFolder) AddSampleText(path, text);
    else if (plat::ReadFile(path, bytes)) text += bytes;
  }
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main() {
  const std::string work = std::string(DI7_BENCH_DIR) + "/work";
  DownloadsFolders folders;
  folders.programFolder = work + "/program";
  folders.tempFolder = work + "/Temp";
  folders.tablePath = work + "/program/DownloadsManager/WikiDownloadsTable.txt";
  folders.resolvedTablePath = work + "/Temp/resolved.txt";
  folders.pagesFolder = work + "/pages";
  folders.backupsFolder = work + "/backups";
  plat::MakeFolders(folders.programFolder + "/Books");
  plat::MakeFolders(folders.programFolder + "/DownloadsManager");
  plat::MakeFolders(folders.tempFolder);
  std::string text;
  AddSampleText(std::string(DI7_SOURCE_DIR) + "/samples/Books", text);
  if (text.size() < kBookBytes) {
    std::fprintf(stderr, "no sample library (run scripts/make-sample-library)\n");
    return 1;
  }
  std::string table = "[Book]\nBookName=bench\nFolder=Books\n";
  std::string fileList;
  for (int i = 0; i < kBooks; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "b%04d.txt", i);
    table += "[Sub]\nSubName=" + std::to_string(i) + "\nBookId=" + std::to_string(10000 + i) + "\nFileName=" + name +
             "\nTempUrl=https://example.org/" + std::to_string(i) + "\nTempHtml=p" + std::to_string(i) + ".html\n";
    const std::string path = folders.programFolder + "/Books/" + name;
    fileList += path + "\n";
    if (plat::FileExists(path)) continue;
    std::string book = "&Quality=0500&Quantity=0800&UniqueId=" + std::to_string(10000 + i) +
                       "&HiddenFromIndex=0&DownloadTime=&DownTime2=1700000000&url=&BookName= bench - " +
                       std::to_string(i) + " &Downloaded=1\r\n$ bench\r\n";
    const std::size_t from = (static_cast<std::size_t>(i) * 7919) % (text.size() - kBookBytes);
    book += text.substr(from, kBookBytes);
    book += "\r\n";
    plat::WriteFileAtomic(path, book);
  }
  plat::WriteFileAtomic(folders.tablePath, table);
  DownloadsManagerDbase dbase(folders);
  if (!dbase.LoadFromFolders() || dbase.GetSubCount() != kBooks) {
    std::fprintf(stderr, "the table did not load\n");
    return 1;
  }
  const std::string bundle = work + "/all.lmd";
  const std::string peerOut = work + "/cat.lmd";
  const double exportTime = Best(3, [&] { dbase.WriteBundle(bundle, true, true); });
  const std::string listPath = work + "/files.txt";
  plat::WriteFileAtomic(listPath, fileList);
  const double catTime = Best(3, [&] { Shell("xargs -d '\\n' -a '" + listPath + "' cat > '" + peerOut + "'"); });
  const auto size = plat::Stat(bundle).size;
  if (size != plat::Stat(peerOut).size) std::fprintf(stderr, "the bundle and cat's file differ in size\n");

  std::vector<DownloadsBundleEntry> entries;
  LoadBundle(bundle, entries);
  std::vector<int> all;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) all.push_back(i);
  const double sanitiseTime = Best(3, [&] {
    std::string bytes;
    plat::ReadFile(bundle, bytes);
    for (const DownloadsBundleEntry& e : entries)
      SanitizeOutsideBookText(std::string_view(bytes).substr(e.Offset, e.Length));
  });
  const double importTime = Best(3, [&] {
    std::vector<DownloadsBundleEntry> listed;
    LoadBundle(bundle, listed);
    ImportMarkedEntries(dbase, listed, all, bundle, false, 0);
  });
  const double cpTime = Best(3, [&] { Shell("cp '" + bundle + "' '" + work + "/cp.lmd'"); });
  const double cpSyncTime =
      Best(3, [&] { Shell("cp '" + bundle + "' '" + work + "/cp.lmd' && sync '" + work + "/cp.lmd'"); });
  const std::string peerBooks = work + "/peerbooks";
  Shell("rm -rf '" + peerBooks + "' && cp -r '" + folders.programFolder + "/Books' '" + peerBooks + "' && sync");
  const double cpBooksTime = Best(3, [&] {
    Shell("cp '" + folders.programFolder + "'/Books/*.txt '" + peerBooks + "'/ && sync '" + peerBooks + "'/*.txt");
  });
  std::printf("bundle of %d books, %.1f MB\n", static_cast<int>(entries.size()), size / 1e6);
  std::printf("export  %.3f s   cat %.3f s   ratio %.2f (target 1.5)\n", exportTime, catTime, exportTime / catTime);
  std::printf("import  %.3f s   cp  %.3f s   ratio %.2f\n", importTime, cpTime, importTime / cpTime);
  std::printf("import  %.3f s   cp + sync  %.3f s   ratio %.2f (target 4: %s)\n", importTime, cpSyncTime,
              importTime / cpSyncTime, importTime / cpSyncTime <= 4 ? "met" : "missed");
  std::printf("import  %.3f s   cp of the books over copies + sync  %.3f s   ratio %.2f\n", importTime, cpBooksTime,
              importTime / cpBooksTime);
  std::printf("  of which reading and sanitising the bundle %.3f s\n", sanitiseTime);
  return 0;
}
