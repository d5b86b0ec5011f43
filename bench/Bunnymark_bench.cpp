// The bunnymark: 10,000 actives of one 32 x 32 image with a ball movement
// bouncing inside a 640 x 480 frame (an event bounces every bunny that
// starts to leave the play area). Two figures side by side in one run:
// - the tick without drawing, per bunny (goal: at most 100 ns), with the
//   allocations of the measured ticks (goal: none);
// - the whole frame with drawing (tick, sprites, present, finished on the
//   GPU, llvmpipe) against the floor, a plain GLES2 program drawing the same
//   10,000 quads of the image, where the bunnies stand, in one call from one
//   buffer (goal: ratio at most 1.1), both warmed up, then taking turns.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "GLFloor.h"
#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "host/Clock.h"
#include "host/GLContext.h"
#include "platform/CRunView.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

namespace {

constexpr int kBunnies = 10000;
constexpr int kWidth = 640, kHeight = 480;
constexpr int16_t TYPE_ACTIVE = 2;

int bunnyX(int i) { return (i * 37) % (kWidth - 32); }
int bunnyY(int i) { return (i * 53) % (kHeight - 32); }

std::vector<uint8_t> bunnymark() {
    using namespace dwzw;
    Application a;
    a.header.gaCxWin = kWidth;
    a.header.gaCyWin = kHeight;
    int16_t img = a.addImage(solidImage(32, 32, 0x804080C0));
    int16_t bunny = a.add(
        Active{.name = "Bunny", .images = {img}, .movements = {Ball{.speed = 40, .angles = 2, .start = {.dirs = -1}}}});
    EventProgram p;
    p.maxObjects = kBunnies + 100;
    // Leaving the play area on any side: bounce.
    p.groups.push_back({.conditions = {condition(TYPE_ACTIVE, -12, bunny, {shortParam(20, 15)})},
                        .actions = {action(TYPE_ACTIVE, 9, bunny)}});
    Frame f{.width = kWidth, .height = kHeight, .name = "Bunnies"};
    for (int i = 0; i < kBunnies; i++) f.objects.push_back({.oi = bunny, .x = bunnyX(i), .y = bunnyY(i)});
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a.write();
}

struct Played {
    std::vector<uint8_t> bytes = bunnymark();
    std::unique_ptr<CFile> reader = CFile::initWithBytes(bytes.data(), bytes.size());
    std::unique_ptr<CRunApp> app = std::make_unique<CRunApp>();
    ManualClock clock{1.0};
    bool ok = false;
    Played() {
        app->initWithFile(reader.get());
        ok = app->load();
        app->setClock(&clock);
    }
    // Bunnies whose box lies out of the frame, even in part.
    int outside() const {
        int n = 0;
        app->run->forEachObject([&](CObject* o) {
            int x = o->hoX - o->hoImgXSpot, y = o->hoY - o->hoImgYSpot;
            if (x < 0 || y < 0 || x + o->hoImgWidth > kWidth || y + o->hoImgHeight > kHeight) n++;
        });
        return n;
    }
};

void BM_BunnymarkTick(benchmark::State& state) {
    Played p;
    if (!p.ok) {
        state.SkipWithError("the bunnymark did not load");
        return;
    }
    p.app->startApplication();
    // Into the frame, and past the first bounces.
    for (int i = 0; i < 200; i++) {
        p.clock.advance(1.0 / 60);
        p.app->playApplication(false);
    }
    if (!p.app->run || p.app->run->rhNObjects != kBunnies) {
        state.SkipWithError("the frame does not hold its bunnies");
        return;
    }
    long before = allocationCount();
    for (auto _ : state) {
        p.clock.advance(1.0 / 60);
        p.app->playApplication(false);
    }
    long allocations = allocationCount() - before;
    double n = static_cast<double>(state.iterations());
    state.counters["per_bunny_tick"] = benchmark::Counter(static_cast<double>(kBunnies) * n,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_tick"] = static_cast<double>(allocations) / n;
    state.counters["outside"] = p.outside();
    p.app->endApplication();
}
BENCHMARK(BM_BunnymarkTick)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_BunnymarkFrameAgainstTheFloor(benchmark::State& state) {
    Played p;
    if (!p.ok) {
        state.SkipWithError("the bunnymark did not load");
        return;
    }
    std::string error;
    std::unique_ptr<GLContext> gl = createHeadlessGLContext(kWidth, kHeight, &error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto view = std::make_unique<CRunView>(p.app.get(), gl.get());
    view->initApplication();
    // Into the frame, and past the first bounces, as the tick's figure.
    for (int i = 0; i < 200; i++) {
        p.clock.advance(1.0 / 60);
        view->timerEntry();
    }
    CImage* image = p.app->imageBank ? p.app->imageBank->getImageFromHandle(0) : nullptr;
    if (image == nullptr || !p.app->run || p.app->run->rhNObjects != kBunnies) {
        state.SkipWithError("the frame does not hold its bunnies");
        return;
    }
    benchfloor::Floor floor;
    floor.build(*image, kBunnies, kWidth, kHeight, [](int i, float& x, float& y) {
        x = static_cast<float>(bunnyX(i));
        y = static_cast<float>(bunnyY(i));
    });

    using Clock = std::chrono::steady_clock;
    double frameSeconds = 0, floorSeconds = 0;
    CRenderer* r = view->renderer.get();
    auto frame = [&] {
        auto t0 = Clock::now();
        p.clock.advance(1.0 / 60);
        view->timerEntry();
        glFinish();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    // The floor draws the quads the frame drew: where the bunnies stand now,
    // not where they started (the driver rasterises some patterns faster than
    // others). Placing them is not the floor's work and is not counted.
    auto floorFrame = [&] {
        int i = 0;
        p.app->run->forEachObject([&](CObject* o) {
            if (i < kBunnies)
                floor.place(i++, static_cast<float>(o->hoX - o->hoImgXSpot),
                            static_cast<float>(o->hoY - o->hoImgYSpot));
        });
        auto t0 = Clock::now();
        floor.draw(static_cast<GLuint>(image->textureId));
        if (view->renderer) renderer_reset_state_cache(view->renderer.get());
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    // The driver compiles its code for a drawing the first time it sees it
    // (about 100 ms): both sides are drawn a few times before the count.
    for (int i = 0; i < 10; i++) {
        frame();
        floorFrame();
    }
    // Whichever side follows the other finds the driver's threads awake: the
    // two take turns going first.
    bool frameFirst = true;
    uint64_t calls = r != nullptr ? r->stats.drawCalls : 0;
    long before = allocationCount();
    for (auto _ : state) {
        double s = 0;
        if (frameFirst) {
            s = frame();
            floorSeconds += floorFrame();
        } else {
            floorSeconds += floorFrame();
            s = frame();
        }
        frameFirst = !frameFirst;
        frameSeconds += s;
        state.SetIterationTime(s);
    }
    double n = static_cast<double>(state.iterations());
    // The floor makes no allocation of its own: these are the frame's.
    state.counters["allocations_per_frame"] = static_cast<double>(allocationCount() - before) / n;
    state.counters["frame_ms"] = frameSeconds / n * 1000.0;
    state.counters["floor_ms"] = floorSeconds / n * 1000.0;
    state.counters["ratio"] = frameSeconds / floorSeconds;
    if (r != nullptr) state.counters["draw_calls_per_frame"] = static_cast<double>(r->stats.drawCalls - calls) / n;
    std::printf("bunnymark frame %.3f ms, floor %.3f ms, ratio %.3f\n", frameSeconds / n * 1000.0,
                floorSeconds / n * 1000.0, frameSeconds / floorSeconds);
    p.app->endApplication();
    view.reset();
}
BENCHMARK(BM_BunnymarkFrameAgainstTheFloor)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace
