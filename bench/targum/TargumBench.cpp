// bench_targum: the verse page of the last record of a full translation dictionary (6,000
// verses of 48 confirmed pairs, 32,000 known pairs of earlier books), from the page command to
// the written page file; against cp of the 7,760,560-byte data file in the same run. Two
// cases: a verse whose pairs are known from earlier verses (the usual page), and a verse of
// pairs seen nowhere else, for which the whole book is scanned.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/TargumDictionary.h"
#include "authoring/ToolHost.h"
#include "bench/BenchTiming.h"
#include "bench/BenchToolHost.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

class NoPages : public TargumPageHost {
 public:
  void ShowPage(const std::string&, const std::string&, bool) override {}
  std::optional<std::string> EditNote(const std::string&, const std::string&) override { return std::nullopt; }
};

// A pointed Hebrew word of the vocabulary: letters with vowels between them.
std::string MakeWord(int k, int salt) {
  std::string w;
  int v = k * 7 + salt * 131;
  for (int i = 0; i < 4; ++i) {
    w += static_cast<char>(0xE0 + (v % 27));
    w += static_cast<char>(0xC4 + (v % 5));
    v /= 3;
    v += k + i;
  }
  return w;
}

// Writes the data file of book 2 (Exodus) and that of Genesis with 32,000 confirmed pairs.
void MakeFiles(const std::string& folder, bool lastVerseUnique) {
  const int vocabulary = 3000;
  TargumDictionaryImage image;
  image.AddString("");
  std::vector<std::int32_t> source, translation;
  for (int k = 0; k < vocabulary; ++k) {
    source.push_back(image.AddString(MakeWord(k, 1)));
    translation.push_back(image.AddString(MakeWord(k, 2)));
  }
  for (int i = 0; i < kTargumMaxVerses; ++i) {
    TargumVerseRecord v;
    v.Chapter = static_cast<std::int8_t>(1 + i / 150);
    v.Verse = static_cast<std::int8_t>(1 + i % 150);
    v.Rows = v.SourceCount = v.TranslationCount = kTargumRowsPerVerse;
    image.SetVerse(i, v);
    for (int j = 0; j < kTargumRowsPerVerse; ++j) {
      TargumWordPair p;
      const int k = (i * kTargumRowsPerVerse + j) % vocabulary;
      if (lastVerseUnique && i == kTargumMaxVerses - 1) {
        p.SourceWord = image.AddString(MakeWord(100000 + j, 3));
        p.TranslationWord = image.AddString(MakeWord(100000 + j, 4));
      } else {
        p.SourceWord = source[static_cast<std::size_t>(k)];
        p.TranslationWord = translation[static_cast<std::size_t>(k)];
      }
      p.State = 1;
      p.SourcePrefix = static_cast<std::uint8_t>(j % 3);
      p.Recompute(image);
      image.SetPair(i, j, p);
    }
  }
  image.SetVerseCount(kTargumMaxVerses);
  image.SetImageSize(static_cast<std::int32_t>(kTargumImageSize));
  image.SetCursor(kTargumMaxVerses - 1);
  image.SetBookIndex(1);
  plat::WriteFileAtomic(plat::JoinPath(folder, "ToraDornikDic2.dat"), image.View());

  // Genesis: 32,000 confirmed pairs of other words.
  TargumDictionaryImage genesis;
  genesis.AddString("");
  int made = 0;
  for (int i = 0; i < 700 && made < kTargumMaxKnownPairs; ++i) {
    TargumVerseRecord v;
    v.Rows = v.SourceCount = v.TranslationCount = kTargumRowsPerVerse;
    genesis.SetVerse(i, v);
    for (int j = 0; j < kTargumRowsPerVerse && made < kTargumMaxKnownPairs; ++j, ++made) {
      TargumWordPair p;
      p.SourceWord = genesis.AddString(MakeWord(made, 5));
      p.TranslationWord = genesis.AddString(MakeWord(made, 6));
      p.State = 1;
      p.Recompute(genesis);
      genesis.SetPair(i, j, p);
    }
    genesis.SetVerseCount(i + 1);
  }
  genesis.SetImageSize(static_cast<std::int32_t>(kTargumImageSize));
  plat::WriteFileAtomic(plat::JoinPath(folder, "ToraDornikDic1.dat"), genesis.View());
}

double Measure(const std::string& folder, bool unique) {
  MakeFiles(folder, unique);
  BenchToolHost host;
  NoPages pages;
  TargumDictionaryBuilder builder(host, pages);
  builder.OpenTargumDictionary("", "", TargumDictionaryBuilder::DataFilePath(1), false, 1);
  if (!builder.Image() || builder.KnownPairs().size() != static_cast<std::size_t>(kTargumMaxKnownPairs)) {
    std::fprintf(stderr, "the image did not open as planned\n");
    std::exit(1);
  }
  return Best(7, [&] { builder.TargumDictionaryCommand("next_pasuk"); });
}

}  // namespace

int main() {
  const std::string folder = plat::JoinPath(DI7_BENCH_DIR, "targum-data");
  plat::MakeFolders(folder + "/Temp");
  g_UserDataFolder = folder;
  g_TempFolder = folder + "/Temp";
  const double usual = Measure(folder, false);
  const double scanned = Measure(folder, true);
  const std::string from = plat::JoinPath(folder, "ToraDornikDic2.dat"), to = plat::JoinPath(folder, "copy.dat");
  const std::string cp = "cp '" + from + "' '" + to + "'";
  const double copy = Best(7, [&] {
    if (std::system(cp.c_str()) != 0) std::exit(1);
  });
  std::printf("verse page (known pairs)   %8.3f ms\n", usual * 1000);
  std::printf("verse page (whole scan)    %8.3f ms\n", scanned * 1000);
  std::printf("cp of the data file        %8.3f ms\n", copy * 1000);
  std::printf("ratio page/cp              %8.3f (target <= 1)\n", usual / copy);
  std::printf("ratio whole scan/cp        %8.3f\n", scanned / copy);
  plat::RemoveFile(to);
  return 0;
}
