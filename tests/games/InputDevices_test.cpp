// The input devices played by the runner: the on-screen stick steered by
// touches and drawn over the game, a game controller plugged in and out and
// its pause button, the accelerometer's tilt, second fingers and double
// taps. The movements' own numbers are those of the
// joystick-driven cases (PlayerMovements_test.cpp): the same bits give the
// same trace.
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_InputDevices_test {

namespace {
using namespace dwzw;

constexpr int32_t kEightDirections = 0x11111111;
constexpr int16_t CLICK_PARAM = 32;

// The frame starts in the first tick, after that tick's touches have been
// handed out: touches for the stick come from the second tick on.
//
// A 320 x 240 game whose frame takes its joystick of that kind: an
// eight-direction ship at (40, 100), a global value counting clicks.
// Kind 1 is the on-screen stick (frame options: 1 adds fire 1, 2 fire 2).
Application shipGame(int16_t joystickKind, int16_t options) {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    a.globalValues = {0};
    int16_t hull = a.addImage(solidImage(16, 16, 0xE0E040FF));
    int16_t ship =
        a.add(Active{.name = "Ship",
                     .images = {hull},
                     .movements = {EightDirections{.speed = 40, .acc = 50, .dec = 20, .dirs = kEightDirections}}});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back({.conditions = {condition(cnd::click, 0, {shortParam(CLICK_PARAM, 0)})},
                        .actions = {addToGlobalValue(1, {num(1)})}});
    Frame f{.width = 320, .height = 240, .objects = {{.oi = ship, .x = 40, .y = 100}}};
    f.joystick = joystickKind;
    f.iPhoneOptions = options;
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

Application stickGame() { return shipGame(1, 0); }
Application stickAndFireGame() { return shipGame(1, 1); }
Application tiltGame() { return shipGame(2, 0); }

constexpr int kFloorY = 200;

// A floor with a ladder at x 200 and a platform hero; fire 1 jumps.
Application heroGame() {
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

// A 320 x 240 game without a joystick that counts, in global values 1 to 4:
// single clicks, double clicks, the loops played with the mouse button down,
// and all the loops played.
Application tapGame(int16_t options) {
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    a.globalValues = {0, 0, 0, 0};
    EventProgram p;
    p.nConditions.fill(40);
    auto addOne = [](int global) { return addToGlobalValue(global, {num(1)}); };
    p.groups = {{.conditions = {clicked()}, .actions = {addOne(1)}},
                {.conditions = {clicked(true)}, .actions = {addOne(2)}},
                {.conditions = {polledCondition(cnd::mouseButtonDown)}, .actions = {addOne(3)}},
                {.conditions = {always()}, .actions = {addOne(4)}}};
    Frame f{.width = 320, .height = 240};
    f.joystick = 3;
    f.iPhoneOptions = options;
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

constexpr int16_t kMultiTouch = 0x8;

// Finger 0 down from tick 2 to 6, finger 1 from tick 3 to 5.
constexpr const char* kTwoFingers =
    "2 touch-began 0 100 100\n3 touch-began 1 200 100\n4 touch-moved 1 210 100\n"
    "5 touch-ended 1 210 100\n6 touch-ended 0 100 100\n";

// The stick of a 320 x 240 game: zoom 0.88235, its centre (60, 179), the
// dead zone 14.7 points, the knob held within 22 points.
const GameCase kCases[] = {
    // A tap on the stick sets no direction and clicks nothing; then a drag
    // from tick 5 to the right, released at tick 25, drives the ship as the
    // joystick's right held from tick 5 to 24 does.
    {.name = "StickTapAndDragMoveTheShip",
     .game = stickGame,
     .ticks = 104,
     .input = "2 touch-began 0 60 179\n3 touch-ended 0 60 179\n"
              "5 touch-began 1 62 180\n5 touch-moved 1 95 181\n25 touch-ended 1 95 181\n",
     .expect = {{1, "objects[0].x", 40},
                {4, "objects[0].x", 40},
                {4, "globals[0]", 0},
                {14, "objects[0].x", 60},
                {24, "objects[0].x", 109},
                {25, "objects[0].x", 114},
                {34, "objects[0].x", 154},
                {104, "objects[0].x", 280},
                {104, "objects[0].y", 100},
                {104, "globals[0]", 0}}},
    // Dragged up and to the left: the ship heads north-west.
    {.name = "StickDraggedUpLeftSteersNorthWest",
     .game = stickGame,
     .ticks = 10,
     .input = "2 touch-began 0 60 179\n2 touch-moved 0 40 160\n",
     .expect = {{10, "objects[0].dir", 12}}},
    // A first finger off the stick clicks; a second on the stick steers
    // without a click of its own.
    {.name = "SecondFingerOnTheStickDoesNotClick",
     .game = stickGame,
     .ticks = 12,
     .input = "2 touch-began 0 250 40\n3 touch-began 1 60 179\n3 touch-moved 1 60 220\n12 touch-ended 1 60 220\n",
     .expect = {{1, "globals[0]", 0},
                {2, "globals[0]", 1},
                {3, "globals[0]", 1},
                {12, "globals[0]", 1},
                {12, "objects[0].dir", 24}}},
    // The stick held right with fire 1 pressed, drawn over the game.
    {.name = "StickAndFireAreDrawn",
     .game = stickAndFireGame,
     .ticks = 3,
     .input = "2 touch-began 0 60 179\n2 touch-moved 0 100 179\n3 touch-began 1 276 201\n",
     .expect = {{3, "objects.size", 1}},
     .pictureTolerance = 2},
    // A standard controller's A jumps and its pad walks right; pulled out
    // while right is held, it stops the hero as a release would; then an
    // extended controller's left stick, pushed up, climbs the ladder.
    {.name = "ControllerPadAndButtonWalkAndJump",
     .game = heroGame,
     .ticks = 130,
     .input = "1 controller-added 0 1\n5 controller-button 0 0 1\n6 controller-button 0 0 0\n"
              "45 controller-button 0 14 1\n65 controller-removed 0\n"
              "79 controller-added 3 2\n80 controller-axis 3 1 -1\n",
     .expect = {{5, "objects[0].y", 168},
                {6, "objects[0].y", 163},
                {18, "objects[0].y", 131},
                {36, "objects[0].y", 168},
                {44, "objects[0].x", 150},
                {55, "objects[0].x", 170},
                {70, "objects[0].x", 200},
                {80, "objects[0].anim", 9},
                {100, "objects[0].y", 122},
                {130, "objects[0].y", 88},
                {130, "objects[0].x", 200}}},
    // While a controller is connected the stick takes no touch: the touch
    // clicks instead and the ship stays.
    {.name = "ControllerConnectedHidesTheStick",
     .game = stickGame,
     .ticks = 10,
     .input = "1 controller-added 0 2\n2 touch-began 0 60 179\n2 touch-moved 0 95 179\n",
     .expect = {{2, "globals[0]", 1}, {10, "objects[0].x", 40}}},
    // Tilted right from tick 1 to 20, then flat: the same trace as the
    // joystick held right for 20 ticks; a tilt of exactly 0.1 g does nothing.
    {.name = "AccelerometerSteersTheShip",
     .game = tiltGame,
     .ticks = 100,
     .input = "1 accelerometer 0.25 0.1 -0.9\n21 accelerometer 0 0 -1\n",
     .expect = {{10, "objects[0].x", 60},
                {20, "objects[0].x", 109},
                {21, "objects[0].x", 114},
                {60, "objects[0].x", 249},
                {100, "objects[0].x", 280},
                {100, "objects[0].y", 100}}},
    // A controller's pause button (start) pauses the game and its next
    // press resumes it; a controller plugged in later has the button too.
    {.name = "ControllerPauseButtonPausesAndResumes",
     .game = [] { return tapGame(0); },
     .ticks = 20,
     .input = "1 controller-added 0 2\n5 controller-button 0 6 1\n7 controller-button 0 6 0\n"
              "10 controller-button 0 6 1\n11 controller-button 0 6 0\n"
              "14 controller-added 1 1\n16 controller-button 1 6 1\n",
     .expect = {{4, "globals[3]", 4},
                {5, "globals[3]", 4},
                {9, "globals[3]", 4},
                {10, "globals[3]", 5},
                {15, "globals[3]", 10},
                {16, "globals[3]", 10},
                {20, "globals[3]", 10}}},
    // Without the frame's multi-touch option a second finger is not taken:
    // no click, and the button stays down until the first finger lifts.
    {.name = "SecondFingerIgnoredWithoutMultiTouch",
     .game = [] { return tapGame(0); },
     .ticks = 8,
     .input = kTwoFingers,
     .expect = {{2, "globals[0]", 1}, {3, "globals[0]", 1}, {8, "globals[0]", 1}, {8, "globals[2]", 4}}},
    // With it the second finger presses the button and clicks again, and
    // its lifting releases the button.
    {.name = "SecondFingerClicksWithMultiTouch",
     .game = [] { return tapGame(kMultiTouch); },
     .ticks = 8,
     .input = kTwoFingers,
     .expect = {{2, "globals[0]", 1}, {3, "globals[0]", 2}, {8, "globals[0]", 2}, {8, "globals[2]", 3}}},
    // A tap, then a tap whose count is 2: a single click, then a double.
    {.name = "SecondTapOfADoubleTapDoubleClicks",
     .game = [] { return tapGame(0); },
     .ticks = 8,
     .input = "2 touch-began 0 100 100\n3 touch-ended 0 100 100\n5 touch-began 0 100 100 2\n"
              "6 touch-ended 0 100 100\n",
     .expect = {{2, "globals[0]", 1}, {2, "globals[1]", 0}, {8, "globals[0]", 1}, {8, "globals[1]", 1}}},
    {.name = "TapCountOutOfRangeIsRefused",
     .game = [] { return tapGame(0); },
     .input = "1 touch-began 0 100 100 0\n",
     .status = 2},
};

INSTANTIATE_TEST_SUITE_P(InputDevices, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_InputDevices_test
