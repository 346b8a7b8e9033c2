// A skinned dialog without a window for the layout, drawing and cycle tests: its XDL is written
// to a temporary folder and loaded as a real dialog loads it; its client area is a size, its
// controls are fakes, and its paint goes into a surface the test reads pixel by pixel.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "skin/XDialogControl.h"
#include "skin/XDialogCore.h"
#include "tests/support/TestFiles.h"

namespace skintest {

// A control that only remembers what was done to it.
class FakeControl : public XDialogControl {
 public:
  explicit FakeControl(int id, XRect rect = XRect{5, 5, 25, 15}) : id_(id), rect_(rect) {}
  int Id() const override { return id_; }
  Kind GetKind() const override { return Kind::PushButton; }
  bool IsVisible() const override { return visible; }
  void Show(bool show) override { visible = show; }
  bool IsEnabled() const override { return enabled; }
  void Enable(bool enable) override { enabled = enable; }
  bool HasFocus() const override { return focused; }
  void SetFocus() override { focused = true; }
  bool GetCheck() const override { return false; }
  void SetCheck(bool) override {}
  std::string GetText() const override { return {}; }
  void SetText(const std::string&) override {}
  XRect GetRect() const override { return rect_; }
  void SetRect(const XRect& rect) override { rect_ = rect; }
  void Redraw() override { ++redraws; }
  void Click() override {}

  bool visible = true;
  bool enabled = true;
  bool focused = false;
  int redraws = 0;

 private:
  int id_;
  XRect rect_;
};

class TestDialog : public XDialogCore {
 public:
  TestDialog() : XDialogCore(100) {}
  using XDialogCore::HandleSize;

  // Writes the XDL (and, when given, a gallery beside it) and initialises the dialog from it.
  void Open(const std::string& folder, const std::string& xdl, int width, int height,
            const std::string& gallery = std::string(), bool autoReload = true) {
    folder_ = folder;
    client = XSize{width, height};
    plat::MakeFolders(folder);
    plat::WriteFileAtomic(XdlFile(), xdl);
    if (!gallery.empty()) plat::WriteFileAtomic(plat::JoinPath(folder, "Galery.xdl"), gallery);
    InitXDialog(XdlFile().c_str(), "Dialog", gallery.empty() ? "" : "Galery.xdl", autoReload, true, 100, "");
  }
  // Opens an XDL that exists already (its pictures beside it); nothing is written.
  void OpenExisting(const std::string& path, int width, int height) {
    client = XSize{width, height};
    InitXDialog(path.c_str(), "Dialog", "", false, true, 100, "");
  }
  std::string XdlFile() const { return plat::JoinPath(folder_, "Test.xdl"); }

  // A full paint of the client area; the surface is left for the test to read.
  bool Paint(const XRegion* update = nullptr) { return PaintToCanvas(canvas, client.cx, client.cy, update, &excluded); }

  void OnXDialogEvent(XDialogEvent* e) override {
    events.push_back(e->code);
    if (e->code == XDialogEvent::kOwnerDraw && e->drawContext) ownerDrawObjects.push_back(e->drawContext->object);
  }
  XDialogControl* FindDialogItem(int id) override {
    for (FakeControl* c : controls)
      if (c->Id() == id) return c;
    return nullptr;
  }

  DibCanvas canvas;
  XRegion excluded;
  XSize client{200, 100};
  std::vector<int> events;
  std::vector<XDialogObject*> ownerDrawObjects;
  std::vector<FakeControl*> controls;
  std::vector<int> cornerSizes;
  std::vector<int> animationTicks;
  int builds = 0;
  int reloads = 0;
  int invalidations = 0;
  int erasingInvalidations = 0;
  int timerStops = 0;

 protected:
  XSize ClientSize() override { return client; }
  void ApplyCornerSize(int size) override { cornerSizes.push_back(size); }
  void InvalidateAll(bool erase) override {
    ++invalidations;
    if (erase) ++erasingInvalidations;
  }
  std::vector<XDialogControl*> ChildControls() override { return {controls.begin(), controls.end()}; }
  void StepAnimations() override { animationTicks.push_back(TickCount()); }
  void StopTimers() override { ++timerStops; }
  void BuildObjects(bool reload) override {
    ++builds;
    if (reload) ++reloads;
    XDialogCore::BuildObjects(reload);
  }

 private:
  std::string folder_;
};

// A fresh temporary folder for one test, removed afterwards.
inline std::string TempFolder(const std::string& name) {
  std::string path = plat::JoinPath(plat::SystemTempFolder(), "skin2_" + name + "_" + std::to_string(::getpid()));
  return path;
}

// Removes a test folder with everything in it.
using testfs::RemoveTree;

}  // namespace skintest
