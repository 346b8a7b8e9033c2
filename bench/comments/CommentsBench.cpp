// bench_comments: the cost of the reader's paragraph comments.
//
// 1. The largest book of the sample library (scripts/make-sample-library) is rendered with a
//    comment on every paragraph, read through the installed comment store, and, as the peer,
//    rendered with no comment file. Target: at most 1.5 times.
// 2. A store of 10,000 comments (about 5 MB) is saved, against writing the same bytes through
//    a temporary file with plat::WriteFileAtomic. Target: at most 2 times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "personal/UserComments.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "render/ParagraphComments.h"
#include "render/RenderGlobals.h"

#include "bench/BenchTiming.h"

namespace {

// Remembers every paragraph key the renderer asks for.
class KeyRecorder : public ParagraphCommentSource {
 public:
  void LoadFor(const BookInfo*) override {}
  std::string Get(std::string_view key) const override {
    keys.emplace_back(key);
    return {};
  }
  mutable std::vector<std::string> keys;
};

double TimeRender(BookInfo* book, int n) {
  return Best(n, [&] {
    std::string shown;
    if (!RenderBook(shown, book)) std::fprintf(stderr, "rendering failed\n");
  });
}

}  // namespace

int main() {
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  const std::string work = std::string(DI7_BENCH_DIR) + "/work";
  plat::MakeFolders(work + "/Temp");
  plat::MakeFolders(work + "/user/UserPics");
  g_TempFolder = work + "/Temp";
  g_UserDataFolder = work + "/user";
  g_CommentPicsFolder = work + "/user/UserPics";
  g_ProgramFolder = samples;
  if (!BookLibrary::Instance().Load({samples, work + "/user", work + "/user/MyBooks"})) {
    std::fprintf(stderr, "no sample library in %s (run scripts/make-sample-library)\n", samples.c_str());
    return 1;
  }
  BookInfo* largest = nullptr;
  std::uint64_t largestSize = 0;
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    std::uint64_t size = plat::Stat(g_BookTable[i].path).size;
    if (size > largestSize) largestSize = size, largest = &g_BookTable[i].info;
  }
  if (!largest) return 1;

  // The paragraph keys of the book, and a comment for each.
  KeyRecorder recorder;
  SetCommentSource(&recorder);
  TimeRender(largest, 1);
  const std::string file = BookCommentFile::PathFor(largest->uniqueId);
  plat::RemoveFile(file);
  UserComments store;
  SetCommentSource(&store);
  const double without = TimeRender(largest, 5);
  store.Clear();
  store.Load(file);
  for (std::size_t i = 0; i < recorder.keys.size(); ++i)
    store.Set(recorder.keys[i], "comment " + std::to_string(i) + " | with a line\nbreak", false);
  store.Save();
  store.Clear();
  const double with = TimeRender(largest, 5);
  std::printf("rendering %zu paragraphs: with comments %.1f ms, without %.1f ms, ratio %.2f (target 1.5)\n",
              recorder.keys.size(), with * 1000, without * 1000, with / without);
  SetCommentSource(nullptr);
  plat::RemoveFile(file);

  // Saving 10,000 comments of about 500 bytes.
  const std::string big = work + "/user/Book999999.txt";
  UserComments many;
  many.Load(big);
  const std::string text(480, 'x');
  for (int i = 0; i < 10000; ++i) many.Set("key " + std::to_string(i), text + "|@" + std::to_string(i), false);
  const std::string bytes = many.Serialize();
  const double save = Best(5, [&] { many.Save(); });
  const double plain = Best(5, [&] { plat::WriteFileAtomic(big + ".peer", bytes); });
  std::printf("saving 10,000 comments (%.1f MB): store %.1f ms, WriteFileAtomic %.1f ms, ratio %.2f (target 2)\n",
              bytes.size() / 1e6, save * 1000, plain * 1000, save / plain);
  plat::RemoveFile(big);
  plat::RemoveFile(big + ".peer");
  return 0;
}
