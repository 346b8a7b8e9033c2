// A presentation that plays in step with a recorded lesson. It begins with its time index;
// the media player's presentation code adds the events, pictures and playback state.
#pragma once

#include "foundation/presentation/TimeIndex.h"

class PresentationModel : public TimeIndex {
 public:
  // An empty time index (no entries, no array), unsorted and reset with its entries cleared.
  PresentationModel();
  // Resets the time index's cursor state (with clearAll also its entries).
  void Reset(bool clearAll) override;
};
