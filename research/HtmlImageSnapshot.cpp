/*
 * Hands out a canvas to draw on, then saves it as a JPEG and builds the img tag that shows it in a
 * report. Begin comes before the drawing and End after it. Only one picture can be pending, and
 * the free functions share one global object that they configure on first use.
 */
#include "research/HtmlImageSnapshot.h"

#include <cstdio>

#include "foundation/config/AppGlobals.h"
#include "platform/Files.h"
#include "research/JpegFile.h"

HtmlImageSnapshot g_HtmlImageSnapshot;

namespace {
bool g_SnapshotFirstUse = true;
}

HtmlImageSnapshot::HtmlImageSnapshot() : timeStamp_(std::time(nullptr)) {}
HtmlImageSnapshot::~HtmlImageSnapshot() = default;

void HtmlImageSnapshot::Configure(std::string_view folder, int sequenceModulus, std::string_view namePrefix) {
  folder_ = std::string(folder);
  // Begin divides by the modulus, so zero or a negative number falls back to 1000.
  modulus_ = sequenceModulus > 0 ? sequenceModulus : 1000;
  prefix_ = std::string(namePrefix);
}

DibCanvas* HtmlImageSnapshot::Begin(int width, int height, COLORREF background, bool reserved) {
  std::string dropped;
  // Must run before the size changes, because End still saves the previous picture with the old
  // width and height.
  End(dropped);
  width_ = width;
  height_ = height;
  reserved_ = reserved;
  timeStamp_ = clock_ ? clock_() : std::time(nullptr);
  canvas_ = std::make_unique<MemoryCanvas>();
  canvas_->Create(width, height, background);
  char name[64];
  std::snprintf(name, sizeof name, "_hic_image_%08x_%04d.jpg", static_cast<unsigned>(timeStamp_), sequence_);
  std::string file = prefix_ + name;
  imagePath_ = folder_.empty() ? file : plat::JoinPath(folder_, file);
  // Wraps from 999 to 0 with modulus 1000; the time in the name then tells the files apart.
  sequence_ = (sequence_ + 1) % modulus_;
  return canvas_->GetDC();
}

std::string HtmlImageSnapshot::End(std::string& tag) {
  tag.clear();
  if (canvas_ && !imagePath_.empty()) {
    // A picture that could not be written gets no tag, so the report shows no broken image.
    if (SaveCanvasAsJpeg(imagePath_, canvas_.get(), width_, height_, true, 75)) {
      tag = "<img style=\"border: 0px solid ; float: top;  width:" + std::to_string(width_) +
            ";  margin-top: 4px; margin-left: 4px; margin-right: 8px;\"  src=\"" + ImageSrcOfPath(imagePath_) + "\">\n";
    }
  }
  if (canvas_) {
    // Cleared even when saving failed, so a second End returns an empty tag.
    canvas_.reset();
    imagePath_.clear();
  }
  return tag;
}

DibCanvas* BeginHtmlImageSnapshot(int width, int height, COLORREF background) {
  if (g_SnapshotFirstUse) {
    g_HtmlImageSnapshot.Configure(g_TempFolder, 1000, "");
    g_SnapshotFirstUse = false;
  }
  return g_HtmlImageSnapshot.Begin(width, height, background, false);
}

std::string EndHtmlImageSnapshot(std::string& tag) { return g_HtmlImageSnapshot.End(tag); }

void ResetHtmlImageSnapshotForTest() { g_SnapshotFirstUse = true; }

std::string ImageSrcOfPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    // The percent sign is encoded too, so a name that already contains %20 becomes %2520 and still
    // leads to the same file.
    if (c == '%') out += "%25";
    else if (c == '#') out += "%23";
    else if (c == '?') out += "%3F";
    else out += c;
  }
  return out;
}
