#pragma once
// Additions to the default game that use the common object routines: coins
// that the hero collects (each destroyed on contact and counted by a
// counter) and a sign that flashes when the hero touches it, then turns
// half transparent once every coin is gone.
#include <cstdint>
#include <vector>

#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"

namespace dwzw {

struct FlashingAndCoins {
    int16_t coin = 0, sign = 0, counter = 0;
};

// Adds the object infos to the application and places their objects in the
// frame (after the frame's other objects; the backdrops' layer count is left
// as it is).
FlashingAndCoins addFlashingAndCoins(Application& app, Frame& frame, int ground);

// The groups that make them work, to be appended after the game's own
// groups; hero is the object-info handle of the player's hero.
std::vector<Group> flashingAndCoinsGroups(const FlashingAndCoins& ids, int16_t hero);

}  // namespace dwzw
