/*
 * Checks the renderer from its arithmetic outwards: ink decoding and tile layout run without a GL
 * context, while the fixture tests draw and then look at GL state, pixels or the renderer's
 * counters. The counter tests copy the statistics, draw, and compare, which shows whether a cached
 * value spared a GL call. Since quads wait in a batch, a draw call is counted when the batch is
 * sent and not when the image is drawn. The last group follows a texture from its first draw into
 * the used set, through collection into the prune list, and out again by pruning, deletion or
 * destruction.
 */
#include "graphics/CRenderer.h"

#include <cmath>

#include "application/CRunApp.h"
#include "graphics/RendererTestSupport.h"
#include "services/Log.h"

namespace graphics_CRenderer_test {

namespace {

// ---- Pure parts ----

TEST(RendererInk, DecodesWordAndParameter) {
    // An ink word and parameter with the effect number and blend colour they must decode to. The
    // colour multiplies the image, so plain white leaves it unchanged and its alpha carries the
    // opacity.
    struct Case {
        int32_t word;
        uint32_t param;
        int effect;
        ColorRGBA color;
    };
    // Levels map to alpha as 1 - level/128, so 32 gives 0.75. For a tint the bytes are alpha, red,
    // green, blue from the top: 0xFF00FF80 becomes (0, 1, 128/255, 1). Number 13 reads the top
    // byte alone and decodes to effect 1 with white, even when the tint bit is set.
    const Case cases[] = {
        {0, 0xFFFFFFFF, 0, {1, 1, 1, 1}},                  // -1: opaque
        {0, 64, 0, {1, 1, 1, 0.5f}},                       // level 64: half
        {0, 128, 0, {1, 1, 1, 0}},                         // level 128: invisible
        {1, 32, 1, {1, 1, 1, 0.75f}},                      // blend
        {9, 0, 9, {1, 1, 1, 1}},                           // add
        {11, 0xFFFFFFFF, 11, {1, 1, 1, 1}},                // subtract
        {13, 0x80FF0000, 1, {1, 1, 1, 128 / 255.0f}},      // alpha from the top byte
        {0x100D, 0x40FF0000, 1, {1, 1, 1, 64 / 255.0f}},   // 13 wins over the tint
        {0x1000, 0x80FF0000, 1, {1, 0, 0, 128 / 255.0f}},  // tint: effect 0 becomes 1
        {0x1002, 0xFF00FF80, 2, {0, 1, 128 / 255.0f, 1}},  // tint keeps its effect
        {0x10000003, 0xFFFFFFFF, 3, {1, 1, 1, 1}},         // bit 28 is not the renderer's
    };
    for (const auto& c : cases) {
        DecodedInk ink = renderer_decode_ink(c.word, static_cast<int32_t>(c.param));
        // Attaches the word and parameter in hex to a failure of any comparison below, which would
        // otherwise not say which case it belongs to.
        SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.word << " param 0x" << c.param);
        EXPECT_EQ(ink.effect, c.effect);
        EXPECT_FLOAT_EQ(ink.color.r, c.color.r);
        EXPECT_FLOAT_EQ(ink.color.g, c.color.g);
        EXPECT_FLOAT_EQ(ink.color.b, c.color.b);
        EXPECT_FLOAT_EQ(ink.color.a, c.color.a);
    }
}

// A gradient takes its opacity from the level unless the ink is 13 or a tint, in which case the
// top byte is used: 0x33 is 51, and 51/255 = 0.2. The lower three bytes have no influence, as the
// last line shows.
TEST(RendererInk, GradientAlpha) {
    EXPECT_FLOAT_EQ(renderer_gradient_alpha(0, -1), 1);
    EXPECT_FLOAT_EQ(renderer_gradient_alpha(3, 64), 0.5f);
    EXPECT_FLOAT_EQ(renderer_gradient_alpha(13, static_cast<int32_t>(0x33000000)), 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(renderer_gradient_alpha(0x1000, static_cast<int32_t>(0xFF123456)), 1);
}

// A fill rectangle, the image size and scales, and the tiles expected from them. Lists are
// compared whole, so the order of the tiles matters as well as their number.
struct TileCase {
    const char* what;
    int x, y, w, h, imageW, imageH;
    float sx, sy;
    std::vector<std::array<int, 4>> tiles;  // x, y, w, h
};

TEST(RendererTiles, TileListsAsTheFillAsks) {
    const CRect visible = crect_make(0, 0, 320, 240);
    // The start far left moves by whole tiles until less than one tile is hidden: -1000 + 15 * 64
    // = -40. The fill still ends at -1000 + 1100 = 100, so the tile at 88 keeps 12 columns. In the
    // scaled case a tile is 10 * 2 = 20 wide, and a fill of 30 leaves 10 for the second. A tile of
    // 10 * 0.05 = 0.5 pixels, a negative scale or an empty fill gives no tiles.
    const TileCase cases[] = {
        {"whole tile then a partial one", 0, 0, 100, 10, 64, 10, 1, 1, {{0, 0, 64, 10}, {64, 0, 36, 10}}},
        {"start far left folds into one tile width",
         -1000,
         0,
         1100,
         10,
         64,
         10,
         1,
         1,
         {{-40, 0, 64, 10}, {24, 0, 64, 10}, {88, 0, 12, 10}}},
        {"partial row", 0, 0, 10, 25, 10, 10, 1, 1, {{0, 0, 10, 10}, {0, 10, 10, 10}, {0, 20, 10, 5}}},
        {"scaled tiles", 5, 5, 30, 8, 10, 4, 2, 2, {{5, 5, 20, 8}, {25, 5, 10, 8}}},
        {"tile under a pixel draws nothing", 0, 0, 100, 100, 10, 10, 0.05f, 1, {}},
        {"negative scale draws nothing", 0, 0, 100, 100, 10, 10, -1, 1, {}},
        {"empty height", 0, 50, 10, 0, 10, 10, 1, 1, {}},
    };
    for (const auto& c : cases) {
        TileLayout layout = renderer_tile_layout(c.x, c.y, c.w, c.h, c.imageW, c.imageH, c.sx, c.sy, visible);
        std::vector<std::array<int, 4>> got;
        renderer_for_each_tile(layout, [&](const TileQuad& q) { got.push_back({q.x, q.y, q.w, q.h}); });
        EXPECT_EQ(got, c.tiles) << c.what;
    }
}

TEST(RendererTiles, HugeFillIsCutToTheVisibleRectangle) {
    const CRect visible = crect_make(0, 0, 320, 240);
    // Uncut, this fill would need about 62 million tiles in each direction. The visible area holds
    // 10 columns and 8 rows of 32-pixel tiles, so the limit of 1000 leaves ample room for extra
    // tiles at the edges.
    TileLayout layout = renderer_tile_layout(0, 0, 2000000000, 2000000000, 32, 32, 1, 1, visible);
    int count = 0;
    renderer_for_each_tile(layout, [&](const TileQuad&) { count++; });
    // Guards against passing for the wrong reason: an overflow that made the layout empty would
    // also stay under the upper limit.
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 1000);
}

// ---- State, caches and clipping ----

TEST_F(RendererTest, ViewportAlreadyInUseIssuesNoCallButRebuildsTheProjection) {
    renderer_set_viewport(renderer.get(), 0, 0, 32, 16);
    uint64_t calls = renderer->stats.viewportCalls;
    // Spoils the projection and clears the shader's dirty flag, so that the next call has to
    // restore both. Without this, a call that returned early for an unchanged viewport would look
    // the same as one that did the work.
    renderer->currentState.projection = mat3f_init_zero();
    renderer->defaultShader->projectionDirty = false;
    renderer_set_viewport(renderer.get(), 0, 0, 32, 16);
    EXPECT_EQ(renderer->stats.viewportCalls, calls);
    EXPECT_FALSE(mat3f_differs(renderer->currentState.projection, mat3f_orthographic(0, 0, 32, 16)));
    EXPECT_TRUE(renderer->defaultShader->projectionDirty);
    // A different size must reach GL, and exactly once.
    renderer_set_viewport(renderer.get(), 0, 0, 64, 64);
    EXPECT_EQ(renderer->stats.viewportCalls, calls + 1);
}

// Blending is already on when the test starts, which is why switching it on twice adds no call.
// Turning it off twice adds one.
TEST_F(RendererTest, BlendingSwitchesOnlyOnChange) {
    uint64_t calls = renderer->stats.blendEnableCalls;
    renderer_set_blending(renderer.get(), true);
    renderer_set_blending(renderer.get(), true);
    EXPECT_EQ(renderer->stats.blendEnableCalls, calls);
    renderer_set_blending(renderer.get(), false);
    renderer_set_blending(renderer.get(), false);
    EXPECT_EQ(renderer->stats.blendEnableCalls, calls + 1);
    // Asks GL itself, since the counter alone would not show that the cached flag and the real
    // state agree.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    renderer_set_blending(renderer.get(), true);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(RendererTest, RepeatedDrawsSendOnlyWhatChanged) {
    auto a = TestTexture::filled(8, 8, {255, 0, 0, 255});
    auto b = TestTexture::filled(8, 8, {0, 255, 0, 255});
    // Both images are drawn once before the counters are copied, so that uploading them and the
    // binds it needs do not count. The one drawn last is the one the next draw can join.
    renderer_render_image(renderer.get(), b.get(), 0, 0, 8, 8, 0, -1);
    renderer_render_image(renderer.get(), a.get(), 0, 0, 8, 8, 0, -1);
    RendererStats before = renderer->stats;
    renderer_render_image(renderer.get(), a.get(), 8, 0, 8, 8, 0, -1);
    EXPECT_EQ(renderer->stats.inkEffectSends, before.inkEffectSends);
    EXPECT_EQ(renderer->stats.blendColorSends, before.blendColorSends);
    EXPECT_EQ(renderer->stats.textureBinds, before.textureBinds);
    EXPECT_EQ(renderer->stats.textureMatrixSends, before.textureMatrixSends);
    EXPECT_EQ(renderer->stats.blendFunctionCalls, before.blendFunctionCalls);
    EXPECT_EQ(renderer->stats.useProgramCalls, before.useProgramCalls);
    EXPECT_EQ(renderer->stats.quads, before.quads + 1);
    EXPECT_EQ(renderer->stats.drawCalls, before.drawCalls);  // joined the pending batch
    // Another texture with the same matrix: bound, but its matrix not sent;
    // the two quads of the first go out in one call.
    renderer_render_image(renderer.get(), b.get(), 16, 0, 8, 8, 0, -1);
    // Switching to the other texture sends the two waiting quads together. The new quad waits in
    // turn and is not counted yet.
    EXPECT_EQ(renderer->stats.drawCalls, before.drawCalls + 1);
    EXPECT_EQ(renderer->stats.textureBinds, before.textureBinds + 1);
    EXPECT_EQ(renderer->stats.textureMatrixSends, before.textureMatrixSends);
}

// The blend function is set when the image is drawn, not when its batch is sent, so GL can be
// asked for it without a flush.
TEST_F(RendererTest, AdditiveThenNormalBlending) {
    auto a = TestTexture::filled(8, 8, {255, 0, 0, 255});
    renderer_render_image(renderer.get(), a.get(), 0, 0, 8, 8, 9, -1);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    // Additive drawing keeps the whole destination and adds the source weighted by its alpha.
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE);
    renderer_render_image(renderer.get(), a.get(), 0, 0, 8, 8, 0, -1);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    // Going back to a normal ink must replace the additive factor, or later images would brighten
    // what lies under them instead of covering it.
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(RendererTest, AfterForgettingTheStateTheNextDrawSetsItAgain) {
    auto a = TestTexture::filled(8, 8, {255, 0, 0, 255});
    renderer_render_image(renderer.get(), a.get(), 0, 0, 8, 8, 9, 0);
    // Direct GL use behind the renderer's back, with the flush before and the
    // reset after that it requires.
    renderer_flush_batch(renderer.get());
    // Changes the blend function without the renderer's knowledge. If its cache were kept, the
    // next draw with the same ink would find nothing to change and would use these factors.
    glBlendFunc(GL_ONE, GL_ZERO);
    renderer_reset_state_cache(renderer.get());
    RendererStats before = renderer->stats;
    renderer_render_image(renderer.get(), a.get(), 0, 0, 8, 8, 9, 0);
    EXPECT_EQ(renderer->stats.blendFunctionCalls, before.blendFunctionCalls + 1);
    // The blend colour is sent again although its value is the same, because the reset also
    // forgets what was last sent.
    EXPECT_EQ(renderer->stats.blendColorSends, before.blendColorSends + 1);
    EXPECT_EQ(renderer->stats.inkEffectSends, before.inkEffectSends);  // the uniform kept its value
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(dst, GL_ONE);
}

// A clip is given with rows counted from the top, while GL counts from the bottom, so the expected
// box also checks the conversion against a target 64 rows high.
TEST_F(RendererTest, ClipRectangleIsCutToTheTarget) {
    struct Case {
        int x, y, w, h;
        std::array<GLint, 4> box;  // GL's scissor box, rows from the bottom
    };
    // In the first case the clip covers rows 5 to 14, so the box starts at 64 - (5 + 10) = 49. A
    // negative start takes its overhang off the size: -10 with width 30 leaves 20, and -10 with
    // width 100 leaves 90, which is then cut to 64. Wholly outside, the width stops at 0, since
    // glScissor rejects a negative one.
    const Case cases[] = {
        {10, 5, 20, 10, {10, 49, 20, 10}},
        {-10, 0, 100, 64, {0, 0, 64, 64}},  // negative origin: shrinks, then cut to the target
        {-10, 0, 30, 10, {0, 54, 20, 10}},  // shrinks by what lies left of the target
        {0, -5, 10, 10, {0, 59, 10, 5}},
        {0, 0, 500, 500, {0, 0, 64, 64}},   // wider than the target
        {-100, 0, 50, 10, {0, 54, 0, 10}},  // wholly outside: empty
    };
    for (const auto& c : cases) {
        // A new clip replaces the one before and does not narrow it: the 500x500 case follows a
        // box five rows high and still gets the full target.
        renderer_set_clip_rect(renderer.get(), c.x, c.y, c.w, c.h);
        std::array<GLint, 4> box{};
        glGetIntegerv(GL_SCISSOR_BOX, box.data());
        EXPECT_EQ(box, c.box) << c.x << "," << c.y << "," << c.w << "," << c.h;
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    }
    renderer_reset_clip(renderer.get());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(RendererTest, ClipLimitsDrawing) {
    auto white = TestTexture::filled(8, 8, {255, 255, 255, 255});
    // Ten of the 20 columns lie left of the target, so columns 0 to 9 remain. The two probes stand
    // on either side of that edge.
    renderer_set_clip_rect(renderer.get(), -10, 0, 20, 64);
    renderer_render_image(renderer.get(), white.get(), 0, 0, 64, 64, 0, -1);
    renderer_reset_clip(renderer.get());
    EXPECT_TRUE(near(pixel(9, 30), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(10, 30), {0, 0, 0, 255}));
}

// A pushed translation applies until it is popped. The first image lands at (20, 10) instead of
// (0, 0). The second, drawn after the pop, must be at (40, 40), and (60, 50), where a leftover
// translation would put it, stays black.
TEST_F(RendererTest, PushTranslatedMovesDrawingAndPopRestores) {
    auto red = TestTexture::filled(4, 4, {255, 0, 0, 255});
    renderer_push_translated(renderer.get(), 20, 10);
    EXPECT_EQ(renderer->stateStack.size(), 1u);
    renderer_render_image(renderer.get(), red.get(), 0, 0, 4, 4, 0, -1);
    renderer_pop_state(renderer.get());
    EXPECT_EQ(renderer->stateStack.size(), 0u);
    renderer_render_image(renderer.get(), red.get(), 40, 40, 4, 4, 0, -1);
    EXPECT_TRUE(near(pixel(21, 11), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(1, 1), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(41, 41), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(61, 51), {0, 0, 0, 255}));
}

// A layer with an offset that differs on the two axes, so that swapping them would show, and a
// visible area small enough to drop tiles from a wide fill.
class FakeLayer : public RenderLayer {
public:
    Mat3f getTransformMatrix() override { return mat3f_translation(5, 7); }
    CRect getVisibleRect() const override { return crect_make(0, 0, 20, 20); }
};

TEST_F(RendererTest, CurrentLayerTransformsAndCutsTiles) {
    FakeLayer layer;
    renderer_set_current_layer(renderer.get(), &layer);
    auto red = TestTexture::filled(6, 6, {255, 0, 0, 255});  // not a power of two: tiled
    renderer_render_pattern(renderer.get(), red.get(), 0, 0, 64, 4, 0, -1);
    // The renderer is given the address of a local object, so the layer is taken off before it
    // goes out of scope.
    renderer_set_current_layer(renderer.get(), nullptr);
    // Pixel (6, 8) is point (1, 1) of the layer after its offset of (5, 7). Pixel (4, 8) lies left
    // of the offset, where an untransformed fill would not reach row 8 either.
    EXPECT_TRUE(near(pixel(6, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(4, 8), {0, 0, 0, 255}));
    // Tiles past the visible right edge (20) are dropped.
    EXPECT_TRUE(near(pixel(5 + 60, 8), {0, 0, 0, 255}));
}

TEST_F(RendererTest, ClearBackgroundTakesADataFileColour) {
    renderer_clear_color(renderer.get(), 0x00FF8000);  // red 0, green 0x80, blue 0xFF
    EXPECT_TRUE(near(pixel(3, 3), {0, 128, 255, 255}, 1));
}

TEST_F(RendererTest, ClearBackgroundIsOpaque) {
    renderer_clear_background(renderer.get(), 0x000080FF);  // red 0xFF, green 0x80
    EXPECT_TRUE(near(pixel(3, 3), {255, 128, 0, 255}, 1, true));
}

TEST_F(RendererTest, ResizeGivesTheBackingSizeAndItsProjection) {
    EXPECT_EQ(renderer->backingWidth, kWidth);
    EXPECT_EQ(renderer->backingHeight, kHeight);
    EXPECT_EQ(renderer->currentState.targetSize.x, kWidth);
    EXPECT_FLOAT_EQ(renderer->currentState.targetSizeF.y, static_cast<float>(kHeight));
    EXPECT_FALSE(mat3f_differs(renderer->currentState.projection, mat3f_orthographic(0, 0, kWidth, kHeight)));
    EXPECT_EQ(renderer_get_current(), renderer.get());
    GLint stencil = 0;
    // The attachment query reads the framebuffer currently bound, so the screen's own is bound
    // first. A missing attachment gives GL_NONE, which is 0 and also the starting value, so
    // neither that nor a failed query can pass.
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->screenFramebuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &stencil);
    EXPECT_EQ(stencil, GL_RENDERBUFFER);
}

// Without a window the renderer is still constructed but marks its context as not ready. Draw,
// clip and pop calls must then return without touching GL.
TEST(RendererWithoutContext, IgnoresEveryCall) {
    auto r = renderer_construct(nullptr, 64, 64);
    EXPECT_FALSE(r->contextReady);
    TestTexture t(1, 1, {0, 0, 0, 0});
    renderer_render_image(r.get(), &t, 0, 0, 1, 1, 0, -1);
    renderer_set_clip_rect(r.get(), 0, 0, 1, 1);
    renderer_pop_state(r.get());  // no state, no stop
    // An id of -1 means the image was never uploaded, so the draw stopped before it reached the
    // texture.
    EXPECT_EQ(t.textureId, -1);
}

// ---- Texture bookkeeping ----

TEST_F(RendererTest, DrawingABankImageEntersItInTheUsedSetOnce) {
    auto bank = TestTexture::filled(4, 4, {1, 2, 3, 255}, 7);
    auto runtime = TestTexture::filled(4, 4, {1, 2, 3, 255}, -1);
    // Alternating the two images changes the texture on each draw. Repeated draws must still raise
    // the count without a second upload or a second entry in the set.
    for (int i = 0; i < 3; i++) {
        renderer_render_image(renderer.get(), bank.get(), 0, 0, 4, 4, 0, -1);
        renderer_render_image(renderer.get(), runtime.get(), 0, 0, 4, 4, 0, -1);
    }
    EXPECT_EQ(renderer->usedTextures, std::vector<CTexture*>{bank.get()});
    EXPECT_EQ(bank->usageCount, 3);
    EXPECT_EQ(bank->uploads, 1);
    // Patterns neither count nor enter the set.
    auto tile = TestTexture::filled(4, 4, {1, 2, 3, 255}, 8);
    // Both pattern calls are tried, since they may take different paths to the same texture.
    renderer_render_pattern(renderer.get(), tile.get(), 0, 0, 16, 16, 0, -1);
    renderer_render_pattern_tiled(renderer.get(), tile.get(), 0, 0, 16, 16, 0, -1, 1, 1, 0);
    EXPECT_EQ(tile->usageCount, 0);
    EXPECT_EQ(renderer->usedTextures.size(), 1u);
}

TEST_F(RendererTest, CollectionAndPruning) {
    auto drawn = TestTexture::filled(4, 4, {1, 2, 3, 255}, 1);
    auto idle = TestTexture::filled(4, 4, {1, 2, 3, 255}, 2);
    auto redrawn = TestTexture::filled(4, 4, {1, 2, 3, 255}, 3);
    for (auto* t : {drawn.get(), idle.get(), redrawn.get()})
        renderer_render_image(renderer.get(), t, 0, 0, 4, 4, 0, -1);
    // Collection picks used textures that were not drawn since the previous collection, then
    // starts counting afresh. All three were drawn, so none is chosen, but from here on they need
    // another draw to be kept.
    renderer_collect_unused_textures(renderer.get());  // all were drawn: none chosen
    EXPECT_TRUE(renderer->pruneList.empty());
    renderer_render_image(renderer.get(), drawn.get(), 0, 0, 4, 4, 0, -1);
    renderer_collect_unused_textures(renderer.get());
    // The chosen textures are listed in the order they entered the used set.
    EXPECT_EQ(renderer->pruneList, (std::vector<CTexture*>{idle.get(), redrawn.get()}));
    // Drawn again before its prune tick: keeps its texture, leaves the list.
    renderer_render_image(renderer.get(), redrawn.get(), 0, 0, 4, 4, 0, -1);
    // A prune call handles one entry, starting from the end of the list, so this one meets the
    // texture just drawn again: it leaves the list without being cleaned.
    renderer_prune_one_texture(renderer.get());
    EXPECT_NE(redrawn->textureId, -1);
    EXPECT_EQ(redrawn->cleans, 0);
    renderer_prune_one_texture(renderer.get());
    EXPECT_EQ(idle->textureId, -1);
    EXPECT_EQ(idle->cleans, 1);
    EXPECT_TRUE(renderer->pruneList.empty());
    // Pruning takes the texture out of the used set too, while the two others keep their places.
    EXPECT_EQ(renderer->usedTextures, (std::vector<CTexture*>{drawn.get(), redrawn.get()}));
    renderer_prune_one_texture(renderer.get());  // empty list: nothing
    // Drawn after pruning: uploaded again and back in the set.
    renderer_render_image(renderer.get(), idle.get(), 0, 0, 4, 4, 0, -1);
    EXPECT_EQ(idle->uploads, 2);
    EXPECT_EQ(renderer->usedTextures.size(), 3u);
}

TEST_F(RendererTest, AnImageFreedWhileChosenForPruningLeavesTheList) {
    auto keep = TestTexture::filled(4, 4, {1, 2, 3, 255}, 1);
    auto freed = TestTexture::filled(4, 4, {1, 2, 3, 255}, 2);
    renderer_render_image(renderer.get(), keep.get(), 0, 0, 4, 4, 0, -1);
    renderer_render_image(renderer.get(), freed.get(), 0, 0, 4, 4, 0, -1);
    renderer_collect_unused_textures(renderer.get());
    // The first collection only resets the counts, as both images were just drawn. With no draw in
    // between, the second one chooses both.
    renderer_collect_unused_textures(renderer.get());
    ASSERT_EQ(renderer->pruneList.size(), 2u);
    // The bank drops it (renderer_delete_texture takes it out of the used set
    // only), then destroys it.
    renderer_delete_texture(renderer.get(), freed.get(), false);
    EXPECT_EQ(renderer->pruneList.size(), 2u);
    // Destroying the image must take its pointer out of the prune list, or the next prune call
    // would follow it into freed memory.
    freed.reset();
    EXPECT_EQ(renderer->pruneList, std::vector<CTexture*>{keep.get()});
    renderer_prune_one_texture(renderer.get());
    // One entry is left, so the second call finds an empty list and has nothing to do.
    renderer_prune_one_texture(renderer.get());
    EXPECT_EQ(keep->textureId, -1);
    EXPECT_TRUE(renderer->usedTextures.empty());
}

TEST_F(RendererTest, DeleteAllAndClearPruneList) {
    auto a = TestTexture::filled(4, 4, {1, 2, 3, 255}, 1);
    auto b = TestTexture::filled(4, 4, {1, 2, 3, 255}, 2);
    renderer_render_image(renderer.get(), a.get(), 0, 0, 4, 4, 0, -1);
    renderer_render_image(renderer.get(), b.get(), 0, 0, 4, 4, 0, -1);
    // Passing true also frees the GL texture, where the false used in the test above left the
    // prune list and the image to its owner.
    renderer_delete_texture(renderer.get(), a.get(), true);
    EXPECT_EQ(a->textureId, -1);
    EXPECT_EQ(a->cleans, 1);
    EXPECT_EQ(renderer->usedTextures, std::vector<CTexture*>{b.get()});
    renderer_collect_unused_textures(renderer.get());
    renderer_collect_unused_textures(renderer.get());
    // Emptying the prune list must not lose track of the texture: deleting all of them afterwards
    // still has to find it through the used set.
    renderer_clear_prune_list(renderer.get());
    EXPECT_TRUE(renderer->pruneList.empty());
    renderer_delete_all_textures(renderer.get());
    EXPECT_EQ(b->textureId, -1);
    EXPECT_TRUE(renderer->usedTextures.empty());
    EXPECT_EQ(b->trackingRenderer, nullptr);
}

TEST_F(RendererTest, ATextureOutlivingTheRendererIsLetGo) {
    auto a = TestTexture::filled(4, 4, {1, 2, 3, 255}, 1);
    renderer_render_image(renderer.get(), a.get(), 0, 0, 4, 4, 0, -1);
    // The image holds a pointer back to the renderer that tracks it. The renderer clears it on
    // destruction, so the image can be destroyed later without reaching into a renderer that is
    // gone.
    renderer.reset();
    EXPECT_EQ(a->trackingRenderer, nullptr);
    EXPECT_EQ(renderer_get_current(), nullptr);
}

TEST_F(RendererTest, DeletingTheBoundTextureForgetsTheBinding) {
    auto a = TestTexture::filled(4, 4, {255, 0, 0, 255});
    renderer_render_image(renderer.get(), a.get(), 0, 0, 4, 4, 0, -1);
    a->deleteTexture();
    // If the old name stayed in the cache and GL gave it out again, the bind for the new texture
    // would be skipped as already done.
    EXPECT_EQ(renderer->cachedBoundTexture, -1);
    // A new texture may get the same GL name: it must still be bound.
    auto b = TestTexture::filled(4, 4, {0, 255, 0, 255});
    renderer_render_image(renderer.get(), b.get(), 0, 0, 4, 4, 0, -1);
    EXPECT_TRUE(near(pixel(1, 1), {0, 255, 0, 255}));
}

}  // namespace

}  // namespace graphics_CRenderer_test
