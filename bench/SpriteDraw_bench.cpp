// The sprite manager's drawing pass (clear, update, draw) of 10,000 sprites of
// one 32 x 32 image, side by side in one run with the floor: a plain GLES2
// program that draws the same 10,000 quads in one call from one buffer,
// uploading their vertices each frame as the renderer must. Each iteration
// draws one frame both ways, each finished on the GPU (llvmpipe); the
// iteration's time is the sprite pass, and the counters give both and their
// ratio (the goal: at most 1.1).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GLFloor.h"
#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "dwzwriter/Banks.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Images.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "host/GLContext.h"
#include "services/CFile.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kWidth = 640, kHeight = 480;

int spriteX(int i) { return (i * 37) % (kWidth - 32); }
int spriteY(int i) { return (i * 53) % (kHeight - 32); }

using benchfloor::Floor;
using benchfloor::OneImageApp;

void BM_SpriteDrawingPassAgainstTheFloor(benchmark::State& state) {
    std::string error;
    std::unique_ptr<GLContext> context = createHeadlessGLContext(kWidth, kHeight, &error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto renderer = renderer_construct(context.get(), kWidth, kHeight);
    renderer_resize_from_layer(renderer.get(), context.get());
    OneImageApp loaded;
    if (!loaded.ok) {
        state.SkipWithError("the image bank did not load");
        return;
    }
    CRenderer* r = renderer.get();
    loaded.app.renderer = r;
    CSpriteGen sprites(loaded.app.imageBank.get(), &loaded.app);
    for (int i = 0; i < kSprites; i++) sprites.addSprite(spriteX(i), spriteY(i), 1, 0, 1, 0, 0, nullptr);
    CImage* image = loaded.app.imageBank->getImageFromHandle(1);
    image->uploadTexture();

    Floor floor;
    floor.build(*image, kSprites, kWidth, kHeight, [](int i, float& x, float& y) {
        x = static_cast<float>(spriteX(i));
        y = static_cast<float>(spriteY(i));
    });
    renderer_reset_state_cache(r);

    using Clock = std::chrono::steady_clock;
    double spriteSeconds = 0, floorSeconds = 0;
    uint64_t calls = r->stats.drawCalls;
    for (auto _ : state) {
        auto t0 = Clock::now();
        renderer_bind_main_framebuffer(r);
        renderer_reset_viewport(r);
        renderer_set_blending(r, true);
        renderer_clear_color(r, 0);
        sprites.spriteClear();
        sprites.spriteUpdate();
        sprites.spriteDraw(r);
        renderer_present(r);
        glFinish();
        auto t1 = Clock::now();
        floor.draw(static_cast<GLuint>(image->textureId));
        renderer_reset_state_cache(r);
        auto t2 = Clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        spriteSeconds += s;
        floorSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(s);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["sprites_ms"] = spriteSeconds / n * 1000.0;
    state.counters["floor_ms"] = floorSeconds / n * 1000.0;
    state.counters["ratio"] = spriteSeconds / floorSeconds;
    state.counters["draw_calls_per_frame"] = static_cast<double>(r->stats.drawCalls - calls) / n;
    std::printf("sprite drawing pass %.3f ms, floor %.3f ms, ratio %.3f\n", spriteSeconds / n * 1000.0,
                floorSeconds / n * 1000.0, spriteSeconds / floorSeconds);
    while (sprites.firstSprite != nullptr) sprites.delSpriteFast(sprites.firstSprite);
    loaded.app.renderer = nullptr;
}
BENCHMARK(BM_SpriteDrawingPassAgainstTheFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
