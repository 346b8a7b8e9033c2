#include "media/PlayerPaneLayout.h"

#include <cstdio>

namespace {

// Reads four integers with the pattern's marks: each number, then the literal characters of
// the pattern up to the next number (a '*' or a ','). Like the C scanner, a literal that does
// not match ends the reading.
int ScanFour(std::string_view text, const char* pattern, std::array<int, 4>& out) {
  std::string copy(text);
  int n = std::sscanf(copy.c_str(), pattern, &out[0], &out[1], &out[2], &out[3]);
  return n;
}

}  // namespace

bool ReadPlayerPaneLocations(std::string_view base2, std::string_view background, std::string_view player,
                             PlayerPaneLocations& out) {
  PlayerPaneLocations read;
  if (ScanFour(base2, "%d,%d,%d*,%d", read.base2) != 4) return false;
  if (ScanFour(background, "%d,%d*,%d*,%d*", read.background) != 4) return false;
  if (ScanFour(player, "%d*,%d*,%d*,%d*", read.player) != 4) return false;
  out = read;
  return true;
}

int PlayerPaneRoom(bool videoLayout, int heightMode, bool editorShown, bool presentation, bool show) {
  bool video = videoLayout;
  if (heightMode == 1) video = false;
  if (heightMode == 2) video = true;
  int height = video ? 286 : 112;
  if (editorShown) height += 64;
  else if (presentation) height += 32;
  return show ? height : 0;
}

PlayerPaneTexts WritePlayerPaneLocations(const PlayerPaneLocations& s, int extra) {
  char buffer[128];
  PlayerPaneTexts out;
  std::snprintf(buffer, sizeof buffer, "%d,%d,%d*,%d*", s.base2[0], s.base2[1], s.base2[2], s.base2[3] + extra);
  out.base2 = buffer;
  std::snprintf(buffer, sizeof buffer, "%d,%d*,%d*,%d*", s.background[0], s.background[3] + extra - 10, s.background[2],
                s.background[3]);
  out.background = buffer;
  std::snprintf(buffer, sizeof buffer, "%d*,%d*,%d*,%d*", s.player[0] - 1, s.player[3] + extra - 16, s.player[2] + 1,
                s.player[3] + 1);
  out.player = buffer;
  return out;
}
