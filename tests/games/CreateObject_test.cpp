// The create actions: at a place, relative to each selected parent, by name,
// and into a full object table.
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "games/GameCase.h"

namespace games_CreateObject_test {

namespace {

using namespace dwzw;

struct Game {
    Application a;
    int16_t ship = 0;
    int16_t dot = 0;
    int16_t counter = 0;
};

// Three ships at x 100, 150 and 200 (y 40), a dot object info made only by
// the events, and one group run once with the given first condition; with a
// counter after the dot when asked.
Application shipsAndDotsGroups(const std::function<std::vector<Group>(const Game&)>& groups, bool withCounter = false) {
    Game g;
    Application& a = g.a;
    int16_t blue = a.addImage(solidImage(10, 10, 0x2040FFFF));
    int16_t red = a.addImage(solidImage(4, 4, 0xFF0000FF));
    g.ship = a.add(Active{.name = "Ship", .images = {blue}});
    g.dot = a.add(Active{.name = "Dot",
                         .images = {red},
                         .oeFlags = oe::movements | oe::animations | oe::values | oe::sprite | oe::notCreatedAtStart});
    if (withCounter) g.counter = a.add(Counter{.name = "Picks"});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = groups(g);
    Frame f{.objects = {{.oi = g.ship, .x = 100, .y = 40},
                        {.oi = g.ship, .x = 150, .y = 40},
                        {.oi = g.ship, .x = 200, .y = 40},
                        {.oi = g.dot, .x = 0, .y = 0}}};
    if (withCounter) f.objects.push_back({.oi = g.counter, .x = 10, .y = 200});
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

Application shipsAndDots(const std::function<Group(const Game&)>& group) {
    return shipsAndDotsGroups([&group](const Game& g) { return std::vector<Group>{group(g)}; });
}

Param zone(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    std::vector<uint8_t> d;
    for (int16_t v : {left, top, right, bottom}) {
        d.push_back(static_cast<uint8_t>(v & 0xFF));
        d.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return rawParam(14, d);
}

Event createDot(const Game& g, int16_t parent, int16_t x, int16_t y) { return createObject(g.dot, x, y, parent); }

Application atAPlace() {
    return shipsAndDots(
        [](const Game& g) { return Group{.conditions = {once()}, .actions = {createDot(g, -1, 7, 9)}}; });
}

Application besideEachShip() {
    return shipsAndDots(
        [](const Game& g) { return Group{.conditions = {once()}, .actions = {createDot(g, g.ship, 5, 3)}}; });
}

// Only the ships with X >= 150 stay selected as parents.
Application besideTheShipsOnTheRight() {
    return shipsAndDots([](const Game& g) {
        return Group{.conditions = {xIs(g.ship, cmp::greaterOrEqual, {num(150)}), once()},
                     .actions = {createDot(g, g.ship, 5, 3)}};
    });
}

Application byName(const std::string& name) {
    return shipsAndDots([name](const Game&) {
        return Group{.conditions = {once()},
                     .actions = {action(act::createObjectByName, 0,
                                        {expression({str(name)}, 0, 45), positionParam(-1, 0, 60, 70)})}};
    });
}

// Forty dots a loop into the table's 300 slots.
Application intoAFullTable() {
    return shipsAndDots([](const Game& g) {
        Group group{.conditions = {always()}};
        for (int i = 0; i < 40; i++) group.actions.push_back(createDot(g, -1, 7, 9));
        return group;
    });
}

Event createAt(const Game& g, int16_t x, int16_t y) { return createDot(g, -1, x, y); }

Application activesInAZone() {
    return shipsAndDots([](const Game& g) {
        return Group{.conditions = {polledCondition(cnd::selectActivesInZone, 0, {zone(120, 0, 300, 100)}), once()},
                     .actions = {createDot(g, g.ship, 5, 3)}};
    });
}

// The count is taken when the condition is asked: in the first loop the
// second group sees three ships and creates a dot, so the third sees four
// actives; in the next loop the first group sees the four.
Application countingActives() {
    return shipsAndDotsGroups([](const Game& g) {
        auto count = [](int n) {
            return polledCondition(cnd::compareActiveCount, 0, {expression({num(n)}, cmp::equal)});
        };
        return std::vector<Group>{{.conditions = {count(4), once()}, .actions = {createAt(g, 2, 2)}},
                                  {.conditions = {count(3), once()}, .actions = {createAt(g, 1, 1)}},
                                  {.conditions = {count(3), once()}, .actions = {createAt(g, 4, 4)}}};
    });
}

Application emptyZones() {
    return shipsAndDotsGroups([](const Game& g) {
        auto none = [](Param z) { return polledCondition(cnd::noActiveInZone, 0, {z}); };
        return std::vector<Group>{
            {.conditions = {none(zone(90, 30, 110, 50)), once()}, .actions = {createAt(g, 2, 2)}},
            {.conditions = {none(zone(0, 100, 50, 200)), once()}, .actions = {createAt(g, 3, 3)}},
            // The right edge is outside: x 150 is not in 100..150.
            {.conditions = {none(zone(101, 0, 150, 100)), once()}, .actions = {createAt(g, 5, 5)}}};
    });
}

Application oneActiveAtRandom() {
    return shipsAndDots([](const Game& g) {
        return Group{.conditions = {polledCondition(cnd::pickActive), once()}, .actions = {createDot(g, g.ship, 5, 3)}};
    });
}

// The second ship: slot 1, creation number 2.
Application fromFixedValues() {
    return shipsAndDotsGroups([](const Game& g) {
        auto fixed = [](int32_t v) { return polledCondition(cnd::pickActiveFromFixed, 0, {expression({num(v)})}); };
        return std::vector<Group>{
            {.conditions = {fixed((2 << 16) | 1), once()}, .actions = {createDot(g, g.ship, 5, 3)}},
            {.conditions = {fixed((3 << 16) | 1), once()}, .actions = {createAt(g, 1, 1)}},
            {.conditions = {fixed((2 << 16) | 299), once()}, .actions = {createAt(g, 2, 2)}}};
    });
}

// Only the ships at x 150 and 200 pass the first condition; the first ship
// (slot 0, creation number 1) is then no longer among them.
Application fromFixedValuesOfFilteredShips() {
    return shipsAndDotsGroups([](const Game& g) {
        auto fixed = [](int32_t v) { return polledCondition(cnd::pickActiveFromFixed, 0, {expression({num(v)})}); };
        auto onTheRight = [&g] { return xIs(g.ship, cmp::greaterOrEqual, {num(150)}); };
        return std::vector<Group>{
            {.conditions = {onTheRight(), fixed((1 << 16) | 0), once()}, .actions = {createAt(g, 1, 1)}},
            {.conditions = {onTheRight(), fixed((2 << 16) | 1), once()}, .actions = {createDot(g, g.ship, 5, 3)}}};
    });
}

// One ship picked at random, and a counter of the same event.
Application oneActiveAtRandomAndACounter() {
    return shipsAndDotsGroups(
        [](const Game& g) {
            return std::vector<Group>{{.conditions = {polledCondition(cnd::pickActive), once()},
                                       .actions = {createDot(g, g.ship, 5, 3), addToCounter(g.counter, {num(1)})}}};
        },
        true);
}

const GameCase kCases[] = {
    {.name = "SelectActivesInAZone",
     .game = activesInAZone,
     .ticks = 1,
     .expect = {{1, "objects.size", 5}, {1, "objects[3].x", 205}, {1, "objects[4].x", 155}}},
    {.name = "CountActives",
     .game = countingActives,
     .ticks = 2,
     .expect = {{1, "objects.size", 4}, {1, "objects[3].x", 1}, {2, "objects.size", 5}, {2, "objects[4].x", 2}}},
    {.name = "NoActiveInAZone",
     .game = emptyZones,
     .ticks = 1,
     .expect = {{1, "objects.size", 5}, {1, "objects[3].x", 3}, {1, "objects[4].x", 5}}},
    {.name = "PickOneActiveAtRandom", .game = oneActiveAtRandom, .ticks = 2, .expect = {{2, "objects.size", 4}}},
    {.name = "PickedAtRandomTheCounterStillCounts",
     .game = oneActiveAtRandomAndACounter,
     .ticks = 1,
     .expect = {{1, "objects.size", 5}, {1, "objects[3].name", "Picks"}, {1, "objects[3].value", 1}}},
    {.name = "PickFromAFixedValueOnlyAmongTheFiltered",
     .game = fromFixedValuesOfFilteredShips,
     .ticks = 1,
     .expect = {{1, "objects.size", 4}, {1, "objects[3].x", 155}}},
    {.name = "PickFromAFixedValue",
     .game = fromFixedValues,
     .ticks = 1,
     .expect = {{1, "objects.size", 4}, {1, "objects[3].x", 155}}},
    {.name = "CreateAtAPlace",
     .game = atAPlace,
     .ticks = 2,
     .expect = {{1, "objects.size", 4},
                {1, "objects[3].name", "Dot"},
                {1, "objects[3].x", 7},
                {1, "objects[3].y", 9},
                {2, "objects.size", 4}}},
    {.name = "CreateBesideEachParent",
     .game = besideEachShip,
     .ticks = 1,
     // One pass of the actions per parent, in the order of the ships' chain.
     .expect = {{1, "objects.size", 6},
                {1, "objects[3].x", 205},
                {1, "objects[4].x", 155},
                {1, "objects[5].x", 105},
                {1, "objects[5].y", 43}}},
    {.name = "CreateBesideTheSelectedParents",
     .game = besideTheShipsOnTheRight,
     .ticks = 1,
     .expect = {{1, "objects.size", 5}, {1, "objects[3].x", 205}, {1, "objects[4].x", 155}}},
    {.name = "CreateByNameInAnyCase",
     .game = [] { return byName("dOT"); },
     .ticks = 1,
     .expect = {{1, "objects.size", 4}, {1, "objects[3].name", "Dot"}, {1, "objects[3].x", 60}}},
    {.name = "CreateByUnknownName",
     .game = [] { return byName("Dots"); },
     .ticks = 1,
     .expect = {{1, "objects.size", 3}}},
    {.name = "CreateIntoAFullTable",
     .game = intoAFullTable,
     .ticks = 9,
     .expect = {{7, "objects.size", 283}, {8, "objects.size", 300}, {9, "objects.size", 300}}},
};

INSTANTIATE_TEST_SUITE_P(CreateObject, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_CreateObject_test
