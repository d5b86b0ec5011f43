// The frame loop with 10,000 active objects, headless and without drawing:
// nanoseconds per object per tick, and allocations per tick once the frame
// runs (there should be none).
#include <benchmark/benchmark.h>

#include <memory>

#include "CountingAllocator.h"
#include "StartedGame.h"
#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Frames.h"
#include "dwzwriter/ObjectInfos.h"
#include "host/Clock.h"
#include "runtime/CRun.h"

namespace {
constexpr int kObjects = 10000;

std::vector<uint8_t> manyObjects() {
    dwzw::Application a;
    int16_t active = a.add(dwzw::Active{.name = "Active"});
    dwzw::Frame f;
    f.width = 4000;
    f.height = 4000;
    f.events = dwzw::emptyEventChunk(kObjects + 100);
    for (int i = 0; i < kObjects; i++) {
        f.objects.push_back({.oi = active, .x = (i % 100) * 40, .y = (i / 100) * 40});
    }
    a.frames.push_back(f);
    return a.write();
}

void BM_FrameLoop10000Objects(benchmark::State& state) {
    StartedGame game(manyObjects(), 2);
    if (!game.ok) {
        state.SkipWithError("the data file did not load");
        return;
    }
    std::unique_ptr<CRunApp>& app = game.app;
    ManualClock& clock = game.clock;
    if (!app->run || app->run->rhNObjects != kObjects) {
        state.SkipWithError("the frame does not hold its objects");
        return;
    }
    long before = allocationCount();
    for (auto _ : state) {
        clock.advance(1.0 / 60);
        app->playApplication(false);
    }
    long allocations = allocationCount() - before;
    // Seconds per object per tick (shown with its SI prefix: "n" is ns).
    state.counters["per_object_tick"] =
        benchmark::Counter(static_cast<double>(kObjects) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_tick"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    app->endApplication();
}
BENCHMARK(BM_FrameLoop10000Objects)->Iterations(1000)->Unit(benchmark::kMicrosecond);
}  // namespace
