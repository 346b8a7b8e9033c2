// bench_siteexport: writes a library of 500 books made of the sample library's Bible books
// (samples/Books, written by scripts/make-sample-library) in 25 folders, a fifth of them split
// at their chapters ("#sem=4", the chapter headings written with '#'), exports it as a site
// with indexes and books through the headless renderer, and copies the site it wrote with
// cp -r in the same run. Prints both times and their ratio, then the same for a second export
// of the unchanged library (whose index pages are left as they are).
//
//   bench_siteexport [--books N]   N books instead of 500
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "media/SiteCreator.h"
#include "platform/Files.h"

#include "bench/BenchTiming.h"

namespace {

// The sample's Bible books (the plain, pointed and cantillated editions), as their texts.
std::vector<std::string> SampleBooks(const std::string& books) {
  std::vector<std::string> out;
  std::vector<std::string> folders = {books};
  while (!folders.empty()) {
    std::string folder = folders.back();
    folders.pop_back();
    for (const plat::FolderEntry& e : plat::ListFolder(folder)) {
      const std::string path = plat::JoinPath(folder, e.name);
      if (e.isFolder) folders.push_back(path);
      else if (e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".txt") == 0 && e.size > 20000) {
        std::string text;
        if (plat::ReadFile(path, text)) out.push_back(std::move(text));
      }
    }
  }
  return out;
}

// The book's text under a header of its own; a split book gets its chapters as '#' headings.
std::string MakeBook(const std::string& sample, int id, bool split) {
  std::size_t body = sample.find('\n');
  body = body == std::string::npos ? 0 : body + 1;
  std::string out = "&UniqueId=" + std::to_string(id) + "&CosmeticsType=#nik=1#" + (split ? "sem=4#" : "") + "\r\n";
  out.append(sample, body, std::string::npos);
  if (split)
    for (std::size_t at = out.find("\n~"); at != std::string::npos; at = out.find("\n~", at + 2)) out[at + 1] = '#';
  return out;
}

double Export(SiteCreator& creator) {
  const double t0 = Now();
  creator.CreateSite(true, true);
  return Now() - t0;
}

double CopySite(const std::string& from, const std::string& to) {
  std::system(("rm -rf '" + plat::ToSystemPath(to) + "'").c_str());
  const double t0 = Now();
  if (std::system(("cp -r '" + plat::ToSystemPath(from) + "' '" + plat::ToSystemPath(to) + "'").c_str()) != 0)
    std::fprintf(stderr, "cp -r failed\n");
  return Now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 500;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--books") == 0) count = std::atoi(argv[i + 1]);
  const std::vector<std::string> samples = SampleBooks(std::string(DI7_SOURCE_DIR) + "/samples/Books");
  if (samples.empty()) {
    std::fprintf(stderr, "no sample library (scripts/make-sample-library)\n");
    return 1;
  }
  const std::string root = std::string(DI7_BENCH_DIR) + "/siteexport-run";
  std::system(("rm -rf '" + root + "'").c_str());
  const std::string program = root + "/program", user = root + "/user";
  plat::MakeFolders(program + "/Books");
  plat::MakeFolders(user + "/Temp");
  std::system(("cp -r '" + std::string(DI7_SOURCE_DIR) + "/samples/OnlineTemplates' '" + program + "/'").c_str());
  std::uint64_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    const std::string text = MakeBook(samples[static_cast<std::size_t>(i) % samples.size()], 2000 + i, i % 5 == 0);
    bytes += text.size();
    char path[64];
    std::snprintf(path, sizeof path, "/Books/%02d_folder/book%03d.txt", i % 25, i);
    plat::MakeFolders(plat::FolderOf(program + path));
    plat::WriteFileAtomic(program + path, text);
  }
  if (!BookLibrary::Instance().Load({program, user, user + "/MyBooks"})) {
    std::fprintf(stderr, "the generated library did not load\n");
    return 1;
  }
  g_ProgramFolder = program;
  g_UserDataFolder = user;
  g_TempFolder = user + "/Temp";
  SiteCreator creator(RenderBookForExport);
  creator.Init();
  creator.checkedBooks = [count] {
    std::vector<BookInfo*> list;
    for (int i = 0; i < count; ++i)
      if (BookInfo* b = GlobalFindBookByUniqueId(2000 + i)) list.push_back(b);
    return list;
  };
  std::printf("library: %d books, %.1f MB of book text, a fifth split at their chapters\n", count,
              static_cast<double>(bytes) / (1024.0 * 1024.0));
  for (const char* run : {"first export ", "second export"}) {
    const double exportTime = Export(creator);
    const double copyTime = CopySite(user + "/online", root + "/online-copy");
    std::printf("%s  %8.2f s   cp -r of the site %6.2f s   ratio %6.2f copies\n", run, exportTime, copyTime,
                exportTime / copyTime);
  }
  return 0;
}
