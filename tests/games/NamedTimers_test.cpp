// Named timers played by the runner: a beat whose own event sets the timer
// back, through a stalled loop.
#include <string>
#include <vector>

#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_NamedTimers_test {

namespace {

using namespace dwzw;

// At 50 loops a second, a named timer beats every 250 ms from the start of
// the frame, without end; each beat counts in global 1 and sets the timer
// back to 0. Global 2 holds the timer.
Application beatSettingTheTimerBack() {
    Application a;
    a.header.frameRate = 50;
    a.globalValues = {0, 0};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back(
        {.conditions = {condition(cnd::startOfFrame)},
         .actions = {action(act::namedTimerRepeating, 0,
                            {timeParam(0), expression({num(0)}), timeParam(250), expression({str("Beat")}, 0, 45)})}});
    p.groups.push_back({.conditions = {condition(cnd::onNamedTimer, 0, {expression({str("beat")}, 0, 45)})},
                        .actions = {addToGlobalValue(1, {num(1)}), action(act::setTimer, 0, {timeParam(0)})}});
    p.groups.push_back({.conditions = {always()}, .actions = {setGlobalValue(2, functionCall(expr::timerValue))}});
    Frame f{.width = 320, .height = 240};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    // The fifth loop comes 1080 ms into the frame: the beat due at 250 fires
    // and sets the timer to 0, so the beats due at 500, 750 and 1000 are no
    // longer due. The next one comes 500 ms later, in the thirtieth loop.
    {.name = "ABeatThatSetsTheTimerBackEndsTheCatchUp",
     .game = beatSettingTheTimerBack,
     .ticks = 30,
     .input = "5 stall 1000\n",
     .expect = {{1, "globals[0]", 1},
                {4, "globals[0]", 1},
                {4, "globals[1]", 60},
                {5, "globals[0]", 2},
                {5, "globals[1]", 0},
                {29, "globals[0]", 2},
                {29, "globals[1]", 480},
                {30, "globals[0]", 3}}},
};

INSTANTIATE_TEST_SUITE_P(NamedTimers, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_NamedTimers_test
