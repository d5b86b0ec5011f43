// The create actions: at a place, relative to each selected parent, by name,
// and into a full object table.
#include "dwzwriter/Events.h"
#include "games/GameCase.h"

namespace {

using namespace dwzw;

struct Game {
    Application a;
    int16_t ship = 0;
    int16_t dot = 0;
};

// Three ships at x 100, 150 and 200 (y 40), a dot object info made only by
// the events, and one group run once with the given first condition.
Application shipsAndDots(const std::function<Group(const Game&)>& group) {
    Game g;
    Application& a = g.a;
    int16_t blue = a.addImage(solidImage(10, 10, 0x2040FFFF));
    int16_t red = a.addImage(solidImage(4, 4, 0xFF0000FF));
    g.ship = a.add(Active{.name = "Ship", .images = {blue}});
    g.dot = a.add(Active{.name = "Dot",
                         .images = {red},
                         .oeFlags = oe::movements | oe::animations | oe::values | oe::sprite | oe::notCreatedAtStart});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back(group(g));
    Frame f{.objects = {{.oi = g.ship, .x = 100, .y = 40},
                        {.oi = g.ship, .x = 150, .y = 40},
                        {.oi = g.ship, .x = 200, .y = 40},
                        {.oi = g.dot, .x = 0, .y = 0}}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

Event always(Event e) {
    e.flags = 0x20;
    return e;
}
Event once() { return always(condition(-1, -6)); }

Event createDot(const Game& g, int16_t parent, int16_t x, int16_t y) {
    return action(-5, 0, g.dot, {createParam(g.dot, parent, parent == -1 ? 0 : 2, x, y)});
}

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
        return Group{.conditions = {always(condition(2, -17, g.ship, {expression({num(150)}, 4)})), once()},
                     .actions = {createDot(g, g.ship, 5, 3)}};
    });
}

Application byName(const std::string& name) {
    return shipsAndDots([name](const Game&) {
        return Group{.conditions = {once()},
                     .actions = {action(-5, 1, 0, {expression({str(name)}, 0, 45), positionParam(-1, 0, 60, 70)})}};
    });
}

// Forty dots a loop into the table's 300 slots.
Application intoAFullTable() {
    return shipsAndDots([](const Game& g) {
        Group group{.conditions = {always(condition(-1, -1))}};
        for (int i = 0; i < 40; i++) group.actions.push_back(createDot(g, -1, 7, 9));
        return group;
    });
}

const GameCase kCases[] = {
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
