// Events of the system object played by the runner: global values counted
// tick by tick, a comparison, nested blocks switched off and on, expressions
// with precedence, string functions and number parsing, and a fast loop.
#include <string>
#include <utility>
#include <vector>

#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_SystemEvents_test {

namespace {

using namespace dwzw;

std::vector<Token> operator+(std::vector<Token> a, const std::vector<Token>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

enum : size_t {
    COUNT,
    REACHED,
    INNER_OFF,
    OUTER_OFF,
    OUTER_ON,
    INNER_ON,
    OUTER,
    OUTER_BODY,
    INNER,
    INNER_BODY,
    INNER_END,
    OUTER_END,
    EXPRESSIONS,
    START_LOOP,
    ON_LOOP
};

// Globals: 1 ticks, 2 set once 1 reaches 5, 3 and 4 count while the outer
// and the inner block are active, 5 and 6 expressions, 7 a length, 8 the
// sum of a fast loop's indexes + 1. Strings: 1 a prefix, 2 a number as text,
// 3 a label with the tick.
std::vector<Group> systemGroups(int32_t toInnerOff, int32_t toOuterOff, int32_t toOuterOn, int32_t toInnerOn) {
    std::vector<Group> g(ON_LOOP + 1);
    g[COUNT] = {.conditions = {always()}, .actions = {addToGlobalValue(1, {num(1)})}};
    g[REACHED] = {.conditions = {globalValueIs(1, cmp::greaterOrEqual, {num(5)})},
                  .actions = {setGlobalValue(2, {num(1)})}};
    g[INNER_OFF] = {.conditions = {globalValueIs(1, cmp::equal, {num(2)})}, .actions = {deactivateGroup(toInnerOff)}};
    g[OUTER_OFF] = {.conditions = {globalValueIs(1, cmp::equal, {num(4)})}, .actions = {deactivateGroup(toOuterOff)}};
    g[OUTER_ON] = {.conditions = {globalValueIs(1, cmp::equal, {num(6)})}, .actions = {activateGroup(toOuterOn)}};
    g[INNER_ON] = {.conditions = {globalValueIs(1, cmp::equal, {num(8)})}, .actions = {activateGroup(toInnerOn)}};
    g[OUTER] = {.conditions = {blockOpen(0)}};
    g[OUTER_BODY] = {.conditions = {always()}, .actions = {addToGlobalValue(3, {num(1)})}};
    g[INNER] = {.conditions = {blockOpen(0)}};
    g[INNER_BODY] = {.conditions = {always()}, .actions = {addToGlobalValue(4, {num(1)})}};
    g[INNER_END] = {.conditions = {blockClose()}};
    g[OUTER_END] = {.conditions = {blockClose()}};
    const std::vector<Token> string1 = functionCall(expr::globalString, {{num(1)}});
    const std::vector<Token> string3 = functionCall(expr::globalString, {{num(3)}});
    g[EXPRESSIONS] = {
        .conditions = {always()},
        .actions = {
            // "0x1F"
            setGlobalString(1, functionCall(expr::left, {{str("0x1Fzz")}, {num(4)}})),
            // Val("0x1F") + 2 * 3 = 37
            setGlobalValue(5, functionCall(expr::val, {string1}) + std::vector{op(2), num(2), op(6), num(3)}),
            // (1 + 2) * 3 - 10 / 4 = 7
            setGlobalValue(6, {open(), num(1), op(2), num(2), close(), op(6), num(3), op(4), num(10), op(8), num(4)}),
            // Str$(Val("  -3.5") * 2) = "-7"
            setGlobalString(
                2, functionCall(expr::str, {functionCall(expr::val, {{str("  -3.5")}}) + std::vector{op(6), num(2)}})),
            // Upper$("tick ") + Str$(global 1)
            setGlobalString(3, functionCall(expr::upper, {{str("tick ")}}) + std::vector<Token>{op(2)} +
                                   functionCall(expr::str, {globalValueOf(1)})),
            setGlobalValue(7, functionCall(expr::len, {string3})),
        }};
    g[START_LOOP] = {.conditions = {always()}, .actions = {startLoop("count", {num(3)})}};
    g[ON_LOOP] = {
        .conditions = {onLoop("count")},
        .actions = {addToGlobalValue(8, functionCall(expr::loopIndex, {{str("count")}}) + std::vector{op(2), num(1)})}};
    return g;
}

Application systemEvents() {
    Application a;
    a.globalValues = {0, 0, 0, 0, 0, 0, 0, 0};
    a.globalStrings = {"", "", ""};
    EventProgram p;
    p.nConditions.fill(40);
    // The block references depend on where the records lie, which they do
    // not change: lay the program out once, then point them.
    p.groups = systemGroups(0, 0, 0, 0);
    const EventLayout l = eventLayout(p, a.unicode);
    auto ref = [&](size_t from, size_t block) {
        // The action follows the group's one condition; its parameter
        // follows the action's 14-byte header.
        return static_cast<int32_t>(l.groups[block]) - static_cast<int32_t>(l.events[from][1] + 14);
    };
    p.groups = systemGroups(ref(INNER_OFF, INNER), ref(OUTER_OFF, OUTER), ref(OUTER_ON, OUTER), ref(INNER_ON, INNER));
    Frame f{.name = "System"};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

std::vector<Seen> systemExpectations() {
    // Per tick: globals 1, 2, 3, 4 and 8.
    const int counts[][5] = {{1, 0, 1, 1, 6},  {2, 0, 2, 1, 12}, {3, 0, 3, 1, 18}, {4, 0, 3, 1, 24}, {5, 1, 3, 1, 30},
                             {6, 1, 4, 1, 36}, {7, 1, 5, 1, 42}, {8, 1, 6, 2, 48}, {9, 1, 7, 3, 54}};
    std::vector<Seen> seen;
    for (int t = 1; t <= 9; t++) {
        const int* c = counts[t - 1];
        seen.push_back({t, "globals[0]", c[0]});
        seen.push_back({t, "globals[1]", c[1]});
        seen.push_back({t, "globals[2]", c[2]});
        seen.push_back({t, "globals[3]", c[3]});
        seen.push_back({t, "globals[7]", c[4]});
        seen.push_back({t, "globalStrings[2]", "TICK " + std::to_string(t)});
    }
    seen.push_back({9, "globals[4]", 37});
    seen.push_back({9, "globals[5]", 7});
    seen.push_back({9, "globals[6]", 6});
    seen.push_back({9, "globalStrings[0]", "0x1F"});
    seen.push_back({9, "globalStrings[1]", "-7"});
    return seen;
}

// A score kept in global value 1: 1 point a tick, and 10 more a tick once
// the "Bonus" block, inactive at the start, is switched on after two
// seconds (120 ticks at 60 a second, counted in global value 2).
std::vector<Group> scoreGroups(int32_t toBonus) {
    return {
        {.conditions = {always()}, .actions = {addToGlobalValue(1, {num(1)}), addToGlobalValue(2, {num(1)})}},
        {.conditions = {globalValueIs(2, cmp::equal, {num(120)})}, .actions = {activateGroup(toBonus)}},
        {.conditions = {blockOpen(1)}},  // inactive at the start
        {.conditions = {always()}, .actions = {addToGlobalValue(1, {num(10)})}},
        {.conditions = {blockClose()}},
    };
}

Application scoreAndBonus() {
    Application a;
    a.globalValues = {0, 0};
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = scoreGroups(0);
    const EventLayout l = eventLayout(p, a.unicode);
    p.groups = scoreGroups(static_cast<int32_t>(l.groups[2]) - static_cast<int32_t>(l.events[1][1] + 14));
    Frame f{.name = "Score"};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    {.name = "SystemEventsCountCompareSwitchBlocksAndLoop",
     .game = systemEvents,
     .ticks = 9,
     .expect = systemExpectations()},
    {.name = "ScoreInAGlobalAndABonusBlockAfterTwoSeconds",
     .game = scoreAndBonus,
     .ticks = 122,
     .expect = {{1, "globals[0]", 1},
                {119, "globals[0]", 119},
                {120, "globals[0]", 130},
                {121, "globals[0]", 141},
                {122, "globals[0]", 152}}},
};

INSTANTIATE_TEST_SUITE_P(SystemEvents, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_SystemEvents_test
