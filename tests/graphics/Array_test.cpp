#include "graphics/Array.h"

#include <gtest/gtest.h>

namespace graphics_Array_test {

namespace {

struct Cell {
    int value;
};

struct StackCase {
    int pushes;
    int pops;
    uint64_t capacity;
    bool isInline;
};

// Capacity after pushing then popping: grows by doubling past the 8 inline
// cells, shrinks to a quarter when a pop leaves it under a quarter full.
TEST(Array, CapacityFollowsPushesAndPops) {
    const StackCase cases[] = {
        {8, 0, 8, true},        {9, 0, 16, false},      {9, 6, 8, true},        {17, 0, 32, false},
        {33, 0, 64, false},     {33, 18, 16, false},    {16, 12, 16, false},    {16, 13, 8, true},
        {1100, 0, 2048, false}, {2100, 0, 3072, false}, {3100, 0, 4096, false},
    };
    for (const auto& c : cases) {
        Array<Cell> a;
        for (int i = 0; i < c.pushes; i++) a.push(Cell{i});
        for (int i = 0; i < c.pops; i++) EXPECT_EQ(a.pop().value, c.pushes - 1 - i);
        EXPECT_EQ(a.getCapacity(), c.capacity) << c.pushes << " pushes, " << c.pops << " pops";
        EXPECT_EQ(a.isInline(), c.isInline) << c.pushes << " pushes, " << c.pops << " pops";
        EXPECT_EQ(a.size(), static_cast<uint64_t>(c.pushes - c.pops));
        // What is left is intact after the moves between heap and inline room.
        for (uint64_t i = 0; i < a.size(); i++) EXPECT_EQ(a[i].value, static_cast<int>(i));
    }
}

TEST(ArrayDeathTest, PopOfEmptyStops) {
    Array<Cell> a;
    EXPECT_DEATH(a.pop(), "numElements > 0");
}

}  // namespace

}  // namespace graphics_Array_test
