/*
 * Runs CRenderToTexture on a live renderer and reads pixels and GL state back to see what it did.
 * Binding a target saves the renderer's state on a stack and points viewport, projection and
 * framebuffer at the target; unbinding restores the state below it, so the two calls must come in
 * pairs, innermost first. Other tests cover the clears, copying alpha between targets, the life of
 * the texture and a size too big to allocate. Several bind framebuffers directly through GL to
 * read a target, and put the renderer's own binding back by hand.
 */
#include "graphics/CRenderToTexture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/RendererTestSupport.h"
#include "services/Log.h"

namespace graphics_CRenderToTexture_test {

namespace {

std::array<GLint, 4> glViewportNow() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

TEST_F(RendererTest, TargetSizesAndStateWhileBound) {
    struct Case {
        int w, h, tw, th;
    };
    // Each side is rounded up to a power of two of at least 16: 100 becomes 128, 17 becomes 32, 1
    // becomes 16 and 16 stays.
    for (const Case& c : {Case{100, 30, 128, 32}, Case{10, 10, 16, 16}, Case{16, 17, 16, 32}, Case{1, 300, 16, 512}}) {
        CRenderToTexture target(c.w, c.h, renderer.get());
        EXPECT_EQ(target.textureWidth, c.tw);
        EXPECT_EQ(target.textureHeight, c.th);
        EXPECT_EQ(target.handle, -1);
        EXPECT_TRUE(target.coordsAreSwapped);
        EXPECT_FALSE(mat3f_differs(
            target.textureMatrix,
            mat3f_texture_matrix_flipped(0, 0, static_cast<float>(c.w), static_cast<float>(c.h),
                                         static_cast<float>(c.h), static_cast<float>(c.tw), static_cast<float>(c.th))));
        target.bindFrameBuffer();
        EXPECT_EQ(glViewportNow(), (std::array<GLint, 4>{0, 0, c.w, c.h}));
        // targetSize follows the padded texture, while targetSizeF and the viewport follow the
        // size asked for.
        EXPECT_EQ(renderer->currentState.targetSize.x, c.tw);
        EXPECT_EQ(renderer->currentState.targetSize.y, c.th);
        EXPECT_FLOAT_EQ(renderer->currentState.targetSizeF.x, static_cast<float>(c.w));
        EXPECT_FLOAT_EQ(renderer->currentState.targetSizeF.y, static_cast<float>(c.h));
        GLint fbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        EXPECT_EQ(static_cast<uint32_t>(fbo), target.framebuffer);
        target.unbindFrameBuffer();
    }
}

TEST_F(RendererTest, NestedTargetsRestoreOuterThenScreen) {
    CRenderToTexture outer(32, 16, renderer.get());
    CRenderToTexture inner(8, 8, renderer.get());
    auto red = TestTexture::filled(4, 4, {255, 0, 0, 255});
    outer.bindFrameBuffer();
    inner.bindFrameBuffer();
    EXPECT_EQ(renderer->stateStack.size(), 2u);
    inner.unbindFrameBuffer();
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_EQ(static_cast<uint32_t>(fbo), outer.framebuffer);
    EXPECT_EQ(glViewportNow(), (std::array<GLint, 4>{0, 0, 32, 16}));
    // The projection has to come back with the framebuffer, or drawing would still be scaled for
    // the inner 8 x 8 target.
    EXPECT_FALSE(mat3f_differs(renderer->currentState.projection, mat3f_orthographic(0, 0, 32, 16)));
    // Drawing goes to the outer target again, y downward from its top.
    renderer_render_image(renderer.get(), red.get(), 0, 0, 4, 4, 0, -1);
    EXPECT_TRUE(near(pixel(1, 1, 16), {255, 0, 0, 255}));
    outer.unbindFrameBuffer();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_EQ(static_cast<uint32_t>(fbo), renderer->screenFramebuffer);
    EXPECT_EQ(glViewportNow(), (std::array<GLint, 4>{0, 0, kWidth, kHeight}));
    EXPECT_EQ(renderer->stateStack.size(), 0u);
    EXPECT_TRUE(near(pixel(1, 1), {0, 0, 0, 255}));  // the screen was not drawn on
}

TEST_F(RendererTest, ClearsOfATarget) {
    CRenderToTexture target(8, 8, renderer.get());
    struct Step {
        const char* what;
        std::function<void()> op;
        Rgba expected;
    };
    // The order matters, as each step starts from the pixels of the one before. Colour only must
    // keep alpha 64 from the second step, and alpha only must keep the green. Alpha 0.5 is 127.5
    // in bytes, covered by the tolerance of 1.
    const Step steps[] = {
        {"fill", [&] { target.fillWithColor(0xFF8000); }, {255, 128, 0, 255}},
        {"fill with alpha", [&] { target.fillWithColor(0x0000FF, 64); }, {0, 0, 255, 64}},
        {"colour only", [&] { target.clearColorChannelWithColor(0x00FF00); }, {0, 255, 0, 64}},
        {"alpha only", [&] { target.clearAlphaChannel(1.0f); }, {0, 255, 0, 255}},
        {"black with alpha", [&] { target.clearWithAlpha(0.5f); }, {0, 0, 0, 128}},
    };
    // A clip in force does not cut the clears short.
    renderer_set_clip_rect(renderer.get(), 0, 0, 1, 1);
    for (const auto& s : steps) {
        s.op();
        GLint fbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        EXPECT_EQ(static_cast<uint32_t>(fbo), renderer->screenFramebuffer) << s.what;
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        // Pixel (6, 6) lies outside the 1 x 1 clip, so a clear that obeyed the clip would leave it
        // unchanged.
        EXPECT_TRUE(near(pixel(6, 6, 8), s.expected, 1, true)) << s.what;
        glBindFramebuffer(GL_FRAMEBUFFER, renderer->screenFramebuffer);
    }
    renderer_reset_clip(renderer.get());
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    target.clearWithAlphaDontBind(1.0f);
    EXPECT_TRUE(near(pixel(3, 3, 8), {0, 0, 0, 255}, 1, true));
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->screenFramebuffer);
}

TEST_F(RendererTest, NewTargetStartsTransparentAndWhatWasQueuedStaysOnScreen) {
    // A painted target freed first, so that its storage may come back.
    {
        CRenderToTexture old(8, 8, renderer.get());
        old.fillWithColor(0x3366CC);
    }
    // A red rectangle queued on the screen, not yet drawn.
    GradientColors red = gradient_colors_make(colorrgba_make(1, 0, 0, 1), colorrgba_make(1, 0, 0, 1),
                                              colorrgba_make(1, 0, 0, 1), colorrgba_make(1, 0, 0, 1));
    renderer_render_gradient(renderer.get(), red, 0, 0, 4, 4, 0, -1);
    // Making a target switches framebuffers while the red rectangle is still queued. If the queue
    // were drawn after the switch, red would show up in the target and be missing on the screen.
    CRenderToTexture target(8, 8, renderer.get());
    EXPECT_TRUE(near(pixel(1, 1), {255, 0, 0, 255}, 1, true)) << "the queued rectangle on the screen";
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // Tolerance 0 on each pixel, so even a faint remnant of the old target's colour fails.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) ASSERT_TRUE(near(pixel(x, y, 8), {0, 0, 0, 0}, 0, true)) << x << "," << y;
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->screenFramebuffer);
}

TEST_F(RendererTest, CopyAlphaFromAnotherTarget) {
    CRenderToTexture source(8, 8, renderer.get());
    CRenderToTexture target(8, 8, renderer.get());
    source.fillWithColor(0xFFFFFF, 255);
    target.fillWithColor(0x102030, 0);
    renderer_set_blending(renderer.get(), false);
    target.bindFrameBuffer();
    target.copyAlphaFrom(&source);
    EXPECT_TRUE(near(pixel(4, 4, 8), {0x10, 0x20, 0x30, 255}, 1, true));
    target.unbindFrameBuffer();
    renderer_set_blending(renderer.get(), true);
}

TEST_F(RendererTest, CopyAlphaFromCopiesWhateverBlendingAndTargetAreCurrent) {
    struct Case {
        const char* what;
        bool blending;
        bool targetBound;
        bool layerMoved;
    };
    const Case cases[] = {
        {"blending off, target bound", false, true, false},
        {"blending on, target bound", true, true, false},
        {"blending on, the screen current", true, false, false},
        {"blending on, a moved layer current", true, false, true},
    };
    // A layer shifted by (3, 2). If its matrix were applied to the copy, the top-left pixel would
    // be missed and keep alpha 0.
    struct Moved : RenderLayer {
        Mat3f getTransformMatrix() override { return mat3f_translation(3, 2); }
        CRect getVisibleRect() const override { return crect_make(0, 0, 64, 64); }
    } moved;
    for (const auto& c : cases) {
        CRenderToTexture source(8, 8, renderer.get());
        CRenderToTexture target(8, 8, renderer.get());
        // Alpha 128 tells a copy from a blend: usual source-alpha blending onto 0 would give about
        // 64, whereas 255 would come out as 255 either way.
        source.fillWithColor(0xFFFFFF, 128);
        target.fillWithColor(0x102030, 0);
        renderer_set_blending(renderer.get(), c.blending);
        renderer_set_current_layer(renderer.get(), c.layerMoved ? &moved : nullptr);
        if (c.targetBound) target.bindFrameBuffer();
        target.copyAlphaFrom(&source);
        EXPECT_EQ(renderer->blendingEnabled, c.blending) << c.what << ": blending put back";
        if (c.targetBound) target.unbindFrameBuffer();
        // Draws what is still queued before GL is rebound directly; later it would land in the
        // wrong framebuffer.
        renderer_flush_batch(renderer.get());
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        EXPECT_TRUE(near(pixel(0, 0, 8), {0x10, 0x20, 0x30, 128}, 1, true)) << c.what << " (top-left)";
        EXPECT_TRUE(near(pixel(7, 7, 8), {0x10, 0x20, 0x30, 128}, 1, true)) << c.what << " (bottom-right)";
        glBindFramebuffer(GL_FRAMEBUFFER, renderer->currentState.framebuffer);
    }
    renderer_set_current_layer(renderer.get(), nullptr);
    renderer_set_blending(renderer.get(), true);
}

TEST_F(RendererTest, TargetTextureLivesUntilTheTargetIsDestroyed) {
    auto target = std::make_unique<CRenderToTexture>(8, 8, renderer.get());
    // Kept aside, because the last check needs the name after the target is gone.
    int id = target->textureId;
    EXPECT_EQ(target->uploadTexture(), 0);
    EXPECT_TRUE(target->isUploaded);
    // deleteTexture only clears the uploaded flag here; the GL texture goes with the destructor.
    EXPECT_EQ(target->deleteTexture(), 0);
    EXPECT_FALSE(target->isUploaded);
    EXPECT_EQ(target->textureId, id);
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(id)));
    renderer_render_flipped_image(renderer.get(), target.get());  // drawing never enters the used set
    EXPECT_TRUE(renderer->usedTextures.empty());
    target.reset();
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(id)));
}

TEST_F(RendererTest, TargetAboveTheMaximumTextureSizeIsLoggedNotAllocated) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    {
        // A 2^30-square texture: 4 EiB of zeros if allocated.
        CRenderToTexture target(1000000000, 1000000000, renderer.get());
        EXPECT_EQ(target.textureWidth, 1 << 30);
        target.bindFrameBuffer();
        target.unbindFrameBuffer();
    }
    // The sink writes to the local lines, so it is taken out before lines goes away, and only
    // after the target's destructor has run.
    setLogSink(previous);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Error: Could not create framebuffer!"), lines.end());
}

using RenderTargetDeathTest = RendererTest;

TEST_F(RenderTargetDeathTest, UnbindWithoutBindStops) {
    // This style starts the test program afresh for the dying child instead of only forking, which
    // matters when other threads, such as a graphics driver's, may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CRenderToTexture target(8, 8, renderer.get());
    // Nothing was bound, so the state stack is empty and the check on its size ends the process.
    // That happens in the child, so this renderer is untouched.
    EXPECT_DEATH(target.unbindFrameBuffer(), "numElements > 0");
}

}  // namespace

}  // namespace graphics_CRenderToTexture_test
