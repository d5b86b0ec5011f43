#include "services/CRect.h"

#include <gtest/gtest.h>

#include "services/CFile.h"

namespace {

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
    EXPECT_FALSE(crect_is_nil(crect_make(0, 0, 0, 1)));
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
    r = crect_read(*f);
    EXPECT_TRUE(f->isOverrun());
    EXPECT_EQ(r.left, 9);
    EXPECT_EQ(r.bottom, 0);
}

}  // namespace
