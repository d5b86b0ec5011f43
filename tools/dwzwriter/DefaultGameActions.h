#pragma once
// Events that make the default game answer its player like a small real
// game; not wired into the default game yet.
#include <cstdint>
#include <vector>

#include "dwzwriter/Events.h"

namespace dwzw {

struct DefaultGameActors {
    int16_t hero = 0;  // object-info handles
    int16_t gem = 0;
    int16_t startX = 0, startY = 0;  // where the hero starts
    int32_t playAreaHeight = 0;      // the frame's height
    int global = 3;                  // the global value (from 1) counting the gems
};

// Appends two groups: the hero is set back at its start, stopped, when it
// falls below the play area; a gem the hero touches is destroyed and counted
// (the player's score + 1 and the global value + 1).
void addDefaultGameActions(std::vector<Group>& groups, const DefaultGameActors& actors);

}  // namespace dwzw
