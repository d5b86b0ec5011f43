// Frames of 10,000 draws of one texture on the headless context; each
// iteration is one frame, finished on the GPU (llvmpipe) before it ends.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"
#include "host/GLContext.h"

namespace {

constexpr int kDraws = 10000;

// A 32 x 32 texture made without an image file. A textureId of -1 means there is no GL texture,
// and both upload and delete test it, so repeating either does nothing.
class BenchTexture : public CTexture {
public:
    BenchTexture() {
        width = height = originalWidth = originalHeight = 32;
        handle = 1;
    }
    // Deletes here because this class's override can no longer be reached once the base destructor
    // runs.
    ~BenchTexture() override { deleteTexture(); }
    int uploadTexture() override {
        if (textureId != -1) return 0;
        textureWidth = textureHeight = 32;
        // Every byte is 200, alpha included, so the texels are partly transparent (200/255, about
        // 0.78).
        std::vector<uint8_t> px(32 * 32 * 4, 200);
        GLuint name = 0;
        glGenTextures(1, &name);
        textureId = static_cast<int32_t>(name);
        bindTexture();
        updateFilter();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        updateTextureMatrix();
        return 32 * 32 * 4;
    }
    int deleteTexture() override {
        if (textureId == -1) return 0;
        // The renderer is told both before and after the GL name goes, so the id must stay in
        // textureId until both calls are made.
        renderer_texture_deleting(textureId);
        GLuint name = static_cast<GLuint>(textureId);
        glDeleteTextures(1, &name);
        renderer_texture_deleted(textureId);
        textureId = -1;
        return 0;
    }
};

struct Scene {
    std::unique_ptr<GLContext> context;
    std::unique_ptr<CRenderer> renderer;
    std::unique_ptr<BenchTexture> texture;
    std::string error;

    Scene() {
        context = createHeadlessGLContext(640, 480, &error);
        if (!context) return;
        // Shaders from the bundle beside the program (the build copies assets/ there).
        renderer = renderer_construct(context.get(), 640, 480);
        renderer_resize_from_layer(renderer.get(), context.get());
        texture = std::make_unique<BenchTexture>();
    }
    // The texture goes first, since deleting it calls into renderer functions and GL; the context,
    // a member, outlives this body. If no context was made, both pointers are null and the resets
    // do nothing.
    ~Scene() {
        texture.reset();
        renderer.reset();
    }
    void beginFrame() {
        CRenderer* r = renderer.get();
        renderer_bind_main_framebuffer(r);
        renderer_reset_viewport(r);
        renderer_set_blending(r, true);
        renderer_set_current_layer(r, nullptr);
        renderer_clear_color(r, 0);
    }
    void endFrame() {
        renderer_present(renderer.get());
        // Waits for all queued work, so that a frame's cost is not carried into a later iteration.
        glFinish();
    }
};

template <typename Draw>
void runFrames(benchmark::State& state, Draw draw) {
    Scene scene;
    // A null renderer means that context creation failed, as the constructor returns before making
    // one.
    if (!scene.renderer) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state) {
        scene.beginFrame();
        for (int i = 0; i < kDraws; i++) draw(scene.renderer.get(), scene.texture.get(), i);
        scene.endFrame();
    }
    // Counts draws rather than frames: 100 iterations report 1,000,000 items.
    state.SetItemsProcessed(state.iterations() * kDraws);
    state.counters["draw_calls_per_frame"] =
        static_cast<double>(scene.renderer->stats.drawCalls) / static_cast<double>(state.iterations());
}

void BM_FrameOfImages(benchmark::State& state) {
    // The moduli are 640 - 32 and 480 - 32, which keeps each image wholly on screen. Draw 17 lands
    // at 629 % 608 = 21 and 901 % 448 = 5, the same in every frame.
    runFrames(state, [](CRenderer* r, CTexture* t, int i) {
        renderer_render_image(r, t, (i * 37) % 608, (i * 53) % 448, 32, 32, 0, -1);
    });
}
BENCHMARK(BM_FrameOfImages)->Unit(benchmark::kMillisecond);

void BM_FrameOfTurnedSemiTransparentImages(benchmark::State& state) {
    // Positions span the whole screen, so images may cross its edges, and the angle cycles through
    // 0 to 359. Draw 400 has angle 40 at (80, 80).
    runFrames(state, [](CRenderer* r, CTexture* t, int i) {
        renderer_render_image_transformed(r, t, 16, 16, (i * 37) % 640, (i * 53) % 480, 32, 32,
                                          static_cast<float>(i % 360), 1.5f, 1.5f, 1, 64);
    });
}
BENCHMARK(BM_FrameOfTurnedSemiTransparentImages)->Unit(benchmark::kMillisecond);

}  // namespace
