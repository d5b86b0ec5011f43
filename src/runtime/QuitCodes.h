#pragma once
// The codes with which a frame loop ends (rhQuit, levelQuit) and what the
// application does next.
#include <cstdint>

enum : int16_t {
    LOOPEXIT_NEXTLEVEL = 1,
    LOOPEXIT_PREVLEVEL = 2,
    // The parameter names the frame: a handle, or an index with GOTOLEVEL_INDEX.
    LOOPEXIT_GOTOLEVEL = 3,
    LOOPEXIT_NEWGAME = 4,
    LOOPEXIT_PAUSEGAME = 5,
    LOOPEXIT_ENDGAME = -2,
    // Codes above this one end the application when the frame is killed.
    LOOPEXIT_LASTFRAMECODE = 100,
    // The frame starts again in place, without loading.
    LOOPEXIT_RESTARTFRAME = 101,
};

// In the parameter of LOOPEXIT_GOTOLEVEL: the low 15 bits are a frame index.
constexpr int GOTOLEVEL_INDEX = 0x8000;
