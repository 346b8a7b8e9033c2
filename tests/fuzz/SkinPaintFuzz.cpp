// A skin file painted as a dialog: any bytes load, every object is laid out and drawn (states,
// cascades, looks, '$' pictures with their effect lists, frames) twice, the second time from the
// bitmap cache, and then a tick and a resize run; nothing may fault and every placed object's
// rectangle must be ordered.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "skin/SkinBitmap.h"
#include "skin/XDialogCore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = fuzz::ScratchFile("paintfuzz", ".xdl");
  return path;
}

using fuzz::Check;

class HeadlessDialog : public XDialogCore {
 public:
  HeadlessDialog() : XDialogCore(100) {}
  XSize ClientSize() override { return XSize{96, 64}; }
  using XDialogCore::HandleSize;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (std::FILE* f = std::fopen(ScratchPath().c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  HeadlessDialog dlg;
  dlg.InitXDialog(ScratchPath().c_str(), "Dialog", "", false, true, 0, "");
  // Every state on a few objects, so that state looks are read too.
  for (int i = 0; i < dlg.ObjectCount() && i < 32; ++i)
    dlg.ObjectAt(i)->ObjState = static_cast<std::uint32_t>(i * 37) & 0x7F;
  DibCanvas canvas;
  XRegion excluded;
  dlg.PaintToCanvas(canvas, 96, 64, nullptr, &excluded);
  XRegion update = XRegion::FromRect(10, 10, 50, 40);
  dlg.PaintToCanvas(canvas, 96, 64, &update, &excluded);
  dlg.OnTimer(XDialogCore::kSkinTimerId);
  dlg.HandleSize(false);
  dlg.PaintToCanvas(canvas, 96, 64, nullptr, &excluded);
  (void)dlg.TakeNestingMessage();
  for (int i = 0; i < dlg.ObjectCount(); ++i) {
    const XDialogObject* o = dlg.ObjectAt(i);
    if (o->IsPlaced() && o->rect.top != -1) Check(o->rect.right >= o->rect.left || o->rect.right == kNotPlaced);
  }
  // The effect list of every value, over a small picture with a colour key.
  ConfigFile& content = dlg.Content();
  int lists = 0;
  for (int i = 0; i < content.SectionCount() && lists < 8; ++i)
    for (const ConfigEntry& e : content.SectionAt(i)->entries) {
      if (e.key != "BmpEffectStr" || lists >= 8) continue;
      ++lists;
      SkinBitmap bmp;
      Check(bmp.Create(24, 16));
      bmp.GetDC()->FillSolidRect(4, 4, 12, 8, RGB(10, 20, 30));
      DibCanvas bg;
      bg.Create(24, 16, RGB(90, 90, 90));
      EffectLook look{RGB(255, 255, 255), RGB(1, 2, 3), &bg};
      bmp.ApplyEffects(e.value, &look, 24, 16);
      XRect loc;
      XDialogCore::EvalLocation(&loc, XRect{0, 0, 99, 49}, e.value);
    }
  std::remove(ScratchPath().c_str());
  return 0;
}
