// Drawing of quick backdrops through the renderer on the headless context.
#include "application/COC.h"

#include "application/COI.h"
#include "graphics/RendererTestSupport.h"

namespace application_COC_test {

namespace {

using QuickBackdropDraw = RendererTest;

// The rectangle is 32 by 16, with unequal sides, so a swap of width and height would show. Drawn
// at (8, 20) it covers x 8 to 39 and y 20 to 35, which gives the points probed below.
COCQBackdrop quick(int16_t fillType, int32_t color1, int32_t color2, int32_t gradientFlags) {
    COCQBackdrop q;
    q.ocCx = 32;
    q.ocCy = 16;
    q.ocFillType = fillType;
    q.ocColor1 = color1;
    q.ocColor2 = color2;
    q.ocGradientFlags = gradientFlags;
    return q;
}

TEST_F(QuickBackdropDraw, FillsItsRectangleByFillType) {
    // Red is in the low byte and blue in the third.
    const int32_t red = 0x0000FF, blue = 0xFF0000;  // data-file colours
    struct Case {
        const char* what;
        COCQBackdrop q;
        Rgba left, right, top, bottom;
    };
    const Rgba black{0, 0, 0, 255}, r{255, 0, 0, 255}, b{0, 0, 255, 255};
    const Case cases[] = {
        {"one colour", quick(2, red, red, 0), r, r, r, r},
        {"left to right", quick(2, red, blue, 0), r, b, {128, 0, 128, 255}, {128, 0, 128, 255}},
        {"top to bottom", quick(2, red, blue, 1), {128, 0, 128, 255}, {128, 0, 128, 255}, r, b},
        {"image without a bank", quick(3, 0, 0, 0), black, black, black, black},
        {"no fill", quick(0, red, red, 0), black, black, black, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from black, since those that draw nothing expect the background and
        // would otherwise see the previous rectangle.
        clear(black);
        COCQBackdrop q = c.q;
        q.spriteDraw(renderer.get(), nullptr, nullptr, 8, 20);
        renderer_flush(renderer.get());
        // The tolerance of 12 allows for pixel centres: over 16 rows the first centre lies half a
        // row in, 255 / 32 = 8 away from the pure colour.
        EXPECT_TRUE(near(pixel(8, 28), c.left, 12));
        EXPECT_TRUE(near(pixel(39, 28), c.right, 12));
        EXPECT_TRUE(near(pixel(24, 20), c.top, 12));
        EXPECT_TRUE(near(pixel(24, 35), c.bottom, 12));
        EXPECT_TRUE(near(pixel(40, 28), black));  // outside
        EXPECT_TRUE(near(pixel(24, 36), black));
    }
}

TEST_F(QuickBackdropDraw, UsesTheObjectInfosInk) {
    COI oi;
    oi.oiInkEffect = 1;  // blend
    oi.oiInkEffectParam = 64;
    COCQBackdrop q = quick(2, 0x0000FF, 0x0000FF, 0);
    q.pCOI = &oi;
    clear({0, 0, 0, 255});
    q.spriteDraw(renderer.get(), nullptr, nullptr, 0, 0);
    renderer_flush(renderer.get());
    Rgba p = pixel(4, 4);
    // The bounds are wide: red must be neither absent, 0, nor opaque, 255.
    EXPECT_GT(p[0], 60);
    EXPECT_LT(p[0], 200);
}

}  // namespace

}  // namespace application_COC_test
