// A frame whose level objects become the frame's objects: visible and hidden
// ones are created at their level position and layer; a hidden question, an
// object that waits for an action and one placed by another object are not.
#include "games/GameCase.h"

namespace games_LevelObjects_test {

namespace {

using namespace dwzw;

Application levelObjects() {
    Application a;
    a.add(Active{.handle = 1, .name = "Hero"});
    a.add(Plain{.handle = 2, .name = "Ghost", .visible = false});
    a.add(Plain{.handle = 3, .type = kind::text, .name = "Score text", .oeFlags = oe::sprite});
    a.add(Plain{.handle = 4, .type = kind::question, .name = "Quiz", .oeFlags = oe::sprite, .visible = false});
    a.add(Plain{.handle = 5, .name = "Later", .oeFlags = 0x230 | oe::notCreatedAtStart});
    a.frames.push_back({.layers = {Layer{}, Layer{}},
                        .objects = {{.oi = 1, .x = 100, .y = 50, .layer = 1},
                                    {.oi = 2, .x = 10, .y = 20},
                                    {.oi = 3, .x = 300, .y = 8},
                                    {.oi = 4, .x = 5, .y = 5},
                                    {.oi = 5, .x = 1, .y = 1},
                                    {.oi = 1, .x = 7, .y = 7, .parentType = 2}}});
    return a;
}

// The expected object at a place of the third tick's list.
std::vector<Seen> object(int i, int number, int oi, const char* name, int type, int x, int y, int layer) {
    std::string o = "objects[" + std::to_string(i) + "].";
    return {{3, o + "number", number}, {3, o + "oi", oi}, {3, o + "name", name},  {3, o + "type", type},
            {3, o + "x", x},           {3, o + "y", y},   {3, o + "layer", layer}};
}

std::vector<Seen> created() {
    std::vector<Seen> rows = {{3, "objects.size", 3},
                              // Only the object with alterable values shows them.
                              {3, "objects[0].values.size", 26},
                              {3, "objects[1].values", nullptr}};
    for (const auto& r : {object(0, 0, 1, "Hero", 2, 100, 50, 1), object(1, 1, 2, "Ghost", 2, 10, 20, 0),
                          object(2, 2, 3, "Score text", 3, 300, 8, 0)})
        rows.insert(rows.end(), r.begin(), r.end());
    return rows;
}

const GameCase kCases[] = {
    {.name = "CreatedWithTheFrame",
     .game = levelObjects,
     .ticks = 3,
     .input = "2 joystick 0x10\n",
     .expect = created()},
};

INSTANTIATE_TEST_SUITE_P(LevelObjects, GameCases, testing::ValuesIn(kCases), caseName);

}  // namespace

}  // namespace games_LevelObjects_test
