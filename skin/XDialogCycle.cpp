// The life of a skinned dialog between its loads: the 50 ms tick with the watch on its skin
// files, the paint into one surface, the background erase and the resize.
#include <algorithm>

#include "foundation/config/AppGlobals.h"
#include "platform/Files.h"
#include "skin/XDialogControl.h"
#include "skin/XDialogCore.h"

namespace {

// A change mark of a file: its write time and size together (0 when it is missing).
std::int64_t FileStamp(const std::string& path) {
  if (path.empty() || !plat::FileExists(path)) return 0;
  // Combined in unsigned arithmetic: a write time in nanoseconds times 31 leaves the range of
  // a signed number, and a wrap-around is all a change mark needs.
  auto t = static_cast<std::uint64_t>(ConfigFile::GetFileWriteTime(path));
  plat::FileInfo info = plat::Stat(path);
  return static_cast<std::int64_t>(t * 31u + static_cast<std::uint64_t>(info.size));
}

}  // namespace

void XDialogCore::OnTimer(unsigned id) {
  // 1. Once the program closes, the timers stop and nothing else happens.
  if (g_AppClosing) {
    StopTimers();
    return;
  }
  if (id != kSkinTimerId) return;
  RaiseEvent(XDialogEvent::kTick);
  if (!skinActive_) return;
  TickMouse();
  SyncWithDialogItems();
  StepMovingObjects();
  const int period = settings_.animPeriodTicks;
  if (period != 0 && tickCount_ != 0 && tickCount_ % period == 0) StepAnimations();
  ++tickCount_;

  // The watch on the files. A change is acted on once the file's mark has stayed the same for
  // one tick, so that a file an editor is still writing is never read half-written.
  bool changed = false, galleryChanged = false;
  if (watchXdl_ && !xdlPath_.empty() && content_.IsChangedOnDisk(xdlPath_, false)) {
    std::int64_t stamp = FileStamp(xdlPath_);
    if (stamp == pendingXdlStamp_) {
      content_.IsChangedOnDisk(xdlPath_, true);
      changed = true;
      pendingXdlStamp_ = -1;
    } else {
      pendingXdlStamp_ = stamp;
    }
  } else {
    pendingXdlStamp_ = -1;
  }
  if (!galleryPath_.empty()) {
    std::int64_t t = plat::FileExists(galleryPath_) ? ConfigFile::GetFileWriteTime(galleryPath_) : 0;
    if (t != galleryWriteTime_) {
      if (t == pendingGalleryTime_) {
        galleryWriteTime_ = t;
        changed = galleryChanged = true;
        pendingGalleryTime_ = -1;
      } else {
        pendingGalleryTime_ = t;
      }
    } else {
      pendingGalleryTime_ = -1;
    }
  }
  if (autoReload_ && !xdlPath_.empty() && changed) LoadXdl(true);
  if (galleryChanged) RaiseEvent(XDialogEvent::kGalleryReloaded);
}

bool XDialogCore::PaintToCanvas(DibCanvas& canvas, int cw, int ch, const XRegion* update, XRegion* excluded) {
  if (!skinActive_) return false;
  if (drawSuspended_) {
    repaintPending_ = true;
    return false;
  }
  const int needW = cw + kPaintMargin + 20, needH = ch + kPaintMargin + 20;
  if (!canvas.IsActive() || canvas.Width() < needW || canvas.Height() < needH)
    if (!canvas.Create(needW, needH, settings_.eraseColor)) return false;
  canvas.SelectClipRgn(nullptr);
  canvas.FillSolidRect(0, 0, cw + kPaintMargin, ch + kPaintMargin, settings_.eraseColor);
  XRegion clip = update ? *update : XRegion::FromRect(0, 0, 10000, 10000);
  LayoutAndDraw(&canvas, &clip);
  canvas.SelectClipRgn(nullptr);
  OnCustomDraw(&canvas);
  canvas.SelectClipRgn(nullptr);
  if (excluded) {
    *excluded = XRegion();
    if (excludeMarked_) {
      for (int i = 0; i < objectCount_; ++i) {
        XDialogObject& o = objects_[static_cast<std::size_t>(i)];
        if (!o.UsrVsbl || !o.CscdVsbl || o.UserID.empty() || o.UserID[0] != '!') continue;
        if (!o.dlgItem || !o.dlgItem->IsVisible() || !o.IsPlaced()) continue;
        excluded->Union(XRegion::FromRect(o.rect.left, o.rect.top, o.rect.right + 1, o.rect.bottom + 1));
      }
    }
  }
  return true;
}

XDialogCore::EraseAction XDialogCore::EraseBackground() {
  if (!skinActive_) return EraseAction::FillButtonFace;
  if (drawSuspended_) {
    repaintPending_ = true;
    return EraseAction::Skip;
  }
  if ((!rootBmpFile_.empty() && rootMiddleColor_ != kMiddleNone) || rootPaintsBackground_) return EraseAction::Skip;
  return EraseAction::FillEraseColor;
}

void XDialogCore::HandleSize(bool maximized) {
  if (!skinActive_) return;
  if (settings_.cornerSize != 0) ApplyCornerSize(maximized ? 0 : settings_.cornerSize);
  if (XDialogObject* root = FindObject(rootSection_, false)) {
    root->rect.left = kNotPlaced;
    UnplaceSons(root);
  }
  if (loading_) {
    InvalidateAll(false);
    loading_ = false;
  }
  RedrawFrame();
  if (maximized) InvalidateAll(true);
}
