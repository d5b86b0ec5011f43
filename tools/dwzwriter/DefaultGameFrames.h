#pragma once
// The default game going from frame to frame: reaching the door at the left
// wall, or a score of 30, leaves the first frame for a second one, where the
// patrol takes a life at each meeting and losing all lives starts the
// application again.
#include <cstdint>
#include <vector>

#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"

namespace dwzw {

// The object infos of the default game that the second frame shows again.
struct DefaultGameObjects {
    int16_t sky = -1;
    int16_t ground = -1;
    int16_t sideWall = -1;
    int16_t hero = -1;
    int16_t patrol = -1;
    int16_t lives = -1;
    int16_t score = -1;
    int16_t title = -1;
};

// Adds the leaving groups to the first frame's program (before its chunk is
// written) and appends the second frame to the application, its program
// ending with the given sound groups.
void addFrameChanges(Application& app, EventProgram& firstFrame, const DefaultGameObjects& oi,
                     std::vector<Group> secondFrameSounds = {});

}  // namespace dwzw
