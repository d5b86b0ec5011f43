/*
 * Checks the vector, 3x3 matrix and colour arithmetic against values worked out by hand. Matrices
 * are mostly tested through mat3f_transform_point, by where they send a known point, and the
 * object rotation and its inverse are also run one after the other. Colours are floats from 0 to 1
 * that get packed into integer pixels, unpacked, blended across four corners and divided by their
 * alpha. Exact comparison is used where the result must match to the bit, and a tolerance where
 * rounding may enter.
 */
#include "services/CVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace services_CVector_test {

namespace {

TEST(CVector, Constants) {
    EXPECT_EQ(Vec2fZero.x, 0.0f);
    EXPECT_EQ(Vec2fOne.y, 1.0f);
    EXPECT_TRUE(vec2i_equals(Vec2iZero, vec2i_init_zero()));
    EXPECT_TRUE(vec2i_equals(Vec2iOne, vec2i_make(1, 1)));
}

TEST(CVector, FromFloatsTruncatesTowardZero) {
    struct Case {
        float x, y;
        int32_t ex, ey;
    } cases[] = {
        {1.9f, -1.9f, 1, -1},
        {-0.5f, 0.5f, 0, 0},
        {NAN, 3e10f, 0, INT32_MAX},
        {-3e10f, 7.0f, INT32_MIN, 7},
    };
    for (const auto& c : cases) {
        // NaN becomes 0 and values beyond the int range stop at its ends, so 3e10 gives INT32_MAX.
        // A bare cast of such floats is undefined in C++.
        Vec2i v = vec2i_from_floats(c.x, c.y);
        EXPECT_EQ(v.x, c.ex) << "vec2i_from_floats(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(v.y, c.ey) << "vec2i_from_floats(" << c.x << ", " << c.y << ")";
    }
    Vec2f s = vec2f_add(vec2f_make(1, 2), vec2f_make(0.5f, -3));
    EXPECT_EQ(s.x, 1.5f);
    EXPECT_EQ(s.y, -1.0f);
}

TEST(CVector, StorageIsColumnMajor) {
    Mat3f m = mat3f_translation(5, 7);
    // Viewed as nine floats, each run of three is a column, so the translation sits at 6 and 7.
    // Code that hands the matrix over as raw floats depends on this order.
    const float* p = reinterpret_cast<const float*>(&m);
    EXPECT_EQ(sizeof(Mat3f), 36u);
    EXPECT_EQ(p[6], 5.0f);
    EXPECT_EQ(p[7], 7.0f);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[4], 1.0f);
    EXPECT_EQ(p[8], 1.0f);
}

TEST(CVector, DiffersIsBitwise) {
    Mat3f m = mat3f_identity();
    EXPECT_FALSE(mat3f_differs(m, m));
    Mat3f n = m;
    // 0.0f and -0.0f compare equal as floats but differ in the sign bit, so this fails if
    // mat3f_differs compares with ==.
    n.c = -0.0f;
    EXPECT_TRUE(mat3f_differs(m, n));
    EXPECT_FALSE(mat3f_differs(mat3f_init_zero(), Mat3f{}));
}

TEST(CVector, Orthographic) {
    // x from 0 to 320 maps to -1 to 1, a factor of 2 / 320 = 0.00625. y runs the other way: 0 maps
    // to 1 and 480 to -1, so y grows downwards on the screen.
    Mat3f m = mat3f_orthographic(0, 0, 320, 480);
    EXPECT_FLOAT_EQ(m.a, 0.00625f);
    EXPECT_FLOAT_EQ(m.e, -2.0f / 480.0f);
    EXPECT_FLOAT_EQ(m.c, -1.0f);
    EXPECT_FLOAT_EQ(m.f, 1.0f);
    EXPECT_EQ(m.i, 0.0f);
}

TEST(CVector, ObjectRotationMatrix) {
    const float px = 100, py = 50, w = 32, h = 16;
    Mat3f m0 = mat3f_object_rotation_matrix({px, py}, {w, h}, Vec2fOne, Vec2fZero, 0);
    // The matrix takes points of the unit square, so (1, 1) is the far corner of the object, at
    // position plus size.
    Vec2f p = mat3f_transform_point(m0, 1, 1);
    EXPECT_FLOAT_EQ(p.x, px + w);
    EXPECT_FLOAT_EQ(p.y, py + h);

    Mat3f m90 = mat3f_object_rotation_matrix({px, py}, {w, h}, Vec2fOne, Vec2fZero, 90);
    // With y growing downwards, 90 degrees turns the right-hand corner upwards: (1, 0) lands at
    // (100, 50 - 32).
    p = mat3f_transform_point(m90, 1, 0);
    EXPECT_NEAR(p.x, px, 1e-3);
    EXPECT_NEAR(p.y, py - w, 1e-3);

    // The hot spot lands on the position whatever the turn and scale.
    Mat3f mh = mat3f_object_rotation_matrix({px, py}, {w, h}, {2, 0.5f}, {8, 4}, 37);
    // The hot spot is given in unscaled pixels, so it is divided by the size to get unit
    // coordinates: 8 / 32 and 4 / 16 are both 0.25.
    p = mat3f_transform_point(mh, 8 / w, 4 / h);
    EXPECT_NEAR(p.x, px, 1e-3);
    EXPECT_NEAR(p.y, py, 1e-3);
}

TEST(CVector, InverseRotationUndoesTheDrawingMatrix) {
    const float w = 40, h = 20;
    for (float angle : {0.0f, 30.0f, 90.0f, 180.0f, 271.0f}) {
        // The uneven scale matters: an equal scale commutes with rotation, so {1, 1} alone would
        // not notice the two being undone in the wrong order.
        for (Vec2f scale : {Vec2f{1, 1}, Vec2f{2, 0.5f}}) {
            Vec2f pos{123, -45}, hot{10, 6};
            Mat3f inv = mat3f_inverse_object_rotation(pos.x, pos.y, hot.x, hot.y, scale.x, scale.y, angle);
            Vec2f q = mat3f_transform_point(inv, pos.x, pos.y);
            EXPECT_NEAR(q.x, hot.x, 1e-3) << "angle " << angle;
            EXPECT_NEAR(q.y, hot.y, 1e-3) << "angle " << angle;
            // A pixel drawn by the forward matrix maps back to itself.
            Mat3f fwd = mat3f_object_rotation_matrix(pos, {w, h}, scale, hot, angle);
            // The forward matrix takes unit coordinates but the inverse answers in object pixels,
            // so pixel (30, 2) goes in as (0.75, 0.1) and comes back as (30, 2).
            Vec2f screen = mat3f_transform_point(fwd, 30 / w, 2 / h);
            Vec2f back = mat3f_transform_point(inv, screen.x, screen.y);
            EXPECT_NEAR(back.x, 30, 1e-3) << "angle " << angle;
            EXPECT_NEAR(back.y, 2, 1e-3) << "angle " << angle;
        }
    }
}

TEST(CVector, MultiplyAppliesRightOperandFirst) {
    Mat3f scale = mat3f_object_matrix(Vec2fZero, {2, 3}, Vec2fZero);
    Mat3f move = mat3f_translation(10, 20);
    // The move acts first: (1, 1) goes to (11, 21) and then scales to (22, 63). With the operands
    // exchanged it scales to (2, 3) and then moves to (12, 23).
    Vec2f p = mat3f_transform_point(mat3f_multiply(scale, move), 1, 1);
    EXPECT_FLOAT_EQ(p.x, 22);
    EXPECT_FLOAT_EQ(p.y, 63);
    p = mat3f_transform_point(mat3f_multiply(move, scale), 1, 1);
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    Mat3f ortho = mat3f_orthographic(0, 0, 10, 10);
    EXPECT_FALSE(mat3f_differs(mat3f_multiply(ortho, mat3f_identity()), ortho));
}

TEST(CVector, TextureMatrices) {
    Mat3f t = mat3f_texture_matrix(16, 8, 32, 16, 64, 64);
    // The unit square covers a sub-rectangle at (16, 8) of size 32 by 16, so its far corner is
    // (48, 24), divided by the texture size of 64.
    Vec2f p = mat3f_transform_point(t, 1, 1);
    EXPECT_FLOAT_EQ(p.x, 48.0f / 64);
    EXPECT_FLOAT_EQ(p.y, 24.0f / 64);
    Mat3f f = mat3f_texture_matrix_flipped(16, 8, 32, 16, 40, 64, 64);
    // The flipped form measures y back from 40: the top is 40 - 8 = 32 and the bottom 32 - 16 =
    // 16.
    p = mat3f_transform_point(f, 0, 0);
    EXPECT_FLOAT_EQ(p.y, 32.0f / 64);
    p = mat3f_transform_point(f, 0, 1);
    EXPECT_FLOAT_EQ(p.y, 16.0f / 64);
    // Flipping in x swaps the ends of the sub-rectangle.
    Mat3f fx = mat3f_flip(t, 1, 0);
    EXPECT_FLOAT_EQ(mat3f_transform_point(fx, 0, 0).x, 48.0f / 64);
    EXPECT_FLOAT_EQ(mat3f_transform_point(fx, 1, 0).x, 16.0f / 64);
    EXPECT_FLOAT_EQ(mat3f_transform_point(fx, 0, 1).y, 24.0f / 64);
    EXPECT_EQ(fx.i, 0.0f);
}

TEST(CVector, ColorToPixel) {
    struct Case {
        ColorRGBA c;
        int32_t format;
        int32_t expected;
    } cases[] = {
        {{1, 1, 1, 1}, 1, 0xFFF0}, {{1, 1, 1, 1}, 2, 0xFFFE},          {{1, 1, 1, 1}, 4, 0xFFFF},
        {{1, 1, 1, 1}, 0, -1},     {{0.5f, 0.5f, 0.5f, 1}, 1, 0x7770}, {{1, 0, 0, 0}, 4, 0xF800},
        {{0, 1, 0, 0}, 4, 0x07E0}, {{0, 0, 1, 0.5f}, 3, 0x7FFF0000},
    };
    // Channels are cut, not rounded: 0.5 * 15 = 7.5 gives the digit 7, and 0.5 * 255 gives 0x7F.
    // Formats 1 and 2 leave the alpha bits 0 even for opaque white. Format 3 puts red in the
    // lowest byte and alpha in the highest.
    for (const auto& c : cases) {
        EXPECT_EQ(colorrgba_to_pixel(c.c, c.format), c.expected)
            << "colorrgba_to_pixel((" << c.c.r << "," << c.c.g << "," << c.c.b << "," << c.c.a << "), " << c.format
            << ")";
    }
    EXPECT_EQ(colorrgba_to_rgba4444({0.5f, 0.5f, 0.5f, 1}), 0x7770);
    EXPECT_EQ(colorrgba_to_rgba8888({1, 0, 0, 1}), static_cast<int32_t>(0xFF0000FF));
}

TEST(CVector, ColorFromPackedAndGradients) {
    // Red is the lowest byte, and alpha comes out as 1 although the packed top byte is 0.
    ColorRGBA c = colorrgba_from_packed(0xFF);
    EXPECT_EQ(c.r, 1.0f * 255 * 0.003921569f);
    EXPECT_NEAR(c.r, 1.0f, 1e-6);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);

    // True runs the first colour down the left side and the second down the right; false puts them
    // at the top and bottom. 0xFF0000 is blue in this order.
    GradientColors lr = gradient_colors_from_two(0xFF, 0xFF0000, true);
    EXPECT_NEAR(lr.topLeft.r, 1, 1e-6);
    EXPECT_NEAR(lr.bottomLeft.r, 1, 1e-6);
    EXPECT_NEAR(lr.topRight.b, 1, 1e-6);
    EXPECT_NEAR(lr.bottomRight.b, 1, 1e-6);
    GradientColors tb = gradient_colors_from_two(0xFF, 0xFF0000, false);
    EXPECT_NEAR(tb.topRight.r, 1, 1e-6);
    EXPECT_NEAR(tb.bottomLeft.b, 1, 1e-6);

    GradientColors g = gradient_colors_make({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1});
    // Corners are weighted by distance: blue is set only at the bottom right, so it gets 0.25 *
    // 0.5 = 0.125.
    ColorRGBA m = gradient_colors_interpolate(g, 0.25f, 0.5f);
    EXPECT_FLOAT_EQ(m.r, 0.25f);
    EXPECT_FLOAT_EQ(m.g, 0.5f);
    EXPECT_FLOAT_EQ(m.b, 0.125f);
    EXPECT_FLOAT_EQ(m.a, 0.5f);

    ColorRGBA pm{0.25f, 0.5f, 0, 0.5f};
    // Works in place, dividing the colour channels by alpha (0.25 / 0.5 = 0.5) and leaving alpha
    // itself alone.
    colorrgba_unpremultiply(pm);
    EXPECT_FLOAT_EQ(pm.r, 0.5f);
    EXPECT_FLOAT_EQ(pm.g, 1.0f);
    EXPECT_FLOAT_EQ(pm.a, 0.5f);
}

}  // namespace

}  // namespace services_CVector_test
