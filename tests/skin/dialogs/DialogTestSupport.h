// Fakes for the common dialogs' tests: a text painter that records what is drawn, a key state,
// a temporary folder, and the recorded effects of a dialog's window operations.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "skin/DibCanvas.h"
#include "skin/SkinText.h"
#include "skin/dialogs/DialogCore.h"

struct DrawnText {
  int x, y;
  std::string text;
  unsigned align;
  COLORREF color;
  int bkMode;
  const SkinFont* font;
};

class RecordingPainter : public TextPainter {
 public:
  RecordingPainter() : previous_(GetTextPainter()) { SetTextPainter(this); }
  ~RecordingPainter() override { SetTextPainter(previous_); }
  bool DrawText(DibCanvas& canvas, int x, int y, std::string_view text) override {
    drawn.push_back(
        {x, y, std::string(text), canvas.TextAlign(), canvas.TextColor(), canvas.GetBkMode(), canvas.Font()});
    return true;
  }
  XSize MeasureText(const SkinFont*, std::string_view text) override {
    return XSize{static_cast<int>(text.size()) * 7, 14};
  }
  std::vector<DrawnText> drawn;

 private:
  TextPainter* previous_;
};

// Ctrl as the test sets it.
class FakeCtrlKey {
 public:
  FakeCtrlKey() {
    previous_ = SetCtrlHeldReader([this] { return held; });
  }
  ~FakeCtrlKey() { SetCtrlHeldReader(std::move(previous_)); }
  bool held = false;

 private:
  std::function<bool()> previous_;
};

// The fake clock, installed for the life of the object.
class InstalledFakeClock : public plat::FakeClock {
 public:
  InstalledFakeClock() { plat::SetClock(this); }
  ~InstalledFakeClock() override { plat::SetClock(nullptr); }
};

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "di7dlgXXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    path = made ? made : "";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// Mixes a fake window into a dialog's logic class.
template <class Core>
class Fake : public Core {
 public:
  using Core::Core;
  void EndDialogWith(int result) override { ends.push_back(result); }
  void StartDialogTimer(unsigned id, int periodMs) override {
    running[id] = periodMs;
    starts.push_back({id, periodMs});
  }
  void StopDialogTimer(unsigned id) override { running.erase(id); }
  void RepaintNow() override { ++repaints; }
  bool Running(unsigned id) const { return running.count(id) != 0; }
  bool Ended() const { return !ends.empty(); }

  std::vector<int> ends;
  std::vector<std::pair<unsigned, int>> starts;
  std::map<unsigned, int> running;
  int repaints = 0;
};
