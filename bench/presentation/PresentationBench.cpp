// The presentation's time index against a plain scan. A bookmarks file of 3,000 book events over
// 50 books and an hour of media is loaded once; then an hour of play at 100 ms ticks and 1,000
// random seeks go through the model's update with a main window that only records its calls,
// and the same positions through a loop that, at each position, scans all events for the latest
// one at or before it for every panel and makes the same calls. Both records must agree; prints
// both times and the ratio.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramSettings.h"
#include "media/PlayerState.h"
#include "media/PresentationEvent.h"
#include "media/PresentationModel.h"
#include "media/PresentationPlayback.h"

namespace {

constexpr int kEvents = 3000;
constexpr int kBooks = 50;
constexpr int kTicks = 36000;
constexpr int kSeeks = 1000;

// The calls that change what the panes show, folded into a hash and counted.
struct Record {
  std::uint64_t hash = 1469598103934665603ull;
  long calls = 0;
  void Add(std::uint64_t v) { hash = (hash ^ v) * 1099511628211ull; }
  void Call(int kind, int panel, int book) {
    ++calls;
    Add(static_cast<std::uint64_t>(kind));
    Add(static_cast<std::uint64_t>(panel));
    Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(book)));
  }
  void Text(const std::string& s) {
    for (unsigned char c : s) Add(c);
  }
};

class RecordingWindow : public PresentationHost {
 public:
  Record record;
  bool IsSecondPaneVisible() override { return false; }
  void SetSecondPaneVisible(bool shown) override { record.Call(1, shown, 0); }
  void RelayoutPanes() override {}
  void ActivatePresentationPane(int panel) override { record.Call(2, panel, 0); }
  void ActivateBookTabInPane(int panel, int bookId) override { record.Call(3, panel, bookId); }
  void SelectLastTabOfPane(int panel) override { record.Call(4, panel, 0); }
  void ShowEventLocation(const std::string& key, int bookId, bool, int panel) override {
    record.Call(5, panel, bookId);
    record.Text(key);
  }
  void ShowPresentationSlide(int panel, int bookId, const std::string& content, const std::string&) override {
    record.Call(6, panel, bookId);
    record.Text(content);
  }
  void MaximizeMainWindowHeight() override {}
  std::vector<int> GetPaneBookIds(int) override { return {}; }
  void CloseBookPages(int, int) override {}
  void SetActivePane(int) override {}
  bool OpenBookInNewTab(int, int) override { return true; }
};

struct PlainEvent {
  double tenths;
  int panel;  // the slot of its book
  int bookId;
  std::string key;
};

// The plain follower: at each position, for every panel, all events scanned.
struct Scan {
  std::vector<PlainEvent> events;
  std::vector<int> panelBooks;
  std::vector<int> current;
  double earliest = 0;

  void Update(double seconds, Record& r) {
    const int t = static_cast<int>(seconds * 10.0);
    int bookNow = PresentationModel::kNoValue;
    double bookTime = -1;
    for (const PlainEvent& e : events)
      if (e.tenths <= t && e.tenths >= bookTime) {
        bookTime = e.tenths;
        bookNow = e.bookId;
      }
    for (std::size_t p = 0; p < panelBooks.size(); ++p) {
      int latest = PresentationModel::kNoValue;
      double latestTime = -1;
      for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].panel == static_cast<int>(p) && events[i].tenths <= t && events[i].tenths >= latestTime) {
          latestTime = events[i].tenths;
          latest = static_cast<int>(i);
        }
      if (latest == current[p]) continue;
      current[p] = latest;
      r.Call(2, 0, 0);
      if (seconds >= earliest) {
        if (latest != PresentationModel::kNoValue) {
          r.Call(5, 0, panelBooks[p]);
          r.Text(events[static_cast<std::size_t>(latest)].key);
        }
      } else {
        char key[32];
        std::snprintf(key, sizeof key, "%07d & & ", panelBooks[p]);
        r.Call(5, 0, panelBooks[p]);
        r.Text(key);
        r.Call(4, 0, 0);
      }
      r.Call(3, 0, bookNow);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const int ticks = quick ? kTicks / 10 : kTicks;
  // The events: distinct times every 1.2 seconds from 0.5 over the hour, the books in turn.
  std::string text = "[General]\r\nsize=" + std::to_string(kEvents) + "\r\n";
  Scan scan;
  for (int i = 0; i < kEvents; ++i) {
    const int tenths = i * 12 + 5;
    const int book = 1001 + (i * 7) % kBooks;
    char name[96], key[48];
    std::snprintf(name, sizeof name, "e%d@@@@ tm=%d.%d; tp=1; pa=0;", i, tenths / 10, tenths % 10);
    std::snprintf(key, sizeof key, "%07d %d & ", book, i);
    text += "[Bookmark" + std::to_string(i) + "]\r\nname=" + name + "\r\nBookUniqueId=" + std::to_string(book) +
            "\r\nbookmark=" + key + "\r\n";
  }
  ConfigFile bookmarks;
  bookmarks.LoadFromText(text);
  RecordingWindow window;
  SetPresentationHost(&window);
  g_PresentationSyncOn = true;
  g_PresentationEditMode = false;
  g_MaximizeHeightOnPresentation = false;
  PresentationPlayback& playback = PresentationPlayback::Instance();
  const double loadStart = Now();
  playback.LoadPresentation(bookmarks, true, "");
  const double loadTime = Now() - loadStart;
  window.record = Record();

  const PresentationModel& model = playback.Model(0);
  for (int p = 0; p < model.panelCount; ++p)
    scan.panelBooks.push_back(model.panels[static_cast<std::size_t>(p)].bookId);
  scan.current.assign(scan.panelBooks.size(), PresentationPanel::kNotShown);
  scan.earliest = model.earliestTime;
  for (int i = 0; i < model.eventCount; ++i) {
    const PresentationModelEvent& e = model.events[static_cast<std::size_t>(i)];
    const int tenths = i * 12 + 5;
    scan.events.push_back({static_cast<double>(tenths), e.panelSlot, e.bookId, e.location});
  }

  std::vector<double> positions;
  for (int k = 0; k < ticks; ++k) positions.push_back(k / 10.0);
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> anyTenth(0, kTicks - 1);
  for (int k = 0; k < kSeeks; ++k) positions.push_back(anyTenth(random) / 10.0);

  const double t0 = Now();
  for (double s : positions) playback.OnPresentationTick(s);
  const double indexTime = Now() - t0;
  Record scanRecord;
  const double t1 = Now();
  for (double s : positions) scan.Update(s, scanRecord);
  const double scanTime = Now() - t1;
  SetPresentationHost(nullptr);

  const bool same = scanRecord.hash == window.record.hash && scanRecord.calls == window.record.calls;
  std::printf("presentation: %d events, %zu books, %zu positions (%d ticks, %d seeks), load %.4f s\n", model.eventCount,
              scan.panelBooks.size(), positions.size(), ticks, kSeeks, loadTime);
  std::printf("  time index: %.4f s, %ld calls\n", indexTime, window.record.calls);
  std::printf("  plain scan: %.4f s, %ld calls\n", scanTime, scanRecord.calls);
  std::printf("  ratio (scan / index): %.1f x; calls %s\n", scanTime / (indexTime > 0 ? indexTime : 1e-9),
              same ? "the same" : "DIFFER");
  return same ? 0 : 1;
}
