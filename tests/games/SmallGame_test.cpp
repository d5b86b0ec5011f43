// A small game written with the writer's kind builders: three objects on
// two layers, drawn over the frame's background.
#include "games/GameCase.h"

namespace games_SmallGame_test {

namespace {

// Each add returns the handle that a placement names as its .oi, so images and objects are added
// before the frame that places them.
dwzw::Application threeObjects() {
    dwzw::Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    // The colour is red, green, blue, then alpha in the lowest byte: opaque here. The rgb() values
    // below take their parts separately and carry no alpha.
    int16_t red = a.addImage(dwzw::solidImage(32, 32, 0xE04040FF));
    int16_t hero = a.add(dwzw::Active{.name = "Hero", .images = {red}});
    // Placed at y 200, its 40 rows fill 200 to 239, the bottom of the 240-row frame, across the
    // full width.
    int16_t wall =
        a.add(dwzw::QuickBackdrop{.name = "Wall", .width = 320, .height = 40, .color1 = dwzw::rgb(60, 120, 60)});
    int16_t score = a.add(dwzw::Counter{.name = "Score", .init = 5});
    a.frames.push_back({.width = 320,
                        .height = 240,
                        .background = dwzw::rgb(20, 30, 60),
                        .name = "Level",
                        .layers = {dwzw::Layer{}, dwzw::Layer{}},
                        .objects = {{.oi = wall, .x = 0, .y = 200},
                                    {.oi = hero, .x = 100, .y = 50, .layer = 1},
                                    {.oi = score, .x = 280, .y = 10, .layer = 1}}});
    return a;
}

// Three objects are placed but objects.size is 2: the backdrop is not counted, so the hero, placed
// second, is objects[0] and the counter objects[1].
const GameCase kCases[] = {
    {.name = "ThreeObjectsOnTwoLayers",
     .game = threeObjects,
     .ticks = 2,
     .expect = {{2, "state", "running"},
                {2, "objects.size", 2},
                {2, "objects[0].name", "Hero"},
                {2, "objects[0].layer", 1},
                {2, "objects[1].name", "Score"}},
     .pictureTolerance = 2},
};

INSTANTIATE_TEST_SUITE_P(SmallGame, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_SmallGame_test
