// Texts shown by the events: displayed at a place (the text already standing
// there shows the new paragraph instead of a second one), flashing, and read
// back through their expressions.
#include "dwzwriter/Events.h"
#include "dwzwriter/Objects.h"
#include "games/GameCase.h"

namespace {

using namespace dwzw;

Event polled(Event e) {
    e.flags |= 0x20;
    return e;
}
Event loopIs(int value) {
    return polled(condition(-1, -8, 0, {expression({num(1)}, 0, 52), expression({num(value)}, 0)}));
}
Event setGlobal(int n, std::vector<Token> value) {
    return action(-1, 3, 0, {expression({num(n)}, 0, 59), expression(std::move(value))});
}

// Global 1 counts the loops. Loop 1 displays paragraph 1 at (10, 10), loop 2
// paragraph 2 at the same place, loop 3 paragraph 0 flashing at (50, 50);
// loop 4 shows the next paragraph on every text. Global 2 holds the first
// text's paragraph number (from 1), global 3 its paragraph count, global 4
// the third paragraph's text read as a number ("12" + "3").
Application displayedTexts() {
    Application a;
    a.header.frameRate = 50;
    a.globalValues = {0, 0, 0, 0};
    ObjectInfo info = objectInfo(Text{.name = "Msg", .text = "zero", .oeFlags = oe::sprite | oe::notCreatedAtStart});
    info.common->texts->texts = {{0, 0, 0, "zero"}, {0, 0, 0, "one"}, {0, 0, 0, "123"}};
    int16_t msg = a.add(info);
    EventProgram p;
    p.nConditions.fill(40);
    auto place = [](int16_t x, int16_t y) { return positionParam(-1, 0, x, y); };
    auto paragraph = [](int16_t n) { return shortParam(31, n); };
    p.groups.push_back({.conditions = {polled(condition(-1, -1))},
                        .actions = {action(-1, 5, 0, {expression({num(1)}, 0, 59), expression({num(1)})})}});
    p.groups.push_back({.conditions = {loopIs(1)}, .actions = {action(3, 81, msg, {place(10, 10), paragraph(1)})}});
    p.groups.push_back({.conditions = {loopIs(2)}, .actions = {action(3, 81, msg, {place(10, 10), paragraph(2)})}});
    p.groups.push_back(
        {.conditions = {loopIs(3)}, .actions = {action(3, 82, msg, {place(50, 50), paragraph(0), intParam(25, 100)})}});
    p.groups.push_back({.conditions = {loopIs(4)}, .actions = {action(3, 86, msg)}});
    p.groups.push_back({.conditions = {polled(condition(-1, -1))},
                        .actions = {setGlobal(2, {object(3, 80, msg)}), setGlobal(3, {object(3, 84, msg)}),
                                    setGlobal(4, {object(3, 83, msg)})}});
    Frame f{.width = 320, .height = 240};
    f.objects = {{.oi = msg, .x = 0, .y = 0}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

const GameCase kCases[] = {
    {.name = "TextsDisplayedAtAPlace",
     .game = displayedTexts,
     .ticks = 5,
     .expect = {{1, "objects.size", 1},
                {1, "objects[0].type", 3},
                {1, "objects[0].x", 10},
                {1, "objects[0].y", 10},
                {1, "globals[1]", 2},
                {1, "globals[2]", 3},
                {1, "globals[3]", 0},
                // The same place: the text there shows paragraph 2.
                {2, "objects.size", 1},
                {2, "globals[1]", 3},
                {2, "globals[3]", 123},
                {3, "objects.size", 2},
                {3, "objects[1].x", 50},
                {5, "objects.size", 2}}},
};

INSTANTIATE_TEST_SUITE_P(TextRoutines, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace
