// Opening a presentation package, against copying the package file with cp: each byte is
// written once into the staging folder and then moved into place by renaming, so the open
// should cost about one copy. Prints both times and their ratio.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchTiming.h"
#include "foundation/presentation/PresentationPack.h"
#include "media/PresentationPackageOpen.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const std::size_t mediaBytes = (quick ? 20u : 200u) << 20;
  const std::string root = plat::JoinPath(DI7_BENCH_DIR, "work");
  std::system(("rm -rf '" + root + "'").c_str());
  const std::string source = plat::JoinPath(root, "source");
  plat::MakeFolders(source);
  // The media: pseudo-random bytes, so that nothing on the way can take a short cut.
  {
    std::FILE* f = plat::OpenFile(plat::JoinPath(source, "media.wav"), "wb");
    if (!f) return 1;
    std::string block(1 << 20, '\0');
    unsigned x = 12345;
    for (std::size_t done = 0; done < mediaBytes; done += block.size()) {
      for (char& c : block) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
      std::fwrite(block.data(), 1, block.size(), f);
    }
    std::fclose(f);
  }
  PresentationPack pack;
  pack.AddFile(plat::JoinPath(source, "media.wav"), false);
  plat::WriteFileAtomic(plat::JoinPath(source, "config.txt"), "[General]\r\nSize=0\r\n");
  plat::WriteFileAtomic(plat::JoinPath(source, "info.txt"), "PresntationVer=1\r\n");
  pack.AddFile(plat::JoinPath(source, "config.txt"), false);
  pack.AddFile(plat::JoinPath(source, "info.txt"), false);
  for (int i = 0; i < 20; ++i) {
    const std::string name = plat::JoinPath(source, "slide" + std::to_string(i) + ".jpg");
    plat::WriteFileAtomic(name, std::string(40000 + 100 * i, static_cast<char>('a' + i)));
    pack.AddFile(name, false);
  }
  const std::string package = plat::JoinPath(root, "lesson.wav+");
  if (!pack.Write(package)) return 1;
  const std::string unpack = plat::JoinPath(root, "PresentationsTemp");
  plat::MakeFolders(unpack);

  PresentationPackageOpener opener;
  std::string config;
  bool ok = true;
  const double open = Best(3, [&] { ok = ok && !opener.Open(package, unpack, config).empty(); });
  const std::string copy = plat::JoinPath(unpack, "copy.wav+");
  const double cp = Best(3, [&] { std::system(("cp '" + package + "' '" + copy + "'").c_str()); });
  std::printf("package of %zu MB and 20 files: open %.3f s, cp %.3f s, ratio %.2f%s\n", mediaBytes >> 20, open, cp,
              open / cp, ok ? "" : " (an open failed)");
  std::system(("rm -rf '" + root + "'").c_str());
  return ok ? 0 : 1;
}
