// The default game beside the player plays: its frame starts with its three
// objects and the screen shows them over the frame's background colour.
#include "games/GameCase.h"

namespace {

const GameCase kCases[] = {
    {.name = "DefaultGame",
     .file = DWZ_BINARY_DIR "/Application.dwz",
     .ticks = 5,
     .expect = {{5, "state", "running"},
                {5, "objects.size", 3},
                {5, "objects[0].name", "Red ball"},
                {5, "objects[0].x", 320},
                {5, "objects[0].layer", 1},
                {5, "objects[2].name", "Blue ball"}},
     .pictureTolerance = 2},
};

INSTANTIATE_TEST_SUITE_P(DefaultGame, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace
