/*
 * Checks the packed collision planes against a slow model that keeps one char for each pixel. The
 * main test applies the same random fills, ORs and scrolls to both, compares the planes bit by bit
 * after each write and then compares the answers of the point, rectangle and mask queries. The
 * smaller tests pin down single rules with fixed numbers: word layout, clearing, plane choice, the
 * platform strip and clipping at the top. Planes hold 16 pixels to a word with the leftmost in the
 * highest bit. The model and the mask must be given the same origin before each step, or every
 * later comparison is meaningless.
 */
#include "graphics/CColMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/MaskTestSupport.h"

namespace graphics_CColMask_test {

namespace {

// The planes pixel by pixel, in frame coordinates.
struct Reference {
    // The clip rectangle in frame coordinates, with x2 and y2 excluded.
    int x1, y1, x2, y2;
    bool hasObstacle, hasPlatform;
    // Scroll offset, added to the coordinates the methods receive, except in orMask. The test sets
    // it by hand, in step with setOrigin.
    int dx = 0, dy = 0;
    std::vector<char> planes[2];

    // Bit 0 of flags asks for the obstacle plane, bit 1 for the platform plane.
    Reference(int ax1, int ay1, int ax2, int ay2, int flags)
        : x1(ax1), y1(ay1), x2(ax2), y2(ay2), hasObstacle(flags & 1), hasPlatform(flags & 2) {
        // Both planes get storage even when flags leave one out; has() and select() keep the
        // missing one from being used.
        for (auto& p : planes) p.assign(static_cast<size_t>(x2 - x1) * static_cast<size_t>(y2 - y1), 0);
    }
    bool inside(int fx, int fy) const { return fx >= x1 && fx < x2 && fy >= y1 && fy < y2; }
    // Has no bounds check of its own, so callers must ask inside() first.
    char& at(int plane, int fx, int fy) {
        return planes[plane][static_cast<size_t>(fy - y1) * static_cast<size_t>(x2 - x1) + (fx - x1)];
    }
    bool has(int plane) const { return plane == 0 ? hasObstacle : hasPlatform; }
    // Gives the plane a query really reads, or -1 for a query that answers false. Plane 1 falls
    // back to the obstacles when there are no platforms, but plane 0 has no such fallback.
    int select(int plane) const {
        if (plane == 0) return hasObstacle ? 0 : -1;
        if (plane == 1) return hasPlatform ? 1 : hasObstacle ? 0 : -1;
        return -1;
    }

    // Bit p of value is written to plane p, zeros included: value 1 sets the obstacles and clears
    // the platforms under the rectangle. A negative or zero size runs no loop and changes nothing.
    void fillRectangle(int ax1, int ay1, int ax2, int ay2, int value) {
        for (int fy = ay1 + dy; fy < ay2 + dy; fy++)
            for (int fx = ax1 + dx; fx < ax2 + dx; fx++)
                if (inside(fx, fy))
                    for (int p = 0; p < 2; p++)
                        if (has(p)) at(p, fx, fy) = (value >> p) & 1;
    }
    // Here x and y are already frame coordinates, so dx and dy are not added. The bits of chosen
    // say which planes are touched and those of value what is written there: chosen 3 with value 0
    // cuts the mask's shape out of both planes.
    void orMask(const CMask& m, int x, int y, int chosen, int value) {
        for (int r = 0; r < m.height; r++)
            for (int c = 0; c < m.width; c++)
                if (maskBit(m, c, r) && inside(x + c, y + r))
                    for (int p = 0; p < 2; p++)
                        if (has(p) && (chosen >> p & 1)) at(p, x + c, y + r) = (value >> p) & 1;
    }
    void orPlatformMask(const CMask& m, int x, int y) {
        if (!hasPlatform) return;
        int px = x + dx, py = y + dy;
        auto rowVisible = [&](int r) { return py + r >= y1 && py + r < y2; };
        for (int c = 0; c < m.width; c++) {
            if (px + c < x1 || px + c >= x2) continue;
            // Finds the first row in this column that is both opaque and inside the clip, so a
            // shape whose top is cut off starts its strip at the first opaque row still visible.
            // In a column without one, r ends at the mask's height and the next loop does not run.
            int r = 0;
            while (r < m.height && !(rowVisible(r) && maskBit(m, c, r))) r++;
            // The strip is at most six rows, r to r + 5. Transparent rows within it are skipped
            // but still count towards the six, and nothing is ever cleared.
            for (int k = r; k < std::min(m.height, r + 6); k++)
                if (maskBit(m, c, k) && rowVisible(k)) at(1, px + c, py + k) = 1;
        }
    }
    bool testPoint(int x, int y, int plane) {
        int p = select(plane);
        return p >= 0 && inside(x + dx, y + dy) && at(p, x + dx, y + dy);
    }
    bool testRect(int x, int y, int w, int h, int plane) {
        int p = select(plane);
        if (p < 0) return false;
        // Pixels outside the clip count as empty, and a width or height of zero or less gives
        // false.
        for (int fy = y + dy; fy < y + dy + h; fy++)
            for (int fx = x + dx; fx < x + dx + w; fx++)
                if (inside(fx, fy) && at(p, fx, fy)) return true;
        return false;
    }
    bool testMask(const CMask& m, int yBase, int x, int y, int plane) {
        int p = select(plane);
        if (p < 0) return false;
        // Mask row yBase is laid at y, and the rows above it are left out. A negative yBase starts
        // at row 0 but moves the mask down: with -1, row 0 is compared at y + 1.
        for (int r = std::max(yBase, 0); r < m.height; r++)
            for (int c = 0; c < m.width; c++) {
                int fx = x + dx + c, fy = y + dy + r - yBase;
                if (maskBit(m, c, r) && inside(fx, fy) && at(p, fx, fy)) return true;
            }
        return false;
    }
};

// Compares both planes bit for bit.
void expectSamePlanes(const CColMask& cm, Reference& ref, const char* after, int step) {
    const std::vector<uint16_t>* planes[2] = {&cm.obstacle, &cm.platform};
    for (int p = 0; p < 2; p++) {
        // A plane that flags did not ask for must have no storage at all.
        ASSERT_EQ(planes[p]->empty(), !ref.has(p));
        if (!ref.has(p)) continue;
        for (int fy = ref.y1; fy < ref.y2; fy++)
            for (int fx = ref.x1; fx < ref.x2; fx++) {
                int c = fx - ref.x1, r = fy - ref.y1;
                // Pixel c is in word c / 16 of its row, counted from the highest bit: c = 17 is
                // word 1, mask 0x4000. Padding bits past x2 are not compared.
                bool bit = ((*planes[p])[static_cast<size_t>(r) * cm.lineWidth + c / 16] & (0x8000u >> (c % 16))) != 0;
                ASSERT_EQ(bit, ref.at(p, fx, fy) != 0) << "after " << after << " (step " << step << "), plane " << p
                                                       << " at frame (" << fx << "," << fy << ")";
            }
    }
}

TEST(CColMask, FillsOrsAndTestsMatchThePixelReference) {
    // The fixed seed makes a failing round and step come back on the next run with the same
    // standard library.
    std::mt19937 rng(2024);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 60; round++) {
        int x1 = rnd(-70, 10), y1 = rnd(-20, 5);
        // Left edges and widths are rarely multiples of 16, so partial words at both ends of a row
        // are exercised.
        int x2 = x1 + rnd(1, 120), y2 = y1 + rnd(1, 40);
        // Starts at 1, so at least one plane exists.
        int flags = rnd(1, 3);
        auto cm = CColMask::create(x1, y1, x2, y2, flags);
        ASSERT_NE(cm, nullptr);
        Reference ref(x1, y1, x2, y2, flags);
        for (int step = 0; step < 40; step++) {
            // Each axis is scrolled in about a quarter of the steps, and goes back to 0 in the
            // others.
            int dx = rnd(0, 3) == 0 ? rnd(-5, 5) : 0, dy = rnd(0, 3) == 0 ? rnd(-5, 5) : 0;
            cm->setOrigin(dx, dy);
            ref.dx = dx, ref.dy = dy;
            CMask m = randomMask(rng, 50, 20);
            // The range runs from just outside one side of the clip to just outside the other, so
            // full, partial and empty overlaps all come up.
            int x = rnd(x1 - m.width - 2, x2 + 2), y = rnd(y1 - m.height - 2, y2 + 2);
            switch (rnd(0, 3)) {
                case 0: {
                    // Sizes below zero are drawn on purpose: both sides must treat them as empty.
                    int w = rnd(-3, 60), h = rnd(-3, 20), value = rnd(0, 3);
                    cm->fillRectangle(x, y, x + w, y + h, value);
                    ref.fillRectangle(x, y, x + w, y + h, value);
                    expectSamePlanes(*cm, ref, "fillRectangle", step);
                    break;
                }
                case 1: {
                    int chosen = rnd(0, 3), value = rnd(0, 3);
                    cm->orMask(m, x, y, chosen, value);
                    ref.orMask(m, x, y, chosen, value);
                    expectSamePlanes(*cm, ref, "orMask", step);
                    break;
                }
                case 2:
                    cm->orPlatformMask(m, x, y);
                    ref.orPlatformMask(m, x, y);
                    expectSamePlanes(*cm, ref, "orPlatformMask", step);
                    break;
                // The fourth draw writes nothing, but the queries below still run with the new
                // scroll.
                default:
                    break;
            }
            // A failed ASSERT inside expectSamePlanes returns only from that helper, so the test
            // has to stop here itself.
            if (HasFatalFailure()) return;
            for (int q = 0; q < 20; q++) {
                // About one query in ten asks for plane 2, which does not exist and must answer
                // false.
                int plane = rnd(0, 9) == 0 ? 2 : rnd(0, 1);
                CMask probe = randomMask(rng, 40, 16);
                int px = rnd(x1 - 45, x2 + 5), py = rnd(y1 - 20, y2 + 5), yBase = rnd(0, 2) ? 0 : rnd(-1, 10);
                int w = rnd(-2, 40), h = rnd(-2, 12);
                ASSERT_EQ(cm->testPoint(px, py, plane), ref.testPoint(px, py, plane))
                    << "testPoint(" << px << ", " << py << ", " << plane << ") scroll " << dx << "," << dy;
                ASSERT_EQ(cm->testRect(px, py, w, h, plane), ref.testRect(px, py, w, h, plane))
                    << "testRect(" << px << ", " << py << ", " << w << ", " << h << ", " << plane << ") scroll " << dx
                    << "," << dy << " over " << x1 << "," << y1 << "-" << x2 << "," << y2;
                ASSERT_EQ(cm->testMask(probe, yBase, px, py, plane), ref.testMask(probe, yBase, px, py, plane))
                    << "testMask(" << probe.width << "x" << probe.height << " mask, yBase " << yBase << ", " << px
                    << ", " << py << ", " << plane << ") scroll " << dx << "," << dy << " over " << x1 << "," << y1
                    << "-" << x2 << "," << y2;
            }
        }
    }
}

// Word k of a row covers the pixels 16k to 16k + 15, counted from the left edge of the clip.
uint16_t word(const CColMask& cm, const std::vector<uint16_t>& plane, int row, int k) {
    return plane[static_cast<size_t>(row) * cm.lineWidth + k];
}

TEST(CColMask, FillRectangleEdgesAndValueTwoClearsTheObstaclePlaneUnlikeItsEdgeCase) {
    auto cm = CColMask::create(0, 0, 48, 2, 3);
    cm->fillRectangle(0, 0, 16, 2, 1);
    EXPECT_EQ(word(*cm, cm->obstacle, 0, 0), 0xFFFF);
    EXPECT_EQ(word(*cm, cm->obstacle, 1, 1), 0);
    EXPECT_EQ(word(*cm, cm->platform, 0, 0), 0) << "value 1 clears the platform plane";
    // The seventeenth pixel spills into the second word and sets just its leftmost bit.
    cm->fillRectangle(0, 0, 17, 1, 1);
    EXPECT_EQ(word(*cm, cm->obstacle, 0, 1), 0x8000);
    // Value 2 sets the platform plane and clears the obstacle plane under
    // it, by its bits, as a platform erases what lies under its shape: the
    // obstacle word starts full so that the clearing shows.
    cm->fillRectangle(16, 1, 32, 2, 1);
    ASSERT_EQ(word(*cm, cm->obstacle, 1, 1), 0xFFFF);
    // Columns 20 to 23 are bits 4 to 7 from the left of word 1, the mask 0x0F00. The obstacle word
    // goes from 0xFFFF to 0xF0FF and the platform word receives the 0x0F00.
    cm->fillRectangle(20, 1, 24, 2, 2);
    EXPECT_EQ(word(*cm, cm->obstacle, 1, 1), 0xF0FF) << "the obstacle bits under value 2 are cleared";
    EXPECT_EQ(word(*cm, cm->obstacle, 0, 1), 0x8000) << "other rows keep theirs";
    EXPECT_EQ(word(*cm, cm->platform, 1, 1), 0x0F00);
    // A clearing fill over any range clears both planes.
    cm->fill(-1);
    cm->fillRectangle(-32767, -32767, 32767, 32767, 0);
    EXPECT_TRUE(std::all_of(cm->obstacle.begin(), cm->obstacle.end(), [](uint16_t w) { return w == 0; }));
    EXPECT_TRUE(std::all_of(cm->platform.begin(), cm->platform.end(), [](uint16_t w) { return w == 0; }));
}

TEST(CColMask, ClearingOrOpensAHoleOfTheMasksShape) {
    // With the left edge at -64, the mask placed at x = 10 begins in column 74, which is bit 10 of
    // word 4: frame coordinates and word positions differ here.
    auto cm = CColMask::create(-64, -16, 100, 50, 3);
    cm->fill(-1);
    CMask dot = makeMask(3, 3, {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}});
    cm->orMask(dot, 10, 20, 3, 0);
    for (int y = 19; y <= 23; y++)
        for (int x = 9; x <= 13; x++) {
            // The loops go one pixel beyond the 3 x 3 mask on each side, so maskBit is also asked
            // about -1 and 3 and must answer false there.
            bool hole = maskBit(dot, x - 10, y - 20);
            EXPECT_EQ(cm->testPoint(x, y, 0), !hole) << "obstacle at " << x << "," << y;
            EXPECT_EQ(cm->testPoint(x, y, 1), !hole) << "platform at " << x << "," << y;
        }
}

TEST(CColMask, PlaneSelection) {
    auto obstacleOnly = CColMask::create(0, 0, 32, 32, 1);
    obstacleOnly->fillRectangle(4, 4, 5, 5, 1);
    EXPECT_TRUE(obstacleOnly->testPoint(4, 4, 1)) << "plane 1 without a platform plane tests the obstacles";
    EXPECT_FALSE(obstacleOnly->testPoint(4, 4, 2)) << "no plane 2";
    EXPECT_FALSE(obstacleOnly->testPoint(4, 4, -1));
    auto platformOnly = CColMask::create(0, 0, 32, 32, 2);
    // Fills the platform plane completely, so the false answer for plane 0 cannot come from an
    // empty plane.
    platformOnly->fill(-1);
    EXPECT_FALSE(platformOnly->testPoint(4, 4, 0)) << "a missing obstacle plane answers false";
    EXPECT_TRUE(platformOnly->testPoint(4, 4, 1));
    // The right and bottom edges of the clip rectangle are outside.
    EXPECT_FALSE(platformOnly->testPoint(32, 4, 1));
    EXPECT_FALSE(platformOnly->testPoint(4, 32, 1));
    EXPECT_TRUE(platformOnly->testPoint(31, 31, 1));
}

TEST(CColMask, PlatformStripStartsAtEachColumnsTop) {
    auto cm = CColMask::create(0, 0, 16, 16, 2);
    // Column 0 opaque from row 0, column 1 from row 2 (its top is transparent).
    CMask shape = makeMask(2, 12, {});
    for (int y = 0; y < 12; y++) {
        setMaskBit(shape, 0, y);
        if (y >= 2) setMaskBit(shape, 1, y);
    }
    // Placed at (3, 1), column 0 fills rows 1 to 6. Column 1 begins two mask rows lower and fills
    // 3 to 8, so the six rows are counted for each column on its own.
    cm->orPlatformMask(shape, 3, 1);
    for (int y = 0; y < 16; y++) {
        EXPECT_EQ(cm->testPoint(3, y, 1), y >= 1 && y < 7) << "column 0, row " << y;
        EXPECT_EQ(cm->testPoint(4, y, 1), y >= 3 && y < 9) << "column 1, row " << y;
    }
}

TEST(CColMask, MaskClippedAtTheTopIsComparedFromTheRowsLeft) {
    // yBase 8 at y 100 with the clip starting at 104: from mask row 12 on.
    auto cm = CColMask::create(0, 104, 32, 140, 1);
    // Mask row r lands at 100 + r - 8, so row 11 falls on 103, one above the clip, and row 12 on
    // 104, its first row. With the whole plane set, only the clip can make the first answer false.
    CMask m = makeMask(4, 20, {{1, 11}});
    cm->fill(-1);
    EXPECT_FALSE(cm->testMask(m, 8, 0, 100, 0)) << "row 11 lies above the clip";
    CMask low = makeMask(4, 20, {{1, 12}});
    EXPECT_TRUE(cm->testMask(low, 8, 0, 100, 0));
}

}  // namespace

}  // namespace graphics_CColMask_test
