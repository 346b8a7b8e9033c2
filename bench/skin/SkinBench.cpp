// The cost of painting a skinned dialog: the demonstration dialog at 1024 x 768 painted whole,
// with its effects and with every effect taken out, against one plain copy of a surface of the
// same size. Text needs the window side's painter and is not drawn here.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "skin/XDialogCore.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

class BenchDialog : public XDialogCore {
 public:
  BenchDialog() : XDialogCore(1) {}
  XSize ClientSize() override { return XSize{kWidth, kHeight}; }
};

template <class F>
double BestMs(int rounds, F&& f) {
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

int main() {
  const std::string fixtures = std::string(DI7_SOURCE_DIR) + "/tests/skin/fixtures";
  const std::string folder = plat::JoinPath(plat::SystemTempFolder(), "bench_skin_" + std::to_string(::getpid()));
  plat::MakeFolders(folder);
  std::string xdl;
  if (!plat::ReadFile(fixtures + "/Demo.xdl", xdl)) {
    std::fprintf(stderr, "cannot read %s/Demo.xdl\n", fixtures.c_str());
    return 1;
  }
  for (const char* file : {"button.bmp", "icon.bmp", "frame.bmp"}) {
    std::string bytes;
    plat::ReadFile(plat::JoinPath(fixtures, file), bytes);
    plat::WriteFileAtomic(plat::JoinPath(folder, file), bytes);
  }
  const std::string withEffects = plat::JoinPath(folder, "Demo.xdl");
  const std::string withoutEffects = plat::JoinPath(folder, "Plain.xdl");
  plat::WriteFileAtomic(withEffects, xdl);
  plat::WriteFileAtomic(withoutEffects,
                        Replace(Replace(xdl, "BmpEffectStr=<Fx>:", "BmpEffectStr="), "BmpEffectStr[8]=bw=", ""));

  auto paintMs = [&](const std::string& path, double* coldMs) {
    BenchDialog dlg;
    dlg.InitXDialog(path.c_str(), "Dialog", "", false, true, 1, "");
    DibCanvas canvas;
    XRegion excluded;
    auto t0 = std::chrono::steady_clock::now();
    dlg.PaintToCanvas(canvas, kWidth, kHeight, nullptr, &excluded);
    *coldMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // As many rounds as the copy gets: on a busy machine the best of a few paints is rarely an
    // undisturbed one, while the copy's best of hundreds is.
    return BestMs(200, [&] { dlg.PaintToCanvas(canvas, kWidth, kHeight, nullptr, &excluded); });
  };
  // The copy is timed before and after the paints, and the best taken: how fast one copy goes
  // depends on where the two surfaces happen to lie in memory against each other.
  auto copyMs = [] {
    DibCanvas a, b;
    a.Create(kWidth, kHeight, RGB(10, 20, 30));
    b.Create(kWidth, kHeight, RGB(0, 0, 0));
    return BestMs(200, [&] { b.BitBlt(0, 0, kWidth, kHeight, a, 0, 0); });
  };
  const double copyBefore = copyMs();
  double coldEffects = 0, coldPlain = 0;
  const double effects = paintMs(withEffects, &coldEffects);
  const double plain = paintMs(withoutEffects, &coldPlain);
  const double copy = std::min(copyBefore, copyMs());

  std::printf("build type %s; surface %dx%d, best of repeated runs (ms)\n", DI7_BUILD_TYPE, kWidth, kHeight);
  std::printf("  plain copy of a surface        %8.3f\n", copy);
  const double copies = effects / copy;
  std::printf("  full paint, effects on         %8.3f  = %6.1f copies (target <= 30) %s\n", effects, copies,
              copies <= 30 ? "met" : "not met");
  std::printf("  full paint, effects off        %8.3f  = %6.1f copies\n", plain, plain / copy);
  std::printf("  first paint, effects on (cold) %8.3f  = %6.1f copies\n", coldEffects, coldEffects / copy);
  std::printf("  first paint, effects off (cold)%8.3f  = %6.1f copies\n", coldPlain, coldPlain / copy);
  std::printf("  effects on / effects off       %8.2f\n", effects / plain);

  for (const auto& e : plat::ListFolder(folder)) plat::RemoveFile(plat::JoinPath(folder, e.name));
  plat::RemoveFolder(folder);
  return 0;
}
