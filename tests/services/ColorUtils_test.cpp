/*
 * Checks the packing of colours into 32-bit integers, the splitting and joining of 16-bit words,
 * and the clamp, length and min/max helpers. Expected values with the top bit set are cast to
 * int32_t, since the functions return signed integers. Two byte orders are in play: the rgb and
 * argb helpers keep red in bits 16 to 23, while uicolor_from_packed takes it from the lowest byte.
 */
#include "services/ColorUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace services_ColorUtils_test {

namespace {

TEST(ColorUtils, SwapRedAndBlue) {
    EXPECT_EQ(swap_rb(0x112233), 0x332211);
    // The top byte is dropped rather than carried over; only the opaque form fills it, with 0xFF.
    EXPECT_EQ(swap_rb(static_cast<int32_t>(0xAB112233)), 0x332211);
    EXPECT_EQ(swap_rb_2(0x112233), 0x332211);
    EXPECT_EQ(swap_rb_opaque(0x112233), static_cast<int32_t>(0xFF332211));
    EXPECT_EQ(swap_rb(swap_rb(0x00ABCDEF)), 0x00ABCDEF);
}

TEST(ColorUtils, DisplayColours) {
    EXPECT_EQ(rgb_red(0x123456), 0x12);
    EXPECT_EQ(rgb_green(0x123456), 0x34);
    EXPECT_EQ(rgb_blue(0x123456), 0x56);
    // Each channel keeps just its low byte, so 0x112 becomes 0x12 and -1 becomes 0xFF; nothing is
    // clamped.
    EXPECT_EQ(rgb_make(0x112, 0x34, -1), 0x1234FF);
    EXPECT_EQ(argb_make(0x80, 1, 2, 3), static_cast<int32_t>(0x80010203));
    EXPECT_EQ(argb_make_premultiplied(0, 200, 100, 50), 0);
    EXPECT_EQ(argb_make_premultiplied(255, 200, 100, 50), static_cast<int32_t>(0xFFC86432));
    // Channels are scaled by alpha / 255 and cut: 2 * 128 / 255 is just over 1, so blue is 1.
    EXPECT_EQ(argb_make_premultiplied(128, 255, 0, 2), static_cast<int32_t>(0x80800001));
    ColorRGBAd c = uicolor_from_packed(0x00FF0033);
    EXPECT_DOUBLE_EQ(c.red, 0x33 / 255.0);
    EXPECT_DOUBLE_EQ(c.blue, 1.0);
    EXPECT_DOUBLE_EQ(c.alpha, 1.0);
}

TEST(ColorUtils, Words) {
    struct Case {
        const char* what;
        int32_t got, expected;
    } cases[] = {
        {"loword_signed(0x1FFFF)", loword_signed(0x1FFFF), -1},
        {"hiword_signed(-65536)", hiword_signed(-65536), -1},
        {"hiword(-65536)", hiword(-65536), 65535},
        {"loword(-65536)", loword(-65536), 0},
        {"loword(-1)", loword(-1), 0xFFFF},
        {"makelong(0x12345, 0xFFFF)", makelong(0x12345, 0xFFFF), static_cast<int32_t>(0xFFFF2345)},
        {"clamp_int(5, 10, 3)", clamp_int(5, 10, 3), 3},
        {"clamp_int(-5, 0, 10)", clamp_int(-5, 0, 10), 0},
        {"clamp_int(50, 0, 10)", clamp_int(50, 0, 10), 10},
        {"unichar_strlen(u\"abc\")", unichar_strlen(u"abc"), 3},
        {"unichar_strlen(nullptr)", unichar_strlen(nullptr), 0},
    };
    // With its limits reversed, clamp_int lets the upper one win: (5, 10, 3) gives 3.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(ColorUtils, MinMaxIgnoreNaN) {
    EXPECT_EQ(max_double(NAN, 2.0), 2.0);
    // A plain a < b ? a : b would return the NaN here.
    EXPECT_EQ(min_double(3.0, NAN), 3.0);
    EXPECT_EQ(max_double(-1.0, 2.0), 2.0);
    EXPECT_EQ(min_double(-1.0, 2.0), -1.0);
}

}  // namespace

}  // namespace services_ColorUtils_test
