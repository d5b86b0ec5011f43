// Movements the player drives, played by the runner from its input script:
// the joystick steers an eight-direction ship and a platform hero, touches
// lead a mouse-driven cursor.
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_PlayerMovements_test {

namespace {
using namespace dwzw;

// Directions 0, 4, 8 ... 28: the eight main ones.
constexpr int32_t kEightDirections = 0x11111111;

dwzw::Application shipGame() {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    int16_t hull = a.addImage(solidImage(16, 16, 0xE0E040FF));
    int16_t ship =
        a.add(Active{.name = "Ship",
                     .images = {hull},
                     .movements = {EightDirections{.speed = 40, .acc = 50, .dec = 20, .dirs = kEightDirections}}});
    a.frames.push_back({.width = 320, .height = 240, .objects = {{.oi = ship, .x = 40, .y = 100}}});
    return a;
}

constexpr int kFloorY = 200;

// A floor with a ladder standing on it at x 200, and a 16 x 32 hero whose
// collisions with the backdrop stop it. Fire 1 jumps.
dwzw::Application heroGame() {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    int16_t body = a.addImage(solidImage(16, 32, 0x4080FFFF));
    int16_t floor = a.add(QuickBackdrop{.name = "Floor", .width = 320, .height = 16, .obstacle = 1, .colMode = 1});
    int16_t ladder = a.add(QuickBackdrop{.name = "Ladder", .width = 16, .height = 80, .obstacle = 3});
    int16_t hero = a.add(Active{
        .name = "Hero",
        .images = {body},
        .movements = {Platform{.speed = 20, .acc = 50, .dec = 50, .jumpControl = 2, .gravity = 20, .jump = 40}}});
    EventProgram p;
    p.groups.push_back({.conditions = {collidesWithBackdrop(hero)}, .actions = {stop(hero)}});
    Frame f{.width = 320, .height = 240, .layers = {Layer{.nBkdLOs = 2}}};
    f.objects = {{.oi = floor, .x = 0, .y = kFloorY},
                 {.oi = ladder, .x = 200, .y = kFloorY - 80},
                 {.oi = hero, .x = 150, .y = kFloorY - 32}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// A cursor that follows the pointer within 40 pixels of (160, 120).
dwzw::Application cursorGame() {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    int16_t dot = a.addImage(solidImage(8, 8, 0xFF4040FF));
    int16_t cursor = a.add(
        Active{.name = "Cursor", .images = {dot}, .movements = {Mouse{.dx = -40, .fx = 40, .dy = -40, .fy = 40}}});
    a.frames.push_back({.width = 320, .height = 240, .objects = {{.oi = cursor, .x = 160, .y = 120}}});
    return a;
}

const GameCase kCases[] = {
    // Held right for 20 ticks: speeds up to 40 (5 pixels a tick), then
    // glides to a stop on the deceleration.
    {.name = "EightDirectionsSpeedsUpAndGlidesToAStop",
     .game = shipGame,
     .ticks = 100,
     .input = "1 joystick 8\n21 joystick 0\n",
     .expect = {{1, "objects[0].x", 40},
                {10, "objects[0].x", 60},
                {20, "objects[0].x", 109},
                {21, "objects[0].x", 114},
                {30, "objects[0].x", 154},
                {60, "objects[0].x", 249},
                {90, "objects[0].x", 280},
                {100, "objects[0].x", 280},
                {100, "objects[0].y", 100},
                {100, "objects[0].dir", 0}}},
    // Fire 1 jumps: up to 131, down again onto the floor at 168; then the
    // hero walks right onto the ladder and climbs it to its top.
    {.name = "PlatformHeroJumpsLandsAndClimbs",
     .game = heroGame,
     .ticks = 130,
     .input = "5 joystick 16\n6 joystick 0\n45 joystick 8\n65 joystick 0\n80 joystick 1\n",
     .expect = {{5, "objects[0].y", 168},
                {6, "objects[0].y", 163},
                {6, "objects[0].anim", 7},
                {18, "objects[0].y", 131},
                {22, "objects[0].anim", 8},
                {30, "objects[0].y", 144},
                {36, "objects[0].y", 168},
                {44, "objects[0].y", 168},
                {44, "objects[0].anim", 0},
                {44, "objects[0].x", 150},
                {55, "objects[0].x", 170},
                {70, "objects[0].x", 200},
                {80, "objects[0].anim", 9},
                {80, "objects[0].y", 167},
                {100, "objects[0].y", 122},
                {114, "objects[0].y", 88},
                {130, "objects[0].y", 88},
                {130, "objects[0].x", 200}}},
    // The cursor jumps to each touch, held within its box; its direction
    // is that of the jump.
    {.name = "MouseCursorFollowsTouchesInItsBox",
     .game = cursorGame,
     .ticks = 10,
     .input = "3 touch-began 0 170 130\n5 touch-moved 0 260 120\n7 touch-moved 0 100 20\n9 touch-ended 0 150 110\n",
     .expect = {{1, "objects[0].x", 120},
                {1, "objects[0].y", 80},
                {3, "objects[0].x", 170},
                {3, "objects[0].y", 130},
                {3, "objects[0].dir", 28},
                {5, "objects[0].x", 200},
                {5, "objects[0].y", 120},
                {5, "objects[0].dir", 2},
                {7, "objects[0].x", 120},
                {7, "objects[0].y", 80},
                {7, "objects[0].dir", 14},
                {9, "objects[0].x", 150},
                {9, "objects[0].y", 110}}},
};

INSTANTIATE_TEST_SUITE_P(PlayerMovements, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_PlayerMovements_test
