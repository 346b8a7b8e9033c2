// Pictures for HTML reports: a cleared canvas of a given size is handed out, drawn on, then
// saved as a numbered JPEG file and turned into an img tag for the report.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "research/MemoryCanvas.h"

class HtmlImageSnapshot {
 public:
  HtmlImageSnapshot();
  ~HtmlImageSnapshot();

  void Configure(std::string_view folder, int sequenceModulus, std::string_view namePrefix);
  // Ends a pending snapshot (its tag dropped), then hands out a canvas of width x height filled
  // with background and reserves the file "<folder>/<prefix>_hic_image_<time>_<sequence>.jpg".
  DibCanvas* Begin(int width, int height, COLORREF background, bool reserved);
  // Saves the pending canvas at quality 75 and returns its img tag; an empty tag when nothing
  // is pending or the picture could not be written.
  std::string End(std::string& tag);

  const std::string& PendingPath() const { return imagePath_; }
  int Sequence() const { return sequence_; }
  // Tests fix the clock; 0 restores the real one.
  void SetClockForTest(std::time_t (*clock)()) { clock_ = clock; }

 private:
  int sequence_ = 0;
  std::time_t timeStamp_ = 0;
  std::string folder_;
  int modulus_ = 1000;
  std::string imagePath_;
  std::unique_ptr<MemoryCanvas> canvas_;
  int width_ = 0;
  int height_ = 0;
  bool reserved_ = false;
  std::string prefix_;
  std::time_t (*clock_)() = nullptr;
};

extern HtmlImageSnapshot g_HtmlImageSnapshot;

// On the first call of the run the snapshot object is set to the user Temp folder, sequence
// modulus 1000 and no prefix.
DibCanvas* BeginHtmlImageSnapshot(int width, int height, COLORREF background);
std::string EndHtmlImageSnapshot(std::string& tag);
// Tests: the next BeginHtmlImageSnapshot configures again.
void ResetHtmlImageSnapshotForTest();

// A file path as the src of an img tag: '%', '#' and '?' percent-encoded, the rest as it is.
std::string ImageSrcOfPath(std::string_view path);
