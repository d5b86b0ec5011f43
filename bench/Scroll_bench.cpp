// The screen update of a scrolled frame with 3,000 backdrops (images and
// quick backdrops, obstacles among them) on the headless context: a small
// scroll keeps the collision mask, a big one rebuilds it. Each iteration
// asks for a new display position and runs one screen update, finished on
// the GPU (llvmpipe).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "graphics/CRenderer.h"
#include "host/Clock.h"
#include "host/GLContext.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kFrameWidth = 8000, kFrameHeight = 2000;
constexpr int kBackdrops = 3000;

std::vector<uint8_t> manyBackdrops() {
    dwzw::Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    int16_t image = a.addImage(dwzw::solidImage(32, 32, 0xC08040FF));
    int16_t wall = a.add(dwzw::Backdrop{.name = "Wall", .image = image, .obstacle = 1});
    int16_t deco = a.add(dwzw::Backdrop{.name = "Deco", .image = image});
    int16_t ledge = a.add(dwzw::QuickBackdrop{
        .name = "Ledge", .width = 64, .height = 16, .color1 = dwzw::rgb(40, 160, 40), .obstacle = 2, .colMode = 1});
    dwzw::Frame f{.width = kFrameWidth, .height = kFrameHeight};
    f.events = dwzw::emptyEventChunk(kBackdrops + 100);
    for (int i = 0; i < kBackdrops; i++) {
        int16_t oi = i % 3 == 0 ? wall : (i % 3 == 1 ? deco : ledge);
        f.objects.push_back({.oi = oi, .x = (i * 97) % (kFrameWidth - 64), .y = (i * 61) % (kFrameHeight - 32)});
    }
    f.layers = {dwzw::Layer{.nBkdLOs = kBackdrops}};
    a.frames.push_back(f);
    return a.write();
}

void scrollBench(benchmark::State& state, int step) {
    std::string error;
    std::unique_ptr<GLContext> context = createHeadlessGLContext(kWidth, kHeight, &error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto renderer = renderer_construct(context.get(), kWidth, kHeight);
    renderer_resize_from_layer(renderer.get(), context.get());
    std::vector<uint8_t> bytes = manyBackdrops();
    auto reader = CFile::initWithBytes(bytes.data(), bytes.size());
    auto app = std::make_unique<CRunApp>();
    app->initWithFile(reader.get());
    if (!app->load()) {
        state.SkipWithError("the data file did not load");
        return;
    }
    app->renderer = renderer.get();
    ManualClock clock(1.0);
    app->setClock(&clock);
    app->startApplication();
    app->playApplication(false);
    app->playApplication(false);
    CRun* run = app->run.get();
    if (run == nullptr || run->rhFrame == nullptr) {
        state.SkipWithError("the frame does not run");
        return;
    }
    CRenderer* r = renderer.get();
    int x = kWidth / 2, y = kHeight / 2;
    for (auto _ : state) {
        x += step;
        y += step / 2;
        if (x > kFrameWidth - kWidth / 2 || y > kFrameHeight - kHeight / 2) x = kWidth / 2, y = kHeight / 2;
        run->setDisplay(x, y, -1, 3);
        renderer_bind_main_framebuffer(r);
        renderer_reset_viewport(r);
        run->screen_Update();
        glFinish();
    }
    app->endApplication();
    app->renderer = nullptr;
}

// A few pixels a tick: the collision mask is kept.
void BM_ScreenUpdateSmallScroll(benchmark::State& state) { scrollBench(state, 4); }
// More than three quarters of the window a tick: the mask is rebuilt.
void BM_ScreenUpdateBigScroll(benchmark::State& state) { scrollBench(state, 600); }

BENCHMARK(BM_ScreenUpdateSmallScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenUpdateBigScroll)->Unit(benchmark::kMillisecond);

}  // namespace
