// A skin file read as a dialog's XDL: any bytes load, the dialog settings are read, and the
// whole object tree can be walked (sons, looks of every kind and several states, parameter
// sets, indirect types) without fault; every value reads as a number, rectangle and colour, and
// every '$' picture name draws its shapes on a small surface.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "skin/DibCanvas.h"
#include "skin/Gradients.h"
#include "skin/XDialogCore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = fuzz::ScratchFile("xdlfuzz", ".xdl");
  return path;
}

using fuzz::Check;

class HeadlessDialog : public XDialogCore {
 public:
  HeadlessDialog() : XDialogCore(100) {}
};

// Objects visited per input: enough for every kind of link, few enough to keep the runs quick.
constexpr int kVisitLimit = 96;

void Walk(HeadlessDialog& dlg, XDialogObject* o, int depth, DibCanvas& canvas, int& visits) {
  if (!o || depth >= 16 || ++visits > kVisitLimit) return;
  XDialogObjectLook* base = dlg.BaseLook(o);
  dlg.CopyBaseLookToObject(o, base);
  if (!base->sectionExists) return;
  for (int state : {0, 3, 8}) {
    XDialogObjectLook* look = o->GetStateLook(state, true);
    dlg.ReadStateLook(o, base, look, XRect{0, 0, 63, 31}, &canvas);
    if (!look->bmpFile.empty() && look->bmpFile[0] == '$') {
      XRect r{0, 0, canvas.Width() - 1, canvas.Height() - 1};
      DrawShapeList(&canvas, look->bmpFile, &r);
    }
  }
  if (!base->indirectType.empty()) {
    XDialogObject* nested = dlg.FindObject(o->ObjPath + "." + base->indirectType, true);
    if (nested && nested != o) {
      nested->ObjSection = base->indirectType;
      nested->ObjLink = o->ObjLink;
      Walk(dlg, nested, depth + 1, canvas, visits);
    }
  }
  int count = dlg.LoadSons(o);
  int seen = 0;
  for (XDialogObject* s = o->firstSon; s; s = s->nextSibling) {
    Check(++seen <= count);
    Check(s->parent == o);
    XDialogObjectLook* place = s->GetStateLook(kPlacementLookKey, true);
    dlg.ReadPlacementLook(s, place);
    int height = dlg.ParameterStackHeight();
    if (!place->parameterSet.empty()) dlg.PushParameterSet(place->parameterSet);
    s->ObjSection = place->type;
    Walk(dlg, s, depth + 1, canvas, visits);
    dlg.PopParameterSets(height);
    Check(dlg.ParameterStackHeight() == height);
  }
  Check(seen == count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (std::FILE* f = std::fopen(ScratchPath().c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  HeadlessDialog dlg;
  dlg.InitXDialog(ScratchPath().c_str(), "Dialog", "", false, true, 0, "");
  Check(dlg.Settings().animPeriodTicks >= 0);
  DibCanvas canvas;
  Check(canvas.Create(48, 32, RGB(255, 255, 255)));
  if (dlg.SkinActive()) {
    XDialogObject* root = dlg.FindObject(dlg.RootSection(), true);
    Check(root != nullptr);
    root->ObjSection = dlg.RootSection();
    int visits = 0;
    Walk(dlg, root, 0, canvas, visits);
    dlg.UnplaceSons(root);
    dlg.ClearObject(root, 0, false);
  }
  Check(dlg.ObjectCount() <= XDialogCore::kMaxObjects);
  // Every value of the file as each kind of value.
  ConfigFile& content = dlg.Content();
  for (int i = 0; i < content.SectionCount(); ++i) {
    const ConfigSection* s = content.SectionAt(i);
    for (const ConfigEntry& e : s->entries) {
      if (e.key.empty()) continue;
      std::string v = dlg.GetObjectString(s->name, e.key, "x");
      (void)XdlInt(v);
      (void)XdlDouble(v);
      (void)XdlRect(v);
      COLORREF c = XdlColor(v, RGB(1, 2, 3));
      Check(c == kNoColor || (c >> 24) == 0);
      (void)dlg.FindObject(v, false, true);
    }
  }
  return 0;
}
