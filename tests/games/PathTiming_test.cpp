// A path walker played by the runner: how far a timer-based walker goes in
// a loop that follows a stall or a damaged timer base, and in how many loops
// the node and end-of-path conditions hold on a real path.
#include <cmath>
#include <string>

#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_PathTiming_test {

namespace {

constexpr int32_t TIMER_BASED = 0x8000;  // the frame's movements follow the clock

dwzw::PathStepDef step(int dx, int speed) {
    return {.speed = static_cast<uint8_t>(speed),
            .dir = static_cast<uint8_t>(dx > 0 ? 0 : 16),
            .dx = static_cast<int16_t>(dx),
            .cosinus = static_cast<int16_t>(dx > 0 ? 16384 : -16384),
            .length = static_cast<int16_t>(std::abs(dx))};
}

// Ticks of 20 ms; a walker from x 100 goes right 64 pixels and back, over
// and over, at speed 16: 2 pixels for each 20 ms of a timer base of 50.
dwzw::Application timedWalker(int32_t timerBase) {
    using namespace dwzw;
    Application a;
    a.header.frameRate = 50;
    int16_t img = a.addImage(solidImage(8, 8, 0x00FF00FF));
    int16_t o = a.add(Active{
        .name = "Walker", .images = {img}, .movements = {Path{.loop = true, .steps = {step(64, 16), step(-64, 16)}}}});
    Frame f{.width = 320, .height = 240, .flags = TIMER_BASED, .name = "Timed", .mvtTimerBase = timerBase};
    f.objects = {{.oi = o, .x = 100, .y = 50}};
    a.frames.push_back(f);
    return a;
}

dwzw::Application walkerOnTime() { return timedWalker(50); }
// A base far beyond any frame rate counts as the highest, 1000: 20 times
// 50, 40 pixels a tick.
dwzw::Application walkerOfADamagedBase() { return timedWalker(2000000000); }

// Two steps of 20 pixels to the right at speed 16 (2 pixels a tick): the
// node between them is reached at tick 10, the end of the path at tick 20.
// Each loop the node condition holds adds 1 to global value 1, each loop
// the end condition holds 1 to global value 2.
dwzw::Application nodesCounted() {
    using namespace dwzw;
    Application a;
    a.header.frameRate = 50;
    int16_t img = a.addImage(solidImage(8, 8, 0x00FFFFFF));
    int16_t o =
        a.add(Active{.name = "Walker", .images = {img}, .movements = {Path{.steps = {step(20, 16), step(20, 16)}}}});
    EventProgram p;
    // Behind an always-true condition the path conditions are asked every
    // loop; first in their event they would be raised by the walker instead.
    p.groups.push_back(
        {.conditions = {always(), condition(cnd::pathNodeReached, o)}, .actions = {addToGlobalValue(1, {num(1)})}});
    p.groups.push_back(
        {.conditions = {always(), condition(cnd::pathEndReached, o)}, .actions = {addToGlobalValue(2, {num(1)})}});
    Frame f{.width = 320, .height = 240, .name = "Nodes"};
    f.objects = {{.oi = o, .x = 100, .y = 50}};
    f.events = eventChunk(p, a.unicode);
    a.globalValues = {0, 0};
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    // The first loop is measured from the frame's set-up, in the same tick:
    // it lasts 0 ms. Tick 5 lasts an hour more; one loop counts at most 5 s
    // of it: 250 ticks' worth, 500 pixels along the 128-pixel tour. From
    // x 106 (offset 6) the walker reaches offset 506 = 3 x 128 + 122, on its
    // way back: x 106.
    {.name = "TimedPathCatchesUpAtMostFiveSecondsAfterAStall",
     .game = walkerOnTime,
     .ticks = 7,
     .input = "5 stall 3600000\n",
     .expect = {{1, "objects[0].x", 100},
                {2, "objects[0].x", 102},
                {4, "objects[0].x", 106},
                {5, "objects[0].x", 106},
                {5, "objects[0].dir", 16},
                {6, "objects[0].x", 104},
                {7, "objects[0].x", 102}}},
    // Offsets 40 a tick from x 100 after the first loop: 40 (x 140), 80
    // (x 148), 120 (x 108).
    {.name = "TimedPathWithADamagedTimerBaseMovesAtTheHighestRate",
     .game = walkerOfADamagedBase,
     .ticks = 4,
     .expect = {{2, "objects[0].x", 140}, {3, "objects[0].x", 148}, {4, "objects[0].x", 108}}},
    // In play the walker clears its node mark at the start of every loop:
    // a node holds in the loop it is reached in only. Nothing clears the
    // end-of-path mark: the end holds in its loop and the next.
    {.name = "NodeHoldsOneLoopAndTheEndOfThePathTwo",
     .game = nodesCounted,
     .ticks = 23,
     .expect = {{9, "globals[0]", 0},
                {10, "objects[0].x", 120},
                {10, "globals[0]", 1},
                {11, "globals[0]", 1},
                {19, "globals[0]", 1},
                {19, "globals[1]", 0},
                {20, "objects[0].x", 140},
                {20, "globals[0]", 2},
                {20, "globals[1]", 1},
                {21, "globals[0]", 2},
                {21, "globals[1]", 2},
                {23, "globals[0]", 2},
                {23, "globals[1]", 2}}},
};

INSTANTIATE_TEST_SUITE_P(PathTiming, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_PathTiming_test
