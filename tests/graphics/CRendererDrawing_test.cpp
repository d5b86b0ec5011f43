// Drawing proven by reading the pixels back (llvmpipe, small tolerance).
#include <cstring>
#include <functional>

#include "graphics/CRenderToTexture.h"
#include "graphics/CRenderer.h"
#include "graphics/RendererTestSupport.h"

namespace graphics_CRendererDrawing_test {

namespace {

// Searches the extension list of the current context for the name. glGetString gives null when no
// context is current, so the pointer is tested before the search and that case counts as not
// available.
bool hasFramebufferFetch() {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return ext && std::strstr(ext, "GL_EXT_shader_framebuffer_fetch");
}

// Left half (columns 0..w/2-1) one colour, right half the other.
std::unique_ptr<TestTexture> halves(int w, int h, Rgba left, Rgba right) {
    // Pixels are appended row by row, four channels each. The split is an integer division: width
    // 10 gives columns 0 to 4 on the left and 5 to 9 on the right, and an odd width leaves its
    // extra column on the right.
    std::vector<uint8_t> px;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int k = 0; k < 4; k++) px.push_back(static_cast<uint8_t>(x < w / 2 ? left[k] : right[k]));
    return std::make_unique<TestTexture>(w, h, std::move(px));
}

// Top half one colour, bottom half the other.
std::unique_ptr<TestTexture> topBottom(int w, int h, Rgba top, Rgba bottom) {
    // Row 0 is pushed first and counts as the top, which lets the render target test tell an
    // upright picture from a flipped one. An odd height leaves its extra row in the bottom half.
    std::vector<uint8_t> px;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int k = 0; k < 4; k++) px.push_back(static_cast<uint8_t>(y < h / 2 ? top[k] : bottom[k]));
    return std::make_unique<TestTexture>(w, h, std::move(px));
}

// One draw with a given ink and the colour it must leave. The parameter is unsigned so that values
// such as 0x80FF0000 can be written without narrowing; it is cast to int32_t at the call, where
// 0xFFFFFFFF becomes -1.
struct InkCase {
    const char* what;
    int32_t word;
    uint32_t param;
    Rgba source;
    Rgba expected;  // over the destination (20, 100, 200)
    // Set for XOR, AND and OR. OpenGL ES blending has no bitwise operations, so the shader has to
    // read the pixel already in the target, which takes the framebuffer fetch extension.
    bool needsFetch = false;
};

// Draws an 8x8 image at (4, 4) over a freshly cleared target for each case, so it covers 4 to 11
// on both axes. Pixel (7, 7) shows what the ink did, and pixel (20, 20) that nothing was written
// outside the image.
TEST_F(RendererTest, EveryInkEffect) {
    const Rgba dst = {20, 100, 200, 255};
    const Rgba src = {200, 60, 40, 255};
    // Expected colour of the source laid over the destination with the given alpha; adding 0.5
    // before the cast rounds to nearest. mix(0.5f) gives (110, 80, 120). Alpha stays 255 because
    // the destination is opaque.
    auto mix = [&](float a) {
        Rgba r;
        for (int k = 0; k < 3; k++) r[k] = static_cast<int>(src[k] * a + dst[k] * (1 - a) + 0.5f);
        r[3] = 255;
        return r;
    };
    // Without a tint, the parameter is a level from 0 (opaque) to 128 (invisible): 64 leaves alpha
    // 1 - 64/128 = 0.5, and 32 leaves 0.75. Invert gives 255 - 200 = 55. Subtract takes the source
    // from the destination and stops at 0, so 20 - 10 = 10 but 100 - 150 becomes 0. Add at level
    // 64 gives 200/2 + 20 = 120. With bit 0x1000 the parameter is alpha, red, green, blue from the
    // top byte down: 0xFF000040 adds 64 to a blue of 200, which saturates at 255.
    const InkCase cases[] = {
        {"opaque", 0, 0xFFFFFFFF, src, src},
        {"level 0 is opaque", 0, 0, src, src},
        {"semi-transparent 64", 0, 64, src, mix(0.5f)},
        {"invisible 128", 0, 128, src, dst},
        {"blend 32", 1, 32, src, mix(0.75f)},
        {"invert", 2, 0xFFFFFFFF, src, {55, 195, 215, 255}},
        {"XOR", 3, 0xFFFFFFFF, src, {200 ^ 20, 60 ^ 100, 40 ^ 200, 255}, true},
        {"AND", 4, 0xFFFFFFFF, src, {200 & 20, 60 & 100, 40 & 200, 255}, true},
        {"OR", 5, 0xFFFFFFFF, src, {200 | 20, 60 | 100, 40 | 200, 255}, true},
        {"add", 9, 0xFFFFFFFF, src, {220, 160, 240, 255}},
        {"add saturates", 9, 0xFFFFFFFF, {250, 250, 250, 255}, {255, 255, 255, 255}},
        {"add half", 9, 64, src, {120, 130, 220, 255}},
        {"mono", 10, 0xFFFFFFFF, src, {99, 99, 99, 255}},
        {"subtract", 11, 0xFFFFFFFF, {10, 150, 40, 255}, {10, 0, 160, 255}},
        {"alpha from parameter", 13, 0x80000000, src, mix(128 / 255.0f)},
        {"tint", 0x1000, 0xFF00FF00, {255, 255, 255, 255}, {0, 255, 0, 255}},
        {"tint with alpha", 0x1000, 0x80FF0000, {255, 255, 255, 255}, {(255 * 128 + 20 * 127) / 255, 50, 100, 255}},
        {"tint with add", 0x1009, 0xFF000040, {255, 255, 255, 255}, {20, 100, 255, 255}},
        {"13 ignores the tint", 0x100D, 0xFF0000FF, src, src},
        {"transparent texel", 0, 0xFFFFFFFF, {255, 255, 255, 0}, dst},
    };
    bool fetch = hasFramebufferFetch();
    for (const auto& c : cases) {
        // A missing extension fails the cases that need it instead of skipping them silently, and
        // the loop goes on so the other inks are still checked.
        if (c.needsFetch && !fetch) {
            ADD_FAILURE() << c.what << ": the driver cannot read the destination (GL_EXT_shader_framebuffer_fetch)";
            continue;
        }
        clear(dst);
        auto image = TestTexture::filled(8, 8, c.source);
        renderer_render_image(renderer.get(), image.get(), 4, 4, 8, 8, c.word, static_cast<int32_t>(c.param));
        // A difference of 2 absorbs rounding between the shader's floats and the 8-bit target. The
        // pixel outside must equal the clear colour exactly, as no drawing reaches it.
        EXPECT_TRUE(near(pixel(7, 7), c.expected, 2, true)) << c.what;
        EXPECT_TRUE(near(pixel(20, 20), dst, 0)) << c.what << " outside";
    }
}

// Probes sit just inside and just outside the expected edges, so a shift of one pixel or a wrong
// turning direction changes at least one colour.
TEST_F(RendererTest, ImagesPlacedScaledAndTurned) {
    const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, black = {0, 0, 0, 255};
    auto image = halves(8, 4, red, green);  // red on the left, green on the right
    struct Probe {
        int x, y;
        Rgba color;
    };
    struct Case {
        const char* what;
        // The hot spot is the point of the image that lands on the given position, and scaling and
        // turning happen about it. With hot spot (4, 2) at (20, 20) the 8x4 image covers columns
        // 16 to 23 and rows 18 to 21.
        int hotX, hotY, x, y;
        float angle, sx, sy;
        std::vector<Probe> probes;
    };
    // Scaling by 2 about (4, 2) at (32, 32) moves the left edge to 32 - 4*2 = 24, the right edge
    // to 40, and keeps the colour seam at 32. Turned by 90 about its corner at (20, 20), the image
    // covers columns 20 to 23 and rows 12 to 19, green in rows 12 to 15. A horizontal scale of -1
    // at 30 spreads it leftwards over columns 22 to 29, so green comes first.
    const Case cases[] = {
        {"identity", 0, 0, 10, 10, 0, 1, 1, {{10, 10, red}, {17, 13, green}, {18, 13, black}, {10, 14, black}}},
        {"hot spot", 4, 2, 20, 20, 0, 1, 1, {{16, 18, red}, {23, 21, green}, {15, 18, black}, {24, 21, black}}},
        {"scaled about the hot spot",
         4,
         2,
         32,
         32,
         0,
         2,
         2,
         {{24, 28, red}, {31, 35, red}, {32, 28, green}, {39, 35, green}, {23, 30, black}, {40, 30, black}}},
        // Counter-clockwise on screen: the right half ends up on top.
        {"turned 90", 0, 0, 20, 20, 90, 1, 1, {{21, 13, green}, {22, 17, red}, {22, 21, black}, {19, 16, black}}},
        {"turned 180 about the hot spot", 4, 2, 40, 40, 180, 1, 1, {{37, 39, green}, {42, 39, red}, {40, 43, black}}},
        {"mirrored by a negative scale", 0, 0, 30, 10, 0, -1, 1, {{23, 11, green}, {28, 11, red}, {31, 11, black}}},
    };
    for (const auto& c : cases) {
        // Black is in neither half of the image, so a probe that finds it proves the image does
        // not reach that pixel.
        clear(black);
        renderer_render_image_transformed(renderer.get(), image.get(), c.hotX, c.hotY, c.x, c.y, 8, 4, c.angle, c.sx,
                                          c.sy, 0, -1);
        for (const auto& p : c.probes)
            EXPECT_TRUE(near(pixel(p.x, p.y), p.color)) << c.what << " at " << p.x << "," << p.y;
    }
}

// Covers both ways of filling an area: one quad with a repeating texture, and a separate quad for
// each tile. The seam between red and green inside a tile shows where it starts and whether it was
// cut or squeezed.
TEST_F(RendererTest, PatternsAndTiles) {
    const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, black = {0, 0, 0, 255};
    struct Probe {
        int x, y;
        Rgba color;
    };
    struct Case {
        const char* what;
        int imageW;  // 8: a power of two, one quad; 10: tiles
        // Chooses the call that takes a scale and a flip. When false, the plain pattern call is
        // used and those two fields of the case are not passed on.
        bool tiled;
        float scale;
        int flip;
        int x, y, w, h;
        std::vector<Probe> probes;
    };
    // The first fill starts at column 3, so red covers 3 to 6, green 7 to 10, and the repeat
    // begins at 11; column 32 is 29 pixels in, 29 % 8 = 5, hence green. With width 10, a fill of
    // 16 leaves a second tile 6 wide: it stays red up to column 14, where a squeezed tile would
    // already be green. Doubling makes tiles 20 wide, so the last 10 columns of 30 show the red
    // half alone.
    const Case cases[] = {
        {"power-of-two pattern repeats from the corner",
         8,
         false,
         1,
         0,
         3,
         5,
         30,
         8,
         {{3, 6, red}, {7, 6, green}, {11, 6, red}, {15, 6, green}, {32, 12, green}, {33, 6, black}, {2, 6, black}}},
        {"other sizes are tiled, the last tile cut",
         10,
         false,
         1,
         0,
         0,
         0,
         16,
         4,
         {{2, 2, red}, {7, 2, green}, {12, 2, red}, {14, 2, red}, {15, 2, green}, {16, 2, black}}},
        {"scaled tiles",
         10,
         true,
         2,
         0,
         0,
         0,
         30,
         8,
         {{1, 1, red}, {9, 7, red}, {10, 1, green}, {19, 7, green}, {25, 3, red}, {29, 3, red}, {30, 3, black}}},
        {"mirrored tiles", 10, true, 1, 1, 0, 0, 20, 4, {{2, 2, green}, {7, 2, red}, {12, 2, green}, {17, 2, red}}},
        {"tile under a pixel draws nothing", 10, true, 0.01f, 0, 0, 0, 64, 64, {{5, 5, black}}},
    };
    for (const auto& c : cases) {
        clear(black);
        auto image = halves(c.imageW, 4, red, green);
        if (c.tiled)
            renderer_render_pattern_tiled(renderer.get(), image.get(), c.x, c.y, c.w, c.h, 0, -1, c.scale, c.scale,
                                          c.flip);
        else
            renderer_render_pattern(renderer.get(), image.get(), c.x, c.y, c.w, c.h, 0, -1);
        for (const auto& p : c.probes)
            EXPECT_TRUE(near(pixel(p.x, p.y), p.color)) << c.what << " at " << p.x << "," << p.y;
    }
}

TEST_F(RendererTest, PatternOfAnImageNeverUploadedTakesTheTiledPathOnce) {
    auto image = TestTexture::filled(8, 8, {255, 0, 0, 255});
    // The image is 8x8, yet it does not report a power-of-two size until it has been uploaded, so
    // the first pattern draw cannot pick the single-quad path.
    EXPECT_FALSE(image->imageIsPOT());
    uint64_t quads = renderer->stats.quads;
    // A 32x8 fill holds four 8x8 tiles. This draw also uploads the image, which is what changes
    // the path taken by the same call below.
    renderer_render_pattern(renderer.get(), image.get(), 0, 0, 32, 8, 0, -1);
    EXPECT_EQ(renderer->stats.quads, quads + 4);  // one quad per tile
    EXPECT_TRUE(image->imageIsPOT());
    renderer_render_pattern(renderer.get(), image.get(), 0, 0, 32, 8, 0, -1);
    EXPECT_EQ(renderer->stats.quads, quads + 5);  // one quad
    // A single quad can show the image several times only if the texture wraps, so the second draw
    // must have switched it to repeat.
    EXPECT_EQ(image->wrapS, static_cast<uint32_t>(GL_REPEAT));
}

TEST_F(RendererTest, GradientsAndRectangles) {
    struct Probe {
        int x, y;
        Rgba color;
    };
    struct Case {
        const char* what;
        GradientColors colors;
        int32_t word;
        int32_t param;
        float alpha;  // written into the caller's colours
        std::vector<Probe> probes;
    };
    // Pixels are sampled at their centres, half a pixel inside the edge, so a corner never shows
    // the pure colour: 255 * (1 - 0.5/64) is about 253. The two-colour case also fixes the byte
    // order, as 0x0000FF comes out red on the left. In the last case the top byte 0x40 gives alpha
    // 64/255, and white over black then reads 64.
    const Case cases[] = {
        {"four corners",
         gradient_colors_make(colorrgba_make(1, 0, 0, 1), colorrgba_make(0, 1, 0, 1), colorrgba_make(0, 0, 1, 1),
                              colorrgba_make(1, 1, 1, 1)),
         0,
         -1,
         1,
         {{0, 0, {253, 2, 0, 255}},
          {63, 0, {2, 253, 0, 255}},
          {0, 63, {2, 2, 253, 255}},
          {63, 63, {251, 253, 253, 255}},
          {32, 0, {126, 129, 0, 255}}}},
        {"left to right",
         gradient_colors_from_two(0x0000FF, 0xFF0000, true),
         0,
         -1,
         1,
         {{0, 30, {253, 0, 2, 255}}, {63, 30, {2, 0, 253, 255}}}},
        {"plain rectangle, half transparent",
         gradient_colors_from_single(0x00FF00),
         0,
         64,
         0.5f,
         {{10, 10, {0, 128, 0, 255}}}},
        {"alpha from the parameter whatever the effect",
         gradient_colors_from_single(0xFFFFFF),
         0x1009,
         static_cast<int32_t>(0x40000000),
         64 / 255.0f,
         {{10, 10, {64, 64, 64, 255}}}},
    };
    // Taken by value because the gradient call writes the computed alpha into the colours it is
    // given, and the table is const.
    for (auto c : cases) {
        clear({0, 0, 0, 255});
        renderer_render_gradient(renderer.get(), c.colors, 0, 0, 64, 64, c.word, c.param);
        EXPECT_FLOAT_EQ(c.colors.topLeft.a, c.alpha) << c.what;
        EXPECT_FLOAT_EQ(c.colors.bottomRight.a, c.alpha) << c.what;
        for (const auto& p : c.probes)
            EXPECT_TRUE(near(pixel(p.x, p.y), p.color, 3, true)) << c.what << " at " << p.x << "," << p.y;
    }
}

TEST_F(RendererTest, RenderTargetDrawsBackUprightAndMovesByTheOriginOnScreenOnly) {
    const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, black = {0, 0, 0, 255};
    CRenderToTexture target(16, 8, renderer.get());
    auto image = topBottom(16, 8, red, green);
    // Between bind and unbind, drawing goes into the target's texture instead of the screen. The
    // image fills the target exactly, red in rows 0 to 3 and green in rows 4 to 7.
    target.bindFrameBuffer();
    renderer_render_image(renderer.get(), image.get(), 0, 0, 16, 8, 0, -1);
    target.unbindFrameBuffer();

    // With the origin at (10, 20), the region drawn at (0, 0) covers columns 10 to 25 and rows 20
    // to 27. Pixel (1, 1), inside the unshifted position, must therefore stay black.
    renderer_set_origin(renderer.get(), 10, 20);
    renderer_render_flipped_region(renderer.get(), &target, 0, 0, 16, 8, 0, 0, 16, 8, 0, -1);
    EXPECT_TRUE(near(pixel(11, 21), red));
    EXPECT_TRUE(near(pixel(11, 27), green));
    EXPECT_TRUE(near(pixel(1, 1), black));
    // A region: the bottom half of the target, stretched.
    renderer_render_flipped_region(renderer.get(), &target, 30, 0, 8, 8, 0, 4, 16, 4, 0, -1);
    // The destination (30, 0) moves to (40, 20). Source rows 4 to 7 are stretched over rows 20 to
    // 27, so green at row 24 comes from the requested region and not from the target's upper half.
    EXPECT_TRUE(near(pixel(41, 24), green));

    // Into another target, the origin does not move it.
    CRenderToTexture other(32, 32, renderer.get());
    other.bindFrameBuffer();
    renderer_render_flipped_image(renderer.get(), &target);
    EXPECT_TRUE(near(pixel(1, 1, 32), red));
    EXPECT_TRUE(near(pixel(1, 7, 32), green));
    // This is where the red row would have landed if the origin had been applied inside a target
    // too; it must still be fully transparent.
    EXPECT_TRUE(near(pixel(11, 21, 32), {0, 0, 0, 0}, 0, true));
    other.unbindFrameBuffer();
    // Later draws with this renderer would otherwise stay shifted on screen.
    renderer_set_origin(renderer.get(), 0, 0);
}

// Checks the alpha left in the target as well as the colour, which matters when the target is
// itself drawn somewhere later.
TEST_F(RendererTest, AlphaComposesOverTheDestination) {
    const Rgba white = {255, 255, 255, 255};
    struct Case {
        const char* what;
        Rgba dst;
        int32_t word;
        int32_t param;
        Rgba expected;
    };
    // Alpha must add up as a + d * (1 - a): half over opaque gives 0.5 + 0.5 = 1. Weighting the
    // source alpha by itself would give 0.25 + 0.5 = 0.75 and leave a hole in an opaque picture.
    // Over a transparent target the colour is stored already multiplied by alpha, so white at half
    // reads 128 in all four channels.
    const Case cases[] = {
        {"half over opaque stays opaque", {0, 0, 0, 255}, 0, 64, {128, 128, 128, 255}},
        {"half over transparent is half transparent", {0, 0, 0, 0}, 0, 64, {128, 128, 128, 128}},
        {"opaque over transparent is opaque", {0, 0, 0, 0}, 0, -1, white},
        {"add over opaque stays opaque", {0, 0, 0, 255}, 9, 64, {128, 128, 128, 255}},
        {"subtract over opaque stays opaque", white, 11, 64, {127, 127, 127, 255}},
        {"tinted quarter over opaque stays opaque",
         {0, 0, 0, 255},
         0x1000,
         static_cast<int32_t>(0x40FFFFFF),
         {64, 64, 64, 255}},
    };
    auto image = TestTexture::filled(8, 8, white);
    for (const auto& c : cases) {
        clear(c.dst);
        renderer_render_image(renderer.get(), image.get(), 0, 0, 8, 8, c.word, c.param);
        EXPECT_TRUE(near(pixel(3, 3), c.expected, 2, true)) << c.what;
    }
}

// Quads of one ink drawn in one batch land in the order drawn: the pixels
// where two overlap show the later one over the earlier, or XOR twice.
TEST_F(RendererTest, OverlappingQuadsOfOneBatchComposeInOrder) {
    CRenderer* r = renderer.get();
    // The draw call counts below hold only while quads are gathered, so the test stops here if
    // batching is off.
    ASSERT_TRUE(r->batching);
    const Rgba dst = {20, 100, 200, 255};
    auto green = TestTexture::filled(8, 8, {0, 255, 0, 255});
    auto red = TestTexture::filled(8, 8, {200, 60, 40, 255});
    clear(dst);
    RendererStats before = r->stats;
    // Three half-transparent green quads, each 3 pixels right of the last.
    for (int i = 0; i < 3; i++) renderer_render_image(r, green.get(), 10 + i * 3, 10, 8, 8, 0, 64);
    // Waiting quads are counted as a draw call when they are sent, so the flush must come before
    // the counter is read, and before the pixels are.
    renderer_flush_batch(r);
    EXPECT_EQ(r->stats.drawCalls - before.drawCalls, 1u);
    // Green at level 64 is half over what lies under it: once over the
    // destination, twice, three times.
    auto half = [](Rgba under) {
        Rgba out;
        // Integer halves may fall a little short of the blended value, which the tolerance of 3
        // covers. Starting from (20, 100, 200) the steps are (10, 177, 100), (5, 215, 50) and (2,
        // 234, 25).
        for (int k = 0; k < 3; k++) out[k] = (k == 1 ? 255 : 0) / 2 + under[k] / 2;
        out[3] = 255;
        return out;
    };
    Rgba once = half(dst), twice = half(once), thrice = half(twice);
    // The quads start at columns 10, 13 and 16 and are 8 wide, so column 11 lies under one, column
    // 14 under two and column 17 under all three.
    EXPECT_TRUE(near(pixel(11, 12), once, 3, true)) << "one quad";
    EXPECT_TRUE(near(pixel(14, 12), twice, 3, true)) << "two quads";
    EXPECT_TRUE(near(pixel(17, 12), thrice, 3, true)) << "three quads";
    // XOR: a pixel under one quad changes, under two comes back.
    if (!hasFramebufferFetch()) {
        ADD_FAILURE() << "the driver cannot read the destination (GL_EXT_shader_framebuffer_fetch)";
        return;
    }
    before = r->stats;
    // The quads cover columns 10 to 17, 14 to 21 and 18 to 25, so no pixel lies under more than
    // two. Where two overlap, the second must read what the first has just written in the same
    // call: 20 ^ 200 = 220, then 220 ^ 200 = 20 again.
    for (int i = 0; i < 3; i++) renderer_render_image(r, red.get(), 10 + i * 4, 30, 8, 8, 3, -1);
    renderer_flush_batch(r);
    EXPECT_EQ(r->stats.drawCalls - before.drawCalls, 1u);
    const Rgba xored = {200 ^ 20, 60 ^ 100, 40 ^ 200, 255};
    EXPECT_TRUE(near(pixel(11, 32), xored, 1, true)) << "under one XOR quad";
    EXPECT_TRUE(near(pixel(15, 32), dst, 1, true)) << "under two XOR quads";
    EXPECT_TRUE(near(pixel(19, 32), dst, 1, true)) << "under two XOR quads";
    EXPECT_TRUE(near(pixel(23, 32), xored, 1, true)) << "under the last alone";
}

// A layer that moves what is drawn on it.
struct ShiftedLayer : RenderLayer {
    float dx, dy;
    ShiftedLayer(float x, float y) : dx(x), dy(y) {}
    // Offsets drawing by a fixed amount, so quads drawn on the layer need different positions from
    // those drawn before it was set.
    Mat3f getTransformMatrix() override { return mat3f_translation(dx, dy); }
    CRect getVisibleRect() const override { return crect_make(0, 0, 64, 64); }
};

// Draws every case twice, first with batching off and then on, and requires identical bytes. The
// call counts show which changes of state must end a batch and which may stay inside one.
TEST_F(RendererTest, BatchedDrawingGivesThePictureOfOneCallPerQuad) {
    auto a = TestTexture::filled(8, 8, {200, 60, 40, 255});
    // The right half is partly transparent, so where these quads overlap the result depends on the
    // order in which they are drawn.
    auto b = halves(8, 8, {0, 255, 0, 255}, {0, 0, 255, 128});
    ShiftedLayer shifted(5, 7);
    CRenderer* r = renderer.get();
    struct Case {
        const char* what;
        std::function<void()> draw;
        uint64_t batchedCalls;  // one call per quad when batching is off
    };
    const Case cases[] = {
        {"ten quads of one texture",
         [&] {
             for (int i = 0; i < 10; i++) renderer_render_image(r, a.get(), i * 5, i * 3, 8, 8, 0, -1);
         },
         1},
        {"a texture change ends the batch",
         [&] {
             // The sequence of textures is a, a, b, b, a, which makes three runs and so three
             // calls.
             for (int i = 0; i < 5; i++)
                 renderer_render_image(r, (i == 2 || i == 3) ? b.get() : a.get(), i * 6, 10, 8, 8, 0, -1);
         },
         3},
        {"overlapping semi-transparent quads stay in order",
         [&] {
             // The level alternates between 0 and 32, so the blend colour differs from one quad to
             // the next and no two can share a call.
             for (int i = 0; i < 6; i++) renderer_render_image(r, b.get(), 10 + i * 2, 10 + i, 8, 8, 0, 32 * (i % 2));
         },
         6},
        {"overlapping semi-transparent quads of one ink, in order within the batch",
         [&] {
             for (int i = 0; i < 6; i++) renderer_render_image(r, b.get(), 10 + i * 3, 30 + i * 2, 8, 8, 0, 32);
         },
         1},
        {"overlapping XOR quads of one ink",
         [&] {
             for (int i = 0; i < 5; i++) renderer_render_image(r, a.get(), 10 + i * 4, 50, 8, 8, 3, -1);
             for (int i = 0; i < 5; i++) renderer_render_image(r, b.get(), 12 + i * 5, 52, 8, 8, 3, -1);
         },
         2},
        {"same ink, turned and scaled",
         [&] {
             // Turning and scaling change where the corners of a quad lie but not its ink or
             // texture, so all four fit in one call.
             for (int i = 0; i < 4; i++)
                 renderer_render_image_transformed(r, b.get(), 4, 4, 20 + i * 9, 30, 8, 8, 30.0f * i, 1.5f, 0.5f, 0,
                                                   64);
         },
         1},
        {"an ink change ends the batch",
         [&] {
             renderer_render_image(r, a.get(), 0, 0, 8, 8, 0, -1);
             renderer_render_image(r, a.get(), 4, 0, 8, 8, 0, -1);
             renderer_render_image(r, a.get(), 8, 0, 8, 8, 9, -1);
             renderer_render_image(r, a.get(), 12, 0, 8, 8, 2, -1);
         },
         3},
        {"a clip ends the batch",
         [&] {
             renderer_render_image(r, a.get(), 0, 0, 8, 8, 0, -1);
             renderer_set_clip_rect(r, 2, 2, 20, 20);
             renderer_render_image(r, a.get(), 4, 4, 8, 8, 0, -1);
             renderer_render_image(r, a.get(), 16, 16, 8, 8, 0, -1);
             renderer_reset_clip(r);
             renderer_render_image(r, a.get(), 18, 18, 8, 8, 0, -1);
         },
         3},
        {"a layer ends the batch",
         [&] {
             renderer_render_image(r, a.get(), 0, 0, 8, 8, 0, -1);
             renderer_set_current_layer(r, &shifted);
             renderer_render_image(r, a.get(), 0, 0, 8, 8, 0, -1);
             // The layer must be taken off again: this case is drawn twice and later cases expect
             // unshifted drawing.
             renderer_set_current_layer(r, nullptr);
         },
         2},
        {"gradients between images",
         [&] {
             renderer_render_image(r, a.get(), 0, 0, 8, 8, 0, -1);
             // Built inside the case because the gradient call writes alpha into it.
             GradientColors g = gradient_colors_from_single(0x00FF00);
             renderer_render_gradient(r, g, 4, 4, 8, 8, 0, 64);
             renderer_render_image(r, a.get(), 8, 8, 8, 8, 0, -1);
         },
         3},
        {"an image uploaded while a batch waits",
         [&] {
             renderer_render_image(r, a.get(), 0, 0, 8, 8, 0, -1);
             auto fresh = TestTexture::filled(8, 8, {255, 255, 0, 255});
             renderer_render_image(r, fresh.get(), 4, 4, 8, 8, 0, -1);
             fresh->setResampling(true);  // binds it again while its own quad waits
             renderer_render_image(r, a.get(), 8, 8, 8, 8, 0, -1);
         },
         3},
        {"tiles of a pattern",
         [&] {
             auto odd = halves(10, 4, {255, 0, 0, 255}, {0, 255, 0, 255});
             renderer_render_pattern_tiled(r, odd.get(), 0, 0, 45, 9, 0, -1, 1, 1, 0);
             // The pattern's image dies when this function returns, so the tiles still waiting on
             // its texture are sent first.
             renderer_flush_batch(r);
         },
         6},  // per row, the whole tiles then the cut column; the cut row, then its corner
    };
    auto readAll = [&] {
        // Quads that still wait would be missing from the picture, so they are sent before the
        // pixels are read. Rows come bottom first, which does not matter as both pictures are read
        // alike.
        renderer_flush_batch(r);
        std::vector<uint8_t> p(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> pictures[2];
        uint64_t calls[2], quads = 0;
        for (int batched = 0; batched < 2; batched++) {
            r->batching = batched == 1;
            clear({20, 100, 200, 255});
            RendererStats before = r->stats;
            c.draw();
            // Reading flushes the last batch, so it has to happen before the draw calls are
            // counted.
            pictures[batched] = readAll();
            calls[batched] = r->stats.drawCalls - before.drawCalls;
            quads = r->stats.quads - before.quads;
        }
        r->batching = true;
        EXPECT_EQ(calls[0], quads) << c.what << ": unbatched, one call per quad";
        EXPECT_EQ(calls[1], c.batchedCalls) << c.what << ": calls when batched, for " << quads << " quads";
        size_t differing = 0;
        // Counts unequal bytes with no tolerance: grouping quads may change how many calls are
        // made, but not a single channel of the result.
        for (size_t i = 0; i < pictures[0].size(); i++) differing += pictures[0][i] != pictures[1][i];
        EXPECT_EQ(differing, 0u) << c.what << ": bytes that differ between one call per quad and batches";
    }
}

}  // namespace

}  // namespace graphics_CRendererDrawing_test
