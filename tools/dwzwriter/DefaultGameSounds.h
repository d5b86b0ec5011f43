#pragma once
// The default game's sounds: a jump, a pick-up and a short looping tune,
// made by the writer, and the events that play them. The tune keeps its
// own channel only while the application plays several sounds at once
// (header flag 0x400), as the default game does.
#include <vector>

#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"

namespace dwzw {

struct DefaultGameSounds {
    int16_t jump = -1;
    int16_t pickUp = -1;
    int16_t tune = -1;
};

// Adds the three sounds to the application's sound bank.
DefaultGameSounds addDefaultGameSounds(Application& app);

// The tune loops on channel 1 at a lower volume from the frame's first
// loop; the jump plays when player 1 presses fire 1; the pick-up when the
// score reaches 4 (global value 1, the moment the bonus block opens).
std::vector<Group> defaultGameSoundGroups(const DefaultGameSounds& s);
// The tune's group alone, for the second frame: it starts again there.
Group defaultGameTuneGroup(const DefaultGameSounds& s);

}  // namespace dwzw
