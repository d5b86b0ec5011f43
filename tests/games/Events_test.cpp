// Events played by the runner: an always event changes a global value every
// tick.
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_Events_test {

namespace {

dwzw::Application globalEveryTick() {
    using namespace dwzw;
    Application a;
    a.globalValues = {10, 0};
    EventProgram p;
    p.nConditions.fill(40);
    // Global value 1 (counted from 1) plus 2; global value 2 becomes 7.
    p.groups.push_back(
        {.conditions = {always()}, .actions = {addToGlobalValue(1, {num(2)}), setGlobalValue(2, {num(7)})}});
    Frame f{.name = "Events"};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    {.name = "AlwaysEventAddsToAGlobalEveryTick",
     .game = globalEveryTick,
     .ticks = 3,
     .expect = {{1, "globals[0]", 12}, {2, "globals[0]", 14}, {3, "globals[0]", 16}, {3, "globals[1]", 7}}},
};

INSTANTIATE_TEST_SUITE_P(Events, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_Events_test
