// Events driven by time and by touches: a global value counts the loops, an
// object is created every 200 ms (ten ticks at 50 frames a second), a click
// counts in a second global value and a click on the box in a third.
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_TimerAndClick_test {

namespace {

constexpr int16_t CLICK_PARAM = 32;  // a click code: 0 single, 0x100 double

dwzw::Application timerAndClick() {
    using namespace dwzw;
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    a.header.frameRate = 50;
    a.globalValues = {0, 0, 0};
    int16_t grey = a.addImage(solidImage(20, 20, 0x808080FF));
    int16_t red = a.addImage(solidImage(4, 4, 0xFF0000FF));
    int16_t box = a.add(Active{.name = "Box", .images = {grey}});
    // Placed in the frame but made only by the events.
    int16_t dot =
        a.add(Active{.name = "Dot",
                     .images = {red},
                     .oeFlags = oe::movements | oe::animations | oe::values | oe::sprite | oe::notCreatedAtStart});

    EventProgram p;
    p.nConditions.fill(40);
    auto addToGlobal = [](int number) { return addToGlobalValue(number, {num(1)}); };
    p.groups.push_back({.conditions = {always()}, .actions = {addToGlobal(1)}});
    p.groups.push_back({.conditions = {every(200)}, .actions = {createObject(dot, 10, 10)}});
    p.groups.push_back(
        {.conditions = {condition(cnd::click, 0, {shortParam(CLICK_PARAM, 0)})}, .actions = {addToGlobal(2)}});
    p.groups.push_back(
        {.conditions = {condition(cnd::clickOnObject, 0, {shortParam(CLICK_PARAM, 0), objectParam(box, kind::active)})},
         .actions = {addToGlobal(3)}});

    Frame f{.width = 320,
            .height = 240,
            .name = "Clicks",
            .objects = {{.oi = box, .x = 100, .y = 100}, {.oi = dot, .x = 0, .y = 0}}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

// A zone parameter: left, top, right, bottom.
dwzw::Param zone(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    std::vector<uint8_t> d;
    for (int16_t v : {left, top, right, bottom}) {
        d.push_back(static_cast<uint8_t>(v & 0xFF));
        d.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return dwzw::rawParam(14, d);
}

// Polled mouse conditions count ticks in globals 1 to 3: the button down,
// the mouse in the zone (0, 0)-(50, 50), the mouse over the box; a click in
// that zone counts in global 4.
dwzw::Application mouseConditions() {
    using namespace dwzw;
    Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    a.globalValues = {0, 0, 0, 0};
    int16_t grey = a.addImage(solidImage(20, 20, 0x808080FF));
    int16_t box = a.add(Active{.name = "Box", .images = {grey}});
    EventProgram p;
    p.nConditions.fill(40);
    auto addToGlobal = [](int number) { return addToGlobalValue(number, {num(1)}); };
    p.groups.push_back({.conditions = {polledCondition(cnd::mouseButtonDown)}, .actions = {addToGlobal(1)}});
    p.groups.push_back(
        {.conditions = {polledCondition(cnd::mouseInZone, 0, {zone(0, 0, 50, 50)})}, .actions = {addToGlobal(2)}});
    p.groups.push_back({.conditions = {polledCondition(cnd::mouseOverObject, 0, {objectParam(box, kind::active)})},
                        .actions = {addToGlobal(3)}});
    p.groups.push_back(
        {.conditions = {condition(cnd::clickInZone, 0, {shortParam(CLICK_PARAM, 0), zone(0, 0, 50, 50)})},
         .actions = {addToGlobal(4)}});
    Frame f{.width = 320, .height = 240, .objects = {{.oi = box, .x = 100, .y = 100}}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const char* const kDrag =
    "2 touch-began 0 10 10\n"
    "4 touch-moved 0 110 110\n"
    "5 touch-ended 0 300 200\n"
    "6 touch-began 0 50 10\n"
    "7 touch-ended 0 50 10\n"
    "8 touch-began 0 49 49\n"
    "9 touch-ended 0 49 49\n";

// Taps: on the box at tick 5, beside it at tick 15, a drag from the box that
// ends outside at tick 25 (clicks count where the finger came down).
const char* const kTaps =
    "5 touch-began 0 110 110\n"
    "6 touch-ended 0 110 110\n"
    "15 touch-began 0 300 200\n"
    "15 touch-ended 0 300 200\n"
    "25 touch-began 0 119 119\n"
    "26 touch-moved 0 200 50\n"
    "27 touch-ended 0 210 60\n";

const GameCase kCases[] = {
    {.name = "TimerCreatesAndClicksCount",
     .game = timerAndClick,
     .ticks = 30,
     .input = kTaps,
     .expect = {{1, "globals[0]", 1},
                {30, "globals[0]", 30},
                // The every-200-ms event creates a dot on ticks 1, 11 and 21.
                {1, "objects.size", 2},
                {10, "objects.size", 2},
                {11, "objects.size", 3},
                {20, "objects.size", 3},
                {21, "objects.size", 4},
                {30, "objects.size", 4},
                {11, "objects[2].name", "Dot"},
                {11, "objects[2].x", 10},
                {11, "objects[2].y", 10},
                // A click anywhere counts; on the box it counts twice.
                {4, "globals[1]", 0},
                {5, "globals[1]", 1},
                {5, "globals[2]", 1},
                {5, "mouse.down", true},
                {5, "mouse.x", 110},
                {6, "mouse.down", false},
                {14, "globals[1]", 1},
                {15, "globals[1]", 2},
                {15, "globals[2]", 1},
                {15, "mouse.down", false},
                {15, "mouse.x", 300},
                {25, "globals[1]", 3},
                {25, "globals[2]", 2},
                {26, "mouse.x", 200},
                {26, "mouse.down", true},
                {27, "mouse.x", 210},
                {30, "globals[1]", 3},
                {30, "globals[2]", 2}}},
    {.name = "MouseConditionsFollowTheTouch",
     .game = mouseConditions,
     .ticks = 9,
     .input = kDrag,
     // The mouse starts at (0, 0), inside the zone.
     .expect = {{1, "globals[0]", 0},
                {2, "globals[0]", 1},
                {4, "globals[0]", 3},
                {5, "globals[0]", 3},
                {1, "globals[1]", 1},
                {3, "globals[1]", 3},
                {4, "globals[1]", 3},
                {5, "globals[2]", 1},
                {3, "globals[2]", 0},
                {4, "globals[2]", 1},
                {2, "globals[3]", 1},
                {6, "globals[3]", 1},
                {8, "globals[3]", 2}}},
};

INSTANTIATE_TEST_SUITE_P(TimerAndClick, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_TimerAndClick_test
