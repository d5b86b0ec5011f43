// The pure rules of a scroll: the first layer's scaled movement and the
// redraw it asks for.
#include "runtime/ScrollRules.h"

#include <gtest/gtest.h>

namespace runtime_ScrollRules_test {

namespace {

struct MoveCase {
    const char* name;
    int oldX, newX;
    float coefX;
    int oldY, newY;
    float coefY;
    // Distances are given as positive amounts, one field for each way: going from 50 to 20 is left
    // 30 with right 0.
    int right, left, down, up;
    bool movedX, movedY;
};

// The two axes round differently. From 0 to 3 at coefficient 0.5 is 1.5, which gives 2 across but
// 1 down. The moved flags follow the scaled result: 0 to 1 down at 0.5 ends at 0, so movedY is
// false although the position changed.
const MoveCase kMoves[] = {
    {"right by 10", 0, 10, 1, 0, 0, 1, 10, 0, 0, 0, true, false},
    {"left and up", 50, 20, 1, 40, 10, 1, 0, 30, 0, 30, true, true},
    {"half speed rounds halves away from zero", 0, 3, 0.5f, 0, 0, 1, 2, 0, 0, 0, true, false},
    {"half speed to the left of zero", 0, -3, 0.5f, 0, 0, 1, 0, 2, 0, 0, true, false},
    {"vertical half speed truncates: 0 to 1 stays", 0, 0, 1, 0, 1, 0.5f, 0, 0, 0, 0, false, false},
    {"vertical half speed 0 to 3 moves 1", 0, 0, 1, 0, 3, 0.5f, 0, 0, 1, 0, false, true},
    {"no movement", 7, 7, 1, 9, 9, 1, 0, 0, 0, 0, false, false},
};

TEST(ScrollRules, ScaledMovement) {
    for (const MoveCase& c : kMoves) {
        ScrollMove m = scaledScroll(c.oldX, c.newX, c.coefX, c.oldY, c.newY, c.coefY);
        EXPECT_EQ(m.right, c.right) << c.name;
        EXPECT_EQ(m.left, c.left) << c.name;
        EXPECT_EQ(m.down, c.down) << c.name;
        EXPECT_EQ(m.up, c.up) << c.name;
        EXPECT_EQ(m.movedX, c.movedX) << c.name;
        EXPECT_EQ(m.movedY, c.movedY) << c.name;
    }
}

struct RedrawCase {
    const char* name;
    ScrollMove move;
    int flags;
};

TEST(ScrollRules, RedrawFlags) {
    // A window of 640 x 480: a quarter is 160 x 120.
    const RedrawCase cases[] = {
        {"three quarters of the width: the mask is rebuilt", {.right = 480}, 2},
        {"one pixel less keeps the mask", {.right = 479}, 18},
        {"three quarters of the height upward", {.up = 360}, 2},
        {"a small scroll on both axes", {.right = 5, .down = 5}, 18},
        {"no movement at all keeps the mask", {}, 18},
        {"more than the window", {.left = 1000}, 2},
    };
    // A scroll of 480 leaves 160 of 640 columns in view, exactly a quarter, and that already gives
    // 2; at 479, 161 columns remain and the answer is 18. For the height the same bound is 480 -
    // 120 = 360.
    for (const RedrawCase& c : cases)
        EXPECT_EQ(scrollRedrawFlags(c.move, 640, 480), c.flags) << c.name << ": scrollRedrawFlags(640, 480)";
    // The same empty move gives 18 in a real window, so the size alone decides here.
    EXPECT_EQ(scrollRedrawFlags({}, 0, 0), 2) << "a window of no size leaves nothing in view";
}

}  // namespace

}  // namespace runtime_ScrollRules_test
