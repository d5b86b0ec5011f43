// Event evaluation over many objects: a frame of 1,000 actives of 10 object
// infos and 200 always-tested events, each comparing the X position of every
// object of one object info with a constant that keeps them all. Reported as
// nanoseconds per condition test per object, with the allocations of the
// measured passes (none expected).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "StartedGame.h"
#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"
#include "events/CEventProgram.h"
#include "host/Clock.h"
#include "runtime/CRun.h"

namespace {
constexpr int kInfos = 10;
constexpr int kPerInfo = 100;
constexpr int kEvents = 200;

std::vector<uint8_t> pollingFrame() {
    using namespace dwzw;
    Application a;
    int16_t image = a.addImage(solidImage(8, 8, 0x2060A0FF));
    std::vector<int16_t> infos;
    for (int i = 0; i < kInfos; i++) infos.push_back(a.add(Active{.name = "A" + std::to_string(i), .images = {image}}));
    EventProgram p;
    p.maxObjects = kInfos * kPerInfo + 100;
    p.nConditions.fill(40);
    for (int e = 0; e < kEvents; e++) {
        // X >= -1: every object stays selected, so every one is tested.
        Event compareX = condition(2, -17, infos[static_cast<size_t>(e % kInfos)], {expression({num(-1)}, 4)});
        compareX.flags = 0x20;
        p.groups.push_back({.conditions = {compareX}});
    }
    Frame f{.width = 2000, .height = 2000};
    for (int i = 0; i < kInfos * kPerInfo; i++)
        f.objects.push_back({.oi = infos[static_cast<size_t>(i % kInfos)], .x = (i % 40) * 50, .y = (i / 40) * 50});
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a.write();
}

void BM_PolledComparisonsPerObject(benchmark::State& state) {
    StartedGame game(pollingFrame(), 1);
    if (!game.ok) {
        state.SkipWithError("the data file did not load");
        return;
    }
    std::unique_ptr<CRunApp>& app = game.app;
    CEventProgram* prog = app->events.get();
    if (!app->run || app->run->rhNObjects != kInfos * kPerInfo || prog->rhEventAlways == nullptr) {
        state.SkipWithError("the frame does not hold its objects and events");
        return;
    }
    // The evaluation alone: the always list, as the frame loop runs it.
    prog->computeEventList(prog->rhEventAlways, nullptr);
    if (prog->evtNSelectedObjects != kPerInfo) {
        state.SkipWithError("a condition did not walk the objects of its object info");
        return;
    }
    const long before = allocationCount();
    for (auto _ : state) prog->computeEventList(prog->rhEventAlways, nullptr);
    state.counters["allocations"] = static_cast<double>(allocationCount() - before);
    state.counters["per_condition_object"] =
        benchmark::Counter(static_cast<double>(kEvents) * kPerInfo * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    app->endApplication();
}
BENCHMARK(BM_PolledComparisonsPerObject)->Unit(benchmark::kMicrosecond);
}  // namespace
