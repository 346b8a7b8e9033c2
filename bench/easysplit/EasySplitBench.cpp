// Replacer's panel window: one full refresh (panel layout, strip layout, splitter bars, the
// three captions and their items painted into the surface) of the main window's layout at
// 1600 x 1000, against copying a surface of that size (the copy every paint ends with), and
// the panel layout alone (what each pointer move of a splitter drag costs).
#include <cstdio>

#include "../BenchTiming.h"
#include "replacer/chrome/EasySplitCore.h"

using namespace replacer;

namespace {

void BuildMainLayout(EasySplitCore& s) {
  s.SetCaptionColour(0xFF8000);
  s.SetStretch(true, true);
  s.SetMargins(0, 48, 20, 38);
  s.SetRowsBottomUp(true);
  s.SetBarColour(0xBA9A82);
  s.SetRootOrientation(false);
  s.AddPanel(1, kRootPanelId);
  s.AddPanel(3, 1);
  s.AddPanel(4, 3);
  s.AddPanel(5, 3);
  s.AddPanel(8, 4);
  s.AddPanel(6, 4);
  s.AddPanel(11, 5);
  s.AddPanel(10, 5);
  s.SetCaptionColour(0xAA8264);
  s.SetPanelCaption(10, "Input", 0x10000000, 0x10000000, 1);
  s.SetPanelCaption(11, "Output", 0x10000000, 0x10000000, 1);
  s.SetPanelCaption(6, "Actions list", 0x10000000, 0x10000000, 1);
  s.SetPanelSize(4, 330, 330, INT_MAX, 0);
  s.SetPanelSize(8, 455, 190, 455, 0);
  s.SetPanelSize(11, 415, 0, INT_MAX, 0);
}

}  // namespace

int main() {
  constexpr int kW = 1600, kH = 1000, kRuns = 1000;
  EasySplitCore s;
  s.SetClientArea(kW, kH);
  BuildMainLayout(s);
  s.Refresh(true);
  DibCanvas copy;
  copy.Create(kW, kH, 0);
  volatile long sink = 0;
  double refresh = Best(3, [&] {
    for (int i = 0; i < kRuns; ++i) s.Refresh(false);
    sink = sink + s.PaintCount();
  });
  double blit = Best(3, [&] {
    for (int i = 0; i < kRuns; ++i) copy.BitBlt(0, 0, kW, kH, s.Surface(), 0, 0);
    sink = sink + static_cast<long>(copy.GetPixel(5, 5));
  });
  double layout = Best(3, [&] {
    for (int i = 0; i < kRuns; ++i) s.LayoutPanels(nullptr, nullptr, 0);
    sink = sink + s.FindPanel(4)->rect.right;
  });
  std::printf("full refresh x%d:   %8.3f ms\n", kRuns, refresh * 1000);
  std::printf("surface copy x%d:   %8.3f ms\n", kRuns, blit * 1000);
  std::printf("panel layout x%d:   %8.3f ms\n", kRuns, layout * 1000);
  std::printf("refresh / copy:     %8.2f (target: at most 10)\n", refresh / blit);
  std::printf("layout / copy:      %8.4f (target: under 1)\n", layout / blit);
  return 0;
}
