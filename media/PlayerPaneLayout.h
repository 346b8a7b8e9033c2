// The room of the player's pane in the main window's skin: three skin objects, "base2",
// "PlayerBackground" and "!MyPlayer", whose Location values are read once and written back
// grown by the pane's height whenever the pane is shown, hidden or laid out anew.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct PlayerPaneLocations {
  std::array<int, 4> base2{};
  std::array<int, 4> background{};
  std::array<int, 4> player{};
};

// Reads the three values as first found ("%d,%d,%d*,%d", "%d,%d*,%d*,%d*", "%d*,%d*,%d*,%d*");
// false when any does not give four numbers.
bool ReadPlayerPaneLocations(std::string_view base2, std::string_view background, std::string_view player,
                             PlayerPaneLocations& out);

// The pane's height: 286 for the video layout, else 112 (the height mode 1 forces audio, 2
// video), 64 more with the presentation editor shown, else 32 more with a package loaded; 0
// when the pane is hidden.
int PlayerPaneRoom(bool videoLayout, int heightMode, bool editorShown, bool presentation, bool show);

struct PlayerPaneTexts {
  std::string base2;
  std::string background;
  std::string player;
};
// The three values written back for a room of extra pixels.
PlayerPaneTexts WritePlayerPaneLocations(const PlayerPaneLocations& saved, int extra);
