/*
 * Both vectors get their full size once; the counters tell which entries are in use.
 */
#include "media/PresentationModel.h"

PresentationModel::PresentationModel()
    : events(static_cast<std::size_t>(kMaxEvents)), panels(static_cast<std::size_t>(kMaxPanels)) {
  ResetCounters();
}

void PresentationModel::ResetCounters() {
  eventCount = 0;
  panelCount = 0;
  keepBookId = 0;
}
