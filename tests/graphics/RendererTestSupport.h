/*
 * Gives renderer tests a fixture and a texture whose pixels they choose. RendererTest builds a 64
 * x 64 renderer on the test context, points the shader path at the source tree and clears to
 * opaque black; tests then draw and compare pixel() with near(). Drawing is batched, so both
 * clear() and pixel() flush first. TestTexture creates its GL texture in uploadTexture and counts
 * uploads and cleanMemory calls for tests to check.
 */
#pragma once
// A renderer on the headless context, drawing into its own framebuffer, with
// the shader sources of the source tree; and a plain RGBA texture to draw.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"
#include "host/GLTestContext.h"

using Rgba = std::array<int, 4>;

// Pixels given top row first, RGBA bytes; uploaded into a power-of-two texture.
class TestTexture : public CTexture {
public:
    TestTexture(int w, int h, std::vector<uint8_t> rgba, int bankHandle = -1) : pixels(std::move(rgba)) {
        width = originalWidth = w;
        height = originalHeight = h;
        handle = bankHandle;
    }
    // A w x h image of one colour.
    static std::unique_ptr<TestTexture> filled(int w, int h, Rgba c, int bankHandle = -1) {
        std::vector<uint8_t> px;
        for (int i = 0; i < w * h; i++)
            for (int k = 0; k < 4; k++) px.push_back(static_cast<uint8_t>(c[k]));
        return std::make_unique<TestTexture>(w, h, std::move(px), bankHandle);
    }
    // Runs this class's own deleteTexture, so the GL context must still be current when a texture
    // dies.
    ~TestTexture() override { deleteTexture(); }
    int uploadTexture() override {
        // A textureId of -1 means not uploaded. Repeated calls return here, so uploads counts real
        // uploads.
        if (textureId != -1) return 0;
        uploads++;
        // Sides start at 8 and double until the image fits: 20 x 5 becomes 32 x 8.
        textureWidth = 8;
        textureHeight = 8;
        while (textureWidth < width) textureWidth *= 2;
        while (textureHeight < height) textureHeight *= 2;
        // Starts zeroed, so the area beyond the image is transparent black. Rows are copied one at
        // a time because the padded rows are longer than the image's.
        std::vector<uint8_t> padded(static_cast<size_t>(textureWidth * textureHeight * 4));
        for (int y = 0; y < height; y++)
            std::copy_n(&pixels[static_cast<size_t>(y * width * 4)], width * 4,
                        &padded[static_cast<size_t>(y * textureWidth * 4)]);
        GLuint name = 0;
        glGenTextures(1, &name);
        textureId = static_cast<int32_t>(name);
        // The parameter and image calls below act on the bound texture, so the bind must come
        // first.
        bindTexture();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
        updateFilter();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     padded.data());
        // Comes after the padded size is set, as the image may fill just part of the texture.
        updateTextureMatrix();
        return textureWidth * textureHeight * 4;
    }
    int deleteTexture() override {
        if (textureId == -1) return 0;
        // The renderer is told before and after the GL delete, and both calls need the old id, so
        // textureId is reset last.
        renderer_texture_deleting(textureId);
        GLuint name = static_cast<GLuint>(textureId);
        glDeleteTextures(1, &name);
        renderer_texture_deleted(textureId);
        textureId = -1;
        return 0;
    }
    int cleanMemory() override {
        cleans++;
        return 0;
    }
    int expectTilableImage() override {
        if (wrapS != GL_REPEAT || wrapT != GL_REPEAT) {
            // Before an upload it is enough to record the mode, which uploadTexture applies later;
            // a live texture is changed at once. OpenGL ES 2.0 allows repeat on power-of-two
            // sizes, which the padding ensures.
            wrapS = wrapT = GL_REPEAT;
            if (textureId != -1) {
                bindTexture();
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            }
        }
        return 0;
    }
    std::vector<uint8_t> pixels;
    int uploads = 0;
    int cleans = 0;
};

class RendererTest : public GLTest {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override {
        GLTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so this one must
        // stop by itself before using the context.
        if (HasFatalFailure()) return;
        // The bundle path is shared by all of CShader, so it is saved here and put back in
        // TearDown for later tests.
        bundleBefore_ = CShader::bundlePath();
        CShader::setBundlePath(DWZ_SOURCE_DIR "/assets");
        renderer = renderer_construct(context, kWidth, kHeight);
        ASSERT_TRUE(renderer->contextReady);
        ASSERT_TRUE(renderer_resize_from_layer(renderer.get(), context));
        renderer_bind_main_framebuffer(renderer.get());
        renderer_reset_viewport(renderer.get());
        renderer_set_blending(renderer.get(), true);
        renderer_set_current_layer(renderer.get(), nullptr);
        clear({0, 0, 0, 255});
    }
    void TearDown() override {
        renderer.reset();
        CShader::setBundlePath(bundleBefore_);
    }

    void clear(Rgba c) {
        // Draws still in the batch must land before the clear; flushed later, they would appear on
        // top of it.
        renderer_flush_batch(renderer.get());
        glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // (x, y) with y downward from the top of the current target.
    Rgba pixel(int x, int y, int targetHeight = kHeight) {
        uint8_t p[4] = {};
        renderer_flush_batch(renderer.get());
        // GL counts rows from the bottom, so y = 0 in a target 64 high reads row 63. For a target
        // of another height, pass targetHeight or the wrong row is read.
        glReadPixels(x, targetHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<CRenderer> renderer;

private:
    std::string bundleBefore_;
};

// Compares channel by channel, allowing 2 steps of 255 by default for rounding. Alpha is left out
// unless withAlpha is set, though the failure message shows it.
inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance = 2, bool withAlpha = false) {
    for (int k = 0; k < (withAlpha ? 4 : 3); k++) {
        if (std::abs(got[k] - want[k]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << got[0] << "," << got[1] << "," << got[2] << "," << got[3] << ") want (" << want[0]
                   << "," << want[1] << "," << want[2] << "," << want[3] << ")";
    }
    return ::testing::AssertionSuccess();
}
