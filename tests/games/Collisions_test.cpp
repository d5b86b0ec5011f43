// Collisions seen by the runner: a static active placed over an obstacle
// backdrop meets the background, two actives placed over each other meet
// each other, and one placed clear of both meets nothing. The collision
// conditions in the events ask for the tests; the trace shows what each
// object meets.
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_Collisions_test {

namespace {

using namespace dwzw;

// A 20 x 20 ring: opaque but for its 10 x 10 hole.
ImageRecord ring() {
    ImageRecord img = solidImage(20, 20, 0x00FF00FF);
    for (int y = 5; y < 15; y++)
        for (int x = 5; x < 15; x++) img.rgba[static_cast<size_t>((y * 20 + x) * 4 + 3)] = 0;
    return img;
}

Application collisions(int ringX) {
    Application a;
    a.header.gaCxWin = 200;
    a.header.gaCyWin = 100;
    int16_t square = a.addImage(solidImage(10, 10, 0xFF0000FF));
    int16_t wallImage = a.addImage(solidImage(40, 40, 0x0000FFFF));
    int16_t ringImage = a.addImage(ring());
    int16_t wall = a.add(Backdrop{.name = "Wall", .image = wallImage, .obstacle = 1});
    int16_t crate = a.add(Active{.name = "Crate", .images = {square}});
    int16_t ball = a.add(Active{.name = "Ball", .images = {square}});
    int16_t hoop = a.add(Active{.name = "Hoop", .images = {ringImage}});
    EventProgram p;
    p.nConditions.fill(40);
    // The crate against the backdrops, the ball against the hoop; each sets
    // a global value.
    p.groups.push_back({.conditions = {collidesWithBackdrop(crate)}, .actions = {setGlobalValue(1, {num(1)})}});
    p.groups.push_back({.conditions = {collidesWith(ball, hoop)}, .actions = {setGlobalValue(2, {num(1)})}});
    Frame f{.width = 200, .height = 100, .name = "Collisions", .layers = {Layer{.nBkdLOs = 1}}};
    f.objects = {{.oi = wall, .x = 20, .y = 20},
                 {.oi = crate, .x = 30, .y = 30},
                 {.oi = crate, .x = 150, .y = 70},
                 {.oi = hoop, .x = 100, .y = 40},
                 {.oi = ball, .x = ringX, .y = 45}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    a.globalValues = {0, 0};
    return a;
}

// Objects in creation order: crate on the wall, crate clear of it, hoop,
// ball.
const GameCase kCases[] = {
    {.name = "StaticActiveMeetsTheObstacleAndAnotherActive",
     .game = [] { return collisions(95); },
     .ticks = 2,
     .expect = {{2, "objects[0].background", true},
                {2, "objects[1].background", false},
                {2, "objects[3].name", "Ball"},
                {2, "objects[3].collisions", nlohmann::json::array({2})},
                {2, "objects[2].collisions", nlohmann::json::array({3})},
                {2, "objects[0].collisions", nullptr}}},
    // The ball inside the hoop's hole: the boxes overlap, the shapes do not.
    {.name = "BallInTheHoleOfTheHoopMeetsNothing",
     .game = [] { return collisions(105); },
     .ticks = 2,
     .expect = {{2, "objects[3].collisions", nlohmann::json::array()},
                {2, "objects[2].collisions", nlohmann::json::array()}}},
    // The events raised by the placement's collision handling reach the
    // common collision conditions.
    {.name = "CollisionEventsSetTheGlobals",
     .game = [] { return collisions(95); },
     .ticks = 2,
     .expect = {{2, "globals[0]", 1}, {2, "globals[1]", 1}}},
};

INSTANTIATE_TEST_SUITE_P(Collisions, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_Collisions_test
