/*
 * Pins down the integer rectangle helpers: inclusive overlap, width and height, building from a
 * corner and a size, offsetting, and reading from a byte stream. Most tests walk a table of cases
 * and print the inputs on a mismatch. Two of them work at the ends of the int range, where the
 * helpers must hold a result at the nearest limit instead of wrapping. The reading test feeds one
 * in-memory CFile to two reads in a row, so the second starts where the first stopped.
 */
#include "services/CRect.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "services/CFile.h"

namespace services_CRect_test {

namespace {

// Edges belong to the rectangle: two that share only the point (10, 10) intersect, while a left
// edge of 11 against a right edge of 10 does not.
TEST(CRect, Intersects) {
    struct Case {
        CRect a, b;
        bool expected;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true}, {{0, 0, 10, 10}, {11, 0, 20, 10}, false},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},     {{0, 0, 10, 10}, {0, 11, 10, 20}, false},
        {{5, 5, 6, 6}, {-10, -10, 4, 4}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crect_intersects(c.a, c.b), c.expected)
            << "crect_intersects((" << c.a.left << "," << c.a.top << "," << c.a.right << "," << c.a.bottom << "), ("
            << c.b.left << "," << c.b.top << "," << c.b.right << "," << c.b.bottom << "))";
    }
}

TEST(CRect, MakeSizeAndNil) {
    CRect r = crect_from_xywh(3, 4, 10, 20);
    EXPECT_EQ(r.right, 13);
    EXPECT_EQ(r.bottom, 24);
    EXPECT_EQ(crect_width(r), 10);
    EXPECT_EQ(crect_height(r), 20);
    EXPECT_TRUE(crect_is_nil(CRect{}));
    // Nil is narrower than empty: this rectangle has no width, yet its bottom of 1 keeps it from
    // being nil.
    EXPECT_FALSE(crect_is_nil(crect_make(0, 0, 0, 1)));
}

TEST(CRect, SizesAtTheEndsOfTheIntRangeDoNotWrap) {
    constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
    struct Case {
        int32_t a, b;  // the low and high edge
        int32_t size;
    } cases[] = {
        {lo, hi, hi},          // 2^32 - 1 wide: held at INT_MAX
        {hi, lo, lo},          // -(2^32 - 1): held at INT_MIN
        {-1, hi, hi},          // exactly 2^31: one past INT_MAX
        {0, hi, hi},           // fits
        {lo, 0, hi},           // 0 - INT_MIN = 2^31: held
        {lo + 1, 0, hi},       // fits exactly
        {lo, -1, hi},          // fits exactly
        {hi, hi, 0},           // empty
        {lo, lo, 0},           // empty
        {-5, 7, 12},           // ordinary
        {7, -5, -12},          // reversed edges keep their sign
        {hi - 1, lo + 1, lo},  // -(2^32 - 2): held
    };
    for (const Case& c : cases) {
        // Each pair serves as left and right, then as top and bottom, so both axes must hold
        // alike: for -1 and INT_MAX the true size is 2147483648, held at 2147483647.
        EXPECT_EQ(crect_width(crect_make(c.a, 0, c.b, 0)), c.size)
            << "crect_width of left " << c.a << ", right " << c.b;
        EXPECT_EQ(crect_height(crect_make(0, c.a, 0, c.b)), c.size)
            << "crect_height of top " << c.a << ", bottom " << c.b;
    }
    // The far edge is x + w, held in the same way: INT_MAX + 1 stays INT_MAX, while INT_MIN +
    // INT_MAX is exactly -1.
    struct Xywh {
        int32_t x, w, edge;
    } edges[] = {{hi, 1, hi}, {hi, hi, hi}, {lo, -1, lo}, {lo, lo, lo}, {lo, hi, -1}, {-10, 30, 20}};
    for (const Xywh& e : edges) {
        CRect r = crect_from_xywh(e.x, e.x, e.w, e.w);
        EXPECT_EQ(r.right, e.edge) << "crect_from_xywh x " << e.x << ", width " << e.w;
        EXPECT_EQ(r.bottom, e.edge) << "crect_from_xywh y " << e.x << ", height " << e.w;
    }
}

TEST(CRect, OffsetHoldsEdgesToTheIntRange) {
    constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
    struct Case {
        CRect r;
        int32_t dx, dy;
        CRect moved;
    } cases[] = {
        {{1, 2, 3, 4}, 10, -20, {11, -18, 13, -16}},
        {{1090519040, 0, hi, 5}, 1073741823, 0, {hi, 0, hi, 5}},  // a wrapped backdrop found by fuzzing
        {{lo, lo + 5, 0, 0}, -1, -10, {lo, lo, -1, -10}},
        {{0, 0, 0, 0}, hi, lo, {hi, lo, hi, lo}},
    };
    for (const Case& c : cases) {
        // Edges are held one by one, so a rectangle pushed against a limit can shrink: 1090519040
        // + 1073741823 passes INT_MAX, left meets right there and the width becomes 0.
        CRect m = crect_offset(c.r, c.dx, c.dy);
        EXPECT_EQ(m.left, c.moved.left) << c.dx;
        EXPECT_EQ(m.top, c.moved.top) << c.dy;
        EXPECT_EQ(m.right, c.moved.right) << c.dx;
        EXPECT_EQ(m.bottom, c.moved.bottom) << c.dy;
    }
}

TEST(CRect, ReadsFourIntsAndStopsAtTheEnd) {
    std::vector<uint8_t> b = {1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 9, 0};
    auto f = CFile::initWithBytes(b.data(), b.size());
    CRect r = crect_read(*f);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_FALSE(f->isOverrun());
    // The first read took 16 of the 18 bytes. Only 9 and 0 remain, so left is 9 with its missing
    // high bytes as zero, and the later edges read as 0.
    r = crect_read(*f);
    EXPECT_TRUE(f->isOverrun());
    EXPECT_EQ(r.left, 9);
    EXPECT_EQ(r.bottom, 0);
}

}  // namespace

}  // namespace services_CRect_test
