// A presentation's events for one pane, sorted by time per book: model 0 drives the main pane,
// model 1 the second pane. The models are built in place by every load and never shrink.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "foundation/presentation/TimeIndex.h"

struct PresentationModelEvent {
  int type = 0;
  int bookId = 0;
  int panelSlot = 0;
  std::string location;  // the location key of a book event, the slide content of the others
  std::string extra;     // slide options
};

struct PresentationPanel {
  static constexpr int kNotShown = -1;
  int bookId = 0;
  TimeIndex events;              // (event time, index into the model's events)
  int currentEvent = kNotShown;  // kNotShown, an event index, or PresentationModel::kNoValue
};

class PresentationModel {
 public:
  static constexpr int kMaxEvents = 3000;
  static constexpr int kMaxPanels = 50;
  static constexpr int kNoValue = INT_MIN;     // no entry reached yet
  static constexpr int kKeepNoBook = INT_MAX;  // keepBookId after a load
  static constexpr double kNoEventTime = 9999999.0;

  PresentationModel();
  // Event count, panel count and keepBookId back to 0.
  void ResetCounters();

  TimeIndex bookIndex;  // (event time, book id) of every event of the model
  std::vector<PresentationModelEvent> events;
  int eventCount = 0;
  std::vector<PresentationPanel> panels;
  int panelCount = 0;
  int keepBookId = 0;
  unsigned char panelNumber = 0;
  double earliestTime = kNoEventTime;
  int loadedCount = 0;
};
